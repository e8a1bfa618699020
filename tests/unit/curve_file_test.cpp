// Curve files: good and bad texts through the reader, real files, folders
// and FIFOs through read_curve_file, and the way from clicks to a file and
// back to exactly the profile that finishing the same clicks gives.
#include "modeler/curve_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>
#include <string>
#include <vector>

#include "platform/keycodes.h"
#include "state/input.h"
#include "tests/unit/modeler_state.h"

namespace {

// Only x and y are listed for an expected point; its z has no column here because the reader test
// requires 0 for every point.
struct P {
  float x, y;
};

// A failed read is reported with the text and the reader's message, but the test goes on and gets
// whatever the curve then holds: gtest's ASSERT macros need a function returning void, so this one
// has to use EXPECT. Callers therefore check the size before they index the points.
CurveFile parsed(const std::string& text) {
  CurveFile curve;
  std::string error;
  EXPECT_TRUE(parse_curve_file("c.spdcurve", text.data(), text.size(), &curve, &error)) << text << "\n" << error;
  return curve;
}

TEST(CurveFileReader, ReadsGoodFiles) {
  struct Case {
    const char* name;
    std::string text;
    int32_t kind;
    std::vector<P> points;
  };
  const Case cases[] = {
      {"plain bezier", "spindora-curve 1\nbezier\n10 20\n30 40\n", bezier_kind, {{10, 20}, {30, 40}}},
      {"hermite, ending in a point without tangent", "spindora-curve 1\nhermite\n1 2\n3 4\n5 6\n", hermite_kind,
       {{1, 2}, {3, 4}, {5, 6}}},
      {"CRLF, byte order mark, no final line end", "\xEF\xBB\xBFspindora-curve 1\r\nbezier\r\n1 2\r\n3 4",
       bezier_kind, {{1, 2}, {3, 4}}},
      {"comments, blank lines, tabs and spaces anywhere",
       "spindora-curve 1  \n\n# drawn by hand: \xC4\x8D\xC3\xA1\xF0\x9F\x99\x82\n  \t\n\tbezier \n  # x y\n 7\t  8 \n\n9 10\n",
       bezier_kind, {{7, 8}, {9, 10}}},
      {"decimals, a sign, and the edges of the area", "spindora-curve 1\nbezier\n0.5 .25\n+799 599.\n-0 0.000\n",
       bezier_kind, {{0.5f, 0.25f}, {799, 599}, {0, 0}}},
  };
  for (const Case& c : cases) {
    const CurveFile curve = parsed(c.text);
    EXPECT_EQ(curve.kind, c.kind) << c.name;
    // A wrong count has to stop the test, since the loop below indexes both lists by the expected
    // size.
    ASSERT_EQ(curve.points.size(), c.points.size()) << c.name;
    for (size_t i = 0; i < c.points.size(); ++i) {
      // Exact comparison works because the fractions used, 0.5 and 0.25, have exact float values.
      // The "-0" case passes against 0 since the two zeros compare equal.
      EXPECT_EQ(curve.points[i].x, c.points[i].x) << c.name << " " << i;
      EXPECT_EQ(curve.points[i].y, c.points[i].y) << c.name << " " << i;
      EXPECT_EQ(curve.points[i].z, 0.0f) << c.name << " " << i;
    }
  }
}

TEST(CurveFileReader, RefusesBadFilesNamingFileLineAndReason) {
  // A Bezier file holds every click and the trailing entry; a Hermite file
  // its clicks alone.
  std::string many = "spindora-curve 1\nbezier\n";
  for (int i = 0; i < curve_file_max_clicks + 1; ++i) many += "1 1\n";
  const std::string too_many = many + "2 2\n";
  std::string many_hermite = "spindora-curve 1\nhermite\n";
  for (int i = 0; i < curve_file_max_clicks; ++i) many_hermite += "1 1\n";
  const std::string too_many_hermite = many_hermite + "2 2\n";
  // The bulk sits in a comment after a valid header and point, so the size is what this text is
  // meant to be refused for. The comment's text alone has the full allowed length, and everything
  // around it pushes the total over.
  const std::string too_big = "spindora-curve 1\nbezier\n1 1\n#" + std::string(curve_file_max_bytes, 'x') + "\n";
  struct Case {
    std::string text;
    // Holds the start of the message, not always all of it, so a case can leave out a tail that
    // does not matter to it.
    std::string error;
  };
  const Case cases[] = {
      {"", "c.spdcurve: the file is empty"},
      {"\xEF\xBB\xBF", "c.spdcurve: the file is empty"},
      {"solid cube\nfacet normal 0 0 1\n", "c.spdcurve:1: expected \"spindora-curve 1\", found \"solid cube\""},
      {"\n\nspindora-curve 1\nbezier\n1 1\n", "c.spdcurve:1: expected \"spindora-curve 1\""},
      {"spindora-curve 2\nbezier\n1 1\n", "c.spdcurve:1: version \"2\" is not known"},
      {"spindora-curve 1\n", "c.spdcurve:1: the kind of curve (\"bezier\" or \"hermite\") is missing"},
      {"spindora-curve 1\n# only\n\n", "c.spdcurve:3: the kind of curve"},
      {"spindora-curve 1\nBezier\n1 1\n", "c.spdcurve:2: expected the kind of curve, \"bezier\" or \"hermite\", "
                                          "found \"Bezier\""},
      {"spindora-curve 1\nhermite\n", "c.spdcurve:2: the curve has no points"},
      {"spindora-curve 1\nbezier\n1 1\n2\n", "c.spdcurve:4: expected a point \"x y\", found \"2\""},
      {"spindora-curve 1\nbezier\n1 2 3\n", "c.spdcurve:3: expected a point \"x y\", found \"1 2 3\""},
      {"spindora-curve 1\nbezier\n1 1 # top\n", "c.spdcurve:3: expected a point"},
      {"spindora-curve 1\nbezier\n1,5 2\n", "c.spdcurve:3: \"1,5\" is not a number"},
      {"spindora-curve 1\nbezier\n1e2 2\n", "c.spdcurve:3: \"1e2\" is not a number"},
      {"spindora-curve 1\nbezier\n5 nan\n", "c.spdcurve:3: \"nan\" is not a number"},
      {"spindora-curve 1\nbezier\n5 inf\n", "c.spdcurve:3: \"inf\" is not a number"},
      {"spindora-curve 1\nbezier\n. 2\n", "c.spdcurve:3: \".\" is not a number"},
      {"spindora-curve 1\nbezier\n0x10 2\n", "c.spdcurve:3: \"0x10\" is not a number"},
      {"spindora-curve 1\nbezier\n--1 2\n", "c.spdcurve:3: \"--1\" is not a number"},
      {"spindora-curve 1\nbezier\n800 2\n", "c.spdcurve:3: x \"800\" is out of range 0 to 799"},
      {"spindora-curve 1\nbezier\n799.01 2\n", "c.spdcurve:3: x \"799.01\" is out of range 0 to 799"},
      {"spindora-curve 1\nbezier\n1 -1\n", "c.spdcurve:3: y \"-1\" is out of range 0 to 599"},
      {"spindora-curve 1\nbezier\n1 " + std::string(70, '9') + "\n",
       "c.spdcurve:3: \"" + std::string(24, '9') + "...\" is not a number"},
      {too_many, "c.spdcurve:10004: more than 10001 points, the most a Bezier curve file holds"},
      {too_many_hermite, "c.spdcurve:10003: more than 10000 points, the most a Hermite curve file holds"},
      {"spindora-curve 1\nbezier\n10 20\n", "c.spdcurve:3: fewer than two points: a curve needs two"},
      {"spindora-curve 1\nhermite\n10 20\n30 40\n# end\n",
       "c.spdcurve:5: fewer than two points (tangent ends do not count)"},
      {too_big, "c.spdcurve: larger than 1048576 bytes"},
      {std::string("spindora-curve 1\nbez\0ier\n", 25), "c.spdcurve:2: binary data (a NUL byte), not a curve file"},
      {"\x89PNG\r\n\x1A\n", "c.spdcurve:1: not UTF-8 text"},
      {"spindora-curve 1\nbezier\n1 1\x1B[2J\n", "c.spdcurve:3: binary data (control byte 0x1B)"},
      {"spindora-curve 1\r\r\nbezier\n", "c.spdcurve:1: binary data (control byte 0x0D)"},
      {"spindora-curve 1\n# caf\xC3\n1 1\n", "c.spdcurve:2: not UTF-8 text"},
      {"spindora-curve 1\n# \xC0\xAF overlong\n", "c.spdcurve:2: not UTF-8 text"},
      {"spindora-curve 1\n# \xED\xA0\x80 surrogate\n", "c.spdcurve:2: not UTF-8 text"},
  };
  for (const Case& c : cases) {
    CurveFile curve;
    // A marker point goes in first, so that a reader which clears or partly fills the output
    // before it refuses the text is caught by the two checks at the end of the loop.
    curve.points = {{9, 9, 0}};
    std::string error;
    EXPECT_FALSE(parse_curve_file("c.spdcurve", c.text.data(), c.text.size(), &curve, &error)) << c.error;
    // rfind with position 0 can match only at the very start, so this asks whether the message
    // begins with the expected text.
    EXPECT_EQ(error.rfind(c.error, 0), 0u) << "expected: " << c.error << "\n     got: " << error;
    // The message quotes parts of the input, and it has to stay a single line whatever that input
    // holds.
    EXPECT_EQ(error.find('\n'), std::string::npos) << error;
    ASSERT_EQ(curve.points.size(), 1u) << "a refused file leaves the curve as it was: " << c.error;
    EXPECT_EQ(curve.points[0].x, 9.0f);
  }
  // The largest files allowed are still read.
  for (const std::string* text : {&many, &many_hermite}) {
    CurveFile curve;
    std::string error;
    EXPECT_TRUE(parse_curve_file("c.spdcurve", text->data(), text->size(), &curve, &error)) << error;
    // The limit depends on the kind just read: 10001 points for the Bezier text, 10000 for the
    // Hermite one.
    EXPECT_EQ(curve.points.size(), static_cast<size_t>(curve_file_max_points(curve.kind)));
  }
}

// Each test gets a new folder of its own, removed with all its contents afterwards, so fixed file
// names cannot clash between tests or runs.
class CurveFileOnDisk : public ::testing::Test {
 protected:
  void SetUp() override {
    // A writable array and not a pointer to a literal, since mkdtemp replaces the X's in place;
    // the finished name is then copied into dir_.
    char pattern[] = "/tmp/spindora-curve-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir_ = pattern;
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }
  std::string write(const std::string& name, const std::string& text) {
    const std::string path = dir_ + "/" + name;
    // The stream is a temporary, so it is flushed and closed at the end of this statement, before
    // the caller gets the path to read. Binary mode keeps the bytes as given.
    std::ofstream(path, std::ios::binary) << text;
    return path;
  }
  std::string dir_;
};

TEST_F(CurveFileOnDisk, ReadsRegularFilesAndRefusesEverythingElseWithoutBlocking) {
  // One curve serves the whole test on purpose: the good file fills it, and the checks at the end
  // show that none of the later refusals touched it.
  CurveFile curve;
  std::string error;
  const std::string good = write("good.spdcurve", "spindora-curve 1\nhermite\n1 2\n3 4\n5 6\n");
  ASSERT_TRUE(read_curve_file(good.c_str(), &curve, &error)) << error;
  EXPECT_EQ(curve.kind, hermite_kind);
  EXPECT_EQ(curve.points.size(), 3u);

  const std::string bad = write("bad.spdcurve", "spindora-curve 1\nhermite\n1 x\n");
  EXPECT_FALSE(read_curve_file(bad.c_str(), &curve, &error));
  // The path stands in the message just as it was passed in, followed by the line of the bad
  // number.
  EXPECT_EQ(error, bad + ":3: \"x\" is not a number");

  const std::string fifo = dir_ + "/fifo.spdcurve";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  // One byte over the limit is enough to be refused.
  const std::string big = write("big.spdcurve", std::string(curve_file_max_bytes + 1, '#'));
  struct Case {
    std::string path, error;
  };
  const Case cases[] = {
      {dir_ + "/missing.spdcurve", dir_ + "/missing.spdcurve: No such file or directory"},
      {dir_, dir_ + ": is a folder"},
      {fifo, fifo + ": not a regular file"},  // an open that waited for a writer would hang here
      {"/dev/null", "/dev/null: not a regular file"},
      {big, big + ": larger than 1048576 bytes"},
      {write("empty.spdcurve", ""), dir_ + "/empty.spdcurve: the file is empty, not a curve file"},
  };
  for (const Case& c : cases) {
    EXPECT_FALSE(read_curve_file(c.path.c_str(), &curve, &error)) << c.path;
    // Compared in full, unlike the reader's cases, so a change to the wording of these messages
    // has to be made here too.
    EXPECT_EQ(error, c.error);
  }
  EXPECT_EQ(curve.kind, hermite_kind) << "refused files leave the curve as it was";
  EXPECT_EQ(curve.points.size(), 3u);
}

// Clicks through the modeler frame, as a user makes them.
class CurveFileFromClicks : public ModelerStateTest {
 protected:
  // The button is set for a click but never cleared here. A later frame without a click adds no
  // point only because the frame before has used up the press.
  static void frame(int x, int y, bool left) {
    fake_platform.cursor_x = x;
    fake_platform.cursor_y = y;
    if (left) keys[VK_LBUTTON] = 1;
    draw_modeler_frame();
  }
};

TEST_F(CurveFileFromClicks, OpeningTheSavedFileGivesExactlyTheProfileThatFinishingGives) {
  struct Case {
    const char* name;
    int32_t kind;
    std::vector<std::vector<int>> frames;  // x, y, left click
    std::string text;
  };
  // Cursor y counts down from the top and curve y up from the bottom, so each y is turned into 599
  // - y: 456 becomes 143 and 77 becomes 522. In the Bezier case the last frame has no click, yet
  // its cursor position is written as the trailing entry. In the Hermite case the frames without a
  // click, at (45, 45) and (5, 5), leave nothing in the file; its five clicks are three points
  // with two tangent ends between them.
  const Case cases[] = {
      {"bezier: clicked points and the trailing entry at the cursor",
       bezier_kind,
       {{0, 0, 1}, {123, 456, 1}, {799, 599, 1}, {301, 77, 0}},
       "spindora-curve 1\nbezier\n0 599\n123 143\n799 0\n301 522\n"},
      {"hermite: points and tangent ends alternate, the last tangent missing",
       hermite_kind,
       {{10, 20, 1}, {30, 20, 1}, {50, 40, 1}, {45, 45, 0}, {70, 60, 1}, {91, 333, 1}, {5, 5, 0}},
       "spindora-curve 1\nhermite\n10 579\n30 579\n50 559\n70 539\n91 266\n"},
  };
  for (const Case& c : cases) {
    // gtest calls SetUp once per test, not per case, so it is called again here to keep one case's
    // editor and profile out of the next.
    SetUp();
    modeling_mode = true;
    curve_kind = c.kind;
    // Set before the first frame, which also carries the first click; the expected texts include
    // that click, so both must be handled in the same frame.
    keys['M'] = 1;
    for (const auto& f : c.frames) frame(f[0], f[1], f[2] != 0);
    ASSERT_NE(curve_editor, nullptr);

    // The text is taken before K is pressed, because finishing leaves no editor to read from.
    const std::string text = curve_file_text(curve_file_from_editor(*curve_editor));
    EXPECT_EQ(text, c.text) << c.name;
    const CurveFile opened = parsed(text);
    // Starts at a count that cannot be right, so a call that does not set it fails the comparison
    // below.
    int32_t from_file_count = -1;
    Vec3f* from_file = curve_file_to_profile(opened, from_file_count);

    // Finishing in a frame with the cursor where it was: the same trailing entry.
    keys['K'] = 1;
    const std::vector<int>& last = c.frames.back();
    frame(last[0], last[1], false);
    ASSERT_EQ(curve_editor, nullptr);
    // Equal counts are needed before the loop, which runs to profile_point_count but also indexes
    // the array made from the file.
    ASSERT_EQ(from_file_count, profile_point_count) << c.name;
    for (int32_t i = 0; i < profile_point_count; ++i) {
      // Comparing bytes is stricter than ==, as it tells 0 from -0 and leaves no room for rounding
      // on the way through the text.
      EXPECT_EQ(std::memcmp(&from_file[i], &profile_points[i], sizeof(Vec3f)), 0)
          << c.name << " " << i << ": " << from_file[i].x << "," << from_file[i].y << " against "
          << profile_points[i].x << "," << profile_points[i].y;
    }
    delete[] from_file;
  }
}

TEST_F(CurveFileFromClicks, AnEmptyEditorGivesNoPoints) {
  for (int32_t kind : {bezier_kind, hermite_kind}) {
    CurveEditor editor(kind);
    EXPECT_TRUE(curve_file_from_editor(editor).points.empty());
  }
  int32_t count = -1;
  // A curve without points gives a null profile and sets the count to 0, so callers have to be
  // ready for null.
  EXPECT_EQ(curve_file_to_profile(CurveFile{}, count), nullptr);
  EXPECT_EQ(count, 0);
}

TEST(CurveFileWriter, EveryCoordinateReadsBackExactlyAndPointsOffTheAreaMoveToItsEdge) {
  CurveFile curve;
  curve.kind = hermite_kind;
  // The first three points have hard but valid coordinates, such as the float just below 799 and
  // the smallest one above zero, and must come back unchanged. The last two lie outside the area
  // and are moved to its edge: (-5, 600) becomes (0, 599) and (2000, -0.5) becomes (799, 0).
  curve.points = {{0.1f, 598.999f, 0},
                  {std::nextafter(799.0f, 0.0f), 1e-7f, 0},
                  {std::numeric_limits<float>::denorm_min(), std::numeric_limits<float>::min(), 0},
                  {-5, 600, 0},
                  {2000, -0.5f, 0}};
  const std::string text = curve_file_text(curve);
  // The search starts after "hermite\n", 8 characters long, because the header words contain an e
  // themselves. An exponent would make the file unreadable, as the reader refuses forms like
  // "1e2".
  EXPECT_EQ(text.substr(text.find("hermite\n") + 8).find('e'), std::string::npos) << "no exponent form: " << text;
  const CurveFile back = parsed(text);
  EXPECT_EQ(back.kind, hermite_kind);
  ASSERT_EQ(back.points.size(), curve.points.size());
  // Stops at three since the other points are changed by the writer and are checked one by one
  // below.
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(back.points[i].x, curve.points[i].x) << i << "\n" << text;
    EXPECT_EQ(back.points[i].y, curve.points[i].y) << i << "\n" << text;
  }
  EXPECT_EQ(back.points[3].x, 0.0f);
  EXPECT_EQ(back.points[3].y, 599.0f);
  EXPECT_EQ(back.points[4].x, 799.0f);
  EXPECT_EQ(back.points[4].y, 0.0f);
}

}  // namespace

