// Win32 window messages to the program's Message records (see the header).
#include "platform/win32_message_map.h"

#include "platform/keycodes.h"
#include "platform/message_records.h"

namespace {

// The message numbers and parameter values as <windows.h> defines them.
const unsigned wm_size = 0x0005;
const unsigned wm_activate = 0x0006;
const unsigned wm_close = 0x0010;
const unsigned wm_keydown = 0x0100;
const unsigned wm_keyup = 0x0101;
const unsigned wm_syskeydown = 0x0104;
const unsigned wm_syskeyup = 0x0105;
const unsigned wm_lbuttondown = 0x0201;
const unsigned wm_lbuttonup = 0x0202;
const unsigned wm_rbuttondown = 0x0204;
const unsigned wm_rbuttonup = 0x0205;
const unsigned wm_mbuttondown = 0x0207;
const unsigned wm_mbuttonup = 0x0208;
const uint64_t wa_inactive = 0;
const uint64_t size_restored = 0;
const uint64_t size_minimized = 1;
const uint64_t size_maximized = 2;

unsigned low_word(uint64_t value) { return static_cast<unsigned>(value & 0xFFFF); }
unsigned high_word(uint64_t value) { return static_cast<unsigned>((value >> 16) & 0xFFFF); }

// A key message's virtual-key code, in the low byte of its wparam.
Message key_of(unsigned kind, uint64_t wparam) { return key_record(kind, static_cast<int>(wparam & 0xFF)); }

// Keys and buttons: recorded, and nothing else happens to them.
Win32Translation handled(const Message& message) {
  Win32Translation out;
  out.message[out.count++] = message;
  out.pass_on = false;
  return out;
}


}  // namespace

Message win32_activate_message(const Win32WindowState& state) {
  return activate_record(state.focused, state.minimized);
}

Win32Translation win32_translate_message(Win32WindowState& state, unsigned message, uint64_t wparam,
                                         int64_t lparam) {
  Win32Translation out;
  switch (message) {
    case wm_activate:
      state.focused = low_word(wparam) != wa_inactive;
      state.minimized = high_word(wparam) != 0;
      out.message[out.count++] = win32_activate_message(state);
      return out;
    case wm_size: {
      const uint64_t size = static_cast<uint64_t>(lparam);
      out.message[out.count++] = size_record(static_cast<int>(low_word(size)), static_cast<int>(high_word(size)));
      // A window restored from the taskbar is activated while still
      // minimized; its WM_SIZE is the first word that it is not any more.
      const bool minimized = wparam == size_minimized ? true
                             : (wparam == size_restored || wparam == size_maximized) ? false
                                                                                      : state.minimized;
      if (minimized != state.minimized) {
        state.minimized = minimized;
        out.message[out.count++] = win32_activate_message(state);
      }
      return out;
    }
    case wm_close:
      return handled(message_of(MSG_CLOSE));  // the window stays until the teardown
    case wm_keydown:
      return handled(key_of(MSG_KEYDOWN, wparam));
    case wm_keyup:
      return handled(key_of(MSG_KEYUP, wparam));
    case wm_syskeydown:
      out.message[out.count++] = key_of(MSG_SYSKEYDOWN, wparam);
      return out;
    case wm_syskeyup:
      out.message[out.count++] = key_of(MSG_SYSKEYUP, wparam);
      return out;
    case wm_lbuttondown:
      return handled(button_record(true, VK_LBUTTON));
    case wm_lbuttonup:
      return handled(button_record(false, VK_LBUTTON));
    case wm_rbuttondown:
      return handled(button_record(true, VK_RBUTTON));
    case wm_rbuttonup:
      return handled(button_record(false, VK_RBUTTON));
    case wm_mbuttondown:
      return handled(button_record(true, VK_MBUTTON));
    case wm_mbuttonup:
      return handled(button_record(false, VK_MBUTTON));
    default:
      return out;  // no record; DefWindowProcA
  }
}
