// The bitmap font: 256 display lists, one per 16 x 16 cell of the font
// texture (texture_ids[0]), each drawing a 16 x 16-unit textured square and
// moving the pen 11 units to the right. Text is one glCallLists per string;
// print_overlay draws over the 3-D scene in a screen projection of its own,
// print_in_place draws in whatever projection is current.
//
// Text keeps its place and the shape of its glyphs at any window size: the
// grid is counted from the top-left corner in pixels of the viewport, each
// glyph pixel text_scale pixels wide and high (1 on an ordinary display, the
// display's whole-number factor on a dense one), never stretched. At the
// designed 800 x 600 and factor 1 both routines make exactly the calls they
// make there.
//
// Glyphs larger than the font's own 16 x 16 texels are magnified by whole
// factors, each texel a square of factor x factor pixels: the font texture
// is then sampled nearest, not linearly, so the strokes stay as sharp as at
// factor 1 (where the linear filter of the design hits texel centres and
// gives the same picture).
#include "render/font.h"

#include <GL/gl.h>

#include <cstring>

#include "render/projection.h"
#include "render/textures.h"
#include "state/screen.h"

// 0 while no lists exist: before the first build_font and after delete_font.
// glGenLists never hands out 0 as a list name.
unsigned font_base = 0;
int text_scale = 1;

namespace {

constexpr float cell = 0.0625f;  // 1/16 of the texture in each direction
constexpr int glyph_count = 256;

// Character grid: 11 units per column, 16 per row, row 0 at the top of the
// 600-unit screen. The point is the lower-left corner of the first glyph.
constexpr int row_height = 16;
constexpr int top_row_y = screen_height - row_height;  // 584
int grid_x(int column) { return 11 * column; }
int grid_y(int row) { return top_row_y - row_height * row; }

double scale() { return text_scale > 1 ? text_scale : 1; }

// Set 0 is glyphs 0-127, set 1 glyphs 128-255; a code c shows glyph
// c - 32 + 128 * set. Any set above 1 counts as 1.
GLuint list_base_for(int set) {
  if (set > 1) set = 1;
  return font_base - 32 + 128 * set;
}

// Black texels leave the background as it is, the strokes add their colour.
void start_blending() {
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_COLOR);
  glEnable(GL_BLEND);
}

void call_glyphs(const char* text, int set) {
  glListBase(list_base_for(set));
  // GL_BYTE: the bytes count as signed; all texts of the program are ASCII.
  glCallLists(static_cast<GLsizei>(std::strlen(text)), GL_BYTE, text);
}

}  // namespace

void build_font() {
  font_base = glGenLists(glyph_count);
  // Out of list names: build nothing. Compiling into list 0 is an error, and
  // the glyphs' translations would then act on the current matrix instead.
  if (font_base == 0) return;
  // Bound once here; the lists bind no texture, the callers keep it bound.
  glBindTexture(GL_TEXTURE_2D, texture_ids[0]);
  for (int i = 0; i < glyph_count; ++i) {
    // Cell column i mod 16 from the left, row i div 16 from the top; the top
    // of the picture is t = 1 because the image rows are bottom row first.
    const float left = static_cast<float>(i % 16) * cell;
    const float right = left + cell;
    const float top = 1.0f - static_cast<float>(i / 16) * cell;
    const float bottom = top - cell;
    glNewList(font_base + static_cast<GLuint>(i), GL_COMPILE);
    glBegin(GL_QUADS);
    glTexCoord2f(left, bottom);
    glVertex2i(0, 0);
    glTexCoord2f(right, bottom);
    glVertex2i(16, 0);
    glTexCoord2f(right, top);
    glVertex2i(16, 16);
    glTexCoord2f(left, top);
    glVertex2i(0, 16);
    glEnd();
    // 11 units of advance on a 16-unit square: neighbours overlap by 5.
    glTranslatef(11.0f, 0.0f, 0.0f);
    glEndList();
  }
}

int text_factor_for(int width, int height) {
  const int across = width / screen_width;
  const int down = height / screen_height;
  const int factor = across < down ? across : down;
  return factor < 1 ? 1 : factor;
}

int bottom_text_row() {
  const int rows = static_cast<int>(view_height / scale()) / row_height;
  return rows > 1 ? rows - 1 : 0;
}

int text_columns() {
  // n characters take 11 (n - 1) + 16 glyph pixels, one more in the editor
  // plane, whose grid starts a pixel further right.
  const int width = static_cast<int>(view_width / scale());
  const int columns = (width - 16 - 1) / 11 + 1;
  return columns > 1 ? columns : 1;
}

int font_magnification(int factor) { return factor > 1 ? GL_NEAREST : GL_LINEAR; }

void set_text_scale(int factor) {
  text_scale = factor < 1 ? 1 : factor;
  if (texture_ids[0] == 0) return;  // no font texture yet: loading takes the filter
  glBindTexture(GL_TEXTURE_2D, texture_ids[0]);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, font_magnification(text_scale));
}

void delete_font() {
  // Every teardown comes here, also one after a start that failed before the
  // font was built (and perhaps before any GL context existed). Only lists
  // that were made are deleted, and only once.
  if (font_base == 0) return;
  glDeleteLists(font_base, glyph_count);
  font_base = 0;
}

void print_overlay(int column, int row, const char* text, int set) {
  // The screen projection covers the viewport in glyph pixels, so the grid's
  // distance from the top edge is what it is on the 800 x 600 screen.
  const double right = view_width / scale();
  const double top = view_height / scale();
  const float x = static_cast<float>(grid_x(column));
  const float y = static_cast<float>(top - screen_height + grid_y(row));
  start_blending();
  glBindTexture(GL_TEXTURE_2D, texture_ids[0]);
  glDisable(GL_DEPTH_TEST);
  glMatrixMode(GL_PROJECTION);
  glPushMatrix();
  glLoadIdentity();
  glOrtho(0.0, right, 0.0, top, -1.0, 1.0);
  glMatrixMode(GL_MODELVIEW);
  glPushMatrix();
  glLoadIdentity();
  glTranslatef(x, y, 0.0f);
  call_glyphs(text, set);
  glMatrixMode(GL_PROJECTION);
  glPopMatrix();
  glMatrixMode(GL_MODELVIEW);
  glPopMatrix();
  // The 3-D scene always wants these two afterwards, whatever they were.
  glEnable(GL_DEPTH_TEST);
  glDisable(GL_BLEND);
}

void print_in_place(int column, int row, const char* text, int set) {
  // The current projection is the editor plane, 800 x 600 units stretched
  // over the viewport. The text's point stands (x + 1, 600 - y) pixels from
  // the top-left corner at the designed size; here it stands that many glyph
  // pixels away, and a scale undoes the stretch for the glyphs themselves.
  const double units_x = screen_width / static_cast<double>(view_width > 0 ? view_width : 1);
  const double units_y = screen_height / static_cast<double>(view_height > 0 ? view_height : 1);
  const double grow_x = scale() * units_x;
  const double grow_y = scale() * units_y;
  const float x = static_cast<float>(-1.0 + (grid_x(column) + 1) * grow_x);
  const float y = static_cast<float>(screen_height - (screen_height - grid_y(row)) * grow_y);
  start_blending();
  // The model-view is reset, not restored: it is left at the end of the text.
  glLoadIdentity();
  glTranslatef(x, y, 0.0f);
  if (grow_x != 1.0 || grow_y != 1.0) glScalef(static_cast<float>(grow_x), static_cast<float>(grow_y), 1.0f);
  call_glyphs(text, set);
  glDisable(GL_BLEND);
}
