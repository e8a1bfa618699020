// Tests of the BMP reader: small files built here byte by byte for each
// accepted format and for malformed input, and real-world files from the BMP
// Suite compared with reference decodes made by ImageMagick.
#include "render/bmp_reader.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <future>
#include <iterator>
#include <string>
#include <vector>

#include "tests/unit/source_tree.h"

namespace {

using bytes = std::vector<uint8_t>;

// ---- building BMP files --------------------------------------------------

void put_u16(bytes* out, uint32_t value) {
  out->push_back(uint8_t(value));
  out->push_back(uint8_t(value >> 8));
}

void put_u32(bytes* out, uint32_t value) {
  put_u16(out, value & 0xFFFFu);
  put_u16(out, value >> 16);
}

void set_u16(bytes* file, size_t at, uint32_t value) {
  (*file)[at] = uint8_t(value);
  (*file)[at + 1] = uint8_t(value >> 8);
}

void set_u32(bytes* file, size_t at, uint32_t value) {
  set_u16(file, at, value & 0xFFFFu);
  set_u16(file, at + 2, value >> 16);
}

// Offsets of fields in a built file.
constexpr size_t at_pixel_offset = 10;
constexpr size_t at_header_size = 14;
constexpr size_t at_width = 18;
constexpr size_t at_height = 22;
constexpr size_t at_planes = 26;
constexpr size_t at_bits = 28;
constexpr size_t at_compression = 30;
constexpr size_t at_colours_used = 46;
constexpr size_t at_core_width = 18;
constexpr size_t at_core_height = 20;

struct bmp_fields {
  bool core = false;  // 12-byte core header with RGBTRIPLE colours
  int32_t width = 1;
  int32_t height = 1;
  uint16_t bits = 24;
  uint32_t compression = 0;
  uint32_t colours_used = 0;
  std::vector<uint32_t> masks;    // written after the info header
  std::vector<uint32_t> palette;  // 0xRRGGBB
  bytes pixels;                   // as stored
};

// File header, info or core header, masks, colour table, pixels; the pixel
// offset points right after the colour table.
bytes make_bmp(const bmp_fields& fields) {
  uint32_t header_size = fields.core ? 12 : 40;
  uint32_t entry_size = fields.core ? 3 : 4;
  uint32_t offset = 14 + header_size + 4 * uint32_t(fields.masks.size()) + entry_size * uint32_t(fields.palette.size());
  bytes out;
  out.push_back('B');
  out.push_back('M');
  put_u32(&out, offset + uint32_t(fields.pixels.size()));
  put_u32(&out, 0);
  put_u32(&out, offset);
  put_u32(&out, header_size);
  if (fields.core) {
    put_u16(&out, uint32_t(fields.width));
    put_u16(&out, uint32_t(fields.height));
    put_u16(&out, 1);
    put_u16(&out, fields.bits);
  } else {
    put_u32(&out, uint32_t(fields.width));
    put_u32(&out, uint32_t(fields.height));
    put_u16(&out, 1);
    put_u16(&out, fields.bits);
    put_u32(&out, fields.compression);
    put_u32(&out, uint32_t(fields.pixels.size()));
    put_u32(&out, 2835);
    put_u32(&out, 2835);
    put_u32(&out, fields.colours_used);
    put_u32(&out, 0);
  }
  for (uint32_t mask : fields.masks) put_u32(&out, mask);
  for (uint32_t colour : fields.palette) {
    out.push_back(uint8_t(colour));
    out.push_back(uint8_t(colour >> 8));
    out.push_back(uint8_t(colour >> 16));
    if (!fields.core) out.push_back(0);
  }
  out.insert(out.end(), fields.pixels.begin(), fields.pixels.end());
  return out;
}

// Stored rows, each padded with filler bytes 0xEE to a multiple of 4.
bytes padded_rows(const std::vector<bytes>& rows) {
  bytes out;
  for (const bytes& row : rows) {
    out.insert(out.end(), row.begin(), row.end());
    for (size_t n = row.size(); n % 4 != 0; ++n) out.push_back(0xEE);
  }
  return out;
}

bytes with_u32(bytes file, size_t at, uint32_t value) {
  set_u32(&file, at, value);
  return file;
}

bytes with_u16(bytes file, size_t at, uint32_t value) {
  set_u16(&file, at, value);
  return file;
}

bytes cut(bytes file, size_t size) {
  file.resize(size);
  return file;
}

// The decoded pixels as 0xRRGGBB values, bottom row first.
std::vector<uint32_t> colours_of(const RgbImage* image) {
  std::vector<uint32_t> out;
  for (int64_t i = 0; i < int64_t(image->width) * image->height; ++i) {
    const unsigned char* p = image->pixels + 3 * i;
    out.push_back(uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2]);
  }
  return out;
}

BmpError decode(const bytes& file, RgbImage** out) { return decode_bmp(file.data(), file.size(), out); }

// ---- accepted formats, checked pixel by pixel ----------------------------

struct format_case {
  const char* name;
  bytes file;
  int32_t width;
  int32_t height;
  std::vector<uint32_t> colours;  // expected, bottom row first
};

