#include "screen/screen.h"

#include "screen/screen_backend.h"

namespace samples {

namespace {

Framebuffer frame;
std::int16_t result = 0;
bool opened = false;

ScreenInterruptCheck interruptCheck = nullptr;

std::int16_t code(ScreenError e) { return static_cast<std::int16_t>(e); }

// The display is gone (Lost, or NoAnswer): nothing is shown any more, and screenResult
// says why.
void lose(ScreenError why) {
  result = code(why);
  opened = false;
}

}  // namespace

ScreenMode detectScreen() {
  const ScreenError e = detectDisplay();
  result = code(e);
  return e == ScreenError::Ok ? ScreenMode{1} : ScreenMode{};  // one mode: 640 x 200
}

void openScreen(ScreenMode mode, const char* title) {
  if (mode.driver == 0) {
    if (result == 0) result = code(ScreenError::NotDetected);
    return;
  }
  if (opened) return;  // opened once
  const ScreenError e = openDisplay(title);
  result = code(e);
  if (e != ScreenError::Ok) return;
  frame.clear();
  opened = true;
}

std::int16_t screenResult() { return result; }

std::string_view screenErrorMessage(std::int16_t c) {
  switch (static_cast<ScreenError>(c)) {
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
    case ScreenError::NoAnswer:
      return "The display does not answer";
    case ScreenError::Lost:
      return "The connection to the display was lost";
    case ScreenError::NoPicture:
      return "The chart picture could not be written";
    case ScreenError::NoDescriptor:
      return "No file descriptor free for the chart window";
    case ScreenError::NoViewer:
      return "The chart viewer could not be started";
    case ScreenError::ViewerEnded:
      return "The chart viewer ended unexpectedly";
    case ScreenError::NoColours:
      return "The display has too few colours (15-bit colour at least)";
    case ScreenError::ScreenTooSmall:
      return "The screen is too small for the chart (640 x 400 at least)";
  }
  return "Unknown graphics error";
}

std::int16_t screenMaxX() { return frame.maxX(); }
std::int16_t screenMaxY() { return frame.maxY(); }

Framebuffer& screenFrame() { return frame; }

void presentScreen() {
  if (!opened) return;
  const ScreenError e = presentFrame(frame);
  if (e != ScreenError::Ok) lose(e);
}

void showScreen() {
  if (!opened) return;
  const ScreenError e = showDisplay();
  if (e != ScreenError::Ok) lose(e);
}

bool pumpScreenEvents() {
  if (!opened) return false;
  // A present may itself read events off the connection (a sync waits for its reply),
  // so the events are pumped again after it: the console's wait on the connection then
  // sleeps only when nothing is left.
  for (int round = 0; round < 8; ++round) {
    const DisplayEvents events = pumpDisplayEvents();
    if (events.lost) {
      lose(events.why);
      return true;  // the wait ends; the caller finds the failure in screenResult
    }
    if (events.ended) return true;
    if (!events.repaint) break;
    const ScreenError e = presentFrame(frame);
    if (e != ScreenError::Ok) {
      lose(e);
      return true;
    }
  }
  return false;
}

int screenEventDescriptor() { return opened ? displayEventDescriptor() : -1; }

void setScreenInterruptCheck(ScreenInterruptCheck check) { interruptCheck = check; }

bool screenInterruptRequested() { return interruptCheck != nullptr && interruptCheck(); }

}  // namespace samples
