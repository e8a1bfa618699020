// The command line: what each form parses to, and the one-line reason
// (naming the argument) for each kind of wrong argument.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/command_line.h"

namespace {

// Takes the list by value so that it can put the program name in front as argv[0]; the tests write
// only what follows it. An empty list therefore arrives as argc 1. The array ends at its last
// argument with no null pointer behind it, so the parser has to stop by the count.
bool parse(std::vector<const char*> arguments, CommandLine* out, std::string* error) {
  arguments.insert(arguments.begin(), "spindora");
  return parse_command_line(static_cast<int>(arguments.size()), arguments.data(), out, error);
}

TEST(CommandLine, FormsAndDefaults) {
  // One result object serves all the parses of this test, so a value left over from an earlier
  // form would show up in a later one.
  CommandLine c;
  std::string error;
  ASSERT_TRUE(parse({}, &c, &error));
  EXPECT_EQ(CommandMode::view, c.mode);

  ASSERT_TRUE(parse({"vase.spdcurve"}, &c, &error));
  EXPECT_EQ(CommandMode::open, c.mode);
  EXPECT_EQ("vase.spdcurve", c.open_path);

  ASSERT_TRUE(parse({"--export", "out.stl"}, &c, &error));
  EXPECT_EQ(CommandMode::export_surface, c.mode);
  EXPECT_EQ("out.stl", c.export_path);
  EXPECT_EQ(9, c.surface);
  EXPECT_EQ(20, c.rows);
  EXPECT_EQ(40, c.segments);
  EXPECT_EQ(1.0, c.scale);
  EXPECT_EQ("", c.curve_path);

  // The options come in mixed order with --export in the middle, so neither their order nor their
  // place decides the mode. Surface 9 is spelled out because --curve is refused with any other
  // surface.
  ASSERT_TRUE(parse({"--rows", "256", "--scale", "2.5", "--export", "a.obj", "--surface", "9", "--segments",
                     "300", "--curve", "c.spdcurve"},
                    &c, &error));
  EXPECT_EQ(CommandMode::export_surface, c.mode);
  EXPECT_EQ("a.obj", c.export_path);
  EXPECT_EQ(256, c.rows);
  EXPECT_EQ(300, c.segments);
  EXPECT_EQ(2.5, c.scale);
  EXPECT_EQ("c.spdcurve", c.curve_path);

  // The print size, for an export or for the viewer's E.
  ASSERT_TRUE(parse({"--height", "80", "--tolerance", "0.01"}, &c, &error)) << error;
  EXPECT_EQ(CommandMode::view, c.mode);
  EXPECT_TRUE(c.height_given);
  EXPECT_EQ(80.0, c.height);
  // An exact comparison: the parsed value must be the same double as the literal 0.01, so storing
  // it as a float would fail here.
  EXPECT_EQ(0.01, c.tolerance);
  // The parse before this one gave --scale, --rows and --segments; the flags must describe this
  // command line alone.
  EXPECT_FALSE(c.scale_given || c.rows_given || c.segments_given);

  // --surface without --export is an error by itself, as the table in the next test shows, so
  // --help has to win over that check.
  ASSERT_TRUE(parse({"--surface", "3", "--help"}, &c, &error));
  EXPECT_EQ(CommandMode::help, c.mode);
  ASSERT_TRUE(parse({"--export", "a.stl", "--version"}, &c, &error));
  EXPECT_EQ(CommandMode::version, c.mode);
}

TEST(CommandLine, WrongArgumentsAreNamed) {
  struct Case {
    std::vector<const char*> arguments;
    const char* error;
  };
  // The numeric cases sit just outside the limits (0 and 10 for 1 to 9, 1 and 8193 for 2 to 8192)
  // or fail in the conversion: 3x has a trailing letter, the row of nines exceeds 64 bits, 1e400
  // exceeds a double, and nan compares false with both limits. An empty value leaves a blank
  // before the colon, as in "--export :". --scale with --height gives the same text in either
  // order.
  const Case cases[] = {
      {{"--bogus"}, "--bogus: unknown option (spindora --help lists them)"},
      {{"--export"}, "--export: a value is missing"},
      {{"--export", "a.stl", "--rows"}, "--rows: a value is missing"},
      {{"--export", "a.stl", "--export", "b.stl"}, "--export: given twice"},
      {{"--export", ""}, "--export : not a file name"},
      {{"--export", "a.stl", "--surface", "0"}, "--surface 0: not a whole number from 1 to 9"},
      {{"--export", "a.stl", "--surface", "10"}, "--surface 10: not a whole number from 1 to 9"},
      {{"--export", "a.stl", "--surface", "3x"}, "--surface 3x: not a whole number from 1 to 9"},
      {{"--export", "a.stl", "--surface", "2", "--surface", "3"}, "--surface: given twice"},
      {{"--export", "a.stl", "--rows", "1"}, "--rows 1: not a whole number from 2 to 8192"},
      {{"--export", "a.stl", "--rows", "8193"}, "--rows 8193: not a whole number from 2 to 8192"},
      {{"--export", "a.stl", "--rows", "99999999999999999999"},
       "--rows 99999999999999999999: not a whole number from 2 to 8192"},
      {{"--export", "a.stl", "--segments", "2"}, "--segments 2: not a whole number from 3 to 8192"},
      {{"--export", "a.stl", "--scale", "0"}, "--scale 0: not a number above 0 and at most 1000000"},
      {{"--export", "a.stl", "--scale", "-1"}, "--scale -1: not a number above 0 and at most 1000000"},
      {{"--export", "a.stl", "--scale", "nan"}, "--scale nan: not a number above 0 and at most 1000000"},
      {{"--export", "a.stl", "--scale", "1e400"}, "--scale 1e400: not a number above 0 and at most 1000000"},
      {{"--export", "a.stl", "--surface", "3", "--curve", "c.spdcurve"},
       "--curve: only surface 9 takes a curve (--surface 3 given)"},
      {{"--export", "a.stl", "c.spdcurve"}, "c.spdcurve: a curve file for an export goes after --curve"},
      {{"--surface", "3"}, "--surface: needs --export PATH"},
      {{"--export", "a.stl", "--height", "40", "--scale", "2"},
       "--scale and --height: give one of them (--scale is mm per model unit, --height the size)"},
      {{"--scale", "2", "--height", "40"},
       "--scale and --height: give one of them (--scale is mm per model unit, --height the size)"},
      {{"--height", "0"}, "--height 0: not a length in mm above 0 and at most 1000000"},
      {{"--tolerance", "-0.1"}, "--tolerance -0.1: not a length in mm above 0 and at most 1000"},
      {{"a.spdcurve", "b.spdcurve"}, "b.spdcurve: only one curve file can be opened"},
  };
  for (const Case& c : cases) {
    std::string joined;
    for (const char* a : c.arguments) joined += std::string(a) + " ";
    SCOPED_TRACE(joined);
    // Fresh for each case, so a message from the previous one cannot satisfy the comparison.
    CommandLine parsed;
    std::string error;
    EXPECT_FALSE(parse(c.arguments, &parsed, &error));
    EXPECT_EQ(c.error, error);
  }
}

TEST(CommandLine, HelpNamesEveryOption) {
  const std::string help = usage_text();
  for (const char* word : {"--export", "--surface", "--curve", "--rows", "--segments", "--scale", "--help", "--version", ".stl",
                           ".obj", "SPINDORA_OUTPUT_DIR", "F12"}) {
    // Finds the word anywhere in the text, even inside a longer one; the stricter search for whole
    // entries is in the next test.
    EXPECT_NE(std::string::npos, help.find(word)) << word;
  }
}

// Every key and button of the two help pages, and those added since, is
// named as an entry of its own (between two spaces, a comma, a semicolon or
// "or" and a space or a comma) under the heading of its screen.
TEST(CommandLine, HelpNamesTheKeysOfBothScreens) {
  const std::string help = usage_text();
  const size_t viewer = help.find("Keys in the viewer:\n");
  const size_t modeler = help.find("Keys in the modeler:\n");
  ASSERT_NE(std::string::npos, viewer);
  ASSERT_NE(std::string::npos, modeler);
  // The order has to hold before the cut below: with the headings swapped, the unsigned difference
  // would wrap and the viewer part would run to the end of the text.
  ASSERT_LT(viewer, modeler);
  const std::string viewer_keys = help.substr(viewer, modeler - viewer);
  const std::string modeler_keys = help.substr(modeler);
  // Tries each of the eight pairs of text before and after the key. "H" is thus found in ", H "
  // but not within "Help", where a letter follows.
  auto names = [](const std::string& text, const std::string& key) {
    for (const char* before : {"  ", ", ", "; ", " or "}) {
      for (const char* after : {" ", ","}) {
        if (text.find(before + key + after) != std::string::npos) return true;
      }
    }
    return false;
  };
  for (const char* key : {"Esc", "F1", "H", "mouse", "Up", "left button", "Down", "right button", "Left", "Right",
                          "Page Up", "Page Down", "Shift", "R", "1 to 9", "0", "keypad +", "L", "T", "P", "V", "A",
                          "M", "E", "F12", "O"}) {
    EXPECT_TRUE(names(viewer_keys, key)) << "viewer: " << key;
  }
  for (const char* key : {"left button", "right button", "K", "1", "2", "M", "H", "S", "Backspace", "middle button",
                          "P"}) {
    EXPECT_TRUE(names(modeler_keys, key)) << "modeler: " << key;
  }
}

}  // namespace
