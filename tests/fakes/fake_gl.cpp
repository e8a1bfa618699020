// The recording OpenGL (see fake_gl.h). Matrix calls do real math on the
// stacks so tests can read the transforms a routine leaves behind.
#include "tests/fakes/fake_gl.h"

#include <GL/glu.h>

#include <cmath>
#include <cstring>

// Stands in for the OpenGL library by turning entry points into named records with their arguments
// as doubles. A command goes through call(), which either stores it in the display list being
// compiled or executes it and then appends it to the log. Executing means a check against the
// glBegin/glEnd rule, then the change to the one shared state object. Queries skip the log and
// answer straight from that state. A display list replays through the same execution step, so its
// effects show in the state while its commands stay out of the log. Tests read the log and the
// state, and a reset starts both afresh.
FakeGl fake_gl;

// Only the diagonal is set after zero-filling. Elements are numbered down the columns as GL does,
// so column c, row r is at c * 4 + r.
Mat4 mat_identity() {
  Mat4 m{};
  m[0] = m[5] = m[10] = m[15] = 1.0;
  return m;
}

// Gives a * b, so a point meets b first and a second. The sum goes to a separate matrix, which
// lets a caller assign the result back to one of the operands, as multiply_current does.
Mat4 mat_multiply(const Mat4& a, const Mat4& b) {
  Mat4 r{};
  for (int c = 0; c < 4; ++c)
    for (int row = 0; row < 4; ++row) {
      double s = 0;
      for (int k = 0; k < 4; ++k) s += a[k * 4 + row] * b[c * 4 + k];
      r[c * 4 + row] = s;
    }
  return r;
}

// Takes the point with w = 1 and returns x, y and z without dividing by the resulting w. Under a
// perspective matrix these are therefore clip coordinates, and a test that wants screen
// proportions has to divide by -z of the eye point itself.
std::array<double, 3> mat_apply(const Mat4& m, double x, double y, double z) {
  return {m[0] * x + m[4] * y + m[8] * z + m[12], m[1] * x + m[5] * y + m[9] * z + m[13],
          m[2] * x + m[6] * y + m[10] * z + m[14]};
}

// Assigning a fresh object drops the log, the lists and any pending error at once. Each stack then
// needs its one identity matrix, because the matrix calls use back() without asking whether a
// stack is empty. GL_DITHER is put in since GL starts with it enabled.
void reset_fake_gl() {
  fake_gl = FakeGl{};
  fake_gl.modelview.push_back(mat_identity());
  fake_gl.projection.push_back(mat_identity());
  fake_gl.texture_matrix.push_back(mat_identity());
  fake_gl.enabled.insert(GL_DITHER);
}

// Counts log entries only. A command stored in a display list is not counted when compiled nor
// when replayed, while one that GL refused still is, because call() logs it after the error.
int gl_count(const std::string& name) {
  int n = 0;
  for (const GlCall& c : fake_gl.calls) n += c.name == name;
  return n;
}

// Returns copies in call order, so they stay valid when the log grows or is reset.
std::vector<GlCall> gl_calls_named(const std::string& name) {
  std::vector<GlCall> out;
  for (const GlCall& c : fake_gl.calls)
    if (c.name == name) out.push_back(c);
  return out;
}

// The result is an index into the log, or -1 if nothing matches at or after start. To find the
// next match, pass the last result plus one; a start past the end simply gives -1.
int gl_find(const std::string& name, size_t start) {
  for (size_t i = start; i < fake_gl.calls.size(); ++i)
    if (fake_gl.calls[i].name == name) return static_cast<int>(i);
  return -1;
}

// The reference is to the live top of the stack: later matrix calls change it, and a push may move
// the storage. Copy the matrix to compare before and after.
const Mat4& gl_modelview() { return fake_gl.modelview.back(); }
const Mat4& gl_projection() { return fake_gl.projection.back(); }

