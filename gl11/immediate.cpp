// Immediate mode: glBegin / glEnd and the current vertex attributes, as GL
// 1.1 has them. An attribute given once applies to every later vertex, in or
// out of a glBegin block, so each vertex takes a copy of the current colour,
// normal and texture coordinates. glEnd turns the block into what GLES 2 can
// draw: quads, quad strips and polygons into triangles, filled polygons into
// their edges or corners in line or point polygon mode, and, with flat
// shading, each primitive's vertices into copies carrying the attributes of
// the vertex GL takes the primitive's colour from. Blocks of points, lines,
// triangles or quads wait after glEnd and are drawn together with the next
// ones of their kind, up to the next call that changes or reads state, as
// Mesa draws them; that also decides how Mesa cuts their quads.
#include <cstring>

#include "gl11/context.h"

namespace {

bool valid_primitive(GLenum mode) { return mode <= GL_POLYGON; }

bool is_polygon(GLenum mode) { return mode >= GL_TRIANGLES; }

}  // namespace

void add_vertex(Gl11State& s, float x, float y, float z) {
  Vertex v;
  v.position[0] = x;
  v.position[1] = y;
  v.position[2] = z;
  std::memcpy(v.normal, s.normal, sizeof v.normal);
  std::memcpy(v.color, s.color, sizeof v.color);
  std::memcpy(v.texcoord, s.texcoord, sizeof v.texcoord);
  s.vertices.push_back(v);
}

namespace {

void vertex_call(float x, float y, float z) {
  Gl11State& s = gl11_fast();
  if (s.compiling) {
    const uint32_t words[3] = {float_word(x), float_word(y), float_word(z)};
    if (compile_command(s, Op::Vertex, words, 3)) return;
  }
  // Outside glBegin a vertex does nothing.
  if (s.inside_begin) add_vertex(s, x, y, z);
}

void color_call(float r, float g, float b, float a) {
  Gl11State& s = gl11_fast();
  if (s.compiling) {
    const uint32_t words[4] = {float_word(r), float_word(g), float_word(b), float_word(a)};
    if (compile_command(s, Op::Color, words, 4)) return;
  }
  s.color[0] = r;
  s.color[1] = g;
  s.color[2] = b;
  s.color[3] = a;
}

void normal_call(float x, float y, float z) {
  Gl11State& s = gl11_fast();
  if (s.compiling) {
    const uint32_t words[3] = {float_word(x), float_word(y), float_word(z)};
    if (compile_command(s, Op::Normal, words, 3)) return;
  }
  s.normal[0] = x;
  s.normal[1] = y;
  s.normal[2] = z;
}

void texcoord_call(float u, float v) {
  Gl11State& s = gl11_fast();
  if (s.compiling) {
    const uint32_t words[2] = {float_word(u), float_word(v)};
    if (compile_command(s, Op::TexCoord, words, 2)) return;
  }
  s.texcoord[0] = u;
  s.texcoord[1] = v;
}

// ---- assembly ---------------------------------------------------------------

// One polygon's corners (indices into the block) in boundary order, and the
// index of the vertex its flat colour comes from.
struct Polygon {
  int corners[4];
  int count;  // 3 or 4; a GL_POLYGON uses the whole block instead
  int provoking;
};

// Smooth-shaded blocks are drawn from their own vertices by 16-bit indices;
// under flat shading (or past 65,536 vertices) each corner becomes a vertex
// of its own.
struct Assembly {
  Gl11State& s;
  const std::vector<Vertex>& in;
  bool flat;
  bool clipped;  // some vertex lies outside the view volume
  bool indexed;

  // Appends vertex i, with the colour and normal of vertex p under flat shading.
  void put(int i, int p) {
    if (indexed) {
      s.indices.push_back(static_cast<uint16_t>(i));
      return;
    }
    s.assembled.push_back(in[static_cast<size_t>(i)]);
    if (flat) {
      Vertex& v = s.assembled.back();
      const Vertex& provoking = in[static_cast<size_t>(p)];
      std::memcpy(v.color, provoking.color, sizeof v.color);
      std::memcpy(v.normal, provoking.normal, sizeof v.normal);
      s.lit_positions.insert(s.lit_positions.end(), provoking.position, provoking.position + 3);
    }
  }

  // A convex polygon as a fan of triangles from its first corner; a quad of
  // a draw that needs clipping across its other diagonal, as Mesa cuts it.
  void fill(const int* corners, int count, int provoking) {
    if (count == 4 && clipped) {
      put(corners[0], provoking);
      put(corners[1], provoking);
      put(corners[3], provoking);
      put(corners[1], provoking);
      put(corners[2], provoking);
      put(corners[3], provoking);
      return;
    }
    for (int k = 1; k + 1 < count; ++k) {
      put(corners[0], provoking);
      put(corners[k], provoking);
      put(corners[k + 1], provoking);
    }
  }

