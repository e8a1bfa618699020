// Decodes BMP files into 24-bit RGB images, bottom row first, without row
// filler. Accepted: a 14-byte file header followed by a 40-byte info header
// or a 12-byte core header; 1, 4 and 8 bits per pixel through the colour
// table (uncompressed, RLE4, RLE8); 16, 24 and 32 bits per pixel, plain or
// with bit-field masks; bottom-up and (uncompressed) top-down row order.
//
// Every offset and size taken from the file is checked in 64-bit arithmetic
// against the bytes actually present before it is used, and the image size
// is capped (bmp_max_side, bmp_max_pixel_bytes) before anything is allocated.
#include "render/bmp_reader.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/files.h"
#include "platform/platform.h"

namespace {

constexpr uint64_t file_header_size = 14;
constexpr uint32_t info_header_size = 40;
constexpr uint32_t core_header_size = 12;
constexpr uint64_t mask_block_size = 12;  // three 32-bit masks after an info header

constexpr uint32_t bi_rgb = 0;
constexpr uint32_t bi_rle8 = 1;
constexpr uint32_t bi_rle4 = 2;
constexpr uint32_t bi_bitfields = 3;

// More than this is never read into memory: the largest image the reader
// accepts (256 MiB of RGB, so at most 342 MiB of 32-bit pixels, or a
// run-length stream of at most 4 bytes a pixel) fits inside it.
constexpr size_t max_file_bytes = size_t(1) << 30;

uint16_t read_u16(const unsigned char* p) { return uint16_t(p[0] | (p[1] << 8)); }

uint32_t read_u32(const unsigned char* p) {
  return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}

int64_t read_i32(const unsigned char* p) {
  uint32_t value = read_u32(p);
  return value >= 0x80000000u ? int64_t(value) - 0x100000000LL : int64_t(value);
}

// Where one colour channel lies in a 16- or 32-bit pixel.
struct channel_mask {
  uint32_t mask;
  unsigned shift;  // position of the lowest mask bit
  unsigned bits;   // number of mask bits
};

// The checked header fields the pixel decoders work from.
struct bmp_layout {
  int64_t width;
  int64_t height;  // always positive
  bool top_down;   // rows stored top row first (negative height in the file)
  unsigned bits;   // bits per pixel
  uint32_t compression;
  channel_mask channels[3];  // red, green, blue (16 and 32 bits)
  uint64_t pixel_offset;
  unsigned palette_size;          // usable entries, at most 1 << bits
  unsigned char palette[256][3];  // red, green, blue
};

// Fills in a channel from a mask. The mask must be a non-empty run of
// consecutive bits inside the pixel.
bool make_channel(uint32_t mask, unsigned pixel_bits, channel_mask* channel) {
  if (mask == 0) return false;
  if (pixel_bits == 16 && mask > 0xFFFFu) return false;
  unsigned shift = 0;
  while (((mask >> shift) & 1u) == 0) ++shift;
  uint32_t run = mask >> shift;
  if ((run & (run + 1)) != 0) return false;  // holes in the mask
  unsigned bits = 0;
  while (bits < 32 && ((run >> bits) & 1u) != 0) ++bits;
  channel->mask = mask;
  channel->shift = shift;
  channel->bits = bits;
  return true;
}

// The channel's value in a pixel, scaled to 0..255. Narrow channels repeat
// their bits to fill 8 (5 bits abcde give abcdeabc, so 31 gives 255), as
// most decoders do; wide ones keep their top 8 bits.
unsigned char channel_value(uint32_t pixel, const channel_mask& channel) {
  uint32_t value = (pixel & channel.mask) >> channel.shift;
  if (channel.bits >= 8) return static_cast<unsigned char>(value >> (channel.bits - 8));
  uint32_t repeated = 0;
  unsigned filled = 0;
  for (; filled < 8; filled += channel.bits) repeated = (repeated << channel.bits) | value;
  return static_cast<unsigned char>(repeated >> (filled - 8));
}

void put_masked(uint32_t pixel, const bmp_layout& layout, unsigned char* rgb) {
  for (int c = 0; c < 3; ++c) rgb[c] = channel_value(pixel, layout.channels[c]);
}

bool bits_supported(unsigned bits) {
  return bits == 1 || bits == 4 || bits == 8 || bits == 16 || bits == 24 || bits == 32;
}

bool compression_fits(uint32_t compression, unsigned bits, bool top_down) {
  switch (compression) {
    case bi_rgb: return true;
    case bi_rle8: return bits == 8 && !top_down;  // run-length images are bottom-up only
    case bi_rle4: return bits == 4 && !top_down;
    case bi_bitfields: return bits == 16 || bits == 32;
    default: return false;
  }
}

uint64_t row_stride(const bmp_layout& layout) {
  return (uint64_t(layout.width) * layout.bits + 31) / 32 * 4;
}

// The file header and the info (or core) header: the image's size, row
// order, depth and compression, checked and capped before anything else is
// read. Hands back the header's size and the number of colours it declares
// (0 for all, and always 0 in a core header).
BmpError parse_image_header(const unsigned char* data, size_t size, bmp_layout* layout, uint32_t* header_size,
                            uint32_t* colours_used) {
  if (size < file_header_size + 4) return BmpError::conversion_error;
  if (data[0] != 'B' || data[1] != 'M') return BmpError::conversion_error;
  *header_size = read_u32(data + file_header_size);
  if (*header_size != info_header_size && *header_size != core_header_size) return BmpError::unknown_format;
  if (size < file_header_size + *header_size) return BmpError::conversion_error;

  const unsigned char* header = data + file_header_size;
  unsigned planes;
  *colours_used = 0;
  if (*header_size == core_header_size) {
    layout->width = read_u16(header + 4);
    layout->height = read_u16(header + 6);
    planes = read_u16(header + 8);
    layout->bits = read_u16(header + 10);
    layout->compression = bi_rgb;
  } else {
    layout->width = read_i32(header + 4);
    layout->height = read_i32(header + 8);
    planes = read_u16(header + 12);
    layout->bits = read_u16(header + 14);
    layout->compression = read_u32(header + 16);
    *colours_used = read_u32(header + 32);
  }
  if (planes != 1) return BmpError::conversion_error;
  if (layout->width <= 0 || layout->height == 0) return BmpError::conversion_error;
  layout->top_down = layout->height < 0;
  if (layout->top_down) layout->height = -layout->height;
  if (!bits_supported(layout->bits)) return BmpError::conversion_error;
  if (!compression_fits(layout->compression, layout->bits, layout->top_down)) return BmpError::conversion_error;

  // The product is formed only once both sides have passed the cap of
  // bmp_max_side (2^14), so it is at most 3 * 2^28. Uncapped sides could
  // not be multiplied like this: two of up to 2^31 times 3 exceed 2^63.
  if (layout->width > bmp_max_side || layout->height > bmp_max_side ||
      layout->width * layout->height * 3 > bmp_max_pixel_bytes)
    return BmpError::out_of_memory;
  return BmpError::none;
}

// The three channel masks of a 16- or 32-bit image: read after the header
// for bit fields (header_end then moves past them), otherwise x1r5g5b5 or
// x8r8g8b8.
BmpError parse_channel_masks(const unsigned char* data, size_t size, bmp_layout* layout, uint64_t* header_end) {
  uint32_t masks[3];
  if (layout->compression == bi_bitfields) {
    if (size < *header_end + mask_block_size) return BmpError::conversion_error;
    for (int c = 0; c < 3; ++c) masks[c] = read_u32(data + *header_end + 4 * c);
    *header_end += mask_block_size;
  } else if (layout->bits == 16) {
    masks[0] = 0x7C00u;  // x1r5g5b5
    masks[1] = 0x03E0u;
    masks[2] = 0x001Fu;
  } else {
    masks[0] = 0x00FF0000u;  // x8r8g8b8
    masks[1] = 0x0000FF00u;
    masks[2] = 0x000000FFu;
  }
  for (int c = 0; c < 3; ++c)
    if (!make_channel(masks[c], layout->bits, &layout->channels[c])) return BmpError::conversion_error;
  return BmpError::none;
}

// The colour table of an image of at most 8 bits, which starts at
// header_end: colours_used entries (all 1 << bits when 0) of 3 bytes after a
// core header, 4 after an info header, of which the first 1 << bits count.
BmpError parse_palette(const unsigned char* data, size_t size, bool core, uint32_t colours_used,
                       uint64_t header_end, bmp_layout* layout) {
  uint64_t entries = colours_used != 0 ? colours_used : uint64_t(1) << layout->bits;
  uint64_t entry_size = core ? 3 : 4;
  if (header_end + entries * entry_size > size) return BmpError::conversion_error;
  uint64_t usable = uint64_t(1) << layout->bits;
  layout->palette_size = static_cast<unsigned>(entries < usable ? entries : usable);
  for (unsigned i = 0; i < layout->palette_size; ++i) {
    const unsigned char* entry = data + header_end + i * entry_size;
    layout->palette[i][0] = entry[2];
    layout->palette[i][1] = entry[1];
    layout->palette[i][2] = entry[0];
  }
  return BmpError::none;
}

// The pixel offset lies past the headers and inside the file, and the rows
// of an uncompressed image all fit in what follows it.
BmpError parse_pixel_offset(const unsigned char* data, size_t size, uint64_t header_end, bmp_layout* layout) {
  layout->pixel_offset = read_u32(data + 10);
  if (layout->pixel_offset < header_end || layout->pixel_offset >= size) return BmpError::conversion_error;
  if (layout->compression == bi_rgb || layout->compression == bi_bitfields) {
    // The last row's filler may be missing; its pixels may not.
    uint64_t used = (uint64_t(layout->width) * layout->bits + 7) / 8;
    uint64_t needed = uint64_t(layout->height - 1) * row_stride(*layout) + used;
    if (needed > size - layout->pixel_offset) return BmpError::conversion_error;
  }
  return BmpError::none;
}

// Reads and checks the headers, masks and colour table, and makes sure the
// pixel data of an uncompressed image is all inside the file.
BmpError parse_headers(const unsigned char* data, size_t size, bmp_layout* layout) {
  uint32_t header_size = 0;
  uint32_t colours_used = 0;
  BmpError result = parse_image_header(data, size, layout, &header_size, &colours_used);
  if (result != BmpError::none) return result;

  uint64_t header_end = file_header_size + header_size;
  if (layout->bits == 16 || layout->bits == 32) {
    result = parse_channel_masks(data, size, layout, &header_end);
    if (result != BmpError::none) return result;
  }

  // The colour table is read only where pixels index it. Deeper images may
  // carry one too (an optimisation hint); the pixel offset skips it.
  layout->palette_size = 0;
  if (layout->bits <= 8) {
    result = parse_palette(data, size, header_size == core_header_size, colours_used, header_end, layout);
    if (result != BmpError::none) return result;
  }

  return parse_pixel_offset(data, size, header_end, layout);
}

unsigned palette_index(const unsigned char* row, int64_t x, unsigned bits) {
  switch (bits) {
    case 1: return (row[x / 8] >> (7 - x % 8)) & 1u;
    case 4: return x % 2 == 0 ? row[x / 2] >> 4 : row[x / 2] & 0x0Fu;
    default: return row[x];
  }
}

BmpError decode_uncompressed(const unsigned char* data, const bmp_layout& layout, unsigned char* pixels) {
  uint64_t stride = row_stride(layout);
  uint64_t out_stride = uint64_t(layout.width) * 3;
  for (int64_t row = 0; row < layout.height; ++row) {
    const unsigned char* src = data + layout.pixel_offset + uint64_t(row) * stride;
    // Output is bottom row first whatever the stored order.
    int64_t out_row = layout.top_down ? layout.height - 1 - row : row;
    unsigned char* dst = pixels + uint64_t(out_row) * out_stride;
    for (int64_t x = 0; x < layout.width; ++x, dst += 3) {
      switch (layout.bits) {
        case 16: put_masked(read_u16(src + 2 * x), layout, dst); break;
        case 24:
          dst[0] = src[3 * x + 2];
          dst[1] = src[3 * x + 1];
          dst[2] = src[3 * x];
          break;
        case 32: put_masked(read_u32(src + 4 * x), layout, dst); break;
        default: {
          unsigned index = palette_index(src, x, layout.bits);
          if (index >= layout.palette_size) return BmpError::conversion_error;
          std::memcpy(dst, layout.palette[index], 3);
        }
      }
    }
  }
  return BmpError::none;
}

// Decodes RLE8 or RLE4 data. Pixels the data skips (delta, early end of line
// or of bitmap) keep palette entry 0. A run, absolute run or delta that
// leaves the row or the image, an index past the table, or data that stops
// before the last row is complete is a conversion error.
BmpError decode_rle(const unsigned char* data, size_t size, const bmp_layout& layout, unsigned char* pixels) {
  const bool rle4 = layout.compression == bi_rle4;
  const int64_t width = layout.width;
  const int64_t height = layout.height;
  const uint64_t out_stride = uint64_t(width) * 3;
  for (uint64_t i = 0; i < out_stride * uint64_t(height); i += 3) std::memcpy(pixels + i, layout.palette[0], 3);

  const unsigned char* src = data + layout.pixel_offset;
  const uint64_t src_size = size - layout.pixel_offset;
  uint64_t pos = 0;
  int64_t x = 0;
  int64_t y = 0;
  for (;;) {
    if (src_size - pos < 2) {
      // Data without an end-of-bitmap marker is fine once every row is done.
      bool complete = y >= height || (y == height - 1 && x == width);
      return complete ? BmpError::none : BmpError::conversion_error;
    }
    unsigned count = src[pos];
    unsigned value = src[pos + 1];
    pos += 2;
    if (count > 0) {  // encoded run: count pixels of one byte's index (or two alternating nibbles)
      if (y >= height || x + count > width) return BmpError::conversion_error;
      unsigned char* dst = pixels + uint64_t(y) * out_stride + uint64_t(x) * 3;
      for (unsigned i = 0; i < count; ++i, dst += 3) {
        unsigned index = rle4 ? (i % 2 == 0 ? value >> 4 : value & 0x0Fu) : value;
        if (index >= layout.palette_size) return BmpError::conversion_error;
        std::memcpy(dst, layout.palette[index], 3);
      }
      x += count;
    } else if (value == 0) {  // end of line
      if (y >= height) return BmpError::conversion_error;
      x = 0;
      ++y;
    } else if (value == 1) {  // end of bitmap
      return BmpError::none;
    } else if (value == 2) {  // delta: move right and up
      if (src_size - pos < 2) return BmpError::conversion_error;
      int64_t dx = src[pos];
      int64_t dy = src[pos + 1];
      pos += 2;
      if (x + dx > width || y + dy > height) return BmpError::conversion_error;
      x += dx;
      y += dy;
    } else {  // absolute run of value indices, padded to an even byte count
      uint64_t bytes = rle4 ? (value + 1) / 2 : value;
      if (src_size - pos < bytes) return BmpError::conversion_error;
      if (y >= height || x + value > width) return BmpError::conversion_error;
      unsigned char* dst = pixels + uint64_t(y) * out_stride + uint64_t(x) * 3;
      for (unsigned i = 0; i < value; ++i, dst += 3) {
        unsigned index = rle4 ? palette_index(src + pos, i, 4) : src[pos + i];
        if (index >= layout.palette_size) return BmpError::conversion_error;
        std::memcpy(dst, layout.palette[index], 3);
      }
      x += value;
      pos += bytes + bytes % 2;
      if (pos > src_size) pos = src_size;  // the padding byte may be cut off at the end
    }
  }
}

// How far into the file the headers say the image reaches: the headers, the
// channel masks, the colour table and the pixel data. A run-length stream
// is given the most room an image of this size can use (4 bytes for every
// pixel and every row, as with one-pixel deltas, and the end mark); zero
// moves past that add nothing. The decoder checks all of it once read.
uint64_t declared_extent(const unsigned char* data, const bmp_layout& layout, uint32_t header_size,
                         uint32_t colours_used) {
  uint64_t header_end = file_header_size + header_size;
  if (layout.compression == bi_bitfields) header_end += mask_block_size;
  uint64_t extent = header_end;
  if (layout.bits <= 8) {
    const uint64_t entries = colours_used != 0 ? colours_used : uint64_t(1) << layout.bits;
    const uint64_t palette_end = header_end + entries * (header_size == core_header_size ? 3 : 4);
    if (palette_end > extent) extent = palette_end;
  }
  const uint64_t pixel_offset = read_u32(data + 10);
  const uint64_t pixels = uint64_t(layout.width) * uint64_t(layout.height);
  const bool rle = layout.compression == bi_rle8 || layout.compression == bi_rle4;
  const uint64_t pixel_bytes = rle ? 4 * pixels + 4 * uint64_t(layout.height) + 2
                                   : row_stride(layout) * uint64_t(layout.height);
  if (pixel_offset + pixel_bytes > extent) extent = pixel_offset + pixel_bytes;
  return extent;
}

// Fills buffer[*length, wanted) from the file; false on a read error.
bool read_into(std::FILE* file, unsigned char* buffer, size_t wanted, size_t* length) {
  while (*length < wanted) {
    const size_t got = std::fread(buffer + *length, 1, wanted - *length, file);
    if (got == 0) return std::ferror(file) == 0;
    *length += got;
  }
  return true;
}

// Reads the file's headers, and then only as much of the rest as they say
// the image needs, into a malloc'ed block. A file the headers already rule
// out is answered without reading further. Anything that stops the read
// (missing file, anything but a regular file, read error, nothing in it) is
// open_failed.
BmpError read_declared_bytes(const char* file_name, unsigned char** data, size_t* size) {
  *data = nullptr;
  *size = 0;
  uint64_t file_size = 0;
  std::FILE* file = platform_open_regular_file(file_name, &file_size);
  if (file == nullptr) return BmpError::open_failed;

  // The file header and the longest image header.
  unsigned char head[file_header_size + info_header_size];
  size_t length = 0;
  if (!read_into(file, head, sizeof head, &length) || length == 0) {
    std::fclose(file);
    return BmpError::open_failed;
  }
  bmp_layout layout;
  uint32_t header_size = 0;
  uint32_t colours_used = 0;
  BmpError result = parse_image_header(head, length, &layout, &header_size, &colours_used);
  if (result != BmpError::none) {
    std::fclose(file);
    return result;
  }

  uint64_t wanted = declared_extent(head, layout, header_size, colours_used);
  if (wanted > file_size) wanted = file_size;
  if (wanted < length) wanted = length;
  unsigned char* buffer = nullptr;
  if (wanted <= max_file_bytes) buffer = static_cast<unsigned char*>(std::malloc(size_t(wanted)));
  if (buffer == nullptr) {
    std::fclose(file);
    return BmpError::out_of_memory;
  }
  std::memcpy(buffer, head, length);
  // A file that shrinks while it is read ends the read early; the decoder
  // then finds what is missing.
  const bool read = read_into(file, buffer, size_t(wanted), &length);
  std::fclose(file);
  if (!read) {
    std::free(buffer);
    return BmpError::open_failed;
  }
  *data = buffer;
  *size = length;
  return BmpError::none;
}

}  // namespace

