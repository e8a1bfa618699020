// The bitmap font: 256 glyph display lists cut from the font texture, and the
// two routines that print text on an 11 x 16 character grid.
#pragma once

extern unsigned font_base;  // first of the 256 glyph display lists
// Device pixels per glyph pixel, a whole number: 1 on an ordinary display.
extern int text_scale;

void build_font();
void delete_font();
// Text over the 3-D scene in a screen projection of its own, placed from the
// viewport's top-left corner as on the 800 x 600 screen.
void print_overlay(int column, int row, const char* text, int set);
// Text in the modeler's editor plane (the current projection); resets the
// model-view matrix first.
void print_in_place(int column, int row, const char* text, int set);
