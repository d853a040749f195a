/*
 * Keeps the latest failure number apart from the first one and its text, so later errors overwrite
 * the former while the first number stays until a reset.
 */
#include "lib/io_error.h"

#include <cerrno>
#include <cstring>

namespace samples {

std::int16_t ioErrorCode = 0;

namespace {
std::int16_t firstCode = 0;
char firstText[256];

void keepFirstText(std::string_view what) {
  // Cuts at 255 bytes to leave room for the terminator: a 300-byte description loses its last 45.
  std::size_t n = what.size() < sizeof firstText - 1 ? what.size() : sizeof firstText - 1;
  std::memcpy(firstText, what.data(), n);
  firstText[n] = '\0';
}
}  // namespace

void setIoError(std::int16_t code, std::string_view what) {
  if (firstCode == 0) {
    firstCode = code;
    keepFirstText(what);
  }
  ioErrorCode = code;
}

void explainFirstIoError(std::int16_t code, std::string_view what) {
  // The number alone identifies the failure: with 2 kept first, a call with 5 changes nothing.
  if (firstCode == code) keepFirstText(what);
}

std::int16_t firstIoError() { return firstCode; }
const char* firstIoErrorText() { return firstText; }

std::int16_t ioCodeFromErrno(int err) {
  switch (err) {
    case ENOENT:
      return IoFileNotFound;
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP:
      return IoPathNotFound;
    case EMFILE:
    case ENFILE:
      return IoNoHandleFree;
    case EACCES:
    case EPERM:
    case EISDIR:
    case ETXTBSY:
    case EROFS:
      return IoAccessDenied;
    case EBADF:
      return IoInvalidHandle;
    case ENOSPC:
    case EFBIG:
#ifdef EDQUOT  // no quotas on Windows
    case EDQUOT:
#endif
      return IoShortWrite;
    default:
      // Unlisted values such as EIO become 162, so the result is never 0, which setIoError would
      // take for no failure.
      return IoDeviceFailure;
  }
}

void resetIoError() {
  ioErrorCode = 0;
  firstCode = 0;
  firstText[0] = '\0';
}

}  // namespace samples
