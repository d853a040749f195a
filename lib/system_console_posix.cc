#include "lib/system_console.h"

#include <fcntl.h>
#include <iconv.h>
#include <langinfo.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <type_traits>

#include "lib/keyboard_break.h"
#include "lib/run_end.h"
#include "lib/stop.h"

#if SAMPLES_LINE_EDITOR
#include <dlfcn.h>
#include <histedit.h>

#include <climits>
#include <clocale>
#include <cstdio>
#include <cwchar>
#endif

namespace samples {

namespace {

InputIdleHook idleHook = nullptr;
void* idleContext = nullptr;
int idleDescriptor = -1;

constexpr long IdleSliceNanoseconds = 20'000'000;

const iconv_t NoConverter = reinterpret_cast<iconv_t>(-1);
// The header keeps the converter as a void*.
static_assert(std::is_pointer_v<iconv_t>);

bool isCodePage866(const char* codeset) {
  return std::strcmp(codeset, "IBM866") == 0 || std::strcmp(codeset, "CP866") == 0;
}

// Whether the set reached by `converter` holds Cyrillic: the capital A of code page 866.
bool holdsCyrillic(iconv_t converter) {
  char in[1] = {static_cast<char>(0x80)};
  char out[8];
  char* inp = in;
  char* outp = out;
  std::size_t inLeft = 1, outLeft = sizeof out;
  const bool ok = ::iconv(converter, &inp, &inLeft, &outp, &outLeft) != static_cast<size_t>(-1);
  ::iconv(converter, nullptr, nullptr, nullptr, nullptr);
  return ok && inLeft == 0;
}

// Whether a read or a write on fd can wait for the other side: on a pipe, a socket or a
// terminal it can; a regular file or a disk takes and gives its bytes at once.
bool canWait(int fd) {
  struct stat st;
  return ::fstat(fd, &st) != 0 || !(S_ISREG(st.st_mode) || S_ISBLK(st.st_mode));
}

// One read or write that cannot wait: an interruption is repeated after the flag's test.
template <class Transfer>
long withoutWait(Transfer transfer, int* err) {
  for (;;) {
    const ssize_t n = transfer();
    if (n < 0 && errno == EINTR) {
      checkKeyboardBreak();
      continue;
    }
    if (n < 0) *err = errno;
    return static_cast<long>(n);
  }
}

iconv_t terminalConverter() {
  const char* codeset = ::nl_langinfo(CODESET);
  if (codeset != nullptr && isCodePage866(codeset)) return NoConverter;
  if (codeset != nullptr && *codeset != '\0') {
    const iconv_t c = ::iconv_open(codeset, "IBM866");
    if (c != NoConverter) {
      if (holdsCyrillic(c)) return c;
      ::iconv_close(c);
    }
  }
  // C, POSIX, ASCII and the like cannot show the texts at all: UTF-8 is what
  // terminals show today.
  return ::iconv_open("UTF-8", "IBM866");
}

#if SAMPLES_LINE_EDITOR

// Whether the terminal shows text after its last line end: the editor, which redraws
// its line from the left, then leaves the line to the terminal.
bool terminalLineTail = false;

// Noted only: the editor takes the terminal again after a stop, and learns its size.
volatile sig_atomic_t continued = 0;
volatile sig_atomic_t resized = 0;
void onContinue(int) { continued = 1; }
void onResize(int) { resized = 1; }

static_assert(LIBEDIT_MAJOR == 2, "the library of the header's version is libedit.so.2");
constexpr char EditLibraryName[] = "libedit.so.2";

// libedit (and with it libtinfo, libbsd and libmd) is loaded when the input is a
// terminal, not at every start: a run from a script loads none of them. The header
// gives the functions' types; the program links none of them.
struct EditLibrary {
  decltype(&el_init) init = nullptr;
  decltype(&el_set) set = nullptr;
  decltype(&el_get) get = nullptr;
  decltype(&el_gets) gets = nullptr;
  decltype(&el_resize) resize = nullptr;
  decltype(&history_init) historyInit = nullptr;
  decltype(&history) historyCall = nullptr;
};

template <class F>
bool findFunction(void* handle, const char* name, F& f) {
  f = reinterpret_cast<F>(::dlsym(handle, name));
  return f != nullptr;
}

// Filled once, by the first editor's start.
EditLibrary edit;

// All or nothing: false when the library or one of its functions is missing.
bool loadEditLibrary(EditLibrary& l) {
  void* h = ::dlopen(EditLibraryName, RTLD_NOW | RTLD_LOCAL);
  return h != nullptr && findFunction(h, "el_init", l.init) && findFunction(h, "el_set", l.set) &&
         findFunction(h, "el_get", l.get) && findFunction(h, "el_gets", l.gets) &&
         findFunction(h, "el_resize", l.resize) && findFunction(h, "history_init", l.historyInit) &&
         findFunction(h, "history", l.historyCall);
}

class LineEditor {
 public:
  // False when the terminal cannot be written for the echo, or libedit is missing or
  // refuses it: the input is then read raw, as from anywhere else.
  bool start(int fd) {
    fd_ = fd;
    if (!loadEditLibrary(edit)) return false;
    const char* name = ::ttyname(fd);
    const int out = name != nullptr ? ::open(name, O_WRONLY | O_NOCTTY | O_CLOEXEC) : -1;
    if (out < 0) return false;
    echo_ = ::fdopen(out, "w");
    if (echo_ == nullptr) {
      ::close(out);
      return false;
    }
    // The terminal's characters are decoded as its locale says; a C locale has only
    // ASCII, and the terminal shows UTF-8 there (the console writes it so).
    std::setlocale(LC_CTYPE, "");
    if (MB_CUR_MAX == 1 && std::strcmp(::nl_langinfo(CODESET), "ANSI_X3.4-1968") == 0)
      std::setlocale(LC_CTYPE, "C.UTF-8");
    el_ = edit.init(programName(), stdin, echo_, echo_);
    history_ = edit.historyInit();
    if (el_ == nullptr || history_ == nullptr) return false;
    HistEvent event;
    edit.historyCall(history_, &event, H_SETSIZE, 100);
    edit.historyCall(history_, &event, H_SETUNIQUE, 1);
    edit.set(el_, EL_EDITOR, "emacs");
    edit.set(el_, EL_HIST, edit.historyCall, history_);
    // The keys of the usual terminals beyond the arrows, which libedit binds itself.
    const char* const keys[][2] = {
        {"\033[3~", "ed-delete-next-char"}, {"\033[1~", "ed-move-to-beg"},
        {"\033[7~", "ed-move-to-beg"},      {"\033OH", "ed-move-to-beg"},
        {"\033[4~", "ed-move-to-end"},      {"\033[8~", "ed-move-to-end"},
        {"\033OF", "ed-move-to-end"}};
    for (const auto& key : keys) edit.set(el_, EL_BIND, key[0], key[1], nullptr);
    edit.set(el_, EL_CLIENTDATA, this);
    edit.set(el_, EL_GETCFN, &LineEditor::readCharacter);
    edit.set(el_, EL_PROMPT, &LineEditor::noPrompt);  // the program wrote its own
    struct sigaction action;
    std::memset(&action, 0, sizeof action);
    sigemptyset(&action.sa_mask);
    action.sa_handler = onContinue;
    ::sigaction(SIGCONT, &action, nullptr);
    action.sa_handler = onResize;
    ::sigaction(SIGWINCH, &action, nullptr);
    holdTerminal(true);
    return true;
  }