namespace {

// Fills the stacks before main, so code that never resets still has a matrix to work on. It has to
// stand below fake_gl, since objects in one source file are constructed in the order they are
// defined.
struct Init {
  Init() { reset_fake_gl(); }
} init;

// Every matrix command works on the stack chosen here, so glMatrixMode has to come before it. Any
// mode other than projection or texture lands on the modelview stack.
std::vector<Mat4>& current_stack() {
  switch (fake_gl.matrix_mode) {
    case GL_PROJECTION: return fake_gl.projection;
    case GL_TEXTURE: return fake_gl.texture_matrix;
    default: return fake_gl.modelview;
  }
}

// Limits for the same choice of stack as current_stack(); the two switches must agree. The limit
// counts the bottom matrix too.
size_t current_max_depth() {
  switch (fake_gl.matrix_mode) {
    case GL_PROJECTION: return max_projection_depth;
    case GL_TEXTURE: return max_texture_depth;
    default: return max_modelview_depth;
  }
}

// GL keeps the first error until it is read; later ones are dropped.
void record_error(GLenum error) {
  if (fake_gl.error == GL_NO_ERROR) fake_gl.error = error;
}

// The only calls of ours that GL accepts between glBegin and glEnd: the
// vertex attributes, the material, and the calling of display lists.
bool allowed_inside_begin(const std::string& name) {
  // glEnd is in the set because it must get through to close the block. The calls that replay
  // lists are let in too, but each command inside the list passes this check again on its own.
  static const std::set<std::string> allowed = {
      "glVertex2i",   "glVertex2f", "glVertex3f",   "glVertex3fv",  "glNormal3f",  "glNormal3fv",
      "glTexCoord2f", "glColor3f",  "glColor4f",    "glMaterialfv", "glMaterialf", "glCallList",
      "glCallLists",  "glEnd"};
  return allowed.count(name) != 0;
}

// For the calls that answer or make names (queries, glGen*): true if GL
// refuses them here, with the error recorded.
bool refused_inside_begin() {
  if (!fake_gl.inside_begin) return false;
  record_error(GL_INVALID_OPERATION);
  return true;
}

// The new matrix goes on the right, so the transform given last reaches the vertex first. After
// glTranslatef(10, 0, 0) and glScalef(2, 2, 2), x = 1 is scaled to 2 and then moved to 12.
void multiply_current(const Mat4& m) {
  Mat4& top = current_stack().back();
  top = mat_multiply(top, m);
}

Mat4 translation(double x, double y, double z) {
  Mat4 m = mat_identity();
  m[12] = x;
  m[13] = y;
  m[14] = z;
  return m;
}

// Angle and axis to matrix, with the axis brought to length 1 first. For 90 degrees about z, c =
// 0, s = 1 and t = 1, so m[1] = 1 and m[4] = -1: the point (1, 0, 0) turns to (0, 1, 0).
Mat4 rotation(double angle_degrees, double x, double y, double z) {
  double len = std::sqrt(x * x + y * y + z * z);
  Mat4 m = mat_identity();
  // An axis of length zero has no direction; dividing by it would fill the current matrix with
  // NaN, so it counts as no rotation.
  if (len == 0) return m;
  x /= len;
  y /= len;
  z /= len;
  double a = angle_degrees * M_PI / 180.0;
  double c = std::cos(a), s = std::sin(a), t = 1 - c;
  m[0] = x * x * t + c;
  m[1] = y * x * t + z * s;
  m[2] = x * z * t - y * s;
  m[4] = x * y * t - z * s;
  m[5] = y * y * t + c;
  m[6] = y * z * t + x * s;
  m[8] = x * z * t + y * s;
  m[9] = y * z * t - x * s;
  m[10] = z * z * t + c;
  return m;
}

// Applies the state effect of a call (matrices, colour, caps, binding, ...),
// or records the error of a call that GL refuses where it is made.
void execute(const GlCall& call);

// Runs the stored commands through execute(), not call(), which keeps them out of the log. A
// number without a list is passed over without an error, as in GL. A list called from within a
// list is looked up now, so it replays with its present contents.
void replay_list(GLuint list) {
  auto it = fake_gl.lists.find(list);
  if (it == fake_gl.lists.end()) return;
  for (const GlCall& c : it->second) execute(c);
}

void apply(const GlCall& call);

void execute(const GlCall& call) {
  // A refused command leaves the state untouched apart from the error.
  if (fake_gl.inside_begin && !allowed_inside_begin(call.name)) {
    record_error(GL_INVALID_OPERATION);  // a nested glBegin included
    return;
  }
  apply(call);
}

// Matches by name, so a name here must be spelled as in the entry point below. Commands without a
// branch, such as glVertex3f, glClear or glLightfv, change no state and live only as records.
// Enums and names come back from double exactly, as 32-bit integers fit in it.
void apply(const GlCall& call) {
  const std::string& n = call.name;
  const std::vector<double>& a = call.args;
  if (n == "glMatrixMode") {
    fake_gl.matrix_mode = static_cast<GLenum>(a[0]);
  } else if (n == "glLoadIdentity") {
    current_stack().back() = mat_identity();
  } else if (n == "glPushMatrix") {
    // A full stack stays as it is: nothing is pushed, so the matching pop later removes a level
    // that belongs to someone else, as in GL.
    if (current_stack().size() >= current_max_depth()) record_error(GL_STACK_OVERFLOW);
    else current_stack().push_back(current_stack().back());
  } else if (n == "glPopMatrix") {
    // The bottom matrix is never popped, which keeps back() valid everywhere.
    if (current_stack().size() <= 1) record_error(GL_STACK_UNDERFLOW);
    else current_stack().pop_back();
  } else if (n == "glTranslatef") {
    multiply_current(translation(a[0], a[1], a[2]));
  } else if (n == "glRotatef") {
    multiply_current(rotation(a[0], a[1], a[2], a[3]));
  } else if (n == "glScalef") {
    Mat4 m = mat_identity();
    m[0] = a[0];
    m[5] = a[1];
    m[10] = a[2];
    multiply_current(m);
  } else if (n == "glMultMatrixf" || n == "glLoadMatrixf") {
    Mat4 m;
    for (int i = 0; i < 16; ++i) m[i] = a[i];
    if (n == "glLoadMatrixf") current_stack().back() = m;
    else multiply_current(m);
  } else if (n == "glOrtho") {
    // Maps the box to -1..1 on each axis. With l = 0 and r = 800, m[0] = 0.0025 and m[12] = -1, so
    // x = 0 gives -1 and x = 800 gives 1. The z scale is negative because the eye looks along -z.
    double l = a[0], r = a[1], b = a[2], t = a[3], ne = a[4], f = a[5];
    Mat4 m = mat_identity();
    m[0] = 2 / (r - l);
    m[5] = 2 / (t - b);
    m[10] = -2 / (f - ne);
    m[12] = -(r + l) / (r - l);
    m[13] = -(t + b) / (t - b);
    m[14] = -(f + ne) / (f - ne);
    multiply_current(m);
  } else if (n == "gluPerspective") {
    // Dividing by 360 rather than 180 halves the angle on its way to radians: 90 degrees gives tan
    // 45 = 1 and f = 1.
    double f = 1.0 / std::tan(a[0] * M_PI / 360.0), aspect = a[1], ne = a[2], fa = a[3];
    Mat4 m{};
    m[0] = f / aspect;
    m[5] = f;
    m[10] = (fa + ne) / (ne - fa);
    // Puts -z into w for the later division, and m[15] stays 0 for the same reason. With near 1
    // and far 3, m[10] = -2 and m[14] = -3: z = -1 gives -1 / 1 = -1, z = -3 gives 3 / 3 = 1.
    m[11] = -1;
    m[14] = 2 * fa * ne / (ne - fa);
    multiply_current(m);
  } else if (n == "glColor3f" || n == "glColor4f") {
    // The three-component form sets alpha to 1, so an alpha left by an earlier glColor4f does not
    // linger.
    fake_gl.color = {{static_cast<float>(a[0]), static_cast<float>(a[1]), static_cast<float>(a[2]),
                      n == "glColor4f" ? static_cast<float>(a[3]) : 1.0f}};
  } else if (n == "glNormal3f" || n == "glNormal3fv") {
    fake_gl.normal = {{static_cast<float>(a[0]), static_cast<float>(a[1]), static_cast<float>(a[2])}};
  } else if (n == "glTexCoord2f") {
    fake_gl.texture_coords = {{static_cast<float>(a[0]), static_cast<float>(a[1])}};
  } else if (n == "glEnable") {
    fake_gl.enabled.insert(static_cast<GLenum>(a[0]));
  } else if (n == "glDisable") {
    fake_gl.enabled.erase(static_cast<GLenum>(a[0]));
  } else if (n == "glBindTexture") {
    // The target in a[0] is not looked at: one binding is kept.
    fake_gl.bound_texture = static_cast<GLuint>(a[1]);
  } else if (n == "glPolygonMode") {
    // One mode is kept whatever the face; glGetIntegerv reports it for front and back alike.
    fake_gl.polygon_mode = static_cast<GLenum>(a[1]);
  } else if (n == "glBlendFunc") {
    fake_gl.blend_src = static_cast<GLenum>(a[0]);
    fake_gl.blend_dst = static_cast<GLenum>(a[1]);
  } else if (n == "glListBase") {
    fake_gl.list_base = static_cast<GLuint>(a[0]);
  } else if (n == "glBegin") {
    // A nested glBegin never gets here, as execute() refuses it. A glBegin being compiled into a
    // list does not get here either; the flag goes up only when the list is replayed.
    fake_gl.inside_begin = true;
  } else if (n == "glEnd") {
    if (!fake_gl.inside_begin) record_error(GL_INVALID_OPERATION);
    fake_gl.inside_begin = false;
  } else if (n == "glCallList") {
    replay_list(static_cast<GLuint>(a[0]));
  } else if (n == "glCallLists") {
    // The first two arguments are the count and the type, so the names start at index 2. The list
    // base is added at execution, not when the call was compiled: base 1000 and the byte 65 call
    // list 1065.
    for (size_t i = 2; i < a.size(); ++i) replay_list(static_cast<GLuint>(fake_gl.list_base + a[i]));
  } else if (n == "glViewport") {
    for (int i = 0; i < 4; ++i) fake_gl.viewport[i] = static_cast<int>(a[i]);
  } else if (n == "glPixelStorei") {
    if (a[0] == GL_UNPACK_ALIGNMENT) fake_gl.unpack_alignment = static_cast<GLint>(a[1]);
  }
}

// The single way into the log and the lists. While a list is open, a command is only stored: it
// has no effect and no log entry until replay. glNewList and glEndList are exempt, or the calls
// that bracket a list would end up inside it. Otherwise the command is executed first and logged
// even if refused.
void call(const char* name, std::vector<double> args) {
  GlCall c{name, std::move(args)};
  if (fake_gl.compiling_list != 0 && c.name != "glEndList" && c.name != "glNewList") {
    fake_gl.lists[fake_gl.compiling_list].push_back(c);
    return;
  }
  execute(c);
  fake_gl.calls.push_back(std::move(c));
}

// Lets integers and enums into the braced argument lists, where C++ forbids narrowing them to
// double. Floats widen without loss and need no help.
double d(double v) { return v; }

}  // namespace

