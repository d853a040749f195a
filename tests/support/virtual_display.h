// A virtual X server of the test's own (Xvfb on the display number it picks itself), for
// the tests that show the chart in a real window; ended with the object. Also the small
// process helpers those tests share.
#ifndef TESTS_SUPPORT_VIRTUAL_DISPLAY_H_
#define TESTS_SUPPORT_VIRTUAL_DISPLAY_H_

#include <sys/types.h>

#include <optional>
#include <string>
#include <vector>

namespace samples_test {

void sleepMs(int ms);

// The exit status of a child we started, or nullopt if it has not ended in time (then it
// is killed).
std::optional<int> waitExit(pid_t pid, int timeoutMs);

// What a shell command writes to its standard output.
std::string commandOutput(const std::string& command);

// The chart viewers (the build's chart_viewer) that run on `display`, and whether none is
// left there within two seconds (a viewer ends with its program).
std::vector<pid_t> viewersOn(const std::string& display);
bool noViewerLeft(const std::string& display);

class VirtualDisplay {
 public:
  // screen: Xvfb's -screen 0 argument, width x height x depth.
  explicit VirtualDisplay(const char* screen = "1024x768x24");
  ~VirtualDisplay();
  VirtualDisplay(const VirtualDisplay&) = delete;
  VirtualDisplay& operator=(const VirtualDisplay&) = delete;
  const std::string& name() const { return name_; }  // ":N", "" when Xvfb did not start
  // Ends the server at once, as a crash would.
  void kill();

 private:
  pid_t pid_ = -1;
  std::string name_;
};

}  // namespace samples_test

#endif  // TESTS_SUPPORT_VIRTUAL_DISPLAY_H_
