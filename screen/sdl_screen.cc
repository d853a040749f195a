// The display backend in an SDL2 window (x11 or wayland). The only file that includes
// SDL. The video driver is built in: nothing is loaded from the current directory.
//
// No renderer, no texture, no OpenGL: the framebuffer is copied by hand into the window's
// own surface at a whole-number scale, each row twice (the mode's pixels are tall),
// centred on black. Everything slow (starting the video subsystem, creating the window,
// taking its surface) happens while the window is still hidden, so that showing it is
// only a map and one copy.
#include <SDL.h>
#include <dlfcn.h>
#include <setjmp.h>
#include <signal.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "screen/screen_backend.h"

// Last: their macros (None, Bool, Status) would clash with the names above; SDL_syswm.h
// brings Xlib too.
#include <SDL_syswm.h>
#include <X11/Xlib.h>

#ifndef sigev_notify_thread_id
#define sigev_notify_thread_id _sigev_un._tid
#endif

namespace samples {

namespace {

constexpr int RowRepeat = Framebuffer::RowRepeat;
constexpr int PictureWidth = Framebuffer::Width;
constexpr int PictureHeight = Framebuffer::Height * RowRepeat;

SDL_Window* window = nullptr;
bool shown = false;
bool videoStarted = false;
bool displayGone = false;  // after a jump out of the display library: SDL is not called again

constexpr int EndingSignals[] = {SIGINT, SIGTERM, SIGHUP};

// The signals that end a run stay with the program: threads SDL starts meanwhile inherit
// them blocked, so that only the main thread receives them.
class SigintBlocked {
 public:
  SigintBlocked() {
    sigset_t set;
    sigemptyset(&set);
    for (int s : EndingSignals) sigaddset(&set, s);
    pthread_sigmask(SIG_BLOCK, &set, &saved_);
  }
  ~SigintBlocked() { pthread_sigmask(SIG_SETMASK, &saved_, nullptr); }

