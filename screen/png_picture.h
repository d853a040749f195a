// The chart kept as a picture: the framebuffer written to a PNG file as it is shown at
// scale 1, 640 x 400, each row of the mode twice (Framebuffer::RowRepeat: its pixels are
// twice as tall as wide), in black and white (one bit per pixel, white 1). The file holds nothing
// that varies between runs (no time stamp, no text chunks, one fixed compression), so the same
// chart gives the same file byte for byte.
#ifndef SCREEN_PNG_PICTURE_H_
#define SCREEN_PNG_PICTURE_H_

#include <string>

#include "screen/framebuffer.h"

namespace samples {

// Writes the picture to a temporary file beside path (beside the file a symbolic link
// names), which then takes path's place, so an earlier picture stays whole whatever
// fails. Something at path that is not a regular file (a pipe, a device) is refused,
// never opened. False when it cannot be written; *reason then says why in a few English
// words ("No such file or directory") and *error, when given, holds the system's errno
// (ENOMEM when libpng or zlib found no memory).
bool writePngPicture(const Framebuffer& frame, const char* path, std::string* reason,
                     int* error = nullptr);

}  // namespace samples

#endif  // SCREEN_PNG_PICTURE_H_
