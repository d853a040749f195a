// The display backend in an SDL2 window (x11 or wayland). The only file that includes
// SDL. The video driver is built in: nothing is loaded from the current directory.
//
// The framebuffer is the truth and every present copies the whole of it: after a
// present SDL keeps neither the back buffer nor the texture's old contents.
#include <SDL.h>
#include <signal.h>

#include <algorithm>
#include <cstdlib>
#include <string>

#include "screen/screen_backend.h"

namespace samples {

namespace {

SDL_Window* window = nullptr;
SDL_Renderer* renderer = nullptr;
SDL_Texture* texture = nullptr;
int textureWidth = 0;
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
int windowScale(int width, int height) {
  SDL_Rect usable;
  if (SDL_GetDisplayUsableBounds(0, &usable) != 0) return 1;
  const int sx = usable.w * 9 / 10 / width;
  const int sy = usable.h * 9 / 10 / height;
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

ScreenError detectDisplay() {
  SigintBlocked blocked;
  // Ctrl-C ends the run through the program's own handler, never as an SDL quit event.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  // Real displays only: otherwise SDL falls back to an invisible off-screen driver. Only
  // the drivers whose display the environment names are tried, so that a desktop-less
  // run fails quietly instead of letting a display library complain on standard error.
  const std::string drivers = displayDrivers();
  if (drivers.empty()) return ScreenError::NoDisplay;
  // Over SDL_VIDEODRIVER too: an off-screen or dummy driver would show nothing.
  SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, drivers.c_str(), SDL_HINT_OVERRIDE);
  if (!videoStarted) {
    if (SDL_Init(SDL_INIT_VIDEO) != 0) return ScreenError::NoDisplay;
    videoStarted = true;
  }
  return ScreenError::Ok;
}

ScreenError openDisplay(const char* title, int width, int height) {
  SigintBlocked blocked;
  const int scale = windowScale(width, height);
  window = SDL_CreateWindow(title, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width * scale,
                            height * scale, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  if (window == nullptr) return ScreenError::NoWindow;
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
  // No PRESENTVSYNC: some drivers then offer no renderer at all.
  renderer = SDL_CreateRenderer(window, -1, 0);
  if (renderer != nullptr) {
    SDL_RenderSetLogicalSize(renderer, width, height);
    SDL_RenderSetIntegerScale(renderer, SDL_TRUE);
    texture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING,
                                width, height);
  }
  if (renderer == nullptr || texture == nullptr) return ScreenError::NoMemory;
  textureWidth = width;
  return ScreenError::Ok;
}

void presentFrame(const Framebuffer& frame) {
  SDL_UpdateTexture(texture, nullptr, frame.pixels(),
                    textureWidth * static_cast<int>(sizeof(std::uint32_t)));
  SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
  SDL_RenderClear(renderer);
  SDL_RenderCopy(renderer, texture, nullptr, nullptr);
  SDL_RenderPresent(renderer);
}

DisplayEvents pumpDisplayEvents() {
  DisplayEvents events;
  SDL_Event event;
  while (SDL_PollEvent(&event)) {
    switch (event.type) {
      case SDL_QUIT:
        events.ended = true;
        break;
      case SDL_WINDOWEVENT:
        switch (event.window.event) {
          case SDL_WINDOWEVENT_EXPOSED:
          case SDL_WINDOWEVENT_SHOWN:
          case SDL_WINDOWEVENT_SIZE_CHANGED:
          case SDL_WINDOWEVENT_RESTORED:
            events.repaint = true;
            break;
          case SDL_WINDOWEVENT_CLOSE:
            events.ended = true;
            break;
          default:
            break;
        }
        break;
      case SDL_KEYDOWN:
        if (event.key.repeat == 0 &&
            (event.key.keysym.sym == SDLK_RETURN || event.key.keysym.sym == SDLK_KP_ENTER))
          events.ended = true;
        break;
      default:
        break;
    }
  }
  return events;
}

}  // namespace samples
