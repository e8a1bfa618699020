// Releases decoded images. The BMP reader allocates the record and the pixel
// block with malloc, so both go back with free.
#include "render/rgb_image.h"

#include <cstdlib>

void free_rgb_image(RgbImage* image) {
  if (image == nullptr) return;
  std::free(image->pixels);
  std::free(image);
}
