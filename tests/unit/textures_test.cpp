// Texture loading on the recording GL and the scripted platform, with small
// BMP files that each test writes into a temporary data/ directory, and with
// the two real data files of the repository.
#include <gtest/gtest.h>

#include <GL/gl.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "render/rgb_image.h"
#include "render/textures.h"
#include "tests/fakes/fake_gl.h"
#include "tests/fakes/fake_platform.h"
#include "tests/unit/source_tree.h"

namespace fs = std::filesystem;

namespace {

const char* const load_failed = "Chyba načítania obrázka.";

std::string describe(const GlCall& call) {
  std::string s = call.name + "(";
  for (size_t i = 0; i < call.args.size(); ++i) {
    char number[32];
    std::snprintf(number, sizeof number, "%s%.9g", i ? "," : "", call.args[i]);
    s += number;
  }
  return s + ")";
}

std::vector<std::string> recorded_calls() {
  std::vector<std::string> out;
  for (const GlCall& call : fake_gl.calls) out.push_back(describe(call));
  return out;
}

// The calls that make texture `id` from a width x height image.
std::vector<std::string> upload_calls(unsigned id, int width, int height) {
  const std::string w = std::to_string(width), h = std::to_string(height), n = std::to_string(id);
  return {
      "glGenTextures(1," + n + ")",
      "glBindTexture(3553," + n + ")",          // GL_TEXTURE_2D
      "glTexParameteri(3553,10241,9729)",       // MIN_FILTER, GL_LINEAR
      "glTexParameteri(3553,10240,9729)",       // MAG_FILTER, GL_LINEAR
      "glPixelStorei(3317,1)",                  // GL_UNPACK_ALIGNMENT
      "glTexImage2D(3553,0,3," + w + "," + h + ",0,6407,5121)",  // GL_RGB, GL_UNSIGNED_BYTE
      "glPixelStorei(3317,4)",
  };
}

// A picture as the reader must return it: RGB, bottom row first, packed.
// Every byte differs from its neighbours so that a shifted row shows.
struct Picture {
  int width;
  int height;
  std::vector<unsigned char> rgb;
};

Picture make_picture(int width, int height) {
  Picture p{width, height, {}};
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      for (int c = 0; c < 3; ++c) p.rgb.push_back(static_cast<unsigned char>(1 + 7 * x + 41 * y + 101 * c));
  return p;
}

void put16(std::vector<unsigned char>& b, unsigned v) {
  b.push_back(v & 0xFF);
  b.push_back((v >> 8) & 0xFF);
}
void put32(std::vector<unsigned char>& b, unsigned v) {
  put16(b, v & 0xFFFF);
  put16(b, v >> 16);
}

// A 24-bit bottom-up BMP with a 40-byte info header; rows stored blue, green,
// red and filled up to 4 bytes with 0xEE, which must never reach a texture.
// header_size other than 40 makes a file of unknown format.
std::vector<unsigned char> bmp_bytes(const Picture& p, unsigned header_size = 40) {
  const unsigned stride = (3 * p.width + 3) / 4 * 4;
  const unsigned data_size = stride * p.height;
  std::vector<unsigned char> b = {'B', 'M'};
  put32(b, 54 + data_size);
  put32(b, 0);
  put32(b, 54);
  put32(b, header_size);
  put32(b, p.width);
  put32(b, p.height);
  put16(b, 1);   // planes
  put16(b, 24);  // bits per pixel
  put32(b, 0);   // no compression
  put32(b, data_size);
  put32(b, 2835);
  put32(b, 2835);
  put32(b, 0);
  put32(b, 0);
  for (int y = 0; y < p.height; ++y) {
    for (int x = 0; x < p.width; ++x) {
      const unsigned char* px = &p.rgb[(y * p.width + x) * 3];
      b.push_back(px[2]);
      b.push_back(px[1]);
      b.push_back(px[0]);
    }
    for (unsigned i = 3 * p.width; i < stride; ++i) b.push_back(0xEE);
  }
  return b;
}

void write_file(const char* name, const std::vector<unsigned char>& bytes) {
  std::ofstream out(name, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  ASSERT_TRUE(out.good()) << name;
}

const Picture font_picture = make_picture(4, 2);
const Picture earth_picture = make_picture(8, 4);

// Runs each test in a fresh temporary directory with an empty data/ in it.
class TexturesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    reset_fake_gl();
    reset_fake_platform();
    texture_ids[0] = texture_ids[1] = 0;
    std::string pattern = (fs::temp_directory_path() / "spindora_textures_XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    temp_dir = pattern;
    in_temp_dir.emplace(temp_dir);
    fs::create_directory("data");
  }
  void TearDown() override {
    in_temp_dir.reset();
    if (!temp_dir.empty()) fs::remove_all(temp_dir);
  }
  fs::path temp_dir;
  std::optional<WorkingDirectory> in_temp_dir;
};

struct Box {
  std::string text;
  std::string caption;
  unsigned style;
};

void expect_boxes(const std::vector<Box>& expected) {
  ASSERT_EQ(fake_platform.boxes.size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i) {
    SCOPED_TRACE("message " + std::to_string(i));
    EXPECT_EQ(fake_platform.boxes[i].text, expected[i].text);
    EXPECT_EQ(fake_platform.boxes[i].caption, expected[i].caption);
    EXPECT_EQ(fake_platform.boxes[i].style, expected[i].style);
  }
}

TEST_F(TexturesTest, BothFilesBecomeTexturesInOrder) {
  write_file("data/font.bmp", bmp_bytes(font_picture));
  write_file("data/earth.bmp", bmp_bytes(earth_picture));

  EXPECT_TRUE(load_textures());

  std::vector<std::string> expected = upload_calls(1, 4, 2);
  for (const std::string& c : upload_calls(2, 8, 4)) expected.push_back(c);
  EXPECT_EQ(recorded_calls(), expected);
  EXPECT_EQ(texture_ids[0], 1u);
  EXPECT_EQ(texture_ids[1], 2u);
  EXPECT_EQ(fake_gl.last_texture_bytes, earth_picture.rgb);
  EXPECT_EQ(fake_gl.unpack_alignment, 4);
  EXPECT_TRUE(fake_platform.boxes.empty());
}

// Which files exist: each missing one gets its own message, in table order,
// and the file that exists still becomes a texture.
struct MissingCase {
  const char* label;
  bool font_present;
  bool earth_present;
};

void PrintTo(const MissingCase& c, std::ostream* os) { *os << c.label; }

class MissingFiles : public TexturesTest, public ::testing::WithParamInterface<MissingCase> {};

TEST_P(MissingFiles, EachMissingFileIsReportedAndTheOtherStillLoads) {
  const MissingCase& c = GetParam();
  if (c.font_present) write_file("data/font.bmp", bmp_bytes(font_picture));
  if (c.earth_present) write_file("data/earth.bmp", bmp_bytes(earth_picture));

  EXPECT_FALSE(load_textures());

  std::vector<Box> expected;
  if (!c.font_present) expected.push_back({load_failed, "data/font.bmp", BOX_OK | BOX_ICON_ERROR});
  if (!c.earth_present) expected.push_back({load_failed, "data/earth.bmp", BOX_OK | BOX_ICON_ERROR});
  expect_boxes(expected);

  std::vector<std::string> uploads;
  unsigned next_id = 1;
  if (c.font_present) uploads = upload_calls(next_id++, 4, 2);
  if (c.earth_present)
    for (const std::string& call : upload_calls(next_id, 8, 4)) uploads.push_back(call);
  EXPECT_EQ(recorded_calls(), uploads);
  EXPECT_EQ(texture_ids[0] != 0, c.font_present);
  EXPECT_EQ(texture_ids[1] != 0, c.earth_present);
}

INSTANTIATE_TEST_SUITE_P(Textures, MissingFiles,
                         ::testing::Values(MissingCase{"FontMissing", false, true},
                                           MissingCase{"EarthMissing", true, false},
                                           MissingCase{"BothMissing", false, false}),
                         [](const auto& info) { return std::string(info.param.label); });

// data/font.bmp exists but is no usable image: the reader's own message comes
// first, then ours; data/earth.bmp is still loaded.
struct UnusableCase {
  const char* label;
  std::function<void()> make_font_file;
  const char* reader_text;
};

void PrintTo(const UnusableCase& c, std::ostream* os) { *os << c.label; }

class UnusableFontFile : public TexturesTest, public ::testing::WithParamInterface<UnusableCase> {};

TEST_P(UnusableFontFile, ReaderMessageThenLoadFailure) {
  GetParam().make_font_file();
  write_file("data/earth.bmp", bmp_bytes(earth_picture));

  EXPECT_FALSE(load_textures());

  expect_boxes({{GetParam().reader_text, "Error", BOX_OK},
                {load_failed, "data/font.bmp", BOX_OK | BOX_ICON_ERROR}});
  EXPECT_EQ(recorded_calls(), upload_calls(1, 8, 4));
  EXPECT_EQ(texture_ids[0], 0u);
  EXPECT_EQ(texture_ids[1], 1u);
}

INSTANTIATE_TEST_SUITE_P(
    Textures, UnusableFontFile,
    ::testing::Values(
        UnusableCase{"EmptyFile", [] { write_file("data/font.bmp", {}); },
                     "Failed to open DIB file data/font.bmp.\n"},
        UnusableCase{"UnknownHeaderSize", [] { write_file("data/font.bmp", bmp_bytes(font_picture, 20)); },
                     "Unknown DIB file format."},
        // fopen(name, "r") opens a directory on Linux, so the existence test
        // passes it on and the reader is the one to find it unreadable.
        UnusableCase{"Directory", [] { fs::create_directory("data/font.bmp"); },
                     "Failed to open DIB file data/font.bmp.\n"},
        // A FIFO opens at once without a writer (nothing waits for one) and
        // is no regular file, so the reader refuses it as it does a directory.
        UnusableCase{"Fifo", [] { ASSERT_EQ(mkfifo("data/font.bmp", 0600), 0); },
                     "Failed to open DIB file data/font.bmp.\n"}),
    [](const auto& info) { return std::string(info.param.label); });

// Packed rows whose length is not a multiple of 4 bytes: the driver must
// read them with an alignment of 1. Under AddressSanitizer the fake's read
// with the default alignment of 4 would run past the reader's pixel block;
// without it the rows would come out shifted.
class NarrowImage : public TexturesTest, public ::testing::WithParamInterface<int> {};

TEST_P(NarrowImage, UploadReadsExactlyTheImageAndRestoresAlignment) {
  const Picture narrow = make_picture(GetParam(), 3);
  write_file("data/font.bmp", bmp_bytes(font_picture));
  write_file("data/earth.bmp", bmp_bytes(narrow));

  EXPECT_TRUE(load_textures());

  EXPECT_EQ(fake_gl.last_texture_bytes, narrow.rgb);
  EXPECT_EQ(fake_gl.unpack_alignment, 4);
  // Sides that are not powers of two load without a message.
  EXPECT_TRUE(fake_platform.boxes.empty());
}

INSTANTIATE_TEST_SUITE_P(Textures, NarrowImage, ::testing::Values(1, 2, 3, 5, 6, 7),
                         [](const auto& info) { return "width" + std::to_string(info.param); });

TEST_F(TexturesTest, LoadBitmapHasNoMessageOfItsOwn) {
  EXPECT_EQ(load_bitmap(nullptr), nullptr);
  EXPECT_EQ(load_bitmap("data/font.bmp"), nullptr);
  EXPECT_TRUE(fake_platform.boxes.empty());

  write_file("data/font.bmp", bmp_bytes(earth_picture));
  RgbImage* image = load_bitmap("data/font.bmp");
  ASSERT_NE(image, nullptr);
  EXPECT_EQ(image->width, 8);
  EXPECT_EQ(image->height, 4);
  EXPECT_EQ(std::vector<unsigned char>(image->pixels, image->pixels + earth_picture.rgb.size()), earth_picture.rgb);
  free_rgb_image(image);
  EXPECT_TRUE(fake_platform.boxes.empty());
}

// Which folder the data is read from: the first in which both files open.
// A FIFO counts as there (it is refused when read, not passed over), and a
// folder with one file alone does not.
TEST_F(TexturesTest, TheDataFolderIsTheFirstThatHoldsBothFiles) {
  struct Case {
    const char* label;
    std::vector<const char*> files;  // under folders a/, b/ and c/
    int expected;
  };
  const Case cases[] = {
      {"all three", {"a/data/font.bmp", "a/data/earth.bmp", "b/data/font.bmp", "b/data/earth.bmp"}, 0},
      {"the second", {"b/data/font.bmp", "b/data/earth.bmp", "c/data/font.bmp", "c/data/earth.bmp"}, 1},
      {"one file alone is passed over", {"a/data/font.bmp", "b/data/earth.bmp", "c/data/font.bmp",
                                         "c/data/earth.bmp"}, 2},
      {"none", {"a/data/font.bmp", "b/data/earth.bmp"}, -1},
  };
  const std::vector<std::string> folders = {"a/", "b/", "c/"};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    for (const char* folder : {"a", "b", "c"}) {
      fs::remove_all(folder);
      fs::create_directories(std::string(folder) + "/data");
    }
    for (const char* file : c.files) write_file(file, bmp_bytes(font_picture));
    EXPECT_EQ(first_data_folder(folders), c.expected);
  }
  fs::remove("a/data/font.bmp");
  ASSERT_EQ(mkfifo("a/data/font.bmp", 0600), 0);
  write_file("a/data/earth.bmp", bmp_bytes(earth_picture));
  EXPECT_EQ(first_data_folder(folders), 0) << "a FIFO was passed over";
}