std::vector<uint32_t> sixteen_colours() {
  std::vector<uint32_t> out;
  for (uint32_t i = 0; i < 16; ++i) out.push_back(0x010000u * (i * 16) + 0x000100u * (255 - i) + (i * 7));
  return out;
}

std::vector<format_case> format_cases() {
  std::vector<format_case> cases;
  const uint32_t a = 0x102030, b = 0xA0B0C0, c = 0x00FF7F, d = 0x7F00FF;

  {  // 1 bit, 10 wide: two bytes of pixels per row; the unused low bits are set and ignored
    bmp_fields s;
    s.width = 10;
    s.height = 2;
    s.bits = 1;
    s.palette = {a, b};
    s.pixels = padded_rows({{0xB3, 0xBF}, {0x4C, 0x7F}});  // 10110011 10, 01001100 01
    cases.push_back({"pal1_info", make_bmp(s), 10, 2,
                     {b, a, b, b, a, a, b, b, b, a,  //
                      a, b, a, a, b, b, a, a, a, b}});
  }
  {  // 4 bit, odd width: the last byte's low nibble is filler; 16-entry table (biClrUsed 0)
    bmp_fields s;
    s.width = 3;
    s.height = 2;
    s.bits = 4;
    s.palette = sixteen_colours();
    s.pixels = padded_rows({{0x12, 0x3F}, {0xF0, 0xA5}});
    std::vector<uint32_t> p = s.palette;
    cases.push_back({"pal4_info", make_bmp(s), 3, 2, {p[1], p[2], p[3], p[15], p[0], p[10]}});
  }
  {  // 8 bit with a 3-entry table (biClrUsed 3)
    bmp_fields s;
    s.width = 3;
    s.height = 2;
    s.bits = 8;
    s.colours_used = 3;
    s.palette = {a, b, c};
    s.pixels = padded_rows({{2, 0, 1}, {1, 1, 2}});
    cases.push_back({"pal8_info", make_bmp(s), 3, 2, {c, a, b, b, b, c}});
  }
  {  // 8 bit after a core header: a 256-entry table of 3-byte colours
    bmp_fields s;
    s.core = true;
    s.width = 3;
    s.height = 2;
    s.bits = 8;
    for (uint32_t i = 0; i < 256; ++i) s.palette.push_back(i << 16 | (255 - i) << 8 | (i ^ 0x5A));
    s.pixels = padded_rows({{0, 200, 255}, {1, 128, 7}});
    std::vector<uint32_t> p = s.palette;
    cases.push_back({"pal8_core", make_bmp(s), 3, 2, {p[0], p[200], p[255], p[1], p[128], p[7]}});
  }
  {  // 24 bit, stored blue-green-red, 2 filler bytes per row
    bmp_fields s;
    s.width = 2;
    s.height = 2;
    s.pixels = padded_rows({{0x30, 0x20, 0x10, 0xC0, 0xB0, 0xA0}, {0x7F, 0xFF, 0x00, 0xFF, 0x00, 0x7F}});
    cases.push_back({"rgb24", make_bmp(s), 2, 2, {a, b, c, d}});
  }
  {  // 32 bit: blue, green, red, unused byte (set, and ignored)
    bmp_fields s;
    s.width = 2;
    s.height = 2;
    s.bits = 32;
    s.pixels = {0x30, 0x20, 0x10, 0x77, 0xC0, 0xB0, 0xA0, 0xFF, 0x7F, 0xFF, 0x00, 0x01, 0xFF, 0x00, 0x7F, 0x80};
    cases.push_back({"rgb32", make_bmp(s), 2, 2, {a, b, c, d}});
  }
  {  // 16 bit 5-5-5, little-endian, top bit unused; 5-bit values widen by
     // repeating their top bits (3 -> 24, 16 -> 132, 31 -> 255)
    bmp_fields s;
    s.width = 3;
    s.height = 2;
    s.bits = 16;
    s.pixels = padded_rows({{0x00, 0x7C, 0xE0, 0x03, 0x1F, 0x00}, {0x10, 0xC2, 0x63, 0x0C, 0xFF, 0x7F}});
    cases.push_back({"rgb16_555", make_bmp(s), 3, 2,
                     {0xFF0000, 0x00FF00, 0x0000FF, 0x848484, 0x181818, 0xFFFFFF}});
  }
  {  // 16 bit with 5-6-5 bit-field masks: 0x8410 holds red 16, green 32, blue 16;
     // 0x18E3 holds red 3, green 7, blue 3 (6-bit 7 widens to 28)
    bmp_fields s;
    s.width = 4;
    s.height = 1;
    s.bits = 16;
    s.compression = 3;
    s.masks = {0xF800, 0x07E0, 0x001F};
    s.pixels = padded_rows({{0x00, 0xF8, 0xE0, 0x07, 0x10, 0x84, 0xE3, 0x18}});
    cases.push_back({"rgb16_565_bitfields", make_bmp(s), 4, 1, {0xFF0000, 0x00FF00, 0x848284, 0x181C18}});
  }
  {  // 32 bit with bit-field masks red 0xFF000000, green 0x00000FF0, blue 0x00FF0000
    bmp_fields s;
    s.width = 1;
    s.height = 1;
    s.bits = 32;
    s.compression = 3;
    s.masks = {0xFF000000, 0x00000FF0, 0x00FF0000};
    s.pixels = {0x78, 0x56, 0x34, 0x12};  // 0x12345678
    cases.push_back({"rgb32_bitfields", make_bmp(s), 1, 1, {0x126734}});
  }
  {  // RLE8: encoded runs, an absolute run with its pad byte, a delta and an
     // early end of bitmap; the skipped pixels keep palette entry 0
    bmp_fields s;
    s.width = 4;
    s.height = 3;
    s.bits = 8;
    s.compression = 1;
    s.colours_used = 4;
    s.palette = {a, b, c, d};
    s.pixels = {0x02, 0x01, 0x02, 0x02, 0x00, 0x00,                    // row 0: 1 1 2 2
                0x00, 0x03, 0x03, 0x02, 0x01, 0x00, 0x01, 0x03, 0x00, 0x00,  // row 1: 3 2 1 | 3
                0x00, 0x02, 0x01, 0x00, 0x01, 0x02, 0x00, 0x01};       // row 2: skip 1, 2, end
    cases.push_back({"rle8", make_bmp(s), 4, 3, {b, b, c, c, d, c, b, d, a, c, a, a}});
  }
  {  // RLE4: an encoded run alternating two nibbles, an absolute run of 5
     // nibbles (3 bytes and a pad byte), end of line and end of bitmap
    bmp_fields s;
    s.width = 5;
    s.height = 2;
    s.bits = 4;
    s.compression = 2;
    s.colours_used = 4;
    s.palette = {a, b, c, d};
    s.pixels = {0x05, 0x12, 0x00, 0x00,                          // row 0: 1 2 1 2 1
                0x00, 0x05, 0x31, 0x22, 0x10, 0x00, 0x00, 0x01};  // row 1: 3 1 2 2 1, end
    cases.push_back({"rle4", make_bmp(s), 5, 2, {b, c, b, c, b, d, b, c, c, b}});
  }
  {  // top-down 8 bit (negative height): output still starts with the bottom row
    bmp_fields s;
    s.width = 2;
    s.height = -3;
    s.bits = 8;
    s.colours_used = 4;
    s.palette = {a, b, c, d};
    s.pixels = padded_rows({{0, 1}, {2, 3}, {1, 0}});  // top row first
    cases.push_back({"pal8_top_down", make_bmp(s), 2, 3, {b, a, c, d, a, b}});
  }

  // Variants of valid files that some writers produce.
  {  // the last row's filler is missing from the file
    bmp_fields s;
    s.width = 1;
    s.height = 2;
    s.pixels = {0x30, 0x20, 0x10, 0xEE, 0xC0, 0xB0, 0xA0};
    cases.push_back({"rgb24_last_filler_missing", make_bmp(s), 1, 2, {a, b}});
  }
  {  // a colour table in a 24-bit file is skipped through the pixel offset
    bmp_fields s;
    s.width = 1;
    s.height = 1;
    s.colours_used = 2;
    s.palette = {d, d};
    s.pixels = {0x30, 0x20, 0x10, 0xEE};
    cases.push_back({"rgb24_with_table", make_bmp(s), 1, 1, {a}});
  }
  {  // a gap between the colour table and the pixels
    bmp_fields s;
    s.width = 2;
    s.height = 1;
    s.bits = 8;
    s.colours_used = 2;
    s.palette = {a, b};
    s.pixels = {0xFF, 0xFF, 0xFF, 0xFF, 1, 0, 0xEE, 0xEE};
    bytes file = make_bmp(s);
    set_u32(&file, at_pixel_offset, 14 + 40 + 8 + 4);
    cases.push_back({"pal8_gap_before_pixels", file, 2, 1, {b, a}});
  }
  {  // biClrUsed above 256: the extra entries are never indexed
    bmp_fields s;
    s.width = 1;
    s.height = 1;
    s.bits = 8;
    s.colours_used = 300;
    s.palette.assign(300, d);
    s.palette[255] = a;
    s.pixels = {255, 0xEE, 0xEE, 0xEE};
    cases.push_back({"pal8_300_colours", make_bmp(s), 1, 1, {a}});
  }
  {  // RLE8 that stops after the last end of line without an end-of-bitmap marker
    bmp_fields s;
    s.width = 2;
    s.height = 2;
    s.bits = 8;
    s.compression = 1;
    s.colours_used = 2;
    s.palette = {a, b};
    s.pixels = {0x02, 0x01, 0x00, 0x00, 0x01, 0x00, 0x01, 0x01};
    cases.push_back({"rle8_without_end_marker", make_bmp(s), 2, 2, {b, b, a, b}});
  }
  {  // RLE8 whose end of bitmap comes after the first row: the rest is palette entry 0
    bmp_fields s;
    s.width = 2;
    s.height = 3;
    s.bits = 8;
    s.compression = 1;
    s.colours_used = 2;
    s.palette = {d, b};
    s.pixels = {0x02, 0x01, 0x00, 0x01};
    cases.push_back({"rle8_early_end", make_bmp(s), 2, 3, {b, b, d, d, d, d}});
  }
  return cases;
}

