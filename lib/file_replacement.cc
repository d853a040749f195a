#include "lib/file_replacement.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>

#include "lib/run_end.h"
#include "lib/sample_file_types.h"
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
bool umaskKnown = false;
mode_t umaskValue = 022;

void removeAll() {
  std::lock_guard<std::mutex> lock(temporariesMutex);
  temporariesClosed = true;
  if (temporaries == nullptr) return;
  for (Temporary& t : *temporaries) {
    if (!t.used) continue;
    if (!t.entry.empty()) {
      ::unlink((t.path + "/" + t.entry).c_str());
      ::rmdir(t.path.c_str());
    } else {
      ::unlink(t.path.c_str());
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
  if (!umaskKnown) {  // read once, under the lock: umask(0) would race another thread
    umaskValue = ::umask(0);
    ::umask(umaskValue);
    umaskKnown = true;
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

// The folder a path's last name is in: "." for a bare name, "/" for "/x".
std::string folderOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

std::string lastNameOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

bool writable(const std::string& path) {
  return ::faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) == 0;
}

// What the folder of a new file lacks, or "" when the file can be made there.
std::string folderRefusal(const std::string& folder, int* error) {
  struct stat st;
  if (::stat(folder.c_str(), &st) != 0) {
    *error = errno;
    return *error == ENOENT ? "cannot be made: \"" + folder + "\" does not exist"
                            : "cannot be made: \"" + folder + "\": " + std::strerror(*error);
  }
  if (!S_ISDIR(st.st_mode)) {
    *error = ENOTDIR;
    return "cannot be made: \"" + folder + "\" is not a directory";
  }
  if (::faccessat(AT_FDCWD, folder.c_str(), W_OK | X_OK, AT_EACCESS) != 0) {
    *error = errno;
    return std::string("cannot be made in \"") + folder + "\": " + std::strerror(*error);
  }
  return "";
}

}  // namespace

const char* fileKindWords(unsigned mode) {
  if (S_ISDIR(mode)) return "a directory";
  if (S_ISFIFO(mode)) return "a pipe";
  if (S_ISSOCK(mode)) return "a socket";
  if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device";
  return "not a regular file";
}

int descriptorAboveConsole(int fd) {
  if (fd < 0 || fd > 2) return fd;
  const int moved = ::fcntl(fd, F_DUPFD_CLOEXEC, 3);
  const int saved = errno;
  ::close(fd);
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
  struct stat link;
  if (::lstat(path, &link) != 0) {
    if (errno != ENOENT && errno != ENOTDIR) {
      *error = errno;
      return named + "cannot be written: " + std::strerror(*error);
    }
    const std::string refusal = folderRefusal(folderOf(given), error);
    return refusal.empty() ? "" : named + refusal;
  }
  std::string target = given;
  if (S_ISLNK(link.st_mode) && kind != OutputKind::SampleCopy) {
    if (link.st_uid != ::geteuid()) {
      *error = EACCES;
      return named + "is a symbolic link of another user, which is not written through";
    }
    char* resolved = ::realpath(path, nullptr);
    if (resolved == nullptr) {
      *error = errno;
      return named + (*error == ENOENT
                          ? std::string("is a symbolic link to a missing file")
                          : "cannot be written: " + std::string(std::strerror(*error)));
    }
    target = resolved;
    std::free(resolved);
  }
  struct stat st;
  const bool followed = kind != OutputKind::SampleCopy;
  if ((followed ? ::stat(target.c_str(), &st) : ::lstat(target.c_str(), &st)) != 0) {
    *error = errno;
    return named + "cannot be written: " + std::strerror(*error);
  }
  if (followed && !S_ISREG(st.st_mode)) {
    *error = S_ISDIR(st.st_mode) ? EISDIR : EINVAL;
    return named + "is not a regular file (" + fileKindWords(st.st_mode) + ")";
  }
  if (kind != OutputKind::SampleFile) {
    for (const SampleFileType* sample : SampleFileTypes) {
      const std::string sampleName(sample->name);
      struct stat own;
      if (::stat(sampleName.c_str(), &own) == 0 && own.st_dev == st.st_dev &&
          own.st_ino == st.st_ino) {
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
  struct stat st;
  if (::stat(path, &st) != 0) {
    if (errno != ENOENT) {
      *error = errno;
      return named + "cannot be written: " + std::strerror(*error);
    }
    std::string folder = path;
    while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
    const std::string refusal = folderRefusal(folderOf(folder), error);
    return refusal.empty() ? "" : named + refusal;
  }
  if (!S_ISDIR(st.st_mode)) {
    *error = ENOTDIR;
    return named + "is not a directory";
  }
  if (::faccessat(AT_FDCWD, path, W_OK | X_OK, AT_EACCESS) != 0) {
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
  struct stat st;
  bool existed = ::lstat(path, &st) == 0;
  // One's own link stays: the file it names is replaced. A copy of a sample replaces
  // the entry itself, whatever it is.
  if (existed && S_ISLNK(st.st_mode) && kind != OutputKind::SampleCopy) {
    if (st.st_uid != ::geteuid())
      return fail(EACCES, "a symbolic link of another user is not written through");
    char* resolved = ::realpath(path, nullptr);
    if (resolved == nullptr)
      return fail(errno,
                  errno == ENOENT ? "a symbolic link to a missing file" : std::strerror(errno));
    target_ = resolved;
    std::free(resolved);
    existed = ::lstat(target_.c_str(), &st) == 0;
  }
  if (existed && !S_ISREG(st.st_mode) && !(kind == OutputKind::SampleCopy && S_ISLNK(st.st_mode))) {
    if (S_ISDIR(st.st_mode)) return fail(EISDIR, std::strerror(EISDIR));
    return fail(EINVAL, std::string(fileKindWords(st.st_mode)) + ", not a regular file");
  }
  if (existed && S_ISREG(st.st_mode) && !writable(target_))
    return fail(EACCES, std::strerror(EACCES));
  temporary_ = folderOf(target_) + "/." + lastNameOf(target_) + ".XXXXXX";
  // mkostemp creates exclusively (never through a link) at an unpredictable name.
  slot_ = registerTemporary(temporary_, "", [this](std::string& name) {
    fd_ = descriptorAboveConsole(::mkostemp(name.data(), O_CLOEXEC));
    return fd_ >= 0;
  });
  if (slot_ < 0) {
    const int err = errno;
    temporary_.clear();
    return fail(err, std::strerror(err));
  }
  // The earlier file's permissions and owner (when that is allowed); a new file's are
  // those the programs give a file they create.
  if (existed && S_ISREG(st.st_mode)) {
    ::fchmod(fd_, st.st_mode & 07777);
    if (st.st_uid != ::geteuid() && ::fchown(fd_, st.st_uid, st.st_gid) != 0) {
      // not ours to give away: the file is ours now, as after a generator's create
    }
  } else {
    ::fchmod(fd_, 0666 & ~umaskValue);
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
  if (sync_ && ::fsync(fd_) != 0) return fail(errno, std::strerror(errno));
  const int fd = fd_;
  fd_ = -1;
  if (::close(fd) != 0) return fail(errno, std::strerror(errno));
  // Judged again at the rename: what took the target's name meanwhile is not replaced.
  struct stat st;
  if (::lstat(target_.c_str(), &st) == 0 && !S_ISREG(st.st_mode) &&
      !(!sync_ && S_ISLNK(st.st_mode)))
    return fail(EINVAL, std::string(fileKindWords(st.st_mode)) + ", not a regular file");
  if (::rename(temporary_.c_str(), target_.c_str()) != 0) return fail(errno, std::strerror(errno));
  forgetTemporary(slot_);
  slot_ = -1;
  temporary_.clear();
  return true;
}

void FileReplacement::abandon() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  if (!temporary_.empty()) ::unlink(temporary_.c_str());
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
  ::unlink((path_ + "/" + entry_).c_str());
  ::rmdir(path_.c_str());
  forgetTemporary(slot_);
}

bool TemporaryDirectory::make(const std::string& beside, std::string_view entry, int* error) {
  path_ = folderOf(beside) + "/." + lastNameOf(beside) + "-XXXXXX";
  entry_ = entry;
  slot_ = registerTemporary(path_, entry_,
                            [](std::string& name) { return ::mkdtemp(name.data()) != nullptr; });
  if (slot_ < 0) {
    *error = errno;
    return false;
  }
  // mkdtemp's 0700 would hide the samples from the class: a directory as mkdir makes it.
  ::chmod(path_.c_str(), 0777 & ~umaskValue);
  return true;
}

bool TemporaryDirectory::keepAs(const std::string& path, int* error) {
  if (::rename(path_.c_str(), path.c_str()) != 0) {
    *error = errno;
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