  // Up to max bytes of the line being handed over; the next line is edited once the
  // last one is taken.
  long read(std::uint8_t* buf, std::size_t max, int* err) {
    if (taken_ == line_.size()) {
      if (continued != 0) takeTerminalAgain();
      int count = 0;
      failure_ = 0;
      const char* line = edit.gets(el_, &count);  // gives the terminal back as it returns
      held_ = false;
      checkKeyboardBreak();              // a break while the line was edited ends the run here
      if (hungUp_) endBySignal(SIGHUP);  // the terminal closed: as the raw read ends it
      holdTerminal(true);
      if (line == nullptr || count <= 0) {
        if (count < 0 && failure_ != 0) {
          *err = failure_;
          return -1;
        }
        return 0;  // Ctrl-D on an empty line
      }
      line_.assign(line, static_cast<std::size_t>(count));
      taken_ = 0;
      if (line_.size() > 1) {
        HistEvent event;
        edit.historyCall(history_, &event, H_ENTER, line_.c_str());
      }
    }
    const std::size_t n = line_.size() - taken_ < max ? line_.size() - taken_ : max;
    std::memcpy(buf, line_.data() + taken_, n);
    taken_ += n;
    return static_cast<long>(n);
  }

  // Whether the next bytes come from the editor: the rest of an edited line, or a new
  // line that starts where the terminal's line does.
  bool editsNextLine() const { return taken_ < line_.size() || !terminalLineTail; }

