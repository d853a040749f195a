// The graphics screen in an SDL2 window. The only file that includes SDL.
//
// The framebuffer is the truth and every present copies the whole of it: after a
// present SDL keeps neither the back buffer nor the texture's old contents.
#include <SDL.h>
#include <signal.h>

#include <algorithm>
#include <cstdlib>
#include <string>

#include "lib/framebuffer.h"
#include "lib/run_end.h"
#include "lib/screen.h"

namespace samples {

namespace {

Framebuffer frame;
SDL_Window* window = nullptr;
SDL_Renderer* renderer = nullptr;
SDL_Texture* texture = nullptr;
std::int16_t result = 0;
bool videoStarted = false;

// SIGINT stays with the program: threads SDL starts meanwhile inherit the blocked signal,
// so that only the console's wait on the main thread receives it.
class SigintBlocked {
 public:
  SigintBlocked() {
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGINT);
    pthread_sigmask(SIG_BLOCK, &set, &saved_);
  }
  ~SigintBlocked() { pthread_sigmask(SIG_SETMASK, &saved_, nullptr); }

 private:
  sigset_t saved_;
};

// The largest whole-number scale at which the window fits in nine tenths of the
// desktop's usable area; at least 1.
int windowScale() {
  SDL_Rect usable;
  if (SDL_GetDisplayUsableBounds(0, &usable) != 0) return 1;
  const int sx = usable.w * 9 / 10 / Framebuffer::Width;
  const int sy = usable.h * 9 / 10 / Framebuffer::Height;
  return std::max(1, std::min(sx, sy));
}

bool named(const char* variable) {
  const char* value = std::getenv(variable);
  return value != nullptr && *value != 0;
}

// x11 and wayland only, those whose display the environment names; a user who sets
// SDL_VIDEODRIVER to wayland gets it first.
std::string displayDrivers() {
  const bool x11 = named("DISPLAY"), wayland = named("WAYLAND_DISPLAY");
  const char* asked = std::getenv("SDL_VIDEODRIVER");
  if (x11 && wayland)
    return asked != nullptr && std::string(asked) == "wayland" ? "wayland,x11" : "x11,wayland";
  return x11 ? "x11" : wayland ? "wayland" : "";
}

}  // namespace

ScreenMode detectScreen() {
  SigintBlocked blocked;
  // Ctrl-C ends the run through the program's own handler, never as an SDL quit event.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  // Real displays only: otherwise SDL falls back to an invisible off-screen driver. Only
  // the drivers whose display the environment names are tried, so that a desktop-less
  // run fails quietly instead of letting a display library complain on standard error.
  const std::string drivers = displayDrivers();
  if (drivers.empty()) {
    result = static_cast<std::int16_t>(ScreenError::NoDisplay);
    return ScreenMode{};
  }
  // Over SDL_VIDEODRIVER too: an off-screen or dummy driver would show nothing.
  SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, drivers.c_str(), SDL_HINT_OVERRIDE);
  if (!videoStarted) {
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
      result = static_cast<std::int16_t>(ScreenError::NoDisplay);
      return ScreenMode{};
    }
    videoStarted = true;
  }
  result = 0;
  return ScreenMode{1, 1};  // one mode: 640 x 480
}

void openScreen(ScreenMode mode) {
  if (mode.driver == 0) {
    if (result == 0) result = static_cast<std::int16_t>(ScreenError::NotDetected);
    return;
  }
  if (window != nullptr) return;  // opened once
  SigintBlocked blocked;
  const int scale = windowScale();
  window = SDL_CreateWindow(programName(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                            Framebuffer::Width * scale, Framebuffer::Height * scale,
                            SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  if (window == nullptr) {
    result = static_cast<std::int16_t>(ScreenError::NoWindow);
    return;
  }
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
  // No PRESENTVSYNC: some drivers then offer no renderer at all.
  renderer = SDL_CreateRenderer(window, -1, 0);
  if (renderer != nullptr) {
    SDL_RenderSetLogicalSize(renderer, Framebuffer::Width, Framebuffer::Height);
    SDL_RenderSetIntegerScale(renderer, SDL_TRUE);
    texture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING,
                                Framebuffer::Width, Framebuffer::Height);
  }
  if (renderer == nullptr || texture == nullptr) {
    result = static_cast<std::int16_t>(ScreenError::NoMemory);
    return;
  }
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
  if (texture == nullptr) return;
  SDL_UpdateTexture(texture, nullptr, frame.pixels(),
                    Framebuffer::Width * static_cast<int>(sizeof(std::uint32_t)));
  SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
  SDL_RenderClear(renderer);
  SDL_RenderCopy(renderer, texture, nullptr, nullptr);
  SDL_RenderPresent(renderer);
}

bool pumpScreenEvents() {
  if (texture == nullptr) return false;
  bool repaint = false;
  bool ended = false;
  SDL_Event event;
  while (SDL_PollEvent(&event)) {
    switch (event.type) {
      case SDL_QUIT:
        ended = true;
        break;
      case SDL_WINDOWEVENT:
        switch (event.window.event) {
          case SDL_WINDOWEVENT_EXPOSED:
          case SDL_WINDOWEVENT_SHOWN:
          case SDL_WINDOWEVENT_SIZE_CHANGED:
          case SDL_WINDOWEVENT_RESTORED:
            repaint = true;
            break;
          case SDL_WINDOWEVENT_CLOSE:
            ended = true;
            break;
          default:
            break;
        }
        break;
      case SDL_KEYDOWN:
        if (event.key.repeat == 0 &&
            (event.key.keysym.sym == SDLK_RETURN || event.key.keysym.sym == SDLK_KP_ENTER))
          ended = true;
        break;
      default:
        break;
    }
  }
  if (repaint && !ended) presentScreen();
  return ended;
}

}  // namespace samples
