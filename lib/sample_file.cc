// Sample files, the part that is the same on every system: the records, the openings'
// order, the locks' use and every failure's words. The system's own calls are in
// sample_file_posix.cc or sample_file_windows.cc (sample_file_system.h).
#include "lib/sample_file.h"

#include <cassert>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "lib/file_replacement.h"
#include "lib/io_error.h"
#include "lib/sample_file_system.h"

namespace samples {

namespace sys = sample_file_system;

namespace {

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
  if (fd_ >= 0) sys::release(fd_, locked_);
}

void SampleFile::bind(std::string_view name, const char* writtenBy) {
  std::size_t n = name.size() < sizeof name_ - 1 ? name.size() : sizeof name_ - 1;
  std::memcpy(name_, name.data(), n);
  name_[n] = '\0';
  writtenBy_ = writtenBy;
  type_ = nullptr;
  if (fd_ >= 0) sys::release(fd_, locked_);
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
  const char* command = nullptr;
  if (err == ENOENT && reading && writtenBy_ != nullptr) {
    std::snprintf(why + n, room, "; %s writes it", writtenBy_);
  } else if (err == EACCES && (command = sys::makeWritableCommand(name_)) != nullptr) {
    std::snprintf(why + n, room, "; it must be writable too: %s %s", command, name_);
  }
  fail(ioCodeFromErrno(err), why);
}

void SampleFile::openForReading(int recordSize) {
  openExisting(recordSize, false, "cannot open for reading and writing");
}

// The regular file of that name open for writing, or -1 after the refusal (`failure`
// starts its description), or -2 when there is none and `mayCreate` is false.
int SampleFile::openToWrite(const char* failure, bool mayCreate) {
  char why[160];
  const char* refusal = nullptr;
  int fd = sys::openToWrite(name_, mayCreate, &refusal);
  const int err = errno;
  if (refusal != nullptr) {
    std::snprintf(why, sizeof why, "%s: %s", failure, refusal);
    fail(IoAccessDenied, why);
    return -1;
  }
  if (fd < 0 && err == ENOENT && !mayCreate) return -2;
  if (fd < 0) {
    failToOpen(err, failure, false);
    return -1;
  }
  const char* kind = nullptr;
  fd = sys::regularOnly(fd, &kind);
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
    sys::waitForLock(fd, true);  // held until the file is closed
    if (sys::stillNamed(fd, name_)) break;
    sys::release(fd, true);
    fd = -1;
  }
  if (fd < 0) {
    fail(IoDeviceFailure, "cannot create: the file was replaced again and again meanwhile");
    return;
  }
  const int err = sys::cutToZero(fd);
  if (err != 0) {
    sys::release(fd, true);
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
    if (earlier == -2) break;         // no earlier file
    sys::waitForLock(earlier, true);  // no generator is writing it, no reader reading it
    if (sys::stillNamed(earlier, name_)) break;
    sys::release(earlier, true);
    earlier = -1;
  }
  if (earlier == -1) {
    fail(IoDeviceFailure, "cannot replace: the file was replaced again and again meanwhile");
    return;
  }
  // One's own link stays: the file it names is replaced, keeping its permissions. The
  // earlier file and its lock are held over the rename where the system renames over an
  // open file, else they go just before it.
  FileReplacement replacement;
  const auto releaseEarlier = [&earlier] {
    if (earlier >= 0) sys::release(earlier, true);
    earlier = -1;
  };
  const bool begun = replacement.begin(name_, OutputKind::SampleFile);
  const bool written = begun && replacement.write(records.data(), records.size());
  const bool ok = written && replacement.commit(releaseEarlier);
  releaseEarlier();
  if (!ok) {
    // The step that failed: the temporary, its bytes, or putting it in the file's place.
    const char* step = !begun     ? "cannot create a temporary file beside it"
                       : !written ? "write failed"
                                  : "cannot be replaced";
    char why[200];
    std::snprintf(why, sizeof why, "%s: %s", step, replacement.reason().c_str());
    fail(ioCodeFromErrno(replacement.error()), why);
  }
}

void SampleFile::openReadOnly(int recordSize) {
  openExisting(recordSize, true, "cannot open for reading");
}

void SampleFile::openExisting(int recordSize, bool readOnly, const char* what) {
  assert(1 <= recordSize && recordSize <= MaxRecordSize);
  if (fd_ >= 0) close();
  int fd = sys::openExisting(name_, readOnly);
  if (fd < 0) {
    failToOpen(errno, what, true);
    return;
  }
  const char* kind = nullptr;
  fd = sys::regularOnly(fd, &kind);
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
  sys::waitForLock(fd_, false);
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
    const long n = sys::readSome(fd_, record + got, recordSize_ - got);
    if (n < 0) {
      const int err = errno;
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
  const long n = sys::writeSome(fd_, buffer, recordSize_);
  if (n < 0) {
    const int err = errno;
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
  const std::int64_t length = sys::lengthOf(fd_);
  if (tookLock) {
    sys::unlock(fd_);
    locked_ = false;
  }
  if (length < 0) return 0;
  const std::int64_t count = length / recordSize_;
  return count > INT32_MAX ? INT32_MAX : static_cast<std::int32_t>(count);
}

std::int64_t SampleFile::length() {
  if (fd_ < 0) {
    fail(IoFileNotOpen, "measured while not open");
    return 0;
  }
  const std::int64_t length = sys::lengthOf(fd_);
  return length < 0 ? 0 : length;
}

void SampleFile::close() {
  if (fd_ < 0) {
    fail(IoFileNotOpen, "closed while not open");
    return;
  }
  const int err = sys::release(fd_, locked_);  // the lock goes with it
  fd_ = -1;
  locked_ = false;
  if (err != 0) fail(ioCodeFromErrno(err), std::strerror(err));
}

}  // namespace samples
