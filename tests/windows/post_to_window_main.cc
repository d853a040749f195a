// post_to_window TITLE enter|keypad-enter|close: what Windows sends the top-level window
// titled TITLE when the user presses Enter (or the keypad's Enter) in it or closes it
// from its title bar, posted to it as the system posts them. Exit code 0 once posted, 1
// when no such window came within five seconds; `post_to_window --probe` only answers 0,
// so that a test learns it runs against the Windows build.
#include <windows.h>

#include <cstring>
#include <string>

int main(int argc, char** argv) {
  if (argc == 2 && std::strcmp(argv[1], "--probe") == 0) return 0;
  if (argc != 3) return 2;
  const std::string title = argv[1], what = argv[2];
  const std::wstring wide(title.begin(), title.end());  // an ASCII title
  HWND window = nullptr;
  for (int attempt = 0; attempt < 50 && window == nullptr; ++attempt) {
    window = ::FindWindowW(nullptr, wide.c_str());
    if (window == nullptr) ::Sleep(100);
  }
  if (window == nullptr) return 1;
  if (what == "close") return ::PostMessageW(window, WM_SYSCOMMAND, SC_CLOSE, 0) ? 0 : 1;
  // The key's scan code in bits 16 to 23, the keypad's Enter an extended key (bit 24);
  // the release has the previous state and the transition bits (30, 31) set.
  const LPARAM one = 1;
  const LPARAM down = one | (0x1C * one << 16) | (what == "keypad-enter" ? one << 24 : 0);
  const LPARAM up = down | (one << 30) | (one << 31);
  return ::PostMessageW(window, WM_KEYDOWN, VK_RETURN, down) &&
                 ::PostMessageW(window, WM_KEYUP, VK_RETURN, up)
             ? 0
             : 1;
}
