// The picture writer of a build without libpng: every picture takes the failure path.
#include "screen/png_picture.h"

namespace samples {

bool writePngPicture(const Framebuffer&, const char*, std::string* reason, int* error) {
  if (error != nullptr) *error = 0;
  *reason = "this build writes no PNG pictures (built without libpng)";
  return false;
}

}  // namespace samples
