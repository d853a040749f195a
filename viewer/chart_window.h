// The chart viewer in two halves. The protocol of screen/viewer_protocol.h is read and
// answered once, in chart_viewer_main.cc; the window, the display and the process's own
// standard streams are the platform's, one file each: chart_window_sdl.cc (SDL on X11 or
// Wayland) and chart_window_windows.cc (the Win32 API, GDI only). Both show the same
// pixels: the frame at the whole-number scale below, each row twice, centred on black.
#ifndef VIEWER_CHART_WINDOW_H_
#define VIEWER_CHART_WINDOW_H_

#include <cstddef>
#include <cstdint>
#include <string>

#include "screen/screen.h"
#include "screen/viewer_protocol.h"

namespace samples::viewer {

// The shown picture: the framebuffer's rows each RowRepeat times.
constexpr int PictureWidth = Framebuffer::Width;
constexpr int PictureHeight = Framebuffer::Height * Framebuffer::RowRepeat;

// --- What the platform's file gives.

// The process made ready before anything else: standard streams held, a program that
// has gone never a signal.
void prepareProcess();
// Exactly n bytes of a command; the program's end (or a broken pipe) ends the viewer.
void readCommand(void* bytes, std::size_t n);
// The report's bytes, whole; a program that has gone ends the viewer.
void writeReport(const void* bytes, std::size_t n);
// A display to open a window on, or fail(...).
void detectDisplay();
// Once: the window titled `title`, hidden, at windowScale's size, or fail(...).
void openWindow(const char* title);
bool windowOpen();
// The frame (frameBits) into the window: shown at once if the window is.
void copyFrame();
// The window shown with the frame last copied.
void showWindow();
// Commands and the display's events served until the program ends: obey() for each
// command, reportEnded() for Enter in the window or a close.
[[noreturn]] void serve();

// --- What chart_viewer_main.cc gives the platform.

// The frame last sent, packed (packFrame): black until the first.
extern std::uint8_t frameBits[FrameBytes];

void report(char what);
[[noreturn]] void fail(ScreenError why);
// Enter in the window, or a close: reported once.
void reportEnded();

struct Command {
  char what = 0;
  std::string title;                 // OpenWindow
  std::uint8_t frame[FrameBytes]{};  // Frame
};
// The next command whole (readCommand); anything but a command ends the viewer.
void readNextCommand(Command* command);
// The command done, on the window's own thread.
void obey(const Command& command);

// The largest whole-number scale at which the window fits in nine tenths of a usable
// area of width x height, at least 1; 0 when even scale 1 does not fit the area.
int windowScale(int usableWidth, int usableHeight);

// The picture in a surface of width x height pixels, each `bytes` bytes, rows `pitch`
// bytes apart: scale s in both directions (each framebuffer row 2s rows high), centred,
// the rest black; a surface smaller than the picture shows its middle. black and white
// are one pixel's bytes as the surface lays them out.
void fillScaled(std::uint8_t* pixels, int width, int height, std::ptrdiff_t pitch, int bytes,
                const std::uint8_t* black, const std::uint8_t* white);

}  // namespace samples::viewer

#endif  // VIEWER_CHART_WINDOW_H_
