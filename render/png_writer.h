// PNG encoding of 24-bit RGB pictures (stb_image_write), into memory: the
// caller writes the bytes where it wants them.
#pragma once

#include <string>
#include <vector>

// Encodes width x height RGB pixels, rows packed, the bottom row first (as
// glReadPixels and the BMP reader give them). False when the picture is
// empty or the encoder fails.
bool encode_png(const unsigned char* rgb_bottom_first, int width, int height, std::vector<unsigned char>* out);

// The current frame of the bound framebuffer's width x height, read back
// with glReadPixels and encoded. False, with the reason, on a failure.
bool encode_frame_png(int width, int height, std::vector<unsigned char>* out, std::string* error);
