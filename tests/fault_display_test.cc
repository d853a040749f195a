// The chart's display under faults, end to end: a display that takes the connection and
// never answers, and a display connection that breaks while the chart is shown (the X
// server ends, xkill). The display library never ends the run itself and never holds it:
// the table already written comes out, the graphics failure path follows with one line
// on standard error, and Ctrl-C ends every wait with 255.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <sstream>
#include <string>
#include <thread>

#include "tests/fault_support.h"
#include "tests/support/skip.h"
#include "tests/support/temp_dir.h"
#include "tests/support/virtual_display.h"

namespace samples_test::fault {
namespace {

// An X display that accepts connections and never says a word: a listening socket at
// the abstract address where Xlib looks for display :N first. Nothing is ever accepted;
// the system completes the connection all the same.
class SilentDisplay {
 public:
  SilentDisplay() {
    for (int n = 800; n < 900 && name_.empty(); ++n) {
      fd_ = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
      sockaddr_un a = {};
      a.sun_family = AF_UNIX;
      const std::string path = "/tmp/.X11-unix/X" + std::to_string(n);
      std::memcpy(a.sun_path + 1, path.data(), path.size());  // sun_path[0] = 0: abstract
      const socklen_t length = static_cast<socklen_t>(sizeof a.sun_family + 1 + path.size());
      if (::bind(fd_, reinterpret_cast<sockaddr*>(&a), length) == 0 && ::listen(fd_, 8) == 0) {
        name_ = std::to_string(n);
        name_.insert(name_.begin(), ':');
      } else {
        ::close(fd_);
        fd_ = -1;
      }
    }
  }
  ~SilentDisplay() {
    if (fd_ >= 0) ::close(fd_);
  }
  const std::string& name() const { return name_; }

