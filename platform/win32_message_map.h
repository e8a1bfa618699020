// How the Win32 window procedure turns window messages into the program's
// Message records. Plain integers in, records out, no <windows.h>: the same
// code runs in the Windows program and in the native unit tests.
#pragma once

#include <cstdint>

#include "platform/platform.h"

// What the window procedure has seen of its window's state, so that
// MSG_ACTIVATE always carries both: the focus (false while another window
// has it) and whether the window is minimized.
struct Win32WindowState {
  bool focused = true;
  bool minimized = false;
};

struct Win32Translation {
  int count = 0;        // records in message[], 0 to 2
  Message message[2];
  bool pass_on = true;  // also hand the message to DefWindowProcA
};

// One window message (its number and parameters as Win32 gives them) as the
// program's records, its words unpacked into the records' fields. Keys and mouse buttons, WM_CLOSE: handled here alone.
// WM_SYSKEYDOWN / WM_SYSKEYUP (keys with Alt held, F10) become system-key
// records (a press never reaches the key table, a release still clears its
// key: it may have gone down before Alt) and go on to DefWindowProcA so
// that Alt+F4 and the system menu still work. WM_ACTIVATE and WM_SIZE go on
// too: DefWindowProcA gives the keyboard focus back on activation.
Win32Translation win32_translate_message(Win32WindowState& state, unsigned message, uint64_t wparam,
                                         int64_t lparam);

// The virtual key of a key message (wparam: Windows' virtual key; lparam:
// bits 16-23 the scan code, bit 24 the extended flag). Windows' own code,
// except where the key's place decides, as on SDL: the number row is
// 1 ... 9, 0 on every layout (AZERTY's unshifted &, é, ... there), and a key
// on a US letter's place whose code is punctuation (or none) is that letter.
// WM_DPICHANGED becomes MSG_SCALE with the new DPI's scale x 100.
unsigned win32_key_vk(uint64_t wparam, int64_t lparam);

// The MSG_ACTIVATE record of a state.
Message win32_activate_message(const Win32WindowState& state);
