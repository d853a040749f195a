// Sample files on POSIX: descriptors, flock's locks, and the guards against symbolic
// links of another user (sample_file_system.h).
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>

#include "lib/file_replacement.h"
#include "lib/keyboard_break.h"
#include "lib/sample_file_system.h"

namespace samples::sample_file_system {

namespace {

constexpr long LockRetryNanoseconds = 20'000'000;

// Opening never waits (a pipe, a terminal line) and never takes a controlling
// terminal; the descriptor waits again once it is known to be a regular file.
constexpr int OpenFlags = O_RDWR | O_CLOEXEC | O_NOCTTY | O_NONBLOCK;

}  // namespace

int openExisting(const char* name, bool readOnly) {
  return descriptorAboveConsole(
      ::open(name, readOnly ? (OpenFlags & ~O_RDWR) | O_RDONLY : OpenFlags));
}

int openToWrite(const char* name, bool mayCreate, const char** refusal) {
  const int createFlag = mayCreate ? O_CREAT : 0;
  int fd = descriptorAboveConsole(::open(name, OpenFlags | createFlag | O_NOFOLLOW, 0666));
  const int err = errno;
  struct stat link;
  if (fd < 0 && (err == ELOOP || err == EACCES) && ::lstat(name, &link) == 0 &&
      S_ISLNK(link.st_mode)) {
    // A symbolic link (refused by O_NOFOLLOW, or by the system's own guard in a sticky
    // directory). In a directory that others may write, such as the shared temporary
    // directory, another user's link could point at any file of ours: it is not
    // written through. Our own link cannot be replaced there by others and is followed,
    // but never to create its target.
    if (link.st_uid != ::geteuid()) {
      *refusal = "a symbolic link of another user is not written through";
      return -1;
    }
    fd = descriptorAboveConsole(::open(name, OpenFlags));
    if (fd < 0 && errno == ENOENT) {
      *refusal = "a symbolic link to a missing file";
      return -1;
    }
    return fd;
  }
  errno = err;
  return fd;
}

int regularOnly(int fd, const char** kind) {
  struct stat st;
  const bool known = ::fstat(fd, &st) == 0;
  if (!known || !S_ISREG(st.st_mode)) {
    *kind = known ? fileKindWords(st.st_mode) : "not a regular file";
    ::close(fd);
    return -1;
  }
  ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  return fd;
}

bool stillNamed(int fd, const char* name) {
  struct stat held, named;
  return ::fstat(fd, &held) == 0 && ::stat(name, &named) == 0 && held.st_dev == named.st_dev &&
         held.st_ino == named.st_ino;
}

void waitForLock(int fd, bool exclusive) {
  const int operation = exclusive ? LOCK_EX : LOCK_SH;
  while (::flock(fd, operation | LOCK_NB) != 0) {
    if (errno != EWOULDBLOCK && errno != EINTR) return;  // no locks here: go on without
    pauseForBreak(LockRetryNanoseconds);
  }
}

void unlock(int fd) { ::flock(fd, LOCK_UN); }

int release(int fd, bool) {
  return ::close(fd) == 0 || errno == EINTR ? 0 : errno;  // the lock goes with it
}

int cutToZero(int fd) { return ::ftruncate(fd, 0) == 0 ? 0 : errno; }

long readSome(int fd, std::uint8_t* buffer, int n) {
  for (;;) {
    const ssize_t got = ::read(fd, buffer, static_cast<std::size_t>(n));
    if (got >= 0 || errno != EINTR) return static_cast<long>(got);
    checkKeyboardBreak();
  }
}

long writeSome(int fd, const std::uint8_t* buffer, int n) {
  for (;;) {
    const ssize_t put = ::write(fd, buffer, static_cast<std::size_t>(n));
    if (put >= 0 || errno != EINTR) return static_cast<long>(put);
    checkKeyboardBreak();
  }
}

std::int64_t lengthOf(int fd) {
  struct stat st;
  return ::fstat(fd, &st) == 0 ? static_cast<std::int64_t>(st.st_size) : -1;
}

const char* makeWritableCommand(const char* name) {
  return ::faccessat(AT_FDCWD, name, R_OK, AT_EACCESS) == 0 &&
                 ::faccessat(AT_FDCWD, name, W_OK, AT_EACCESS) != 0
             ? "chmod u+w"
             : nullptr;
}

}  // namespace samples::sample_file_system
