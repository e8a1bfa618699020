// The scripted platform (see fake_platform.h). Handles are small integers
// cast to the opaque handle types; they are never dereferenced.
#include "tests/fakes/fake_platform.h"

#include <cstdio>

FakePlatform fake_platform;

void reset_fake_platform() { fake_platform = FakePlatform{}; }

int fake_call_count(const std::string& name) {
  int n = 0;
  for (const std::string& call : fake_platform.calls) {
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
template <typename T>
T* new_handle() {
  return reinterpret_cast<T*>(static_cast<uintptr_t>(fake_platform.next_handle++));
}
}  // namespace

int platform_message_box(const char* text, const char* caption, unsigned style) {
  fake_platform.boxes.push_back(FakeBox{text ? text : "", caption ? caption : "", style});
  record(std::string("box:") + (text ? text : ""));
  if ((style & 0xF) != BOX_YESNO) return ANSWER_OK;
  if (fake_platform.answers.empty()) return ANSWER_NO;
  int answer = fake_platform.answers.front();
  fake_platform.answers.pop_front();
  return answer;
}

const char* platform_last_error() { return fake_platform.last_error.c_str(); }

int platform_change_display(int width, int height, int bits) {
  char detail[64];
  std::snprintf(detail, sizeof detail, "change_display:%dx%dx%d", width, height, bits);
  record(detail);
  return fake_platform.display_result;
}

void platform_restore_display() { record("restore_display"); }

bool platform_register_class() {
  record("register_class");
  return !fake_platform.fail_register;
}

bool platform_unregister_class() {
  record("unregister_class");
  return !fake_platform.fail_unregister;
}

WindowHandle platform_create_window(const char* title, int width, int height, bool fullscreen) {
  char detail[128];
  std::snprintf(detail, sizeof detail, "create_window:%s,%dx%d,%s", title, width, height,
                fullscreen ? "fullscreen" : "windowed");
  record(detail);
  ++fake_platform.create_window_calls;
  if (fake_platform.fail_create_window) return nullptr;
  if (fake_platform.fail_create_window_on_call == fake_platform.create_window_calls) return nullptr;
  return new_handle<PlatformWindow>();
}

bool platform_destroy_window(WindowHandle) {
  record("destroy_window");
  return !fake_platform.fail_destroy_window;
}

void platform_show_window(WindowHandle) { record("show_window"); }

// A question about the display, not a step: not recorded, so that the call
// sequences of the start-up stay as they are.
double platform_display_scale() { return fake_platform.display_scale; }
bool platform_fullscreen_letterboxed() { return fake_platform.fullscreen_letterboxed; }

void platform_client_size(WindowHandle, int* width, int* height) {
  record("client_size");
  *width = fake_platform.client_width;
  *height = fake_platform.client_height;
}

DeviceContext platform_get_dc(WindowHandle) {
  record("get_dc");
  if (fake_platform.fail_get_dc) return nullptr;
  return new_handle<PlatformDC>();
}

bool platform_release_dc(WindowHandle, DeviceContext) {
  record("release_dc");
  return !fake_platform.fail_release_dc;
}

int platform_choose_pixel_format(DeviceContext, const PixelFormatRequest*) {
  record("choose_pixel_format");
  return fake_platform.fail_choose_format ? 0 : 1;
}

bool platform_set_pixel_format(DeviceContext, int, const PixelFormatRequest*) {
  record("set_pixel_format");
  return !fake_platform.fail_set_format;
}

RenderContext platform_create_context(DeviceContext) {
  record("create_context");
  if (fake_platform.fail_create_context) return nullptr;
  return new_handle<PlatformGLContext>();
}

bool platform_make_current(DeviceContext, RenderContext context) {
  if (!context) {
    record("release_current");
    return !fake_platform.fail_release_current;
  }
  record("make_current");
  return !fake_platform.fail_make_current;
}

bool platform_delete_context(RenderContext) {
  record("delete_context");
  return !fake_platform.fail_delete_context;
}

void platform_swap_buffers(DeviceContext) {
  record("swap");
  ++fake_platform.swaps;
}

bool platform_peek_message(Message* message) {
  if (fake_platform.quit_posted) {
    fake_platform.quit_posted = false;
    *message = Message{MSG_QUIT, static_cast<uintptr_t>(fake_platform.quit_code), 0};
    return true;
  }
  if (fake_platform.messages.empty() && fake_platform.on_empty_queue) fake_platform.on_empty_queue();
  if (fake_platform.quit_posted) return platform_peek_message(message);
  if (fake_platform.messages.empty()) return false;
  *message = fake_platform.messages.front();
  fake_platform.messages.pop_front();
  return true;
}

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

int64_t platform_counter_frequency() { return fake_platform.counter_frequency; }
int64_t platform_counter() { return fake_platform.counter_value; }
uint32_t platform_milliseconds() { return fake_platform.milliseconds; }
