// Missing and broken image files as a person meets them: the messages in
// their order with their captions, then the failed setup, and exit code 0.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "tests/e2e/harness.h"

namespace {

// A working folder with data/ holding the named files copied from the
// repository, and optionally a broken font file.
std::string data_folder(const std::vector<std::string>& copies, bool broken_font) {
  std::string dir = make_temp_dir();
  std::system(("mkdir -p '" + dir + "/data'").c_str());
  for (const std::string& file : copies) {
    std::system(("cp '" + source_dir() + "/data/" + file + "' '" + dir + "/data/'").c_str());
  }
  if (broken_font) {
    std::ofstream out(dir + "/data/font.bmp", std::ios::binary);
    out << "BM this is not a bitmap";
  }
  return dir;
}

// Answers the boxes with these captions in this order, then expects the
// program to end with exit code 0 without ever opening a drawn window.
void expect_boxes_then_exit(XServer& x, App& app, const std::vector<std::string>& captions) {
  Window question = x.wait_for_window("Start FullScreen?");
  ASSERT_NE(question, 0u) << app.output();
  x.answer_box(question, false);
  for (const std::string& caption : captions) {
    Window box = x.wait_for_window(caption);
    ASSERT_NE(box, 0u) << "no box captioned " << caption;
    x.answer_box(box, true);
    ASSERT_TRUE(x.wait_for_no_window(caption)) << caption;
  }
  ASSERT_TRUE(app.wait_exit()) << "the program did not end after the messages";
  EXPECT_EQ(app.exit_code(), 0) << app.output();
  EXPECT_EQ(app.exit_signal(), 0);
}

}  // namespace

TEST(Images, BothFilesMissingAreReportedInOrderThenSetupFails) {
  XServer x;
  ASSERT_TRUE(x.ok());
  std::string dir = data_folder({}, false);
  App app(x.name(), dir);
  expect_boxes_then_exit(x, app, {"data/font.bmp", "data/earth.bmp", "ERROR"});
  std::system(("rm -rf '" + dir + "'").c_str());
}

TEST(Images, OneMissingFileIsReportedAndTheOtherStillLoads) {
  XServer x;
  ASSERT_TRUE(x.ok());
  std::string dir = data_folder({"font.bmp"}, false);
  App app(x.name(), dir);
  expect_boxes_then_exit(x, app, {"data/earth.bmp", "ERROR"});
  std::system(("rm -rf '" + dir + "'").c_str());
}

TEST(Images, ABrokenFileGetsTheReadersMessageFirst) {
  XServer x;
  ASSERT_TRUE(x.ok());
  std::string dir = data_folder({"earth.bmp"}, true);
  App app(x.name(), dir);
  expect_boxes_then_exit(x, app, {"Error", "data/font.bmp", "ERROR"});
  std::system(("rm -rf '" + dir + "'").c_str());
}
