#include "lib/sample_file.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cassert>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "lib/file_replacement.h"
#include "lib/io_error.h"
#include "lib/keyboard_break.h"
#include "lib/write_all.h"

namespace samples {

namespace {

constexpr long LockRetryNanoseconds = 20'000'000;

// Opening never waits (a pipe, a terminal line) and never takes a controlling
// terminal; the descriptor waits again once it is known to be a regular file.
constexpr int OpenFlags = O_RDWR | O_CLOEXEC | O_NOCTTY | O_NONBLOCK;

// The lock is a wait like any other of a run: Ctrl-C ends it.
void waitForLock(int fd, int operation) {
  while (::flock(fd, operation | LOCK_NB) != 0) {
    if (errno != EWOULDBLOCK && errno != EINTR) return;  // no locks here: go on without
    pauseForBreak(LockRetryNanoseconds);
  }
}

// The descriptor of a regular file, ready for plain reads and writes; otherwise closed
// and -1, with the file's kind in *kind.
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

// Whether the locked descriptor is still the file of that name: a replacement (a rename
// over it) while the lock was awaited leaves the descriptor on a file no one will read.
bool stillNamed(int fd, const char* name) {
  struct stat held, named;
  return ::fstat(fd, &held) == 0 && ::stat(name, &named) == 0 && held.st_dev == named.st_dev &&
         held.st_ino == named.st_ino;
}

// Tries before giving up on a file that keeps being replaced while its lock is awaited.
constexpr int ReplacedTries = 100;

}  // namespace

std::array<std::uint8_t, 2> integerRecord(std::int16_t value) {
  const auto bits = static_cast<std::uint16_t>(value);
  return {static_cast<std::uint8_t>(bits & 0xFF), static_cast<std::uint8_t>(bits >> 8)};
}

std::int16_t integerFromRecord(const std::uint8_t* record) {
  return static_cast<std::int16_t>(
      static_cast<std::uint16_t>(record[0] | (static_cast<unsigned>(record[1]) << 8)));
}

SampleFile::~SampleFile() {
  if (fd_ >= 0) ::close(fd_);
}

void SampleFile::bind(std::string_view name, const char* writtenBy) {
  std::size_t n = name.size() < sizeof name_ - 1 ? name.size() : sizeof name_ - 1;
  std::memcpy(name_, name.data(), n);
  name_[n] = '\0';
  writtenBy_ = writtenBy;
  type_ = nullptr;
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  locked_ = false;
}

void SampleFile::bind(const SampleFileType& type) {
  bind(type.name, type.writtenBy);
  type_ = &type;
}

void SampleFile::openForReading() {
  assert(type_ != nullptr);
  openForReading(type_->recordSize);
}

void SampleFile::create() {
  assert(type_ != nullptr);
  create(type_->recordSize);
}

void SampleFile::readRecord(Real6& value) {
  assert(recordSize_ == 0 || recordSize_ == static_cast<int>(value.bytes.size()));
  readRecord(value.bytes.data());
}

void SampleFile::readRecord(std::int16_t& value) {
  assert(recordSize_ == 0 || recordSize_ == 2);
  std::array<std::uint8_t, 2> record = integerRecord(value);
  readRecord(record.data());
  value = integerFromRecord(record.data());
}

void SampleFile::writeRecord(Real6 value) {
  assert(recordSize_ == 0 || recordSize_ == static_cast<int>(value.bytes.size()));
  writeRecord(value.bytes.data());
}

void SampleFile::writeRecord(std::int16_t value) {
  assert(recordSize_ == 0 || recordSize_ == 2);
  writeRecord(integerRecord(value).data());
}

void SampleFile::fail(int code, const char* why) {
  char what[sizeof name_ + 256];
  // A long path is cut: the description has a bound (io_error.h keeps 255 bytes of it).
  if (std::snprintf(what, sizeof what, "sample file \"%s\": %s", name_, why) < 0) what[0] = '\0';
  setIoError(static_cast<std::int16_t>(code), what);
}

// The system's refusal, with what a student can do about the usual ones.
void SampleFile::failToOpen(int err, const char* what, bool reading) {
  char why[sizeof name_ + 240];
  int n = std::snprintf(why, sizeof why, "%s: %s", what, std::strerror(err));
  if (n < 0 || static_cast<std::size_t>(n) >= sizeof why) n = 0;
  const std::size_t room = sizeof why - static_cast<std::size_t>(n);
  if (err == ENOENT && reading && writtenBy_ != nullptr) {
    std::snprintf(why + n, room, "; %s writes it", writtenBy_);
  } else if (err == EACCES && ::faccessat(AT_FDCWD, name_, R_OK, AT_EACCESS) == 0 &&
             ::faccessat(AT_FDCWD, name_, W_OK, AT_EACCESS) != 0) {
    std::snprintf(why + n, room, "; it must be writable too: chmod u+w %s", name_);
  }
  fail(ioCodeFromErrno(err), why);
}

void SampleFile::openForReading(int recordSize) {
  openExisting(recordSize, OpenFlags, "cannot open for reading and writing");
}

// The regular file of that name open for writing, or -1 after the refusal (`failure`
// starts its description), or -2 when there is none and `mayCreate` is false.
int SampleFile::openToWrite(const char* failure, bool mayCreate) {
  char why[160];
  const int createFlag = mayCreate ? O_CREAT : 0;
  int fd = descriptorAboveConsole(::open(name_, OpenFlags | createFlag | O_NOFOLLOW, 0666));
  int err = errno;
  struct stat link;
  if (fd < 0 && (err == ELOOP || err == EACCES) && ::lstat(name_, &link) == 0 &&
      S_ISLNK(link.st_mode)) {
    // A symbolic link (refused by O_NOFOLLOW, or by the system's own guard in a sticky
    // directory). In a directory that others may write, such as the shared temporary
    // directory, another user's link could point at any file of ours: it is not
    // written through. Our own link cannot be replaced there by others and is followed,
    // but never to create its target.
    if (link.st_uid != ::geteuid()) {
      std::snprintf(why, sizeof why, "%s: a symbolic link of another user is not written through",
                    failure);
      fail(IoAccessDenied, why);
      return -1;
    }
    fd = descriptorAboveConsole(::open(name_, OpenFlags));
    err = errno;
    if (fd < 0 && err == ENOENT) {
      std::snprintf(why, sizeof why, "%s: a symbolic link to a missing file", failure);
      fail(IoAccessDenied, why);
      return -1;
    }
  }
  if (fd < 0 && err == ENOENT && !mayCreate) return -2;
  if (fd < 0) {
    failToOpen(err, failure, false);
    return -1;
  }
  const char* kind = nullptr;
  fd = regularOnly(fd, &kind);
  if (fd < 0) {
    std::snprintf(why, sizeof why, "%s: %s of that name is not written", failure, kind);
    fail(IoAccessDenied, why);
    return -1;
  }
  return fd;
}

void SampleFile::create(int recordSize) {
  assert(1 <= recordSize && recordSize <= MaxRecordSize);
  if (fd_ >= 0) close();
  // Not cut at opening: only once the lock is held, and only a regular file.
  int fd = -1;
  for (int tries = 0; tries < ReplacedTries; ++tries) {
    fd = openToWrite("cannot create", true);
    if (fd < 0) return;
    waitForLock(fd, LOCK_EX);  // held until the file is closed
    if (stillNamed(fd, name_)) break;
    ::close(fd);
    fd = -1;
  }
  if (fd < 0) {
    fail(IoDeviceFailure, "cannot create: the file was replaced again and again meanwhile");
    return;
  }
  if (::ftruncate(fd, 0) != 0) {
    const int err = errno;
    ::close(fd);
    failToOpen(err, "cannot create", false);
    return;
  }
  fd_ = fd;
  recordSize_ = recordSize;
  locked_ = true;
}

void SampleFile::replaceWith(std::string_view records) {
  if (fd_ >= 0) close();
  constexpr const char* Failure = "cannot replace";
  int earlier = -1;
  for (int tries = 0; tries < ReplacedTries; ++tries) {
    earlier = openToWrite(Failure, false);
    if (earlier == -1) return;
    if (earlier == -2) break;       // no earlier file
    waitForLock(earlier, LOCK_EX);  // no generator is writing it, no reader reading it
    if (stillNamed(earlier, name_)) break;
    ::close(earlier);
    earlier = -1;
  }
  if (earlier == -1) {
    fail(IoDeviceFailure, "cannot replace: the file was replaced again and again meanwhile");
    return;
  }
  // One's own link stays: the file it names is replaced, keeping its permissions.
  FileReplacement replacement;
  const bool begun = replacement.begin(name_, OutputKind::SampleFile);
  const bool ok =
      begun && replacement.write(records.data(), records.size()) && replacement.commit();
  if (earlier >= 0) ::close(earlier);  // the lock goes with it
  if (!ok) {
    char why[200];
    std::snprintf(why, sizeof why, "%s: %s",
                  begun ? "write failed" : "cannot create a temporary file beside it",
                  replacement.reason().c_str());
    fail(ioCodeFromErrno(replacement.error()), why);
  }
}

void SampleFile::openReadOnly(int recordSize) {
  openExisting(recordSize, (OpenFlags & ~O_RDWR) | O_RDONLY, "cannot open for reading");
}

void SampleFile::openExisting(int recordSize, int flags, const char* what) {
  assert(1 <= recordSize && recordSize <= MaxRecordSize);
  if (fd_ >= 0) close();
  int fd = descriptorAboveConsole(::open(name_, flags));
  if (fd < 0) {
    failToOpen(errno, what, true);
    return;
  }
  const char* kind = nullptr;
  fd = regularOnly(fd, &kind);
  if (fd < 0) {
    char why[120];
    std::snprintf(why, sizeof why, "%s: %s holds no sample", what, kind);
    fail(IoAccessDenied, why);
    return;
  }
  fd_ = fd;
  recordSize_ = recordSize;
  locked_ = false;
}

void SampleFile::lockForReading() {
  if (fd_ < 0) {
    fail(IoFileNotOpen, "locked while not open");
    return;
  }
  if (locked_) return;
  waitForLock(fd_, LOCK_SH);
  locked_ = true;
}

void SampleFile::readRecord(std::uint8_t* buffer) {
  if (fd_ < 0) {
    fail(IoFileNotOpen, "read while not open");
    return;
  }
  lockForReading();  // kept until the file is closed: no writer cuts it meanwhile
  std::uint8_t record[MaxRecordSize];
  assert(recordSize_ <= MaxRecordSize);
  int got = 0;
  while (got < recordSize_) {
    ssize_t n = ::read(fd_, record + got, static_cast<std::size_t>(recordSize_ - got));
    if (n < 0 && errno == EINTR) {
      checkKeyboardBreak();
      continue;
    }
    if (n < 0) {
      int err = errno;
      std::memcpy(buffer, record, static_cast<std::size_t>(got));
      fail(ioCodeFromErrno(err), std::strerror(err));
      return;
    }
    if (n == 0) break;
    got += static_cast<int>(n);
  }
  std::memcpy(buffer, record, static_cast<std::size_t>(got));
  if (got < recordSize_) fail(IoReadPastEnd, "fewer bytes than a record remained");
}

void SampleFile::writeRecord(const std::uint8_t* buffer) {
  if (fd_ < 0) {
    fail(IoFileNotOpen, "write while not open");
    return;
  }
  ssize_t n;
  do {
    n = ::write(fd_, buffer, static_cast<std::size_t>(recordSize_));
    if (n < 0 && errno == EINTR) checkKeyboardBreak();
  } while (n < 0 && errno == EINTR);
  if (n < 0) {
    int err = errno;
    char why[120];
    std::snprintf(why, sizeof why, "write failed: %s", std::strerror(err));
    fail(ioCodeFromErrno(err), why);
  } else if (n < recordSize_) {
    fail(IoShortWrite, "medium full: fewer bytes written than a record");
  }
}

std::int32_t SampleFile::recordCount() {
  if (fd_ < 0) {
    fail(IoFileNotOpen, "counted while not open");
    return 0;
  }
  // A writer's lock is waited for; ours is released again when this count took it, so
  // that no lock is held across the user's answer.
  const bool tookLock = !locked_;
  lockForReading();
  off_t position = ::lseek(fd_, 0, SEEK_CUR);
  off_t length = ::lseek(fd_, 0, SEEK_END);
  ::lseek(fd_, position, SEEK_SET);
  if (tookLock) {
    ::flock(fd_, LOCK_UN);
    locked_ = false;
  }
  if (length < 0) return 0;
  const off_t count = length / recordSize_;
  return count > INT32_MAX ? INT32_MAX : static_cast<std::int32_t>(count);
}

std::int64_t SampleFile::length() {
  if (fd_ < 0) {
    fail(IoFileNotOpen, "measured while not open");
    return 0;
  }
  struct stat st;
  return ::fstat(fd_, &st) == 0 ? static_cast<std::int64_t>(st.st_size) : 0;
}

void SampleFile::close() {
  if (fd_ < 0) {
    fail(IoFileNotOpen, "closed while not open");
    return;
  }
  int r = ::close(fd_);  // releases the lock too
  int err = errno;
  fd_ = -1;
  locked_ = false;
  if (r < 0 && err != EINTR) fail(ioCodeFromErrno(err), std::strerror(err));
}

}  // namespace samples
