// fault_exec: runs the command line held in the environment variable FAULT_ARGV, its
// words separated by byte 31, so that an end-to-end test can put setpriv, prlimit or a
// shell in front of a program while runProgram still starts a program of the suite.
// The variable is removed before the exec; 127 when there is nothing to run.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

int main() {
  const char* line = std::getenv("FAULT_ARGV");
  if (line == nullptr || *line == '\0') {
    std::fputs("fault_exec: FAULT_ARGV is not set\n", stderr);
    return 127;
  }
  std::vector<std::string> words(1);
  for (const char* p = line; *p != '\0'; ++p) {
    if (*p == '\x1f')
      words.emplace_back();
    else
      words.back() += *p;
  }
  ::unsetenv("FAULT_ARGV");
  std::vector<char*> argv;
  for (std::string& w : words) argv.push_back(w.data());
  argv.push_back(nullptr);
  ::execvp(argv[0], argv.data());
  std::perror("fault_exec");
  return 127;
}
