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

// A data file that is a FIFO (or any other file that is not a regular one)
// is refused at once, never waited on: the reader's message, ours, the
// failed setup, exit code 0. A program that hung in open() would show none
// of the boxes, and the bounded waits would fail.
TEST(Images, AFifoInPlaceOfAnImageIsRefusedAtOnce) {
  for (const std::string fifo : {"earth.bmp", "font.bmp"}) {
    SCOPED_TRACE(fifo);
    XServer x;
    ASSERT_TRUE(x.ok());
    std::string dir = data_folder({fifo == "font.bmp" ? "earth.bmp" : "font.bmp"}, false);
    ASSERT_EQ(std::system(("mkfifo '" + dir + "/data/" + fifo + "'").c_str()), 0);
    App app(x.name(), dir);
    expect_boxes_then_exit(x, app, {"Error", "data/" + fifo, "ERROR"});
    std::system(("rm -rf '" + dir + "'").c_str());
  }
}

// Started from a folder without data, the program finds its data beside
// its executable, or in the installed layout (share/spindora/data beside
// lib/spindora/), and opens the viewer without a message.
TEST(Images, DataIsFoundBesideTheProgramAndInItsInstalledFolder) {
  struct Layout {
    const char* program;  // where the binary is copied, in a fresh folder
    const char* data;     // where the two data files go
  };
  for (const Layout& layout : {Layout{"/spindora", "/data"},
                               Layout{"/lib/spindora/spindora", "/share/spindora/data"}}) {
    SCOPED_TRACE(layout.program);
    const std::string root = make_temp_dir();
    const std::string program = root + layout.program;
    const std::string data = root + layout.data;
    ASSERT_EQ(std::system(("mkdir -p \"$(dirname '" + program + "')\" '" + data + "' && cp '" +
                           spindora_binary() + "' '" + program + "' && cp '" + source_dir() +
                           "/data/font.bmp' '" + source_dir() + "/data/earth.bmp' '" + data + "/'")
                              .c_str()),
              0);
    const std::string elsewhere = make_temp_dir();  // no data folder here
    XServer x;
    ASSERT_TRUE(x.ok());
    App app(x.name(), elsewhere, {}, program);
    ASSERT_NE(start_windowed(x, app), 0u) << app.output();
    EXPECT_EQ(x.find("data/font.bmp"), 0u);
    EXPECT_EQ(x.find("ERROR"), 0u);
    press(x, app, "Escape");
    ASSERT_TRUE(app.wait_exit());
    EXPECT_EQ(app.exit_code(), 0) << app.output();
    EXPECT_EQ(app.output().find("no data found"), std::string::npos) << app.output();
    std::system(("rm -rf '" + root + "' '" + elsewhere + "'").c_str());
  }
}

// Where no folder has the data: one line on stderr names every folder looked
// in, then the boxes as before.
TEST(Images, AStartThatFindsNoDataSaysWhereItLooked) {
  XServer x;
  ASSERT_TRUE(x.ok());
  std::string dir = data_folder({}, false);
  App app(x.name(), dir);
  expect_boxes_then_exit(x, app, {"data/font.bmp", "data/earth.bmp", "ERROR"});
  const std::string out = app.output();
  const std::string program_folder = spindora_binary().substr(0, spindora_binary().rfind('/') + 1);
  const std::string line = "spindora: no data found: data/font.bmp and data/earth.bmp are in none of " + dir +
                           "/, " + program_folder + ", " + program_folder + "../../share/spindora/\n";
  EXPECT_NE(out.find(line), std::string::npos) << out;
  EXPECT_EQ(out.find("no data found"), out.rfind("no data found")) << "more than one line: " << out;
  std::system(("rm -rf '" + dir + "'").c_str());
}