class accepted_format : public testing::TestWithParam<format_case> {};

TEST_P(accepted_format, decodes_every_pixel) {
  const format_case& c = GetParam();
  RgbImage* image = nullptr;
  ASSERT_EQ(decode(c.file, &image), BmpError::none);
  ASSERT_NE(image, nullptr);
  EXPECT_EQ(image->width, c.width);
  EXPECT_EQ(image->height, c.height);
  EXPECT_EQ(colours_of(image), c.colours);
  free_rgb_image(image);
}

INSTANTIATE_TEST_SUITE_P(bmp_reader, accepted_format, testing::ValuesIn(format_cases()),
                         [](const testing::TestParamInfo<format_case>& info) { return std::string(info.param.name); });

// ---- layout of the output -------------------------------------------------

// A 256 x 256 24-bit picture: red = x, green = stored row, blue = 255 - x.
// Gives the file and, in *expected, its decode.
bytes square_rgb24(bytes* expected) {
  std::vector<bytes> rows;
  expected->clear();
  for (int y = 0; y < 256; ++y) {
    bytes row;
    for (int x = 0; x < 256; ++x) {
      row.insert(row.end(), {uint8_t(255 - x), uint8_t(y), uint8_t(x)});
      expected->insert(expected->end(), {uint8_t(x), uint8_t(y), uint8_t(255 - x)});
    }
    rows.push_back(row);
  }
  bmp_fields s;
  s.width = 256;
  s.height = 256;
  s.pixels = padded_rows(rows);
  return make_bmp(s);
}

