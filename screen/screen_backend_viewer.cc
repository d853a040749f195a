// The display backend of the native build: the window lives in the chart viewer, a
// program of its own (viewer/, screen/viewer_protocol.h), started when the chart is
// prepared (viewer_process.h). The histogram program links no display library. It never
// waits on a display either: it waits only on the viewer's pipe, with a deadline and
// letting the run's end in, so a display that says nothing, breaks, or takes the viewer
// down with it comes back as a failure code, and Ctrl-C ends the run at once.
#include "screen/screen_backend.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "screen/viewer_process.h"
#include "screen/viewer_protocol.h"

namespace samples {

namespace {

constexpr int AnswerMilliseconds = 4000;  // a display that says nothing this long is given up

bool detectionDone = false;
ScreenError detection = ScreenError::NoDisplay;

ScreenError failure(ScreenError why) {
  endViewerProcess();
  return why;
}

// What a report byte stands for, once it is not the one awaited.
ScreenError failureReported(char report) {
  if (report == viewer::Lost) return ScreenError::Lost;
  if (report == viewer::Failed) {
    char code = 0;
    if (readFromViewer(&code) == 1 && static_cast<signed char>(code) > 0)
      return static_cast<ScreenError>(-static_cast<int>(static_cast<signed char>(code)));
  }
  return ScreenError::ViewerEnded;
}

// The viewer's end: what it reported last (a lost display, say), else a crash or a kill.
ScreenError viewerEnded() {
  char report = 0;
  const bool reported = readFromViewer(&report) == 1;
  return failure(reported ? failureReported(report) : ScreenError::ViewerEnded);
}

// The command's bytes to the viewer. A viewer that takes nothing for the deadline is
// given up as silent.
ScreenError command(const void* bytes, std::size_t n) {
  if (!viewerProcessRunning()) return ScreenError::Lost;
  const char* p = static_cast<const char*>(bytes);
  while (n > 0) {
    const long w = writeToViewer(p, n);
    if (w > 0) {
      p += w;
      n -= static_cast<std::size_t>(w);
      continue;
    }
    if (w < 0) return viewerEnded();
    const ViewerWait wait = awaitViewer(true, AnswerMilliseconds);
    if (wait == ViewerWait::Ready) continue;
    return failure(wait == ViewerWait::TimedOut ? ScreenError::NoAnswer : ScreenError::Lost);
  }
  return ScreenError::Ok;
}

// The next report, within the deadline: Ok when it is `awaited`. An ending signal
// leaves the viewer to the run's end (and returns NoDisplay; the caller ends the run).
ScreenError awaitReport(char awaited) {
  if (!viewerProcessRunning()) return ScreenError::Lost;
  for (;;) {
    char report = 0;
    const int r = readFromViewer(&report);
    if (r == 1) return report == awaited ? ScreenError::Ok : failure(failureReported(report));
    if (r < 0) return failure(ScreenError::ViewerEnded);
    switch (awaitViewer(false, AnswerMilliseconds)) {
      case ViewerWait::Ready:
        break;
      case ViewerWait::TimedOut:
        return failure(ScreenError::NoAnswer);
      case ViewerWait::Interrupted:
        return failure(ScreenError::NoDisplay);
    }
  }
}

}  // namespace

ScreenError detectDisplay() {
  if (detectionDone) return detection;
  detectionDone = true;
  // Without a display named, no viewer: the run stays as light as the other programs'.
  if (!viewerDisplayMayBeThere()) return detection = ScreenError::NoDisplay;
  detection = startViewerProcess();
  if (detection == ScreenError::Ok) detection = awaitReport(viewer::Detected);
  return detection;
}

ScreenError openDisplay(const char* title) {
  std::string bytes(1, viewer::OpenWindow);
  const std::size_t length = std::min<std::size_t>(std::strlen(title), 255);
  bytes.push_back(static_cast<char>(length));
  bytes.append(title, length);
  const ScreenError e = command(bytes.data(), bytes.size());
  return e != ScreenError::Ok ? e : awaitReport(viewer::Opened);
}

ScreenError presentFrame(const Framebuffer& frame) {
  std::uint8_t bytes[1 + viewer::FrameBytes];
  bytes[0] = static_cast<std::uint8_t>(viewer::Frame);
  viewer::packFrame(frame, bytes + 1);
  return command(bytes, sizeof bytes);
}

ScreenError showDisplay() {
  const char show = viewer::Show;
  return command(&show, 1);
}

DisplayEvents pumpDisplayEvents() {
  DisplayEvents events;
  if (!viewerProcessRunning()) return events;
  for (;;) {
    char report = 0;
    const int r = readFromViewer(&report);
    if (r == 0) return events;
    if (r == 1 && report == viewer::Ended) {
      events.ended = true;
      continue;
    }
    events.lost = true;
    events.why = failure(r == 1 ? failureReported(report) : ScreenError::ViewerEnded);
    return events;
  }
}

int displayEventDescriptor() { return viewerReportDescriptor(); }

}  // namespace samples
