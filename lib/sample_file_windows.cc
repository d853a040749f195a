// Sample files on Windows: the same openings, records and refusals as on POSIX, through
// the system's own calls. Every handle lets others read, write, rename and remove the
// file, as a POSIX descriptor does; the readers' and writers' locks are LockFileEx's
// shared and exclusive locks on the whole file, waited for as a wait of the run (Ctrl-C
// ends it). The C library's descriptor wraps the handle only so that the header stays
// the same.
#include "lib/sample_file.h"

#include <fcntl.h>
#include <io.h>

#include <cassert>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "lib/file_replacement.h"
#include "lib/io_error.h"
#include "lib/keyboard_break.h"
#include "lib/windows_system.h"

namespace samples {

namespace {

constexpr long LockRetryNanoseconds = 20'000'000;
constexpr DWORD ShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

HANDLE handleOf(int fd) { return reinterpret_cast<HANDLE>(::_get_osfhandle(fd)); }

// The lock is a wait like any other of a run: Ctrl-C ends it.
void waitForLock(int fd, bool exclusive) {
  const DWORD flags = LOCKFILE_FAIL_IMMEDIATELY | (exclusive ? LOCKFILE_EXCLUSIVE_LOCK : 0);
  for (;;) {
    OVERLAPPED whole = {};
    if (::LockFileEx(handleOf(fd), flags, 0, MAXDWORD, MAXDWORD, &whole)) return;
    const DWORD e = ::GetLastError();
    if (e != ERROR_LOCK_VIOLATION && e != ERROR_IO_PENDING) return;  // no locks here
    pauseForBreak(LockRetryNanoseconds);
  }
}

void unlock(int fd) {
  OVERLAPPED whole = {};
  ::UnlockFileEx(handleOf(fd), 0, MAXDWORD, MAXDWORD, &whole);
}

// The lock is given back before the handle is closed: the system frees a closed
// handle's locks only some time later.
void releaseDescriptor(int fd, bool locked) {
  if (locked) unlock(fd);
  ::_close(fd);
}

// The descriptor of a handle just opened, or -1 with errno set.
int descriptorOf(HANDLE h, bool readOnly) {
  if (h == INVALID_HANDLE_VALUE) {
    lastErrno();
    return -1;
  }
  const int fd = ::_open_osfhandle(reinterpret_cast<intptr_t>(h),
                                   _O_BINARY | (readOnly ? _O_RDONLY : _O_RDWR));
  if (fd < 0) {
    ::CloseHandle(h);
    errno = EMFILE;
    return -1;
  }
  return descriptorAboveConsole(fd);
}

// The system refuses to open a directory as a file with "access denied": said as POSIX
// says it.
int openFile(const char* name, bool readOnly, DWORD disposition) {
  const DWORD access = GENERIC_READ | (readOnly ? 0 : GENERIC_WRITE);
  const std::wstring wide = widePath(name);
  const int fd = descriptorOf(::CreateFileW(wide.c_str(), access, ShareAll, nullptr, disposition,
                                            FILE_ATTRIBUTE_NORMAL, nullptr),
                              readOnly);
  if (fd < 0 && errno == EACCES) {
    const DWORD attributes = ::GetFileAttributesW(wide.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0)
      errno = EISDIR;
  }
  return fd;
}

// The descriptor of a regular file; otherwise closed and -1, with the file's kind in
// *kind. A directory is never opened as a file (the system refuses it: EACCES).
int regularOnly(int fd, const char** kind) {
  const DWORD type = ::GetFileType(handleOf(fd));
  if (type != FILE_TYPE_DISK) {
    *kind = type == FILE_TYPE_PIPE   ? "a pipe"
            : type == FILE_TYPE_CHAR ? "a device"
                                     : "not a regular file";
    ::_close(fd);
    return -1;
  }
  return fd;
}

bool sameFile(HANDLE a, HANDLE b) {
  BY_HANDLE_FILE_INFORMATION x, y;
  return ::GetFileInformationByHandle(a, &x) && ::GetFileInformationByHandle(b, &y) &&
         x.dwVolumeSerialNumber == y.dwVolumeSerialNumber && x.nFileIndexHigh == y.nFileIndexHigh &&
         x.nFileIndexLow == y.nFileIndexLow;
}

// Whether the locked descriptor is still the file of that name: a replacement while
// the lock was awaited leaves the descriptor on a file no one will read.
bool stillNamed(int fd, const char* name) {
  const HANDLE named = ::CreateFileW(widePath(name).c_str(), 0, ShareAll, nullptr, OPEN_EXISTING,
                                     FILE_ATTRIBUTE_NORMAL, nullptr);
  if (named == INVALID_HANDLE_VALUE) return false;
  const bool same = sameFile(handleOf(fd), named);
  ::CloseHandle(named);
  return same;
}

bool readOnlyFile(const char* name) {
  const DWORD attributes = ::GetFileAttributesW(widePath(name).c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY) != 0;
}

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
  if (fd_ >= 0) releaseDescriptor(fd_, locked_);
}

void SampleFile::bind(std::string_view name, const char* writtenBy) {
  std::size_t n = name.size() < sizeof name_ - 1 ? name.size() : sizeof name_ - 1;
  std::memcpy(name_, name.data(), n);
  name_[n] = '\0';
  writtenBy_ = writtenBy;
  type_ = nullptr;
  if (fd_ >= 0) releaseDescriptor(fd_, locked_);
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
  } else if (err == EACCES && readOnlyFile(name_)) {
    std::snprintf(why + n, room, "; it must be writable too: attrib -r %s", name_);
  }
  fail(ioCodeFromErrno(err), why);
}

