// The cursor on a shared desktop, on a scripted pointer: looking holds the
// pointer and reads motion, pointing reads the position, and without the
// focus nothing is held, parked or turned.
#include "platform/cursor_mode.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// A pointer whose motion and position the test sets; records what the
// cursor asks of it.
struct ScriptedPointer : CursorBackend {
  bool captured = false;
  bool shown = true;
  bool over_client = true;
  int x = 0, y = 0;    // absolute position
  int dx = 0, dy = 0;  // motion not yet read
  std::vector<std::string> warps;

  void capture(bool on) override { captured = on; }
  void show_pointer(bool show) override { shown = show; }
  void warp(int wx, int wy) override {
    warps.push_back(std::to_string(wx) + "," + std::to_string(wy));
    x = wx;
    y = wy;
  }
  void position(int* px, int* py) override {
    *px = x;
    *py = y;
  }
  void motion(int* mx, int* my) override {
    *mx = dx;
    *my = dy;
    dx = dy = 0;
  }
  bool pointer_over_client() override { return over_client; }
};

struct Read {
  int x, y;
};

Read read(CursorMode& cursor) {
  Read r{0, 0};
  cursor.get(&r.x, &r.y);
  return r;
}

TEST(CursorMode, TheViewersParkLooksThroughMotionAndHoldsThePointer) {
  ScriptedPointer pointer;
  CursorMode cursor(pointer);
  cursor.window_changed();
  cursor.show(false);
  pointer.dx = 50;  // moved before the park: does not count
  cursor.set(400, 300);
  EXPECT_TRUE(cursor.looking());
  EXPECT_TRUE(pointer.captured);
  EXPECT_FALSE(pointer.shown);
  pointer.dx = 12;
  pointer.dy = -5;
  Read r = read(cursor);
  EXPECT_EQ(r.x, 412);
  EXPECT_EQ(r.y, 295);
  cursor.set(400, 300);
  EXPECT_EQ(read(cursor).x, 400);  // nothing moved since the park
  EXPECT_TRUE(pointer.warps.empty()) << "the look warped the pointer";
}

TEST(CursorMode, WithoutTheFocusNothingIsHeldOrTurnedAndTheFocusBackDoesNotJump) {
  ScriptedPointer pointer;
  CursorMode cursor(pointer);
  cursor.window_changed();
  cursor.show(false);
  cursor.set(400, 300);
  ASSERT_TRUE(pointer.captured);

  cursor.focus_changed(false);
  EXPECT_FALSE(pointer.captured) << "the pointer is still held";
  EXPECT_TRUE(pointer.shown) << "the pointer is hidden over other windows";
  pointer.dx = 300;  // the other program's user moves the mouse
  pointer.x = 950;
  for (int frame = 0; frame < 3; ++frame) {
    Read r = read(cursor);
    EXPECT_EQ(r.x, 400) << "the camera turned without the focus";
    EXPECT_EQ(r.y, 300);
    cursor.set(400, 300);
    EXPECT_FALSE(pointer.captured);
  }
  EXPECT_TRUE(pointer.warps.empty()) << "the pointer was parked without the focus";

  cursor.focus_changed(true);
  EXPECT_FALSE(pointer.shown);
  pointer.dx = 80;  // motion from before the focus came back
  Read first = read(cursor);
  EXPECT_EQ(first.x, 400) << "the view jumps when the focus comes back";
  cursor.set(400, 300);  // the next park looks again, the old motion dropped
  EXPECT_TRUE(pointer.captured);
  EXPECT_EQ(read(cursor).x, 400);
}

TEST(CursorMode, ReadsWithoutAParkPointAtTheAbsolutePositionWithoutAJump) {
  ScriptedPointer pointer;
  CursorMode cursor(pointer);
  cursor.window_changed();
  cursor.set(400, 300);  // the viewer's last park before the modeler
  pointer.dx = 20;
  EXPECT_EQ(read(cursor).x, 420);
  pointer.dx = 5;
  Read second = read(cursor);  // a second read with no park: pointing
  EXPECT_TRUE(cursor.pointing());
  EXPECT_FALSE(pointer.captured);
  EXPECT_EQ(second.x, 425);
  ASSERT_EQ(pointer.warps.size(), 1u);
  EXPECT_EQ(pointer.warps[0], "425,300") << "the pointer does not appear where the look left it";
  pointer.x = 150;
  pointer.y = 450;
  Read r = read(cursor);
  EXPECT_EQ(r.x, 150);
  EXPECT_EQ(r.y, 450);
  // Losing the focus keeps pointing: the position stands where it was.
  cursor.focus_changed(false);
  pointer.x = 900;
  EXPECT_EQ(read(cursor).x, 150);
}

TEST(CursorMode, AParkOverTheTitleBarLeavesThePointerFree) {
  ScriptedPointer pointer;
  CursorMode cursor(pointer);
  cursor.window_changed();
  pointer.over_client = false;
  cursor.set(400, 300);
  EXPECT_FALSE(pointer.captured);
  EXPECT_FALSE(cursor.looking());
  pointer.over_client = true;
  cursor.set(400, 300);
  EXPECT_TRUE(pointer.captured);
}

}  // namespace
