// The yardstick for whole runs: a C++ program that reads its standard input to the end
// and writes a line, built with the same compiler, flags and standard library.
#include <unistd.h>

#include <string>

int main() {
  char buffer[128];
  std::string text = "done\r\n";
  while (::read(0, buffer, sizeof buffer) > 0) {
  }
  return ::write(1, text.data(), text.size()) < 0;
}
