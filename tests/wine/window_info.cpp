// A Windows console tool for the Wine tests: prints where Windows has the
// top-level window with the given caption and what state it is in, and the
// screen's size (in Wine's virtual desktop, the desktop's):
//   client X Y W H      the client area in screen coordinates
//   iconic 0|1          minimized
//   screen W H
// Exit code 2 when there is no such window (the screen line still comes).
// A name that starts with # is a window class instead (#32768: an open menu).
// With --stay it prints the screen line and stays until it is ended: a
// program that keeps Wine's virtual desktop open while others come and go.
//   wine window_info.exe CAPTION|#CLASS|--stay
#include <windows.h>

#include <cstdio>
#include <cstring>

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: window_info CAPTION|#CLASS|--stay\n");
    return 1;
  }
  std::printf("screen %d %d\n", GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN));
  std::fflush(stdout);
  if (std::strcmp(argv[1], "--stay") == 0) {
    for (;;) Sleep(INFINITE);
  }
  HWND window = argv[1][0] == '#' ? FindWindowA(argv[1], nullptr) : FindWindowA(nullptr, argv[1]);
  if (!window) return 2;
  RECT client = {0, 0, 0, 0};
  GetClientRect(window, &client);
  POINT origin = {0, 0};
  ClientToScreen(window, &origin);
  std::printf("client %ld %ld %ld %ld\n", static_cast<long>(origin.x), static_cast<long>(origin.y),
              static_cast<long>(client.right - client.left), static_cast<long>(client.bottom - client.top));
  std::printf("iconic %d\n", IsIconic(window) ? 1 : 0);
  return 0;
}