void SampleFile::openForReading(int recordSize) {
  openExisting(recordSize, _O_RDWR, "cannot open for reading and writing");
}

// The regular file of that name open for writing, or -1 after the refusal (`failure`
// starts its description), or -2 when there is none and `mayCreate` is false.
int SampleFile::openToWrite(const char* failure, bool mayCreate) {
  int fd = openFile(name_, false, mayCreate ? OPEN_ALWAYS : OPEN_EXISTING);
  const int err = errno;
  if (fd < 0 && err == ENOENT && !mayCreate) return -2;
  if (fd < 0) {
    failToOpen(err, failure, false);
    return -1;
  }
  const char* kind = nullptr;
  fd = regularOnly(fd, &kind);
  if (fd < 0) {
    char why[160];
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
    waitForLock(fd, true);  // held until the file is closed
    if (stillNamed(fd, name_)) break;
    releaseDescriptor(fd, true);
    fd = -1;
  }
  if (fd < 0) {
    fail(IoDeviceFailure, "cannot create: the file was replaced again and again meanwhile");
    return;
  }
  const HANDLE h = handleOf(fd);
  LARGE_INTEGER zero = {};
  if (!::SetFilePointerEx(h, zero, nullptr, FILE_BEGIN) || !::SetEndOfFile(h)) {
    const int err = lastErrno();
    releaseDescriptor(fd, true);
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
    if (earlier == -2) break;    // no earlier file
    waitForLock(earlier, true);  // no generator is writing it, no reader reading it
    if (stillNamed(earlier, name_)) break;
    releaseDescriptor(earlier, true);
    earlier = -1;
  }
  if (earlier == -1) {
    fail(IoDeviceFailure, "cannot replace: the file was replaced again and again meanwhile");
    return;
  }
  FileReplacement replacement;
  const bool begun = replacement.begin(name_, OutputKind::SampleFile);
  bool ok = begun && replacement.write(records.data(), records.size());
  // Windows renames over no file that is open, not even by the one who renames: the
  // earlier file and its lock go just before.
  if (earlier >= 0) releaseDescriptor(earlier, true);
  ok = ok && replacement.commit();
  if (!ok) {
    char why[200];
    std::snprintf(why, sizeof why, "%s: %s",
                  begun ? "write failed" : "cannot create a temporary file beside it",
                  replacement.reason().c_str());
    fail(ioCodeFromErrno(replacement.error()), why);
  }
}

void SampleFile::openReadOnly(int recordSize) {
  openExisting(recordSize, _O_RDONLY, "cannot open for reading");
}

void SampleFile::openExisting(int recordSize, int flags, const char* what) {
  assert(1 <= recordSize && recordSize <= MaxRecordSize);
  if (fd_ >= 0) close();
  int fd = openFile(name_, flags == _O_RDONLY, OPEN_EXISTING);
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
  waitForLock(fd_, false);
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
    DWORD n = 0;
    if (!::ReadFile(handleOf(fd_), record + got, static_cast<DWORD>(recordSize_ - got), &n,
                    nullptr)) {
      const int err = lastErrno();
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
  DWORD n = 0;
  if (!::WriteFile(handleOf(fd_), buffer, static_cast<DWORD>(recordSize_), &n, nullptr)) {
    const int err = lastErrno();
    char why[120];
    std::snprintf(why, sizeof why, "write failed: %s", std::strerror(err));
    fail(ioCodeFromErrno(err), why);
  } else if (static_cast<int>(n) < recordSize_) {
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
  LARGE_INTEGER size = {};
  const bool known = ::GetFileSizeEx(handleOf(fd_), &size) != 0;
  if (tookLock) {
    unlock(fd_);
    locked_ = false;
  }
  if (!known || size.QuadPart < 0) return 0;
  const long long count = size.QuadPart / recordSize_;
  return count > INT32_MAX ? INT32_MAX : static_cast<std::int32_t>(count);
}

std::int64_t SampleFile::length() {
  if (fd_ < 0) {
    fail(IoFileNotOpen, "measured while not open");
    return 0;
  }
  LARGE_INTEGER size = {};
  return ::GetFileSizeEx(handleOf(fd_), &size) ? static_cast<std::int64_t>(size.QuadPart) : 0;
}

void SampleFile::close() {
  if (fd_ < 0) {
    fail(IoFileNotOpen, "closed while not open");
    return;
  }
  if (locked_) unlock(fd_);
  const int r = ::_close(fd_);
  const int err = errno;
  fd_ = -1;
  locked_ = false;
  if (r < 0) fail(ioCodeFromErrno(err), std::strerror(err));
}

}  // namespace samples