TEST(bmp_reader, rgb24_256_square_is_rgb_bottom_row_first) {
  bytes expected;
  bytes file = square_rgb24(&expected);
  RgbImage* image = nullptr;
  ASSERT_EQ(decode(file, &image), BmpError::none);
  ASSERT_EQ(image->width, 256);
  ASSERT_EQ(image->height, 256);
  ASSERT_EQ(expected.size(), 196608u);
  // Bottom-left pixel, stored first: red 0, green 0, blue 255.
  EXPECT_EQ(image->pixels[0], 0);
  EXPECT_EQ(image->pixels[1], 0);
  EXPECT_EQ(image->pixels[2], 255);
  EXPECT_EQ(bytes(image->pixels, image->pixels + 196608), expected);
  free_rgb_image(image);
}

// 5 pixels of 24 bits take 15 bytes plus 1 filler byte per stored row; the
// output rows are 15 bytes, so the second row starts at byte 15.
TEST(bmp_reader, rgb24_five_wide_drops_row_filler) {
  bytes row0, row1, expected;
  for (uint8_t i = 0; i < 15; ++i) {
    row0.push_back(i);
    row1.push_back(uint8_t(100 + i));
  }
  for (const bytes* row : {&row0, &row1})
    for (size_t i = 0; i < 15; i += 3) expected.insert(expected.end(), {(*row)[i + 2], (*row)[i + 1], (*row)[i]});
  bmp_fields s;
  s.width = 5;
  s.height = 2;
  s.pixels = padded_rows({row0, row1});
  ASSERT_EQ(s.pixels.size(), 32u);
  RgbImage* image = nullptr;
  ASSERT_EQ(decode(make_bmp(s), &image), BmpError::none);
  EXPECT_EQ(bytes(image->pixels, image->pixels + 30), expected);
  EXPECT_EQ(image->pixels[15], 102);  // red of the first pixel of the second row
  free_rgb_image(image);
}

// The largest side accepted, on a one-row image.
TEST(bmp_reader, accepts_width_at_the_cap) {
  bmp_fields s;
  s.width = int32_t(bmp_max_side);
  s.height = 1;
  s.bits = 8;
  s.colours_used = 2;
  s.palette = {0x000000, 0xFFFFFF};
  s.pixels.assign(size_t(bmp_max_side), 1);
  s.pixels.back() = 0;
  RgbImage* image = nullptr;
  ASSERT_EQ(decode(make_bmp(s), &image), BmpError::none);
  EXPECT_EQ(image->width, bmp_max_side);
  std::vector<uint32_t> colours = colours_of(image);
  EXPECT_EQ(colours.front(), 0xFFFFFFu);
  EXPECT_EQ(colours.back(), 0x000000u);
  free_rgb_image(image);
}

// ---- malformed files ------------------------------------------------------

struct malformed_case {
  const char* name;
  bytes file;
  BmpError expected;
};

bytes small_pal8() {  // 4 x 2, two colours
  bmp_fields s;
  s.width = 4;
  s.height = 2;
  s.bits = 8;
  s.colours_used = 2;
  s.palette = {0x000000, 0xFFFFFF};
  s.pixels = {0, 1, 0, 1, 1, 0, 1, 0};
  return make_bmp(s);
}

bytes small_core() {  // 2 x 1, 1 bit
  bmp_fields s;
  s.core = true;
  s.width = 2;
  s.height = 1;
  s.bits = 1;
  s.palette = {0x000000, 0xFFFFFF};
  s.pixels = {0x40, 0, 0, 0};
  return make_bmp(s);
}

