// The replay list (see frame_replay.h): a switch over small records, the
// arguments of the vertex calls handed to GL as pointers into the pool.
#include "bench/frame_replay.h"

#include <GL/glu.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <sstream>
#include <utility>

namespace {

// Each code names one call that replay_frame's switch can issue. VIEWPORT, CALL_LISTS and
// DRAW_ARRAYS have no row in signatures(): the first two are built by their own Converter methods,
// the last by make_arrays. A new code needs both a way to be produced and a case in replay_frame,
// which has no default and would pass over it.
enum Code : uint32_t {
  CLEAR, LOAD_IDENTITY, MATRIX_MODE, PUSH_MATRIX, POP_MATRIX, TRANSLATE, ROTATE, SCALE, LOAD_MATRIX,
  MULT_MATRIX, ORTHO, PERSPECTIVE, VIEWPORT, ENABLE, DISABLE, POLYGON_MODE, BIND_TEXTURE, BLEND_FUNC,
  COLOR3, COLOR4, BEGIN, END, VERTEX2I, VERTEX2F, VERTEX3F, VERTEX3FV, NORMAL3F, NORMAL3FV, TEXCOORD2F,
  LIST_BASE, CALL_LIST, CALL_LISTS, DRAW_ARRAYS,
};

// At most one of the three counts is nonzero in a row, because convert picks one storage place for
// the whole call: floats first, then doubles, then integers. Integers can be two at most, as a
// ReplayOp has only a and b for them.
struct Signature {
  Code code;
  int floats;    // arguments that go to the float pool
  int integers;  // enum or integer arguments, in a and b
  int doubles;   // arguments that go to the double pool
};

// The table is built on the first call and shared afterwards. The counts serve both to check a
// recorded call and to choose where its arguments go, so they must agree with what the matching
// case in replay_frame reads.
const std::map<std::string, Signature>& signatures() {
  static const std::map<std::string, Signature> table = {
      {"glClear", {CLEAR, 0, 1, 0}},
      {"glLoadIdentity", {LOAD_IDENTITY, 0, 0, 0}},
      {"glMatrixMode", {MATRIX_MODE, 0, 1, 0}},
      {"glPushMatrix", {PUSH_MATRIX, 0, 0, 0}},
      {"glPopMatrix", {POP_MATRIX, 0, 0, 0}},
      {"glTranslatef", {TRANSLATE, 3, 0, 0}},
      {"glRotatef", {ROTATE, 4, 0, 0}},
      {"glScalef", {SCALE, 3, 0, 0}},
      {"glLoadMatrixf", {LOAD_MATRIX, 16, 0, 0}},
      {"glMultMatrixf", {MULT_MATRIX, 16, 0, 0}},
      {"glOrtho", {ORTHO, 0, 0, 6}},
      {"gluPerspective", {PERSPECTIVE, 0, 0, 4}},
      {"glEnable", {ENABLE, 0, 1, 0}},
      {"glDisable", {DISABLE, 0, 1, 0}},
      {"glPolygonMode", {POLYGON_MODE, 0, 2, 0}},
      {"glBindTexture", {BIND_TEXTURE, 0, 2, 0}},
      {"glBlendFunc", {BLEND_FUNC, 0, 2, 0}},
      {"glColor3f", {COLOR3, 3, 0, 0}},
      {"glColor4f", {COLOR4, 4, 0, 0}},
      {"glBegin", {BEGIN, 0, 1, 0}},
      {"glEnd", {END, 0, 0, 0}},
      {"glVertex2i", {VERTEX2I, 0, 2, 0}},
      {"glVertex2f", {VERTEX2F, 2, 0, 0}},
      {"glVertex3f", {VERTEX3F, 3, 0, 0}},
      {"glVertex3fv", {VERTEX3FV, 3, 0, 0}},
      {"glNormal3f", {NORMAL3F, 3, 0, 0}},
      {"glNormal3fv", {NORMAL3FV, 3, 0, 0}},
      {"glTexCoord2f", {TEXCOORD2F, 2, 0, 0}},
      {"glListBase", {LIST_BASE, 0, 1, 0}},
      {"glCallList", {CALL_LIST, 0, 1, 0}},
  };
  return table;
}

// glViewport has four integers, glCallLists a count, a type and the names:
// both are handled by hand below.

bool is_primitive_call(const std::string& name) {
  // Colours, normals and texture coordinates count even outside glBegin ... glEnd, so a run of
  // these calls may hold no glBegin at all; make_cached checks for that separately.
  return name == "glBegin" || name == "glEnd" || name.compare(0, 8, "glVertex") == 0 ||
         name.compare(0, 8, "glNormal") == 0 || name.compare(0, 10, "glTexCoord") == 0 ||
         name.compare(0, 7, "glColor") == 0;
}

// Turns recorded calls into ops one at a time, appending to the pools of a single ReplayFrame and
// storing in each op the offset where its arguments start. Texture and list names are translated
// from the recording's numbering to the real one on the way. It makes no GL call itself.
class Converter {
 public:
  Converter(const FrameRecording& recording, const RealNames& names, ReplayFrame* out, std::string* error)
      : recording_(recording), names_(names), out_(out), error_(error) {}

