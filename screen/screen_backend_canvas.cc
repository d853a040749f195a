// The display backend of the browser build: the module's host shows the framebuffer (a
// canvas on the page; the command-line runner keeps each frame in a file when asked to).
// The host says whether it can show a screen at all: the page can unless the canvas
// cannot be made.
#include "screen/screen_backend.h"

#include <emscripten/em_js.h>
#include <emscripten/emscripten.h>

// The bodies are JavaScript.
// clang-format off
EM_JS(int, samplesHostHasScreen, (), { return Module.samplesHost.hasScreen() ? 1 : 0; });

// width x height pixels, each shown `rows` times as tall as wide; hidden until shown.
EM_JS(int, samplesHostOpenScreen, (int width, int height, int rows), {
  return Module.samplesHost.openScreen(width, height, rows) ? 1 : 0;
});

EM_JS(void, samplesHostShowScreen, (), { Module.samplesHost.showScreen(); });

// The pixels as 32-bit ARGB values, row by row from the top-left one; 0 when the host
// can show them no more (the runner's frame file cannot be written).
EM_JS(int, samplesHostPresent, (const std::uint32_t* pixels, int width, int height), {
  const shown = Module.samplesHost.present(
      HEAPU32.subarray(pixels >> 2, (pixels >> 2) + width * height), width, height);
  return shown === false ? 0 : 1;
});
// clang-format on

namespace samples {

ScreenError detectDisplay() {
  return samplesHostHasScreen() != 0 ? ScreenError::Ok : ScreenError::NoDisplay;
}

// The page names the running program itself.
ScreenError openDisplay(const char*) {
  return samplesHostOpenScreen(Framebuffer::Width, Framebuffer::Height, Framebuffer::RowRepeat) != 0
             ? ScreenError::Ok
             : ScreenError::NoWindow;
}

ScreenError presentFrame(const Framebuffer& frame) {
  return samplesHostPresent(frame.pixels(), Framebuffer::Width, Framebuffer::Height) != 0
             ? ScreenError::Ok
             : ScreenError::Lost;
}

ScreenError showDisplay() {
  samplesHostShowScreen();
  return ScreenError::Ok;
}

// Enter in the terminal and a click on the canvas reach the program as a typed line end.
DisplayEvents pumpDisplayEvents() { return {}; }
int displayEventDescriptor() { return -1; }

}  // namespace samples
