// The browser's key names to virtual-key codes. Physical names (code) say
// which key it is, so that Shift changes nothing (Shift+1 is still 1); the
// printed symbol (key) decides the letters, as the desktop's key table
// does. Letters and digits map to their upper-case ASCII codes.
#include "platform/web_key_codes.h"

#include <cstring>

#include "platform/keycodes.h"

namespace {

struct Named {
  const char* code;
  int vk;
};

const Named named_keys[] = {
    {"Escape", VK_ESCAPE},     {"Backspace", VK_BACK},      {"ArrowUp", VK_UP},          {"ArrowDown", VK_DOWN},
    {"ArrowLeft", VK_LEFT},    {"ArrowRight", VK_RIGHT},    {"PageUp", VK_PRIOR},
    {"PageDown", VK_NEXT},     {"ShiftLeft", VK_SHIFT},     {"ShiftRight", VK_SHIFT},
    {"AltLeft", VK_MENU},      {"AltRight", VK_MENU},       {"NumpadAdd", VK_ADD},
    {"NumpadSubtract", VK_SUBTRACT},
};

bool starts_with(const char* text, const char* prefix) { return std::strncmp(text, prefix, std::strlen(prefix)) == 0; }

}  // namespace

int vk_from_dom_code(const char* code) {
  if (!code) return 0;
  const size_t length = std::strlen(code);
  if (length == 4 && starts_with(code, "Key") && code[3] >= 'A' && code[3] <= 'Z') return code[3];
  if (length == 6 && starts_with(code, "Digit") && code[5] >= '0' && code[5] <= '9') return code[5];
  if ((length == 2 || length == 3) && code[0] == 'F' && code[1] >= '1' && code[1] <= '9') {
    int n = code[1] - '0';
    if (length == 3) {
      if (code[2] < '0' || code[2] > '9') return 0;
      n = n * 10 + (code[2] - '0');
    }
    if (n >= 1 && n <= 12) return VK_F1 + (n - 1);
    return 0;
  }
  for (const Named& key : named_keys) {
    if (std::strcmp(code, key.code) == 0) return key.vk;
  }
  return 0;
}

int vk_from_dom_key(const char* key, const char* code) {
  const int place = vk_from_dom_code(code);
  if (place >= '0' && place <= '9') return place;
  if (key && key[0] != '\0' && key[1] == '\0') {
    const char symbol = key[0];
    if (symbol >= 'a' && symbol <= 'z') return symbol - 'a' + 'A';
    if (symbol >= 'A' && symbol <= 'Z') return symbol;
    // A digit printed on a letter's place is that digit; the keypad's
    // digits (code "Numpad1") are no key of the program's, as on a desktop.
    if (symbol >= '0' && symbol <= '9' && place >= 'A' && place <= 'Z') return symbol;
  }
  return place;
}

// The keys the program reads (the letters, the digits, Esc, Backspace, the
// arrows, Page Up and Down, keypad + and -, F1 and F12). F2 to F11 reach the
// key table as on a desktop, where nothing reads them, but their press is
// the browser's (F5 reloads, F11 is its full screen).
bool web_key_is_the_programs(int vk) {
  if ((vk >= 'A' && vk <= 'Z') || (vk >= '0' && vk <= '9')) return true;
  switch (vk) {
    case VK_ESCAPE: case VK_BACK: case VK_UP: case VK_DOWN: case VK_LEFT: case VK_RIGHT:
    case VK_PRIOR: case VK_NEXT: case VK_ADD: case VK_SUBTRACT: case VK_F1: case VK_F12:
      return true;
    default:
      return false;
  }
}