  // Returns false with a reason in *error_ for a call it can't reproduce exactly. A refused call
  // adds no op, but floats already pushed for it stay in the pool, so the frame isn't to be
  // replayed after a failure.
  bool convert(const GlCall& call) {
    if (call.name == "glViewport") return viewport(call);
    if (call.name == "glCallLists") return call_lists(call);
    auto it = signatures().find(call.name);
    if (it == signatures().end()) return fail("no replay for " + call.name);
    const Signature& s = it->second;
    // The count is checked before anything is stored, since replay_frame reads a fixed number of
    // values from op.a without a bounds check.
    if (call.args.size() != static_cast<size_t>(s.floats + s.integers + s.doubles)) {
      return fail("unexpected argument count of " + call.name);
    }
    ReplayOp op{s.code, 0, 0};
    if (s.floats > 0) {
      op.a = static_cast<uint32_t>(out_->floats.size());
      for (double v : call.args) {
        const float f = static_cast<float>(v);
        // The recording keeps doubles, and the replay must pass the same value. 0.5 survives the
        // round trip through float; the double 0.1 comes back as about 0.1000000015 and is
        // refused. NaN never equals itself, so it needs its own exemption.
        if (static_cast<double>(f) != v && !(std::isnan(v) && std::isnan(f))) {
          return fail("a value of " + call.name + " is not a float");
        }
        out_->floats.push_back(f);
      }
    } else if (s.doubles > 0) {
      op.a = static_cast<uint32_t>(out_->doubles.size());
      out_->doubles.insert(out_->doubles.end(), call.args.begin(), call.args.end());
    } else {
      uint32_t values[2] = {0, 0};
      for (int i = 0; i < s.integers; ++i) {
        const double v = call.args[static_cast<size_t>(i)];
        // The range spans both GLint and GLuint, as signed coordinates and unsigned enums share
        // these slots. NaN fails the floor comparison, and infinities fail the range.
        if (v != std::floor(v) || v < -2147483648.0 || v > 4294967295.0) {
          return fail("a value of " + call.name + " is not an integer");
        }
        // Converting a negative double straight to unsigned is undefined in C++, so it goes
        // through int32_t: -1 becomes 4294967295, which the VERTEX2I case casts back to -1.
        values[i] = v < 0 ? static_cast<uint32_t>(static_cast<int32_t>(v)) : static_cast<uint32_t>(v);
      }
      op.a = values[0];
      op.b = values[1];
      // The name is the second argument of glBindTexture, hence b. One that matches neither
      // recorded id fails the conversion rather than binding an unrelated texture.
      if (s.code == BIND_TEXTURE && !map_texture(&op.b)) return fail("a texture the scene did not make");
      // With a recorded font_base of 1 and a real one of 101, the base 1 - 32 is stored as
      // 4294967265 and maps to 69, which is 101 - 32.
      if (s.code == LIST_BASE) op.a = map_list(op.a);
      if (s.code == CALL_LIST) op.a = map_list(op.a);
    }
    out_->ops.push_back(op);
    return true;
  }

