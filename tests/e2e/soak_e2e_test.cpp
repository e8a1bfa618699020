// Endurance: F1 switches, modeler round trips with many clicks, thousands of
// animated gallery frames and every toggle many times, then Esc. The program
// must end cleanly (under the sanitizer build: with no report) and hold its
// resident memory. SPINDORA_SOAK_SCALE multiplies the counts: 1 (the default)
// is the short run of the test suite, 10 the full one.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "tests/e2e/harness.h"

namespace {

int soak_scale() {
  const char* text = std::getenv("SPINDORA_SOAK_SCALE");
  int scale = text ? std::atoi(text) : 1;
  return scale > 0 ? scale : 1;
}

const char* const toggles[] = {"l", "p", "t", "v", "a"};

// M, 20 clicks, then the right button: back in the viewer. Every other curve
// is a Hermite curve.
void modeler_round_trip(XServer& x, App& app, int trip) {
  if (trip % 2 == 1) press(x, app, "2");
  enter_modeler(x, app);
  for (int click = 0; click < 20; ++click) {
    x.move_pointer(100 + (click * 29) % 600, 150 + (click * 53 + trip * 7) % 300);
    press_button(x, app, 1);
  }
  press_button(x, app, 3);
  app.wait_frames(2);
  if (trip % 2 == 1) {
    // The next curve is a Bezier one again.
    press(x, app, "m");
    press(x, app, "1");
    press(x, app, "k");
  }
  x.move_pointer(400, 300);
}

}  // namespace

TEST(Soak, SwitchesModelingGalleryAndTogglesEndCleanlyAndHoldMemory) {
  const int scale = soak_scale();
  XServer x(800, 600);  // both window forms work on this screen
  ASSERT_TRUE(x.ok());
  // A small quarantine keeps the sanitizer's own bookkeeping from looking
  // like growth; leak checking stays on.
  std::string asan = std::getenv("ASAN_OPTIONS") ? std::getenv("ASAN_OPTIONS") : "";
  App app(x.name(), source_dir(), {{"ASAN_OPTIONS", asan + (asan.empty() ? "" : ":") + "quarantine_size_mb=16"}});
  Window question = x.wait_for_window("Start FullScreen?");
  ASSERT_NE(question, 0u) << app.output();
  x.answer_box(question, true);
  ASSERT_NE(x.wait_for_window("Spindora"), 0u) << app.output();
  x.move_pointer(400, 300);
  ASSERT_TRUE(app.wait_frames(1));

  long resident_after_first_switch = 0;
  const int switches = 5 * scale;
  for (int i = 1; i <= switches; ++i) {
    int maps = x.maps_of("Spindora");
    x.key("F1");
    ASSERT_TRUE(wait_until([&] { return x.maps_of("Spindora") > maps; }, 60)) << "switch " << i;
    ASSERT_NE(x.wait_for_window("Spindora"), 0u);
    x.move_pointer(400, 300);
    ASSERT_TRUE(app.wait_frames(3)) << "no frames after switch " << i;
    if (i == 1) {
      // One round of everything in the new window first: the GL driver
      // builds its code and caches for each kind of drawing on first use in
      // a context. That is not growth, so the reference is taken after it.
      modeler_round_trip(x, app, 0);
      modeler_round_trip(x, app, 1);
      press(x, app, "0");
      ASSERT_TRUE(app.wait_frames(100));
      for (int round = 0; round < 2; ++round) {
        for (const char* key : toggles) press(x, app, key);
      }
      ASSERT_TRUE(app.wait_frames(10));
      resident_after_first_switch = app.resident_kib();
    }
  }
  ASSERT_GT(resident_after_first_switch, 0);

  const int round_trips = 5 * scale;
  for (int trip = 0; trip < round_trips; ++trip) {
    modeler_round_trip(x, app, trip);
    ASSERT_TRUE(app.running()) << "round trip " << trip;
  }

  x.move_pointer(400, 300);
  press(x, app, "0");  // the gallery
  ASSERT_TRUE(app.running());
  ASSERT_TRUE(app.wait_frames(1000 * static_cast<uint64_t>(scale), 600)) << "gallery frames";

  for (int round = 0; round < 10 * scale; ++round) {
    for (const char* key : toggles) press(x, app, key);
  }
  ASSERT_TRUE(app.wait_frames(10));
  long resident_at_end = app.resident_kib();

  press(x, app, "Escape");
  ASSERT_TRUE(app.wait_exit(120));
  EXPECT_EQ(app.exit_code(), 0) << app.output();
  EXPECT_EQ(app.exit_signal(), 0);
  std::string output = app.output();
  EXPECT_EQ(output.find("Sanitizer"), std::string::npos) << output;
  EXPECT_LE(resident_at_end, resident_after_first_switch * 11 / 10)
      << "resident memory after the first switch " << resident_after_first_switch << " KiB, at the end "
      << resident_at_end << " KiB";
  std::printf("soak: scale %d, resident after the first switch %ld KiB, at the end %ld KiB, frames %llu\n", scale,
              resident_after_first_switch, resident_at_end, static_cast<unsigned long long>(app.frames()));
}