 private:
  int fd_ = -1;
  std::string name_;
};

const std::string Table = sizePrompt(4) + BinPrompt + exampleTable();

std::string failureLine(int code, const std::string& message) {
  return "Graphics error" + std::to_string(code) + "  " + message + CRLF;
}

TEST(FaultDisplay, ADisplayThatNeverAnswers) {
  SAMPLES_SKIP_UNLESS(Needs().build(BuildFeature::X11).build(BuildFeature::X11Viewer));
  SilentDisplay display;
  ASSERT_FALSE(display.name().empty());
  {  // a few seconds, then the failure path: its line, the wait for Enter, exit code 1
    TempDir dir;
    ASSERT_TRUE(dir.writeFile("h3", counting(4)));
    const RunResult r =
        runProgram("hist_h3", "4\n2\n\n\n",
                   {.cwd = dir.path(), .env = {{"DISPLAY", display.name()}}, .timeoutSeconds = 20});
    EXPECT_FALSE(r.timedOut);
    EXPECT_EQ(Table + failureLine(-7, "The display does not answer"), r.out);
    EXPECT_EQ("hist_h3: the display did not answer within 4 seconds\n", r.err);
    EXPECT_EQ(1, r.exitCode);
  }
  {  // Ctrl-C while the display library waits for the answer
    TempDir dir;
    ASSERT_TRUE(dir.writeFile("h3", counting(4)));
    const RunResult r = runProgram("hist_h3", "4\n2\n\n",
                                   {.cwd = dir.path(),
                                    .env = {{"DISPLAY", display.name()}},
                                    .timeoutSeconds = 20,
                                    .keepStdinOpen = true,
                                    .sigintAfterSeconds = 1});
    EXPECT_FALSE(r.timedOut);
    EXPECT_EQ(Table, r.out);
    EXPECT_EQ(255, r.exitCode);
  }
  // Either way the chart viewer, held by the silent display, ended with the run.
  EXPECT_TRUE(noViewerLeft(display.name()));
}

// The X window id of the chart ("0x..." at the start of its line in the window tree,
// which names it after the program).
std::string chartWindowId(const std::string& display) {
  const std::string tree = commandOutput("DISPLAY=" + display + " xwininfo -root -tree");
  const std::size_t at = tree.find(" \"hist_h3\": (");
  if (at == std::string::npos) return "";
  const std::size_t lineStart = tree.rfind('\n', at) + 1;
  std::istringstream line(tree.substr(lineStart, at - lineStart));
  std::string id;
  line >> id;
  return id.rfind("0x", 0) == 0 ? id : "";
}

// hist_h3 on `display`, its answers typed through a FIFO. Once the chart's window is up,
// `disturb` gets its id; a second later the Enter of the wait is typed. *id is "" when no
// window came.
RunResult runChartDisturbed(const std::string& display,
                            const std::function<void(const std::string& id)>& disturb,
                            std::string* id) {
  TempDir dir;
  EXPECT_TRUE(dir.writeFile("h3", counting(4)));
  EXPECT_EQ(0, ::mkfifo(dir.file("in").c_str(), 0600));
  std::thread user([&] {
    const int in = ::open(dir.file("in").c_str(), O_WRONLY);  // waits for the program
    EXPECT_EQ(5, ::write(in, "4\n2\n\n", 5));
    for (int attempt = 0; attempt < 100 && id->empty(); ++attempt, sleepMs(100))
      *id = chartWindowId(display);
    disturb(*id);
    sleepMs(1000);  // what follows the disturbance is done, and the run waits for Enter
    EXPECT_EQ(1, ::write(in, "\n", 1));
    ::close(in);
  });
  const RunResult r = runProgram("hist_h3", "",
                                 {.cwd = dir.path(),
                                  .env = {{"DISPLAY", display}},
                                  .timeoutSeconds = 30,
                                  .stdinPath = dir.file("in")});
  user.join();
  return r;
}

// The chart's display disturbed while the chart is shown. The connection breaks (the X
// server ends, or xkill ends the program's connection): the table comes out whole, then
// the failure line, and the run waits for Enter at the console and ends with 1. Another
// client destroys the window: the protocol errors that follow, on a window the program
// no longer has, do not end the run, and Enter ends it as usual.
TEST(FaultDisplay, TheChartsDisplayDisturbed) {
  SAMPLES_SKIP_UNLESS(Needs()
                          .build(BuildFeature::X11)
                          .build(BuildFeature::X11Viewer)
                          .tools({"Xvfb", "xwininfo", "xkill"}));
  enum class Way { ServerEnds, Xkill, WindowDestroyed };
  const std::string lost = "the connection to the display was lost";
  struct Case {
    const char* name;
    Way way;
    std::string out, err;
    int exitCode;
  };
  const Case cases[] = {
      {"server ends", Way::ServerEnds,
       Table + failureLine(-8, "The connection to the display was lost"), "hist_h3: " + lost + "\n",
       1},
      {"xkill", Way::Xkill, Table + failureLine(-8, "The connection to the display was lost"),
       "hist_h3: " + lost + "\n", 1},
      {"window destroyed", Way::WindowDestroyed, Table, "", 0},
  };
  for (const Case& c : cases) {
    VirtualDisplay display;
    ASSERT_FALSE(display.name().empty()) << "Xvfb did not start";
    std::string id;
    const RunResult r = runChartDisturbed(
        display.name(),
        [&](const std::string& window) {
          if (c.way == Way::ServerEnds)
            display.kill();
          else if (c.way == Way::Xkill)
            commandOutput("xkill -display " + display.name() + " -id " + window);
          else
            commandOutput("DISPLAY=" + display.name() + " " + programPath("x_destroy_window") +
                          " " + window);
        },
        &id);
    EXPECT_FALSE(id.empty()) << c.name << ": no chart window";
    EXPECT_EQ(c.out, r.out) << c.name;
    EXPECT_EQ(c.err, r.err) << c.name;
    EXPECT_EQ(c.exitCode, r.exitCode) << c.name;
  }
}

}  // namespace
}  // namespace samples_test::fault
