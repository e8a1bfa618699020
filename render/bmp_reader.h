// Reads BMP (device-independent bitmap) files into 24-bit RGB images for
// textures. The files come from outside the program: every field of the
// file is checked before it is used, and a bad file ends in one of the
// errors below, never in a crash.
#pragma once

#include <cstddef>
#include <string>

#include "render/rgb_image.h"

enum class BmpError { none, open_failed, unknown_format, out_of_memory, conversion_error };

// Largest image the reader accepts: at most bmp_max_side pixels on each side
// and at most bmp_max_pixel_bytes of RGB output. Larger images are answered
// with out_of_memory before anything is allocated.
constexpr long long bmp_max_side = 16384;
constexpr long long bmp_max_pixel_bytes = 256LL * 1024 * 1024;

// Decodes a whole BMP file held in memory. On success *out is a new image
// (release it with free_rgb_image); on failure *out is null.
BmpError decode_bmp(const unsigned char* data, size_t size, RgbImage** out);

// The user-visible text of a failure; open_failed names the file. Empty for
// BmpError::none.
std::string bmp_error_message(BmpError error, const char* file_name);

// Reads the named file into memory and decodes it, without showing anything.
// The headers are read and checked first, and then only as much of the file
// as they say the image needs. A missing, unreadable or empty file, or
// anything but a regular file (a directory, a FIFO, a device), gives
// open_failed at once.
BmpError load_bmp_file(const char* file_name, RgbImage** out);

// Reads the named file, decodes it, and on failure shows its message with
// platform_message_box(text, "Error", BOX_OK) and returns null.
RgbImage* read_bmp_file(const char* file_name);
