// The frame the picture tests write: something at every edge and corner, a text and a
// diagonal, so that a row or a column out of place shows.
#ifndef SCREEN_PNG_TEST_FRAME_H_
#define SCREEN_PNG_TEST_FRAME_H_

#include <memory>

#include "screen/framebuffer.h"

namespace samples {

inline std::unique_ptr<Framebuffer> testFrame() {
  auto fb = std::make_unique<Framebuffer>();
  fb->rectangle(0, 0, 639, 199);
  fb->line(1, 1, 638, 198);
  fb->text(311, 14, "Sampl mean =   5.250");
  fb->line(7, 100, 7, 100);  // one pixel: the first bit of a byte is its leftmost
  return fb;
}

}  // namespace samples

#endif  // SCREEN_PNG_TEST_FRAME_H_
