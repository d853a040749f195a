/*
 * Makes a uniquely named directory, hands out paths and raw byte input and output beneath it, and
 * deletes the whole tree on destruction. The fixture saves the current directory in SetUp, moves
 * into its own, and moves back in TearDown, which runs before the member directory is destroyed.
 */
#include "tests/support/temp_dir.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "lib/io_error.h"

namespace samples_test {

TempDir::TempDir() {
  const char* base = std::getenv("TMPDIR");
  std::string templ =
      std::string(base != nullptr && *base != '\0' ? base : "/tmp") + "/samples_test.XXXXXX";
  // mkdtemp replaces the six X characters in place, so it needs the string's own writable buffer;
  // on failure path_ stays empty.
  if (::mkdtemp(templ.data()) != nullptr) path_ = templ;
  // A test in a missing directory fails on its first file; no throw here.
}

TempDir::~TempDir() {
  // An empty path_ means nothing was created, so there is nothing to remove.
  if (path_.empty()) return;
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

std::string TempDir::file(std::string_view name) const { return path_ + "/" + std::string(name); }

bool TempDir::writeFile(std::string_view name, std::string_view bytes) const {
  const int fd = ::open(file(name).c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd < 0) return false;
  const char* p = bytes.data();
  std::size_t left = bytes.size();
  bool ok = true;
  while (left > 0) {
    const ssize_t w = ::write(fd, p, left);
    if (w < 0 && errno == EINTR) continue;
    // A result of zero counts as failure, since retrying it could loop forever.
    if (w <= 0) {
      ok = false;
      break;
    }
    p += w;
    left -= static_cast<std::size_t>(w);
  }
  // close comes first in the condition so that the descriptor is released even when a write
  // failed.
  return ::close(fd) == 0 && ok;
}

std::string TempDir::readFile(std::string_view name) const {
  std::string out;
  const int fd = ::open(file(name).c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return out;
  char buf[4096];
  for (;;) {
    const ssize_t r = ::read(fd, buf, sizeof buf);
    if (r < 0 && errno == EINTR) continue;
    if (r <= 0) break;
    out.append(buf, static_cast<std::size_t>(r));
  }
  ::close(fd);
  return out;
}

bool TempDir::exists(std::string_view name) const {
  struct stat st;
  // lstat does not follow links, so a dangling symbolic link still counts as existing.
  return ::lstat(file(name).c_str(), &st) == 0;
}

void InTempDirTest::SetUp() {
  samples::resetIoError();
  std::error_code error;
  previous_ = std::filesystem::current_path(error).string();
  ASSERT_FALSE(error) << error.message();
  ASSERT_EQ(0, ::chdir(dir_.path().c_str())) << dir_.path();
}

void InTempDirTest::TearDown() {
  EXPECT_EQ(0, ::chdir(previous_.c_str())) << previous_;
  samples::resetIoError();
}

}  // namespace samples_test
