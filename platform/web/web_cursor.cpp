// The mouse cursor in a web page, in pixels of the canvas: the viewer's look
// through pointer lock, which hides the pointer and reports motion only; the
// modeler's pointing through the position over the canvas. A page cannot
// move the pointer, so a warp only records where the pointer is taken to be.
// The browser grants pointer lock only on a user's action, and ends it on
// Esc by itself.
// The rules of the modes are in cursor_mode.cpp.
#include <emscripten.h>
#include <emscripten/html5.h>

#include "platform/cursor_mode.h"
#include "platform/platform.h"
#include "platform/web/web_internal.h"

namespace {

bool canvas_present = false;
bool locked = false;
bool over_canvas = false;
int pointer_x = 0, pointer_y = 0;  // the last position over the canvas
int motion_x = 0, motion_y = 0;    // locked motion not yet read
// The program parks the cursor every frame (the viewer's look) rather than
// pointing with it; the look itself may wait for the pointer to come over
// the canvas.
bool parking = false;

// The browser grants the lock within a moment of a user's action (the click
// that answered the start dialog, a key); otherwise it refuses, and the next
// press of a button on the canvas asks again.
EM_JS(void, page_request_lock, (), {
  var canvas = document.getElementById("canvas");
  if (!canvas) return;
  var ask = function() {
    try {
      var asked = canvas.requestPointerLock();
      if (asked && asked.catch) asked.catch(function() {});
    } catch (e) {
    }
  };
  if (!canvas.spindoraRetryLock) {
    canvas.spindoraRetryLock = function() {
      if (canvas.spindoraWantsLock && document.pointerLockElement !== canvas) ask();
    };
    canvas.addEventListener("mousedown", canvas.spindoraRetryLock);
  }
  canvas.spindoraWantsLock = true;
  ask();
});

EM_JS(void, page_release_lock, (), {
  var canvas = document.getElementById("canvas");
  if (canvas) canvas.spindoraWantsLock = false;
  if (document.pointerLockElement) document.exitPointerLock();
});

EM_JS(void, page_canvas_cursor, (int show), {
  var canvas = document.getElementById("canvas");
  if (canvas) canvas.style.cursor = show ? "auto" : "none";
});

class WebBackend : public CursorBackend {
 public:
  void capture(bool on) override {
    motion_x = motion_y = 0;
    if (on) {
      page_request_lock();
    } else {
      page_release_lock();
    }
  }
  void show_pointer(bool show) override { page_canvas_cursor(show ? 1 : 0); }
  void warp(int x, int y) override {
    pointer_x = x;
    pointer_y = y;
  }
  void position(int* x, int* y) override {
    *x = pointer_x;
    *y = pointer_y;
  }
  void motion(int* dx, int* dy) override {
    *dx = motion_x;
    *dy = motion_y;
    motion_x = motion_y = 0;
  }
  bool pointer_over_client() override { return canvas_present && (over_canvas || locked); }
};

WebBackend backend;
CursorMode cursor(backend);

}  // namespace

void web_cursor_window(bool present) {
  canvas_present = present;
  parking = false;
  over_canvas = false;
  if (!present) page_release_lock();
  cursor.window_changed();
}

void web_cursor_focus(bool focused) { cursor.focus_changed(focused); }

// Ended by the browser (Esc), the lock is not asked for again at once (the
// browser would grant it within a moment of the last key): the look stands
// still until a click on the canvas locks the pointer again.
void web_cursor_lock_changed(bool now_locked) {
  locked = now_locked;
  motion_x = motion_y = 0;
}

void web_cursor_moved(int x, int y, int dx, int dy) {
  over_canvas = true;
  if (locked) {
    motion_x += dx;
    motion_y += dy;
  } else {
    pointer_x = x;
    pointer_y = y;
  }
}

void web_cursor_over_canvas(bool over) { over_canvas = over; }

void web_cursor_touch_look(int dx, int dy) {
  over_canvas = true;
  if (!cursor.looking()) return;
  motion_x += dx;
  motion_y += dy;
}

bool web_cursor_press_takes_lock() { return canvas_present && !locked && (cursor.looking() || parking); }

void platform_show_cursor(bool show) { cursor.show(show); }

void platform_get_cursor(int* x, int* y) {
  cursor.get(x, y);
  if (cursor.pointing()) parking = false;
}

void platform_set_cursor(int x, int y) {
  cursor.set(x, y);
  parking = true;
}
