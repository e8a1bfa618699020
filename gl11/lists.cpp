// Display lists: names handed out in runs, each list a stream of encoded
// commands (two words, the command and its argument count, then the
// arguments, floats by their bits) recorded between glNewList and glEndList
// and replayed by glCallList and glCallLists through the same internal entry
// points the gl* calls use. The calls GL never compiles (the queries, name
// allocation, pixel storage and reading, glFlush, glFinish) run at once.
#include <cstring>

#include "gl11/context.h"

namespace {

// Bounds the recursion of do_call_list, which a list calling itself would otherwise never leave.
// Calls entered at depths 0 to 63 run; one made at depth 64 returns without doing anything and
// without an error.
constexpr int max_nesting = 64;

// A cursor over one command's arguments. It knows no end, so a replay case must read no more words
// than were recorded, in the order and with the types they were recorded in.
struct Reader {
  const uint32_t* at;
  uint32_t u() { return *at++; }
  GLint i() { return static_cast<GLint>(*at++); }
  float f() { return word_float(*at++); }
};

Matrix read_matrix(Reader& r) {
  Matrix m;
  for (float& value : m.m) value = r.f();
  return m;
}

// Takes the reader by value: do_call_list steps on by the recorded count, so a case that leaves
// arguments unread does not put the stream out of step. Cases with several arguments read them
// into locals first, because C++ does not fix the order in which function arguments are evaluated
// and the reads could otherwise be swapped.
void replay_command(Gl11State& s, Op op, Reader r, uint32_t count) {
  float values[4] = {0, 0, 0, 0};
  switch (op) {
    case Op::Begin: do_begin(s, r.u()); break;
    case Op::End: do_end(s); break;
    case Op::Vertex: {
      const float x = r.f(), y = r.f(), z = r.f();
      // Uses add_vertex and not the glVertex path, which would record the vertex a second time
      // when this list is run while another is being compiled with GL_COMPILE_AND_EXECUTE.
      if (s.inside_begin) add_vertex(s, x, y, z);
      break;
    }
    case Op::Normal: for (float& n : s.normal) n = r.f(); break;
    case Op::Color: for (float& c : s.color) c = r.f(); break;
    case Op::TexCoord: for (float& t : s.texcoord) t = r.f(); break;
    case Op::Enable: do_enable(s, r.u(), true); break;
    case Op::Disable: do_enable(s, r.u(), false); break;
    case Op::MatrixMode: do_matrix_mode(s, r.u()); break;
    case Op::LoadIdentity: do_load_matrix(s, identity_matrix()); break;
    case Op::LoadMatrix: do_load_matrix(s, read_matrix(r)); break;
    case Op::MultMatrix: do_mult_matrix(s, read_matrix(r)); break;
    case Op::Translate: {
      const float x = r.f(), y = r.f(), z = r.f();
      do_mult_matrix(s, translation(x, y, z));
      break;
    }
    case Op::Rotate: {
      const float a = r.f(), x = r.f(), y = r.f(), z = r.f();
      do_mult_matrix(s, rotation(a, x, y, z));
      break;
    }
    case Op::Scale: {
      const float x = r.f(), y = r.f(), z = r.f();
      do_mult_matrix(s, scaling(x, y, z));
      break;
    }
    case Op::PushMatrix: do_push_matrix(s); break;
    case Op::PopMatrix: do_pop_matrix(s); break;
    case Op::Ortho:
    case Op::Frustum: break;  // recorded as their matrices
    case Op::Viewport: {
      const GLint x = r.i(), y = r.i(), w = r.i(), h = r.i();
      do_viewport(s, x, y, w, h);
      break;
    }
    case Op::PolygonMode: {
      const GLenum face = r.u();
      do_polygon_mode(s, face, r.u());
      break;
    }
    case Op::ShadeModel: do_shade_model(s, r.u()); break;
    case Op::Material:
    case Op::Light: {
      const GLenum target = r.u(), pname = r.u();
      // The first two words are target and pname, so count - 2 values follow: a count of 3 gives
      // one value and leaves the other three at 0, a count of 6 gives all four.
      for (uint32_t k = 0; k + 2 < count && k < 4; ++k) values[k] = r.f();
      if (op == Op::Material) do_material(s, target, pname, values);
      else do_light(s, target, pname, values);
      break;
    }
    case Op::LightModel: {
      const GLenum pname = r.u();
      for (uint32_t k = 0; k + 1 < count && k < 4; ++k) values[k] = r.f();
      do_light_model(s, pname, values);
      break;
    }
    case Op::BindTexture: {
      const GLenum target = r.u();
      do_bind_texture(s, target, r.u());
      break;
    }
    case Op::TexImage2D: {
      const GLenum target = r.u();
      const GLint level = r.i(), internal = r.i(), w = r.i(), h = r.i(), border = r.i();
      const GLenum format = r.u(), type = r.u();
      const bool has_pixels = r.u() != 0;
      // Nine words come before the pixels, so r.at now points at the first of them, inside the
      // list's own storage. The flag keeps an image recorded without pixels apart from one with
      // them, as a null pointer cannot be seen in the stream.
      do_tex_image(s, target, level, internal, w, h, border, format, type, has_pixels ? r.at : nullptr, 1);
      break;
    }
    case Op::TexParameter: {
      const GLenum target = r.u(), pname = r.u();
      do_tex_parameter(s, target, pname, r.i());
      break;
    }
    case Op::CallList: do_call_list(s, r.u()); break;
    case Op::CallLists:
      // Only offsets are recorded; the base is added at replay and read afresh for each entry, so
      // a called list that changes list_base affects the entries after it.
      for (uint32_t k = 0; k < count; ++k) do_call_list(s, s.list_base + r.u());
      break;
    case Op::ListBase:
      if (s.inside_begin) set_error(s, GL_INVALID_OPERATION);
      else s.list_base = r.u();
      break;
    case Op::Clear: do_clear(s, r.u()); break;
    case Op::ClearColor: {
      for (float& v : values) v = r.f();
      do_clear_color(s, values[0], values[1], values[2], values[3]);
      break;
    }
    case Op::ClearDepth: do_clear_depth(s, r.f()); break;
    case Op::DepthFunc: do_depth_func(s, r.u()); break;
    case Op::BlendFunc: {
      const GLenum src = r.u();
      do_blend_func(s, src, r.u());
      break;
    }
    case Op::Hint: {
      const GLenum target = r.u();
      do_hint(s, target, r.u());
      break;
    }
    case Op::PointSize: do_point_size(s, r.f()); break;
    case Op::LineWidth: do_line_width(s, r.f()); break;
    case Op::DepthMask: do_depth_mask(s, static_cast<GLboolean>(r.u())); break;
    case Op::ColorMask: {
      const GLboolean red = static_cast<GLboolean>(r.u()), green = static_cast<GLboolean>(r.u());
      const GLboolean blue = static_cast<GLboolean>(r.u()), alpha = static_cast<GLboolean>(r.u());
      do_color_mask(s, red, green, blue, alpha);
      break;
    }
    case Op::CullFace: do_cull_face(s, r.u()); break;
    case Op::FrontFace: do_front_face(s, r.u()); break;
  }
}

// The list offsets of glCallLists as GL reads them for each type; false for
// a type it does not take.
bool read_offsets(GLsizei n, GLenum type, const void* lists, std::vector<uint32_t>& out) {
  out.resize(static_cast<size_t>(n));
  for (GLsizei k = 0; k < n; ++k) {
    // 64 bits hold the full range of both GLint and GLuint. Negative offsets then wrap on
    // narrowing, and adding the base wraps them back: with base 10, a GL_BYTE of -3 becomes
    // 4294967293, and the sum is list 7. Floats lose their fraction, so 2.9 gives 2.
    int64_t value;
    switch (type) {
      case GL_BYTE: value = static_cast<const GLbyte*>(lists)[k]; break;
      case GL_UNSIGNED_BYTE: value = static_cast<const GLubyte*>(lists)[k]; break;
      case GL_SHORT: value = static_cast<const GLshort*>(lists)[k]; break;
      case GL_UNSIGNED_SHORT: value = static_cast<const GLushort*>(lists)[k]; break;
      case GL_INT: value = static_cast<const GLint*>(lists)[k]; break;
      case GL_UNSIGNED_INT: value = static_cast<const GLuint*>(lists)[k]; break;
      case GL_FLOAT: value = static_cast<int64_t>(static_cast<const GLfloat*>(lists)[k]); break;
      default: return false;
    }
    out[static_cast<size_t>(k)] = static_cast<uint32_t>(value);
  }
  return true;
}

}  // namespace

