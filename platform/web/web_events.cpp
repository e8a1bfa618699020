// The message queue in a web page: the browser's key, mouse, focus and
// visibility events (emscripten/html5.h) become the program's window
// messages, kept in a queue that the loop takes from one at a time without
// waiting. Keys are read as on a desktop: the number row by its place,
// letters by the letter printed on them (web_key_codes.cpp). Keys with Alt
// held, and F10, become system-key messages, which never reach the key
// table and stay the browser's too. Keys pressed with Ctrl or Meta held are the browser's
// shortcuts (Ctrl+R, Ctrl+L, Ctrl+F, Cmd+Q) and do not reach the program at
// all. Of the rest, the keys the program reads are kept from the browser (no
// scrolling on the arrows, no help page on F1); while a dialog is shown they
// belong to the dialog. A file dropped on the page (or chosen with the page's
// file button) is copied into the page's in-memory file system under its own
// name and becomes a drop message with that path, as on a desktop; several
// dropped at once come one message each. The copy goes once the program has
// taken the message. Touch on the canvas looks, flies and clicks, and the
// page's key buttons press keys.
#include <emscripten.h>
#include <emscripten/html5.h>

#include <unistd.h>

#include <deque>
#include <string>

#include "platform/files.h"
#include "platform/key_message.h"
#include "platform/keycodes.h"
#include "platform/message_records.h"
#include "platform/platform.h"
#include "platform/web_canvas_point.h"
#include "platform/web/web_internal.h"
#include "platform/web_key_codes.h"