  // The editor's mode (true) or the terminal's own: the editor's while the terminal's
  // line is empty, so that what is typed ahead of the next answer is echoed once, by the
  // editor; the terminal's own after text that ends no line (the line is then read as
  // the terminal gives it) and at every end of the run. Changed before the output that
  // calls for it, so that the user never sees the output in the other mode.
  void holdTerminal(bool hold) {
    if (el_ == nullptr || hold == held_) return;
    // A job in the background would be stopped for it: it stops at its first read, as
    // it always has, and the editor takes the terminal once it is in the foreground.
    if (hold && ::tcgetpgrp(fd_) != ::getpgrp()) return;
    edit.set(el_, EL_PREP_TERM, hold ? 1 : 0);
    held_ = hold;
  }

 private:
  // After a stop the shell has set its own mode: the editor takes the terminal again
  // from what it finds and redraws the line.
  void takeTerminalAgain() {
    continued = 0;
    if (!held_) return;
    edit.set(el_, EL_PREP_TERM, 0);
    edit.set(el_, EL_PREP_TERM, 1);
  }

  static char* noPrompt(EditLine*) {
    static char none[] = "";
    return none;
  }

  // One character of the terminal: waits letting the ending signals in (one ends the
  // line at once, and the run after it), and decodes as the locale says; bytes that
  // make no character of it are dropped, as nothing could show them.
  static int readCharacter(EditLine* el, wchar_t* c) {
    LineEditor* self = nullptr;
    edit.get(el, EL_CLIENTDATA, &self);
    char bytes[MB_LEN_MAX];
    std::size_t have = 0;
    for (;;) {
      pollfd p = {self->fd_, POLLIN, 0};
      const int ready = pollLettingBreakIn(&p, 1, nullptr);
      if (ready < 0 && errno == EINTR) {
        if (keyboardBreakTyped()) return -1;
        if (continued != 0) {
          self->takeTerminalAgain();
          edit.set(el, EL_REFRESH);
        }
        if (resized != 0) {
          resized = 0;
          edit.resize(el);
        }
        continue;
      }
      if (ready < 0) {
        self->failure_ = errno;
        return -1;
      }
      char b;
      const ssize_t n = ::read(self->fd_, &b, 1);
      if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
      if (n < 0) {
        self->failure_ = errno;
        return -1;
      }
      if (n == 0) {
        self->hungUp_ = (p.revents & POLLHUP) != 0;
        return 0;
      }
      bytes[have++] = b;
      std::mbstate_t state{};
      wchar_t w = 0;
      const std::size_t r = std::mbrtowc(&w, bytes, have, &state);
      if (r == static_cast<std::size_t>(-2) && have < sizeof bytes) continue;
      have = 0;
      if (r == static_cast<std::size_t>(-1) || r == static_cast<std::size_t>(-2) || w == 0)
        continue;
      *c = w;
      return 1;
    }
  }

