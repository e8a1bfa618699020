// The web page's key names: every key the program reads, and the names
// that look like them but are not theirs.
#include <gtest/gtest.h>

#include "platform/keycodes.h"
#include "platform/web_key_codes.h"

namespace {

TEST(WebKeyCodes, EveryKeyTheProgramReadsHasItsVirtualKeyCode) {
  // The ranges are tried at their ends: A and Z, 0 and 9, F1 and F12, the last as VK_F1 + 11
  // because function key codes run on without gaps. Left and right Shift, like both Alts, must
  // give one shared code.
  const struct {
    const char* code;
    int vk;
  } cases[] = {
      {"KeyA", 'A'},           {"KeyZ", 'Z'},          {"KeyM", 'M'},         {"Digit0", '0'},
      {"Digit9", '9'},         {"F1", VK_F1},          {"F10", VK_F10},       {"F12", VK_F1 + 11},
      {"Escape", VK_ESCAPE},   {"ArrowUp", VK_UP},     {"ArrowDown", VK_DOWN}, {"ArrowLeft", VK_LEFT},
      {"ArrowRight", VK_RIGHT}, {"PageUp", VK_PRIOR},  {"PageDown", VK_NEXT}, {"ShiftLeft", VK_SHIFT},
      {"ShiftRight", VK_SHIFT}, {"AltLeft", VK_MENU},  {"AltRight", VK_MENU}, {"NumpadAdd", VK_ADD},
      {"NumpadSubtract", VK_SUBTRACT},
  };
  for (const auto& c : cases) EXPECT_EQ(vk_from_dom_code(c.code), c.vk) << c.code;
}

TEST(WebKeyCodes, OtherKeysAndNearMissesAreOfNoUse) {
  // Each name breaks one rule: a prefix with nothing after it, a lower-case letter, one character
  // too many, or a number outside F1 to F12.
  const char* const cases[] = {"",       "Key",     "Keya",   "KeyAB", "Digit",   "Digit10", "F0",
                               "F13",    "F1x",     "F",      "Numpad1", "Minus", "Equal",   "Space",
                               "Enter",  "escape",  "Tab",    "ControlLeft"};
  for (const char* code : cases) EXPECT_EQ(vk_from_dom_code(code), 0) << '"' << code << '"';
  // A null name must also give 0.
  EXPECT_EQ(vk_from_dom_code(nullptr), 0);
}

}  // namespace
