// How the end-to-end tests judge a screenshot of the 800 x 600 client area:
// the colours that tell drawn from cleared, the gallery's grid places and
// the place of the surface name. Shared by the tests of both builds (SDL and
// Win32 under Wine), which must draw the same picture.
#pragma once

#include <algorithm>
#include <string>
#include <cstdlib>

#include "tests/e2e/harness.h"

// The camera starts 20 units from the gallery, whose surfaces stand 5 units
// apart: about 181 pixels on an 800 x 600 window with a 45 degree view.
const int cell_pixels = 181;
const int cell_half = 50;

struct Cell {
  int x, y;  // top-left of a 100 x 100 square around the surface's centre
};

inline Cell cell(int dx, int dy) {
  return Cell{400 + dx * cell_pixels - cell_half, 300 - dy * cell_pixels - cell_half};
}

// The background is cleared to pure black; anything drawn over it is not.
inline bool lit(Rgb c) { return c.r + c.g + c.b > 8; }
inline bool black(Rgb c) { return c.r + c.g + c.b < 30; }
inline bool white_text(Rgb c) { return c.r > 150 && c.g > 150 && c.b > 150; }
// The modeler's colours: the white curve, blue control polygon, red tangents.
inline bool white(Rgb c) { return c.r > 200 && c.g > 200 && c.b > 200; }
inline bool blue(Rgb c) { return c.b > 150 && c.r < 80 && c.g < 80; }
inline bool red(Rgb c) { return c.r > 150 && c.g < 80 && c.b < 80; }

// The modeler's preview (P), in a picture below the top row: the quarter
// from x 400 and from the top down to window row 299, its frame grey, or red
// for a curve printing would refuse; the lit, textured surface in the
// Earth's colours, neither the modeler's white, blue and red nor grey.
const int quarter_x = 400, quarter_y = 0, quarter_w = 400, quarter_h = 284;
inline bool grey(Rgb c) { return std::abs(c.r - 128) < 24 && std::abs(c.g - 128) < 24 && std::abs(c.b - 128) < 24; }
inline bool earth(Rgb c) {
  return lit(c) && !white(c) && !blue(c) && !red(c) && !(std::abs(c.r - c.g) < 12 && std::abs(c.g - c.b) < 12);
}

inline int lit_pixels(const Screenshot& s, Cell c) { return s.count(c.x, c.y, 2 * cell_half, 2 * cell_half, lit); }

// Where the surface name goes: column 6 of the top row, "cylinder" is 8
// characters of 11 pixels.
inline int name_pixels(const Screenshot& s) { return s.count(66, 0, 88, 16, white_text); }

// The smallest rectangle holding every pixel that satisfies pred (empty when
// none does), in the screenshot's pixels.
struct Box {
  int left = 1 << 30, top = 1 << 30, right = -1, bottom = -1;
  bool empty() const { return right < 0; }
};

inline Box bounds(const Screenshot& s, bool (*pred)(Rgb)) {
  Box b;
  for (int y = 0; y < s.height; ++y)
    for (int x = 0; x < s.width; ++x)
      if (pred(s.at(x, y))) {
        b.left = std::min(b.left, x);
        b.top = std::min(b.top, y);
        b.right = std::max(b.right, x);
        b.bottom = std::max(b.bottom, y);
      }
  return b;
}

// How a picture of text compares with the 1x text magnified by a whole
// factor, nearest: the share of text pixels (lit in either) within 8 levels
// in every channel, and the share of the text's pixels at full brightness.
struct Sharpness {
  double matching = 0, full = 0;
  int text_pixels = 0;
};
inline Sharpness compare_with_magnified(const Screenshot& shot, const Screenshot& one, int factor) {
  Sharpness out;
  int matching = 0, full = 0, lit_count = 0;
  for (int y = 0; y < shot.height; ++y) {
    for (int x = 0; x < shot.width; ++x) {
      const Rgb a = shot.at(x, y);
      const Rgb b = one.at(x / factor, y / factor);
      const bool lit_a = a.r + a.g + a.b > 24, lit_b = b.r + b.g + b.b > 24;
      if (!lit_a && !lit_b) continue;
      ++out.text_pixels;
      if (std::abs(a.r - b.r) <= 8 && std::abs(a.g - b.g) <= 8 && std::abs(a.b - b.b) <= 8) ++matching;
      if (lit_a) {
        ++lit_count;
        if (a.r > 240 && a.g > 240 && a.b > 240) ++full;
      }
    }
  }
  out.matching = out.text_pixels ? 100.0 * matching / out.text_pixels : 0;
  out.full = lit_count ? 100.0 * full / lit_count : 0;
  return out;
}


// A status line whose path had to be cut to fit a row of `columns`
// characters: which reading of "sentence + the path's start + ... + its
// end", filling the row, the row's picture shows best (the share of its text
// pixels that agree with that text drawn from the font), every split of
// the path tried. "" and 0 when the whole text would have fitted.
struct CutReading {
  std::string text;
  double agreement = 0;
};
inline CutReading read_cut_status_line(const Screenshot& row, const std::string& sentence, const std::string& path,
                                       size_t columns) {
  CutReading best;
  if (sentence.size() + path.size() <= columns || sentence.size() + 3 > columns) return best;
  const size_t keep = columns - sentence.size() - 3;
  for (size_t head = 0; head <= keep; ++head) {
    const std::string text = sentence + path.substr(0, head) + "..." + path.substr(path.size() - (keep - head));
    const double agreement = compare_with_magnified(row, font_text(text, row.width), 1).matching;
    if (agreement > best.agreement) best = CutReading{text, agreement};
  }
  return best;
}
