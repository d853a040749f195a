// The graphics screen of the browser build: the same framebuffer as the native build,
// shown by the module's host (a canvas on the page; the command-line runner keeps the
// frame in a file when asked to). The host says whether it can show a screen at all.
#include <emscripten/em_js.h>
#include <emscripten/emscripten.h>

#include "lib/framebuffer.h"
#include "lib/screen.h"

// The bodies are JavaScript.
// clang-format off
EM_JS(int, samplesHostHasScreen, (), { return Module.samplesHost.hasScreen() ? 1 : 0; });

EM_JS(int, samplesHostOpenScreen, (int width, int height),
      { return Module.samplesHost.openScreen(width, height) ? 1 : 0; });

// The pixels as 32-bit ARGB values, row by row from the top-left one.
EM_JS(void, samplesHostPresent, (const std::uint32_t* pixels, int width, int height), {
  Module.samplesHost.present(HEAPU32.subarray(pixels >> 2, (pixels >> 2) + width * height), width,
                             height);
});
// clang-format on

namespace samples {

namespace {

Framebuffer frame;
std::int16_t result = 0;
bool opened = false;

}  // namespace

ScreenMode detectScreen() {
  if (samplesHostHasScreen() == 0) {
    result = static_cast<std::int16_t>(ScreenError::NoDisplay);
    return ScreenMode{};
  }
  result = 0;
  return ScreenMode{1, 1};
}

void openScreen(ScreenMode mode) {
  if (mode.driver == 0) {
    if (result == 0) result = static_cast<std::int16_t>(ScreenError::NotDetected);
    return;
  }
  if (opened) return;  // opened once
  if (samplesHostOpenScreen(Framebuffer::Width, Framebuffer::Height) == 0) {
    result = static_cast<std::int16_t>(ScreenError::NoWindow);
    return;
  }
  opened = true;
  frame.clear();
  result = 0;
}

std::int16_t screenResult() { return result; }

std::int16_t screenMaxX() { return frame.maxX(); }
std::int16_t screenMaxY() { return frame.maxY(); }

void screenLine(std::int16_t x1, std::int16_t y1, std::int16_t x2, std::int16_t y2) {
  frame.line(x1, y1, x2, y2);
}

void screenRectangle(std::int16_t x1, std::int16_t y1, std::int16_t x2, std::int16_t y2) {
  frame.rectangle(x1, y1, x2, y2);
}

void screenText(std::int16_t x, std::int16_t y, std::string_view s) { frame.text(x, y, s); }

void presentScreen() {
  if (opened) samplesHostPresent(frame.pixels(), Framebuffer::Width, Framebuffer::Height);
}

// Enter in the terminal and a click on the canvas reach the program as a typed line end.
bool pumpScreenEvents() { return false; }

}  // namespace samples