// No folder has the data: one line on stderr names the working directory
// and the other folders looked in; the working directory's messages follow.
TEST_F(TexturesTest, NoDataAnywhereWritesOneLineNamingWhereItLooked) {
  write_file("data/font.bmp", bmp_bytes(font_picture));  // one file alone
  testing::internal::CaptureStderr();
  EXPECT_FALSE(load_textures());
  const std::string err = testing::internal::GetCapturedStderr();
  const std::vector<std::string> folders = data_folder_candidates();
  ASSERT_EQ(folders.size(), 3u);
  EXPECT_EQ(folders[0], "");
  const std::string line = "spindora: no data found: data/font.bmp and data/earth.bmp are in none of " +
                           fs::current_path().string() + "/, " + folders[1] + ", " + folders[2] + "\n";
  EXPECT_EQ(err, line);
  expect_boxes({{load_failed, "data/earth.bmp", BOX_OK | BOX_ICON_ERROR}});

  // With both files there is no line.
  write_file("data/earth.bmp", bmp_bytes(earth_picture));
  testing::internal::CaptureStderr();
  EXPECT_TRUE(load_textures());
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

// The repository's own data files, read from the source tree.
class RepositoryData : public ::testing::Test {
 protected:
  void SetUp() override {
    reset_fake_gl();
    reset_fake_platform();
    texture_ids[0] = texture_ids[1] = 0;
  }
  WorkingDirectory in_source_tree;
};

TEST_F(RepositoryData, BothImagesLoad) {
  EXPECT_TRUE(load_textures());

  EXPECT_TRUE(fake_platform.boxes.empty());
  std::vector<GlCall> images = gl_calls_named("glTexImage2D");
  ASSERT_EQ(images.size(), 2u);
  EXPECT_EQ(images[0].args[3], 256);
  EXPECT_EQ(images[0].args[4], 256);
  EXPECT_EQ(images[1].args[3], 512);
  EXPECT_EQ(images[1].args[4], 256);
  EXPECT_EQ(fake_gl.last_texture_bytes.size(), 512u * 256u * 3u);
  EXPECT_NE(texture_ids[0], 0u);
  EXPECT_NE(texture_ids[1], 0u);
  EXPECT_NE(texture_ids[0], texture_ids[1]);
}

// The font image holds its glyphs where the font's lists look for them: the
// cell of code c in set s is glyph c - 32 + 128 s, column glyph mod 16 and
// row glyph div 16 from the top (image rows are bottom row first). Each
// glyph stays left of the 11-unit advance, where the next glyph overlaps.
TEST_F(RepositoryData, FontCellsHoldTheGlyphsLeftOfTheAdvance) {
  RgbImage* image = load_bitmap("data/font.bmp");
  ASSERT_NE(image, nullptr);
  ASSERT_EQ(image->width, 256);
  ASSERT_EQ(image->height, 256);
  auto brightest = [&](int glyph, int first_column, int last_column) {
    int best = 0;
    const int column = glyph % 16, row = glyph / 16;
    for (int y = 256 - 16 * (row + 1); y < 256 - 16 * row; ++y)
      for (int x = 16 * column + first_column; x <= 16 * column + last_column; ++x)
        for (int c = 0; c < 3; ++c) best = std::max<int>(best, image->pixels[(y * 256 + x) * 3 + c]);
    return best;
  };
  for (int set = 0; set < 2; ++set) {
    EXPECT_EQ(brightest(128 * set, 0, 15), 0) << "space, set " << set;
    for (int code = 33; code < 127; ++code) {
      const int glyph = code - 32 + 128 * set;
      EXPECT_GT(brightest(glyph, 0, 10), 128) << "code " << code << ", set " << set;
      EXPECT_EQ(brightest(glyph, 11, 15), 0) << "code " << code << ", set " << set;
    }
  }
  free_rgb_image(image);
}

}  // namespace
