// Win32 window messages to the program's Message records (see the header).
#include "platform/win32_message_map.h"

#include "platform/display_fit.h"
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
const unsigned wm_dpichanged = 0x02E0;
// The low word of WM_ACTIVATE's wparam is compared with this one value, so activation by click and
// by any other means both count as focused.
const uint64_t wa_inactive = 0;
const uint64_t size_restored = 0;
const uint64_t size_minimized = 1;
const uint64_t size_maximized = 2;

unsigned low_word(uint64_t value) { return static_cast<unsigned>(value & 0xFFFF); }
unsigned high_word(uint64_t value) { return static_cast<unsigned>((value >> 16) & 0xFFFF); }


// Keys and buttons: recorded, and nothing else happens to them.
Win32Translation handled(const Message& message) {
  Win32Translation out;
  out.message[out.count++] = message;
  out.pass_on = false;
  return out;
}

// Virtual keys of punctuation (VK_OEM_1 ... VK_OEM_8, VK_OEM_102): what a
// layout puts where the US layout has a letter (AZERTY's comma at M).
bool punctuation_vk(unsigned vk) { return (vk >= 0xBA && vk <= 0xC0) || (vk >= 0xDB && vk <= 0xDF) || vk == 0xE2; }

// The US letter of a scan code (set 1) on the three letter rows; 0 elsewhere.
unsigned letter_at(unsigned scan) {
  static const char rows[][11] = {"QWERTYUIOP", "ASDFGHJKL", "ZXCVBNM"};
  static const unsigned starts[] = {0x10, 0x1E, 0x2C};
  for (int row = 0; row < 3; ++row) {
    const unsigned length = static_cast<unsigned>(sizeof rows[row] - 1);
    if (scan >= starts[row] && scan - starts[row] < length && rows[row][scan - starts[row]] != '\0') {
      return static_cast<unsigned>(rows[row][scan - starts[row]]);
    }
  }
  return 0;
}

}  // namespace

unsigned win32_key_vk(uint64_t wparam, int64_t lparam) {
  const unsigned vk = static_cast<unsigned>(wparam & 0xFF);
  const unsigned scan = static_cast<unsigned>((static_cast<uint64_t>(lparam) >> 16) & 0xFF);
  const bool extended = ((static_cast<uint64_t>(lparam) >> 24) & 1) != 0;
  if (extended) return vk;
  // The number row, scan codes 2 to 11: 1 ... 9, 0 on every layout.
  if (scan >= 0x02 && scan <= 0x0A) return '1' + (scan - 0x02);
  if (scan == 0x0B) return '0';
  if (vk == 0 || punctuation_vk(vk)) {
    if (const unsigned letter = letter_at(scan)) return letter;
  }
  return vk;
}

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
    case wm_dpichanged:
      // The window procedure has already moved the window to the suggested
      // rectangle (its WM_SIZE is queued before this). High word: the new
      // DPI; 96 is a scale of 1.
      out.message[out.count++] = scale_record(static_cast<int>(scale_from_dpi(high_word(wparam)) * 100 + 0.5));
      out.pass_on = false;
      return out;
    case wm_close:
      return handled(message_of(MSG_CLOSE));  // the window stays until the teardown
    case wm_keydown:
      return handled(key_record(MSG_KEYDOWN, static_cast<int>(win32_key_vk(wparam, lparam))));
    case wm_keyup:
      return handled(key_record(MSG_KEYUP, static_cast<int>(win32_key_vk(wparam, lparam))));
    case wm_syskeydown:
      out.message[out.count++] = key_record(MSG_SYSKEYDOWN, static_cast<int>(win32_key_vk(wparam, lparam)));
      return out;
    case wm_syskeyup:
      out.message[out.count++] = key_record(MSG_SYSKEYUP, static_cast<int>(win32_key_vk(wparam, lparam)));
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
