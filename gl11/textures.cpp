// Textures and pixel transfers: GL 1.1's texture calls on GLES 2 textures
// (the names are GLES's own), with GL 1.1's internal formats (1 to 4 and the
// sized ones) turned into the GLES format of the same components, the
// completeness the draw needs to know, and glReadPixels in the formats GL
// programs ask for.
#include <cstring>
#include <vector>

#include "gl11/context.h"
#include "gl11/gles.h"

namespace {

// The GLES format with the components of a GL 1.1 internal format, 0 for
// one the layer does not take.
GLenum base_format(GLint internal_format) {
  // The numbers 1 to 4 are GL 1.1's component counts. Sized formats lose their size here, since
  // GLES 2 wants the unsized name as its internal format.
  switch (internal_format) {
    case 1: case GL_LUMINANCE: case GL_LUMINANCE8: return GL_LUMINANCE;
    case 2: case GL_LUMINANCE_ALPHA: case GL_LUMINANCE8_ALPHA8: return GL_LUMINANCE_ALPHA;
    case 3: case GL_RGB: case GL_RGB8: return GL_RGB;
    case 4: case GL_RGBA: case GL_RGBA8: return GL_RGBA;
    case GL_ALPHA: case GL_ALPHA8: return GL_ALPHA;
    default: return 0;
  }
}

int components(GLenum format) {
  // An unknown format gives 0, which pixel_size passes on and do_tex_image turns into
  // GL_INVALID_ENUM.
  switch (format) {
    case GL_LUMINANCE: case GL_ALPHA: return 1;
    case GL_LUMINANCE_ALPHA: return 2;
    case GL_RGB: return 3;
    case GL_RGBA: return 4;
    default: return 0;
  }
}

size_t row_bytes(int width, int bytes_per_pixel, int alignment) {
  const size_t packed = static_cast<size_t>(width) * static_cast<size_t>(bytes_per_pixel);
  const size_t a = static_cast<size_t>(alignment);
  // Rounds up to the next multiple of the alignment: 3 RGB pixels take 9 bytes, and with alignment
  // 4 that is (9 + 3) / 4 * 4 = 12. The alignment must not be 0.
  return (packed + a - 1) / a * a;
}

bool valid_alignment(GLint a) { return a == 1 || a == 2 || a == 4 || a == 8; }

}  // namespace

// Bytes per pixel. Unsigned bytes are the one type taken, so any other type gives 0, just as an
// unknown format does.
int pixel_size(GLenum format, GLenum type) { return type == GL_UNSIGNED_BYTE ? components(format) : 0; }

void do_bind_texture(Gl11State& s, GLenum target, GLuint texture) {
  flush_pending(s);
  if (!outside_begin(s)) return;
  if (target != GL_TEXTURE_2D) {
    set_error(s, GL_INVALID_ENUM);
    return;
  }
  // This name is the key into s.textures for do_tex_parameter and do_tex_image, so it must follow
  // the GLES binding.
  s.bound_texture = texture;
  if (prepare_gles(s)) gles.BindTexture(GL_TEXTURE_2D, texture);
}

void do_tex_parameter(Gl11State& s, GLenum target, GLenum pname, GLint param) {
  flush_pending(s);
  if (!outside_begin(s)) return;
  if (target != GL_TEXTURE_2D) {
    set_error(s, GL_INVALID_ENUM);
    return;
  }
  // Creates the entry if the texture has none yet, so parameters may be set before the first
  // image.
  TextureInfo& info = s.textures[s.bound_texture];
  if (pname == GL_TEXTURE_MIN_FILTER) info.min_filter = param;
  if (pname == GL_TEXTURE_WRAP_S || pname == GL_TEXTURE_WRAP_T) {
    // GL 1.1's GL_CLAMP samples the border colour at the edge; the closest
    // GLES has is clamping to the edge.
    if (param == GL_CLAMP) param = GL_CLAMP_TO_EDGE;
    (pname == GL_TEXTURE_WRAP_S ? info.wrap_s : info.wrap_t) = param;
    // GLES 2 without extensions treats a texture with a side that is no power of two as incomplete
    // unless it is clamped to the edge. Only the value sent to GLES changes; the wrap asked for
    // stays in info, and do_tex_image applies it when a power-of-two image arrives.
    if (info.odd_size) param = GL_CLAMP_TO_EDGE;
  }
  if (prepare_gles(s)) gles.TexParameteri(GL_TEXTURE_2D, pname, param);
}