  // Takes an op whose names are already the real ones; nothing is checked or translated.
  void add(const ReplayOp& op) { out_->ops.push_back(op); }

 private:
  // Always returns false, so a caller can record the reason and leave in one statement.
  bool fail(const std::string& reason) {
    *error_ = reason;
    return false;
  }

  bool map_texture(uint32_t* name) {
    for (int i = 0; i < 2; ++i) {
      if (*name == recording_.texture_ids[i]) {
        *name = names_.texture_ids[i];
        return true;
      }
    }
    return false;
  }

  // A list name, or a list base, relative to the font's first list. Bases
  // below the first list (font_base - 32) are meant: the unsigned
  // arithmetic wraps the same way in both numberings.
  uint32_t map_list(uint32_t name) const { return name - recording_.font_base + names_.font_base; }

  bool viewport(const GlCall& call) {
    if (call.args.size() != 4) return fail("unexpected argument count of glViewport");
    // x and y in a, width and height as floats in the pool (exact integers).
    ReplayOp op{VIEWPORT, static_cast<uint32_t>(out_->floats.size()), 0};
    // All four values go to the float pool in call order, and replay_frame casts them back to
    // integers. A float holds whole numbers exactly up to 16777216.
    for (double v : call.args) out_->floats.push_back(static_cast<float>(v));
    out_->ops.push_back(op);
    return true;
  }

  // The recorded arguments are the count, the type, then one value per character. For {2, GL_BYTE,
  // 72, 105} the size is 2 + 2, the bytes 72 and 105 are appended, a is their offset and b is 2.
  // The bytes are not mapped: they are offsets from the list base, which LIST_BASE has already
  // translated.
  bool call_lists(const GlCall& call) {
    if (call.args.size() < 2 || call.args[1] != GL_BYTE) return fail("glCallLists other than GL_BYTE");
    const size_t n = static_cast<size_t>(call.args[0]);
    if (call.args.size() != n + 2) return fail("unexpected argument count of glCallLists");
    ReplayOp op{CALL_LISTS, static_cast<uint32_t>(out_->bytes.size()), static_cast<uint32_t>(n)};
    for (size_t i = 0; i < n; ++i) out_->bytes.push_back(static_cast<GLbyte>(call.args[i + 2]));
    out_->ops.push_back(op);
    return true;
  }

  // Both inputs are held by reference and the outputs by pointer, so all four must outlive the
  // converter.
  const FrameRecording& recording_;
  const RealNames& names_;
  ReplayFrame* out_;
  std::string* error_;
};

// The colour, normal and texture coordinates that immediate mode would give
// the next vertex.
struct CurrentAttributes {
  // The initial values are those of a fresh GL context: opaque white, a normal along +z and
  // texture coordinates at the origin.
  GLfloat colour[4] = {1, 1, 1, 1};
  GLfloat normal[3] = {0, 0, 1};
  GLfloat texture_coords[2] = {0, 0};

