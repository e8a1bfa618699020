// Making things with the real program: spindora --export without a display
// (its files and its errors), E in the viewer (the shown surface, and the
// nine of the gallery, as files in the output folder, the status line), and
// F12 (the PNG equals a screenshot of the window).
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "tests/e2e/harness.h"
#include "tests/e2e/picture.h"
#include "tests/unit/stamped_name.h"

namespace fs = std::filesystem;

namespace {

std::set<std::string> listing(const std::string& folder) {
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) names.insert(entry.path().filename().string());
  return names;
}

// Runs the program without a display and returns its exit code.
int run_without_display(const std::vector<std::string>& args, const std::string& cwd, std::string* output,
                        const std::map<std::string, std::string>& env = {}) {
  App app("", cwd, env, spindora_binary(), args);
  EXPECT_TRUE(app.wait_exit(120));
  *output = app.output();
  return app.exit_code();
}

uint32_t stl_facet_count(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  char header[84] = {};
  in.read(header, sizeof header);
  uint32_t count = 0;
  std::memcpy(&count, header + 80, 4);
  return count;
}

// The extent of the STL's corners along axis (0 x, 1 y, 2 z).
double stl_extent(const std::string& path, int axis) {
  std::ifstream in(path, std::ios::binary);
  std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  double low = 1e300, high = -1e300;
  for (size_t at = 84; at + 50 <= bytes.size(); at += 50) {
    for (int corner = 0; corner < 3; ++corner) {
      float v = 0;
      std::memcpy(&v, bytes.data() + at + 12 + 12 * corner + 4 * axis, 4);
      low = std::min(low, static_cast<double>(v));
      high = std::max(high, static_cast<double>(v));
    }
  }
  return high - low;
}

class ExportCommand : public ::testing::Test {
 protected:
  void SetUp() override { dir = make_temp_dir(); }
  void TearDown() override { fs::remove_all(dir); }
  std::string dir;
};

TEST_F(ExportCommand, WritesTheFileWithoutADisplay) {
  std::string output;
  ASSERT_EQ(0, run_without_display({"--export", dir + "/cone.stl", "--surface", "2", "--rows", "20", "--segments", "40"},
                                   source_dir(), &output))
      << output;
  // The viewer's 20 x 40: a fan to the apex and a flat cap of 40 each, and
  // 19 strips of 80 triangles.
  EXPECT_EQ(40u + 19u * 80u + 40u, stl_facet_count(dir + "/cone.stl"));
  EXPECT_EQ(84u + 50u * stl_facet_count(dir + "/cone.stl"), fs::file_size(dir + "/cone.stl"));

  ASSERT_EQ(0, run_without_display({"--export", dir + "/Vase.OBJ", "--rows", "8", "--segments", "6", "--scale", "10"},
                                   source_dir(), &output))
      << output;
  EXPECT_EQ((std::set<std::string>{"cone.stl", "Vase.OBJ", "Vase.mtl", "Vase.png"}), listing(dir));
  std::ifstream obj(dir + "/Vase.OBJ");
  const std::string text((std::istreambuf_iterator<char>(obj)), std::istreambuf_iterator<char>());
  EXPECT_NE(std::string::npos, text.find("mtllib Vase.mtl\n"));
  EXPECT_NE(std::string::npos, text.find("\nv 20 0 0\n")) << "the scaled end of the Bezier arch";
  Screenshot texture;
  ASSERT_TRUE(read_png(dir + "/Vase.png", &texture));
  EXPECT_EQ(512, texture.width);
  EXPECT_EQ(256, texture.height);

  ASSERT_EQ(0, run_without_display({"--help"}, source_dir(), &output));
  EXPECT_NE(std::string::npos, output.find("--export PATH [--surface N] [--curve FILE]")) << output;
}

