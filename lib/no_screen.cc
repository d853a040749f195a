// The graphics screen of a build without SDL: no display is ever found, so the chart
// takes its failure path as on a machine without a desktop.
#include "lib/screen.h"

namespace samples {

namespace {
std::int16_t result = 0;
}  // namespace

ScreenMode detectScreen() {
  result = static_cast<std::int16_t>(ScreenError::NoDisplay);
  return ScreenMode{};
}

void openScreen(ScreenMode mode) {
  if (mode.driver == 0 && result == 0) result = static_cast<std::int16_t>(ScreenError::NotDetected);
}

std::int16_t screenResult() { return result; }
std::int16_t screenMaxX() { return 0; }
std::int16_t screenMaxY() { return 0; }
void screenLine(std::int16_t, std::int16_t, std::int16_t, std::int16_t) {}
void screenRectangle(std::int16_t, std::int16_t, std::int16_t, std::int16_t) {}
void screenText(std::int16_t, std::int16_t, std::string_view) {}
void presentScreen() {}
void showScreen() {}
bool pumpScreenEvents() { return false; }
int screenEventDescriptor() { return -1; }

}  // namespace samples
