// The picture writer of a build without libpng: every picture takes the failure path.
#include "screen/png_picture.h"

namespace samples {

bool encodePngPicture(const Framebuffer&, std::string*, std::string* reason, int* error) {
  if (error != nullptr) *error = 0;
  *reason = "this build writes no PNG pictures (built without libpng)";
  return false;
}

}  // namespace samples
