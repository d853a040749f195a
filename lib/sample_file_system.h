// What a sample file asks of the system: one file for each (sample_file_posix.cc,
// sample_file_windows.cc) beside the portable sample_file.cc, which holds the records,
// the openings' order, the locks' use and every failure's words. Included by those
// files only. A descriptor here is the C library's; every failure leaves errno set as
// POSIX sets it for the same refusal.
#ifndef LIB_SAMPLE_FILE_SYSTEM_H_
#define LIB_SAMPLE_FILE_SYSTEM_H_

#include <cstdint>

namespace samples::sample_file_system {

// The existing file of that name, for reading and writing or for reading only, never
// waiting (a pipe, a terminal line) and above the console's descriptors; -1 with errno.
int openExisting(const char* name, bool readOnly);
// The file of that name for reading and writing, made when missing and mayCreate: -1
// with errno, or -1 with *refusal set when the system's part refuses it itself (the
// words that follow the failure's own, e.g. a link of another user).
int openToWrite(const char* name, bool mayCreate, const char** refusal);
// The descriptor, when it is a regular file, made ready for plain reads and writes;
// otherwise closed and -1, with the file's kind in words in *kind ("a pipe").
int regularOnly(int fd, const char** kind);
// Whether the descriptor is still the file of that name: a replacement while its lock
// was awaited leaves it on a file no one will read.
bool stillNamed(int fd, const char* name);

// The whole file's shared or exclusive lock, waited for as a wait of the run (Ctrl-C
// ends it); where the file system has no locks, none.
void waitForLock(int fd, bool exclusive);
void unlock(int fd);
// The descriptor closed, its lock given back (first, where the system frees a closed
// handle's locks only later); 0, or the errno of a failed close (an interrupted close
// has closed).
int release(int fd, bool locked);

// The file cut to length 0 at position 0: 0, or errno.
int cutToZero(int fd);
// Up to n bytes at the position: their count, 0 at the end, -1 with errno. An
// interrupted call is retried, after a keyboard break ends the run.
long readSome(int fd, std::uint8_t* buffer, int n);
long writeSome(int fd, const std::uint8_t* buffer, int n);
// The file's length in bytes, -1 when unknown.
std::int64_t lengthOf(int fd);

// The command that makes the file of that name writable, when it can be read but not
// written ("chmod u+w", "attrib -r"); nullptr otherwise.
const char* makeWritableCommand(const char* name);

}  // namespace samples::sample_file_system

#endif  // LIB_SAMPLE_FILE_SYSTEM_H_