bytes small_rgb24() {  // 2 x 2
  bmp_fields s;
  s.width = 2;
  s.height = 2;
  s.pixels = padded_rows({{1, 2, 3, 4, 5, 6}, {7, 8, 9, 10, 11, 12}});
  return make_bmp(s);
}

bytes small_bitfields(std::vector<uint32_t> masks, uint16_t bits) {  // 1 x 1
  bmp_fields s;
  s.bits = bits;
  s.compression = 3;
  s.masks = masks;
  s.pixels = {1, 2, 3, 4};
  return make_bmp(s);
}

bytes rle(uint16_t bits, int32_t width, int32_t height, bytes data) {  // two colours
  bmp_fields s;
  s.width = width;
  s.height = height;
  s.bits = bits;
  s.compression = bits == 8 ? 1 : 2;
  s.colours_used = 2;
  s.palette = {0x000000, 0xFFFFFF};
  s.pixels = data;
  return make_bmp(s);
}

std::vector<malformed_case> malformed_cases() {
  const BmpError conversion = BmpError::conversion_error;
  const BmpError unknown = BmpError::unknown_format;
  const BmpError memory = BmpError::out_of_memory;
  const bytes pal8 = small_pal8();
  const bytes rgb24 = small_rgb24();
  const bytes core = small_core();
  const size_t pal8_pixels = 14 + 40 + 8;
  const size_t rgb24_pixels = 14 + 40;
  bytes bad_signature = pal8;
  bad_signature[1] = 'A';
  bytes headerless(pal8.begin() + 14, pal8.end());  // info header first, no file header

  return {
      // Too short or not a BMP file at all.
      {"empty", {}, conversion},
      {"shorter_than_the_header_size", cut(pal8, 17), conversion},
      {"bad_signature", bad_signature, conversion},
      {"no_file_header", headerless, conversion},
      // Headers the reader does not know.
      {"header_size_108", with_u32(pal8, at_header_size, 108), unknown},
      {"header_size_124", with_u32(pal8, at_header_size, 124), unknown},
      {"header_size_64", with_u32(pal8, at_header_size, 64), unknown},
      {"header_size_0", with_u32(pal8, at_header_size, 0), unknown},
      {"header_size_108_in_a_short_file", cut(with_u32(pal8, at_header_size, 108), 30), unknown},
      // Truncated headers and impossible header fields.
      {"info_header_cut", cut(pal8, 14 + 30), conversion},
      {"core_header_cut", cut(core, 14 + 8), conversion},
      {"zero_width", with_u32(pal8, at_width, 0), conversion},
      {"negative_width", with_u32(pal8, at_width, uint32_t(-4)), conversion},
      {"zero_height", with_u32(pal8, at_height, 0), conversion},
      {"core_zero_width", with_u16(core, at_core_width, 0), conversion},
      {"core_zero_height", with_u16(core, at_core_height, 0), conversion},
      {"planes_0", with_u16(pal8, at_planes, 0), conversion},
      {"planes_2", with_u16(pal8, at_planes, 2), conversion},
      {"bits_0", with_u16(pal8, at_bits, 0), conversion},
      {"bits_2", with_u16(pal8, at_bits, 2), conversion},
      {"bits_7", with_u16(pal8, at_bits, 7), conversion},
      {"bits_64", with_u16(pal8, at_bits, 64), conversion},
      {"compression_jpeg", with_u32(rgb24, at_compression, 4), conversion},
      {"compression_png", with_u32(rgb24, at_compression, 5), conversion},
      {"compression_huge", with_u32(rgb24, at_compression, 0xFFFFFFFF), conversion},
      {"rle8_on_4_bits", with_u16(rle(8, 4, 1, {4, 1, 0, 1}), at_bits, 4), conversion},
      {"rle4_on_8_bits", with_u16(rle(4, 4, 1, {4, 1, 0, 1}), at_bits, 8), conversion},
      {"bitfields_on_8_bits", with_u32(pal8, at_compression, 3), conversion},
      {"bitfields_on_24_bits", with_u32(rgb24, at_compression, 3), conversion},
      {"rle8_top_down", with_u32(rle(8, 4, 1, {4, 1, 0, 1}), at_height, uint32_t(-1)), conversion},
      // Bit-field masks.
      {"masks_cut", cut(small_bitfields({0xF800, 0x07E0, 0x001F}, 16), 14 + 40 + 8), conversion},
      {"mask_zero", small_bitfields({0xF800, 0, 0x001F}, 16), conversion},
      {"mask_with_holes", small_bitfields({0xF000F000, 0x00FF0000, 0x000000FF}, 32), conversion},
      {"mask_past_16_bits", small_bitfields({0x1F000, 0x07E0, 0x001F}, 16), conversion},
      // Images too large to hold: answered before any allocation.
      {"width_past_cap", with_u32(pal8, at_width, uint32_t(bmp_max_side + 1)), memory},
      {"height_past_cap", with_u32(pal8, at_height, uint32_t(bmp_max_side + 1)), memory},
      {"top_down_height_past_cap", with_u32(pal8, at_height, uint32_t(-(bmp_max_side + 1))), memory},
      {"width_int32_max", with_u32(pal8, at_width, 0x7FFFFFFF), memory},
      {"height_int32_min", with_u32(pal8, at_height, 0x80000000), memory},
      {"both_sides_at_cap", with_u32(with_u32(rgb24, at_width, 16384), at_height, 16384), memory},
      {"pixel_block_past_cap", with_u32(with_u32(rgb24, at_width, 16384), at_height, 5462), memory},
      // Colour table.
      {"colours_used_huge", with_u32(pal8, at_colours_used, 0xFFFFFFFF), conversion},
      {"colours_used_past_the_file", with_u32(pal8, at_colours_used, 1000), conversion},
      {"core_table_cut", cut(core, 14 + 12 + 4), conversion},
      {"index_past_the_table", with_u32(pal8, at_colours_used, 1), conversion},
      // Pixel offset and pixel data.
      {"pixel_offset_past_the_end", with_u32(pal8, at_pixel_offset, uint32_t(pal8.size() + 10)), conversion},
      {"pixel_offset_at_the_end", with_u32(pal8, at_pixel_offset, uint32_t(pal8.size())), conversion},
      {"pixel_offset_huge", with_u32(pal8, at_pixel_offset, 0xFFFFFFFF), conversion},
      {"pixel_offset_inside_the_header", with_u32(pal8, at_pixel_offset, 20), conversion},
      {"pal8_last_row_cut", cut(pal8, pal8_pixels + 4 + 3), conversion},
      {"rgb24_last_pixel_byte_missing", cut(rgb24, rgb24_pixels + 8 + 5), conversion},
      {"pixels_shifted_past_the_end", with_u32(rgb24, at_pixel_offset, uint32_t(rgb24_pixels + 4)), conversion},
      // RLE8 (4 x 2 unless said otherwise).
      {"rle8_run_past_the_row", rle(8, 4, 2, {5, 1, 0, 1}), conversion},
      {"rle8_second_run_past_the_row", rle(8, 4, 2, {3, 1, 2, 1, 0, 1}), conversion},
      {"rle8_absolute_past_the_row", rle(8, 4, 2, {0, 5, 1, 1, 1, 1, 1, 0, 0, 1}), conversion},
      {"rle8_delta_past_the_row", rle(8, 4, 2, {0, 2, 5, 0, 0, 1}), conversion},
      {"rle8_delta_past_the_image", rle(8, 4, 2, {0, 2, 0, 3, 0, 1}), conversion},
      {"rle8_run_past_the_image", rle(8, 4, 1, {4, 1, 0, 0, 1, 1, 0, 1}), conversion},
      {"rle8_run_after_delta_to_the_top", rle(8, 4, 2, {0, 2, 0, 2, 1, 1, 0, 1}), conversion},
      {"rle8_end_of_line_past_the_image", rle(8, 4, 1, {4, 1, 0, 0, 0, 0, 0, 1}), conversion},
      {"rle8_data_ends_mid_image", rle(8, 4, 2, {4, 1, 0, 0, 2, 1}), conversion},
      {"rle8_odd_byte_at_the_end", rle(8, 4, 2, {4, 1, 0, 0, 2}), conversion},
      {"rle8_absolute_cut", rle(8, 4, 2, {0, 4, 1, 1}), conversion},
      {"rle8_delta_cut", rle(8, 4, 2, {0, 2, 1}), conversion},
      {"rle8_run_index_past_the_table", rle(8, 4, 2, {4, 2, 0, 1}), conversion},
      {"rle8_absolute_index_past_the_table", rle(8, 4, 2, {0, 3, 1, 0, 9, 0, 0, 1}), conversion},
      // RLE4 (5 x 1).
      {"rle4_run_past_the_row", rle(4, 5, 1, {6, 0x11, 0, 1}), conversion},
      {"rle4_absolute_past_the_row", rle(4, 5, 1, {0, 7, 0x11, 0x11, 0x11, 0x10, 0, 1}), conversion},
      {"rle4_absolute_cut", rle(4, 5, 1, {0, 5, 0x11, 0x11}), conversion},
      {"rle4_run_index_past_the_table", rle(4, 5, 1, {5, 0x12, 0, 1}), conversion},
      {"rle4_absolute_index_past_the_table", rle(4, 5, 1, {0, 3, 0x1F, 0x00, 0, 1}), conversion},
  };
}

