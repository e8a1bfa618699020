// Placeholder font; replaced by the real one.
#include "render/font.h"

unsigned font_base = 0;

void build_font() {}
void delete_font() {}
void print_overlay(int, int, const char*, int) {}
void print_in_place(int, int, const char*, int) {}
