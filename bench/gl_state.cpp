// Reading the start state of a frame (see gl_state.h) with glGet.
#include "bench/gl_state.h"

#include <GL/gl.h>

namespace {

// The capabilities a frame enables and disables, and those next to them that
// the scene setup leaves at their defaults.
const GLenum kCapabilities[] = {GL_TEXTURE_2D, GL_LIGHTING,   GL_LIGHT0,        GL_DEPTH_TEST,
                                GL_BLEND,      GL_CULL_FACE,  GL_COLOR_MATERIAL, GL_NORMALIZE};

// Arguments of every type are held as double, which represents each GLfloat, GLint and GLenum
// exactly.
void add(std::vector<GlCall>* out, const char* name, std::vector<double> args) {
  out->push_back(GlCall{name, std::move(args)});
}

std::vector<double> floats(const GLfloat* v, int n) { return std::vector<double>(v, v + n); }

// glLoadMatrixf replaces only the top of a stack, so a depth other than 1 could not be set again
// and is refused. The emitted glMatrixMode stays in effect after the load; the caller has to put
// the mode right afterwards.
bool load_matrix(GLenum mode, GLenum matrix, GLenum depth, std::vector<GlCall>* out, std::string* error) {
  GLint stack = 0;
  glGetIntegerv(depth, &stack);
  if (stack != 1) {
    *error = "a matrix stack is not at its bottom between frames";
    return false;
  }
  GLfloat m[16];
  glGetFloatv(matrix, m);
  add(out, "glMatrixMode", {static_cast<double>(mode)});
  add(out, "glLoadMatrixf", floats(m, 16));
  return true;
}

}  // namespace

// Only queries the context and changes nothing in it. Call it outside glBegin ... glEnd, where
// glGet is not allowed. After a false return, out may hold the calls gathered so far and should
// not be used.
bool read_start_state(const RealNames& context, const RealNames& numbering, std::vector<GlCall>* out,
                      std::string* error) {
  out->clear();
  GLint viewport[4];
  glGetIntegerv(GL_VIEWPORT, viewport);
  add(out, "glViewport", {static_cast<double>(viewport[0]), static_cast<double>(viewport[1]),
                          static_cast<double>(viewport[2]), static_cast<double>(viewport[3])});
  GLint matrix_mode = 0;
  glGetIntegerv(GL_MATRIX_MODE, &matrix_mode);
  if (!load_matrix(GL_PROJECTION, GL_PROJECTION_MATRIX, GL_PROJECTION_STACK_DEPTH, out, error) ||
      !load_matrix(GL_MODELVIEW, GL_MODELVIEW_MATRIX, GL_MODELVIEW_STACK_DEPTH, out, error)) {
    return false;
  }
  // Has to follow both matrix loads, which would otherwise leave the mode at GL_MODELVIEW.
  add(out, "glMatrixMode", {static_cast<double>(matrix_mode)});

  // Disabled capabilities are written out too, so the result does not depend on what the replaying
  // context had enabled.
  for (GLenum cap : kCapabilities) add(out, glIsEnabled(cap) ? "glEnable" : "glDisable", {static_cast<double>(cap)});
  // The query returns two values, the front mode and then the back mode.
  GLint polygon_mode[2];
  glGetIntegerv(GL_POLYGON_MODE, polygon_mode);
  add(out, "glPolygonMode", {static_cast<double>(GL_FRONT), static_cast<double>(polygon_mode[0])});
  add(out, "glPolygonMode", {static_cast<double>(GL_BACK), static_cast<double>(polygon_mode[1])});
  GLint blend[2];
  glGetIntegerv(GL_BLEND_SRC, &blend[0]);
  glGetIntegerv(GL_BLEND_DST, &blend[1]);
  add(out, "glBlendFunc", {static_cast<double>(blend[0]), static_cast<double>(blend[1])});

  GLint texture = 0;
  glGetIntegerv(GL_TEXTURE_BINDING_2D, &texture);
  int which = -1;
  // Names may differ between contexts, so the texture is carried over by its position: if
  // context.texture_ids[1] is bound, numbering.texture_ids[1] is written.
  for (int i = 0; i < 2; ++i) {
    if (static_cast<unsigned>(texture) == context.texture_ids[i]) which = i;
  }
  if (which < 0) {
    *error = "the bound texture is not one the scene made";
    return false;
  }
  add(out, "glBindTexture", {static_cast<double>(GL_TEXTURE_2D), static_cast<double>(numbering.texture_ids[which])});
  // The sum below is unsigned, so a base below the font's first list still maps correctly: base
  // 968 with fonts at 1000 and 500 wraps around at the subtraction and comes back to 468.
  GLint list_base = 0;
  glGetIntegerv(GL_LIST_BASE, &list_base);
  // Relative to the font's first list, as the replay maps list names.
  add(out, "glListBase",
      {static_cast<double>(static_cast<unsigned>(list_base) - context.font_base + numbering.font_base)});

  GLfloat colour[4], normal[3], texture_coords[4];
  glGetFloatv(GL_CURRENT_COLOR, colour);
  glGetFloatv(GL_CURRENT_NORMAL, normal);
  glGetFloatv(GL_CURRENT_TEXTURE_COORDS, texture_coords);
  // glTexCoord2f sets the third coordinate to 0 and the fourth to 1, so only a state with these
  // values can be restored from the first two.
  if (texture_coords[2] != 0.0f || texture_coords[3] != 1.0f) {
    *error = "the current texture coordinates are not two-dimensional";
    return false;
  }
  add(out, "glColor4f", floats(colour, 4));
  add(out, "glNormal3f", floats(normal, 3));
  add(out, "glTexCoord2f", floats(texture_coords, 2));
  return true;
}
