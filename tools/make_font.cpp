// make_font: renders Spindora's text font, data/font.bmp, with FreeType.
//
// The picture is 256 x 256 pixels, a 16 x 16 grid of 16 x 16 cells, white
// anti-aliased strokes on black. Cell rows 0-5 (counted from the top) hold
// character codes 32-127 of the first set, cell rows 8-13 the same codes of
// the second set; the other rows stay black. The viewer draws every glyph as a
// 16 x 16 square and advances 11 units, so each glyph is kept inside the left
// 11 columns of its cell: it is centred on that slot and, when its ink is
// wider than the slot allows, narrowed horizontally before rendering.
//
// Usage: make_font SET0.ttf SET1.ttf OUT.bmp [PREVIEW.bmp]
// PREVIEW.bmp, when given, receives a few sample lines laid out from the cells
// at the viewer's advance, added onto black the way the viewer adds them.

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace {

constexpr int kCell = 16;     // cell side in pixels
constexpr int kGrid = 16;     // cells per row and per column
constexpr int kSide = kCell * kGrid;
constexpr int kAdvance = 11;  // the viewer's step from one character to the next
constexpr int kMaxInk = 10;   // widest ink kept; leaves a column between letters
constexpr int kBaseline = 12; // pixel rows above the baseline in a cell

// One style of lettering: the font file, its pixel size and the first cell
// row it fills.
struct GlyphSet {
  const char* path;
  int pixel_size;
  int first_row;
};

// An 8-bit grey picture, top row first.
struct Grey {
  int width, height;
  std::vector<unsigned char> pixels;
  Grey(int w, int h) : width(w), height(h), pixels(size_t(w) * h, 0) {}
  unsigned char& at(int x, int y) { return pixels[size_t(y) * width + x]; }
};

void put_u16(std::vector<unsigned char>& out, unsigned v) {
  out.push_back(v & 0xff);
  out.push_back((v >> 8) & 0xff);
}

void put_u32(std::vector<unsigned char>& out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back((v >> (8 * i)) & 0xff);
}

// Writes the grey picture as an uncompressed 24-bit BMP: 14-byte file header,
// 40-byte BITMAPINFOHEADER, positive height (bottom row stored first), rows
// padded to a multiple of four bytes.
bool write_bmp(const char* path, Grey& img) {
  const uint32_t row = (uint32_t(img.width) * 3 + 3) & ~3u;
  const uint32_t data = row * uint32_t(img.height);
  std::vector<unsigned char> out;
  out.push_back('B');
  out.push_back('M');
  put_u32(out, 54 + data);  // file size
  put_u32(out, 0);          // reserved
  put_u32(out, 54);         // offset of the pixels
  put_u32(out, 40);         // info header size
  put_u32(out, uint32_t(img.width));
  put_u32(out, uint32_t(img.height));
  put_u16(out, 1);          // planes
  put_u16(out, 24);         // bits per pixel
  put_u32(out, 0);          // BI_RGB, no compression
  put_u32(out, data);
  put_u32(out, 2835);       // 72 dpi, both ways
  put_u32(out, 2835);
  put_u32(out, 0);          // colours used
  put_u32(out, 0);          // important colours
  for (int y = img.height - 1; y >= 0; --y) {
    for (int x = 0; x < img.width; ++x) {
      const unsigned char v = img.at(x, y);
      out.insert(out.end(), {v, v, v});  // blue, green, red
    }
    out.resize(out.size() + (row - uint32_t(img.width) * 3), 0);
  }
  FILE* f = std::fopen(path, "wb");
  if (!f) return false;
  const bool ok = std::fwrite(out.data(), 1, out.size(), f) == out.size();
  return std::fclose(f) == 0 && ok;
}

// Renders codes 33-126 of one set into the atlas. Returns false on a FreeType
// failure; glyphs that do not fit their cell are clipped and reported.
bool render_set(FT_Library lib, const GlyphSet& set, Grey& atlas) {
  FT_Face face;
  if (FT_New_Face(lib, set.path, 0, &face)) {
    std::fprintf(stderr, "make_font: cannot open %s\n", set.path);
    return false;
  }
  FT_Set_Pixel_Sizes(face, 0, FT_UInt(set.pixel_size));
  bool ok = true;
  // Code 32 is a space and 127 has no printable form: both cells stay black.
  for (int code = 33; code < 127; ++code) {
    const FT_UInt index = FT_Get_Char_Index(face, FT_ULong(code));
    if (index == 0 || FT_Load_Glyph(face, index, FT_LOAD_NO_BITMAP)) {
      std::fprintf(stderr, "make_font: %s has no glyph for %d\n", set.path, code);
      ok = false;
      continue;
    }
    FT_GlyphSlot slot = face->glyph;
    FT_Outline* outline = &slot->outline;

    // Narrow glyphs whose ink is wider than kMaxInk, and scale their advance
    // with them, so that wide letters like m and W do not touch neighbours.
    FT_BBox box;
    FT_Outline_Get_CBox(outline, &box);
    double advance = double(slot->advance.x) / 64.0;
    const double ink = double(box.xMax - box.xMin) / 64.0;
    if (ink > kMaxInk) {
      const double scale = kMaxInk / ink;
      FT_Matrix narrow = {FT_Fixed(scale * 65536.0), 0, 0, 0x10000};
      FT_Outline_Transform(outline, &narrow);
      advance *= scale;
    }
    // Centre the glyph's advance box in the 11-pixel slot; this keeps the
    // font's own side bearings, so letters sit as the designer spaced them.
    FT_Outline_Translate(outline, FT_Pos(std::lround((kAdvance - advance) / 2 * 64)), 0);
    if (FT_Render_Glyph(slot, FT_RENDER_MODE_NORMAL)) {
      std::fprintf(stderr, "make_font: cannot render %d from %s\n", code, set.path);
      ok = false;
      continue;
    }
    const FT_Bitmap& bm = slot->bitmap;
    const int w = int(bm.width), h = int(bm.rows);
    // Keep the ink inside the slot even where a bearing reaches beyond it.
    const int left = std::clamp(slot->bitmap_left, 0, std::max(0, kAdvance - w));
    // Keep the bottom row of every cell empty, so that a filtered lookup at
    // the top edge of a square never picks up ink from the cell above. Only
    // the lowest glyphs, such as _ and |, move up a pixel for it.
    int top = kBaseline - slot->bitmap_top;
    if (top + h > kCell - 1 && h <= kCell - 1) top = kCell - 1 - h;
    if (w > kAdvance || top < 0 || top + h > kCell)
      std::fprintf(stderr, "make_font: glyph %d of %s clipped (%dx%d at %d,%d)\n",
                   code, set.path, w, h, left, top);

    const int cell = code - 32;
    const int cx = (cell % kGrid) * kCell;
    const int cy = (set.first_row + cell / kGrid) * kCell;
    for (int y = 0; y < h; ++y) {
      const int py = top + y;
      if (py < 0 || py >= kCell) continue;
      for (int x = 0; x < w; ++x) {
        const int px = left + x;
        if (px >= kCell) continue;
        atlas.at(cx + px, cy + py) = bm.buffer[y * bm.pitch + x];
      }
    }
  }
  FT_Done_Face(face);
  return ok;
}

// Lays out text from the atlas as the viewer does: squares of 16 x 16 at
// steps of 11, each added onto what is already there.
void draw_text(Grey& img, Grey& atlas, int x, int y, int first_row, const std::string& text) {
  for (unsigned char ch : text) {
    if (ch >= 32 && ch < 128) {
      const int cell = ch - 32;
      const int cx = (cell % kGrid) * kCell;
      const int cy = (first_row + cell / kGrid) * kCell;
      for (int v = 0; v < kCell; ++v)
        for (int u = 0; u < kCell; ++u) {
          const int px = x + u, py = y + v;
          if (px < 0 || py < 0 || px >= img.width || py >= img.height) continue;
          const int sum = img.at(px, py) + atlas.at(cx + u, cy + v);
          img.at(px, py) = static_cast<unsigned char>(std::min(sum, 255));
        }
    }
    x += kAdvance;
  }
}

bool write_preview(const char* path, Grey& atlas, const GlyphSet (&sets)[2]) {
  const std::string lines[] = {
      "Program: Spindora",
      "rotated Bezier curve",
      " !\"#$%&'()*+,-./0123456789:;<=>?",
      "@ABCDEFGHIJKLMNOPQRSTUVWXYZ[\\]^_",
      "`abcdefghijklmnopqrstuvwxyz{|}~",
  };
  size_t longest = 0;
  for (const auto& s : lines) longest = std::max(longest, s.size());
  const int n = int(sizeof lines / sizeof lines[0]);
  const int step = kCell + 4;  // a little space between lines
  Grey img(int(longest) * kAdvance + 2 * kCell, 2 * n * step + 3 * kCell);
  int y = kCell;
  for (const auto& set : sets) {
    for (const auto& s : lines) {
      draw_text(img, atlas, kCell, y, set.first_row, s);
      y += step;
    }
    y += kCell;
  }
  return write_bmp(path, img);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4 && argc != 5) {
    std::fprintf(stderr, "usage: make_font SET0.ttf SET1.ttf OUT.bmp [PREVIEW.bmp]\n");
    return 2;
  }
  const GlyphSet sets[2] = {{argv[1], 15, 0}, {argv[2], 15, 8}};
  FT_Library lib;
  if (FT_Init_FreeType(&lib)) {
    std::fprintf(stderr, "make_font: FreeType does not start\n");
    return 1;
  }
  Grey atlas(kSide, kSide);
  bool ok = true;
  for (const auto& set : sets) ok = render_set(lib, set, atlas) && ok;
  FT_Done_FreeType(lib);
  if (!ok) return 1;
  if (!write_bmp(argv[3], atlas)) {
    std::fprintf(stderr, "make_font: cannot write %s\n", argv[3]);
    return 1;
  }
  if (argc == 5 && !write_preview(argv[4], atlas, sets)) {
    std::fprintf(stderr, "make_font: cannot write %s\n", argv[4]);
    return 1;
  }
  return 0;
}
