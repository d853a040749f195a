// The display backend in an SDL2 window (x11 or wayland). The only file that includes
// SDL. The video driver is built in: nothing is loaded from the current directory.
//
// The framebuffer is the truth and every present copies the whole of it: after a
// present SDL keeps neither the back buffer nor the texture's old contents.
#include <SDL.h>
#include <setjmp.h>
#include <signal.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <string>

#include "screen/screen_backend.h"

// Last: its macros (None, Bool, Status) would clash with the names above.
#include <X11/Xlib.h>

#ifndef sigev_notify_thread_id
#define sigev_notify_thread_id _sigev_un._tid
#endif

namespace samples {

namespace {

SDL_Window* window = nullptr;
SDL_Renderer* renderer = nullptr;
SDL_Texture* texture = nullptr;
int textureWidth = 0;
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
    installDisplayHandlers();
    bool started = false;
    const GuardOutcome outcome = guarded(true, [&] { started = SDL_Init(SDL_INIT_VIDEO) == 0; });
    if (outcome != GuardOutcome::Done) return failureOf(outcome);
    if (!started) return ScreenError::NoDisplay;
    installDisplayHandlers();
    videoStarted = true;
  }
  return ScreenError::Ok;
}

namespace {

ScreenError createWindow(const char* title, int width, int height) {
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

void copyFrame(const Framebuffer& frame) {
  SDL_UpdateTexture(texture, nullptr, frame.pixels(),
                    textureWidth * static_cast<int>(sizeof(std::uint32_t)));
  SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
  SDL_RenderClear(renderer);
  SDL_RenderCopy(renderer, texture, nullptr, nullptr);
  SDL_RenderPresent(renderer);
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

ScreenError openDisplay(const char* title, int width, int height) {
  SigintBlocked blocked;
  ScreenError e = ScreenError::Ok;
  const GuardOutcome outcome = guarded(true, [&] { e = createWindow(title, width, height); });
  if (outcome != GuardOutcome::Done) return failureOf(outcome);
  installDisplayHandlers();
  return e;
}

ScreenError presentFrame(const Framebuffer& frame) {
  return guarded(false, [&] { copyFrame(frame); }) == GuardOutcome::Lost ? ScreenError::Lost
                                                                         : ScreenError::Ok;
}

DisplayEvents pumpDisplayEvents() {
  DisplayEvents events;
  if (guarded(false, [&] { events = pendingEvents(); }) == GuardOutcome::Lost) {
    events = DisplayEvents{};
    events.lost = true;
  }
  return events;
}

}  // namespace samples
