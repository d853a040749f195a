// One sample file bound to a fixed name in the current directory: headerless records of
// 6 bytes (Real6) or 2 bytes (16-bit integer, low byte first), moved byte for byte.
// No operation stops or reports: a failure sets ioErrorCode and the operation returns,
// and the operations run whatever ioErrorCode holds. Every record is handed to the
// system as it is written, so the records written before a stop stay in the file.
//
// A sample file is a regular file: a pipe, terminal, device, socket or directory of that
// name is refused with 5 at opening, so nothing waits on it. The writer holds an
// exclusive lock from before the file is cut until it is closed; a reader holds a shared
// lock while it counts and from its first record read until it closes, so it never sees
// a half-written sample. Waiting for a lock ends at Ctrl-C like any wait of a run.
#ifndef LIB_SAMPLE_FILE_H_
#define LIB_SAMPLE_FILE_H_

#include <array>
#include <cstdint>
#include <string_view>

#include "lib/real6.h"
#include "lib/sample_file_types.h"

namespace samples {

// The most values a sample holds: the generators draw at most this many, the readers
// take at most this many.
inline constexpr std::int16_t MaxSampleSize = 500;

// The largest record a SampleFile moves: a Real6.
inline constexpr int MaxRecordSize = 6;

// The two bytes of a 16-bit integer record, low byte first, and back.
std::array<std::uint8_t, 2> integerRecord(std::int16_t value);
std::int16_t integerFromRecord(const std::uint8_t* record);

class SampleFile {
 public:
  SampleFile() = default;
  SampleFile(const SampleFile&) = delete;
  SampleFile& operator=(const SampleFile&) = delete;
  ~SampleFile();  // a file still open is released with all it holds

  // Touches no file. writtenBy, when given, names the program that writes the file, for
  // the description of a missing one.
  void bind(std::string_view name, const char* writtenBy = nullptr);
  // The file of the table: its name, its writer, and its record size for the openings
  // and the typed records below.
  void bind(const SampleFileType& type);
  // Opens the existing file with read and write access (a read-only file is refused
  // with 5), position 0. 2 when missing. Follows a symbolic link.
  // REQUIRES: 1 <= recordSize && recordSize <= MaxRecordSize
  void openForReading(int recordSize);
  void openForReading();  // REQUIRES: bound to a SampleFileType
  // Creates the file or cuts it to length 0; read and write access, position 0. Never
  // writes through a symbolic link of another user, nor creates the target of a link
  // to a missing file: both refused with 5.
  // REQUIRES: 1 <= recordSize && recordSize <= MaxRecordSize
  void create(int recordSize);
  void create();  // REQUIRES: bound to a SampleFileType
  // As openForReading, but with read access only, for a tool that only reads (a
  // read-only file is read, not refused).
  // REQUIRES: 1 <= recordSize && recordSize <= MaxRecordSize
  void openReadOnly(int recordSize);
  // Replaces the file whole with `records` (whole records of the file's kind): the same
  // refusals as create, and the same exclusive lock on the earlier file while it is
  // replaced, but the records go to a temporary file beside it (beside the file one's
  // own symbolic link names), which then takes its place. Whatever fails, the earlier
  // file stays as it was and the temporary file is removed. The new file keeps the
  // earlier one's permissions; a read-only earlier file is refused with 5, as create
  // refuses it. Leaves the file closed.
  void replaceWith(std::string_view records);
  // 103 not open (buffer unchanged); 100 when fewer bytes than a record remained (they
  // fill the front of the buffer, the rest keeps its contents).
  // REQUIRES: buffer holds the record size given at the opening
  void readRecord(std::uint8_t* buffer);
  // 103 not open; 101 when fewer bytes than a record were written (medium full).
  void writeRecord(const std::uint8_t* buffer);
  // Typed records, with the failures above; a short read changes only the bytes it got.
  // REQUIRES: opened with the record size of the value's kind (6 or 2)
  void readRecord(Real6& value);
  void readRecord(std::int16_t& value);
  void writeRecord(Real6 value);
  void writeRecord(std::int16_t value);
  // Whole records in the file, position unchanged; 0 and 103 when not open.
  std::int32_t recordCount();
  // The file's length in bytes, position unchanged; 0 and 103 when not open.
  std::int64_t length();
  // The reader's shared lock taken now and kept until the file is closed, so that a
  // count and the reads after it see one sample. 103 when not open.
  void lockForReading();
  void close();  // 103 not open

  bool isOpen() const { return fd_ >= 0; }

 private:
  void fail(int code, const char* why);
  // An existing file opened, for reading only or for writing too; what names the attempt
  // in a failure.
  void openExisting(int recordSize, bool readOnly, const char* what);
  void failToOpen(int err, const char* what, bool reading);
  int openToWrite(const char* failure, bool mayCreate);
  char name_[4096] = {};  // a path: sample_text takes "back/h3"
  const char* writtenBy_ = nullptr;
  const SampleFileType* type_ = nullptr;
  bool locked_ = false;
  int fd_ = -1;
  int recordSize_ = 0;
};

}  // namespace samples

#endif  // LIB_SAMPLE_FILE_H_
