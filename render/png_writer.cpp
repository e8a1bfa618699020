// PNG encoding with stb_image_write (see render/png_writer.h). The encoder
// writes to a memory callback, never to a file itself.
#include "render/png_writer.h"

#include <GL/gl.h>

#include <new>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STBI_WRITE_NO_STDIO
#define STB_IMAGE_WRITE_STATIC
// A system header: its own warnings are not ours.
#include <stb_image_write.h>

namespace {

void append_bytes(void* context, void* data, int size) {
  std::vector<unsigned char>* out = static_cast<std::vector<unsigned char>*>(context);
  const unsigned char* bytes = static_cast<const unsigned char*>(data);
  try {
    out->insert(out->end(), bytes, bytes + size);
  } catch (const std::bad_alloc&) {
    out->clear();
    out->shrink_to_fit();
  }
}

}  // namespace

bool encode_png(const unsigned char* rgb_bottom_first, int width, int height, std::vector<unsigned char>* out) {
  out->clear();
  if (width <= 0 || height <= 0 || !rgb_bottom_first) return false;
  // PNG stores the top row first; the encoder turns the rows over.
  stbi_flip_vertically_on_write(1);
  const int ok = stbi_write_png_to_func(append_bytes, out, width, height, 3, rgb_bottom_first, width * 3);
  return ok != 0 && !out->empty();
}

bool encode_frame_png(int width, int height, std::vector<unsigned char>* out, std::string* error) {
  if (width <= 0 || height <= 0) {
    *error = "the window has no pixels to save";
    return false;
  }
  std::vector<unsigned char> pixels;
  try {
    pixels.resize(static_cast<size_t>(width) * height * 3);
  } catch (const std::bad_alloc&) {
    *error = "out of memory for the picture";
    return false;
  }
  // Packed rows, whatever the width. Nothing else reads pixels back, so the
  // pack alignment can stay at 1.
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, width, height, GL_RGB, GL_UNSIGNED_BYTE, pixels.data());
  if (!encode_png(pixels.data(), width, height, out)) {
    *error = "the picture could not be encoded as PNG";
    return false;
  }
  return true;
}