class malformed_file : public testing::TestWithParam<malformed_case> {};

TEST_P(malformed_file, is_rejected_with_its_error) {
  const malformed_case& c = GetParam();
  RgbImage sentinel = {};
  RgbImage* image = &sentinel;  // must be cleared on failure
  EXPECT_EQ(decode_bmp(c.file.data(), c.file.size(), &image), c.expected);
  EXPECT_EQ(image, nullptr);
}

INSTANTIATE_TEST_SUITE_P(bmp_reader, malformed_file, testing::ValuesIn(malformed_cases()),
                         [](const testing::TestParamInfo<malformed_case>& info) { return std::string(info.param.name); });

// Each malformed case above is one change to a file that decodes.
TEST(bmp_reader, malformed_cases_start_from_valid_files) {
  std::vector<bytes> bases = {small_pal8(), small_core(), small_rgb24(),
                              small_bitfields({0xF800, 0x07E0, 0x001F}, 16), rle(8, 4, 1, {4, 1, 0, 1}),
                              rle(8, 4, 2, {4, 1, 0, 0, 0, 1}), rle(4, 5, 1, {5, 0x10, 0, 1})};
  for (const bytes& file : bases) {
    RgbImage* image = nullptr;
    EXPECT_EQ(decode(file, &image), BmpError::none);
    free_rgb_image(image);
  }
}

