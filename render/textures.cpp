// Placeholder texture loading; replaced by the real one.
#include "render/textures.h"

const char texture_names[2][20] = {"data/font.bmp", "data/earth.bmp"};
unsigned texture_ids[2] = {0, 0};

bool load_textures() { return true; }
RgbImage* load_bitmap(const char*) { return nullptr; }