  // Takes the call's values if it sets one of them.
  bool take(const GlCall& call) {
    const std::string& n = call.name;
    const std::vector<double>& a = call.args;
    if ((n == "glColor3f" && a.size() == 3) || (n == "glColor4f" && a.size() == 4)) {
      // A three-component colour sets alpha to 1, as glColor3f does, rather than keeping the
      // earlier alpha.
      for (size_t i = 0; i < 4; ++i) colour[i] = i < a.size() ? static_cast<GLfloat>(a[i]) : 1.0f;
      return true;
    }
    if ((n == "glNormal3f" || n == "glNormal3fv") && a.size() == 3) {
      for (size_t i = 0; i < 3; ++i) normal[i] = static_cast<GLfloat>(a[i]);
      return true;
    }
    if (n == "glTexCoord2f" && a.size() == 2) {
      for (size_t i = 0; i < 2; ++i) texture_coords[i] = static_cast<GLfloat>(a[i]);
      return true;
    }
    return false;
  }
};

// Which attribute families a call sets: bits of the vertex-array form's
// per-draw mask.
enum Family : GLint { COLOUR_FAMILY = 1, NORMAL_FAMILY = 2, TEXTURE_FAMILY = 4 };

GLint family_of(const std::string& name) {
  if (name.compare(0, 7, "glColor") == 0) return COLOUR_FAMILY;
  if (name.compare(0, 8, "glNormal") == 0) return NORMAL_FAMILY;
  if (name.compare(0, 10, "glTexCoord") == 0) return TEXTURE_FAMILY;
  return 0;
}

// The calls that give the vertex its families' values (those in mask).
void give_attributes(const CurrentAttributes& a, GLint mask, std::vector<GlCall>* out) {
  if (mask & COLOUR_FAMILY) out->push_back({"glColor4f", {a.colour[0], a.colour[1], a.colour[2], a.colour[3]}});
  if (mask & NORMAL_FAMILY) out->push_back({"glNormal3f", {a.normal[0], a.normal[1], a.normal[2]}});
  if (mask & TEXTURE_FAMILY) out->push_back({"glTexCoord2f", {a.texture_coords[0], a.texture_coords[1]}});
}

// The frame with every filled GL_QUADS primitive given as GL_TRIANGLES,
// each quad split along the diagonal that splits[k] gives the k-th such
// primitive. Mesa's immediate mode draws a quad as two triangles along one
// diagonal or the other, depending on the path the primitive takes through
// its draw module (one that needs clipping goes through another); the
// display-list compiler always splits along 1-3, and vertex arrays of quads
// follow yet other paths: given as triangles split as immediate mode splits
// them, every form draws the immediate mode's picture. Each vertex of a
// triangle gets the values of the families that the primitive sets between
// its glBegin and glEnd; the others stay current, as in immediate mode.
// Quads drawn as lines or points keep their form (their edges would gain
// the diagonal).
std::vector<GlCall> quads_as_triangles(const std::vector<GlCall>& calls, const std::vector<GlCall>& start,
                                       const QuadSplits& splits, size_t* quad_primitives = nullptr) {
  CurrentAttributes current;
  bool front_filled = true, back_filled = true;
  auto track = [&](const GlCall& call) {
    current.take(call);
    if (call.name == "glPolygonMode" && call.args.size() == 2) {
      const GLenum face = static_cast<GLenum>(call.args[0]);
      const bool fill = static_cast<GLenum>(call.args[1]) == GL_FILL;
      if (face == GL_FRONT || face == GL_FRONT_AND_BACK) front_filled = fill;
      if (face == GL_BACK || face == GL_FRONT_AND_BACK) back_filled = fill;
    }
  };
  for (const GlCall& call : start) track(call);
  std::vector<GlCall> out;
  size_t primitive = 0;
  size_t i = 0;
  while (i < calls.size()) {
    const GlCall& call = calls[i];
    const bool quads = call.name == "glBegin" && call.args.size() == 1 && call.args[0] == GL_QUADS;
    size_t end = i + 1;
    while (quads && end < calls.size() && calls[end].name != "glEnd") ++end;
    if (!quads || !front_filled || !back_filled || end == calls.size()) {
      track(call);
      out.push_back(call);
      ++i;
      continue;
    }
    // The primitive's vertices with the attributes current at each, and
    // the calls after its last vertex.
    GLint mask = 0;
    for (size_t k = i + 1; k < end; ++k) mask |= family_of(calls[k].name);
    struct Vertex {
      CurrentAttributes attributes;
      GlCall call;
    };
    std::vector<Vertex> vertices;
    size_t after_last = i + 1;
    for (size_t k = i + 1; k < end; ++k) {
      if (calls[k].name.compare(0, 8, "glVertex") == 0) {
        vertices.push_back({current, calls[k]});
        after_last = k + 1;
      } else {
        track(calls[k]);
      }
    }
    out.push_back({"glBegin", {static_cast<double>(GL_TRIANGLES)}});
    const bool along_1_3 = primitive < splits.size() && splits[primitive];
    ++primitive;
    static const size_t along_0_2[6] = {0, 1, 2, 0, 2, 3};
    static const size_t along_1_3_corners[6] = {0, 1, 3, 1, 2, 3};
    for (size_t q = 0; q + 3 < vertices.size(); q += 4) {
      for (size_t corner : along_1_3 ? along_1_3_corners : along_0_2) {
        give_attributes(vertices[q + corner].attributes, mask, &out);
        out.push_back(vertices[q + corner].call);
      }
    }
    for (size_t k = after_last; k < end; ++k) out.push_back(calls[k]);
    out.push_back(calls[end]);
    i = end + 1;
  }
  if (quad_primitives) *quad_primitives = primitive;
  return out;
}

// The colours and depths of the read buffer (a double-buffered context's
// back buffer, where the frame was just drawn).
std::vector<GLuint> read_picture(int width, int height) {
  std::vector<GLuint> pixels(static_cast<size_t>(width) * height * 2);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
  glReadPixels(0, 0, width, height, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, pixels.data() + pixels.size() / 2);
  return pixels;
}

long differing_values(const std::vector<GLuint>& x, const std::vector<GLuint>& y) {
  long n = 0;
  for (size_t i = 0; i < x.size() && i < y.size(); ++i) n += x[i] != y[i];
  return n;
}

}  // namespace

