// TempDir on Windows: a fresh directory under the system's folder for temporary files,
// made exclusively (CreateDirectory refuses a name that exists), and the same reading
// and writing of bytes, never through the C library's text mode.
#include "tests/support/temp_dir.h"

#include <windows.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>

#include "lib/io_error.h"

namespace samples_test {

TempDir::TempDir() {
  char base[MAX_PATH + 1];
  const DWORD n = ::GetTempPathA(sizeof base, base);
  // On success the result is the length without the terminator; for a buffer that is too small it
  // is the size needed, which the second test catches.
  if (n == 0 || n > MAX_PATH) return;
  // The process id and tick count vary the name between runs, and the try number varies it within
  // one tick. After 100 refusals path_ stays empty.
  for (unsigned tries = 0; tries < 100; ++tries) {
    char name[MAX_PATH + 40];
    // GetTempPathA ends its result with a backslash, so the format adds no separator after base.
    std::snprintf(name, sizeof name, "%ssamples_test.%lu.%llu.%u", base, ::GetCurrentProcessId(),
                  static_cast<unsigned long long>(::GetTickCount64()), tries);
    if (::CreateDirectoryA(name, nullptr)) {
      path_ = name;
      return;
    }
  }
}

TempDir::~TempDir() {
  if (path_.empty()) return;
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

std::string TempDir::file(std::string_view name) const { return path_ + "/" + std::string(name); }

bool TempDir::writeFile(std::string_view name, std::string_view bytes) const {
  std::ofstream out(file(name), std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  // Closing flushes the buffered bytes, so fail() must be asked afterwards to see a late write
  // error; a failed open also leaves it set.
  out.close();
  return !out.fail();
}

std::string TempDir::readFile(std::string_view name) const {
  std::ifstream in(file(name), std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool TempDir::exists(std::string_view name) const {
  std::error_code ignored;
  // symlink_status looks at the link itself, and a status left by an error counts as not existing.
  return std::filesystem::exists(std::filesystem::symlink_status(file(name), ignored));
}

void InTempDirTest::SetUp() {
  samples::resetIoError();
  std::error_code error;
  previous_ = std::filesystem::current_path(error).string();
  ASSERT_FALSE(error) << error.message();
  std::filesystem::current_path(dir_.path(), error);
  ASSERT_FALSE(error) << dir_.path();
}

void InTempDirTest::TearDown() {
  std::error_code error;
  // Windows does not remove a process's current directory, so this move must come before dir_ is
  // destroyed.
  std::filesystem::current_path(previous_, error);
  EXPECT_FALSE(error) << previous_;
  samples::resetIoError();
}

}  // namespace samples_test
