/*
 * Turns a screen result code into a fixed English text; the returned views point at string
 * literals and never expire.
 */
#include "lib/screen.h"

namespace samples {

std::string_view screenErrorMessage(std::int16_t code) {
  switch (static_cast<ScreenError>(code)) {
    case ScreenError::Ok:
      return "No error";
    case ScreenError::NoDisplay:
      return "No graphics display found (x11 or wayland)";
    case ScreenError::NoWindow:
      return "The display refused the chart window";
    case ScreenError::NoMemory:
      return "Not enough memory for the chart screen";
    case ScreenError::NotDetected:
      return "No graphics display was detected";
    case ScreenError::NoPicture:
      return "The chart picture could not be written";
  }
  // Codes with no enumerator, such as -1 or -4, fall out of the switch to here.
  return "Unknown graphics error";
}

}  // namespace samples
