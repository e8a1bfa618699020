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
  // Each name breaks one rule: a prefix with nothing after it, a lower-case letter, one character
  // too many, or a number outside F1 to F12.
  const char* const cases[] = {"",       "Key",     "Keya",   "KeyAB", "Digit",   "Digit10", "F0",
                               "F13",    "F1x",     "F",      "Numpad1", "Minus", "Equal",   "Space",
                               "Enter",  "escape",  "Tab",    "ControlLeft"};
  for (const char* code : cases) EXPECT_EQ(vk_from_dom_code(code), 0) << '"' << code << '"';
  // A null name must also give 0.
  EXPECT_EQ(vk_from_dom_code(nullptr), 0);
}

// Letters go by the letter the layout prints, the number row by its place,
// and a letter's place with a symbol of no use by its US letter: the
// desktop's rule, so that the same key does the same in the page.
TEST(WebKeyCodes, LettersByTheirPrintedLetterAndTheNumberRowByItsPlace) {
  const struct {
    const char* key;
    const char* code;
    int vk;
  } cases[] = {
      {"a", "KeyA", 'A'},          {"A", "KeyA", 'A'},         // US, with and without Shift
      {"a", "KeyQ", 'A'},          {"q", "KeyA", 'Q'},         // AZERTY's A and Q
      {"z", "KeyW", 'Z'},          {"m", "Semicolon", 'M'},    // AZERTY's Z, and its M off the letters' places
      {",", "KeyM", 'M'},          {"y", "KeyZ", 'Y'},         // AZERTY's comma on the US M; QWERTZ's Y
      {"\xD1\x84", "KeyA", 'A'},   {"\xCE\xB1", "KeyA", 'A'},  // Russian ф, Greek α
      {"Dead", "KeyA", 'A'},       {"", "KeyQ", 'Q'},          // a dead key; an event without a key
      {"&", "Digit1", '1'},        {"\xC3\xA9", "Digit2", '2'},  // French number row, unshifted
      {"1", "Digit1", '1'},        {"!", "Digit1", '1'},       // Shift+1 on US
      {"1", "KeyA", '1'},          // a digit printed on a letter's place
      {"1", "Numpad1", 0},         // the keypad's digits are no key of the program's
      {"+", "NumpadAdd", VK_ADD},  {"+", "Equal", 0},          // keypad + only, as on a desktop
      {"Escape", "Escape", VK_ESCAPE}, {"F12", "F12", VK_F1 + 11}, {"ArrowUp", "ArrowUp", VK_UP},
      {"Backspace", "Backspace", VK_BACK}, {" ", "Space", 0},  {nullptr, "KeyA", 'A'},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(vk_from_dom_key(c.key, c.code), c.vk) << '"' << (c.key ? c.key : "(null)") << "\" " << c.code;
  }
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
