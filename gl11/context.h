// The state of the GL 1.1 layer: everything GL 1.1 keeps that GLES 2 does
// not (current vertex attributes, matrix stacks, lighting, materials,
// display lists, the enables the shader reads), the GLES objects it draws
// with, and the internal entry points that the gl* functions and the display
// list replay share. One state per GL context; a new context starts a new
// state.
#pragma once

#include <GL/gl.h>

#include <cstdint>
#include <map>
#include <unordered_map>
#include <vector>

#include "gl11/matrix.h"

struct Vertex {
  float position[3];
  float normal[3];
  float color[4];
  float texcoord[2];
};

struct LightState {
  float ambient[4];
  float diffuse[4];
  float specular[4];
  float position[4];  // eye space: transformed when it is given
  float attenuation[3];  // constant, linear, quadratic
};

struct MaterialState {
  float ambient[4];
  float diffuse[4];
  float specular[4];
  float emission[4];
  float shininess;
};

struct TextureInfo {
  bool has_image = false;
  GLint min_filter = GL_NEAREST_MIPMAP_LINEAR;
  // A side that is not a power of two: WebGL 1 cannot repeat such a
  // texture, so GLES clamps it to the edge and the shader repeats the
  // coordinates itself where GL would repeat.
  bool odd_size = false;
  GLint wrap_s = GL_REPEAT;
  GLint wrap_t = GL_REPEAT;
};

struct MatrixStack {
  std::vector<Matrix> entries;  // back() is the current matrix
  size_t depth_limit;
};

// The uniform values of one draw, compared with the last ones sent.
struct DrawUniforms {
  float mvp[16];
  float modelview[16];
  float normal_matrix[9];
  int lighting;
  int positional;
  int normalize;
  int texturing;
  float light_vector[4];  // directional: unit direction; positional: eye position
  float half_vector[4];
  float scene_color[4];
  float ambient_product[4];
  float diffuse_product[4];
  float specular_product[4];
  float attenuation[4];
  float shininess;
  float point_size;
  int points;
  float viewport[4];
  float repeat[2];  // 1 on an axis where the shader repeats the coordinates
};

constexpr GLenum no_primitive = 0xffff;

// A vertex stream kept on the GPU (draw.cpp): the bytes a draw sent, in
// buffers of its own, with a copy to tell it from another of the same hash.
struct CachedStream {
  uint64_t hash = 0;
  unsigned buffer = 0;        // the vertices, then the flat-shading positions
  unsigned index_buffer = 0;  // 0 for a draw without indices
  long vertex_bytes = 0;
  long lit_bytes = 0;
  std::vector<unsigned char> bytes;  // what the two buffers hold, in order
  uint64_t last_frame = 0;           // the last frame that drew it
};

// One shader program per combination of the features a draw may need
// (lighting, a positional light, texturing, points), each compiled with only
// those, when first needed.
constexpr int shader_variants = 16;
struct ShaderProgram {
  unsigned id = 0;  // 0 until built
  int locations[24] = {};
  DrawUniforms sent{};
  bool sent_valid = false;
};

struct Gl11State {
  uintptr_t context = 0;
  GLenum error = GL_NO_ERROR;

  // Current attributes, taken by each vertex.
  float color[4] = {1, 1, 1, 1};
  float normal[3] = {0, 0, 1};
  float texcoord[2] = {0, 0};

  bool inside_begin = false;
  GLenum primitive = GL_POINTS;
  std::vector<Vertex> vertices;   // of the open glBegin
  // Blocks ended but not yet drawn (immediate.cpp): drawn together at the
  // next call that is not a glBegin of the same mode, a vertex attribute or
  // a glEnd.
  GLenum pending_primitive = no_primitive;
  std::vector<Vertex> pending;
  std::vector<Vertex> assembled;  // the vertices of a flat-shaded draw
  std::vector<uint16_t> indices;  // the corners of a smooth one
  // With flat shading, the position each assembled vertex is lit at: its
  // primitive's provoking vertex. Empty otherwise (lit where it stands).
  std::vector<float> lit_positions;

  GLenum matrix_mode = GL_MODELVIEW;
  MatrixStack modelview{{identity_matrix()}, 32};
  MatrixStack projection{{identity_matrix()}, 32};
  MatrixStack texture{{identity_matrix()}, 10};

