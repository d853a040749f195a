// The replacement of a file, the part that is the same on every system: what may be
// replaced and the words of each refusal, the temporaries of the run, and the order of
// the work. The system's own calls are in file_replacement_posix.cc or
// file_replacement_windows.cc (file_replacement_system.h).
#include "lib/file_replacement.h"

#include <sys/stat.h>

#include <array>
#include <cerrno>
#include <cstring>
#include <mutex>

#include "lib/file_replacement_system.h"
#include "lib/run_end.h"
#include "lib/sample_file_types.h"
#include "lib/write_all.h"

namespace samples {

namespace sys = file_replacement_system;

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
      sys::removeFile(t.path + "/" + t.entry);
      sys::removeDirectory(t.path);
    } else {
      sys::removeFile(t.path);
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
    sys::prepareTemporaries();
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

std::size_t lastSeparator(const std::string& path) { return path.find_last_of(sys::separators()); }

// The folder a path's last name is in: "." for a bare name, "/" for "/x", and on
// Windows "c:" for "c:x".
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

// What the folder of a new file lacks, or "" when the file can be made there.
std::string folderRefusal(const std::string& folder, int* error) {
  sys::Status st;
  if (!sys::statusOf(folder, true, &st)) {
    *error = errno;
    return *error == ENOENT ? "cannot be made: \"" + folder + "\" does not exist"
                            : "cannot be made: \"" + folder + "\": " + std::strerror(*error);
  }
  if (!S_ISDIR(st.mode)) {
    *error = ENOTDIR;
    return "cannot be made: \"" + folder + "\" is not a directory";
  }
  if (!sys::folderWritable(folder)) {
    *error = errno;
    return std::string("cannot be made in \"") + folder + "\": " + std::strerror(*error);
  }
  return "";
}

}  // namespace

const char* fileKindWords(unsigned mode) {
  if (S_ISDIR(mode)) return "a directory";
  if (S_ISFIFO(mode)) return "a pipe";
#ifdef S_ISSOCK
  if (S_ISSOCK(mode)) return "a socket";
#endif
  if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device";
  return "not a regular file";
}