extern "C" {

void GLAPIENTRY glBegin(GLenum mode) { call("glBegin", {d(mode)}); }
void GLAPIENTRY glEnd() { call("glEnd", {}); }
void GLAPIENTRY glVertex2i(GLint x, GLint y) { call("glVertex2i", {d(x), d(y)}); }
void GLAPIENTRY glVertex2f(GLfloat x, GLfloat y) { call("glVertex2f", {x, y}); }
void GLAPIENTRY glVertex3f(GLfloat x, GLfloat y, GLfloat z) { call("glVertex3f", {x, y, z}); }
// The values are copied at the call, so the caller may reuse the array at once and a compiled list
// keeps what it saw.
void GLAPIENTRY glVertex3fv(const GLfloat* v) { call("glVertex3fv", {v[0], v[1], v[2]}); }
void GLAPIENTRY glNormal3f(GLfloat x, GLfloat y, GLfloat z) { call("glNormal3f", {x, y, z}); }
void GLAPIENTRY glNormal3fv(const GLfloat* v) { call("glNormal3fv", {v[0], v[1], v[2]}); }
void GLAPIENTRY glTexCoord2f(GLfloat s, GLfloat t) { call("glTexCoord2f", {s, t}); }
void GLAPIENTRY glColor3f(GLfloat r, GLfloat g, GLfloat b) { call("glColor3f", {r, g, b}); }
void GLAPIENTRY glColor4f(GLfloat r, GLfloat g, GLfloat b, GLfloat a) { call("glColor4f", {r, g, b, a}); }
void GLAPIENTRY glEnable(GLenum cap) { call("glEnable", {d(cap)}); }
void GLAPIENTRY glDisable(GLenum cap) { call("glDisable", {d(cap)}); }
GLboolean GLAPIENTRY glIsEnabled(GLenum cap) {
  if (refused_inside_begin()) return GL_FALSE;
  return fake_gl.enabled.count(cap) ? GL_TRUE : GL_FALSE;
}
void GLAPIENTRY glPolygonMode(GLenum face, GLenum mode) { call("glPolygonMode", {d(face), d(mode)}); }
void GLAPIENTRY glBindTexture(GLenum target, GLuint texture) { call("glBindTexture", {d(target), d(texture)}); }
void GLAPIENTRY glGenTextures(GLsizei n, GLuint* textures) {
  // Names are handed out one after another and the counter moves on: at 5, a request for three
  // gives 5, 6, 7. When refused, the caller's array is left as it was and 0 is recorded.
  const bool refused = fake_gl.inside_begin;
  if (!refused)
    for (GLsizei i = 0; i < n; ++i) textures[i] = fake_gl.next_texture++;
  call("glGenTextures", {d(n), n > 0 && !refused ? d(textures[0]) : 0.0});
}
void GLAPIENTRY glDeleteTextures(GLsizei n, const GLuint* textures) {
  // Only the first name is recorded; a count of 0 records 0 without reading the array.
  call("glDeleteTextures", {d(n), n > 0 ? d(textures[0]) : 0.0});
}
void GLAPIENTRY glTexParameteri(GLenum target, GLenum pname, GLint param) {
  call("glTexParameteri", {d(target), d(pname), d(param)});
}
void GLAPIENTRY glTexImage2D(GLenum target, GLint level, GLint internal_format, GLsizei width, GLsizei height,
                             GLint border, GLenum format, GLenum type, const GLvoid* pixels) {
  const bool refused = fake_gl.inside_begin;
  call("glTexImage2D", {d(target), d(level), d(internal_format), d(width), d(height), d(border), d(format), d(type)});
  // A refused upload keeps the bytes of the one before. An accepted one clears them first, so an
  // upload with null pixels or another format leaves them empty rather than stale.
  if (refused) return;
  fake_gl.last_texture_bytes.clear();
  if (!pixels || width <= 0 || height <= 0 || format != GL_RGB || type != GL_UNSIGNED_BYTE) return;
  // Read every row as a driver does: width * 3 bytes, each row starting at a
  // multiple of the unpack alignment. An image packed tighter than that is
  // read past its end here, where AddressSanitizer sees it.
  const size_t row = static_cast<size_t>(width) * 3;
  const size_t align = static_cast<size_t>(fake_gl.unpack_alignment);
  // Rounds the row up to the alignment. With alignment 4, a width of 5 has rows of 15 bytes and a
  // stride of 16; a width of 4 has 12 for both.
  const size_t stride = (row + align - 1) / align * align;
  const unsigned char* p = static_cast<const unsigned char*>(pixels);
  for (GLsizei y = 0; y < height; ++y) {
    const unsigned char* r = p + stride * static_cast<size_t>(y);
    // Copies the pixels without the padding, so a test finds pixel (x, y) at (y * width + x) * 3
    // whatever the alignment was.
    fake_gl.last_texture_bytes.insert(fake_gl.last_texture_bytes.end(), r, r + row);
  }
}
void GLAPIENTRY glPixelStorei(GLenum pname, GLint param) { call("glPixelStorei", {d(pname), d(param)}); }
// The pixels read back are a fixed pattern of the position: red x, green y,
// blue x + y (each mod 256), so a test can tell rows and columns apart.
void GLAPIENTRY glReadPixels(GLint x, GLint y, GLsizei width, GLsizei height, GLenum format, GLenum type,
                             GLvoid* pixels) {
  call("glReadPixels", {d(x), d(y), d(width), d(height), d(format), d(type)});
  // The call is on record by now; for another format or type the caller's buffer stays untouched.
  if (format != GL_RGB || type != GL_UNSIGNED_BYTE) return;
  unsigned char* out = static_cast<unsigned char*>(pixels);
  // Rows follow each other without padding, width * height * 3 bytes in all. Reading from (10,
  // 20), the first pixel is 10, 20, 30 and the one to its right 11, 20, 31.
  for (GLsizei row = 0; row < height; ++row) {
    for (GLsizei column = 0; column < width; ++column) {
      *out++ = static_cast<unsigned char>(x + column);
      *out++ = static_cast<unsigned char>(y + row);
      *out++ = static_cast<unsigned char>(x + column + y + row);
    }
  }
}
void GLAPIENTRY glClear(GLbitfield mask) { call("glClear", {d(mask)}); }
void GLAPIENTRY glClearColor(GLclampf r, GLclampf g, GLclampf b, GLclampf a) { call("glClearColor", {r, g, b, a}); }
void GLAPIENTRY glClearDepth(GLclampd depth) { call("glClearDepth", {depth}); }
void GLAPIENTRY glDepthFunc(GLenum func) { call("glDepthFunc", {d(func)}); }
void GLAPIENTRY glShadeModel(GLenum mode) { call("glShadeModel", {d(mode)}); }
void GLAPIENTRY glHint(GLenum target, GLenum mode) { call("glHint", {d(target), d(mode)}); }
void GLAPIENTRY glLightModelfv(GLenum pname, const GLfloat* params) {
  // Four values are read whatever pname is, so the array must hold four. The same goes for
  // glLightfv.
  call("glLightModelfv", {d(pname), params[0], params[1], params[2], params[3]});
}
void GLAPIENTRY glLightfv(GLenum light, GLenum pname, const GLfloat* params) {
  call("glLightfv", {d(light), d(pname), params[0], params[1], params[2], params[3]});
}
void GLAPIENTRY glMaterialfv(GLenum face, GLenum pname, const GLfloat* params) {
  // Shininess is a single number and callers may pass the address of one float; reading four would
  // run past it.
  if (pname == GL_SHININESS) {
    call("glMaterialfv", {d(face), d(pname), params[0]});
  } else {
    call("glMaterialfv", {d(face), d(pname), params[0], params[1], params[2], params[3]});
  }
}
void GLAPIENTRY glMaterialf(GLenum face, GLenum pname, GLfloat param) { call("glMaterialf", {d(face), d(pname), param}); }
void GLAPIENTRY glMatrixMode(GLenum mode) { call("glMatrixMode", {d(mode)}); }
void GLAPIENTRY glLoadIdentity() { call("glLoadIdentity", {}); }
void GLAPIENTRY glPushMatrix() { call("glPushMatrix", {}); }
void GLAPIENTRY glPopMatrix() { call("glPopMatrix", {}); }
void GLAPIENTRY glTranslatef(GLfloat x, GLfloat y, GLfloat z) { call("glTranslatef", {x, y, z}); }
void GLAPIENTRY glRotatef(GLfloat angle, GLfloat x, GLfloat y, GLfloat z) { call("glRotatef", {angle, x, y, z}); }
void GLAPIENTRY glScalef(GLfloat x, GLfloat y, GLfloat z) { call("glScalef", {x, y, z}); }
void GLAPIENTRY glMultMatrixf(const GLfloat* m) {
  std::vector<double> a(m, m + 16);
  call("glMultMatrixf", a);
}
void GLAPIENTRY glLoadMatrixf(const GLfloat* m) {
  std::vector<double> a(m, m + 16);
  call("glLoadMatrixf", a);
}
void GLAPIENTRY glOrtho(GLdouble l, GLdouble r, GLdouble b, GLdouble t, GLdouble n, GLdouble f) {
  call("glOrtho", {l, r, b, t, n, f});
}
void GLAPIENTRY glViewport(GLint x, GLint y, GLsizei w, GLsizei h) { call("glViewport", {d(x), d(y), d(w), d(h)}); }
GLuint GLAPIENTRY glGenLists(GLsizei range) {
  GLuint first = 0;
  // Hands out a block of consecutive numbers and returns the first: from 1, a range of 256 gives 1
  // to 256 and leaves the counter at 257. Inside glBegin the answer is 0. No list exists until
  // glNewList makes it.
  if (!fake_gl.inside_begin) {
    first = fake_gl.next_list;
    fake_gl.next_list += static_cast<GLuint>(range);
  }
  call("glGenLists", {d(range), d(first)});
  return first;
}
void GLAPIENTRY glNewList(GLuint list, GLenum mode) {
  // Settled before the call is recorded. Inside glBegin the error comes from execute(); a list
  // already open is not its concern, so that error is recorded here.
  const bool refused = fake_gl.inside_begin || fake_gl.compiling_list != 0;
  if (fake_gl.compiling_list != 0) record_error(GL_INVALID_OPERATION);
  call("glNewList", {d(list), d(mode)});
  if (refused) return;
  // Starting a list throws away its old contents, and creates it if new, so a list ended at once
  // exists and is empty.
  fake_gl.lists[list].clear();
  fake_gl.compiling_list = list;
}
void GLAPIENTRY glEndList() {
  // Inside glBegin, the call below records the error.
  if (!fake_gl.inside_begin && fake_gl.compiling_list == 0) record_error(GL_INVALID_OPERATION);
  const bool refused = fake_gl.inside_begin;
  call("glEndList", {});
  if (!refused) fake_gl.compiling_list = 0;
}
void GLAPIENTRY glDeleteLists(GLuint list, GLsizei range) {
  const bool refused = fake_gl.inside_begin;
  call("glDeleteLists", {d(list), d(range)});
  if (refused) return;
  // Numbers in the range without a list are passed over.
  for (GLsizei i = 0; i < range; ++i) fake_gl.lists.erase(list + static_cast<GLuint>(i));
}
void GLAPIENTRY glListBase(GLuint base) { call("glListBase", {d(base)}); }
void GLAPIENTRY glCallList(GLuint list) { call("glCallList", {d(list)}); }
void GLAPIENTRY glCallLists(GLsizei n, GLenum type, const GLvoid* lists) {
  // The names are read out of the caller's array now, each by its type, so a text buffer may
  // change afterwards. Signedness matters: the byte 200 read as GL_BYTE becomes -56 and picks
  // another list. A type not handled adds no names, and nothing is replayed.
  std::vector<double> a = {d(n), d(type)};
  for (GLsizei i = 0; i < n; ++i) {
    switch (type) {
      case GL_BYTE: a.push_back(static_cast<const GLbyte*>(lists)[i]); break;
      case GL_UNSIGNED_BYTE: a.push_back(static_cast<const GLubyte*>(lists)[i]); break;
      case GL_INT: a.push_back(static_cast<const GLint*>(lists)[i]); break;
      case GL_UNSIGNED_INT: a.push_back(static_cast<const GLuint*>(lists)[i]); break;
      default: break;
    }
  }
  call("glCallLists", a);
}
void GLAPIENTRY glBlendFunc(GLenum s, GLenum dst) { call("glBlendFunc", {d(s), d(dst)}); }
GLenum GLAPIENTRY glGetError() {
  // Between glBegin and glEnd even the question is refused: it answers 0
  // and leaves GL_INVALID_OPERATION for later.
  if (refused_inside_begin()) return GL_NO_ERROR;
  const GLenum error = fake_gl.error;
  // Reading clears the error, which makes room for record_error() to keep the next one. The query
  // itself is not logged.
  fake_gl.error = GL_NO_ERROR;
  return error;
}
void GLAPIENTRY glGetIntegerv(GLenum pname, GLint* params) {
  // When refused, params keeps what the caller had in it.
  if (refused_inside_begin()) return;
  switch (pname) {
    case GL_UNPACK_ALIGNMENT: params[0] = fake_gl.unpack_alignment; break;
    case GL_MATRIX_MODE: params[0] = static_cast<GLint>(fake_gl.matrix_mode); break;
    case GL_TEXTURE_BINDING_2D: params[0] = static_cast<GLint>(fake_gl.bound_texture); break;
    case GL_VIEWPORT:
      for (int i = 0; i < 4; ++i) params[i] = fake_gl.viewport[i];
      break;
    // The depth includes the bottom matrix, so it is 1 after a reset.
    case GL_MODELVIEW_STACK_DEPTH: params[0] = static_cast<GLint>(fake_gl.modelview.size()); break;
    case GL_PROJECTION_STACK_DEPTH: params[0] = static_cast<GLint>(fake_gl.projection.size()); break;
    case GL_POLYGON_MODE: params[0] = params[1] = static_cast<GLint>(fake_gl.polygon_mode); break;
    case GL_BLEND_SRC: params[0] = static_cast<GLint>(fake_gl.blend_src); break;
    case GL_BLEND_DST: params[0] = static_cast<GLint>(fake_gl.blend_dst); break;
    case GL_LIST_BASE: params[0] = static_cast<GLint>(fake_gl.list_base); break;
    // A name not handled answers 0 in the first element only.
    default: params[0] = 0; break;
  }
}
void GLAPIENTRY glGetFloatv(GLenum pname, GLfloat* params) {
  if (refused_inside_begin()) return;
  if (pname == GL_MODELVIEW_MATRIX || pname == GL_PROJECTION_MATRIX) {
    const Mat4& m = pname == GL_MODELVIEW_MATRIX ? gl_modelview() : gl_projection();
    for (int i = 0; i < 16; ++i) params[i] = static_cast<GLfloat>(m[i]);
  } else if (pname == GL_CURRENT_COLOR) {
    for (int i = 0; i < 4; ++i) params[i] = fake_gl.color[i];
  } else if (pname == GL_CURRENT_NORMAL) {
    for (int i = 0; i < 3; ++i) params[i] = fake_gl.normal[i];
  } else if (pname == GL_CURRENT_TEXTURE_COORDS) {
    // Only s and t are stored; r = 0 and q = 1 are what GL fills in for glTexCoord2f.
    params[0] = fake_gl.texture_coords[0];
    params[1] = fake_gl.texture_coords[1];
    params[2] = 0.0f;
    params[3] = 1.0f;
  } else {
    params[0] = 0;
  }
}
void GLAPIENTRY glFlush() { call("glFlush", {}); }
void GLAPIENTRY glFinish() { call("glFinish", {}); }
const GLubyte* GLAPIENTRY glGetString(GLenum) {
  // The one case in which the caller gets null instead of a string.
  if (refused_inside_begin()) return nullptr;
  return reinterpret_cast<const GLubyte*>("fake");
}

void GLAPIENTRY gluPerspective(GLdouble fovy, GLdouble aspect, GLdouble z_near, GLdouble z_far) {
  // Recorded as one call under its own name, so a count of glMultMatrixf does not include it.
  call("gluPerspective", {fovy, aspect, z_near, z_far});
}

// Vertex arrays (the benchmarks' replay forms): recorded with their sizes,
// types and strides; the arrays themselves are not read.
void GLAPIENTRY glEnableClientState(GLenum array) { call("glEnableClientState", {d(array)}); }
void GLAPIENTRY glDisableClientState(GLenum array) { call("glDisableClientState", {d(array)}); }
void GLAPIENTRY glVertexPointer(GLint size, GLenum type, GLsizei stride, const GLvoid*) {
  call("glVertexPointer", {d(size), d(type), d(stride)});
}
void GLAPIENTRY glNormalPointer(GLenum type, GLsizei stride, const GLvoid*) {
  call("glNormalPointer", {d(type), d(stride)});
}
void GLAPIENTRY glTexCoordPointer(GLint size, GLenum type, GLsizei stride, const GLvoid*) {
  call("glTexCoordPointer", {d(size), d(type), d(stride)});
}
void GLAPIENTRY glColorPointer(GLint size, GLenum type, GLsizei stride, const GLvoid*) {
  call("glColorPointer", {d(size), d(type), d(stride)});
}
void GLAPIENTRY glDrawArrays(GLenum mode, GLint first, GLsizei count) {
  // Leaves one entry however many vertices it draws; no glVertex records appear for them. Like the
  // other array calls, it is refused between glBegin and glEnd.
  call("glDrawArrays", {d(mode), d(first), d(count)});
}

}  // extern "C"