// Copies the bits and does not convert the number: 1.5f is stored as 0x3FC00000, where a cast
// would store 1. word_float reverses it exactly.
uint32_t float_word(float value) {
  uint32_t word;
  std::memcpy(&word, &value, sizeof word);
  return word;
}

float word_float(uint32_t word) {
  float value;
  std::memcpy(&value, &word, sizeof value);
  return value;
}

// True tells the caller to stop, because the command was only recorded; false means it must also
// run, either because no list is open or because the mode is GL_COMPILE_AND_EXECUTE. A glVertex3f
// adds five words: the command, 3, and three floats. The words are stored unchecked, so a bad
// glBegin mode under GL_COMPILE raises its error at replay. With a count of 0, words may be null,
// as glEnd passes it.
bool compile_command(Gl11State& s, Op op, const uint32_t* words, size_t count) {
  if (!s.compiling) return false;
  s.recording.push_back(static_cast<uint32_t>(op));
  s.recording.push_back(static_cast<uint32_t>(count));
  if (count) s.recording.insert(s.recording.end(), words, words + count);
  return s.compile_mode == GL_COMPILE;
}

// Draws waiting blocks first, so that they come before anything the list does. An unknown name is
// skipped without an error.
void do_call_list(Gl11State& s, GLuint list) {
  flush_pending(s);
  if (s.call_depth >= max_nesting) return;
  const auto found = s.lists.find(list);
  if (found == s.lists.end()) return;
  ++s.call_depth;
  // The reference stays valid through nested calls because the calls that add, replace or delete
  // lists are never recorded, so no replayed command alters s.lists.
  const std::vector<uint32_t>& words = found->second;
  size_t at = 0;
  while (at + 2 <= words.size()) {
    const Op op = static_cast<Op>(words[at]);
    const uint32_t count = words[at + 1];
    replay_command(s, op, Reader{&words[at + 2]}, count);
    at += 2 + count;
  }
  --s.call_depth;
}

