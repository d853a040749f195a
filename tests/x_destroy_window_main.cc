// x_destroy_window ID: destroys the X window ID of another client on $DISPLAY, as a
// window manager or a stray tool may, so that a test can show what the owner then does.
// 2 when there is no display or no ID.
#include <X11/Xlib.h>

#include <cstdlib>

int main(int argc, char** argv) {
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr || argc < 2) return 2;
  XDestroyWindow(display, static_cast<Window>(std::strtoul(argv[1], nullptr, 0)));
  XSync(display, False);
  XCloseDisplay(display);
  return 0;
}
