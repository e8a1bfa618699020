// The layer's state per context, its error flag, and the GL 1.1 state calls
// that are not about vertices, matrices, textures or lists: enables, the
// fixed-function lighting and material values, polygon mode and shading, the
// clear values and the fragment tests passed on to GLES, and the queries.
#include <cstring>

#include "gl11/context.h"
#include "gl11/gles.h"

// Keeps the GL 1.1 state of the current context and puts the state calls into effect on it. An
// entry point that can go into a display list fetches the state with gl11_state, offers the call
// to the list and otherwise hands it to a do_ function. That function runs flush_pending before it
// changes anything, gives up when outside_begin is false, checks its arguments, stores what the
// layer must remember and forwards what GLES can do, if prepare_gles succeeds. do_material
// differs, being allowed inside glBegin. The queries act at once and answer from the stored state
// where it holds the value, asking GLES otherwise.
Gl11State* gl11_current = nullptr;

namespace {

// A fresh state for each context; the old one is dropped without deleting
// its GLES objects, which went with their context.
Gl11State* fresh_state(uintptr_t context) {
  // On the first call the pointer is null and the delete does nothing. Afterwards it ends the life
  // of the former state, so a Gl11State reference must not be held across a change of context.
  delete gl11_current;
  gl11_current = new Gl11State;
  gl11_current->context = context;
  return gl11_current;
}

void copy4(float* to, const float* from) { std::memcpy(to, from, 4 * sizeof(float)); }

// The number of values a light, material or light-model parameter takes.
int light_values(GLenum pname) {
  // No result exceeds 4, and the word arrays of the callers are sized by that: face or light plus
  // pname plus 4 values fill words[6], and pname plus 4 values fill words[5]. A new parameter with
  // more values needs larger arrays. The colours and GL_POSITION take the default.
  switch (pname) {
    case GL_SPOT_EXPONENT:
    case GL_SPOT_CUTOFF:
    case GL_CONSTANT_ATTENUATION:
    case GL_LINEAR_ATTENUATION:
    case GL_QUADRATIC_ATTENUATION:
    case GL_SHININESS:
    case GL_LIGHT_MODEL_LOCAL_VIEWER:
    case GL_LIGHT_MODEL_TWO_SIDE:
      return 1;
    case GL_SPOT_DIRECTION:
      return 3;
    default:
      return 4;
  }
}

}  // namespace

// Compares the current context on each call, so a switch is noticed by the next GL call without
// the layer being told. The returned reference is good until a call finds a different context.
Gl11State& gl11_state() {
  const uintptr_t context = gles_current_context();
  if (!gl11_current || gl11_current->context != context) return *fresh_state(context);
  return *gl11_current;
}

// The first error sticks until glGetError clears it. For example, a negative viewport width
// followed by a bad hint mode still reports GL_INVALID_VALUE, not GL_INVALID_ENUM.
void set_error(Gl11State& s, GLenum error) {
  if (s.error == GL_NO_ERROR) s.error = error;
}

// Capabilities fall into two groups. Cases that return are fixed-function switches GLES lacks, so
// setting the flag is all that happens; cases that break go on to GLES. Putting one in the wrong
// group would either send GLES an enum it rejects or leave its own switch unchanged.
void do_enable(Gl11State& s, GLenum cap, bool on) {
  flush_pending(s);
  if (!outside_begin(s)) return;
  switch (cap) {
    case GL_TEXTURE_2D: s.texture_2d = on; return;
    case GL_LIGHTING: s.lighting = on; return;
    case GL_LIGHT0: s.light0 = on; return;
    case GL_NORMALIZE: s.normalize = on; return;
    case GL_DEPTH_TEST: s.depth_test = on; break;
    case GL_BLEND: s.blend = on; break;
    case GL_CULL_FACE: s.cull_face = on; break;
    // These are accepted and forwarded, but no copy is kept in the state.
    case GL_DITHER:
    case GL_SCISSOR_TEST:
    case GL_POLYGON_OFFSET_FILL:
      break;
    default:
      set_error(s, GL_INVALID_ENUM);
      return;
  }
  if (!prepare_gles(s)) return;
  if (on) gles.Enable(cap);
  else gles.Disable(cap);
}

