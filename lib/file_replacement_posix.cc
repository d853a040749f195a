// The replacement of a file on POSIX (file_replacement_system.h): lstat and realpath for
// one's own symbolic links, mkostemp and mkdtemp for the temporaries, and the earlier
// file's permissions and owner given to the new one.
#include "lib/file_replacement.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>

#include "lib/file_replacement_system.h"

namespace samples::file_replacement_system {

int duplicateAboveConsole(int fd) { return ::fcntl(fd, F_DUPFD_CLOEXEC, 3); }

namespace {

mode_t umaskValue = 022;

}  // namespace

const char* separators() { return "/"; }

bool statusOf(const std::string& path, bool follow, Status* status) {
  struct stat st;
  if ((follow ? ::stat(path.c_str(), &st) : ::lstat(path.c_str(), &st)) != 0) return false;
  status->mode = st.st_mode;
  status->link = S_ISLNK(st.st_mode);
  status->ours = st.st_uid == ::geteuid();
  status->owner = st.st_uid;
  status->group = st.st_gid;
  status->device = static_cast<std::uint64_t>(st.st_dev);
  status->index = static_cast<std::uint64_t>(st.st_ino);
  return true;
}

std::string resolvedLink(const std::string& path, int* error) {
  char* resolved = ::realpath(path.c_str(), nullptr);
  if (resolved == nullptr) {
    *error = errno;
    return "";
  }
  std::string target = resolved;
  std::free(resolved);
  return target;
}

bool writable(const std::string& path) {
  return ::faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) == 0;
}

bool folderWritable(const std::string& folder) {
  return ::faccessat(AT_FDCWD, folder.c_str(), W_OK | X_OK, AT_EACCESS) == 0;
}

bool sameFile(const std::string& name, const std::string&, const Status& status) {
  struct stat own;
  return ::stat(name.c_str(), &own) == 0 &&
         static_cast<std::uint64_t>(own.st_dev) == status.device &&
         static_cast<std::uint64_t>(own.st_ino) == status.index;
}

// umask(0) would race another thread's: read once, under the temporaries' lock.
void prepareTemporaries() {
  umaskValue = ::umask(0);
  ::umask(umaskValue);
}

// mkostemp creates exclusively (never through a link) at an unpredictable name.
int makeTemporaryFile(std::string& pattern) {
  return descriptorAboveConsole(::mkostemp(pattern.data(), O_CLOEXEC));
}

bool makeTemporaryDirectory(std::string& pattern) { return ::mkdtemp(pattern.data()) != nullptr; }

// The earlier file's permissions and owner (when that is allowed); a new file's are
// those the programs give a file they create.
void givePermissions(int fd, const Status* earlier) {
  if (earlier == nullptr) {
    ::fchmod(fd, 0666 & ~umaskValue);
    return;
  }
  ::fchmod(fd, earlier->mode & 07777);
  if (!earlier->ours && ::fchown(fd, earlier->owner, earlier->group) != 0) {
    // not ours to give away: the file is ours now, as after a generator's create
  }
}

// mkdtemp's 0700 would hide the samples from the class: a directory as mkdir makes it.
void giveDirectoryPermissions(const std::string& path) {
  ::chmod(path.c_str(), 0777 & ~umaskValue);
}

bool syncFile(int fd) { return ::fsync(fd) == 0; }

bool closeFile(int fd) { return ::close(fd) == 0; }

// POSIX renames over a file that is open: what the caller holds stays held.
bool renameOver(const std::string& from, const std::string& to, const std::function<void()>&) {
  return ::rename(from.c_str(), to.c_str()) == 0;
}

bool renameDirectory(const std::string& from, const std::string& to) {
  return ::rename(from.c_str(), to.c_str()) == 0;
}

void removeFile(const std::string& path) { ::unlink(path.c_str()); }

void removeDirectory(const std::string& path) { ::rmdir(path.c_str()); }

}  // namespace samples::file_replacement_system
