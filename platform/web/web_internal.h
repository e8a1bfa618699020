// What the web backend's files tell each other: the canvas that stands in
// for the render window, its input, and whether a dialog holds the page.
#pragma once

#include "platform/platform.h"

// The CSS selector of the render window's canvas.
extern const char* const web_canvas_selector;

// A fresh canvas was made the render window (true) or taken away (false):
// the input callbacks that belong to it are set or cleared.
void web_events_canvas(bool present);
// The page's key, focus and drop events are heard from now on (from the
// start question on, before any window).
void web_listen_to_page();
// Puts a message at the end of the queue.
void web_queue_message(const Message& message);

// The render window appeared or went away: the cursor starts over.
void web_cursor_window(bool present);
void web_cursor_focus(bool focused);
// Pointer lock was granted or ended (the browser ends it on Esc itself).
void web_cursor_lock_changed(bool locked);
// The mouse moved over the canvas: its position in canvas pixels and the
// motion reported while the pointer is locked.
void web_cursor_moved(int x, int y, int dx, int dy);
void web_cursor_over_canvas(bool over);
// A finger dragged over the canvas, in canvas pixels: the look's motion,
// as a locked pointer's would be.
void web_cursor_touch_look(int dx, int dy);
// A button pressed on the canvas now only asks for the pointer lock (the
// viewer looks but the browser has not granted the lock): true.
bool web_cursor_press_takes_lock();

// A dropped or picked file is copied into the page's memory as
// web_dropped_prefix N "/" its name, a folder of its own for each.
constexpr char web_dropped_prefix[] = "/tmp/dropped-";

// While a dialog is shown, keys belong to it and not to the program.
bool web_dialog_open();
