// The Win32 window messages as the Windows build's window procedure turns
// them into the program's records, and what those records then do to the
// key table and the window state through the program's own window_proc.
// The message numbers are written out as Windows defines them.
#include <GL/gl.h>
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "app/main_loop.h"
#include "platform/keycodes.h"
#include "platform/win32_message_map.h"
#include "render/font.h"
#include "render/textures.h"
#include "tests/fakes/fake_gl.h"
#include "tests/fakes/fake_platform.h"
#include "viewer/viewer_frame.h"

namespace {

const unsigned WM_SIZE_ = 0x0005, WM_ACTIVATE_ = 0x0006, WM_PAINT_ = 0x000F, WM_CLOSE_ = 0x0010,
               WM_KEYDOWN_ = 0x0100, WM_KEYUP_ = 0x0101, WM_CHAR_ = 0x0102, WM_SYSKEYDOWN_ = 0x0104,
               WM_SYSKEYUP_ = 0x0105, WM_MOUSEMOVE_ = 0x0200, WM_LBUTTONDOWN_ = 0x0201, WM_LBUTTONUP_ = 0x0202,
               WM_LBUTTONDBLCLK_ = 0x0203, WM_RBUTTONDOWN_ = 0x0204, WM_RBUTTONUP_ = 0x0205,
               WM_MBUTTONDOWN_ = 0x0207, WM_MBUTTONUP_ = 0x0208, WM_XBUTTONDOWN_ = 0x020B;
const uint64_t WA_INACTIVE_ = 0, WA_ACTIVE_ = 1, WA_CLICKACTIVE_ = 2;
const uint64_t SIZE_RESTORED_ = 0, SIZE_MINIMIZED_ = 1, SIZE_MAXIMIZED_ = 2;

uint64_t words(uint64_t low, uint64_t high) { return low | (high << 16); }

class Win32Messages : public ::testing::Test {
 protected:
  void SetUp() override {
    reset_fake_platform();
    reset_fake_gl();
    release_all_keys();
    window_active = true;
    modeling_mode = false;
  }
  // Translates one message and hands its records to the program.
  Win32Translation deliver(unsigned message, uint64_t wparam = 0, int64_t lparam = 0) {
    Win32Translation out = win32_translate_message(state, message, wparam, lparam);
    for (int i = 0; i < out.count; ++i) window_proc(out.message[i]);
    return out;
  }
  Win32WindowState state;
};

TEST_F(Win32Messages, KeysAndButtonsFillTheKeyTableAndStopThere) {
  struct Case {
    unsigned down, up;
    uint64_t wparam;
    int slot;
  };
  const Case cases[] = {
      {WM_KEYDOWN_, WM_KEYUP_, 'T', 'T'},
      {WM_KEYDOWN_, WM_KEYUP_, VK_ESCAPE, VK_ESCAPE},
      {WM_KEYDOWN_, WM_KEYUP_, VK_F1, VK_F1},
      {WM_KEYDOWN_, WM_KEYUP_, VK_ADD, VK_ADD},
      {WM_KEYDOWN_, WM_KEYUP_, VK_SHIFT, VK_SHIFT},
      {WM_LBUTTONDOWN_, WM_LBUTTONUP_, 0x0001 /* MK_LBUTTON */, VK_LBUTTON},
      {WM_RBUTTONDOWN_, WM_RBUTTONUP_, 0x0002 /* MK_RBUTTON */, VK_RBUTTON},
      {WM_MBUTTONDOWN_, WM_MBUTTONUP_, 0x0010 /* MK_MBUTTON */, VK_MBUTTON},
      {WM_KEYDOWN_, WM_KEYUP_, VK_BACK, VK_BACK},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.slot);
    Win32Translation down = deliver(c.down, c.wparam, 0x001E0001);
    EXPECT_FALSE(down.pass_on);
    EXPECT_EQ(keys[c.slot], 1);
    frame_saw_keys();
    // Auto-repeat sets the key again; the release clears it.
    deliver(c.down, c.wparam, 0x401E0001);
    EXPECT_EQ(keys[c.slot], 1);
    frame_saw_keys();
    Win32Translation up = deliver(c.up, c.wparam, static_cast<int64_t>(0xC01E0001u));
    EXPECT_FALSE(up.pass_on);
    EXPECT_EQ(keys[c.slot], 0);

    // Pressed and released between two frames (a click of a few
    // microseconds): down for the next frame, up after it.
    deliver(c.down, c.wparam, 0x001E0001);
    deliver(c.up, c.wparam, static_cast<int64_t>(0xC01E0001u));
    EXPECT_EQ(keys[c.slot], 1) << "a short press was lost";
    frame_saw_keys();
    EXPECT_EQ(keys[c.slot], 0);
  }
  unsigned char none[256] = {};
  EXPECT_EQ(std::memcmp(keys, none, sizeof keys), 0) << "a message wrote a slot it does not own";
}