namespace {

std::deque<Message> queue;
std::deque<std::string> dropped_paths;  // of the drop messages in the queue, in order
std::string dropped_path;               // the path of the last drop message, until the next
std::string path_space;                 // where the page writes a dropped file's path
bool drop_to_free = false;              // dropped_path is still in memory
unsigned swallowed_buttons = 0;         // pressed to take the pointer lock, not yet let go
bool quit_posted = false;
int quit_code = 0;
bool listening = false;
bool focused = true;
bool hidden = false;

Message make(unsigned kind) { return message_of(kind); }

// A hidden page (its tab in the background) counts as minimized.
void queue_activate() { web_queue_message(activate_record(focused, hidden)); }

// While the pointer is locked or the page is full screen, Esc ends that, as
// browsers require, and not the program; the next Esc is the program's. A
// browser does this itself and may still pass the key on; input that does
// not come through the browser's own handling (a test's, say) gets the same
// from here.
EM_JS(void, end_lock_and_fullscreen, (), {
  if (document.pointerLockElement) document.exitPointerLock();
  if (document.fullscreenElement) document.exitFullscreen().catch(function() {});
});

bool escape_is_the_browsers() {
  EmscriptenPointerlockChangeEvent lock;
  EmscriptenFullscreenChangeEvent full;
  return (emscripten_get_pointerlock_status(&lock) == EMSCRIPTEN_RESULT_SUCCESS && lock.isActive) ||
         (emscripten_get_fullscreen_status(&full) == EMSCRIPTEN_RESULT_SUCCESS && full.isFullscreen);
}

EM_BOOL on_key(int type, const EmscriptenKeyboardEvent* event, void*) {
  if (web_dialog_open()) return EM_FALSE;
  const int vk = vk_from_dom_key(event->key, event->code);
  if (vk == 0) return EM_FALSE;  // the browser's own keys stay the browser's
  const bool down = type == EMSCRIPTEN_EVENT_KEYDOWN;
  if (event->ctrlKey || event->metaKey) {
    // A browser shortcut. Its key may have gone down before Ctrl did, so a
    // release still clears it.
    if (!down) web_queue_message(key_record(MSG_KEYUP, vk));
    return EM_FALSE;
  }
  if (vk == VK_ESCAPE && down && escape_is_the_browsers()) {
    end_lock_and_fullscreen();
    return EM_FALSE;
  }
  const Message message = key_record(key_message_type(vk, event->altKey != 0, down), vk);
  web_queue_message(message);
  // System keys go on to the browser (Alt+Left goes back, as Alt+F4 closes
  // a desktop window), and so do the keys the program does not read.
  if (message.kind == MSG_SYSKEYDOWN || message.kind == MSG_SYSKEYUP) return EM_FALSE;
  return web_key_is_the_programs(vk) ? EM_TRUE : EM_FALSE;
}

// A position over the canvas element in the canvas's own pixels.
void canvas_point(long css_x, long css_y, int* x, int* y) {
  int width = 0;
  int height = 0;
  double css_width = 0;
  double css_height = 0;
  emscripten_get_canvas_element_size(web_canvas_selector, &width, &height);
  emscripten_get_element_css_size(web_canvas_selector, &css_width, &css_height);
  canvas_point_from_css(static_cast<double>(css_x), static_cast<double>(css_y), width, height, css_width, css_height,
                        x, y);
}

EM_BOOL on_mouse(int type, const EmscriptenMouseEvent* event, void*) {
  int x = 0;
  int y = 0;
  canvas_point(event->targetX, event->targetY, &x, &y);
  switch (type) {
    case EMSCRIPTEN_EVENT_MOUSEMOVE:
      web_cursor_moved(x, y, static_cast<int>(event->movementX), static_cast<int>(event->movementY));
      return EM_FALSE;
    case EMSCRIPTEN_EVENT_MOUSEENTER:
      web_cursor_over_canvas(true);
      return EM_FALSE;
    case EMSCRIPTEN_EVENT_MOUSELEAVE:
      web_cursor_over_canvas(false);
      return EM_FALSE;
    default:
      break;
  }
  const bool down = type == EMSCRIPTEN_EVENT_MOUSEDOWN;
  const unsigned button = event->button < 3 ? 1u << event->button : 0u;
  // A press while the viewer waits for the pointer lock asks for it
  // (web_cursor.cpp) and is only that: it does not fly, and neither does its
  // release.
  if (down && web_cursor_press_takes_lock()) {
    swallowed_buttons |= button;
    return EM_TRUE;
  }
  if (!down && (swallowed_buttons & button) != 0) {
    swallowed_buttons &= ~button;
    return EM_TRUE;
  }
  if (down) web_cursor_moved(x, y, 0, 0);
  if (event->button == 0) {
    web_queue_message(button_record(down, VK_LBUTTON));
  } else if (event->button == 1) {
    web_queue_message(button_record(down, VK_MBUTTON));
  } else if (event->button == 2) {
    web_queue_message(button_record(down, VK_RBUTTON));
  } else {
    web_queue_message(make(MSG_OTHER));
  }
  return EM_TRUE;
}

EM_BOOL on_focus(int type, const EmscriptenFocusEvent*, void*) {
  const bool gained = type == EMSCRIPTEN_EVENT_FOCUS;
  if (gained == focused) return EM_FALSE;
  focused = gained;
  web_cursor_focus(gained);
  queue_activate();
  return EM_FALSE;
}

EM_BOOL on_visibility(int, const EmscriptenVisibilityChangeEvent* event, void*) {
  hidden = event->hidden != 0;
  queue_activate();
  return EM_FALSE;
}

EM_BOOL on_pointer_lock(int, const EmscriptenPointerlockChangeEvent* event, void*) {
  web_cursor_lock_changed(event->isActive != 0);
  return EM_FALSE;
}

// The page takes files dragged onto it instead of opening them itself, and
// those chosen with its file button (Module.spindoraOpenFiles). Each one goes
// to a folder of its own in memory (two drops of the same name stay apart),
// and the program hears of it once it is there. A file larger than the
// largest the program reads is read only that far and one byte more: its
// reader refuses it by its size, and the page never holds the whole of it.
EM_JS(void, listen_for_drops, (int most_bytes, const char* prefix_text), {
  var drops = 0;
  var prefix = UTF8ToString(prefix_text);
  function over(event) {
    if (!event.dataTransfer) return;
    event.preventDefault();
    event.dataTransfer.dropEffect = 'copy';
  }
  function give(file, bytes) {
    var folder = prefix + (++drops);
    FS.mkdir(folder);
    var path = folder + '/' + file.name.split('/').join('_');
    FS.writeFile(path, bytes);
    var size = lengthBytesUTF8(path) + 1;
    var space = _web_drop_path_space(size);
    stringToUTF8(path, space, size);
    _web_drop_path_written();
  }
  // Read in turn, so that the messages keep the order of the files.
  function take(files) {
    (function next() {
      var file = files.shift();
      if (!file) return;
      var reader = new FileReader();
      reader.onload = function() {
        if (document.body.dataset.state !== 'ended') give(file, new Uint8Array(reader.result));
        next();
      };
      reader.onerror = next;
      reader.readAsArrayBuffer(file.size > most_bytes ? file.slice(0, most_bytes + 1) : file);
    })();
  }
  Module.spindoraOpenFiles = function(list) { take(Array.prototype.slice.call(list || [])); };
  window.addEventListener('dragenter', over);
  window.addEventListener('dragover', over);
  window.addEventListener('drop', function(event) {
    if (!event.dataTransfer) return;
    event.preventDefault();
    take(Array.prototype.slice.call(event.dataTransfer.files || []));
  });
});

// The dropped file the program has taken, and its folder, go from memory.
void free_dropped_file() {
  if (!drop_to_free) return;
  drop_to_free = false;
  unlink(dropped_path.c_str());
  const size_t slash = dropped_path.rfind('/');
  if (slash != std::string::npos && slash > 0) rmdir(dropped_path.substr(0, slash).c_str());
}

// Touch on the canvas: one finger dragged looks around, two fly (spread
// apart forward, pinched back), and a tap is a click where it touched (a
// point in the modeler). The page scrolls and zooms no more over it.
EM_JS(void, listen_for_touch, (), {
  var canvas = document.getElementById('canvas');
  if (!canvas) return;
  canvas.style.touchAction = 'none';
  var last = null;      // the touches' last positions, by identifier
  var spread = 0;       // the two fingers' last distance apart
  var start = null;     // where and when a single touch began, for a tap
  function scale() { return canvas.width / Math.max(1, canvas.getBoundingClientRect().width); }
  function positions(list) {
    var out = {};
    for (var i = 0; i < list.length; i++) out[list[i].identifier] = [list[i].clientX, list[i].clientY];
    return out;
  }
  function distance(list) {
    return list.length < 2 ? 0 : Math.hypot(list[0].clientX - list[1].clientX, list[0].clientY - list[1].clientY);
  }
  canvas.addEventListener('touchstart', function(event) {
    event.preventDefault();
    _web_touch_over(1);
    last = positions(event.touches);
    spread = distance(event.touches);
    start = event.touches.length === 1 ? {x: event.touches[0].clientX, y: event.touches[0].clientY, moved: false}
                                       : null;
  }, {passive: false});
  canvas.addEventListener('touchmove', function(event) {
    event.preventDefault();
    var now = positions(event.touches);
    if (event.touches.length === 1) {
      var id = event.touches[0].identifier;
      if (last && last[id]) {
        var dx = now[id][0] - last[id][0];
        var dy = now[id][1] - last[id][1];
        if (start && Math.hypot(now[id][0] - start.x, now[id][1] - start.y) > 8) start.moved = true;
        if (!start || start.moved) _web_touch_look(Math.round(dx * scale()), Math.round(dy * scale()));
      }
    } else if (event.touches.length === 2) {
      var apart = distance(event.touches);
      if (Math.abs(apart - spread) >= 2) {
        _web_touch_fly(apart > spread ? 1 : -1);
        spread = apart;
      }
    }
    last = now;
  }, {passive: false});
  function end(event) {
    event.preventDefault();
    if (start && !start.moved && event.touches.length === 0) {
      var box = canvas.getBoundingClientRect();
      _web_touch_tap(Math.floor((start.x - box.left) * scale()), Math.floor((start.y - box.top) * scale()));
    }
    start = null;
    last = positions(event.touches);
    spread = distance(event.touches);
  }
  canvas.addEventListener('touchend', end, {passive: false});
  canvas.addEventListener('touchcancel', end, {passive: false});
});

// Key, focus, visibility, pointer-lock and button-release events and drops
// are the page's and are heard from the first window on.
void listen_to_page() {
  if (listening) return;
  listening = true;
  listen_for_drops(static_cast<int>(platform_largest_user_file), web_dropped_prefix);
  emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_TRUE, on_key);
  emscripten_set_keyup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_TRUE, on_key);
  emscripten_set_focus_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_TRUE, on_focus);
  emscripten_set_blur_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_TRUE, on_focus);
  emscripten_set_visibilitychange_callback(nullptr, EM_TRUE, on_visibility);
  emscripten_set_pointerlockchange_callback(EMSCRIPTEN_EVENT_TARGET_DOCUMENT, nullptr, EM_TRUE, on_pointer_lock);
  // A button let go off the canvas is let go all the same.
  emscripten_set_mouseup_callback(EMSCRIPTEN_EVENT_TARGET_DOCUMENT, nullptr, EM_TRUE, on_mouse);
}

}  // namespace

