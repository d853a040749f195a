// The system's side of the program start (program_start_posix.cc, program_start_windows.cc),
// for program_start.cc only.
#ifndef LIB_PROGRAM_START_SYSTEM_H_
#define LIB_PROGRAM_START_SYSTEM_H_

namespace samples {

// Marks each console descriptor closed at start and gives it the null device, so that a
// sample file opened later cannot take its number.
void holdClosedConsoleDescriptors(bool closed[3]);

// What the system needs once the keyboard break is installed and before the console is
// attached; standardOutputOpen says whether descriptor 1 was open at start.
void prepareConsoleSystem(bool standardOutputOpen);

}  // namespace samples

#endif  // LIB_PROGRAM_START_SYSTEM_H_
