// Curves kept in files, on the fakes with a real output folder: S and
// finishing in the modeler write new files there, a dropped file and O open
// one as surface 9's profile, and a file that is no curve is reported in a
// box and leaves the profile as it was.
#include "modeler/curve_storage.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <time.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/main_loop.h"
#include "platform/keycodes.h"
#include "state/flags.h"
#include "state/input.h"
#include "state/profile.h"
#include "state/status_line.h"
#include "tests/fakes/fake_platform.h"
#include "tests/unit/modeler_state.h"
#include "viewer/viewer_frame.h"

namespace fs = std::filesystem;

namespace {

// Reads the file byte for byte, so a stray carriage return would show up in a comparison. A file
// that cannot be opened gives an empty string rather than a failure.
std::string contents(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// Each test has an output folder of its own, empty at the start.
class CurveStorage : public ModelerStateTest {
 protected:
  void SetUp() override {
    ModelerStateTest::SetUp();
    // A writable array, not a pointer to a literal, because mkdtemp replaces the six X characters
    // in place.
    char pattern[] = "/tmp/spindora-storage-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    folder_ = pattern;
    const char* previous = getenv("SPINDORA_OUTPUT_DIR");
    // Copied into a string before setenv runs, since the pointer from getenv may no longer hold
    // the old value once the variable is changed.
    previous_ = previous ? previous : "";
    setenv("SPINDORA_OUTPUT_DIR", folder_.c_str(), 1);
    surface_kind = 0;
  }
  void TearDown() override {
    // The environment belongs to the whole process, so the old value goes back before another
    // fixture runs.
    setenv("SPINDORA_OUTPUT_DIR", previous_.c_str(), 1);
    fs::remove_all(folder_);
    surface_kind = 0;
    ModelerStateTest::TearDown();
  }

  // Lists every entry of the folder, files made by write() included. The sort is there because
  // directory_iterator promises no order.
  std::vector<fs::path> saved() const {
    std::vector<fs::path> files;
    for (const auto& entry : fs::directory_iterator(folder_)) files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    return files;
  }
  // Puts a file into the test's output folder, replacing one of the same name. The stream is a
  // temporary, so it is flushed and closed at the end of its statement, before the path is handed
  // out.
  std::string write(const std::string& name, const std::string& text) const {
    const std::string path = folder_ + "/" + name;
    std::ofstream(path, std::ios::binary) << text;
    return path;
  }
  // Runs one modeler frame with the cursor at x, y in window coordinates, y counted downward. Keys
  // are only set here, never released, so a key reads 0 afterwards only if the code under test
  // cleared it.
  static void frame(int x, int y, std::initializer_list<int> pressed) {
    fake_platform.cursor_x = x;
    fake_platform.cursor_y = y;
    for (int key : pressed) keys[key] = 1;
    draw_modeler_frame();
  }
  // Compares x and y exactly and leaves z out. The count is a fatal check so that the loop is not
  // entered with a wrong number of points, but it ends only this helper: the calling test goes on.
  static void expect_profile(const std::vector<Vec3f>& expected, const std::string& what) {
    ASSERT_EQ(profile_point_count, static_cast<int32_t>(expected.size())) << what;
    for (size_t i = 0; i < expected.size(); ++i) {
      EXPECT_EQ(profile_points[i].x, expected[i].x) << what << " " << i;
      EXPECT_EQ(profile_points[i].y, expected[i].y) << what << " " << i;
    }
  }

  std::string folder_;
  std::string previous_;
};

TEST_F(CurveStorage, SSavesTheCurveBeingDrawnAndFinishingKeepsACopyQuietly) {
  modeling_mode = true;
  keys['M'] = 1;
  frame(100, 99, {VK_LBUTTON});
  // Only one point has been clicked; the second point in the saved file is the one following the
  // cursor.
  frame(700, 499, {'S'});
  std::vector<fs::path> files = saved();
  ASSERT_EQ(files.size(), 1u);
  EXPECT_EQ(files[0].extension(), ".spdcurve");
  // rfind with position 0 can match only at the start, so this asks whether the name begins with
  // the prefix.
  EXPECT_EQ(files[0].filename().string().rfind("curve-", 0), 0u) << files[0];
  // The file counts y upward from the bottom row: cursor y 99 becomes 599 - 99 = 500, and 499
  // becomes 100.
  EXPECT_EQ(contents(files[0]), "spindora-curve 1\nbezier\n100 500\n700 100\n");
  // The status line is a fixed buffer with a terminator, so a long folder path may be cut; the
  // expected text is cut to the same length.
  EXPECT_EQ(std::string(status_line),
            ("Curve saved as " + files[0].filename().string() + " in " + folder_).substr(0, status_line_capacity - 1));
  EXPECT_EQ(keys['S'], 0) << "one save per press";
  ASSERT_NE(curve_editor, nullptr) << "saving goes on modeling";

  // A second save with the cursor moved on is a new file beside the first.
  frame(650, 299, {'S'});
  ASSERT_EQ(saved().size(), 2u);

  // Emptied so that the message of the S presses cannot be mistaken for one written by finishing.
  status_line[0] = '\0';
  frame(10, 589, {'K'});
  ASSERT_EQ(curve_editor, nullptr);
  files = saved();
  ASSERT_EQ(files.size(), 3u);
  bool found = false;
  // All files are searched because nothing here fixes where the newest one sorts. Finishing at
  // cursor y 589 gives 599 - 589 = 10.
  for (const fs::path& f : files) found = found || contents(f) == "spindora-curve 1\nbezier\n100 500\n10 10\n";
  EXPECT_TRUE(found) << "the finished curve, its last point at the finishing cursor";
  EXPECT_STREQ(status_line, "") << "the kept copy of a finished curve leaves the picture alone";
}

TEST_F(CurveStorage, NothingIsWrittenForAnEmptyCurveOrWhereNoFolderCanBeMade) {
  modeling_mode = true;
  keys['M'] = 1;
  frame(100, 100, {'S'});
  EXPECT_TRUE(saved().empty());
  EXPECT_STREQ(status_line, "Nothing to save: the curve has no points yet");
  frame(100, 100, {'K'});
  EXPECT_TRUE(saved().empty()) << "an empty finished curve leaves no file";

  // The output folder's place is taken by a file: the status line says so.
  const std::string blocked = write("blocked", "x");
  // A directory cannot be made beneath a regular file, whatever rights the user running the test
  // has.
  setenv("SPINDORA_OUTPUT_DIR", (blocked + "/inner").c_str(), 1);
  // K ended the first session, so the modeler is entered afresh for a curve that does have a
  // point.
  modeling_mode = true;
  keys['M'] = 1;
  frame(100, 100, {VK_LBUTTON});
  frame(100, 100, {'S'});
  EXPECT_EQ(std::string(status_line).rfind("Curve not saved: cannot make the folder ", 0), 0u) << status_line;
  status_line[0] = '\0';
  frame(100, 100, {'K'});
  EXPECT_EQ(std::string(status_line).rfind("Curve not saved: ", 0), 0u) << "a lost copy is not kept quiet";
}

TEST_F(CurveStorage, ADroppedFileBecomesSurfaceNineAndABadOneIsReportedInABox) {
  const std::string good = write("drop.spdcurve", "spindora-curve 1\nhermite\n0 599\n10 10\n799 0\n");
  const Message drop = drop_record(good.c_str());
  window_proc(drop);
  // Coordinates are scaled by 799 and 599: "0 599" becomes (0, 1) and "799 0" becomes (1, 0). The
  // middle line, "10 10", is the tangent end and gives no profile point.
  expect_profile({{0.0f, 1.0f, 0.0f}, {1.0f, 0.0f, 0.0f}}, "hermite points, tangent ends dropped");
  EXPECT_EQ(surface_kind, 9);
  EXPECT_TRUE(fake_platform.boxes.empty());
  EXPECT_EQ(std::string(status_line), "Opened drop.spdcurve from " + folder_);

  // A kind other than 9, so that a refused file that still switched the surface would be noticed.
  surface_kind = 3;
  const std::string bad = write("bad.spdcurve", "spindora-curve 1\nbezier\n1 2\n3 600\n");
  testing::internal::CaptureStderr();
  const Message bad_drop = drop_record(bad.c_str());
  window_proc(bad_drop);
  const std::string err = testing::internal::GetCapturedStderr();
  const std::string reason = bad + ":4: y \"600\" is out of range 0 to 599";
  // Fatal, because the lines below read boxes[0].
  ASSERT_EQ(fake_platform.boxes.size(), 1u);
  EXPECT_NE(fake_platform.boxes[0].text.find(reason), std::string::npos) << fake_platform.boxes[0].text;
  EXPECT_EQ(fake_platform.boxes[0].style, BOX_OK | BOX_ICON_ERROR);
  EXPECT_NE(err.find("spindora: cannot open the curve file: " + reason + "\n"), std::string::npos) << err;
  expect_profile({{0.0f, 1.0f, 0.0f}, {1.0f, 0.0f, 0.0f}}, "the profile stays as it was");
  EXPECT_EQ(surface_kind, 3);
}

// A curve too short for surface 9 is neither written nor opened: S says
// why, finishing keeps no copy, and a file of one point, dropped or opened
// by O, is refused in a box naming the file and the reason, surface 9
// keeping its curve.
TEST_F(CurveStorage, ACurveOfFewerThanTwoPointsIsNeitherWrittenNorOpened) {
  modeling_mode = true;
  curve_kind = hermite_kind;
  keys['M'] = 1;
  frame(100, 100, {VK_LBUTTON});
  frame(100, 100, {'S'});
  EXPECT_TRUE(saved().empty());
  EXPECT_STREQ(status_line,
               "Curve not saved: fewer than two points (tangent ends do not count)");
  frame(120, 100, {VK_LBUTTON});
  status_line[0] = '\0';
  frame(120, 100, {'K'});
  EXPECT_TRUE(saved().empty()) << "a one-point curve leaves no file";
  EXPECT_STREQ(status_line, "") << "and nothing to say, as for an empty curve";

  const std::vector<Vec3f> arch = {{0.0f, 0.0f, 0.0f}, {0.5f, 1.0f, 0.0f}, {1.0f, 0.0f, 0.0f}};
  // Puts the profile back to the three arch points, so the checks in the loop have a known curve
  // to find unchanged.
  install_default_profile();
  const std::string one = write("one.spdcurve", "spindora-curve 1\nbezier\n10 20\n");
  const std::string reason = one + ":3: fewer than two points: a curve needs two";
  // Nothing was saved above, so one.spdcurve is the sole file in the folder and O has no other
  // candidate to fall back on.
  for (const char* way : {"drop", "O"}) {
    SCOPED_TRACE(way);
    surface_kind = 3;
    // Without this the second round would count the first round's box as well.
    fake_platform.boxes.clear();
    testing::internal::CaptureStderr();
    if (std::string(way) == "drop") {
      window_proc(drop_record(one.c_str()));
    } else {
      keys['O'] = 1;
      draw_viewer_frame();
    }
    const std::string err = testing::internal::GetCapturedStderr();
    ASSERT_EQ(fake_platform.boxes.size(), 1u);
    EXPECT_NE(fake_platform.boxes[0].text.find(reason), std::string::npos) << fake_platform.boxes[0].text;
    EXPECT_NE(err.find("spindora: cannot open the curve file: " + reason + "\n"), std::string::npos) << err;
    expect_profile(arch, "surface 9 keeps its curve");
    EXPECT_EQ(surface_kind, 3);
  }
}

TEST_F(CurveStorage, OOpensTheNewestCurveFileOfTheOutputFolder) {
  keys['O'] = 1;
  fake_gl.enabled.insert(GL_TEXTURE_2D);
  draw_viewer_frame();
  EXPECT_EQ(std::string(status_line), "No curve file in " + folder_);
  expect_profile({{0.0f, 0.0f, 0.0f}, {0.5f, 1.0f, 0.0f}, {1.0f, 0.0f, 0.0f}}, "no file: the default stays");

  // Names and times are set against each other: the newer file sorts first by name, so choosing by
  // either end of the alphabet cannot pass for choosing by time.
  const std::string older = write("b-older.spdcurve", "spindora-curve 1\nbezier\n0 0\n799 599\n");
  const std::string newer = write("a-newer.spdcurve", "spindora-curve 1\nbezier\n799 0\n0 599\n");
  // Keeps its fresh modification time, later than the two set below, so only its extension rules
  // it out.
  write("z-not-a-curve.txt", "spindora-curve 1\nbezier\n1 1\n");
  // Access time, then modification time, in seconds and nanoseconds. Setting them outright keeps
  // the order independent of how quickly the files were written.
  const struct timespec times_old[2] = {{1000, 0}, {1000, 0}};
  const struct timespec times_new[2] = {{2000, 0}, {2000, 0}};
  ASSERT_EQ(utimensat(AT_FDCWD, older.c_str(), times_old, 0), 0);
  ASSERT_EQ(utimensat(AT_FDCWD, newer.c_str(), times_new, 0), 0);
  keys['O'] = 1;
  draw_viewer_frame();
  EXPECT_EQ(keys['O'], 0);
  expect_profile({{1.0f, 0.0f, 0.0f}, {0.0f, 1.0f, 0.0f}}, "the newest by time, not by name");
  EXPECT_EQ(surface_kind, 9);
  EXPECT_EQ(std::string(status_line), "Opened a-newer.spdcurve from " + folder_);

  // Newer files that do not read (an empty one, as a crash could once
  // leave, and a broken one) are skipped and the newest of them named, with
  // no box; the temporary of a writer that is gone is cleared away first.
  const std::string empty = write("c-empty.spdcurve", "");
  const std::string broken = write("d-broken.spdcurve", "spindora-curve 1\nbezier\n1\n");
  // Yields a process id that belonged to a real process which has ended. The child leaves by
  // _exit, so it neither runs the test program's exit handlers nor flushes its copied buffers.
  const pid_t ended = fork();
  ASSERT_GE(ended, 0);
  if (ended == 0) _exit(0);
  // Until it is waited for, an ended child still holds its id and would look alive to a check by
  // id.
  ASSERT_EQ(waitpid(ended, nullptr, 0), ended);
  const std::string stale = write(".e.spdcurve." + std::to_string(ended) + "-0.part", "spindora-curve 1\n");
  const struct timespec times_newer[2] = {{3000, 0}, {3000, 0}};
  const struct timespec times_newest[2] = {{4000, 0}, {4000, 0}};
  ASSERT_EQ(utimensat(AT_FDCWD, empty.c_str(), times_newer, 0), 0);
  ASSERT_EQ(utimensat(AT_FDCWD, broken.c_str(), times_newest, 0), 0);
  // The earlier O left these same two points in place; a count of zero makes the next check prove
  // that the file was read again.
  profile_point_count = 0;
  testing::internal::CaptureStderr();
  keys['O'] = 1;
  draw_viewer_frame();
  const std::string err = testing::internal::GetCapturedStderr();
  expect_profile({{1.0f, 0.0f, 0.0f}, {0.0f, 1.0f, 0.0f}}, "the newest that reads");
  // The whole line on stderr, its start on the screen.
  const std::string opened = "Opened a-newer.spdcurve (newer d-broken.spdcurve does not read) from " + folder_;
  EXPECT_NE(err.find("spindora: " + opened + "\n"), std::string::npos) << err;
  // Compares only as many characters as the status line holds, so a shortened line passes if it is
  // a true beginning of the full text.
  EXPECT_EQ(opened.compare(0, std::strlen(status_line), status_line), 0) << status_line;
  EXPECT_NE(err.find(empty), std::string::npos) << err;
  EXPECT_NE(err.find(broken + ":3:"), std::string::npos) << err;
  EXPECT_TRUE(fake_platform.boxes.empty());
  EXPECT_FALSE(fs::exists(stale));

  // None reads: the profile stays and the status line says why.
  fs::remove(older);
  fs::remove(newer);
  keys['O'] = 1;
  testing::internal::CaptureStderr();
  draw_viewer_frame();
  const std::string none = testing::internal::GetCapturedStderr();
  expect_profile({{1.0f, 0.0f, 0.0f}, {0.0f, 1.0f, 0.0f}}, "kept");
  EXPECT_NE(none.find("spindora: No curve opened: d-broken.spdcurve and every older curve file in " + folder_ +
                      " fail to read\n"),
            std::string::npos)
      << none;
}

}  // namespace
