// The mouse cursor on Win32, in the render window's client coordinates
// (GetCursorPos / SetCursorPos work on the screen; ScreenToClient and
// ClientToScreen translate). While the window has the focus and the program
// has hidden the cursor (the viewer's mouse look, the modeler's own cross),
// the pointer is confined to the client area with ClipCursor, so however
// fast the mouse moves between two frames it stays in the window. While
// another window has the focus the mouse is left alone: the cursor shows,
// nothing confines or moves it, and reading it returns the point last set,
// so the mouse look turns by nothing; the first read after the focus comes
// back does the same, so there is no jump.
#include "platform/platform.h"
#include "platform/win32_backend.h"

namespace {

bool focused = false;
bool hide_wanted = false;  // what the program asked for
bool hidden = false;       // what ShowCursor has been told
bool resync = false;       // the next read returns the point last set
POINT last_set = {0, 0};

bool owns_mouse() { return win32_render_window && focused && hide_wanted; }

// Brings ShowCursor's count and the confinement in line with the state.
void apply() {
  const bool hide = owns_mouse();
  if (hide != hidden) {
    ShowCursor(hide ? FALSE : TRUE);
    hidden = hide;
  }
  if (hide) {
    RECT client;
    GetClientRect(win32_render_window, &client);
    POINT corners[2] = {{client.left, client.top}, {client.right, client.bottom}};
    MapWindowPoints(win32_render_window, nullptr, corners, 2);
    RECT clip = {corners[0].x, corners[0].y, corners[1].x, corners[1].y};
    ClipCursor(&clip);
  } else {
    ClipCursor(nullptr);
  }
}

}  // namespace

void win32_cursor_focus(bool now_focused) {
  if (now_focused && !focused) resync = true;
  focused = now_focused;
  apply();
}

void win32_cursor_window_moved() {
  if (owns_mouse()) apply();
}

void win32_cursor_window_gone() {
  focused = false;
  apply();
}

void platform_show_cursor(bool show) {
  hide_wanted = !show;
  apply();
}

void platform_get_cursor(int* x, int* y) {
  POINT point = last_set;
  if (win32_render_window && focused && !resync) {
    if (GetCursorPos(&point)) {
      ScreenToClient(win32_render_window, &point);
    } else {
      point = last_set;
    }
  }
  if (focused) resync = false;
  *x = static_cast<int>(point.x);
  *y = static_cast<int>(point.y);
}

void platform_set_cursor(int x, int y) {
  last_set = POINT{x, y};
  if (!win32_render_window || !focused) return;
  POINT point = last_set;
  ClientToScreen(win32_render_window, &point);
  SetCursorPos(point.x, point.y);
}
