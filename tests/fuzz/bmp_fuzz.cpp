// libFuzzer entry for the BMP reader: every input goes through decode_bmp,
// and a decoded image is read end to end so that a pixel block shorter than
// its width and height claim shows up under AddressSanitizer.
#include <cstddef>
#include <cstdint>

#include "platform/platform.h"
#include "render/bmp_reader.h"

// This binary links the reader without the platform layer; decode_bmp never
// shows a message, so the box only has to exist for the linker.
int platform_message_box(const char*, const char*, unsigned) { return ANSWER_OK; }

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  RgbImage* image = nullptr;
  BmpError error = decode_bmp(data, size, &image);
  if (error != BmpError::none) {
    if (image != nullptr) __builtin_trap();  // a failure must not hand out an image
    return 0;
  }
  if (image == nullptr || image->width <= 0 || image->height <= 0 || image->width > bmp_max_side ||
      image->height > bmp_max_side)
    __builtin_trap();
  size_t pixel_bytes = size_t(image->width) * size_t(image->height) * 3;
  unsigned sum = 0;
  for (size_t i = 0; i < pixel_bytes; ++i) sum += image->pixels[i];
  volatile unsigned sink = sum;
  (void)sink;
  free_rgb_image(image);
  return 0;
}