// The image is passed on in the GLES format of its internal format; pixels
// given in another of the RGB / RGBA pair are converted first.
void do_tex_image(Gl11State& s, GLenum target, GLint level, GLint internal_format, GLsizei width, GLsizei height,
                  GLint border, GLenum format, GLenum type, const void* pixels, GLint alignment) {
  flush_pending(s);
  if (!outside_begin(s)) return;
  if (target != GL_TEXTURE_2D) {
    set_error(s, GL_INVALID_ENUM);
    return;
  }
  const GLenum base = base_format(internal_format);
  if (base == 0 || width < 0 || height < 0 || level < 0 || border != 0) {
    set_error(s, GL_INVALID_VALUE);
    return;
  }
  // Checked before any GLES call. The value is also the step from pixel to pixel in the conversion
  // below.
  const int in_size = pixel_size(format, type);
  if (in_size == 0) {
    set_error(s, GL_INVALID_ENUM);
    return;
  }
  if (!prepare_gles(s)) return;
  // Level 0 alone decides the texture's size class; mipmap levels leave the wrap modes as they
  // are.
  if (level == 0) {
    TextureInfo& info = s.textures[s.bound_texture];
    info.has_image = true;
    // A power of two has a single bit set: 64 & 63 is 0, while 48 & 47 is 32. Zero does not count
    // as one.
    const auto power_of_two = [](GLsizei n) { return n > 0 && (n & (n - 1)) == 0; };
    info.odd_size = !power_of_two(width) || !power_of_two(height);
    if (info.odd_size) {
      gles.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
      gles.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    } else {
      // Brings back the wrap modes kept by do_tex_parameter, which an earlier odd-sized image may
      // have replaced in GLES.
      gles.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, info.wrap_s);
      gles.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, info.wrap_t);
    }
  }
  // GLES 2 requires format and internal format to be equal, so base is passed for both. Without
  // pixels there is nothing to convert, and the call merely reserves storage.
  if (base == format || !pixels) {
    // The alignment comes from the caller because it can differ from the program's current
    // setting, as with an image kept in a list with packed rows. The current setting is put back
    // after the upload.
    gles.PixelStorei(GL_UNPACK_ALIGNMENT, alignment);
    gles.TexImage2D(GL_TEXTURE_2D, level, static_cast<int>(base), width, height, 0, base, GL_UNSIGNED_BYTE,
                    base == format ? pixels : nullptr);
    gles.PixelStorei(GL_UNPACK_ALIGNMENT, s.unpack_alignment);
    return;
  }
  if (!((base == GL_RGB && format == GL_RGBA) || (base == GL_RGBA && format == GL_RGB))) {
    set_error(s, GL_INVALID_OPERATION);
    return;
  }
  const int out_size = components(base);
  std::vector<unsigned char> converted(static_cast<size_t>(width) * static_cast<size_t>(height) * out_size);
  // Source rows may end in padding, so each row start is computed from the padded length instead
  // of running on from the row before.
  const size_t in_row = row_bytes(width, in_size, alignment);
  const unsigned char* in = static_cast<const unsigned char*>(pixels);
  size_t o = 0;
  for (int y = 0; y < height; ++y) {
    const unsigned char* row = in + static_cast<size_t>(y) * in_row;
    for (int x = 0; x < width; ++x) {
      const unsigned char* p = row + static_cast<size_t>(x) * in_size;
      converted[o++] = p[0];
      converted[o++] = p[1];
      converted[o++] = p[2];
      // RGB has no alpha, so the pixel is made opaque. In the other direction p[3] is simply not
      // copied.
      if (out_size == 4) converted[o++] = 255;
    }
  }
  // The converted rows have no padding. With alignment 4, GLES would take a 9-byte row for 12
  // bytes and read past the end of the buffer.
  gles.PixelStorei(GL_UNPACK_ALIGNMENT, 1);
  gles.TexImage2D(GL_TEXTURE_2D, level, static_cast<int>(base), width, height, 0, base, GL_UNSIGNED_BYTE,
                  converted.data());
  gles.PixelStorei(GL_UNPACK_ALIGNMENT, s.unpack_alignment);
}