 private:
  sigset_t saved_;
};

// Guarded display calls. The display library waits for ever on a server that took the
// connection and does not answer, and ends the process itself when the connection
// breaks. Inside a guard a timer aimed at the main thread looks every few milliseconds
// for an ending signal (noted above, or pending while blocked) and for the deadline,
// and the IO error handler leaves the library the same way: by a jump back to the
// guard. After a lost or silent display SDL is not called again.
enum class GuardOutcome { Done, Signal, NoAnswer, Lost };

constexpr long GuardTickNanoseconds = 20'000'000;
constexpr int AnswerSeconds = 4;  // a display that says nothing for this long is given up

sigjmp_buf guardJump;
volatile sig_atomic_t guardArmed = 0;
volatile sig_atomic_t guardOutcome = 0;
timespec guardDeadline = {};
bool guardHasDeadline = false;
timer_t guardTimer;
bool guardTiming = false;

bool endingSignalPending() {
  sigset_t pending;
  if (sigpending(&pending) != 0) return false;
  for (int s : EndingSignals)
    if (sigismember(&pending, s)) return true;
  return false;
}

[[noreturn]] void leaveGuard(GuardOutcome outcome) {
  guardArmed = 0;
  guardOutcome = static_cast<sig_atomic_t>(outcome);
  siglongjmp(guardJump, 1);
}

void onGuardTick(int) {
  if (guardArmed == 0) return;
  if (screenInterruptRequested() || endingSignalPending()) leaveGuard(GuardOutcome::Signal);
  if (!guardHasDeadline) return;
  timespec now;
  clock_gettime(CLOCK_MONOTONIC, &now);
  if (now.tv_sec > guardDeadline.tv_sec ||
      (now.tv_sec == guardDeadline.tv_sec && now.tv_nsec >= guardDeadline.tv_nsec))
    leaveGuard(GuardOutcome::NoAnswer);
}

// Xlib calls this when the connection breaks, and ends the process if it returns.
int onDisplayLost(Display*) {
  if (guardArmed != 0) leaveGuard(GuardOutcome::Lost);
  // Every SDL call runs guarded, so this cannot come; were it to, the exit code is the
  // one of a chart that could not be shown.
  constexpr char Line[] = "the connection to the display was lost\n";
  [[maybe_unused]] const ssize_t written = ::write(2, Line, sizeof Line - 1);
  _exit(1);
}

// A protocol error (on a window that another client destroyed, say) never ends the run:
// the chart is only shown, and nothing the program computes depends on it.
int onProtocolError(Display*, XErrorEvent*) { return 0; }

// Xlib's handlers are the process's, not a connection's: set before SDL connects, and
// again after, in case SDL set its own.
void installDisplayHandlers() {
  XSetIOErrorHandler(onDisplayLost);
  XSetErrorHandler(onProtocolError);
}

void startGuardTimer() {
  struct sigaction tick = {};
  tick.sa_handler = onGuardTick;
  sigemptyset(&tick.sa_mask);
  tick.sa_flags = SA_RESTART;  // a tick that does not jump leaves the library's calls alone
  sigaction(SIGALRM, &tick, nullptr);
  sigevent toMainThread = {};
  toMainThread.sigev_notify = SIGEV_THREAD_ID;
  toMainThread.sigev_signo = SIGALRM;
  toMainThread.sigev_notify_thread_id = gettid();
  guardTiming = timer_create(CLOCK_MONOTONIC, &toMainThread, &guardTimer) == 0;
  if (!guardTiming) return;
  const itimerspec every = {{0, GuardTickNanoseconds}, {0, GuardTickNanoseconds}};
  timer_settime(guardTimer, 0, &every, nullptr);
}

void stopGuardTimer() {
  if (guardTiming) timer_delete(guardTimer);
  guardTiming = false;
}

// Runs body under a guard, with a deadline of AnswerSeconds when asked for one.
template <class Body>
GuardOutcome guarded(bool withDeadline, Body body) {
  if (displayGone) return GuardOutcome::Lost;
  clock_gettime(CLOCK_MONOTONIC, &guardDeadline);
  guardDeadline.tv_sec += AnswerSeconds;
  guardHasDeadline = withDeadline;
  GuardOutcome outcome = GuardOutcome::Done;
  if (sigsetjmp(guardJump, 1) == 0) {
    guardArmed = 1;
    startGuardTimer();
    body();
    guardArmed = 0;
  } else {
    outcome = static_cast<GuardOutcome>(guardOutcome);
  }
  stopGuardTimer();
  if (outcome == GuardOutcome::NoAnswer || outcome == GuardOutcome::Lost) displayGone = true;
  return outcome;
}

// The failure a guard's end stands for. A signal's: the caller ends the run before it
// looks.
ScreenError failureOf(GuardOutcome outcome) {
  switch (outcome) {
    case GuardOutcome::NoAnswer:
      return ScreenError::NoAnswer;
    case GuardOutcome::Lost:
      return ScreenError::Lost;
    default:
      return ScreenError::NoDisplay;
  }
}

// The largest whole-number scale at which the window fits in nine tenths of the
// desktop's usable area; at least 1.
int windowScale() {
  SDL_Rect usable;
  if (SDL_GetDisplayUsableBounds(0, &usable) != 0) return 1;
  const int sx = usable.w * 9 / 10 / PictureWidth;
  const int sy = usable.h * 9 / 10 / PictureHeight;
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

bool onX11() {
  const char* driver = SDL_GetCurrentVideoDriver();
  return driver != nullptr && std::strcmp(driver, "x11") == 0;
}

// SDL reports its own allocation failures in these words.
bool outOfMemory() { return std::strstr(SDL_GetError(), "Out of memory") != nullptr; }

// Whether SDL found no video driver because the display libraries it loads at run time
// do not fit in memory (under an address-space limit, say): SDL then says only that the
// driver is not available, so the loader is asked itself.
bool displayLibrariesOutOfMemory() {
  for (const char* library : {"libX11.so.6", "libXext.so.6", "libwayland-client.so.0"}) {
    if (void* handle = dlopen(library, RTLD_NOW | RTLD_LOCAL)) {
      dlclose(handle);
      continue;
    }
    const char* why = dlerror();
    if (why != nullptr && (std::strstr(why, "failed to map segment") != nullptr ||
                           std::strstr(why, "Cannot allocate memory") != nullptr))
      return true;
  }
  return false;
}

// Stores the pixel value v of bytes bytes (1 to 4) at p, as the surface's format lays it
// out in memory.
void storePixel(std::uint8_t* p, Uint32 v, int bytes) {
  switch (bytes) {
    case 1:
      *p = static_cast<std::uint8_t>(v);
      break;
    case 2: {
      const Uint16 v16 = static_cast<Uint16>(v);
      std::memcpy(p, &v16, 2);
      break;
    }
    case 3:
      for (int i = 0; i < 3; ++i)
        p[i] = static_cast<std::uint8_t>(SDL_BYTEORDER == SDL_LIL_ENDIAN ? v >> (8 * i)
                                                                         : v >> (8 * (2 - i)));
      break;
    default:
      std::memcpy(p, &v, 4);
      break;
  }
}

// The framebuffer into the window's surface: scale s in both directions (each row of the
// mode 2s rows high), centred, the rest black; a surface smaller than the picture shows
// its middle. The surface is fetched anew each time: SDL replaces it on a resize.
bool fillSurface(const Framebuffer& frame) {
  SDL_Surface* surface = SDL_GetWindowSurface(window);
  if (surface == nullptr) return false;
  const int scale = std::max(1, std::min(surface->w / PictureWidth, surface->h / PictureHeight));
  const int left = (surface->w - PictureWidth * scale) / 2;
  const int top = (surface->h - PictureHeight * scale) / 2;
  const int bytes = surface->format->BytesPerPixel;
  const Uint32 black = SDL_MapRGB(surface->format, 0, 0, 0);
  const Uint32 white = SDL_MapRGB(surface->format, 255, 255, 255);
  if (SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) != 0) return false;
  static std::vector<std::uint8_t> blackRow, row;
  const std::size_t rowBytes =
      static_cast<std::size_t>(surface->w) * static_cast<std::size_t>(bytes);
  blackRow.resize(rowBytes);
  row.resize(rowBytes);
  for (int x = 0; x < surface->w; ++x)
    storePixel(&blackRow[static_cast<std::size_t>(x) * bytes], black, bytes);
  auto* pixels = static_cast<std::uint8_t*>(surface->pixels);
  int fbRow = -1;
  for (int y = 0; y < surface->h; ++y) {
    std::uint8_t* line = pixels + static_cast<std::ptrdiff_t>(y) * surface->pitch;
    const int py = y - top;
    if (py < 0 || py >= PictureHeight * scale) {
      std::memcpy(line, blackRow.data(), rowBytes);
      continue;
    }
    const int fy = py / (scale * RowRepeat);
    if (fy != fbRow) {  // the scaled row, built once for its 2s copies
      fbRow = fy;
      row = blackRow;
      for (int x = std::max(0, left); x < std::min(surface->w, left + PictureWidth * scale); ++x)
        if (frame.pixel((x - left) / scale, fy) == Framebuffer::White)
          storePixel(&row[static_cast<std::size_t>(x) * bytes], white, bytes);
    }
    std::memcpy(line, row.data(), rowBytes);
  }
  if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
  return true;
}

// The descriptor of the display connection, for the console's wait; -1 when SDL does not
// tell it.
int connectionDescriptor() {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (window == nullptr || !SDL_GetWindowWMInfo(window, &info)) return -1;
#if defined(SDL_VIDEO_DRIVER_X11)
  if (info.subsystem == SDL_SYSWM_X11) return ConnectionNumber(info.info.x11.display);
#endif
#if defined(SDL_VIDEO_DRIVER_WAYLAND)
  if (info.subsystem == SDL_SYSWM_WAYLAND) {
    // SDL loaded libwayland-client itself; its own function gives the descriptor.
    void* library = dlopen("libwayland-client.so.0", RTLD_NOW | RTLD_NOLOAD);
    if (library == nullptr) return -1;
    using GetFd = int (*)(void*);
    const auto getFd = reinterpret_cast<GetFd>(dlsym(library, "wl_display_get_fd"));
    const int fd = getFd != nullptr ? getFd(info.info.wl.display) : -1;
    dlclose(library);
    return fd;
  }
#endif
  return -1;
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
    installDisplayHandlers();
    // The chart window reads only Enter, never a composed character: without this the
    // X input method parses the locale's whole Compose table first (some 15 ms). A
    // user's own XCOMPOSEFILE is kept.
    const bool composeNamed = std::getenv("XCOMPOSEFILE") != nullptr;
    if (!composeNamed) setenv("XCOMPOSEFILE", "/dev/null", 1);
    bool started = false;
    const GuardOutcome outcome = guarded(true, [&] { started = SDL_Init(SDL_INIT_VIDEO) == 0; });
    if (!composeNamed) unsetenv("XCOMPOSEFILE");
    if (outcome != GuardOutcome::Done) return failureOf(outcome);
    if (!started)
      return outOfMemory() || displayLibrariesOutOfMemory() ? ScreenError::NoMemory
                                                            : ScreenError::NoDisplay;
    installDisplayHandlers();
    videoStarted = true;
  }
  return ScreenError::Ok;
}

namespace {

ScreenError createWindow(const char* title) {
  // On X11 SDL would otherwise back even the window surface with an OpenGL texture,
  // which costs some 80 ms and loads Mesa's rasteriser. On Wayland the hint makes the
  // surface fail, so it stays there.
  if (onX11()) SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  const int scale = windowScale();
  window =
      SDL_CreateWindow(title, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, PictureWidth * scale,
                       PictureHeight * scale, SDL_WINDOW_RESIZABLE | SDL_WINDOW_HIDDEN);
  if (window == nullptr) return outOfMemory() ? ScreenError::NoMemory : ScreenError::NoWindow;
  SDL_SetWindowMinimumSize(window, PictureWidth / 4, PictureHeight / 4);
  // The surface is taken now, while hidden: it is most of the cost of a first frame. On
  // X11 it is there at once; elsewhere a surface that comes only with the shown window is
  // filled when the window reports itself shown.
  if (SDL_GetWindowSurface(window) == nullptr && onX11()) {
    SDL_DestroyWindow(window);
    window = nullptr;
    return ScreenError::NoMemory;
  }
  return ScreenError::Ok;
}

void copyFrame(const Framebuffer& frame) {
  if (fillSurface(frame) && shown) SDL_UpdateWindowSurface(window);
}

void showWindow() {
  SDL_ShowWindow(window);
  shown = true;
  SDL_UpdateWindowSurface(window);  // the surface was filled while hidden
}

DisplayEvents pendingEvents() {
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

}  // namespace

ScreenError openDisplay(const char* title) {
  SigintBlocked blocked;
  ScreenError e = ScreenError::Ok;
  const GuardOutcome outcome = guarded(true, [&] { e = createWindow(title); });
  if (outcome != GuardOutcome::Done) return failureOf(outcome);
  installDisplayHandlers();
  return e;
}

ScreenError presentFrame(const Framebuffer& frame) {
  return guarded(false, [&] { copyFrame(frame); }) == GuardOutcome::Lost ? ScreenError::Lost
                                                                         : ScreenError::Ok;
}

ScreenError showDisplay() {
  if (shown) return ScreenError::Ok;
  SigintBlocked blocked;
  // Showing waits for the display to map the window: a display that stops answering
  // then is given up as at the opening.
  const GuardOutcome outcome = guarded(true, [] { showWindow(); });
  return outcome == GuardOutcome::NoAnswer || outcome == GuardOutcome::Lost ? failureOf(outcome)
                                                                            : ScreenError::Ok;
}

int displayEventDescriptor() { return displayGone ? -1 : connectionDescriptor(); }

DisplayEvents pumpDisplayEvents() {
  DisplayEvents events;
  if (guarded(false, [&] { events = pendingEvents(); }) == GuardOutcome::Lost) {
    events = DisplayEvents{};
    events.lost = true;
  }
  return events;
}

}  // namespace samples
