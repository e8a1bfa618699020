// The bitmap font: 256 glyph display lists cut from the font texture, and the
// two routines that print text on an 11 x 16 character grid.
#pragma once

extern unsigned font_base;  // first of the 256 glyph display lists
// Device pixels per glyph pixel, a whole number: 1 on an ordinary display.
extern int text_scale;

// The text factor for a picture of width x height pixels: the largest whole
// number f at which the designed text, 800 x 600 times f, stays inside it
// (1 at least). A window of 800 x 600 times 1.5 gets 1, times 2 gets 2.
int text_factor_for(int width, int height);
// The font texture's magnification filter at a factor: GL_LINEAR at 1 (the
// design's), GL_NEAREST above (each texel a sharp square of pixels).
int font_magnification(int factor);
// Sets text_scale and, when the font texture exists, its magnification.
void set_text_scale(int factor);

// The bottom row of the text grid in the current viewport (36 at 800 x 600
// and factor 1), and how many characters a row holds whole there (72).
int bottom_text_row();
int text_columns();

void build_font();
void delete_font();
// Text over the 3-D scene in a screen projection of its own, placed from the
// viewport's top-left corner as on the 800 x 600 screen.
void print_overlay(int column, int row, const char* text, int set);
// Text in the modeler's editor plane (the current projection); resets the
// model-view matrix first.
void print_in_place(int column, int row, const char* text, int set);