// One op per recorded call, in the recorded order. It empties *out first and stops at the first
// call that can't be converted, leaving the ops before it in place.
bool make_replay(const FrameRecording& recording, const RealNames& names, ReplayFrame* out, std::string* error) {
  *out = ReplayFrame{};
  Converter converter(recording, names, out, error);
  for (const GlCall& call : recording.calls) {
    if (!converter.convert(call)) return false;
  }
  return true;
}

bool make_cached(const FrameRecording& recording, const RealNames& names, const std::vector<GlCall>& start,
                 const QuadSplits& splits, ReplayFrame* out, std::vector<GLuint>* lists, std::string* error) {
  *out = ReplayFrame{};
  lists->clear();
  Converter converter(recording, names, out, error);
  const std::vector<GlCall> calls = quads_as_triangles(recording.calls, start, splits);
  size_t i = 0;
  while (i < calls.size()) {
    // A run: consecutive primitive calls with at least one glBegin in them.
    size_t end = i;
    bool has_begin = false;
    while (end < calls.size() && is_primitive_call(calls[end].name)) {
      has_begin = has_begin || calls[end].name == "glBegin";
      ++end;
    }
    if (end == i || !has_begin) {
      for (size_t k = i; k < (end == i ? i + 1 : end); ++k) {
        if (!converter.convert(calls[k])) return false;
      }
      i = end == i ? i + 1 : end;
      continue;
    }
    // The list holds the run from its first glBegin to its last glEnd;
    // calls before and after stay outside.
    size_t first = i, last = end;
    while (calls[first].name != "glBegin") ++first;
    while (calls[last - 1].name != "glEnd") --last;
    for (size_t k = i; k < first; ++k) {
      if (!converter.convert(calls[k])) return false;
    }
    // Compile the run from a replay of its own, then call the list.
    FrameRecording run{std::vector<GlCall>(calls.begin() + static_cast<long>(first),
                                           calls.begin() + static_cast<long>(last)),
                       recording.font_base, {recording.texture_ids[0], recording.texture_ids[1]}, recording.fps_text};
    ReplayFrame body;
    if (!make_replay(run, names, &body, error)) return false;
    const GLuint list = glGenLists(1);
    if (list == 0) {
      *error = "no display list name";
      return false;
    }
    glNewList(list, GL_COMPILE);
    replay_frame(body);
    glEndList();
    lists->push_back(list);
    converter.add(ReplayOp{CALL_LIST, list, 0});
    // Mesa's list playback leaves the attributes of the list's last vertex
    // current, although a colour, normal or texture coordinate given after
    // that vertex (the modeler's return to white inside its control
    // polygon's glBegin ... glEnd) is the current one when the calls run
    // one by one. Such a call is given again after the list.
    const char* families[] = {"glColor", "glNormal", "glTexCoord"};
    for (const char* family : families) {
      const size_t n = std::strlen(family);
      for (size_t k = last; k-- > first;) {
        if (calls[k].name.compare(0, 8, "glVertex") == 0) break;
        if (calls[k].name.compare(0, n, family) == 0) {
          if (!converter.convert(calls[k])) return false;
          break;
        }
      }
    }
    for (size_t k = last; k < end; ++k) {
      if (!converter.convert(calls[k])) return false;
    }
    i = end;
  }
  return true;
}