extern "C" {

// Runs at once even while a list is being compiled, because the caller needs the names on return.
void glGenTextures(GLsizei n, GLuint* textures) {
  Gl11State& s = gl11_state();
  flush_pending(s);
  if (!outside_begin(s)) return;
  if (n < 0) {
    set_error(s, GL_INVALID_VALUE);
    return;
  }
  if (prepare_gles(s)) gles.GenTextures(n, textures);
}

void glDeleteTextures(GLsizei n, const GLuint* textures) {
  Gl11State& s = gl11_state();
  flush_pending(s);
  if (!outside_begin(s)) return;
  if (n < 0) {
    set_error(s, GL_INVALID_VALUE);
    return;
  }
  for (GLsizei i = 0; i < n; ++i) {
    s.textures.erase(textures[i]);
    // GL reverts the binding to texture 0 when the bound texture is deleted, and the stored name
    // has to follow.
    if (textures[i] == s.bound_texture) s.bound_texture = 0;
  }
  if (prepare_gles(s)) gles.DeleteTextures(n, textures);
}

GLboolean glIsTexture(GLuint texture) {
  Gl11State& s = gl11_state();
  flush_pending(s);
  if (!outside_begin(s)) return GL_FALSE;
  return prepare_gles(s) ? gles.IsTexture(texture) : GL_FALSE;
}

void glBindTexture(GLenum target, GLuint texture) {
  Gl11State& s = gl11_state();
  // Both arguments are already 32 bits wide, so they go into the list unchanged.
  const uint32_t words[2] = {target, texture};
  if (compile_command(s, Op::BindTexture, words, 2)) return;
  do_bind_texture(s, target, texture);
}

void glTexParameteri(GLenum target, GLenum pname, GLint param) {
  Gl11State& s = gl11_state();
  const uint32_t words[3] = {target, pname, static_cast<uint32_t>(param)};
  if (compile_command(s, Op::TexParameter, words, 3)) return;
  do_tex_parameter(s, target, pname, param);
}

void glTexParameterf(GLenum target, GLenum pname, GLfloat param) {
  // Texture enums are small enough for a float to hold exactly, so the cast gives back the same
  // value: 9729.0 becomes 9729.
  glTexParameteri(target, pname, static_cast<GLint>(param));
}

// In a list the image is kept as it is read now, rows packed.
void glTexImage2D(GLenum target, GLint level, GLint internal_format, GLsizei width, GLsizei height, GLint border,
                  GLenum format, GLenum type, const void* pixels) {
  Gl11State& s = gl11_state();
  if (s.compiling) {
    const int size = pixel_size(format, type);
    // Nine header words, the last telling whether pixels follow.
    std::vector<uint32_t> words = {target, static_cast<uint32_t>(level), static_cast<uint32_t>(internal_format),
                                   static_cast<uint32_t>(width), static_cast<uint32_t>(height),
                                   static_cast<uint32_t>(border), format, type, pixels ? 1u : 0u};
    if (pixels && size > 0 && width > 0 && height > 0) {
      const size_t packed = static_cast<size_t>(width) * static_cast<size_t>(size);
      // The unpack alignment in force now is the one that describes the caller's rows. For 3 RGB
      // pixels at alignment 4, each step moves 12 bytes in the source and 9 in the copy.
      const size_t in_row = row_bytes(width, size, s.unpack_alignment);
      std::vector<unsigned char> bytes(packed * static_cast<size_t>(height));
      for (int y = 0; y < height; ++y) {
        std::memcpy(&bytes[packed * static_cast<size_t>(y)],
                    static_cast<const unsigned char*>(pixels) + in_row * static_cast<size_t>(y), packed);
      }
      const size_t first = words.size();
      // Rounds the byte count up to whole words: an image of 3 x 2 RGB pixels has 18 bytes and
      // takes (18 + 3) / 4 = 5 words. resize fills the two spare bytes with zeros.
      words.resize(first + (bytes.size() + 3) / 4);
      std::memcpy(&words[first], bytes.data(), bytes.size());
    } else {
      // Clears the flag even if a pointer was given, because no pixel words follow the header in
      // this case.
      words[8] = 0;
    }
    if (compile_command(s, Op::TexImage2D, words.data(), words.size())) return;
  }
  // Reached without a list, or when compile_command leaves the call to be carried out as well. The
  // caller's original rows are used here, hence the current alignment.
  do_tex_image(s, target, level, internal_format, width, height, border, format, type, pixels, s.unpack_alignment);
}

void glTexEnvi(GLenum target, GLenum pname, GLint param) {
  Gl11State& s = gl11_state();
  flush_pending(s);
  if (!outside_begin(s)) return;
  // Modulation is the one texture function the shader has.
  if (target != GL_TEXTURE_ENV || pname != GL_TEXTURE_ENV_MODE || param != GL_MODULATE) set_error(s, GL_INVALID_ENUM);
}

void glPixelStorei(GLenum pname, GLint param) {
  Gl11State& s = gl11_state();
  flush_pending(s);
  if (!outside_begin(s)) return;
  if (pname != GL_UNPACK_ALIGNMENT && pname != GL_PACK_ALIGNMENT) {
    set_error(s, GL_INVALID_ENUM);
    return;
  }
  // Besides following GL's rule, this keeps 0 away from row_bytes, which divides by the alignment.
  if (!valid_alignment(param)) {
    set_error(s, GL_INVALID_VALUE);
    return;
  }
  // The stored values must match GLES, because do_tex_image and glReadPixels change the GLES
  // setting for a moment and restore it from here.
  if (pname == GL_UNPACK_ALIGNMENT) s.unpack_alignment = param;
  else s.pack_alignment = param;
  if (prepare_gles(s)) gles.PixelStorei(pname, param);
}

void glReadBuffer(GLenum mode) {
  Gl11State& s = gl11_state();
  flush_pending(s);
  if (!outside_begin(s)) return;
  // GLES reads the buffer being drawn, which is the back buffer.
  if (mode != GL_BACK) set_error(s, GL_INVALID_ENUM);
}

// GLES always reads RGBA bytes; other layouts are made from those rows.
void glReadPixels(GLint x, GLint y, GLsizei width, GLsizei height, GLenum format, GLenum type, void* pixels) {
  Gl11State& s = gl11_state();
  flush_pending(s);
  if (!outside_begin(s)) return;
  if (width < 0 || height < 0) {
    set_error(s, GL_INVALID_VALUE);
    return;
  }
  if (type != GL_UNSIGNED_BYTE || (format != GL_RGBA && format != GL_RGB)) {
    set_error(s, GL_INVALID_ENUM);
    return;
  }
  if (!prepare_gles(s)) return;
  if (format == GL_RGBA) {
    // GLES already has the program's pack alignment from glPixelStorei, so it can write straight
    // into the caller's memory.
    gles.ReadPixels(x, y, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
    return;
  }
  std::vector<unsigned char> rgba(static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
  // The loop below expects rows of exactly width * 4 bytes. With alignment 8, a row of 3 pixels
  // would be padded from 12 to 16 bytes and overrun the buffer.
  gles.PixelStorei(GL_PACK_ALIGNMENT, 4);
  gles.ReadPixels(x, y, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
  gles.PixelStorei(GL_PACK_ALIGNMENT, s.pack_alignment);
  // The caller's RGB rows follow the program's pack alignment: 3 pixels take 9 bytes, and 12 with
  // alignment 4. The padding bytes are left unwritten.
  const size_t out_row = row_bytes(width, 3, s.pack_alignment);
  unsigned char* out = static_cast<unsigned char*>(pixels);
  for (int row = 0; row < height; ++row) {
    for (int col = 0; col < width; ++col) {
      const unsigned char* p = &rgba[(static_cast<size_t>(row) * width + col) * 4];
      unsigned char* q = out + out_row * static_cast<size_t>(row) + static_cast<size_t>(col) * 3;
      q[0] = p[0];
      q[1] = p[1];
      q[2] = p[2];
    }
  }
}

}  // extern "C"
