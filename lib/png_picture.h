// The chart kept as a picture: the framebuffer written to a PNG file as it is shown at
// scale 1, 640 x 400, each row of the mode twice (its pixels are twice as tall as wide),
// in black and white (one bit per pixel, white 1). The file holds nothing that varies
// between runs (no time stamp, no text chunks, one fixed compression), so the same chart
// gives the same file byte for byte.
#ifndef LIB_PNG_PICTURE_H_
#define LIB_PNG_PICTURE_H_

#include <string>

#include "lib/framebuffer.h"

namespace samples {

inline constexpr int PictureRowRepeat = 2;  // rows of the picture per row of the mode

// Creates or truncates the file at path and writes the picture. False when it cannot be
// written; *reason then says why in a few English words ("No such file or directory").
bool writePngPicture(const Framebuffer& frame, const char* path, std::string* reason);

}  // namespace samples

#endif  // LIB_PNG_PICTURE_H_
