// The replacement of a file on Windows (file_replacement_system.h), through the system's
// own calls. The temporary is created exclusively (CREATE_NEW) at an unpredictable name
// beside the target, and takes the target's place by MoveFileExW with
// MOVEFILE_REPLACE_EXISTING. Windows gives the programs no symbolic links to follow and
// no permission bits to keep: a read-only file is refused, as one without write
// permission is on POSIX.
#define _CRT_RAND_S  // rand_s, the system's unpredictable numbers
#include "lib/file_replacement.h"

#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdlib>
#include <vector>

#include "lib/file_replacement_system.h"
#include "lib/windows_system.h"

namespace samples::file_replacement_system {

// 0, 1 and 2 are held (program_start): the lowest free one is above them.
int duplicateAboveConsole(int fd) { return ::_dup(fd); }

namespace {

constexpr DWORD ShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
// The headers name it only for a newer Windows than the programs ask for; its number is
// fixed.
constexpr auto FileRenameInfoExClass = static_cast<FILE_INFO_BY_HANDLE_CLASS>(22);

// Six letters and digits from the system's unpredictable numbers in place of "XXXXXX".
void fillUnpredictable(std::string& name) {
  static constexpr char Letters[] =
      "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  const std::size_t at = name.size() - 6;
  for (std::size_t k = at; k < name.size(); ++k) {
    unsigned int r = 0;
    if (rand_s(&r) != 0) r = static_cast<unsigned int>(::GetTickCount64() >> (k - at));
    name[k] = Letters[r % (sizeof Letters - 1)];
  }
}

// Windows 10 (from version 1709, on NTFS) renames over a file that is open, as POSIX
// does, when asked for POSIX semantics: the caller's earlier file and its lock then stay
// until the new file has the name. False where it will not (FAT, older Windows, wine).
bool renameAsPosix(const std::string& from, const std::string& to) {
  const std::wstring target = widePath(to);
  const DWORD n = ::GetFullPathNameW(target.c_str(), 0, nullptr, nullptr);
  if (n == 0) return false;
  std::vector<unsigned char> buffer(sizeof(FILE_RENAME_INFO) + n * sizeof(wchar_t));
  auto* info = reinterpret_cast<FILE_RENAME_INFO*>(buffer.data());
  const DWORD length = ::GetFullPathNameW(target.c_str(), n, info->FileName, nullptr);
  if (length == 0 || length >= n) return false;
  info->Flags = FILE_RENAME_FLAG_REPLACE_IF_EXISTS | FILE_RENAME_FLAG_POSIX_SEMANTICS;
  info->RootDirectory = nullptr;
  info->FileNameLength = length * sizeof(wchar_t);
  const HANDLE h = ::CreateFileW(widePath(from).c_str(), DELETE | SYNCHRONIZE, ShareAll, nullptr,
                                 OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) return false;
  const bool renamed = ::SetFileInformationByHandle(h, FileRenameInfoExClass, info,
                                                    static_cast<DWORD>(buffer.size())) != 0;
  ::CloseHandle(h);
  return renamed;
}

}  // namespace

// Either slash separates names; a drive's colon ends the folder too ("c:h3").
const char* separators() { return "/\\:"; }

// There are no links to follow: the name's own file, and always the user's.
bool statusOf(const std::string& path, bool, Status* status) {
  struct _stat64 st;
  if (::_wstat64(widePath(path).c_str(), &st) != 0) return false;
  *status = Status{.mode = st.st_mode};
  return true;
}

std::string resolvedLink(const std::string& path, int*) { return path; }

bool writable(const std::string& path) { return ::_waccess(widePath(path).c_str(), 2) == 0; }

bool folderWritable(const std::string& folder) { return writable(folder); }

// Whether two names are one file (the volume's serial number and the file's index).
bool sameFile(const std::string& name, const std::string& target, const Status&) {
  BY_HANDLE_FILE_INFORMATION info[2];
  const std::string* names[2] = {&name, &target};
  for (int k = 0; k < 2; ++k) {
    const HANDLE h = ::CreateFileW(widePath(*names[k]).c_str(), 0, ShareAll, nullptr, OPEN_EXISTING,
                                   FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (h == INVALID_HANDLE_VALUE) return false;
    const bool known = ::GetFileInformationByHandle(h, &info[k]) != 0;
    ::CloseHandle(h);
    if (!known) return false;
  }
  return info[0].dwVolumeSerialNumber == info[1].dwVolumeSerialNumber &&
         info[0].nFileIndexHigh == info[1].nFileIndexHigh &&
         info[0].nFileIndexLow == info[1].nFileIndexLow;
}

void prepareTemporaries() {}

int makeTemporaryFile(std::string& pattern) {
  for (int tries = 0; tries < 100; ++tries) {
    fillUnpredictable(pattern);
    const HANDLE h = ::CreateFileW(widePath(pattern).c_str(), GENERIC_READ | GENERIC_WRITE,
                                   ShareAll, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) {
      if (::GetLastError() == ERROR_FILE_EXISTS) continue;
      lastErrno();
      return -1;
    }
    const int fd = ::_open_osfhandle(reinterpret_cast<intptr_t>(h), _O_BINARY | _O_RDWR);
    if (fd < 0) {
      ::CloseHandle(h);
      ::DeleteFileW(widePath(pattern).c_str());
      errno = EMFILE;
    }
    return descriptorAboveConsole(fd);
  }
  errno = EEXIST;
  return -1;
}

bool makeTemporaryDirectory(std::string& pattern) {
  for (int tries = 0; tries < 100; ++tries) {
    fillUnpredictable(pattern);
    if (::CreateDirectoryW(widePath(pattern).c_str(), nullptr)) return true;
    if (::GetLastError() != ERROR_ALREADY_EXISTS) {
      lastErrno();
      return false;
    }
  }
  errno = EEXIST;
  return false;
}

void givePermissions(int, const Status*) {}

void giveDirectoryPermissions(const std::string&) {}

bool syncFile(int fd) {
  if (::FlushFileBuffers(reinterpret_cast<HANDLE>(::_get_osfhandle(fd)))) return true;
  lastErrno();
  return false;
}

bool closeFile(int fd) { return ::_close(fd) == 0; }

// What the caller holds stays held over a rename as POSIX does it; elsewhere Windows
// renames over no file that is open, not even by the one who renames, and what the
// caller holds goes just before.
bool renameOver(const std::string& from, const std::string& to,
                const std::function<void()>& releaseHeld) {
  if (releaseHeld && renameAsPosix(from, to)) return true;
  if (releaseHeld) releaseHeld();
  if (::MoveFileExW(widePath(from).c_str(), widePath(to).c_str(),
                    MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
    return true;
  lastErrno();
  return false;
}

// An empty directory of that name gives way, as a rename over it does on POSIX.
bool renameDirectory(const std::string& from, const std::string& to) {
  ::RemoveDirectoryW(widePath(to).c_str());
  if (::MoveFileExW(widePath(from).c_str(), widePath(to).c_str(), 0)) return true;
  lastErrno();
  return false;
}

void removeFile(const std::string& path) { ::DeleteFileW(widePath(path).c_str()); }

void removeDirectory(const std::string& path) { ::RemoveDirectoryW(widePath(path).c_str()); }

}  // namespace samples::file_replacement_system
