// The chart kept as a picture: the framebuffer written to a PNG file as it is shown at
// scale 1, 640 x 400, each row of the mode twice (Framebuffer::RowRepeat: its pixels are
// twice as tall as wide), in black and white (one bit per pixel, white 1). The file holds nothing
// that varies between runs (no time stamp, no text chunks, one fixed compression), so the same
// chart gives the same file byte for byte.
#ifndef SCREEN_PNG_PICTURE_H_
#define SCREEN_PNG_PICTURE_H_

#include <cstddef>
#include <string>

#include "screen/framebuffer.h"

namespace samples {

// Room enough for any chart's picture: 400 rows of 81 bytes, as zlib stores them at
// worst, and the chunks around them.
inline constexpr std::size_t MaxPngPictureBytes = 64 * 1024;

// The picture's bytes into *bytes, which the caller reserved MaxPngPictureBytes for, so
// that encoding allocates nothing of its own there (libpng and zlib do). False when it
// cannot be made; *reason then says why in a few English words and *error, when given,
// holds ENOMEM when libpng or zlib found no memory. The file is written by the caller,
// as every file the suite writes whole.
bool encodePngPicture(const Framebuffer& frame, std::string* bytes, std::string* reason,
                      int* error = nullptr);

}  // namespace samples

#endif  // SCREEN_PNG_PICTURE_H_
