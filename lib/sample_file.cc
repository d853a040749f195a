#include "lib/sample_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cassert>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "lib/io_error.h"

namespace samples {

namespace {

// A descriptor of 0, 1 or 2 would be taken for the console: keep sample files above.
int awayFromConsole(int fd) {
  if (fd < 0 || fd > 2) return fd;
  int moved = ::fcntl(fd, F_DUPFD_CLOEXEC, 3);
  int saved = errno;
  ::close(fd);
  errno = saved;
  return moved;
}

}  // namespace

SampleFile::~SampleFile() {
  if (fd_ >= 0) ::close(fd_);
}

void SampleFile::bind(std::string_view name) {
  std::size_t n = name.size() < sizeof name_ - 1 ? name.size() : sizeof name_ - 1;
  std::memcpy(name_, name.data(), n);
  name_[n] = '\0';
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
}

void SampleFile::fail(int code, const char* why) {
  char what[160];
  std::snprintf(what, sizeof what, "sample file \"%s\": %s", name_, why);
  setIoError(static_cast<std::int16_t>(code), what);
}

void SampleFile::openForReading(int recordSize) {
  assert(1 <= recordSize && recordSize <= MaxRecordSize);
  if (fd_ >= 0) close();
  int fd = awayFromConsole(::open(name_, O_RDWR | O_CLOEXEC));
  if (fd < 0) {
    int err = errno;
    char why[120];
    std::snprintf(why, sizeof why, "cannot open for reading and writing: %s", std::strerror(err));
    fail(ioCodeFromErrno(err), why);
    return;
  }
  // A pipe opened for reading and writing would make the first read wait for ever.
  struct stat st;
  if (::fstat(fd, &st) == 0 && (S_ISFIFO(st.st_mode) || S_ISSOCK(st.st_mode))) {
    ::close(fd);
    fail(IoAccessDenied, "cannot open for reading and writing: a pipe holds no sample");
    return;
  }
  fd_ = fd;
  recordSize_ = recordSize;
}

void SampleFile::create(int recordSize) {
  assert(1 <= recordSize && recordSize <= MaxRecordSize);
  if (fd_ >= 0) close();
  int fd = awayFromConsole(::open(name_, O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0666));
  if (fd < 0) {
    int err = errno;
    char why[120];
    std::snprintf(why, sizeof why, "cannot create: %s", std::strerror(err));
    fail(ioCodeFromErrno(err), why);
    return;
  }
  fd_ = fd;
  recordSize_ = recordSize;
}

void SampleFile::readRecord(std::uint8_t* buffer) {
  if (fd_ < 0) {
    fail(IoFileNotOpen, "read while not open");
    return;
  }
  std::uint8_t record[MaxRecordSize];
  assert(recordSize_ <= MaxRecordSize);
  int got = 0;
  while (got < recordSize_) {
    ssize_t n = ::read(fd_, record + got, static_cast<std::size_t>(recordSize_ - got));
    if (n < 0 && errno == EINTR) continue;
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
  off_t position = ::lseek(fd_, 0, SEEK_CUR);
  off_t length = ::lseek(fd_, 0, SEEK_END);
  ::lseek(fd_, position, SEEK_SET);
  if (length < 0) return 0;
  const off_t count = length / recordSize_;
  return count > INT32_MAX ? INT32_MAX : static_cast<std::int32_t>(count);
}

void SampleFile::close() {
  if (fd_ < 0) {
    fail(IoFileNotOpen, "closed while not open");
    return;
  }
  int r = ::close(fd_);
  int err = errno;
  fd_ = -1;
  if (r < 0 && err != EINTR) fail(ioCodeFromErrno(err), std::strerror(err));
}

}  // namespace samples
