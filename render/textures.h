// Loading the two BMP images into OpenGL textures.
#pragma once

#include "render/rgb_image.h"

extern const char texture_names[2][20];  // "data/font.bmp", "data/earth.bmp"
extern unsigned texture_ids[2];          // [0] font image, [1] surface image

bool load_textures();
RgbImage* load_bitmap(const char* name);