void web_queue_message(const Message& message) { queue.push_back(message); }

// Drops are taken from the start question on; they wait in the queue until
// the loop reads it.
void web_listen_to_page() { listen_to_page(); }

// The page's side of a drop: room for the path, then word that it is there.
extern "C" EMSCRIPTEN_KEEPALIVE char* web_drop_path_space(int size) {
  path_space.assign(static_cast<size_t>(size > 0 ? size : 1), '\0');
  return &path_space[0];
}

// The page's touch and its row of key buttons (web/index.html). A button
// is a key pressed and let go as the button is; none while a dialog shows.
extern "C" EMSCRIPTEN_KEEPALIVE void web_touch_key(int vk, int down) {
  if (web_dialog_open() || vk <= 0 || vk > 0xFF) return;
  web_queue_message(key_record(down ? MSG_KEYDOWN : MSG_KEYUP, vk));
}

extern "C" EMSCRIPTEN_KEEPALIVE void web_touch_over(int over) { web_cursor_over_canvas(over != 0); }

extern "C" EMSCRIPTEN_KEEPALIVE void web_touch_look(int dx, int dy) { web_cursor_touch_look(dx, dy); }

// Each step of the fingers apart or together flies one frame's worth.
extern "C" EMSCRIPTEN_KEEPALIVE void web_touch_fly(int direction) {
  const int vk = direction > 0 ? VK_UP : VK_DOWN;
  web_queue_message(key_record(MSG_KEYDOWN, vk));
  web_queue_message(key_record(MSG_KEYUP, vk));
}