  // The edges in the order Mesa draws them: a quad's as the edges of its two
  // triangles across the diagonal from its second corner (a-b, d-a, b-c,
  // c-d), which sets which of two overlapping edges ends on top.
  void outline(const int* corners, int count, int provoking) {
    if (count == 4) {
      static const int order[4][2] = {{0, 1}, {3, 0}, {1, 2}, {2, 3}};
      for (const auto& edge : order) {
        put(corners[edge[0]], provoking);
        put(corners[edge[1]], provoking);
      }
      return;
    }
    for (int k = 0; k < count; ++k) {
      put(corners[k], provoking);
      put(corners[(k + 1) % count], provoking);
    }
  }

  void corners(const int* corners, int count, int provoking) {
    for (int k = 0; k < count; ++k) put(corners[k], provoking);
  }

  void polygon(GLenum mode, const int* c, int count, int provoking) {
    if (mode == GL_FILL) fill(c, count, provoking);
    else if (mode == GL_LINE) outline(c, count, provoking);
    else corners(c, count, provoking);
  }
};

// The polygons of a block of triangles, strips, fans, quads or quad strips.
std::vector<Polygon> polygons_of(GLenum primitive, int n) {
  std::vector<Polygon> out;
  switch (primitive) {
    case GL_TRIANGLES:
      for (int i = 0; i + 2 < n; i += 3) out.push_back({{i, i + 1, i + 2, 0}, 3, i + 2});
      break;
    case GL_TRIANGLE_STRIP:
      // Every other triangle is turned so that all keep one orientation.
      for (int i = 0; i + 2 < n; ++i) {
        if (i % 2 == 0) out.push_back({{i, i + 1, i + 2, 0}, 3, i + 2});
        else out.push_back({{i + 1, i, i + 2, 0}, 3, i + 2});
      }
      break;
    case GL_TRIANGLE_FAN:
      for (int i = 1; i + 1 < n; ++i) out.push_back({{0, i, i + 1, 0}, 3, i + 1});
      break;
    case GL_QUADS:
      for (int i = 0; i + 3 < n; i += 4) out.push_back({{i, i + 1, i + 2, i + 3}, 4, i + 3});
      break;
    case GL_QUAD_STRIP:
      for (int i = 0; i + 3 < n; i += 2) out.push_back({{i, i + 1, i + 3, i + 2}, 4, i + 3});
      break;
    default:
      break;
  }
  return out;
}

// Whether any vertex falls outside the view volume's sides, where Mesa
// clips the whole draw (and cuts its quads along the other diagonal).
bool needs_clipping(const Gl11State& s, const std::vector<Vertex>& in) {
  const Matrix mvp = multiply(s.projection.entries.back(), s.modelview.entries.back());
  for (const Vertex& v : in) {
    const float p[4] = {v.position[0], v.position[1], v.position[2], 1.0f};
    float c[4];
    transform(mvp, p, c);
    if (c[0] > c[3] || c[0] < -c[3] || c[1] > c[3] || c[1] < -c[3]) return true;
  }
  return false;
}

void finish(const Assembly& a, GLenum mode) {
  if (a.indexed) {
    if (!a.s.indices.empty()) draw_vertices(a.s, mode, a.in, &a.s.indices);
  } else if (!a.s.assembled.empty()) {
    draw_vertices(a.s, mode, a.s.assembled, nullptr);
  }
}

void draw_block(Gl11State& s, GLenum p, const std::vector<Vertex>& in) {
  const int n = static_cast<int>(in.size());
  const bool flat = s.shade_model == GL_FLAT;
  s.assembled.clear();
  s.lit_positions.clear();
  s.indices.clear();
  // Both faces are drawn in one mode: the front face's.
  const GLenum mode = s.polygon_front;
  const bool clipped = is_polygon(p) && mode == GL_FILL && p != GL_POLYGON && needs_clipping(s, in);
  Assembly a{s, in, flat, clipped, !flat && n <= 65536};

  if (!is_polygon(p)) {
    if (p == GL_POINTS) {
      if (n >= 1) draw_vertices(s, GL_POINTS, in, nullptr);
      return;
    }
    if (p == GL_LINES) {
      for (int i = 0; i + 1 < n; i += 2) {
        a.put(i, i + 1);
        a.put(i + 1, i + 1);
      }
    } else {
      // Strips and loops as separate segments: each segment's second vertex
      // gives a flat colour; a loop's closing segment takes the first's.
      for (int i = 0; i + 1 < n; ++i) {
        a.put(i, i + 1);
        a.put(i + 1, i + 1);
      }
      if (p == GL_LINE_LOOP && n >= 2) {
        a.put(n - 1, 0);
        a.put(0, 0);
      }
    }
    finish(a, GL_LINES);
    return;
  }

  if (p == GL_POLYGON) {
    if (n < 3) return;
    std::vector<int> all(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) all[static_cast<size_t>(i)] = i;
    a.polygon(mode, all.data(), n, 0);
  } else {
    for (const Polygon& polygon : polygons_of(p, n)) a.polygon(mode, polygon.corners, polygon.count, polygon.provoking);
  }
  finish(a, mode == GL_FILL ? GL_TRIANGLES : mode == GL_LINE ? GL_LINES : GL_POINTS);
}

// Blocks of independent points, lines, triangles or quads in a row, with no
// state change between them, are drawn as one: glColor, glNormal and
// glTexCoord between the blocks do not part them.
bool mergeable(GLenum mode) {
  return mode == GL_POINTS || mode == GL_LINES || mode == GL_TRIANGLES || mode == GL_QUADS;
}

int vertices_per_primitive(GLenum mode) {
  switch (mode) {
    case GL_LINES: return 2;
    case GL_TRIANGLES: return 3;
    case GL_QUADS: return 4;
    default: return 1;
  }
}

}  // namespace