bool make_arrays(const FrameRecording& recording, const RealNames& names, const std::vector<GlCall>& start,
                 const QuadSplits& splits, ReplayFrame* out, std::string* error) {
  *out = ReplayFrame{};
  Converter converter(recording, names, out, error);
  CurrentAttributes current;
  for (const GlCall& call : start) current.take(call);
  bool inside = false;
  GLenum mode = 0;
  GLint first = 0;
  GLint mask = 0;  // the families the primitive sets: the arrays it draws from
  for (const GlCall& call : quads_as_triangles(recording.calls, start, splits)) {
    if (!inside) {
      if (call.name == "glBegin" && call.args.size() == 1) {
        inside = true;
        mode = static_cast<GLenum>(call.args[0]);
        first = static_cast<GLint>(out->array_vertices.size() / 3);
        mask = 0;
        continue;
      }
      if (!converter.convert(call)) return false;
      current.take(call);
      continue;
    }
    if (call.name == "glEnd") {
      inside = false;
      const GLint count = static_cast<GLint>(out->array_vertices.size() / 3) - first;
      converter.add(ReplayOp{DRAW_ARRAYS, mode, static_cast<uint32_t>(out->array_ranges.size() / 3)});
      out->array_ranges.push_back(first);
      out->array_ranges.push_back(count);
      out->array_ranges.push_back(mask);
      // What the arrays leave current is undefined; the values immediate mode
      // leaves are given again.
      const GlCall again[] = {
          {"glColor4f", {current.colour[0], current.colour[1], current.colour[2], current.colour[3]}},
          {"glNormal3f", {current.normal[0], current.normal[1], current.normal[2]}},
          {"glTexCoord2f", {current.texture_coords[0], current.texture_coords[1]}},
      };
      for (const GlCall& c : again) {
        if (!converter.convert(c)) return false;
      }
      continue;
    }
    if (current.take(call)) {
      mask |= family_of(call.name);
      continue;
    }
    const std::vector<double>& a = call.args;
    if ((call.name == "glVertex3fv" || call.name == "glVertex3f") && a.size() == 3) {
      for (double v : a) out->array_vertices.push_back(static_cast<GLfloat>(v));
    } else if ((call.name == "glVertex2f" || call.name == "glVertex2i") && a.size() == 2) {
      out->array_vertices.insert(out->array_vertices.end(),
                                 {static_cast<GLfloat>(a[0]), static_cast<GLfloat>(a[1]), 0.0f});
    } else {
      *error = "no vertex-array form of " + call.name + " between glBegin and glEnd";
      return false;
    }
    out->array_normals.insert(out->array_normals.end(), current.normal, current.normal + 3);
    out->array_texture_coords.insert(out->array_texture_coords.end(), current.texture_coords,
                                     current.texture_coords + 2);
    out->array_colours.insert(out->array_colours.end(), current.colour, current.colour + 4);
  }
  if (inside) {
    *error = "a glBegin without its glEnd";
    return false;
  }
  return true;
}