extern "C" EMSCRIPTEN_KEEPALIVE void web_touch_tap(int x, int y) {
  web_cursor_moved(x, y, 0, 0);
  web_queue_message(button_record(true, VK_LBUTTON));
  web_queue_message(button_record(false, VK_LBUTTON));
}

extern "C" EMSCRIPTEN_KEEPALIVE void web_drop_path_written() {
  dropped_paths.push_back(path_space.c_str());
  web_queue_message(make(MSG_DROPFILE));
}

// A new window starts shown and focused, as the loop presumes; the mouse
// events are those of its canvas. (A canvas taken away takes its listeners
// with it.)
void web_events_canvas(bool present) {
  listen_to_page();
  if (!present) return;
  focused = true;
  emscripten_set_mousedown_callback(web_canvas_selector, nullptr, EM_TRUE, on_mouse);
  emscripten_set_mousemove_callback(web_canvas_selector, nullptr, EM_TRUE, on_mouse);
  emscripten_set_mouseenter_callback(web_canvas_selector, nullptr, EM_TRUE, on_mouse);
  emscripten_set_mouseleave_callback(web_canvas_selector, nullptr, EM_TRUE, on_mouse);
  listen_for_touch();
}

bool platform_peek_message(Message* message) {
  free_dropped_file();
  if (quit_posted) {
    quit_posted = false;
    *message = quit_record(quit_code);
    return true;
  }
  if (queue.empty()) return false;
  *message = queue.front();
  queue.pop_front();
  if (message->kind == MSG_DROPFILE) {
    dropped_path = dropped_paths.front();
    dropped_paths.pop_front();
    message->path = dropped_path.c_str();
    drop_to_free = true;
  }
  return true;
}

// The page is hidden: the program gives the browser its turn until a
// message comes (a hidden page's timers run rarely, so this costs nothing).
void platform_wait_message() {
  while (!quit_posted && queue.empty()) emscripten_sleep(50);
}

void platform_post_quit(int code) {
  quit_posted = true;
  quit_code = code;
}
