// The mouse cursor on Win32, in client coordinates of the render window
// (GetCursorPos / SetCursorPos work on the screen; ScreenToClient and
// ClientToScreen translate). The rules of looking and pointing are in
// cursor_mode.cpp, shared with the SDL layer. Win32 has no relative mouse
// mode of its own: a look confines the pointer to the client area with
// ClipCursor and puts it back at the client centre after each read of its
// motion, so the motion never runs into the edge of the window.
//
// A read just after SetCursorPos can still report where the pointer was
// before it (Wine updates the position from the X server's events, and an
// event from before the warp may be handled after it, tens of milliseconds
// later): the view would turn once by the whole distance. The position from
// before the last warp is kept until a read shows the pointer has moved on
// from both it and the warp's point; until then, a read of exactly that
// position is taken for the warp's point. A look's first warp takes the
// pointer from wherever it was (where a window opened under it, say), and
// what Wine reports late then need not be exactly the position read before
// it: for a quarter of a second after a look starts, every read is taken
// for the warp's point. (The pointer is hidden and held in the window; a
// look that starts with the focus seldom starts with a moving mouse.)
#include "platform/cursor_mode.h"
#include "platform/platform.h"
#include "platform/win32/win32_backend.h"

namespace {

POINT screen_point(int x, int y) {
  POINT point = {x, y};
  ClientToScreen(win32_render_window, &point);
  return point;
}

RECT client_on_screen() {
  RECT client = {0, 0, 0, 0};
  GetClientRect(win32_render_window, &client);
  POINT corners[2] = {{client.left, client.top}, {client.right, client.bottom}};
  MapWindowPoints(win32_render_window, nullptr, corners, 2);
  return RECT{corners[0].x, corners[0].y, corners[1].x, corners[1].y};
}

class Win32Backend : public CursorBackend {
 public:
  void capture(bool on) override {
    captured_ = on && win32_render_window;
    if (!captured_) {
      ClipCursor(nullptr);
      return;
    }
    confine();
    recentre();
    settle_until_ = GetTickCount() + settle_ms;
    settling_ = true;
  }
  void show_pointer(bool show) override {
    // ShowCursor keeps a count; only its sign matters here.
    if (show == shown_) return;
    ShowCursor(show ? TRUE : FALSE);
    shown_ = show;
  }
  void warp(int x, int y) override {
    if (!win32_render_window) return;
    const POINT before = client_position();
    const POINT point = screen_point(x, y);
    SetCursorPos(point.x, point.y);
    reference_ = POINT{x, y};
    if (before.x != x || before.y != y) {
      before_warp_ = before;
      watching_ = true;
    }
  }
  void position(int* x, int* y) override {
    const POINT point = current_position();
    *x = static_cast<int>(point.x);
    *y = static_cast<int>(point.y);
  }
  void motion(int* dx, int* dy) override {
    const POINT point = current_position();
    *dx = static_cast<int>(point.x - reference_.x);
    *dy = static_cast<int>(point.y - reference_.y);
    if (captured_) {
      recentre();
    } else {
      reference_ = point;
    }
  }
  bool pointer_over_client() override {
    if (!win32_render_window) return false;
    POINT point;
    if (!GetCursorPos(&point)) return false;
    const RECT client = client_on_screen();
    return WindowFromPoint(point) == win32_render_window && PtInRect(&client, point);
  }
  // The window moved or changed size: the confinement follows it.
  void window_moved() {
    if (captured_) confine();
  }
  void window_gone() {
    if (captured_) ClipCursor(nullptr);
    captured_ = false;
    watching_ = false;
  }

 private:
  POINT client_position() {
    POINT point = reference_;
    if (win32_render_window && GetCursorPos(&point)) ScreenToClient(win32_render_window, &point);
    return point;
  }
  // The position, with a late report of the one from before the last warp
  // read as the warp's point (see the top of the file).
  POINT current_position() {
    const POINT point = client_position();
    if (settling_ && captured_) {
      if (static_cast<LONG>(GetTickCount() - settle_until_) < 0) return reference_;
      settling_ = false;
    }
    if (!watching_ || same(point, reference_)) return point;
    if (same(point, before_warp_)) return reference_;
    watching_ = false;  // moved on: the old report can no longer come
    return point;
  }
  static bool same(POINT a, POINT b) { return a.x == b.x && a.y == b.y; }
  void confine() {
    const RECT clip = client_on_screen();
    ClipCursor(&clip);
  }
  void recentre() {
    RECT client = {0, 0, 0, 0};
    GetClientRect(win32_render_window, &client);
    warp(static_cast<int>((client.right - client.left) / 2), static_cast<int>((client.bottom - client.top) / 2));
  }

  bool captured_ = false;
  bool shown_ = true;
  POINT reference_ = {0, 0};  // client point the next motion is measured from
  POINT before_warp_ = {0, 0};  // where the pointer was before the last warp
  bool watching_ = false;       // a late report of before_warp_ may still come
  static const DWORD settle_ms = 250;
  DWORD settle_until_ = 0;  // GetTickCount() when a look's start has settled
  bool settling_ = false;
};

Win32Backend backend;
CursorMode cursor(backend);

}  // namespace

void win32_cursor_window_made() { cursor.window_changed(); }

void win32_cursor_focus(bool focused) { cursor.focus_changed(focused); }

void win32_cursor_window_moved() { backend.window_moved(); }

void win32_cursor_window_gone() {
  cursor.window_changed();
  backend.window_gone();
}

void platform_show_cursor(bool show) { cursor.show(show); }

void platform_get_cursor(int* x, int* y) { cursor.get(x, y); }

void platform_set_cursor(int x, int y) { cursor.set(x, y); }
