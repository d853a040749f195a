// The run's I/O error state. A failed file or console operation stores its number in
// ioErrorCode and returns as if nothing had happened; each later failure replaces the
// number, and nothing clears it during a run. While it is not 0 the console is muted
// (console.h); the sample-file operations run as usual.
//
// The first failure is also remembered with a plain-words description, so that a muted
// run can say on standard error why it went silent when it ends (stop.h).
#ifndef LIB_IO_ERROR_H_
#define LIB_IO_ERROR_H_

#include <cstdint>
#include <string_view>

namespace samples {

// Numbers of our own (the system's refusals keep theirs: see ioCodeFromErrno).
enum IoCode : std::int16_t {
  IoFileNotFound = 2,
  IoPathNotFound = 3,
  IoNoHandleFree = 4,
  IoAccessDenied = 5,
  IoInvalidHandle = 6,
  IoReadPastEnd = 100,
  IoShortWrite = 101,
  IoFileNotOpen = 103,
  IoBadNumber = 106,
  IoDeviceFailure = 162,
};

extern std::int16_t ioErrorCode;

// Stores code (not 0) in ioErrorCode. The first call of a run also keeps `what`, a
// description such as `sample file "h3": file not found`.
void setIoError(std::int16_t code, std::string_view what);

// A better description for the first failure, when it has this number: the program
// knows what the student can do about it.
void explainFirstIoError(std::int16_t code, std::string_view what);

// The first failure of the run: 0 and "" while none happened.
std::int16_t firstIoError();
const char* firstIoErrorText();

// Maps a system errno to the number stored in ioErrorCode.
std::int16_t ioCodeFromErrno(int err);

// For tests: a clear state, as at the start of a run.
void resetIoError();

}  // namespace samples

#endif  // LIB_IO_ERROR_H_