void do_viewport(Gl11State& s, GLint x, GLint y, GLsizei width, GLsizei height) {
  flush_pending(s);
  if (!outside_begin(s)) return;
  // The check precedes the stores, so a rejected call leaves the former viewport whole.
  if (width < 0 || height < 0) {
    set_error(s, GL_INVALID_VALUE);
    return;
  }
  // Stored even when prepare_gles fails, because glGetIntegerv answers GL_VIEWPORT from here and
  // not from GLES.
  s.viewport[0] = x;
  s.viewport[1] = y;
  s.viewport[2] = width;
  s.viewport[3] = height;
  if (prepare_gles(s)) gles.Viewport(x, y, width, height);
}

// Nothing is sent on, since GLES has no polygon mode; the two fields are the only record. The mode
// is checked before the face, and either error leaves both fields as they were.
void do_polygon_mode(Gl11State& s, GLenum face, GLenum mode) {
  flush_pending(s);
  if (!outside_begin(s)) return;
  if (mode != GL_POINT && mode != GL_LINE && mode != GL_FILL) {
    set_error(s, GL_INVALID_ENUM);
    return;
  }
  switch (face) {
    case GL_FRONT: s.polygon_front = mode; break;
    case GL_BACK: s.polygon_back = mode; break;
    case GL_FRONT_AND_BACK: s.polygon_front = s.polygon_back = mode; break;
    default: set_error(s, GL_INVALID_ENUM);
  }
}

void do_shade_model(Gl11State& s, GLenum mode) {
  flush_pending(s);
  if (!outside_begin(s)) return;
  if (mode != GL_FLAT && mode != GL_SMOOTH) {
    set_error(s, GL_INVALID_ENUM);
    return;
  }
  // Only kept here, as GLES has no shade model call.
  s.shade_model = mode;
}

void do_material(Gl11State& s, GLenum face, GLenum pname, const float* params) {
  // Flushing is left out between glBegin and glEnd, where the call is legal and the primitive is
  // still being collected. This is also why there is no outside_begin test.
  if (!s.inside_begin) flush_pending(s);
  // Materials may change between glBegin and glEnd.
  if (face != GL_FRONT && face != GL_BACK && face != GL_FRONT_AND_BACK) {
    set_error(s, GL_INVALID_ENUM);
    return;
  }
  // Turns the face into up to two targets: GL_FRONT gives {front, null}, GL_BACK gives {null,
  // back} and GL_FRONT_AND_BACK gives both. The loop passes over the null entry.
  MaterialState* faces[2] = {face != GL_BACK ? &s.front : nullptr, face != GL_FRONT ? &s.back : nullptr};
  for (MaterialState* m : faces) {
    if (!m) continue;
    switch (pname) {
      case GL_AMBIENT: copy4(m->ambient, params); break;
      case GL_DIFFUSE: copy4(m->diffuse, params); break;
      case GL_AMBIENT_AND_DIFFUSE:
        copy4(m->ambient, params);
        copy4(m->diffuse, params);
        break;
      case GL_SPECULAR: copy4(m->specular, params); break;
      case GL_EMISSION: copy4(m->emission, params); break;
      case GL_SHININESS:
        // The range is 0 to 128 inclusive. Both faces see the same value, so a bad one fails on
        // the first face visited and returns before either is changed: 200 for GL_FRONT_AND_BACK
        // leaves front and back alone.
        if (params[0] < 0.0f || params[0] > 128.0f) {
          set_error(s, GL_INVALID_VALUE);
          return;
        }
        m->shininess = params[0];
        break;
      default:
        set_error(s, GL_INVALID_ENUM);
        return;
    }
  }
}

