// The scripted platform (see fake_platform.h). Handles are small integers
// cast to pointers; they are never dereferenced.
#include "tests/fakes/fake_platform.h"

#include <cstdio>

#include "platform/display_fit.h"
#include "platform/message_records.h"

// Tests set fields of this one global struct, run code that calls the platform functions, then
// read back what those functions left in it. Most calls log themselves before their failure flag
// is looked at, so a step that fails still shows in the log. Opening a window stores handles and
// flags step by step, and closing reads them to decide what to undo. The state outlives a single
// test, so reset_fake_platform has to run between tests that must not see each other's calls.
FakePlatform fake_platform;

void reset_fake_platform() { fake_platform = FakePlatform{}; }

int fake_call_count(const std::string& name) {
  int n = 0;
  for (const std::string& call : fake_platform.calls) {
    // Without a colon, find gives npos and substr keeps the whole entry, so "swap" and "box:Quit?"
    // count under "swap" and "box".
    if (call.substr(0, call.find(':')) == name) ++n;
  }
  return n;
}

int fake_call_index(const std::string& entry) {
  for (size_t i = 0; i < fake_platform.calls.size(); ++i) {
    if (fake_platform.calls[i] == entry) return static_cast<int>(i);
  }
  return -1;
}

namespace {
void record(const std::string& call) { fake_platform.calls.push_back(call); }
// The counter starts at 1, so a handle is not null; the close relies on that to tell which parts
// exist.
const void* new_handle() { return reinterpret_cast<const void*>(static_cast<uintptr_t>(fake_platform.next_handle++)); }
}  // namespace

int platform_message_box(const char* text, const char* caption, unsigned style) {
  fake_platform.boxes.push_back(FakeBox{text ? text : "", caption ? caption : "", style});
  record(std::string("box:") + (text ? text : ""));
  // Only the low four bits select the buttons. Other kinds of box return here without using up a
  // scripted answer.
  if ((style & 0xF) != BOX_YESNO) return ANSWER_OK;
  if (fake_platform.answers.empty()) return ANSWER_NO;
  int answer = fake_platform.answers.front();
  fake_platform.answers.pop_front();
  return answer;
}

// The pointer refers to the string's own buffer, so it holds only until a test changes last_error
// or resets the fake.
const char* platform_last_error() { return fake_platform.last_error.c_str(); }

// The design's steps in Win32's order, each recorded under the name of the
// call it stands for; a failing step ends the open as a real layer's does.
WindowOpened platform_open_window(const WindowRequest& request) {
  WindowOpened opened;
  // The class stays registered after a refused display mode: the open that
  // follows goes on from there.
  if (!fake_platform.class_registered) {
    record("register_class");
    if (fake_platform.fail_register) {
      opened.failed = WindowStep::video;
      return opened;
    }
    fake_platform.class_registered = true;
  }
  if (request.fullscreen) {
    char detail[64];
    std::snprintf(detail, sizeof detail, "change_display:%dx%dx%d", request.width, request.height, request.bits);
    record(detail);
    // A refusal returns before mode_changed is set, so a later close logs no restore_display.
    if (fake_platform.display_result != DISPLAY_CHANGED) {
      opened.failed = WindowStep::display_mode;
      opened.display_result = fake_platform.display_result;
      return opened;
    }
    fake_platform.mode_changed = true;
  }
  // The display's factor is a question, not a step: not recorded.
  opened.scale = request.fullscreen ? 1.0 : fake_platform.display_scale;
  opened.letterboxed = request.fullscreen && fake_platform.fullscreen_letterboxed;
  char detail[128];
  std::snprintf(detail, sizeof detail, "create_window:%s,%dx%d,%s", request.title,
                scaled_length(request.width, opened.scale), scaled_length(request.height, opened.scale),
                request.fullscreen ? "fullscreen" : "windowed");
  record(detail);
  ++fake_platform.create_window_calls;
  // The counter has already been raised, so it is at least 1 here and a setting of 0 cannot match.
  // With 2, the first window succeeds and the second fails, counted across opens until a reset.
  if (fake_platform.fail_create_window ||
      fake_platform.fail_create_window_on_call == fake_platform.create_window_calls) {
    opened.failed = WindowStep::window;
    return opened;
  }
  // Kept in the fake as well as the result, so that after a later step fails the close still finds
  // a window to destroy.
  fake_platform.window = opened.window = new_handle();
  record("get_dc");
  if (fake_platform.fail_get_dc) {
    opened.failed = WindowStep::surface;
    return opened;
  }
  fake_platform.dc = opened.surface = new_handle();
  record("choose_pixel_format");
  if (fake_platform.fail_choose_format) {
    opened.failed = WindowStep::format_choice;
    return opened;
  }
  record("set_pixel_format");
  if (fake_platform.fail_set_format) {
    opened.failed = WindowStep::format_setting;
    return opened;
  }
  record("create_context");
  if (fake_platform.fail_create_context) {
    opened.failed = WindowStep::context_creation;
    return opened;
  }
  // Stored before activation: when make_current fails, the close still releases and deletes this
  // context.
  fake_platform.context = opened.context = new_handle();
  record("make_current");
  if (fake_platform.fail_make_current) {
    opened.failed = WindowStep::context_activation;
    return opened;
  }
  record("show_window");
  return opened;
}

