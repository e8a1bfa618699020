// The bitmap font: 256 glyph display lists cut from the font texture, and the
// two routines that print text on an 11 x 16 character grid.
#pragma once

extern unsigned font_base;  // first of the 256 glyph display lists

void build_font();
void delete_font();
// Text over the 3-D scene in an 800 x 600 screen projection of its own.
void print_overlay(int column, int row, const char* text, int set);
// Text in the current projection; resets the model-view matrix first.
void print_in_place(int column, int row, const char* text, int set);