// The eight light enums are consecutive, so two comparisons cover them. Lights 1 to 7 return
// without error before pname is looked at. For light 0, parameters go straight into the state and
// nothing is sent to GLES.
void do_light(Gl11State& s, GLenum light, GLenum pname, const float* params) {
  flush_pending(s);
  if (!outside_begin(s)) return;
  if (light < GL_LIGHT0 || light > GL_LIGHT7) {
    set_error(s, GL_INVALID_ENUM);
    return;
  }
  // Only the first light is drawn; the others keep nothing.
  if (light != GL_LIGHT0) return;
  LightState& l = s.light;
  switch (pname) {
    case GL_AMBIENT: copy4(l.ambient, params); break;
    case GL_DIFFUSE: copy4(l.diffuse, params); break;
    case GL_SPECULAR: copy4(l.specular, params); break;
    // The position is fixed in eye space by the model-view of this moment.
    case GL_POSITION: transform(s.modelview.entries.back(), params, l.position); break;
    // The three factors share one array, indexed by the power of the distance they go with: 0
    // constant, 1 linear, 2 quadratic.
    case GL_CONSTANT_ATTENUATION: l.attenuation[0] = params[0]; break;
    case GL_LINEAR_ATTENUATION: l.attenuation[1] = params[0]; break;
    case GL_QUADRATIC_ATTENUATION: l.attenuation[2] = params[0]; break;
    default: set_error(s, GL_INVALID_ENUM);
  }
}

void do_light_model(Gl11State& s, GLenum pname, const float* params) {
  flush_pending(s);
  if (!outside_begin(s)) return;
  switch (pname) {
    case GL_LIGHT_MODEL_AMBIENT: copy4(s.model_ambient, params); break;
    // The viewer at infinity and one-sided lighting are all the layer draws.
    case GL_LIGHT_MODEL_LOCAL_VIEWER:
    case GL_LIGHT_MODEL_TWO_SIDE: break;
    default: set_error(s, GL_INVALID_ENUM);
  }
}

void do_clear(Gl11State& s, GLbitfield mask) {
  flush_pending(s);
  if (!outside_begin(s)) return;
  // A single unknown bit rejects the whole call, so nothing is cleared.
  if (mask & ~(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT | GL_ACCUM_BUFFER_BIT)) {
    set_error(s, GL_INVALID_VALUE);
    return;
  }
  // The accumulation bit is valid in GL 1.1 but GLES has no such buffer, so it is masked out here;
  // passing it on would make GLES refuse the other clears too.
  if (prepare_gles(s)) gles.Clear(mask & (GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT));
  // Runs after the clear has been issued, and also when prepare_gles failed. Clearing depth or
  // stencil alone does not reach it.
  if (mask & GL_COLOR_BUFFER_BIT) end_stream_frame(s);
}

void do_clear_color(Gl11State& s, float r, float g, float b, float a) {
  flush_pending(s);
  if (!outside_begin(s)) return;
  const float c[4] = {r, g, b, a};
  copy4(s.clear_color, c);
  if (prepare_gles(s)) gles.ClearColor(r, g, b, a);
}

void do_clear_depth(Gl11State& s, double depth) {
  flush_pending(s);
  if (!outside_begin(s)) return;
  // Clamped to 0 to 1 without an error, so 1.5 is stored as 1.0. The value becomes a float because
  // GLES takes the clear depth only in that form.
  s.clear_depth = static_cast<float>(depth < 0.0 ? 0.0 : depth > 1.0 ? 1.0 : depth);
  if (prepare_gles(s)) gles.ClearDepthf(s.clear_depth);
}

void do_depth_func(Gl11State& s, GLenum func) {
  flush_pending(s);
  if (!outside_begin(s)) return;
  // The eight comparison enums run without gaps from GL_NEVER to GL_ALWAYS, which lets a range
  // test stand for a list of cases.
  if (func < GL_NEVER || func > GL_ALWAYS) {
    set_error(s, GL_INVALID_ENUM);
    return;
  }
  s.depth_func = func;
  if (prepare_gles(s)) gles.DepthFunc(func);
}

void do_blend_func(Gl11State& s, GLenum src, GLenum dst) {
  flush_pending(s);
  if (!outside_begin(s)) return;
  s.blend_src = src;
  s.blend_dst = dst;
  if (prepare_gles(s)) gles.BlendFunc(src, dst);
}

// The mode is checked first, then the target. The smoothing and fog hints are accepted and
// dropped, so valid GL 1.1 programs get no error from them.
void do_hint(Gl11State& s, GLenum target, GLenum mode) {
  flush_pending(s);
  if (!outside_begin(s)) return;
  if (mode != GL_DONT_CARE && mode != GL_FASTEST && mode != GL_NICEST) {
    set_error(s, GL_INVALID_ENUM);
    return;
  }
  switch (target) {
    // Interpolation is always perspective-correct; the hint is only kept.
    case GL_PERSPECTIVE_CORRECTION_HINT: s.perspective_hint = mode; break;
    case GL_POINT_SMOOTH_HINT:
    case GL_LINE_SMOOTH_HINT:
    case GL_POLYGON_SMOOTH_HINT:
    case GL_FOG_HINT:
      break;
    default: set_error(s, GL_INVALID_ENUM);
  }
}