TEST_F(ExportCommand, ACurveFileGivesSurfaceNineItsProfile) {
  // A bowl: from the axis up and out, ending away from the axis (a cap).
  std::ofstream(dir + "/bowl.spdcurve") << "spindora-curve 1\nbezier\n100 0\n100 500\n700 500\n700 300\n";
  std::string output;
  ASSERT_EQ(0, run_without_display({"--export", dir + "/bowl.stl", "--curve", dir + "/bowl.spdcurve", "--rows", "20",
                                    "--segments", "40"},
                                   source_dir(), &output))
      << output;
  ASSERT_EQ(0, run_without_display({"--export", dir + "/arch.stl", "--rows", "20", "--segments", "40"}, source_dir(),
                                   &output))
      << output;
  // The default arch meets the axis at both ends: two fans and 18 strips.
  // The bowl starts on the axis and ends in a cap: one strip more.
  EXPECT_EQ(stl_facet_count(dir + "/arch.stl"), 40u + 18u * 80u + 40u);
  EXPECT_EQ(stl_facet_count(dir + "/bowl.stl"), 40u + 19u * 80u + 40u);
  std::ifstream a(dir + "/arch.stl", std::ios::binary), b(dir + "/bowl.stl", std::ios::binary);
  const std::string arch((std::istreambuf_iterator<char>(a)), std::istreambuf_iterator<char>());
  const std::string bowl((std::istreambuf_iterator<char>(b)), std::istreambuf_iterator<char>());
  EXPECT_NE(arch.substr(84), bowl.substr(84)) << "the curve was not used";
}

TEST_F(ExportCommand, ErrorsNameTheArgumentOrFileAndLeaveNothingBehind) {
  std::ofstream(dir + "/plain") << "not a folder";
  std::ofstream(dir + "/bad.spdcurve") << "spindora-curve 1\nbezier\n10 twenty\n";
  std::ofstream(dir + "/one.spdcurve") << "spindora-curve 1\nbezier\n10 20\n";
  const std::string empty = make_temp_dir();  // a working folder without data/
  struct Case {
    std::vector<std::string> args;
    std::string cwd;
    int code;
    std::string message;  // a part of the one stderr line
  };
  const Case cases[] = {
      {{"--frobnicate"}, source_dir(), 2, "spindora: --frobnicate: unknown option"},
      {{"--export", dir + "/a.stl", "--rows", "many"}, source_dir(), 2, "--rows many: not a whole number"},
      {{"--export", dir + "/a.ply"}, source_dir(), 2, "--export " + dir + "/a.ply: the file name must end in .stl or .obj"},
      {{"--export", dir + "/a"}, source_dir(), 2, "must end in .stl or .obj"},
      {{"--export", dir + "/missing/a.stl"}, source_dir(), 1, dir + "/missing: No such file or directory"},
      {{"--export", dir + "/plain/a.stl"}, source_dir(), 1, dir + "/plain: Not a directory"},
      {{"--export", dir + "/a.stl", "--curve", dir + "/nope.spdcurve"}, source_dir(), 1, dir + "/nope.spdcurve"},
      {{"--export", dir + "/a.stl", "--curve", dir + "/bad.spdcurve"}, source_dir(), 1, dir + "/bad.spdcurve:3:"},
      {{"--export", dir + "/a.stl", "--curve", dir + "/one.spdcurve"}, source_dir(), 1, "fewer than two points"},
      {{"--export", dir + "/a.obj"}, empty, 1, "data/earth.bmp: the texture cannot be read"},
  };
  for (const Case& c : cases) {
    std::string joined;
    for (const std::string& a : c.args) joined += a + " ";
    SCOPED_TRACE(joined);
    std::string output;
    EXPECT_EQ(c.code, run_without_display(c.args, c.cwd, &output));
    EXPECT_NE(std::string::npos, output.find(c.message)) << output;
    EXPECT_EQ(1, std::count(output.begin(), output.end(), '\n')) << "one line: " << output;
    EXPECT_EQ((std::set<std::string>{"plain", "bad.spdcurve", "one.spdcurve"}), listing(dir));
    EXPECT_TRUE(listing(empty).empty());
  }
  fs::remove_all(empty);
}

// The viewer with an output folder of its own.
class Keeping : public ::testing::Test {
 protected:
  virtual std::vector<std::string> start_flags() const { return {}; }
  void SetUp() override {
    ASSERT_TRUE(x.ok());
    out = make_temp_dir();
    app.reset(new App(x.name(), source_dir(), {{"SPINDORA_OUTPUT_DIR", out + "/made"}}, spindora_binary(),
                      start_flags()));
    ASSERT_NE(start_windowed(x, *app), 0u) << app->output();
    ASSERT_TRUE(app->wait_frames(5));
  }
  void TearDown() override {
    if (app->running()) {
      x.move_pointer(400, 300);
      press(x, *app, "Escape");
      EXPECT_TRUE(app->wait_exit());
      EXPECT_EQ(app->exit_code(), 0) << app->output();
    }
    EXPECT_EQ(app->output().find("Sanitizer"), std::string::npos) << app->output();
    fs::remove_all(out);
  }
  // The files of the output folder, once there are at least n of them.
  std::set<std::string> wait_for_files(size_t n) {
    std::set<std::string> names;
    wait_until(
        [&] {
          if (!fs::is_directory(out + "/made")) return false;
          names = listing(out + "/made");
          return names.size() >= n;
        },
        60);
    return names;
  }
  XServer x;
  std::unique_ptr<App> app;
  std::string out;
};