  bool texture_2d = false;
  bool lighting = false;
  bool light0 = false;
  bool normalize = false;
  bool depth_test = false;
  bool blend = false;
  bool cull_face = false;
  GLenum shade_model = GL_SMOOTH;
  GLenum polygon_front = GL_FILL;
  GLenum polygon_back = GL_FILL;
  GLenum perspective_hint = GL_DONT_CARE;
  float point_size = 1.0f;

  LightState light{{0, 0, 0, 1}, {1, 1, 1, 1}, {1, 1, 1, 1}, {0, 0, 1, 0}, {1, 0, 0}};
  MaterialState front{{0.2f, 0.2f, 0.2f, 1}, {0.8f, 0.8f, 0.8f, 1}, {0, 0, 0, 1}, {0, 0, 0, 1}, 0};
  MaterialState back{{0.2f, 0.2f, 0.2f, 1}, {0.8f, 0.8f, 0.8f, 1}, {0, 0, 0, 1}, {0, 0, 0, 1}, 0};
  float model_ambient[4] = {0.2f, 0.2f, 0.2f, 1};

  GLuint bound_texture = 0;
  std::unordered_map<GLuint, TextureInfo> textures;
  GLint unpack_alignment = 4;
  GLint pack_alignment = 4;
  GLint viewport[4] = {0, 0, 0, 0};
  float clear_color[4] = {0, 0, 0, 0};
  float clear_depth = 1.0f;
  GLenum depth_func = GL_LESS;
  GLenum blend_src = GL_ONE;
  GLenum blend_dst = GL_ZERO;

  // Display lists: each a stream of encoded commands (lists.cpp).
  std::map<GLuint, std::vector<uint32_t>> lists;
  GLuint compiling = 0;  // the list being compiled, 0 for none
  GLenum compile_mode = GL_COMPILE;
  std::vector<uint32_t> recording;
  GLuint list_base = 0;
  GLuint highest_list = 0;  // the highest list name ever handed out
  int call_depth = 0;

  // Vertex streams drawn again are drawn from buffers kept on the GPU
  // (draw.cpp): those drawn in recent frames, and the hashes of streams
  // seen once, which a second sighting turns into kept ones. A frame ends
  // at each clear of the colour buffer.
  uint64_t frame = 0;
  std::unordered_multimap<uint64_t, CachedStream> stream_cache;
  std::unordered_map<uint64_t, uint64_t> streams_seen;  // hash: the frame it was last seen in
  size_t cached_bytes = 0;
  // The buffer the vertex attributes read now, and where the flat-shading
  // positions start in it (-1: each vertex is lit where it stands).
  unsigned attribute_buffer = 0;
  long attribute_lit_offset = -1;
  unsigned bound_index_buffer = 0;

  // GLES objects, made at the first call that needs them.
  bool ready = false;
  bool broken = false;  // no GLES, or the shaders could not be built
  unsigned buffer = 0;
  unsigned index_buffer = 0;
  ShaderProgram programs[shader_variants];
  int current_program = -1;
};

// The state of the current context, started over when the context changed.
Gl11State& gl11_state();
// The state without the context check, for the per-vertex calls.
extern Gl11State* gl11_current;
inline Gl11State& gl11_fast() { return gl11_current ? *gl11_current : gl11_state(); }

// Records the first error until glGetError reads it.
void set_error(Gl11State& s, GLenum error);

// False, with GL_INVALID_OPERATION, between glBegin and glEnd, where only
// vertex attributes, materials and lists may be given.
inline bool outside_begin(Gl11State& s) {
  if (!s.inside_begin) return true;
  set_error(s, GL_INVALID_OPERATION);
  return false;
}

// Commands a display list can hold, in the encoding of lists.cpp.
enum class Op : uint32_t {
  Begin, End, Vertex, Normal, Color, TexCoord, Enable, Disable, MatrixMode, LoadIdentity, LoadMatrix,
  MultMatrix, Translate, Rotate, Scale, PushMatrix, PopMatrix, Ortho, Frustum, Viewport, PolygonMode,
  ShadeModel, Material, Light, LightModel, BindTexture, TexImage2D, TexParameter, CallList, CallLists,
  ListBase, Clear, ClearColor, ClearDepth, DepthFunc, BlendFunc, Hint, PointSize, LineWidth, DepthMask,
  ColorMask, CullFace, FrontFace,
};

