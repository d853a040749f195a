// One way to replace a file: every file the suite writes whole (a sample file that
// sample_text writes, a chart's picture, a study's key, its values and its copies of the
// samples) takes its place so. The bytes go to a temporary file, made exclusively at an
// unpredictable name beside the target (beside the file one's own symbolic link names,
// so the link stays), which then takes the target's place by a rename. Whatever fails,
// and however the run ends (every end removes the temporaries still there), the earlier
// file stays as it was and no temporary is left. The new file keeps the earlier one's
// permissions (and owner, where that is allowed); a new file gets those of a file the
// programs create.
//
// What may be replaced is judged before any work (outputRefusal) and again at the
// rename: only a regular file, or a name that holds nothing yet. A directory, a pipe, a
// device or a socket is never opened or renamed over, another user's symbolic link is
// not written through, and a sample file of the current directory is replaced only as
// itself, never as the picture, key or values a program writes under another name.
#ifndef LIB_FILE_REPLACEMENT_H_
#define LIB_FILE_REPLACEMENT_H_

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

namespace samples {

// What a file is written as, for the refusals of its name.
enum class OutputKind {
  Output,      // a picture, a key, values: never a sample file under any name
  SampleCopy,  // a copy of a sample under its own name in another directory
  SampleFile,  // the sample file itself (sample_text --write)
};

// Why path cannot be replaced, or "" when it can be tried; looks, touches nothing. The
// sentence names what is written and path as the user gave it: `the key file "h3" has
// the name of a sample file, which the key would replace`, `the picture file "f" is not
// a regular file (a pipe)`, `the key file "no/k.csv" "no" does not exist`. *error,
// when given, gets the system's errno for the refusal (EACCES, ENOTDIR, ...).
std::string outputRefusal(const char* path, OutputKind kind, std::string_view what,
                          int* error = nullptr);

// Why files cannot be made in the directory path (made first if it is missing), or ""
// when they can: `the samples directory "afile" is not a directory`.
std::string directoryRefusal(const char* path, std::string_view what, int* error = nullptr);

class FileReplacement {
 public:
  FileReplacement() = default;
  FileReplacement(const FileReplacement&) = delete;
  FileReplacement& operator=(const FileReplacement&) = delete;
  ~FileReplacement();  // an unfinished replacement is abandoned

  // Makes the temporary beside path's target. A copy of a sample replaces the entry
  // itself and is not handed to the disk at once (a study writes thousands). False with
  // error() and reason() set.
  bool begin(const char* path, OutputKind kind);
  // All n bytes, through the one write loop (write_all.h).
  bool write(const void* data, std::size_t n);
  // The temporary handed to the system, closed and renamed over the target. False
  // leaves the earlier file as it was and no temporary. Where the caller holds the
  // target open (a sample file's lock) and the system renames over no open file,
  // releaseHeld is called just before the rename.
  bool commit(const std::function<void()>& releaseHeld = {});
  // The temporary removed; the earlier file as it was.
  void abandon();

  // The system's errno of the failure, and its words ("No such file or directory", or
  // the refusal's), naming nothing internal.
  int error() const { return error_; }
  const std::string& reason() const { return reason_; }

 private:
  bool fail(int err, std::string why);
  std::string target_;
  std::string temporary_;
  int fd_ = -1;
  int slot_ = -1;
  bool sync_ = true;
  int error_ = 0;
  std::string reason_;
};

// The file replaced whole by bytes: begin, write and commit. False with *error (errno)
// and *reason, when given, as FileReplacement says.
bool replaceFile(const char* path, OutputKind kind, std::string_view bytes, int* error,
                 std::string* reason);

// What a file that is not a regular one is, in words: "a pipe", "a device", ...
// mode: st_mode as stat gives it.
const char* fileKindWords(unsigned mode);

// A descriptor of 0, 1 or 2 would be taken for the console: fd moved above them (the
// one it had closed). Keeps errno of a failure.
int descriptorAboveConsole(int fd);

// A directory made under an unpredictable name beside path ("DIR/.NAME-XXXXXX"), removed
// with the one file `entry` in it by every end of the run until it is kept. The study
// fills a new seed's directory so, then renames it to its name.
class TemporaryDirectory {
 public:
  TemporaryDirectory() = default;
  TemporaryDirectory(const TemporaryDirectory&) = delete;
  TemporaryDirectory& operator=(const TemporaryDirectory&) = delete;
  ~TemporaryDirectory();  // removed unless kept

  // False with errno in *error.
  bool make(const std::string& path, std::string_view entry, int* error);
  const std::string& path() const { return path_; }
  // Renamed to `path` (which must name nothing or an empty directory): the directory is
  // no longer removed. False with errno in *error, the directory still removable.
  bool keepAs(const std::string& path, int* error);

 private:
  std::string path_;
  std::string entry_;
  int slot_ = -1;
};

// Every end of a run removes the temporaries still there (run_end.h), and no new one is
// made after it. For a test that ended a run in its own process: temporaries again.
void allowTemporaries();

}  // namespace samples

#endif  // LIB_FILE_REPLACEMENT_H_
