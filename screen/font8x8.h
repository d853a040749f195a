// The built-in 8x8 bitmap font of the graphics screen: the printable ASCII characters,
// and the Cyrillic capitals of code page 866 (codes 128..159, А to Я) for the texts that
// the chart writes in Russian. Row 0 is the top of the cell; in each row byte the high
// bit is the leftmost pixel.
#ifndef SCREEN_FONT8X8_H_
#define SCREEN_FONT8X8_H_

#include <cstdint>

namespace samples {

constexpr int FontFirstCode = 32;   // space
constexpr int FontGlyphCount = 95;  // codes 32..126
constexpr int FontCellSize = 8;

extern const std::uint8_t Font8x8[FontGlyphCount][8];

constexpr int FontCyrillicFirstCode = 128;  // А in code page 866
constexpr int FontCyrillicCount = 32;       // codes 128..159, А..Я
extern const std::uint8_t Font8x8Cyrillic[FontCyrillicCount][8];

}  // namespace samples

#endif  // SCREEN_FONT8X8_H_
