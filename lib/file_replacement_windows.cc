// File replacement on Windows: the same judgements and refusals as on POSIX, through
// the system's own calls. The temporary is created exclusively (CREATE_NEW) at an
// unpredictable name beside the target, and takes the target's place by MoveFileExW
// with MOVEFILE_REPLACE_EXISTING. Windows gives the programs no symbolic links to
// follow and no permission bits to keep: a read-only file is refused, as one without
// write permission is on POSIX.
#define _CRT_RAND_S  // rand_s, the system's unpredictable numbers
#include "lib/file_replacement.h"

#include <direct.h>
#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>

#include <array>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>

#include "lib/run_end.h"
#include "lib/sample_file_types.h"
#include "lib/windows_system.h"
#include "lib/write_all.h"

namespace samples {

namespace {

// The temporaries of the run that are still there: a study's threads each make one at a
// time, besides the key's. A slot holds a file's path, or a directory's with the one
// entry it may hold.
constexpr int TemporarySlots = 300;

struct Temporary {
  std::string path;
  std::string entry;  // for a directory: the file in it
  bool used = false;
};

std::mutex temporariesMutex;
std::array<Temporary, TemporarySlots>* temporaries = nullptr;
bool temporariesClosed = false;

void removeAll() {
  std::lock_guard<std::mutex> lock(temporariesMutex);
  temporariesClosed = true;
  if (temporaries == nullptr) return;
  for (Temporary& t : *temporaries) {
    if (!t.used) continue;
    if (!t.entry.empty()) {
      ::DeleteFileW(widePath(t.path + "/" + t.entry).c_str());
      ::RemoveDirectoryW(widePath(t.path).c_str());
    } else {
      ::DeleteFileW(widePath(t.path).c_str());
    }
    t.used = false;
  }
}

// Claims a slot for a temporary about to be made, and makes it under the lock, so that
// the end's removal either finds it or forbids it. -1 when the run is ending or every
// slot is taken (errno then EINTR or EMFILE), or when make fails (its errno).
template <typename Make>
int registerTemporary(std::string& path, const std::string& entry, Make make) {
  std::lock_guard<std::mutex> lock(temporariesMutex);
  if (temporariesClosed) {
    errno = EINTR;
    return -1;
  }
  if (temporaries == nullptr) {
    static std::array<Temporary, TemporarySlots> slots;
    temporaries = &slots;
    setTemporaryRemoval(removeAll);
  }
  for (int k = 0; k < TemporarySlots; ++k) {
    Temporary& t = (*temporaries)[static_cast<std::size_t>(k)];
    if (t.used) continue;
    if (!make(path)) return -1;
    t.path = path;
    t.entry = entry;
    t.used = true;
    return k;
  }
  errno = EMFILE;
  return -1;
}

void forgetTemporary(int slot) {
  if (slot < 0) return;
  std::lock_guard<std::mutex> lock(temporariesMutex);
  (*temporaries)[static_cast<std::size_t>(slot)].used = false;
}

// Either slash separates names; a drive's colon ends the folder too ("c:h3").
std::size_t lastSeparator(const std::string& path) { return path.find_last_of("/\\:"); }

// The folder a path's last name is in: "." for a bare name, "/" for "/x", "c:" for "c:x".
std::string folderOf(const std::string& path) {
  const std::size_t slash = lastSeparator(path);
  if (slash == std::string::npos) return ".";
  if (path[slash] == ':') return path.substr(0, slash + 1);
  return slash == 0 ? path.substr(0, 1) : path.substr(0, slash);
}

std::string lastNameOf(const std::string& path) {
  const std::size_t slash = lastSeparator(path);
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// What the system knows of path: false with errno set when nothing is there.
bool statOf(const std::string& path, struct _stat64* st) {
  return ::_wstat64(widePath(path).c_str(), st) == 0;
}

bool writable(const std::string& path) { return ::_waccess(widePath(path).c_str(), 2) == 0; }

// Whether two names are one file (the volume's serial number and the file's index).
bool sameFile(const std::string& a, const std::string& b) {
  BY_HANDLE_FILE_INFORMATION info[2];
  const std::string* names[2] = {&a, &b};
  for (int k = 0; k < 2; ++k) {
    const HANDLE h = ::CreateFileW(widePath(*names[k]).c_str(), 0,
                                   FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                   OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (h == INVALID_HANDLE_VALUE) return false;
    const bool known = ::GetFileInformationByHandle(h, &info[k]) != 0;
    ::CloseHandle(h);
    if (!known) return false;
  }
  return info[0].dwVolumeSerialNumber == info[1].dwVolumeSerialNumber &&
         info[0].nFileIndexHigh == info[1].nFileIndexHigh &&
         info[0].nFileIndexLow == info[1].nFileIndexLow;
}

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

// Made exclusively at a fresh unpredictable name (the pattern's "XXXXXX" filled): the
// descriptor, or -1 with errno.
int makeTemporaryFile(std::string& name) {
  for (int tries = 0; tries < 100; ++tries) {
    fillUnpredictable(name);
    const HANDLE h = ::CreateFileW(widePath(name).c_str(), GENERIC_READ | GENERIC_WRITE,
                                   FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                   CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) {
      if (::GetLastError() == ERROR_FILE_EXISTS) continue;
      lastErrno();
      return -1;
    }
    const int fd = ::_open_osfhandle(reinterpret_cast<intptr_t>(h), _O_BINARY | _O_RDWR);
    if (fd < 0) {
      ::CloseHandle(h);
      ::DeleteFileW(widePath(name).c_str());
      errno = EMFILE;
    }
    return descriptorAboveConsole(fd);
  }
  errno = EEXIST;
  return -1;
}

bool makeTemporaryDirectory(std::string& name) {
  for (int tries = 0; tries < 100; ++tries) {
    fillUnpredictable(name);
    if (::CreateDirectoryW(widePath(name).c_str(), nullptr)) return true;
    if (::GetLastError() != ERROR_ALREADY_EXISTS) {
      lastErrno();
      return false;
    }
  }
  errno = EEXIST;
  return false;
}

bool replaceByRename(const std::string& from, const std::string& to) {
  if (::MoveFileExW(widePath(from).c_str(), widePath(to).c_str(),
                    MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
    return true;
  lastErrno();
  return false;
}

// What the folder of a new file lacks, or "" when the file can be made there.
std::string folderRefusal(const std::string& folder, int* error) {
  struct _stat64 st;
  if (!statOf(folder, &st)) {
    *error = errno;
    return *error == ENOENT ? "cannot be made: \"" + folder + "\" does not exist"
                            : "cannot be made: \"" + folder + "\": " + std::strerror(*error);
  }
  if (!S_ISDIR(st.st_mode)) {
    *error = ENOTDIR;
    return "cannot be made: \"" + folder + "\" is not a directory";
  }
  if (!writable(folder)) {
    *error = errno;
    return std::string("cannot be made in \"") + folder + "\": " + std::strerror(*error);
  }
  return "";
}

}  // namespace

const char* fileKindWords(unsigned mode) {
  if (S_ISDIR(mode)) return "a directory";
  if (S_ISFIFO(mode)) return "a pipe";
  if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device";
  return "not a regular file";
}

int descriptorAboveConsole(int fd) {
  if (fd < 0 || fd > 2) return fd;
  const int moved = ::_dup(fd);  // 0, 1 and 2 are held (program_start): above them
  const int saved = errno;
  ::_close(fd);
  errno = saved;
  return moved;
}

std::string outputRefusal(const char* path, OutputKind kind, std::string_view what, int* error) {
  int ignored = 0;
  if (error == nullptr) error = &ignored;
  *error = 0;
  const std::string named = std::string(what) + " file \"" + path + "\" ";
  const std::string given = path;
  const std::string name = lastNameOf(given);
  if (given.empty()) {
    *error = ENOENT;
    return named + "is not a file name";
  }
  if (kind == OutputKind::Output && findSampleFileType(name) != nullptr) {
    *error = EEXIST;
    return named + "has the name of a sample file, which " + std::string(what) + " would replace";
  }
  struct _stat64 st;
  if (!statOf(given, &st)) {
    if (errno != ENOENT && errno != ENOTDIR) {
      *error = errno;
      return named + "cannot be written: " + std::strerror(*error);
    }
    const std::string refusal = folderRefusal(folderOf(given), error);
    return refusal.empty() ? "" : named + refusal;
  }
  const std::string target = given;
  const bool followed = kind != OutputKind::SampleCopy;
  if (followed && !S_ISREG(st.st_mode)) {
    *error = S_ISDIR(st.st_mode) ? EISDIR : EINVAL;
    return named + "is not a regular file (" + fileKindWords(st.st_mode) + ")";
  }
  if (kind != OutputKind::SampleFile) {
    for (const SampleFileType* sample : SampleFileTypes) {
      const std::string sampleName(sample->name);
      if (sameFile(sampleName, target)) {
        *error = EEXIST;
        return named + "is the sample file \"" + sampleName + "\", which " + std::string(what) +
               " would replace";
      }
    }
  }
  if (S_ISREG(st.st_mode) && !writable(target)) {
    *error = EACCES;
    return named + "cannot be replaced: " + std::strerror(EACCES);
  }
  const std::string refusal = folderRefusal(folderOf(target), error);
  return refusal.empty() ? "" : named + refusal;
}

std::string directoryRefusal(const char* path, std::string_view what, int* error) {
  int ignored = 0;
  if (error == nullptr) error = &ignored;
  *error = 0;
  const std::string named = std::string(what) + " \"" + path + "\" ";
  struct _stat64 st;
  if (!statOf(path, &st)) {
    if (errno != ENOENT) {
      *error = errno;
      return named + "cannot be written: " + std::strerror(*error);
    }
    std::string folder = path;
    while (folder.size() > 1 && (folder.back() == '/' || folder.back() == '\\')) folder.pop_back();
    const std::string refusal = folderRefusal(folderOf(folder), error);
    return refusal.empty() ? "" : named + refusal;
  }
  if (!S_ISDIR(st.st_mode)) {
    *error = ENOTDIR;
    return named + "is not a directory";
  }
  if (!writable(path)) {
    *error = errno;
    return named + "cannot be written: " + std::strerror(*error);
  }
  return "";
}

FileReplacement::~FileReplacement() { abandon(); }

bool FileReplacement::fail(int err, std::string why) {
  abandon();
  error_ = err;
  reason_ = std::move(why);
  return false;
}

bool FileReplacement::begin(const char* path, OutputKind kind) {
  abandon();
  error_ = 0;
  reason_.clear();
  sync_ = kind != OutputKind::SampleCopy;
  target_ = path;
  struct _stat64 st;
  const bool existed = statOf(target_, &st);
  if (existed && !S_ISREG(st.st_mode)) {
    if (S_ISDIR(st.st_mode)) return fail(EISDIR, std::strerror(EISDIR));
    return fail(EINVAL, std::string(fileKindWords(st.st_mode)) + ", not a regular file");
  }
  if (existed && !writable(target_)) return fail(EACCES, std::strerror(EACCES));
  temporary_ = folderOf(target_) + "/." + lastNameOf(target_) + ".XXXXXX";
  slot_ = registerTemporary(temporary_, "", [this](std::string& name) {
    fd_ = makeTemporaryFile(name);
    return fd_ >= 0;
  });
  if (slot_ < 0) {
    const int err = errno;
    temporary_.clear();
    return fail(err, std::strerror(err));
  }
  return true;
}

bool FileReplacement::write(const void* data, std::size_t n) {
  if (fd_ < 0) return false;
  int err = 0;
  if (writeAll(fd_, data, n, &err)) return true;
  return fail(err, std::strerror(err));
}

bool FileReplacement::commit() {
  if (fd_ < 0) return false;
  if (sync_ && !::FlushFileBuffers(reinterpret_cast<HANDLE>(::_get_osfhandle(fd_)))) {
    const int err = lastErrno();
    return fail(err, std::strerror(err));
  }
  const int fd = fd_;
  fd_ = -1;
  if (::_close(fd) != 0) return fail(errno, std::strerror(errno));
  // Judged again at the rename: what took the target's name meanwhile is not replaced.
  struct _stat64 st;
  if (statOf(target_, &st) && !S_ISREG(st.st_mode))
    return fail(EINVAL, std::string(fileKindWords(st.st_mode)) + ", not a regular file");
  if (!replaceByRename(temporary_, target_)) return fail(errno, std::strerror(errno));
  forgetTemporary(slot_);
  slot_ = -1;
  temporary_.clear();
  return true;
}

void FileReplacement::abandon() {
  if (fd_ >= 0) ::_close(fd_);
  fd_ = -1;
  if (!temporary_.empty()) ::DeleteFileW(widePath(temporary_).c_str());
  temporary_.clear();
  forgetTemporary(slot_);
  slot_ = -1;
}

bool replaceFile(const char* path, OutputKind kind, std::string_view bytes, int* error,
                 std::string* reason) {
  FileReplacement file;
  const bool ok = file.begin(path, kind) && file.write(bytes.data(), bytes.size()) && file.commit();
  if (!ok) {
    if (error != nullptr) *error = file.error();
    if (reason != nullptr) *reason = file.reason();
  }
  return ok;
}

TemporaryDirectory::~TemporaryDirectory() {
  if (slot_ < 0) return;
  ::DeleteFileW(widePath(path_ + "/" + entry_).c_str());
  ::RemoveDirectoryW(widePath(path_).c_str());
  forgetTemporary(slot_);
}

bool TemporaryDirectory::make(const std::string& beside, std::string_view entry, int* error) {
  path_ = folderOf(beside) + "/." + lastNameOf(beside) + "-XXXXXX";
  entry_ = entry;
  slot_ = registerTemporary(path_, entry_, makeTemporaryDirectory);
  if (slot_ < 0) {
    *error = errno;
    return false;
  }
  return true;
}

bool TemporaryDirectory::keepAs(const std::string& path, int* error) {
  // An empty directory of that name gives way, as a rename over it does on POSIX.
  ::RemoveDirectoryW(widePath(path).c_str());
  if (!::MoveFileExW(widePath(path_).c_str(), widePath(path).c_str(), 0)) {
    *error = lastErrno();
    return false;
  }
  forgetTemporary(slot_);
  slot_ = -1;
  return true;
}

void allowTemporaries() {
  std::lock_guard<std::mutex> lock(temporariesMutex);
  temporariesClosed = false;
}

}  // namespace samples