// Windows' virtual keys, except the number row (scan codes 2 to 11) on any
// layout and a punctuation key on a US letter's place, which go by place.
TEST_F(Win32Messages, TheNumberRowAndLetterPlacesWithoutALetterGoByTheirPlace) {
  struct Case {
    const char* what;
    uint64_t vk;
    unsigned scan;
    bool extended;
    int slot;
  };
  const Case cases[] = {
      {"US 1", '1', 0x02, false, '1'},
      {"AZERTY ampersand (VK_1 by Wine, OEM by others) on 1's place", 0xDF, 0x02, false, '1'},
      {"AZERTY a grave on 0's place", 0xC0, 0x0B, false, '0'},
      {"AZERTY comma (VK_OEM_COMMA) on M's place", 0xBC, 0x32, false, 'M'},
      {"AZERTY A on Q's place", 'A', 0x10, false, 'A'},
      {"Russian A by Windows' own position", 'A', 0x1E, false, 'A'},
      {"no code on L's place", 0, 0x26, false, 'L'},
      {"German o umlaut (VK_OEM_3) off the letters stays Windows' own", 0xC0, 0x27, false, 0xC0},
      {"Page Up, extended, on the keypad's 9", VK_PRIOR, 0x49, true, VK_PRIOR},
      {"keypad plus", VK_ADD, 0x4E, false, VK_ADD},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const int64_t lparam = 1 | (static_cast<int64_t>(c.scan) << 16) | (c.extended ? (1LL << 24) : 0);
    Win32Translation down = win32_translate_message(state, WM_KEYDOWN_, c.vk, lparam);
    ASSERT_EQ(down.count, 1);
    EXPECT_EQ(down.message[0].key, static_cast<int>(c.slot));
    Win32Translation up = win32_translate_message(state, WM_KEYUP_, c.vk, lparam | (3LL << 30));
    EXPECT_EQ(up.message[0].key, static_cast<int>(c.slot));
    Win32Translation sys = win32_translate_message(state, WM_SYSKEYUP_, c.vk, lparam | (1LL << 29));
    EXPECT_EQ(sys.message[0].key, static_cast<int>(c.slot)) << "a release under Alt must clear the same key";
  }
}

// WM_DPICHANGED (after the window procedure moved the window to the
// suggested rectangle, whose WM_SIZE came first) sets the text factor the
// new client area gets, as at start, and the font's magnification with it.
TEST_F(Win32Messages, ADpiChangeSetsTheTextFactorOfTheNewSize) {
  const unsigned WM_DPICHANGED_ = 0x02E0;
  struct Case {
    int dpi, width, height, text;
    int filter;
  };
  const Case cases[] = {{192, 1600, 1200, 2, GL_NEAREST}, {144, 1200, 900, 1, GL_LINEAR}, {288, 2400, 1800, 3, GL_NEAREST},
                        {96, 800, 600, 1, GL_LINEAR}};
  texture_ids[0] = 7;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.dpi);
    reset_fake_gl();
    deliver(WM_SIZE_, SIZE_RESTORED_, static_cast<int64_t>(words(c.width, c.height)));
    Win32Translation out = deliver(WM_DPICHANGED_, words(c.dpi, c.dpi), 0);
    ASSERT_EQ(out.count, 1);
    EXPECT_EQ(out.message[0].kind, static_cast<unsigned>(MSG_SCALE));
    EXPECT_EQ(out.message[0].scale_percent, static_cast<int>(c.dpi * 100 / 96));
    EXPECT_FALSE(out.pass_on);
    EXPECT_EQ(text_scale, c.text);
    const std::vector<GlCall> filters = gl_calls_named("glTexParameteri");
    ASSERT_EQ(filters.size(), 1u);
    EXPECT_EQ(filters[0].args, (std::vector<double>{GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, static_cast<double>(c.filter)}));
    EXPECT_EQ(gl_calls_named("glBindTexture").back().args, (std::vector<double>{GL_TEXTURE_2D, 7}));
  }
  texture_ids[0] = 0;
  text_scale = 1;
}

