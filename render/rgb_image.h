// A decoded picture: 24-bit RGB rows, bottom row first, no row filler.
#pragma once

#include <cstdint>

struct RgbImage {
  int32_t width;
  int32_t height;
  unsigned char* pixels;  // width * height * 3 bytes: red, green, blue
};

// Releases an image made by the BMP reader (record and pixel block).
void free_rgb_image(RgbImage* image);