// Undoes only what the open got to. A failure is reported through the callback but does not stop
// the sequence, and the field is cleared regardless, so a second close logs just unregister_class.
// The callback must be valid whenever a failure flag is set.
void platform_close_window(void (*failed)(CloseStep step)) {
  if (fake_platform.mode_changed) {
    record("restore_display");
    fake_platform.mode_changed = false;
  }
  if (fake_platform.context) {
    record("release_current");
    if (fake_platform.fail_release_current) failed(CloseStep::context_release);
    record("delete_context");
    if (fake_platform.fail_delete_context) failed(CloseStep::context_deletion);
    fake_platform.context = nullptr;
  }
  if (fake_platform.dc) {
    record("release_dc");
    if (fake_platform.fail_release_dc) failed(CloseStep::surface_release);
    fake_platform.dc = nullptr;
  }
  if (fake_platform.window) {
    record("destroy_window");
    if (fake_platform.fail_destroy_window) failed(CloseStep::window_destruction);
    fake_platform.window = nullptr;
  }
  // Runs even when nothing was opened, unlike the steps above.
  record("unregister_class");
  if (fake_platform.fail_unregister) failed(CloseStep::video_shutdown);
  fake_platform.class_registered = false;
}

void platform_window_size(int* width, int* height) {
  record("client_size");
  *width = fake_platform.client_width;
  *height = fake_platform.client_height;
}

void platform_present() {
  record("swap");
  ++fake_platform.swaps;
}

bool platform_peek_message(Message* message) {
  // A posted quit overtakes queued messages and is delivered once.
  if (fake_platform.quit_posted) {
    fake_platform.quit_posted = false;
    *message = quit_record(fake_platform.quit_code);
    return true;
  }
  if (fake_platform.messages.empty() && fake_platform.on_empty_queue) fake_platform.on_empty_queue();
  // The callback may have posted the quit itself. The nested call clears the flag first, so it
  // goes one level deep.
  if (fake_platform.quit_posted) return platform_peek_message(message);
  if (fake_platform.messages.empty()) return false;
  *message = fake_platform.messages.front();
  fake_platform.messages.pop_front();
  return true;
}

// Never blocks: with nothing pending it runs the callback once and returns, whether or not a
// message was added.
void platform_wait_message() {
  record("wait_message");
  if (fake_platform.quit_posted || !fake_platform.messages.empty()) return;
  if (fake_platform.on_empty_queue) fake_platform.on_empty_queue();
}

void platform_post_quit(int code) {
  record("post_quit");
  fake_platform.quit_posted = true;
  fake_platform.quit_code = code;
}

void platform_show_cursor(bool show) {
  record(show ? "show_cursor:1" : "show_cursor:0");
  fake_platform.cursor_visible = show;
}

void platform_get_cursor(int* x, int* y) {
  *x = fake_platform.cursor_x;
  *y = fake_platform.cursor_y;
}

void platform_set_cursor(int x, int y) {
  char detail[64];
  std::snprintf(detail, sizeof detail, "set_cursor:%d,%d", x, y);
  record(detail);
  fake_platform.cursor_x = x;
  fake_platform.cursor_y = y;
}

// Time stands still until a test changes these fields.
int64_t platform_counter_frequency() { return fake_platform.counter_frequency; }
int64_t platform_counter() { return fake_platform.counter_value; }
uint32_t platform_milliseconds() { return fake_platform.milliseconds; }