// ---- messages and files ----------------------------------------------------

TEST(bmp_reader, error_messages) {
  struct {
    BmpError error;
    const char* text;
  } table[] = {
      {BmpError::none, ""},
      {BmpError::open_failed, "Failed to open DIB file tex/wood.bmp.\n"},
      {BmpError::unknown_format, "Unknown DIB file format."},
      {BmpError::out_of_memory, "Out of memory."},
      {BmpError::conversion_error, "Image file conversion error."},
  };
  for (const auto& row : table) EXPECT_EQ(bmp_error_message(row.error, "tex/wood.bmp"), row.text);
}

const std::string fixture_dir = source_path("tests/fixtures/bmp/");

TEST(bmp_reader, files_that_cannot_be_read_fail_to_open) {
  std::string empty = testing::TempDir() + "bmp_reader_empty.bmp";
  std::fclose(std::fopen(empty.c_str(), "wb"));
  for (const std::string& name : {fixture_dir + "no_such_file.bmp", fixture_dir, empty}) {
    RgbImage* image = nullptr;
    EXPECT_EQ(load_bmp_file(name.c_str(), &image), BmpError::open_failed) << name;
    EXPECT_EQ(image, nullptr);
    EXPECT_EQ(read_bmp_file(name.c_str()), nullptr) << name;
  }
  std::remove(empty.c_str());
}

TEST(bmp_reader, read_bmp_file_returns_the_decoded_file) {
  RgbImage* image = read_bmp_file((fixture_dir + "pal8.bmp").c_str());
  ASSERT_NE(image, nullptr);
  EXPECT_EQ(image->width, 127);
  EXPECT_EQ(image->height, 64);
  free_rgb_image(image);
}

// A file of several read blocks (196662 bytes) is read whole.
TEST(bmp_reader, large_file_is_read_whole) {
  bytes expected;
  bytes file = square_rgb24(&expected);
  std::string name = testing::TempDir() + "bmp_reader_square.bmp";
  std::FILE* out = std::fopen(name.c_str(), "wb");
  ASSERT_NE(out, nullptr);
  ASSERT_EQ(std::fwrite(file.data(), 1, file.size(), out), file.size());
  std::fclose(out);
  RgbImage* image = nullptr;
  EXPECT_EQ(load_bmp_file(name.c_str(), &image), BmpError::none);
  std::remove(name.c_str());
  ASSERT_NE(image, nullptr);
  EXPECT_EQ(bytes(image->pixels, image->pixels + expected.size()), expected);
  free_rgb_image(image);
}

// A FIFO opens for reading only once a writer comes: the reader must refuse
// it at once instead. Should the open wait after all, a writer is let in
// after a generous bound so that the test ends and fails.
TEST(bmp_reader, a_fifo_is_refused_without_waiting_for_a_writer) {
  const std::string name = testing::TempDir() + "bmp_reader_fifo.bmp";
  std::remove(name.c_str());
  ASSERT_EQ(mkfifo(name.c_str(), 0600), 0);
  std::future<BmpError> result = std::async(std::launch::async, [&] {
    RgbImage* image = nullptr;
    BmpError error = load_bmp_file(name.c_str(), &image);
    free_rgb_image(image);
    return error;
  });
  const bool answered = result.wait_for(std::chrono::seconds(60)) == std::future_status::ready;
  if (!answered) close(open(name.c_str(), O_WRONLY | O_NONBLOCK));
  EXPECT_TRUE(answered) << "the reader waited in open() for a writer";
  EXPECT_EQ(result.get(), BmpError::open_failed);
  std::remove(name.c_str());
}

// A 2 GiB file (sparse: only its first blocks hold anything) is answered
// from its header: a small image is read as far as its pixels go, a header
// that rules the file out is answered before anything else is read. Reading
// the whole file would give out_of_memory (past the 1 GiB cap) and take a
// gigabyte of memory on the way.
TEST(bmp_reader, a_huge_file_is_read_only_as_far_as_its_header_says) {
  bytes expected;
  const bytes square = square_rgb24(&expected);
  struct Case {
    const char* label;
    size_t at;       // field changed, 0 for none
    uint32_t value;
    BmpError error;
  };
  const Case cases[] = {
      {"a 256 x 256 image", 0, 0, BmpError::none},
      {"a header of 20 bytes", at_header_size, 20, BmpError::unknown_format},
      {"a side past the cap", at_width, 20000, BmpError::out_of_memory},
  };
  const std::string name = testing::TempDir() + "bmp_reader_huge.bmp";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    bytes file = square;
    if (c.at != 0) set_u32(&file, c.at, c.value);
    {
      std::ofstream out(name, std::ios::binary | std::ios::trunc);
      out.write(reinterpret_cast<const char*>(file.data()), std::streamsize(file.size()));
    }
    ASSERT_EQ(truncate(name.c_str(), 2LL << 30), 0);
    struct rusage before, after;
    getrusage(RUSAGE_SELF, &before);
    RgbImage* image = nullptr;
    EXPECT_EQ(load_bmp_file(name.c_str(), &image), c.error);
    getrusage(RUSAGE_SELF, &after);
    EXPECT_LT(after.ru_maxrss - before.ru_maxrss, 64 * 1024) << "peak memory grew by " << after.ru_maxrss - before.ru_maxrss << " KiB";
    if (c.error == BmpError::none) {
      ASSERT_NE(image, nullptr);
      EXPECT_EQ(bytes(image->pixels, image->pixels + expected.size()), expected);
    }
    free_rgb_image(image);
  }
  std::remove(name.c_str());
}