void do_begin(Gl11State& s, GLenum mode) {
  if (!valid_primitive(mode)) {
    set_error(s, GL_INVALID_ENUM);
    return;
  }
  if (s.inside_begin) {
    set_error(s, GL_INVALID_OPERATION);
    return;
  }
  if (mergeable(mode) && s.pending_primitive != mode) flush_pending(s);
  s.inside_begin = true;
  s.primitive = mode;
  s.vertices.clear();
}

void do_end(Gl11State& s) {
  if (!s.inside_begin) {
    set_error(s, GL_INVALID_OPERATION);
    return;
  }
  s.inside_begin = false;
  if (!mergeable(s.primitive)) {
    flush_pending(s);
    draw_block(s, s.primitive, s.vertices);
    return;
  }
  if (s.pending_primitive != s.primitive) flush_pending(s);
  // Vertices left over from an incomplete primitive are dropped here, so
  // that they cannot join the next block's.
  const size_t per = static_cast<size_t>(vertices_per_primitive(s.primitive));
  const size_t whole = s.vertices.size() / per * per;
  if (whole == 0) return;
  s.pending_primitive = s.primitive;
  s.pending.insert(s.pending.end(), s.vertices.begin(), s.vertices.begin() + static_cast<long>(whole));
}

void flush_pending(Gl11State& s) {
  if (s.pending.empty()) return;
  draw_block(s, s.pending_primitive, s.pending);
  s.pending.clear();
  s.pending_primitive = no_primitive;
}

extern "C" {

void glBegin(GLenum mode) {
  Gl11State& s = gl11_state();
  const uint32_t words[1] = {mode};
  if (compile_command(s, Op::Begin, words, 1)) return;
  do_begin(s, mode);
}

void glEnd(void) {
  Gl11State& s = gl11_state();
  if (compile_command(s, Op::End, nullptr, 0)) return;
  do_end(s);
}

void glVertex2i(GLint x, GLint y) { vertex_call(static_cast<float>(x), static_cast<float>(y), 0.0f); }
void glVertex2f(GLfloat x, GLfloat y) { vertex_call(x, y, 0.0f); }
void glVertex2fv(const GLfloat* v) { vertex_call(v[0], v[1], 0.0f); }
void glVertex3f(GLfloat x, GLfloat y, GLfloat z) { vertex_call(x, y, z); }
void glVertex3fv(const GLfloat* v) { vertex_call(v[0], v[1], v[2]); }

void glNormal3f(GLfloat x, GLfloat y, GLfloat z) { normal_call(x, y, z); }
void glNormal3fv(const GLfloat* v) { normal_call(v[0], v[1], v[2]); }

void glColor3f(GLfloat r, GLfloat g, GLfloat b) { color_call(r, g, b, 1.0f); }
void glColor3fv(const GLfloat* v) { color_call(v[0], v[1], v[2], 1.0f); }
void glColor4f(GLfloat r, GLfloat g, GLfloat b, GLfloat a) { color_call(r, g, b, a); }
void glColor4fv(const GLfloat* v) { color_call(v[0], v[1], v[2], v[3]); }
void glColor3ub(GLubyte r, GLubyte g, GLubyte b) { color_call(r / 255.0f, g / 255.0f, b / 255.0f, 1.0f); }

void glTexCoord2f(GLfloat u, GLfloat v) { texcoord_call(u, v); }
void glTexCoord2fv(const GLfloat* v) { texcoord_call(v[0], v[1]); }

}  // extern "C"
