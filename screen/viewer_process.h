// The chart viewer's process, as the viewer backend (screen_backend_viewer.cc) drives
// it: found beside the program and started with a pipe each way, written to and read
// from without waiting, waited on with a deadline, ended. One file per platform:
// viewer_process_posix.cc (fork and exec) and viewer_process_windows.cc (CreateProcessW).
#ifndef SCREEN_VIEWER_PROCESS_H_
#define SCREEN_VIEWER_PROCESS_H_

#include <cstddef>

#include "screen/screen.h"

namespace samples {

// Whether the run may have a display to show a window on: on X11 or Wayland the
// environment names one; a Windows desktop is always there to ask the viewer about.
bool viewerDisplayMayBeThere();

// The viewer started, its standard input and output our pipes: Ok, NoViewer (not there,
// or it cannot be run), NoMemory or NoDescriptor.
ScreenError startViewerProcess();
// Killed if still there, reaped, its pipes closed. Then nothing below does anything.
void endViewerProcess();
bool viewerProcessRunning();

// Up to n command bytes, as many as the pipe takes now: their count (0 when it takes
// none), or -1 when the viewer has gone.
long writeToViewer(const void* bytes, std::size_t n);
// One report byte if one is there: 1, 0 when none is there yet, -1 at the pipe's end.
int readFromViewer(char* byte);

enum class ViewerWait { Ready, TimedOut, Interrupted };
// Waits at most `milliseconds` for a report to read (or the pipe's end), or with
// `toWrite` for room for commands; a run that is ending (screenInterruptRequested) ends
// the wait at once.
ViewerWait awaitViewer(bool toWrite, long milliseconds);

// The descriptor that has input when a report comes, or -1 where there is none to sleep
// on (then the console looks between slices).
int viewerReportDescriptor();

}  // namespace samples

#endif  // SCREEN_VIEWER_PROCESS_H_