TEST_F(Win32Messages, SystemKeysNeverReachTheKeyTableAndGoOnToTheSystem) {
  // Alt+T, Alt itself, F10 and Alt+F4 come as system keys.
  for (uint64_t vk : {uint64_t('T'), uint64_t(VK_MENU), uint64_t(VK_F10), uint64_t(0x73) /* F4 */}) {
    SCOPED_TRACE(vk);
    Win32Translation down = deliver(WM_SYSKEYDOWN_, vk, 0x20380001);
    ASSERT_EQ(down.count, 1);
    EXPECT_EQ(down.message[0].kind, static_cast<unsigned>(MSG_SYSKEYDOWN));
    EXPECT_TRUE(down.pass_on) << "Alt+F4 and the system menu need DefWindowProcA";
    EXPECT_EQ(keys[vk], 0);
    Win32Translation up = deliver(WM_SYSKEYUP_, vk, static_cast<int64_t>(0xE0380001u));
    EXPECT_EQ(up.message[0].kind, static_cast<unsigned>(MSG_SYSKEYUP));
    EXPECT_TRUE(up.pass_on);
  }
}

TEST_F(Win32Messages, AKeyLetGoWhileAltIsHeldIsReleased) {
  // Up held, Alt pressed, Up let go (a system key), Alt let go: nothing stays
  // down, and Alt's own messages still go on to the system.
  struct Step {
    unsigned message;
    uint64_t wparam;
    bool frame_after;  // a frame runs after this message
  };
  const std::vector<std::vector<Step>> sequences = {
      {{WM_KEYDOWN_, VK_UP, true}, {WM_SYSKEYDOWN_, VK_MENU, true}, {WM_SYSKEYUP_, VK_UP, true},
       {WM_SYSKEYUP_, VK_MENU, true}},
      // Alt let go first: Up's release is a plain one again.
      {{WM_KEYDOWN_, VK_UP, true}, {WM_SYSKEYDOWN_, VK_MENU, true}, {WM_SYSKEYUP_, VK_MENU, true},
       {WM_KEYUP_, VK_UP, true}},
      // Everything between two frames: Up still counts for one frame.
      {{WM_KEYDOWN_, VK_UP, false}, {WM_SYSKEYDOWN_, VK_MENU, false}, {WM_SYSKEYUP_, VK_UP, false},
       {WM_SYSKEYUP_, VK_MENU, true}},
  };
  for (size_t i = 0; i < sequences.size(); ++i) {
    SCOPED_TRACE(i);
    release_all_keys();
    bool seen_down = false;
    for (const Step& step : sequences[i]) {
      Win32Translation out = deliver(step.message, step.wparam, 0x20380001);
      if (step.message == WM_SYSKEYDOWN_ || step.message == WM_SYSKEYUP_) {
        EXPECT_TRUE(out.pass_on) << "system keys must still reach DefWindowProcA";
      }
      seen_down = seen_down || keys[VK_UP] != 0;
      if (step.frame_after) frame_saw_keys();
    }
    EXPECT_TRUE(seen_down) << "the press was lost";
    unsigned char none[256] = {};
    EXPECT_EQ(std::memcmp(keys, none, sizeof keys), 0) << "a key stayed down";
  }
}