// True when the call is being compiled into a list and is not to be run now
// (GL_COMPILE); false when it runs (no list open, or GL_COMPILE_AND_EXECUTE).
// The words are the command's arguments, floats by their bits.
bool compile_command(Gl11State& s, Op op, const uint32_t* words, size_t count);
// In a gl* function with its state in s: compiles the call with these words
// and returns from the function when it is not to run now.
#define COMPILE(op, ...)                                                          \
  do {                                                                            \
    const uint32_t words_[] = {__VA_ARGS__};                                      \
    if (compile_command(s, op, words_, sizeof words_ / sizeof words_[0])) return; \
  } while (0)
uint32_t float_word(float value);
float word_float(uint32_t word);

// The internal entry points: each does what its gl* function does, with no
// list check. The replay of a list calls these.
// Adds a vertex with the current attributes to the open glBegin block.
void add_vertex(Gl11State& s, float x, float y, float z);
void do_begin(Gl11State& s, GLenum mode);
void do_end(Gl11State& s);
void do_enable(Gl11State& s, GLenum cap, bool on);
void do_matrix_mode(Gl11State& s, GLenum mode);
void do_load_matrix(Gl11State& s, const Matrix& m);
void do_mult_matrix(Gl11State& s, const Matrix& m);
void do_push_matrix(Gl11State& s);
void do_pop_matrix(Gl11State& s);
void do_viewport(Gl11State& s, GLint x, GLint y, GLsizei width, GLsizei height);
void do_polygon_mode(Gl11State& s, GLenum face, GLenum mode);
void do_shade_model(Gl11State& s, GLenum mode);
void do_material(Gl11State& s, GLenum face, GLenum pname, const float* params);
void do_light(Gl11State& s, GLenum light, GLenum pname, const float* params);
void do_light_model(Gl11State& s, GLenum pname, const float* params);
void do_bind_texture(Gl11State& s, GLenum target, GLuint texture);
void do_tex_image(Gl11State& s, GLenum target, GLint level, GLint internal_format, GLsizei width, GLsizei height,
                  GLint border, GLenum format, GLenum type, const void* pixels, GLint alignment);
void do_tex_parameter(Gl11State& s, GLenum target, GLenum pname, GLint param);
void do_call_list(Gl11State& s, GLuint list);
void do_clear(Gl11State& s, GLbitfield mask);
void do_clear_color(Gl11State& s, float r, float g, float b, float a);
void do_clear_depth(Gl11State& s, double depth);
void do_depth_func(Gl11State& s, GLenum func);
void do_blend_func(Gl11State& s, GLenum src, GLenum dst);
void do_hint(Gl11State& s, GLenum target, GLenum mode);
void do_point_size(Gl11State& s, float size);
void do_line_width(Gl11State& s, float width);
void do_depth_mask(Gl11State& s, GLboolean flag);
void do_color_mask(Gl11State& s, GLboolean r, GLboolean g, GLboolean b, GLboolean a);
void do_cull_face(Gl11State& s, GLenum mode);
void do_front_face(Gl11State& s, GLenum mode);

// Draws the blocks that wait to be drawn. Every call that changes state,
// reads state or pixels, or finishes does this first.
void flush_pending(Gl11State& s);
// One GLES draw of the primitive mode: the vertices by the indices, or in
// order without them (draw.cpp). Flat-shaded vertices are lit at
// s.lit_positions when that is not empty.
void draw_vertices(Gl11State& s, GLenum mode, const std::vector<Vertex>& vertices,
                   const std::vector<uint16_t>* indices);
// Makes the shader program and buffer if they are not there yet; false when
// they cannot be made.
bool prepare_gles(Gl11State& s);
// A frame ended (the colour buffer is cleared): kept streams not drawn for
// a few frames are let go.
void end_stream_frame(Gl11State& s);

// Bytes per pixel of a format / type pair the layer takes, 0 for others.
int pixel_size(GLenum format, GLenum type);