// The start of the bottom row of the window, where the status line goes
// (left of the gallery's surfaces, which reach down to the bottom row).
int status_pixels(const Screenshot& s) { return s.count(0, 576, 110, 16, white_text); }

TEST_F(Keeping, EWritesTheShownSurfaceAndSaysSo) {
  press(x, *app, "2");
  app->wait_frames(3);
  EXPECT_EQ(0, status_pixels(x.screenshot(0, 0, 800, 600)));
  press(x, *app, "e");
  const std::set<std::string> names = wait_for_files(4);
  ASSERT_EQ(4u, names.size()) << app->output();
  for (const std::string& name : names) {
    const std::string extension = name.substr(name.rfind('.'));
    EXPECT_TRUE(is_stamped_name(name, "cone", extension)) << name;
    EXPECT_NE(std::string::npos, std::string(".stl.obj.mtl.png").find(extension)) << name;
  }
  EXPECT_TRUE(wait_until([&] { return app->output().find("spindora: wrote cone-") != std::string::npos; }, 30))
      << app->output();
  app->wait_frames(3);
  EXPECT_GT(status_pixels(x.screenshot(0, 0, 800, 600)), 100) << "no status line";

  // The animated cone as it stood, at the default print size: the line
  // says its size and facets, and the file has them.
  std::string stl_path;
  for (const std::string& name : names)
    if (name.size() > 4 && name.compare(name.size() - 4, 4, ".stl") == 0) stl_path = out + "/made/" + name;
  const std::string said = app->output();
  const size_t facets_at = said.find(" facets)");
  ASSERT_NE(std::string::npos, facets_at) << said;
  const size_t number_at = said.rfind(' ', facets_at - 1) + 1;
  EXPECT_EQ(std::to_string(stl_facet_count(stl_path)), said.substr(number_at, facets_at - number_at)) << said;
  EXPECT_NE(std::string::npos, said.find(" x 40 mm, ")) << said;
  EXPECT_NEAR(40.0, stl_extent(stl_path, 2), 1e-4);
}

// The viewer started with a print size: E's STL has it.
class KeepingAtASize : public Keeping {
 protected:
  std::vector<std::string> start_flags() const override { return {"--height", "80", "--segments", "24"}; }
};

TEST_F(KeepingAtASize, EWritesTheSTLAtTheStartFlagsSize) {
  press(x, *app, "3");
  app->wait_frames(3);
  press(x, *app, "e");
  const std::set<std::string> names = wait_for_files(4);
  ASSERT_EQ(4u, names.size()) << app->output();
  EXPECT_TRUE(wait_until([&] { return app->output().find(" x 80 mm, ") != std::string::npos; }, 30))
      << app->output();
  for (const std::string& name : names) {
    if (name.compare(name.size() - 4, 4, ".stl") != 0) continue;
    EXPECT_NEAR(80.0, stl_extent(out + "/made/" + name, 2), 1e-4);
    EXPECT_NEAR(80.0, stl_extent(out + "/made/" + name, 0), 0.2);  // a ball of 24 segments
    EXPECT_EQ(0u, stl_facet_count(out + "/made/" + name) % 24u);
  }
}

// The viewer started with a curve that crosses itself: it is shown, but E
// refuses to make a solid of it, says why and writes nothing.
class KeepingACrossingCurve : public Keeping {
 protected:
  std::vector<std::string> start_flags() const override {
    const std::string path = out + "/crossing.spdcurve";
    std::ofstream(path) << "spindora-curve 1\nbezier\n160 60\n799 599\n0 599\n640 60\n";
    return {path};
  }
};