namespace {

// An editor as the given number of clicks leave it, every click at (x, y):
// its arrays set as the clicks grow them, without drawing each frame of a
// long curve.
struct ClickedEditor {
  ClickedEditor(int32_t kind, int32_t clicks, float x, float y) : editor(kind) {
    // Hermite clicks alternate, starting with a point, so an odd count has one point more than
    // tangents: 3 clicks give 2 points and 1 tangent, 2 clicks give 1 of each.
    const int32_t points = kind == bezier_kind ? clicks : (clicks + 1) / 2;
    const int32_t tangents = kind == bezier_kind ? 0 : clicks / 2;
    // A Bezier array has one place more than point_count says, for the trailing entry. One click
    // thus makes two entries, which is why a single Bezier click is already a valid curve.
    if (points > 0) editor.points = new Vec3f[points + (kind == bezier_kind ? 1 : 0)];
    for (int32_t i = 0; i < points + (kind == bezier_kind ? 1 : 0); ++i) editor.points[i] = {x, y, 0.0f};
    if (tangents > 0) editor.tangents = new Vec3f[tangents];
    // A tangent end clicked on its own point has no length, so zero here stands for a click at (x,
    // y) as well.
    for (int32_t i = 0; i < tangents; ++i) editor.tangents[i] = {0.0f, 0.0f, 0.0f};
    editor.point_count = points;
    editor.tangent_count = tangents;
  }
  CurveEditor editor;
};

// What the writer makes of a curve either reads back as exactly that curve,
// or the curve has a problem, is not written by the program (S says why),
// and the reader refuses its text for that very reason. The cases run from
// the shortest curves to the longest and with the longest numbers, so the
// byte limit is met as well.
TEST(CurveFileWriter, WritesOnlyWhatTheReaderReadsBack) {
  const float longest = std::numeric_limits<float>::min();  // 47 characters in fixed form, near the most
  struct Case {
    const char* name;
    int32_t kind;
    int32_t clicks;
    float x, y;
    std::string problem;  // the start of the reason, or empty
  };
  const Case cases[] = {
      {"one Bezier click: the click and the trailing entry", bezier_kind, 1, 5, 5, ""},
      {"one Hermite point", hermite_kind, 1, 5, 5, "fewer than two points (tangent ends do not count)"},
      {"one Hermite point and its tangent end", hermite_kind, 2, 5, 5, "fewer than two points"},
      {"two Hermite points", hermite_kind, 3, 5, 5, ""},
      {"10,000 Bezier clicks", bezier_kind, curve_file_max_clicks, 123, 456, ""},
      {"10,000 Bezier clicks, every number at its longest", bezier_kind, curve_file_max_clicks, longest, longest, ""},
      {"10,000 Hermite clicks, every number at its longest", hermite_kind, curve_file_max_clicks, longest, longest,
       ""},
      {"10,001 Bezier clicks", bezier_kind, curve_file_max_clicks + 1, 1, 1,
       "more than 10001 points, the most a Bezier curve file holds"},
      {"10,001 Hermite clicks", hermite_kind, curve_file_max_clicks + 1, 1, 1,
       "more than 10000 points, the most a Hermite curve file holds"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ClickedEditor clicked(c.kind, c.clicks, c.x, c.y);
    const CurveFile curve = curve_file_from_editor(clicked.editor);
    const std::string problem = curve_file_problem(curve);
    EXPECT_EQ(problem.rfind(c.problem, 0), 0u) << problem;
    // Needed beside the check above, which passes for any reason when the expected one is empty.
    EXPECT_EQ(problem.empty(), c.problem.empty()) << problem;

    // Written even for a curve with a problem, so that the reader can be shown to refuse that same
    // text.
    const std::string text = curve_file_text(curve);
    CurveFile back;
    std::string error;
    const bool read = parse_curve_file("c.spdcurve", text.data(), text.size(), &back, &error);
    if (!problem.empty()) {
      EXPECT_FALSE(read);
      // The reader puts the file name, and a line where it has one, before the reason, so the
      // reason is searched for after a colon instead of at the start.
      EXPECT_NE(error.find(": " + problem), std::string::npos) << error;
      continue;
    }
    ASSERT_TRUE(read) << error;
    // At 47 characters a number, a line takes 96 bytes with its space and line end; 10001 of them
    // and the 24-byte header make 960120, below the limit of 1048576.
    EXPECT_LE(text.size(), curve_file_max_bytes);
    ASSERT_EQ(back.points.size(), curve.points.size());
    EXPECT_EQ(std::memcmp(back.points.data(), curve.points.data(), curve.points.size() * sizeof(Vec3f)), 0);
    int32_t count = 0;
    Vec3f* opened = curve_file_to_profile(back, count);
    int32_t finished_count = 0;
    // This profile comes straight from the editor, without passing through text, so it is the
    // measure for the one made from the file. Both arrays belong to the caller and are deleted
    // below.
    Vec3f* finished = clicked.editor.curve_to_profile(finished_count);
    ASSERT_EQ(count, finished_count);
    EXPECT_EQ(std::memcmp(opened, finished, sizeof(Vec3f) * static_cast<size_t>(count)), 0)
        << "opening gives the profile that finishing gives";
    delete[] opened;
    delete[] finished;
  }
  // A coordinate that is no number is a problem too (no click makes one).
  CurveFile nan_curve;
  // The bad coordinate sits in the second point, behind a good one, so a check of the first point
  // alone would miss it.
  nan_curve.points = {{1, 1, 0}, {std::nanf(""), 1, 0}};
  EXPECT_EQ(curve_file_problem(nan_curve), "a coordinate is not a number");
}

}  // namespace