// Zero and negative sizes are errors. The size stays in the state, since GLES has no call for it
// outside its fixed-function version.
void do_point_size(Gl11State& s, float size) {
  flush_pending(s);
  if (!outside_begin(s)) return;
  if (size <= 0.0f) {
    set_error(s, GL_INVALID_VALUE);
    return;
  }
  s.point_size = size;
}

void do_line_width(Gl11State& s, float width) {
  flush_pending(s);
  if (!outside_begin(s)) return;
  if (width <= 0.0f) {
    set_error(s, GL_INVALID_VALUE);
    return;
  }
  // Forwarded without a copy in the state, so a query for the width goes to GLES as well.
  if (prepare_gles(s)) gles.LineWidth(width);
}

void do_depth_mask(Gl11State& s, GLboolean flag) {
  flush_pending(s);
  // The order of the test matters: between glBegin and glEnd the && stops before prepare_gles is
  // called.
  if (outside_begin(s) && prepare_gles(s)) gles.DepthMask(flag);
}

void do_color_mask(Gl11State& s, GLboolean r, GLboolean g, GLboolean b, GLboolean a) {
  flush_pending(s);
  if (outside_begin(s) && prepare_gles(s)) gles.ColorMask(r, g, b, a);
}

void do_cull_face(Gl11State& s, GLenum mode) {
  flush_pending(s);
  // The mode is not checked here. GLES records the error for a bad one, and glGetError finds it
  // there once the layer's own error has been read.
  if (outside_begin(s) && prepare_gles(s)) gles.CullFace(mode);
}

void do_front_face(Gl11State& s, GLenum mode) {
  flush_pending(s);
  if (outside_begin(s) && prepare_gles(s)) gles.FrontFace(mode);
}

// ---- the GL 1.1 entry points ----------------------------------------------