TEST_F(KeepingACrossingCurve, ERefusesTheOutlineAndSaysWhy) {
  app->wait_frames(3);
  press(x, *app, "e");
  EXPECT_TRUE(wait_until(
      [&] {
        return app->output().find("E: not exported: the profile of rotated Bezier curve crosses itself") !=
               std::string::npos;
      },
      30))
      << app->output();
  app->wait_frames(3);
  EXPECT_GT(status_pixels(x.screenshot(0, 0, 800, 600)), 100) << "no status line";
  EXPECT_TRUE(!fs::exists(out + "/made") || listing(out + "/made").empty());
  EXPECT_TRUE(app->running());
}

TEST_F(Keeping, EInTheGalleryWritesAllNine) {
  press(x, *app, "e");
  const std::set<std::string> names = wait_for_files(36);
  EXPECT_EQ(36u, names.size());
  for (const char* word : {"cylinder", "cone", "sphere", "one-part-rotated-hyperboloid", "anuloid", "rotated-elipsoid",
                           "rotated-paraboloid", "rotated-function-sinus", "rotated-Bezier-curve"}) {
    int files = 0;
    for (const std::string& name : names) files += name.compare(0, std::strlen(word) + 1, std::string(word) + "-") == 0;
    EXPECT_EQ(4, files) << word;
  }
  EXPECT_TRUE(wait_until([&] { return app->output().find("wrote the nine surfaces") != std::string::npos; }, 30));
}

TEST_F(Keeping, F12SavesTheFrameAsTheWindowShowsIt) {
  press(x, *app, "a");  // a still picture
  app->wait_frames(3);
  press(x, *app, "F12");
  const std::set<std::string> names = wait_for_files(1);
  ASSERT_EQ(1u, names.size()) << testing::PrintToString(names);
  const std::string name = *names.begin();
  EXPECT_TRUE(is_stamped_name(name, "gallery", ".png")) << name;
  EXPECT_TRUE(wait_until([&] { return app->output().find("saved " + name + " in " + out) != std::string::npos; }, 30));
  app->wait_frames(3);
  const Screenshot window = x.screenshot(0, 0, 800, 600);

  // The file is named only when whole, so it reads at once.
  Screenshot picture;
  ASSERT_TRUE(read_png(out + "/made/" + name, &picture));
  ASSERT_EQ(800, picture.width);
  ASSERT_EQ(600, picture.height);
  // The same gallery in the same places; the frame-rate text (top row) and
  // the status line (bottom row, shown only after the picture) aside.
  for (int dy = -1; dy <= 1; ++dy)
    for (int dx = -1; dx <= 1; ++dx) {
      const Cell c = cell(dx, dy);
      EXPECT_GT(lit_pixels(picture, c), 2000) << dx << "," << dy;
      const Rgb a = picture.mean(c.x, c.y, 100, 100), b = window.mean(c.x, c.y, 100, 100);
      EXPECT_NEAR(a.r, b.r, 3);
      EXPECT_NEAR(a.g, b.g, 3);
      EXPECT_NEAR(a.b, b.b, 3);
    }
  int differing = 0;
  for (int y = 16; y < 576; ++y)
    for (int x0 = 0; x0 < 800; ++x0) {
      const Rgb a = picture.at(x0, y), b = window.at(x0, y);
      differing += std::abs(a.r - b.r) > 24 || std::abs(a.g - b.g) > 24 || std::abs(a.b - b.b) > 24;
    }
  EXPECT_LT(differing, 800 * 560 / 100) << "more than 1 % of the pixels differ";
  EXPECT_EQ(0, status_pixels(picture));

  EXPECT_GT(status_pixels(window), 100) << "the window shows the status line";
  EXPECT_GT(picture.count(0, 0, 44, 16, white_text), 10) << "the frame rate is in the picture";
}

TEST_F(Keeping, AFolderThatCannotBeMadeIsReportedAndTheProgramGoesOn) {
  // The output folder's place is taken by a file.
  std::ofstream(out + "/made") << "in the way";
  press(x, *app, "F12");
  EXPECT_TRUE(wait_until([&] { return app->output().find("F12: picture not saved: ") != std::string::npos; }, 30))
      << app->output();
  EXPECT_NE(std::string::npos, app->output().find(out + "/made")) << app->output();
  app->wait_frames(3);
  EXPECT_GT(status_pixels(x.screenshot(0, 0, 800, 600)), 100);
  EXPECT_TRUE(app->running());
  EXPECT_TRUE(fs::is_regular_file(out + "/made"));
}

}  // namespace