extern "C" {

GLuint glGenLists(GLsizei range) {
  Gl11State& s = gl11_state();
  flush_pending(s);
  if (!outside_begin(s)) return 0;
  if (range < 0) {
    set_error(s, GL_INVALID_VALUE);
    return 0;
  }
  if (range == 0) return 0;
  // Names go on from the highest one ever handed out, as Mesa gives them;
  // only when those run out is the first free run from 1 on taken. Each
  // becomes an empty list.
  const GLuint count = static_cast<GLuint>(range);
  GLuint base = s.highest_list + 1;
  if (base == 0 || base > UINT32_MAX - count) {
    // Looks for the first gap wide enough, relying on s.lists being visited in ascending order.
    // With 1, 2 and 5 taken and two names wanted, base moves to 2, then 3, and stops at 5 because
    // 3 and 4 are free.
    base = 1;
    for (const auto& entry : s.lists) {
      if (entry.first >= base + count) break;
      if (entry.first >= base) base = entry.first + 1;
    }
    if (base > UINT32_MAX - count) return 0;
  }
  for (GLuint k = 0; k < count; ++k) s.lists[base + k];
  // The mark only rises: a run taken from a gap lower down leaves it alone, and so does deleting
  // lists.
  if (base + count - 1 > s.highest_list) s.highest_list = base + count - 1;
  return base;
}

void glNewList(GLuint list, GLenum mode) {
  Gl11State& s = gl11_state();
  flush_pending(s);
  if (list == 0) {
    set_error(s, GL_INVALID_VALUE);
    return;
  }
  if (mode != GL_COMPILE && mode != GL_COMPILE_AND_EXECUTE) {
    set_error(s, GL_INVALID_ENUM);
    return;
  }
  if (s.compiling || s.inside_begin) {
    set_error(s, GL_INVALID_OPERATION);
    return;
  }
  // The name doubles as the flag that a list is open, which is why 0 has to be refused above.
  s.compiling = list;
  s.compile_mode = mode;
  s.recording.clear();
}

void glEndList(void) {
  Gl11State& s = gl11_state();
  flush_pending(s);
  if (!s.compiling) {
    set_error(s, GL_INVALID_OPERATION);
    return;
  }
  // Only now does the new stream replace the old one, so until glEndList a call to this name still
  // runs its previous contents. The swap leaves those in recording, to be cleared next.
  s.lists[s.compiling].swap(s.recording);
  s.recording.clear();
  s.compiling = 0;
}

void glCallList(GLuint list) {
  Gl11State& s = gl11_state();
  const uint32_t words[1] = {list};
  if (compile_command(s, Op::CallList, words, 1)) return;
  do_call_list(s, list);
}

void glCallLists(GLsizei n, GLenum type, const GLvoid* lists) {
  Gl11State& s = gl11_state();
  if (n < 0) {
    set_error(s, GL_INVALID_VALUE);
    return;
  }
  std::vector<uint32_t> offsets;
  // Converted before recording, so the list keeps its own copy of the offsets and the caller's
  // array is not needed at replay. Errors in n or type are thus raised at once, even under
  // GL_COMPILE.
  if (!read_offsets(n, type, lists, offsets)) {
    set_error(s, GL_INVALID_ENUM);
    return;
  }
  if (compile_command(s, Op::CallLists, offsets.data(), offsets.size())) return;
  for (uint32_t offset : offsets) do_call_list(s, s.list_base + offset);
}

void glListBase(GLuint base) {
  Gl11State& s = gl11_state();
  flush_pending(s);
  const uint32_t words[1] = {base};
  if (compile_command(s, Op::ListBase, words, 1)) return;
  if (outside_begin(s)) s.list_base = base;
}

void glDeleteLists(GLuint list, GLsizei range) {
  Gl11State& s = gl11_state();
  flush_pending(s);
  if (!outside_begin(s)) return;
  if (range < 0) {
    set_error(s, GL_INVALID_VALUE);
    return;
  }
  // Names with no list are passed over. Lists that call a deleted one stay as they are, and their
  // call then does nothing.
  for (GLsizei k = 0; k < range; ++k) s.lists.erase(list + static_cast<GLuint>(k));
}

GLboolean glIsList(GLuint list) {
  Gl11State& s = gl11_state();
  flush_pending(s);
  if (!outside_begin(s)) return GL_FALSE;
  // True also for a name from glGenLists that has not been through glNewList yet, since it already
  // has an empty entry.
  return s.lists.count(list) ? GL_TRUE : GL_FALSE;
}

}  // extern "C"