extern "C" {

void glEnable(GLenum cap) {
  Gl11State& s = gl11_state();
  COMPILE(Op::Enable, cap);
  do_enable(s, cap, true);
}

void glDisable(GLenum cap) {
  Gl11State& s = gl11_state();
  COMPILE(Op::Disable, cap);
  do_enable(s, cap, false);
}

void glViewport(GLint x, GLint y, GLsizei width, GLsizei height) {
  Gl11State& s = gl11_state();
  // Negative values survive the cast to unsigned words: -1 becomes 0xFFFFFFFF, which turns back
  // into -1 when read as a signed 32-bit value. The sign is judged in do_viewport, not while
  // recording.
  COMPILE(Op::Viewport, static_cast<uint32_t>(x), static_cast<uint32_t>(y), static_cast<uint32_t>(width),
          static_cast<uint32_t>(height));
  do_viewport(s, x, y, width, height);
}

void glPolygonMode(GLenum face, GLenum mode) {
  Gl11State& s = gl11_state();
  COMPILE(Op::PolygonMode, face, mode);
  do_polygon_mode(s, face, mode);
}

void glShadeModel(GLenum mode) {
  Gl11State& s = gl11_state();
  COMPILE(Op::ShadeModel, mode);
  do_shade_model(s, mode);
}

void glMaterialfv(GLenum face, GLenum pname, const GLfloat* params) {
  Gl11State& s = gl11_state();
  const int n = light_values(pname);
  uint32_t words[6] = {face, pname};
  // The values are copied out of params, so a recorded command does not depend on the caller's
  // array afterwards.
  for (int i = 0; i < n; ++i) words[2 + i] = float_word(params[i]);
  if (compile_command(s, Op::Material, words, 2 + static_cast<size_t>(n))) return;
  do_material(s, face, pname, params);
}

void glMaterialf(GLenum face, GLenum pname, GLfloat param) { glMaterialfv(face, pname, &param); }

void glLightfv(GLenum light, GLenum pname, const GLfloat* params) {
  Gl11State& s = gl11_state();
  const int n = light_values(pname);
  uint32_t words[6] = {light, pname};
  // A position is recorded as the caller gave it. The model-view is applied in do_light, that is,
  // when the command is carried out.
  for (int i = 0; i < n; ++i) words[2 + i] = float_word(params[i]);
  if (compile_command(s, Op::Light, words, 2 + static_cast<size_t>(n))) return;
  do_light(s, light, pname, params);
}

void glLightf(GLenum light, GLenum pname, GLfloat param) { glLightfv(light, pname, &param); }

void glLightModelfv(GLenum pname, const GLfloat* params) {
  Gl11State& s = gl11_state();
  const int n = light_values(pname);
  uint32_t words[5] = {pname};
  for (int i = 0; i < n; ++i) words[1 + i] = float_word(params[i]);
  if (compile_command(s, Op::LightModel, words, 1 + static_cast<size_t>(n))) return;
  do_light_model(s, pname, params);
}

void glClear(GLbitfield mask) {
  Gl11State& s = gl11_state();
  COMPILE(Op::Clear, mask);
  do_clear(s, mask);
}

void glClearColor(GLclampf r, GLclampf g, GLclampf b, GLclampf a) {
  Gl11State& s = gl11_state();
  COMPILE(Op::ClearColor, float_word(r), float_word(g), float_word(b), float_word(a));
  do_clear_color(s, r, g, b, a);
}

void glClearDepth(GLclampd depth) {
  Gl11State& s = gl11_state();
  // The list holds the depth as a float that is not yet clamped; the clamp belongs to
  // do_clear_depth.
  COMPILE(Op::ClearDepth, float_word(static_cast<float>(depth)));
  do_clear_depth(s, depth);
}

void glDepthFunc(GLenum func) {
  Gl11State& s = gl11_state();
  COMPILE(Op::DepthFunc, func);
  do_depth_func(s, func);
}

void glBlendFunc(GLenum src, GLenum dst) {
  Gl11State& s = gl11_state();
  COMPILE(Op::BlendFunc, src, dst);
  do_blend_func(s, src, dst);
}

void glHint(GLenum target, GLenum mode) {
  Gl11State& s = gl11_state();
  COMPILE(Op::Hint, target, mode);
  do_hint(s, target, mode);
}

void glPointSize(GLfloat size) {
  Gl11State& s = gl11_state();
  COMPILE(Op::PointSize, float_word(size));
  do_point_size(s, size);
}

void glLineWidth(GLfloat width) {
  Gl11State& s = gl11_state();
  COMPILE(Op::LineWidth, float_word(width));
  do_line_width(s, width);
}

void glDepthMask(GLboolean flag) {
  Gl11State& s = gl11_state();
  COMPILE(Op::DepthMask, flag);
  do_depth_mask(s, flag);
}

void glColorMask(GLboolean r, GLboolean g, GLboolean b, GLboolean a) {
  Gl11State& s = gl11_state();
  COMPILE(Op::ColorMask, r, g, b, a);
  do_color_mask(s, r, g, b, a);
}

void glCullFace(GLenum mode) {
  Gl11State& s = gl11_state();
  COMPILE(Op::CullFace, mode);
  do_cull_face(s, mode);
}

void glFrontFace(GLenum mode) {
  Gl11State& s = gl11_state();
  COMPILE(Op::FrontFace, mode);
  do_front_face(s, mode);
}

// Not compiled into lists: these act at once.

GLenum glGetError(void) {
  Gl11State& s = gl11_state();
  // Flushed before the error is read, so that errors raised by the pending work can be reported by
  // this call.
  flush_pending(s);
  if (!outside_begin(s)) return GL_NO_ERROR;
  if (s.error != GL_NO_ERROR) {
    // Reading clears the flag. The layer's error goes out before that of GLES, so when both hold
    // one it takes two calls to collect them.
    const GLenum error = s.error;
    s.error = GL_NO_ERROR;
    return error;
  }
  return prepare_gles(s) ? gles.GetError() : GL_NO_ERROR;
}

GLboolean glIsEnabled(GLenum cap) {
  Gl11State& s = gl11_state();
  flush_pending(s);
  if (!outside_begin(s)) return GL_FALSE;
  switch (cap) {
    case GL_TEXTURE_2D: return s.texture_2d;
    case GL_LIGHTING: return s.lighting;
    case GL_LIGHT0: return s.light0;
    case GL_NORMALIZE: return s.normalize;
    case GL_DEPTH_TEST: return s.depth_test;
    case GL_BLEND: return s.blend;
    case GL_CULL_FACE: return s.cull_face;
    default:
      // The other lights are valid names that the layer keeps no flag for, so they read as off
      // without an error.
      if (cap > GL_LIGHT0 && cap <= GL_LIGHT7) return GL_FALSE;
      set_error(s, GL_INVALID_ENUM);
      return GL_FALSE;
  }
}

// The matrices are the tops of their stacks, copied as 16 floats in the column-major order GL
// callers expect. A name not listed goes to GLES, and params stays unwritten if prepare_gles
// fails.
void glGetFloatv(GLenum pname, GLfloat* params) {
  Gl11State& s = gl11_state();
  flush_pending(s);
  if (!outside_begin(s)) return;
  switch (pname) {
    case GL_MODELVIEW_MATRIX: std::memcpy(params, s.modelview.entries.back().m, sizeof(Matrix)); return;
    case GL_PROJECTION_MATRIX: std::memcpy(params, s.projection.entries.back().m, sizeof(Matrix)); return;
    case GL_TEXTURE_MATRIX: std::memcpy(params, s.texture.entries.back().m, sizeof(Matrix)); return;
    case GL_CURRENT_COLOR: copy4(params, s.color); return;
    case GL_CURRENT_NORMAL: std::memcpy(params, s.normal, 3 * sizeof(float)); return;
    case GL_COLOR_CLEAR_VALUE: copy4(params, s.clear_color); return;
    default:
      if (prepare_gles(s)) gles.GetFloatv(pname, params);
  }
}

void glGetIntegerv(GLenum pname, GLint* params) {
  Gl11State& s = gl11_state();
  flush_pending(s);
  if (!outside_begin(s)) return;
  switch (pname) {
    case GL_VIEWPORT: std::memcpy(params, s.viewport, sizeof s.viewport); return;
    case GL_MATRIX_MODE: *params = static_cast<GLint>(s.matrix_mode); return;
    // The depth counts the bottom entry, so a stack with nothing pushed on it reports 1, as GL
    // defines it.
    case GL_MODELVIEW_STACK_DEPTH: *params = static_cast<GLint>(s.modelview.entries.size()); return;
    case GL_PROJECTION_STACK_DEPTH: *params = static_cast<GLint>(s.projection.entries.size()); return;
    case GL_MAX_MODELVIEW_STACK_DEPTH: *params = static_cast<GLint>(s.modelview.depth_limit); return;
    case GL_MAX_PROJECTION_STACK_DEPTH: *params = static_cast<GLint>(s.projection.depth_limit); return;
    case GL_TEXTURE_BINDING_2D: *params = static_cast<GLint>(s.bound_texture); return;
    case GL_UNPACK_ALIGNMENT: *params = s.unpack_alignment; return;
    case GL_PACK_ALIGNMENT: *params = s.pack_alignment; return;
    case GL_LIST_BASE: *params = static_cast<GLint>(s.list_base); return;
    // The number of the list being compiled, or 0 when there is none.
    case GL_LIST_INDEX: *params = static_cast<GLint>(s.compiling); return;
    case GL_SHADE_MODEL: *params = static_cast<GLint>(s.shade_model); return;
    case GL_POLYGON_MODE:
      // This query writes two integers, front then back, so params needs room for both.
      params[0] = static_cast<GLint>(s.polygon_front);
      params[1] = static_cast<GLint>(s.polygon_back);
      return;
    case GL_DEPTH_FUNC: *params = static_cast<GLint>(s.depth_func); return;
    case GL_BLEND_SRC: *params = static_cast<GLint>(s.blend_src); return;
    case GL_BLEND_DST: *params = static_cast<GLint>(s.blend_dst); return;
    default:
      if (prepare_gles(s)) gles.GetIntegerv(pname, params);
  }
}

void glFlush(void) {
  Gl11State& s = gl11_state();
  // Pending work has to be handed over first, or the flush would not cover it.
  flush_pending(s);
  if (outside_begin(s) && prepare_gles(s)) gles.Flush();
}

void glFinish(void) {
  Gl11State& s = gl11_state();
  flush_pending(s);
  if (outside_begin(s) && prepare_gles(s)) gles.Finish();
}

}  // extern "C"