  int fd_ = -1;
  FILE* echo_ = nullptr;
  EditLine* el_ = nullptr;
  History* history_ = nullptr;
  int failure_ = 0;
  bool held_ = false;
  bool hungUp_ = false;
  std::string line_;
  std::size_t taken_ = 0;
};

LineEditor lineEditor;
RunEndHook endBeforeEditor = nullptr;

void endOfRunGivesTheTerminalBack() {
  if (endBeforeEditor != nullptr) endBeforeEditor();
  lineEditor.holdTerminal(false);
}

#endif  // SAMPLES_LINE_EDITOR

}  // namespace

DescriptorSource::DescriptorSource(int fd, bool closedAtStart)
    : fd_(fd), closed_(closedAtStart), waits_(closedAtStart || canWait(fd)) {}

void DescriptorSource::editOnTerminal() {
#if SAMPLES_LINE_EDITOR
  if (closed_ || edited_ || ::isatty(fd_) == 0) return;
  edited_ = lineEditor.start(fd_);
  if (edited_) endBeforeEditor = setRunEndHook(endOfRunGivesTheTerminalBack);
#endif
}

void setInputIdleHook(InputIdleHook hook, void* context, int descriptor) {
  idleHook = hook;
  idleContext = context;
  idleDescriptor = descriptor;
}

long DescriptorSource::read(std::uint8_t* buf, std::size_t max, int* err) {
  if (closed_) {
    *err = EBADF;
    return -1;
  }
#if SAMPLES_LINE_EDITOR
  if (edited_) {
    // An answer starts a line of its own. The chart's wait, and a wait after text that
    // ends no line, read what the terminal's line discipline gives, as without the
    // editor: nothing to edit there, and its echo stays as it always was.
    if (idleHook == nullptr && lineEditor.editsNextLine()) return lineEditor.read(buf, max, err);
    if (idleHook == nullptr) {
      const long n = readRaw(buf, max, err);
      if (n > 0 && (buf[n - 1] == '\n' || buf[n - 1] == '\r')) terminalLineTail = false;
      return n;
    }
    lineEditor.holdTerminal(false);
    const long n = readRaw(buf, max, err);
    lineEditor.holdTerminal(!terminalLineTail);
    return n;
  }
#endif
  return readRaw(buf, max, err);
}

long DescriptorSource::readRaw(std::uint8_t* buf, std::size_t max, int* err) {
  if (!waits_ && (idleHook == nullptr || max < 2))
    return withoutWait([&] { return ::read(fd_, buf, max); }, err);
  for (;;) {
    const InputIdleHook hook = max >= 2 ? idleHook : nullptr;
    const bool watching = hook != nullptr && idleDescriptor >= 0;
    pollfd p[2] = {{fd_, POLLIN, 0}, {idleDescriptor, POLLIN, 0}};
    const timespec slice = {0, IdleSliceNanoseconds};
    const int ready =
        pollLettingBreakIn(p, watching ? 2 : 1, hook != nullptr && !watching ? &slice : nullptr);
    if (ready < 0 && errno == EINTR) checkKeyboardBreak();
    if (ready < 0) {
      if (errno == EINTR) continue;  // another signal
      *err = errno;
      return -1;
    }
    const bool hookDue = watching ? p[1].revents != 0 : ready == 0 && hook != nullptr;
    if (watching && (p[1].revents & (POLLHUP | POLLERR | POLLNVAL)) != 0)
      idleDescriptor = -1;  // a connection gone for good: back to slices, never a busy loop
    if (hookDue && hook(idleContext)) {
      buf[0] = 13;
      buf[1] = 10;
      return 2;
    }
    if (p[0].revents == 0) continue;
    const ssize_t n = ::read(fd_, buf, max);
    if (n < 0 && (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK)) continue;
    if (n < 0) {
      *err = errno;
      return -1;
    }
    if (n == 0) {
      // The end of a terminal's input may be its hangup (the terminal closed). The SIGHUP
      // that comes with it may have been noted during this very read; and where the
      // signal goes to the session's leader alone, the hangup itself ends the run as
      // that signal does.
      checkKeyboardBreak();
      if ((p[0].revents & POLLHUP) != 0 && isCharacterDevice(fd_)) endBySignal(SIGHUP);
    }
    return static_cast<long>(n);
  }
}

DescriptorSink::DescriptorSink(int fd, bool closedAtStart)
    : fd_(fd), closed_(closedAtStart), waits_(closedAtStart || canWait(fd)) {
  if (closed_ || !waits_ || !::isatty(fd_)) return;
  const iconv_t c = terminalConverter();
  if (c != NoConverter) converter_ = c;
}

DescriptorSink::~DescriptorSink() {
  if (converts()) ::iconv_close(static_cast<iconv_t>(converter_));
}

long DescriptorSink::write(const std::uint8_t* buf, std::size_t n, int* err) {
  if (closed_) {
    *err = EBADF;
    return -1;
  }
  if (!waits_) return withoutWait([&] { return ::write(fd_, buf, n); }, err);
  if (!converts()) return writeOnceOrBreak(fd_, buf, n, err);
#if SAMPLES_LINE_EDITOR
  if (n > 0) {
    terminalLineTail = buf[n - 1] != '\n' && buf[n - 1] != '\r';
    lineEditor.holdTerminal(!terminalLineTail);
  }
#endif
  // Piece by piece; a byte the terminal's set lacks shows as "?". Code page 866 is one
  // byte a character, so nothing is held back for the next write.
  char* in = const_cast<char*>(reinterpret_cast<const char*>(buf));
  std::size_t inLeft = n;
  while (inLeft > 0) {
    char out[512];
    char* outp = out;
    std::size_t outLeft = sizeof out;
    const std::size_t r = ::iconv(static_cast<iconv_t>(converter_), &in, &inLeft, &outp, &outLeft);
    if (r == static_cast<std::size_t>(-1) && errno != E2BIG && inLeft > 0) {
      ++in;
      --inLeft;
      if (outLeft > 0) {
        *outp++ = '?';
        --outLeft;
      }
    }
    if (!writeAllOrBreak(fd_, out, static_cast<std::size_t>(outp - out), err)) return -1;
  }
  return static_cast<long>(n);
}

bool isCharacterDevice(int fd) {
  struct stat st;
  return ::fstat(fd, &st) == 0 && S_ISCHR(st.st_mode);
}

bool standardInputIsTyped() { return ::isatty(0) != 0; }

const char* endOfInputKeys() { return "Ctrl-D"; }

}  // namespace samples
