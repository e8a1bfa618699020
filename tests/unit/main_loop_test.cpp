// The start question, the window procedure and the main loop on the
// scripted platform: what is drawn, what is presented, and when the window
// is switched or torn down.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "app/main_loop.h"
#include "app/render_window.h"
#include "platform/sdl/sdl_key_map.h"
#include "platform/keycodes.h"
#include "tests/fakes/fake_gl.h"
#include "tests/fakes/fake_platform.h"
#include "tests/unit/source_tree.h"
#include "viewer/viewer_frame.h"

namespace {

Message key_down(int vk) { return key_record(MSG_KEYDOWN, vk); }
Message key_up(int vk) { return key_record(MSG_KEYUP, vk); }
// Minimized windows have no focus; a restored one has it back.
Message minimize(bool minimized) { return activate_record(true, minimized); }
Message focus(bool focused) { return activate_record(focused, false); }

// Scripts the queue: step n is delivered when the loop finds the queue empty
// for the n-th time. A step with messages makes that pass handle them; an
// empty step lets the pass draw and present a frame. After the script, the
// window is closed.
struct Script {
  std::vector<std::vector<Message>> steps;
  int empties = 0;
  void install() {
    fake_platform.on_empty_queue = [this] {
      ++empties;
      if (empties <= static_cast<int>(steps.size())) {
        for (const Message& m : steps[empties - 1]) fake_platform.messages.push_back(m);
      } else if (empties == static_cast<int>(steps.size()) + 1) {
        fake_platform.messages.push_back(message_of(MSG_CLOSE));
      }
    };
  }
};

class MainLoop : public ::testing::Test {
 protected:
  void SetUp() override {
    reset_fake_platform();
    reset_fake_gl();
    std::memset(keys, 0, sizeof keys);
    fullscreen = true;
    window_active = true;
    modeling_mode = false;
  }
  static int frames_drawn() { return gl_count("glClear"); }
  WorkingDirectory in_source_tree;  // scene setup reads data/
};

TEST_F(MainLoop, NoToTheStartQuestionOpensWindowedAndCloseEndsWithZero) {
  fake_platform.answers = {ANSWER_NO};
  Script script;
  script.install();
  EXPECT_EQ(spindora_main(), 0);
  ASSERT_FALSE(fake_platform.boxes.empty());
  EXPECT_EQ(fake_platform.boxes[0].text, "Would You Like To Run In Fullscreen Mode?");
  EXPECT_EQ(fake_platform.boxes[0].caption, "Start FullScreen?");
  EXPECT_EQ(fake_platform.boxes[0].style, BOX_YESNO | BOX_ICON_QUESTION);
  EXPECT_GE(fake_call_index("create_window:Spindora,800x600,windowed"), 0);
  EXPECT_EQ(fake_call_count("create_window"), 1);
  EXPECT_EQ(fake_platform.calls.back(), "unregister_class");  // the one teardown
  EXPECT_EQ(fake_call_count("unregister_class"), 1);
}

TEST_F(MainLoop, YesToTheStartQuestionOpensFullScreen) {
  fake_platform.answers = {ANSWER_YES};
  Script script;
  script.install();
  EXPECT_EQ(spindora_main(), 0);
  EXPECT_GE(fake_call_index("create_window:Spindora,800x600,fullscreen"), 0);
  EXPECT_GE(fake_call_index("restore_display"), 0);
}

TEST_F(MainLoop, EscEndsAfterDrawingAFrameThatIsNotPresented) {
  Script script;
  script.steps = {{}, {key_down(VK_ESCAPE)}, {}};
  script.install();
  EXPECT_EQ(spindora_main(), 0);
  EXPECT_EQ(frames_drawn(), 2);
  EXPECT_EQ(fake_platform.swaps, 1);
  EXPECT_EQ(fake_call_count("unregister_class"), 1);
}

TEST_F(MainLoop, EscAndF1InOnePassSwitchFirstThenEnd) {
  Script script;
  script.steps = {{key_down(VK_ESCAPE), key_down(VK_F1)}, {}};
  script.install();
  EXPECT_EQ(spindora_main(), 0);
  EXPECT_EQ(fake_platform.swaps, 0);
  EXPECT_EQ(fake_call_count("create_window"), 2);     // switched ...
  EXPECT_EQ(fake_call_count("unregister_class"), 2);  // ... and ended
  EXPECT_GE(fake_call_index("create_window:Spindora,800x600,fullscreen"), 0);  // No at the start, then F1
}

TEST_F(MainLoop, F1ReopensInTheOtherFormOncePerPress) {
  fake_platform.answers = {ANSWER_NO};
  Script script;
  script.steps = {{key_down(VK_F1)}, {}, {}};
  script.install();
  EXPECT_EQ(spindora_main(), 0);
  EXPECT_EQ(fake_call_count("create_window"), 2);
  int first_close = fake_call_index("unregister_class");
  int reopen = fake_call_index("create_window:Spindora,800x600,fullscreen");
  ASSERT_GE(first_close, 0);
  EXPECT_LT(first_close, reopen);
  EXPECT_EQ(keys[VK_F1], 0);
  EXPECT_TRUE(fullscreen);
}

TEST_F(MainLoop, AFailedReopenEndsWithZeroWithoutASecondTeardown) {
  fake_platform.answers = {ANSWER_NO};
  fake_platform.fail_create_window_on_call = 2;
  Script script;
  script.steps = {{key_down(VK_F1)}, {}};
  script.install();
  EXPECT_EQ(spindora_main(), 0);
  // First teardown for the switch, the failed open's own teardown; no third.
  EXPECT_EQ(fake_call_count("unregister_class"), 2);
  EXPECT_EQ(fake_platform.calls.back(), "box:Chyba pri tvorbe okna.");
}

TEST_F(MainLoop, AFailedFirstOpenEndsWithZero) {
  fake_platform.fail_register = true;
  EXPECT_EQ(spindora_main(), 0);
  EXPECT_EQ(fake_platform.swaps, 0);
}

TEST_F(MainLoop, MinimizedWindowWaitsForMessagesWithoutDrawingOrPresenting) {
  Script script;
  script.steps = {{}, {minimize(true)}, {}, {}, {minimize(false)}, {}};
  script.install();
  EXPECT_EQ(spindora_main(), 0);
  // The pass that finds the queue empty while minimized waits (and the wait
  // takes the next step) instead of drawing or presenting.
  EXPECT_EQ(fake_platform.swaps, 2);
  EXPECT_EQ(frames_drawn(), 2);
  EXPECT_EQ(fake_call_count("wait_message"), 1);
}

TEST_F(MainLoop, ATapBetweenFramesActsInExactlyOneFrame) {
  // Esc pressed and released before the frame: that frame sees it and ends.
  Script esc;
  esc.steps = {{key_down(VK_ESCAPE), key_up(VK_ESCAPE)}, {}};
  esc.install();
  EXPECT_EQ(spindora_main(), 0);
  EXPECT_EQ(fake_platform.swaps, 0);

  // A tap of L toggles the lighting once over three frames.
  SetUp();
  const bool lighting_before = lighting_on;
  Script tap;
  tap.steps = {{}, {key_down('L'), key_up('L')}, {}, {}};
  tap.install();
  EXPECT_EQ(spindora_main(), 0);
  EXPECT_EQ(fake_platform.swaps, 3);
  EXPECT_NE(lighting_on, lighting_before);
  lighting_on = lighting_before;
}

TEST_F(MainLoop, FocusLostBetweenFramesReleasesAHeldKey) {
  // Esc goes down, then the focus goes elsewhere before its release: the
  // next frame finds it up, so the program keeps running.
  Script script;
  script.steps = {{}, {key_down(VK_ESCAPE), focus(false)}, {}, {focus(true)}, {}};
  script.install();
  EXPECT_EQ(spindora_main(), 0);
  EXPECT_EQ(fake_platform.swaps, 3);
}

struct ProcCase {
  Message message;
  int slot;
  unsigned char expected;
};

TEST(WindowProc, RecordsKeysAndButtonsButNotSystemKeyPresses) {
  const ProcCase cases[] = {
      {key_record(MSG_KEYDOWN, 'L'), 'L', 1},
      {key_record(MSG_KEYUP, 'L'), 'L', 0},
      {key_record(MSG_KEYDOWN, VK_F1), VK_F1, 1},
      {key_record(MSG_SYSKEYDOWN, 'P'), 'P', 0},  // Alt held
      {key_record(MSG_SYSKEYDOWN, VK_F10), VK_F10, 0},
      {key_record(MSG_SYSKEYUP, VK_UP), VK_UP, 0},  // let go while Alt is held
      {button_record(true, VK_LBUTTON), VK_LBUTTON, 1},
      {button_record(false, VK_LBUTTON), VK_LBUTTON, 0},
      {button_record(true, VK_RBUTTON), VK_RBUTTON, 1},
      {button_record(false, VK_RBUTTON), VK_RBUTTON, 0},
      {button_record(true, VK_MBUTTON), VK_MBUTTON, 1},
      {button_record(false, VK_MBUTTON), VK_MBUTTON, 0},
  };
  for (const ProcCase& c : cases) {
    release_all_keys();
    if (c.message.kind == MSG_KEYUP || c.message.kind == MSG_SYSKEYUP || c.message.kind == MSG_BUTTONUP) {
      keys[c.slot] = 1;
    }
    window_proc(c.message);
    EXPECT_EQ(keys[c.slot], c.expected) << "message " << c.message.kind << " slot " << c.slot;
  }
  // Auto-repeat sets a key again.
  release_all_keys();
  window_proc(key_down('A'));
  keys['A'] = 0;  // a frame routine acted once
  window_proc(key_down('A'));
  EXPECT_EQ(keys['A'], 1);
}

// Each sequence of presses ('d'), releases ('u'), frames ('f') and focus
// losses ('x') on one key, and whether the key reads as down after each step.
struct TapCase {
  const char* steps;
  const char* down_after;
};

TEST(KeyPresses, AReleaseBeforeAnyFrameSawThePressWaitsForOneFrame) {
  const TapCase cases[] = {
      {"dufff", "11000"},  // tap between frames: down for exactly one frame
      {"dfuf", "1100"},    // held over a frame: the release acts at once
      {"dudff", "11111"},  // pressed again before the frame: still held
      {"dudfuf", "111100"},
      {"dux", "110"},      // focus lost: up at once, nothing held back
      {"duxf", "1100"},
      {"dfxf", "1100"},
  };
  for (const TapCase& c : cases) {
    release_all_keys();
    std::string seen;
    for (const char* step = c.steps; *step; ++step) {
      switch (*step) {
        case 'd': press_key(VK_LBUTTON); break;
        case 'u': release_key(VK_LBUTTON); break;
        case 'f': frame_saw_keys(); break;
        case 'x': release_all_keys(); break;
      }
      seen += keys[VK_LBUTTON] ? '1' : '0';
    }
    EXPECT_EQ(seen, c.down_after) << c.steps;
  }
}

TEST(WindowProc, ActivateTracksMinimizingOnlyAndCloseQuits) {
  reset_fake_platform();
  window_active = true;
  release_all_keys();
  window_proc(key_down(VK_UP));
  window_proc(activate_record(false, false));  // focus lost but not minimized
  EXPECT_TRUE(window_active);
  EXPECT_EQ(keys[VK_UP], 0);  // no stuck key
  window_proc(key_down(VK_UP));
  window_proc(activate_record(true, false));  // focus kept: keys stay
  EXPECT_EQ(keys[VK_UP], 1);
  window_proc(minimize(true));
  EXPECT_FALSE(window_active);
  window_proc(minimize(false));
  EXPECT_TRUE(window_active);
  window_proc(message_of(MSG_CLOSE));
  EXPECT_TRUE(fake_platform.quit_posted);
  EXPECT_EQ(fake_platform.quit_code, 0);
}

TEST(WindowProc, SizeSetsThePerspectiveWithAHeightOfAtLeastOne) {
  reset_fake_gl();
  modeling_mode = false;
  window_proc(size_record(1024, 0));
  EXPECT_EQ(gl_calls_named("glViewport").back().args, (std::vector<double>{0, 0, 1024, 1}));
  EXPECT_DOUBLE_EQ(gl_calls_named("gluPerspective").back().args[1], 1024.0);
}

TEST(WindowProc, SizeWhileModelingKeepsTheEditorProjection) {
  reset_fake_gl();
  modeling_mode = true;
  window_proc(size_record(1600, 600));
  modeling_mode = false;
  EXPECT_EQ(gl_count("gluPerspective"), 0);
  ASSERT_EQ(gl_count("glOrtho"), 1);
  EXPECT_EQ(gl_calls_named("glOrtho")[0].args, (std::vector<double>{-1, 799, 0, 600, -1, 1}));
  EXPECT_EQ(gl_calls_named("glViewport").back().args, (std::vector<double>{0, 0, 1600, 600}));
}

TEST(KeyTable, SdlKeysBecomeVirtualKeyCodes) {
  const std::pair<int32_t, int> table[] = {
      {SDLK_a, 'A'},          {SDLK_z, 'Z'},           {SDLK_l, 'L'},          {SDLK_0, '0'},
      {SDLK_9, '9'},          {SDLK_ESCAPE, VK_ESCAPE}, {SDLK_F1, VK_F1},       {SDLK_F10, VK_F10},
      {SDLK_UP, VK_UP},       {SDLK_DOWN, VK_DOWN},    {SDLK_LEFT, VK_LEFT},   {SDLK_RIGHT, VK_RIGHT},
      {SDLK_PAGEUP, VK_PRIOR}, {SDLK_PAGEDOWN, VK_NEXT}, {SDLK_LSHIFT, VK_SHIFT}, {SDLK_RSHIFT, VK_SHIFT},
      {SDLK_KP_PLUS, VK_ADD}, {SDLK_KP_MINUS, VK_SUBTRACT}, {SDLK_LALT, VK_MENU}, {SDLK_SPACE, 0},
      {SDLK_KP_1, 0},         {SDLK_MINUS, 0},         {SDLK_BACKSPACE, VK_BACK},
  };
  for (const auto& entry : table) {
    EXPECT_EQ(vk_from_sdl_key(entry.first), entry.second) << "SDL key " << entry.first;
  }
}

// Where the layout's symbol is of no use (Cyrillic, Greek, AZERTY's comma
// on M's place) the key's place decides; the number row always gives its
// digits; a Latin letter is the letter printed on the key wherever it is.
TEST(KeyTable, KeysGoByTheirPlaceWhereTheLayoutHasNoLetterOfTheDesignAndTheNumberRowAlways) {
  struct Case {
    const char* what;
    int32_t symbol;
    int32_t scancode;
    int vk;
  };
  const Case cases[] = {
      {"US A", SDLK_a, SDL_SCANCODE_A, 'A'},
      {"Russian ef on A's place", 0x0444, SDL_SCANCODE_A, 'A'},
      {"Russian soft sign on M's place", 0x044C, SDL_SCANCODE_M, 'M'},
      {"Greek alpha on A's place", 0x03B1, SDL_SCANCODE_A, 'A'},
      {"Greek semicolon on Q's place", SDLK_SEMICOLON, SDL_SCANCODE_Q, 'Q'},
      {"AZERTY a on Q's place", SDLK_a, SDL_SCANCODE_Q, 'A'},
      {"AZERTY q on A's place", SDLK_q, SDL_SCANCODE_A, 'Q'},
      {"AZERTY m on the semicolon's place", SDLK_m, SDL_SCANCODE_SEMICOLON, 'M'},
      {"AZERTY comma on M's place", SDLK_COMMA, SDL_SCANCODE_M, 'M'},
      {"German z on Y's place", SDLK_z, SDL_SCANCODE_Y, 'Z'},
      {"German o umlaut off the letters", 0x00F6, SDL_SCANCODE_SEMICOLON, 0},
      {"French ampersand on 1's place", SDLK_AMPERSAND, SDL_SCANCODE_1, '1'},
      {"French a grave on 0's place", 0x00E0, SDL_SCANCODE_0, '0'},
      {"French e acute on 2's place", 0x00E9, SDL_SCANCODE_2, '2'},
      {"Russian 9 on 9's place", SDLK_9, SDL_SCANCODE_9, '9'},
      {"Dvorak apostrophe on Q's place", SDLK_QUOTE, SDL_SCANCODE_Q, 'Q'},
      {"keypad 1", SDLK_KP_1, SDL_SCANCODE_KP_1, 0},
      {"Escape", SDLK_ESCAPE, SDL_SCANCODE_ESCAPE, VK_ESCAPE},
  };
  for (const Case& c : cases) EXPECT_EQ(vk_from_sdl_key(c.symbol, c.scancode), c.vk) << c.what;
}

TEST(KeyTable, AltHeldAltItselfAndF10BecomeSystemKeysWhosePressesNeverReachTheTable) {
  struct Case {
    int vk;
    bool alt;
    bool down;
    unsigned type;
  };
  const Case cases[] = {
      {'L', false, true, MSG_KEYDOWN},        {'L', false, false, MSG_KEYUP},
      {'L', true, true, MSG_SYSKEYDOWN},      {'L', true, false, MSG_SYSKEYUP},
      {VK_F10, false, true, MSG_SYSKEYDOWN},  {VK_F10, false, false, MSG_SYSKEYUP},
      {VK_MENU, false, true, MSG_SYSKEYDOWN}, {VK_F1, false, true, MSG_KEYDOWN},
      {VK_F1, true, true, MSG_SYSKEYDOWN},    {0, false, true, MSG_OTHER},
  };
  for (const Case& c : cases) {
    unsigned type = key_message_type(c.vk, c.alt, c.down);
    EXPECT_EQ(type, c.type) << "vk " << c.vk << " alt " << c.alt << " down " << c.down;
    std::memset(keys, 0, sizeof keys);
    release_all_keys();
    if (!c.down) keys[c.vk] = 1;  // held from before Alt went down
    window_proc(key_record(type, c.vk));
    if (c.type == MSG_SYSKEYDOWN || c.type == MSG_SYSKEYUP) {
      EXPECT_EQ(keys[c.vk], 0) << "vk " << c.vk << " down " << c.down;
    }
  }
}

}  // namespace