void replay_frame(const ReplayFrame& frame) {
  const GLfloat* f = frame.floats.data();
  const GLdouble* d = frame.doubles.data();
  const bool arrays = !frame.array_vertices.empty();
  // The vertex-array form's enabled arrays: the vertices always, the
  // families only where the primitive sets them (a family it does not set
  // comes from the current value, as in immediate mode).
  GLint enabled = 0;
  auto enable_families = [&enabled](GLint mask) {
    const std::pair<GLint, GLenum> arrays_of[] = {
        {COLOUR_FAMILY, GL_COLOR_ARRAY}, {NORMAL_FAMILY, GL_NORMAL_ARRAY}, {TEXTURE_FAMILY, GL_TEXTURE_COORD_ARRAY}};
    for (const auto& f : arrays_of) {
      if ((mask & f.first) && !(enabled & f.first)) glEnableClientState(f.second);
      if (!(mask & f.first) && (enabled & f.first)) glDisableClientState(f.second);
    }
    enabled = mask;
  };
  if (arrays) {
    glEnableClientState(GL_VERTEX_ARRAY);
    glVertexPointer(3, GL_FLOAT, 0, frame.array_vertices.data());
    glNormalPointer(GL_FLOAT, 0, frame.array_normals.data());
    glTexCoordPointer(2, GL_FLOAT, 0, frame.array_texture_coords.data());
    glColorPointer(4, GL_FLOAT, 0, frame.array_colours.data());
  }
  for (const ReplayOp& op : frame.ops) {
    switch (op.code) {
      case CLEAR: glClear(op.a); break;
      case LOAD_IDENTITY: glLoadIdentity(); break;
      case MATRIX_MODE: glMatrixMode(op.a); break;
      case PUSH_MATRIX: glPushMatrix(); break;
      case POP_MATRIX: glPopMatrix(); break;
      case TRANSLATE: glTranslatef(f[op.a], f[op.a + 1], f[op.a + 2]); break;
      case ROTATE: glRotatef(f[op.a], f[op.a + 1], f[op.a + 2], f[op.a + 3]); break;
      case SCALE: glScalef(f[op.a], f[op.a + 1], f[op.a + 2]); break;
      case LOAD_MATRIX: glLoadMatrixf(f + op.a); break;
      case MULT_MATRIX: glMultMatrixf(f + op.a); break;
      case ORTHO: glOrtho(d[op.a], d[op.a + 1], d[op.a + 2], d[op.a + 3], d[op.a + 4], d[op.a + 5]); break;
      case PERSPECTIVE: gluPerspective(d[op.a], d[op.a + 1], d[op.a + 2], d[op.a + 3]); break;
      case VIEWPORT:
        glViewport(static_cast<GLint>(f[op.a]), static_cast<GLint>(f[op.a + 1]), static_cast<GLsizei>(f[op.a + 2]),
                   static_cast<GLsizei>(f[op.a + 3]));
        break;
      case ENABLE: glEnable(op.a); break;
      case DISABLE: glDisable(op.a); break;
      case POLYGON_MODE: glPolygonMode(op.a, op.b); break;
      case BIND_TEXTURE: glBindTexture(op.a, op.b); break;
      case BLEND_FUNC: glBlendFunc(op.a, op.b); break;
      case COLOR3: glColor3f(f[op.a], f[op.a + 1], f[op.a + 2]); break;
      case COLOR4: glColor4f(f[op.a], f[op.a + 1], f[op.a + 2], f[op.a + 3]); break;
      case BEGIN: glBegin(op.a); break;
      case END: glEnd(); break;
      case VERTEX2I: glVertex2i(static_cast<GLint>(op.a), static_cast<GLint>(op.b)); break;
      case VERTEX2F: glVertex2f(f[op.a], f[op.a + 1]); break;
      case VERTEX3F: glVertex3f(f[op.a], f[op.a + 1], f[op.a + 2]); break;
      case VERTEX3FV: glVertex3fv(f + op.a); break;
      case NORMAL3F: glNormal3f(f[op.a], f[op.a + 1], f[op.a + 2]); break;
      case NORMAL3FV: glNormal3fv(f + op.a); break;
      case TEXCOORD2F: glTexCoord2f(f[op.a], f[op.a + 1]); break;
      case LIST_BASE: glListBase(op.a); break;
      case CALL_LIST: glCallList(op.a); break;
      case CALL_LISTS: glCallLists(static_cast<GLsizei>(op.b), GL_BYTE, frame.bytes.data() + op.a); break;
      case DRAW_ARRAYS:
        enable_families(frame.array_ranges[3 * op.b + 2]);
        glDrawArrays(op.a, frame.array_ranges[3 * op.b], frame.array_ranges[3 * op.b + 1]);
        break;
    }
  }
  if (arrays) {
    enable_families(0);
    glDisableClientState(GL_VERTEX_ARRAY);
  }
}