int descriptorAboveConsole(int fd) {
  if (fd < 0 || fd > 2) return fd;
  const int moved = sys::duplicateAboveConsole(fd);
  const int saved = errno;
  sys::closeFile(fd);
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
  sys::Status link;
  if (!sys::statusOf(given, false, &link)) {
    if (errno != ENOENT && errno != ENOTDIR) {
      *error = errno;
      return named + "cannot be written: " + std::strerror(*error);
    }
    const std::string refusal = folderRefusal(folderOf(given), error);
    return refusal.empty() ? "" : named + refusal;
  }
  std::string target = given;
  if (link.link && kind != OutputKind::SampleCopy) {
    if (!link.ours) {
      *error = EACCES;
      return named + "is a symbolic link of another user, which is not written through";
    }
    target = sys::resolvedLink(given, error);
    if (target.empty()) {
      return named + (*error == ENOENT
                          ? std::string("is a symbolic link to a missing file")
                          : "cannot be written: " + std::string(std::strerror(*error)));
    }
  }
  sys::Status st;
  const bool followed = kind != OutputKind::SampleCopy;
  if (!sys::statusOf(target, followed, &st)) {
    *error = errno;
    return named + "cannot be written: " + std::strerror(*error);
  }
  if (followed && !S_ISREG(st.mode)) {
    *error = S_ISDIR(st.mode) ? EISDIR : EINVAL;
    return named + "is not a regular file (" + fileKindWords(st.mode) + ")";
  }
  if (kind != OutputKind::SampleFile) {
    for (const SampleFileType* sample : SampleFileTypes) {
      const std::string sampleName(sample->name);
      if (sys::sameFile(sampleName, target, st)) {
        *error = EEXIST;
        return named + "is the sample file \"" + sampleName + "\", which " + std::string(what) +
               " would replace";
      }
    }
  }
  if (S_ISREG(st.mode) && !sys::writable(target)) {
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
  sys::Status st;
  if (!sys::statusOf(path, true, &st)) {
    if (errno != ENOENT) {
      *error = errno;
      return named + "cannot be written: " + std::strerror(*error);
    }
    // The folder above, without the path's last slashes (a drive's colon stays).
    std::string folder = path;
    while (folder.size() > 1 && folder.back() != ':' &&
           std::strchr(sys::separators(), folder.back()) != nullptr)
      folder.pop_back();
    const std::string refusal = folderRefusal(folderOf(folder), error);
    return refusal.empty() ? "" : named + refusal;
  }
  if (!S_ISDIR(st.mode)) {
    *error = ENOTDIR;
    return named + "is not a directory";
  }
  if (!sys::folderWritable(path)) {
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
  sys::Status st;
  bool existed = sys::statusOf(target_, false, &st);
  // One's own link stays: the file it names is replaced. A copy of a sample replaces
  // the entry itself, whatever it is.
  if (existed && st.link && kind != OutputKind::SampleCopy) {
    if (!st.ours) return fail(EACCES, "a symbolic link of another user is not written through");
    int err = 0;
    std::string resolved = sys::resolvedLink(target_, &err);
    if (resolved.empty())
      return fail(err, err == ENOENT ? "a symbolic link to a missing file" : std::strerror(err));
    target_ = std::move(resolved);
    existed = sys::statusOf(target_, false, &st);
  }
  if (existed && !S_ISREG(st.mode) && !(kind == OutputKind::SampleCopy && st.link)) {
    if (S_ISDIR(st.mode)) return fail(EISDIR, std::strerror(EISDIR));
    return fail(EINVAL, std::string(fileKindWords(st.mode)) + ", not a regular file");
  }
  if (existed && S_ISREG(st.mode) && !sys::writable(target_))
    return fail(EACCES, std::strerror(EACCES));
  temporary_ = folderOf(target_) + "/." + lastNameOf(target_) + ".XXXXXX";
  slot_ = registerTemporary(temporary_, "", [this](std::string& name) {
    fd_ = sys::makeTemporaryFile(name);
    return fd_ >= 0;
  });
  if (slot_ < 0) {
    const int err = errno;
    temporary_.clear();
    return fail(err, std::strerror(err));
  }
  sys::givePermissions(fd_, existed && S_ISREG(st.mode) ? &st : nullptr);
  return true;
}

bool FileReplacement::write(const void* data, std::size_t n) {
  if (fd_ < 0) return false;
  int err = 0;
  if (writeAll(fd_, data, n, &err)) return true;
  return fail(err, std::strerror(err));
}

bool FileReplacement::commit(const std::function<void()>& releaseHeld) {
  if (fd_ < 0) return false;
  if (sync_ && !sys::syncFile(fd_)) {
    const int err = errno;
    return fail(err, std::strerror(err));
  }
  const int fd = fd_;
  fd_ = -1;
  if (!sys::closeFile(fd)) {
    const int err = errno;
    return fail(err, std::strerror(err));
  }
  // Judged again at the rename: what took the target's name meanwhile is not replaced.
  sys::Status st;
  if (sys::statusOf(target_, false, &st) && !S_ISREG(st.mode) && !(!sync_ && st.link))
    return fail(EINVAL, std::string(fileKindWords(st.mode)) + ", not a regular file");
  if (!sys::renameOver(temporary_, target_, releaseHeld)) {
    const int err = errno;
    return fail(err, std::strerror(err));
  }
  forgetTemporary(slot_);
  slot_ = -1;
  temporary_.clear();
  return true;
}

void FileReplacement::abandon() {
  if (fd_ >= 0) sys::closeFile(fd_);
  fd_ = -1;
  if (!temporary_.empty()) sys::removeFile(temporary_);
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
  sys::removeFile(path_ + "/" + entry_);
  sys::removeDirectory(path_);
  forgetTemporary(slot_);
}

bool TemporaryDirectory::make(const std::string& beside, std::string_view entry, int* error) {
  path_ = folderOf(beside) + "/." + lastNameOf(beside) + "-XXXXXX";
  entry_ = entry;
  slot_ = registerTemporary(path_, entry_, sys::makeTemporaryDirectory);
  if (slot_ < 0) {
    *error = errno;
    return false;
  }
  sys::giveDirectoryPermissions(path_);
  return true;
}

bool TemporaryDirectory::keepAs(const std::string& path, int* error) {
  if (!sys::renameDirectory(path_, path)) {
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
