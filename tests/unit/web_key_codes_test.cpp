// The web page's key names: every key the program reads, and the names
// that look like them but are not theirs.
#include <gtest/gtest.h>

#include "platform/keycodes.h"
#include "platform/web_key_codes.h"

namespace {

TEST(WebKeyCodes, EveryKeyTheProgramReadsHasItsVirtualKeyCode) {
  const struct {
    const char* code;
    int vk;
  } cases[] = {
      {"KeyA", 'A'},           {"KeyZ", 'Z'},          {"KeyM", 'M'},         {"Digit0", '0'},
      {"Digit9", '9'},         {"F1", VK_F1},          {"F10", VK_F10},       {"F12", VK_F1 + 11},
      {"Escape", VK_ESCAPE},   {"Backspace", VK_BACK}, {"ArrowUp", VK_UP},     {"ArrowDown", VK_DOWN}, {"ArrowLeft", VK_LEFT},
      {"ArrowRight", VK_RIGHT}, {"PageUp", VK_PRIOR},  {"PageDown", VK_NEXT}, {"ShiftLeft", VK_SHIFT},
      {"ShiftRight", VK_SHIFT}, {"AltLeft", VK_MENU},  {"AltRight", VK_MENU}, {"NumpadAdd", VK_ADD},
      {"NumpadSubtract", VK_SUBTRACT},
  };
  for (const auto& c : cases) EXPECT_EQ(vk_from_dom_code(c.code), c.vk) << c.code;
}

TEST(WebKeyCodes, OtherKeysAndNearMissesAreOfNoUse) {
  const char* const cases[] = {"",       "Key",     "Keya",   "KeyAB", "Digit",   "Digit10", "F0",
                               "F13",    "F1x",     "F",      "Numpad1", "Minus", "Equal",   "Space",
                               "Enter",  "escape",  "Tab",    "ControlLeft"};
  for (const char* code : cases) EXPECT_EQ(vk_from_dom_code(code), 0) << '"' << code << '"';
  EXPECT_EQ(vk_from_dom_code(nullptr), 0);
}

// Only the program's keys are kept from the browser; F5 (reload), F11 (its
// full screen), Shift and Alt stay the browser's.
TEST(WebKeyCodes, OnlyTheKeysTheProgramReadsAreKeptFromTheBrowser) {
  const char* const programs[] = {"KeyA", "KeyZ", "Digit0", "Digit9", "Escape", "Backspace", "ArrowUp",
                                  "ArrowDown", "ArrowLeft", "ArrowRight", "PageUp", "PageDown",
                                  "NumpadAdd", "NumpadSubtract", "F1", "F12"};
  for (const char* code : programs) EXPECT_TRUE(web_key_is_the_programs(vk_from_dom_code(code))) << code;
  const char* const browsers[] = {"F2", "F5", "F10", "F11", "ShiftLeft", "AltLeft", "Tab"};
  for (const char* code : browsers) EXPECT_FALSE(web_key_is_the_programs(vk_from_dom_code(code))) << code;
}

}  // namespace
