// The display backend of a build without graphics: no display is ever found, so the
// chart takes its failure path as on a machine without a desktop.
#include "screen/screen_backend.h"

namespace samples {

ScreenError detectDisplay() { return ScreenError::NoDisplay; }
ScreenError openDisplay(const char*) { return ScreenError::NoDisplay; }
ScreenError presentFrame(const Framebuffer&) { return ScreenError::Ok; }
ScreenError showDisplay() { return ScreenError::Ok; }
DisplayEvents pumpDisplayEvents() { return {}; }
int displayEventDescriptor() { return -1; }

}  // namespace samples
