// What the replacement of a file asks of the system: one file for each
// (file_replacement_posix.cc, file_replacement_windows.cc) beside the portable
// file_replacement.cc, which holds the judgements, their words and the temporaries of
// the run. Included by those files only. Every failure leaves errno set as POSIX sets
// it for the same refusal.
#ifndef LIB_FILE_REPLACEMENT_SYSTEM_H_
#define LIB_FILE_REPLACEMENT_SYSTEM_H_

#include <cstdint>
#include <functional>
#include <string>

namespace samples::file_replacement_system {

// The characters that end a path's folder ("/", and on Windows "\" and a drive's ":").
const char* separators();

// What a name holds.
struct Status {
  unsigned mode = 0;   // its kind and permission bits, as POSIX's st_mode
  bool link = false;   // a symbolic link (only where one was not followed)
  bool ours = true;    // owned by the user the program runs as
  unsigned owner = 0;  // where the system has owners: the owner and group
  unsigned group = 0;
  std::uint64_t device = 0;  // where the system says it here: which file it is
  std::uint64_t index = 0;
};
// What path holds, following a last symbolic link or not: false with errno when
// nothing is there or the system cannot say.
bool statusOf(const std::string& path, bool follow, Status* status);
// The file a symbolic link names, "" with *error (errno) when there is none.
std::string resolvedLink(const std::string& path, int* error);
// Whether path may be written, and a folder written and searched (errno when not).
bool writable(const std::string& path);
bool folderWritable(const std::string& folder);
// Whether the name is the file `target` is, as statusOf gave it.
bool sameFile(const std::string& name, const std::string& target, const Status& status);

// Read once, before the first temporary, under the lock of the run's temporaries.
void prepareTemporaries();
// Made exclusively at an unpredictable name (the pattern's "XXXXXX" filled), never
// through a link: the descriptor (above the console's), or -1 with errno.
int makeTemporaryFile(std::string& pattern);
bool makeTemporaryDirectory(std::string& pattern);
// The new file's permissions: the earlier file's (nullptr: none), or a new file's.
void givePermissions(int fd, const Status* earlier);
void giveDirectoryPermissions(const std::string& path);

// A new descriptor of the same file, above the console's 0, 1 and 2; -1 with errno.
int duplicateAboveConsole(int fd);
// The file's bytes handed to the disk, and the descriptor closed: false with errno.
bool syncFile(int fd);
bool closeFile(int fd);
// from renamed over to. Where the caller holds `to` open and the system renames over
// no open file, releaseHeld (when given) is called just before the rename. False with
// errno.
bool renameOver(const std::string& from, const std::string& to,
                const std::function<void()>& releaseHeld);
// A directory renamed to a name that holds nothing or an empty directory.
bool renameDirectory(const std::string& from, const std::string& to);
void removeFile(const std::string& path);
void removeDirectory(const std::string& path);

}  // namespace samples::file_replacement_system

#endif  // LIB_FILE_REPLACEMENT_SYSTEM_H_
