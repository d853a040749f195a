// What the histogram programs and their chart viewer (viewer/) say to each other. The
// viewer is a program of its own, so that the display library runs in its process and
// never in the program's: whatever the display does (no answer, a broken connection, a
// crash inside the library), the program only sees a pipe that is silent or ends.
//
// The program writes commands to the viewer's standard input and reads its reports from
// the viewer's standard output, one byte each (a failure: two). The viewer's end of input
// tells it to end.
#ifndef SCREEN_VIEWER_PROTOCOL_H_
#define SCREEN_VIEWER_PROTOCOL_H_

#include <cstddef>
#include <cstdint>

#include "screen/framebuffer.h"

namespace samples::viewer {

// Commands.
constexpr char OpenWindow = 'T';  // then the title's length (one byte) and its bytes
constexpr char Frame = 'F';       // then the frame, FrameBytes (packFrame)
constexpr char Show = 'S';        // map the window with the frame last sent

// Reports.
constexpr char Detected = 'D';  // the display library started on a display
constexpr char Opened = 'R';    // the window is there, hidden, with its surface
constexpr char Ended = 'E';     // Enter in the window, or the window closed
constexpr char Lost = 'L';      // the connection to the display broke
constexpr char Failed = 'X';    // then the failure's ScreenError, negated, as one byte

// The framebuffer has two colours: one bit a pixel, the leftmost in the high bit, row
// after row. A frame then fits a pipe's buffer whole, so sending one never waits.
constexpr std::size_t FrameBytes = Framebuffer::Width * Framebuffer::Height / 8;

inline void packFrame(const Framebuffer& frame, std::uint8_t* bits) {
  const std::uint32_t* p = frame.pixels();
  for (std::size_t i = 0; i < FrameBytes; ++i) {
    std::uint8_t b = 0;
    for (int k = 0; k < 8; ++k)
      if (p[i * 8 + static_cast<std::size_t>(k)] == Framebuffer::White)
        b = static_cast<std::uint8_t>(b | (0x80u >> k));
    bits[i] = b;
  }
}

// Whether pixel i (row-major) of a packed frame is white.
inline bool packedWhite(const std::uint8_t* bits, std::size_t i) {
  return (bits[i / 8] & (0x80u >> (i % 8))) != 0;
}

}  // namespace samples::viewer

#endif  // SCREEN_VIEWER_PROTOCOL_H_
