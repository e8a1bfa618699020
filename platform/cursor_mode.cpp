// The cursor modes (see cursor_mode.h and platform.h).
#include "platform/cursor_mode.h"

void CursorMode::end_look() {
  if (mode_ == Mode::look) backend_.capture(false);
  mode_ = Mode::idle;
}

// A new window is shown, raised and given the focus; it counts as focused
// until the system says otherwise. (On a server without a window manager a
// full-screen window may never hear that it has the focus, yet it gets every
// key.)
void CursorMode::window_changed() {
  end_look();
  focused_ = true;
  focus_came_back_ = false;
}

void CursorMode::focus_changed(bool focused) {
  if (focused == focused_) return;
  focused_ = focused;
  if (!focused) {
    // Pointing outlasts the focus (the position simply stands still); a
    // look lets the pointer go at once.
    if (mode_ == Mode::look) end_look();
    backend_.show_pointer(true);
    return;
  }
  backend_.show_pointer(shown_);
  focus_came_back_ = true;
}

void CursorMode::show(bool show) {
  shown_ = show;
  if (focused_) backend_.show_pointer(show);
}

void CursorMode::set(int x, int y) {
  set_x_ = x;
  set_y_ = y;
  standing_x_ = x;
  standing_y_ = y;
  read_since_set_ = false;
  if (!focused_) return;
  if (mode_ != Mode::look) {
    if (mode_ == Mode::pointing) mode_ = Mode::idle;
    // Over the title bar or a border the pointer stays free, so that the
    // click that gave the focus can still reach the window's buttons.
    if (!backend_.pointer_over_client()) return;
    backend_.capture(true);
    mode_ = Mode::look;
  }
  int dx = 0;
  int dy = 0;
  backend_.motion(&dx, &dy);  // the park: what moved before it does not count
}

void CursorMode::get(int* x, int* y) {
  const bool second_read = read_since_set_;
  read_since_set_ = true;
  if (!focused_ || focus_came_back_) {
    focus_came_back_ = false;
    last_x_ = *x = standing_x_;
    last_y_ = *y = standing_y_;
    return;
  }
  if (second_read && mode_ != Mode::pointing) {
    // Read twice with no park between: the program is pointing now.
    if (mode_ == Mode::look) {
      // Where the look has taken the pointer by now: no jump.
      int dx = 0;
      int dy = 0;
      backend_.motion(&dx, &dy);
      backend_.capture(false);
      last_x_ += dx;
      last_y_ += dy;
      backend_.warp(last_x_, last_y_);
      mode_ = Mode::pointing;
      standing_x_ = *x = last_x_;
      standing_y_ = *y = last_y_;
      return;
    }
    mode_ = Mode::pointing;
  }
  if (mode_ == Mode::look) {
    int dx = 0;
    int dy = 0;
    backend_.motion(&dx, &dy);
    *x = set_x_ + dx;
    *y = set_y_ + dy;
  } else if (mode_ == Mode::pointing) {
    backend_.position(x, y);
    standing_x_ = *x;
    standing_y_ = *y;
  } else {
    *x = standing_x_;
    *y = standing_y_;
  }
  last_x_ = *x;
  last_y_ = *y;
}