TEST_F(Win32Messages, ActivateCarriesTheFocusOfTheLowWordAndTheMinimizedFlagOfTheHighWord) {
  struct Case {
    uint64_t wparam;
    bool focused, minimized;
    bool active;
  };
  const Case cases[] = {
      {words(WA_ACTIVE_, 0), 1, 0, true},
      {words(WA_CLICKACTIVE_, 0), 1, 0, true},
      {words(WA_INACTIVE_, 0), 0, 0, true},  // another window has the focus: still drawing
      {words(WA_INACTIVE_, 1), 0, 1, false},
      {words(WA_ACTIVE_, 1), 1, 1, false},
      {words(WA_INACTIVE_, 0xFFFF), 0, 1, false},  // any non-zero minimized word
      {words(WA_ACTIVE_, 0) | (uint64_t(0xABCD) << 32), 1, 0, true},  // bits above the words
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.wparam);
    Win32Translation out = deliver(WM_ACTIVATE_, c.wparam, 0);
    ASSERT_EQ(out.count, 1);
    EXPECT_EQ(out.message[0].kind, static_cast<unsigned>(MSG_ACTIVATE));
    EXPECT_EQ(out.message[0].focused, c.focused);
    EXPECT_EQ(out.message[0].minimized, c.minimized);
    EXPECT_EQ(window_active, c.active);
  }

  // Held while another window takes the focus: the release will go to that
  // window, so the key is up at once, a one-frame press included.
  for (uint64_t lost : {words(WA_INACTIVE_, 0), words(WA_INACTIVE_, 1)}) {
    SCOPED_TRACE(lost);
    deliver(WM_KEYDOWN_, VK_UP);
    frame_saw_keys();
    deliver(WM_LBUTTONDOWN_, 0x0001);
    deliver(WM_ACTIVATE_, lost);
    EXPECT_EQ(keys[VK_UP], 0);
    EXPECT_EQ(keys[VK_LBUTTON], 0);
  }
  // Focus coming back, or staying, presses nothing and releases nothing.
  deliver(WM_ACTIVATE_, words(WA_ACTIVE_, 0));
  EXPECT_EQ(keys[VK_UP], 0);
  deliver(WM_KEYDOWN_, VK_UP);
  deliver(WM_ACTIVATE_, words(WA_CLICKACTIVE_, 0));
  EXPECT_EQ(keys[VK_UP], 1);
}

TEST_F(Win32Messages, SizeCarriesTheClientSizeAndEndsTheMinimizedState) {
  Win32Translation out = deliver(WM_SIZE_, SIZE_RESTORED_, 800 | (600 << 16));
  ASSERT_EQ(out.count, 1);
  EXPECT_EQ(out.message[0].kind, static_cast<unsigned>(MSG_SIZE));
  EXPECT_EQ(out.message[0].width, 800);
  EXPECT_EQ(out.message[0].height, 600);
  EXPECT_EQ(gl_count("glViewport"), 1);

  // The largest words, and bits above them in a 64-bit LPARAM.
  out = deliver(WM_SIZE_, SIZE_MAXIMIZED_, static_cast<int64_t>(0x12345678FFFFFFFFull));
  EXPECT_EQ(out.message[0].width, 0xFFFF);
  EXPECT_EQ(out.message[0].height, 0xFFFF);

  // Minimized from the title bar: the size says so before any activation.
  out = deliver(WM_SIZE_, SIZE_MINIMIZED_, 0);
  ASSERT_EQ(out.count, 2);
  EXPECT_EQ(out.message[1].kind, static_cast<unsigned>(MSG_ACTIVATE));
  EXPECT_TRUE(out.message[1].minimized);
  EXPECT_FALSE(window_active);

  // Restored from the taskbar: Windows activates the window while it is
  // still minimized, and only its WM_SIZE says it is not any more.
  deliver(WM_ACTIVATE_, words(WA_ACTIVE_, 1));
  EXPECT_FALSE(window_active);
  out = deliver(WM_SIZE_, SIZE_RESTORED_, 800 | (600 << 16));
  ASSERT_EQ(out.count, 2);
  EXPECT_TRUE(out.message[1].focused);
  EXPECT_FALSE(out.message[1].minimized);
  EXPECT_TRUE(window_active) << "the window stays stopped after a restore";

  // A plain resize while drawing says nothing about activation.
  EXPECT_EQ(deliver(WM_SIZE_, SIZE_RESTORED_, 640 | (480 << 16)).count, 1);
}

TEST_F(Win32Messages, CloseQuitsWithoutDestroyingAndOtherMessagesOnlyGoToTheSystem) {
  Win32Translation close = deliver(WM_CLOSE_);
  EXPECT_EQ(close.count, 1);
  EXPECT_FALSE(close.pass_on) << "DefWindowProcA would destroy the window before the teardown";
  EXPECT_TRUE(fake_platform.quit_posted);
  EXPECT_EQ(fake_platform.quit_code, 0);

  for (unsigned other : {WM_PAINT_, WM_CHAR_, WM_MOUSEMOVE_, WM_LBUTTONDBLCLK_, WM_XBUTTONDOWN_}) {
    SCOPED_TRACE(other);
    Win32Translation out = deliver(other, 'T', 0);
    EXPECT_EQ(out.count, 0);
    EXPECT_TRUE(out.pass_on);
  }
  unsigned char none[256] = {};
  EXPECT_EQ(std::memcmp(keys, none, sizeof keys), 0);
}

}  // namespace