// ---- real-world files ------------------------------------------------------

bytes file_bytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

struct suite_file {
  const char* name;
  int32_t width;
  int32_t height;
};

// Files the reader accepts; each FILE.rgb next to FILE.bmp is ImageMagick's
// decode, bottom row first (see make_references.sh).
const suite_file suite_files[] = {
    {"pal1", 127, 64},        {"pal1bg", 127, 64},      {"pal1wb", 127, 64},        {"pal4", 127, 64},
    {"pal4gs", 127, 64},      {"pal4rle", 127, 64},     {"pal8", 127, 64},          {"pal8-0", 127, 64},
    {"pal8gs", 127, 64},      {"pal8nonsquare", 127, 32}, {"pal8w124", 124, 61},    {"pal8w125", 125, 62},
    {"pal8w126", 126, 63},    {"pal8rle", 127, 64},     {"pal8os2", 127, 64},       {"pal8topdown", 127, 64},
    {"rgb16", 127, 64},       {"rgb16-565", 127, 64},   {"rgb16-565pal", 127, 64},  {"rgb16bfdef", 127, 64},
    {"rgb24", 127, 64},       {"rgb24pal", 127, 64},    {"rgb32", 127, 64},         {"rgb32bf", 127, 64},
    {"rgb32bfdef", 127, 64},
};

class suite_image : public testing::TestWithParam<suite_file> {};

// Byte for byte equal to ImageMagick's decode.
TEST_P(suite_image, matches_the_reference_decode) {
  const suite_file& f = GetParam();
  std::string name = f.name;
  RgbImage* image = nullptr;
  ASSERT_EQ(load_bmp_file((fixture_dir + name + ".bmp").c_str(), &image), BmpError::none);
  EXPECT_EQ(image->width, f.width);
  EXPECT_EQ(image->height, f.height);
  bytes reference = file_bytes(fixture_dir + name + ".rgb");
  ASSERT_EQ(reference.size(), size_t(f.width) * f.height * 3);
  bytes decoded(image->pixels, image->pixels + reference.size());
  free_rgb_image(image);
  size_t mismatches = 0;
  for (size_t i = 0; i < reference.size(); ++i)
    if (decoded[i] != reference[i]) ++mismatches;
  EXPECT_EQ(mismatches, 0u) << "of " << reference.size() << " bytes";
}

INSTANTIATE_TEST_SUITE_P(bmp_reader, suite_image, testing::ValuesIn(suite_files),
                         [](const testing::TestParamInfo<suite_file>& info) {
                           std::string name = info.param.name;
                           for (char& ch : name)
                             if (ch == '-') ch = '_';
                           return name;
                         });

bytes decoded_file(const std::string& name) {
  RgbImage* image = nullptr;
  if (load_bmp_file((fixture_dir + name + ".bmp").c_str(), &image) != BmpError::none) return {};
  bytes out(image->pixels, image->pixels + size_t(image->width) * image->height * 3);
  free_rgb_image(image);
  return out;
}

// Files that store the same picture in different ways decode the same,
// independently of the reference decodes.
TEST(bmp_reader, same_picture_in_different_encodings_decodes_the_same) {
  const std::vector<std::vector<std::string>> groups = {
      {"pal8", "pal8-0", "pal8os2", "pal8rle", "pal8topdown"},
      {"pal4", "pal4rle"},
      {"pal1", "pal1wb"},
      {"rgb16", "rgb16bfdef"},
      {"rgb16-565", "rgb16-565pal"},
      {"rgb24", "rgb24pal", "rgb32", "rgb32bf", "rgb32bfdef"},
  };
  for (const auto& group : groups) {
    bytes first = decoded_file(group[0]);
    ASSERT_EQ(first.size(), 127u * 64 * 3) << group[0];
    for (size_t i = 1; i < group.size(); ++i) EXPECT_EQ(decoded_file(group[i]), first) << group[i];
  }
}

TEST(bmp_reader, v4_and_v5_headers_are_unknown_formats) {
  for (const char* name : {"pal8v4", "pal8v5"}) {
    RgbImage* image = nullptr;
    EXPECT_EQ(load_bmp_file((fixture_dir + name + ".bmp").c_str(), &image), BmpError::unknown_format) << name;
    EXPECT_EQ(image, nullptr);
  }
}

}  // namespace
