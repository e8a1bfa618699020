// The message queue on Win32. PeekMessageA takes one message without
// waiting; TranslateMessage and DispatchMessageA hand it to the window
// procedure, which turns it into the program's Message records (see
// win32_message_map.h) and keeps them here until platform_peek_message
// returns them. Messages that Windows sends to the procedure directly
// (WM_SIZE and WM_ACTIVATE while the window is made, shown or destroyed) are
// kept the same way, so the program sees them in the order they came.
// Files dropped on the window (WM_DROPFILES) become one drop message each,
// their paths in UTF-8. The middle button captures the mouse while it is
// held, so that a drag released outside the window still ends.
#include <cstdio>
#include <deque>
#include <string>

#include "platform/message_records.h"
#include "platform/platform.h"
#include "platform/win32/win32_backend.h"
#include "platform/win32_message_map.h"

#include <shellapi.h>

namespace {

std::deque<Message> pending;
std::deque<std::string> dropped_paths;  // one per MSG_DROPFILE in pending
std::string current_drop;               // the path of the drop message last taken
Win32WindowState window_state;

void queue_dropped_files(HDROP drop) {
  const UINT count = DragQueryFileW(drop, 0xFFFFFFFF, nullptr, 0);
  for (UINT i = 0; i < count; ++i) {
    const UINT length = DragQueryFileW(drop, i, nullptr, 0);
    std::wstring name(static_cast<size_t>(length) + 1, L'\0');
    if (DragQueryFileW(drop, i, &name[0], length + 1) == 0) continue;
    name.resize(length);
    dropped_paths.push_back(win32_utf8(name.c_str()));
    pending.push_back(message_of(MSG_DROPFILE));
  }
  DragFinish(drop);
}

// WM_DPICHANGED: the window takes the rectangle Windows suggests for the
// new DPI (the same size in inches), so the MSG_SIZE of that size is queued
// before the MSG_SCALE the message itself becomes.
void take_suggested_rectangle(HWND window, LPARAM lparam) {
  const RECT* r = reinterpret_cast<const RECT*>(lparam);
  if (!r) return;
  SetWindowPos(window, nullptr, r->left, r->top, r->right - r->left, r->bottom - r->top,
               SWP_NOZORDER | SWP_NOACTIVATE);
}

const UINT wm_dpichanged = 0x02E0;

}  // namespace

LRESULT CALLBACK win32_window_proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_NCCREATE) window_state = Win32WindowState{};  // a new window, not minimized
  if (message == wm_dpichanged) take_suggested_rectangle(window, lparam);
  const Win32Translation translation =
      win32_translate_message(window_state, message, static_cast<uint64_t>(wparam), static_cast<int64_t>(lparam));
  for (int i = 0; i < translation.count; ++i) pending.push_back(translation.message[i]);
  switch (message) {
    case WM_ACTIVATE:
      win32_cursor_focus(window_state.focused && !window_state.minimized);
      win32_full_screen_activation(window, window_state.focused, window_state.minimized);
      break;
    case WM_MBUTTONDOWN:
      SetCapture(window);
      break;
    case WM_MBUTTONUP:
      ReleaseCapture();
      break;
    case WM_DROPFILES:
      queue_dropped_files(reinterpret_cast<HDROP>(wparam));
      return 0;
    case WM_SIZE:
      // Minimizing may come before the window loses the activation, or
      // without it (with no other window to activate): the minimized window
      // lets the pointer go here, before the confinement could follow it.
      win32_cursor_focus(window_state.focused && !window_state.minimized);
      win32_cursor_window_moved();
      win32_full_screen_activation(window, window_state.focused, window_state.minimized);
      break;
    case WM_MOVE:
      win32_cursor_window_moved();
      break;
    default:
      break;
  }
  if (!translation.pass_on) return 0;
  return DefWindowProcA(window, message, wparam, lparam);
}

bool platform_peek_message(Message* message) {
  if (pending.empty()) {
    MSG msg;
    if (!PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) return false;
    if (msg.message == WM_QUIT) {
      *message = quit_record(static_cast<int>(msg.wParam));
      return true;
    }
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
    // A message with no record of its own (WM_PAINT, mouse motion, ...) is
    // still a message taken: the loop handles messages before it draws.
    if (pending.empty()) {
      *message = message_of(MSG_OTHER);
      return true;
    }
  }
  *message = pending.front();
  pending.pop_front();
  if (message->kind == MSG_DROPFILE) {
    current_drop = dropped_paths.front();
    dropped_paths.pop_front();
    message->path = current_drop.c_str();
  }
  return true;
}

void platform_post_quit(int code) { PostQuitMessage(code); }

void platform_wait_message() {
  if (!pending.empty()) return;
  WaitMessage();
}

namespace {
char last_error[512] = "";
}  // namespace

void win32_remember_reason(const char* reason) { std::snprintf(last_error, sizeof last_error, "%s", reason); }

void win32_remember_failure(const char* call) {
  const DWORD error = GetLastError();
  if (error == ERROR_SUCCESS) {
    // The call failed without saying why.
    std::snprintf(last_error, sizeof last_error, "%s failed without a reason", call);
    return;
  }
  char reason[256] = "";
  DWORD length = FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, error, 0,
                                reason, sizeof reason, nullptr);
  while (length > 0 && (reason[length - 1] == '\n' || reason[length - 1] == '\r' || reason[length - 1] == ' ')) {
    reason[--length] = '\0';
  }
  std::snprintf(last_error, sizeof last_error, "%s: %s (error %lu)", call, length ? reason : "no reason given",
                static_cast<unsigned long>(error));
}

const char* platform_last_error() { return last_error; }
