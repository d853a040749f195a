// Sample files on Windows, through the system's own calls (sample_file_system.h). Every
// handle lets others read, write, rename and remove the file, as a POSIX descriptor
// does; the readers' and writers' locks are LockFileEx's shared and exclusive locks on
// the whole file. The C library's descriptor wraps the handle only so that the portable
// part stays the same.
#include <fcntl.h>
#include <io.h>

#include <cerrno>
#include <cstdint>
#include <string>

#include "lib/file_replacement.h"
#include "lib/keyboard_break.h"
#include "lib/sample_file_system.h"
#include "lib/windows_system.h"

namespace samples::sample_file_system {

namespace {

constexpr long LockRetryNanoseconds = 20'000'000;
constexpr DWORD ShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

HANDLE handleOf(int fd) { return reinterpret_cast<HANDLE>(::_get_osfhandle(fd)); }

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

bool sameFile(HANDLE a, HANDLE b) {
  BY_HANDLE_FILE_INFORMATION x, y;
  return ::GetFileInformationByHandle(a, &x) && ::GetFileInformationByHandle(b, &y) &&
         x.dwVolumeSerialNumber == y.dwVolumeSerialNumber && x.nFileIndexHigh == y.nFileIndexHigh &&
         x.nFileIndexLow == y.nFileIndexLow;
}

}  // namespace

int openExisting(const char* name, bool readOnly) {
  return openFile(name, readOnly, OPEN_EXISTING);
}

// Windows gives the programs no symbolic links to guard against: never a refusal of
// its own.
int openToWrite(const char* name, bool mayCreate, const char**) {
  return openFile(name, false, mayCreate ? OPEN_ALWAYS : OPEN_EXISTING);
}

// A directory is never opened as a file (the system refuses it: EACCES).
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

bool stillNamed(int fd, const char* name) {
  const HANDLE named = ::CreateFileW(widePath(name).c_str(), 0, ShareAll, nullptr, OPEN_EXISTING,
                                     FILE_ATTRIBUTE_NORMAL, nullptr);
  if (named == INVALID_HANDLE_VALUE) return false;
  const bool same = sameFile(handleOf(fd), named);
  ::CloseHandle(named);
  return same;
}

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
int release(int fd, bool locked) {
  if (locked) unlock(fd);
  return ::_close(fd) == 0 ? 0 : errno;
}

int cutToZero(int fd) {
  const HANDLE h = handleOf(fd);
  LARGE_INTEGER zero = {};
  return ::SetFilePointerEx(h, zero, nullptr, FILE_BEGIN) && ::SetEndOfFile(h) ? 0 : lastErrno();
}

long readSome(int fd, std::uint8_t* buffer, int n) {
  DWORD got = 0;
  if (!::ReadFile(handleOf(fd), buffer, static_cast<DWORD>(n), &got, nullptr)) {
    lastErrno();
    return -1;
  }
  return static_cast<long>(got);
}

long writeSome(int fd, const std::uint8_t* buffer, int n) {
  DWORD put = 0;
  if (!::WriteFile(handleOf(fd), buffer, static_cast<DWORD>(n), &put, nullptr)) {
    lastErrno();
    return -1;
  }
  return static_cast<long>(put);
}

std::int64_t lengthOf(int fd) {
  LARGE_INTEGER size = {};
  return ::GetFileSizeEx(handleOf(fd), &size) && size.QuadPart >= 0
             ? static_cast<std::int64_t>(size.QuadPart)
             : -1;
}

// Windows has no permission bits: a file that cannot be written is a read-only one.
const char* makeWritableCommand(const char* name) {
  const DWORD attributes = ::GetFileAttributesW(widePath(name).c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY) != 0
             ? "attrib -r"
             : nullptr;
}

}  // namespace samples::sample_file_system