bool matching_splits(const FrameRecording& recording, const RealNames& names, const std::vector<GlCall>& start,
                     const std::function<void()>& prepare, int width, int height, QuadSplits* splits,
                     std::string* error) {
  size_t count = 0;
  quads_as_triangles(recording.calls, start, {}, &count);
  splits->assign(count, false);
  if (count == 0) return true;
  ReplayFrame immediate;
  if (!make_replay(recording, names, &immediate, error)) return false;
  auto picture_of = [&](const ReplayFrame& frame) {
    prepare();
    replay_frame(frame);
    return read_picture(width, height);
  };
  auto picture_with = [&](const QuadSplits& s, std::vector<GLuint>* picture) {
    ReplayFrame arrays;
    if (!make_arrays(recording, names, start, s, &arrays, error)) return false;
    *picture = picture_of(arrays);
    return true;
  };
  // The immediate form's picture once it holds still: Mesa can draw a few
  // hundred pixels of a stream differently from frame to frame for a while.
  std::vector<GLuint> wanted = picture_of(immediate);
  for (int i = 0; i < 10; ++i) {
    std::vector<GLuint> again = picture_of(immediate);
    const bool same = again == wanted;
    wanted.swap(again);
    if (same) break;
  }
  // Each primitive's split in turn: of the pixels that flipping it changes,
  // the split under which more of them are as wanted is kept. Judged on
  // those pixels alone, the choice does not drown in the noise of the rest
  // of the picture. Two passes, for primitives that overlap.
  std::vector<GLuint> current;
  if (!picture_with(*splits, &current)) return false;
  for (int pass = 0; pass < 2 && differing_values(current, wanted) != 0; ++pass) {
    for (size_t k = 0; k < count; ++k) {
      (*splits)[k] = !(*splits)[k];
      std::vector<GLuint> flipped;
      if (!picture_with(*splits, &flipped)) return false;
      long as_wanted_now = 0, as_wanted_flipped = 0;
      for (size_t i = 0; i < wanted.size(); ++i) {
        if (current[i] == flipped[i]) continue;
        as_wanted_now += current[i] == wanted[i];
        as_wanted_flipped += flipped[i] == wanted[i];
      }
      if (as_wanted_flipped > as_wanted_now) current.swap(flipped);
      else (*splits)[k] = !(*splits)[k];
    }
  }
  return true;
}

// False if the file cannot be read, or holds no call where one is needed.
static bool read_calls(const std::string& path, bool may_be_empty, std::vector<GlCall>* out) {
  std::ifstream calls(path);
  if (!calls) return false;
  std::string line;
  while (std::getline(calls, line)) {
    std::istringstream words(line);
    GlCall call;
    words >> call.name;
    std::string word;
    while (words >> word) call.args.push_back(std::strtod(word.c_str(), nullptr));  // hexadecimal floats
    if (!call.name.empty()) out->push_back(call);
  }
  return may_be_empty || !out->empty();
}

bool read_dumped_frame(const std::string& path, FrameRecording* frame, FrameRecording* start) {
  std::ifstream names(path + ".names");
  if (!(names >> frame->font_base >> frame->texture_ids[0] >> frame->texture_ids[1])) return false;
  start->font_base = frame->font_base;
  start->texture_ids[0] = frame->texture_ids[0];
  start->texture_ids[1] = frame->texture_ids[1];
  return read_calls(path, false, &frame->calls) && read_calls(path + ".state", true, &start->calls);
}