BmpError decode_bmp(const unsigned char* data, size_t size, RgbImage** out) {
  if (out == nullptr) return BmpError::conversion_error;
  *out = nullptr;
  if (data == nullptr) return BmpError::conversion_error;
  bmp_layout layout;
  BmpError result = parse_headers(data, size, &layout);
  if (result != BmpError::none) return result;

  RgbImage* image = static_cast<RgbImage*>(std::malloc(sizeof(RgbImage)));
  if (image == nullptr) return BmpError::out_of_memory;
  image->width = static_cast<int32_t>(layout.width);
  image->height = static_cast<int32_t>(layout.height);
  image->pixels = static_cast<unsigned char*>(std::malloc(size_t(layout.width * layout.height * 3)));
  if (image->pixels == nullptr) {
    std::free(image);
    return BmpError::out_of_memory;
  }
  if (layout.compression == bi_rle8 || layout.compression == bi_rle4)
    result = decode_rle(data, size, layout, image->pixels);
  else
    result = decode_uncompressed(data, layout, image->pixels);
  if (result != BmpError::none) {
    free_rgb_image(image);
    return result;
  }
  *out = image;
  return BmpError::none;
}

std::string bmp_error_message(BmpError error, const char* file_name) {
  switch (error) {
    case BmpError::none: return std::string();
    case BmpError::open_failed:
      return std::string("Failed to open DIB file ") + (file_name != nullptr ? file_name : "") + ".\n";
    case BmpError::unknown_format: return "Unknown DIB file format.";
    case BmpError::out_of_memory: return "Out of memory.";
    case BmpError::conversion_error: return "Image file conversion error.";
  }
  return "Image file conversion error.";
}

BmpError load_bmp_file(const char* file_name, RgbImage** out) {
  if (out == nullptr) return BmpError::open_failed;
  *out = nullptr;
  if (file_name == nullptr) return BmpError::open_failed;
  unsigned char* data = nullptr;
  size_t size = 0;
  BmpError result = read_declared_bytes(file_name, &data, &size);
  if (result != BmpError::none) return result;
  result = decode_bmp(data, size, out);
  std::free(data);
  return result;
}

RgbImage* read_bmp_file(const char* file_name) {
  RgbImage* image = nullptr;
  BmpError result = load_bmp_file(file_name, &image);
  if (result != BmpError::none) {
    platform_message_box(bmp_error_message(result, file_name).c_str(), "Error", BOX_OK);
    return nullptr;
  }
  return image;
}
