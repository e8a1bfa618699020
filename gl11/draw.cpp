// Drawing on GLES 2: one shader pair that does GL 1.1's fixed-function work
// for the layer (the vertex transform, one light by GL's lighting formula per
// vertex in eye space, colour clamping, texture modulation), compiled in a
// variant for each combination of features a draw needs, the vertex and
// index buffers that the glBegin blocks are sent through, and the uniforms
// worked out from the layer's state before each draw.
//
// A program that draws the same vertices frame after frame in immediate
// mode (or from a display list) would send them to the GPU every frame;
// like a GL driver, the layer keeps such a stream on the GPU instead. Each
// draw's bytes (vertices, flat-shading positions, indices) are hashed; a
// stream seen a second time within a couple of frames is uploaded once into
// buffers of its own and drawn from them while it keeps coming (the bytes
// are compared too, so a hash alone never picks a stream). A stream not
// drawn for a few frames is let go, and the kept bytes are bounded.
#include <cmath>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <iterator>

#include "gl11/context.h"
#include "gl11/gles.h"

namespace {

// The shaders, compiled once per variant with the features it has as
// #defines: LIGHTING, POSITIONAL (a light at a point), TEXTURING, POINTS.
const char* const vertex_source = R"(
attribute vec3 a_position;
attribute vec3 a_normal;
attribute vec4 a_color;
attribute vec2 a_texcoord;
attribute vec3 a_lit_position;
uniform mat4 u_mvp;
uniform mat4 u_modelview;
uniform mat3 u_normal_matrix;
uniform bool u_normalize;
uniform vec4 u_light_vector;
uniform vec4 u_half_vector;
uniform vec4 u_scene_color;
uniform vec4 u_ambient_product;
uniform vec4 u_diffuse_product;
uniform vec4 u_specular_product;
uniform vec4 u_attenuation;
uniform float u_shininess;
uniform float u_point_size;
uniform vec4 u_viewport;
varying vec4 v_color;
varying vec2 v_texcoord;
void main() {
  gl_Position = u_mvp * vec4(a_position, 1.0);
  gl_PointSize = u_point_size;
#ifdef POINTS
  // GL 1.1's square points: the size rounded to a whole number of pixels,
  // centred on a pixel's middle for odd sizes, on a pixel corner for even.
  // The window position by the viewport transform as the rasterizer does it
  // (scale, then offset), so that points on a pixel edge fall on the same
  // side.
  float size = max(floor(u_point_size + 0.5), 1.0);
  vec2 scale = u_viewport.zw * 0.5;
  vec2 offset = u_viewport.xy + scale;
  vec2 window = gl_Position.xy * (1.0 / gl_Position.w) * scale + offset;
  vec2 centre = mod(size, 2.0) == 1.0 ? floor(window) + 0.5 : floor(window + 0.5);
  gl_Position.xy = (centre - offset) / scale * gl_Position.w;
  gl_PointSize = size;
#endif
#ifdef TEXTURING
  v_texcoord = a_texcoord;
#else
  v_texcoord = vec2(0.0);
#endif
#ifndef LIGHTING
  v_color = clamp(a_color, 0.0, 1.0);
#else
  vec3 n = u_normal_matrix * a_normal;
  if (u_normalize) n = normalize(n);
#ifdef POSITIONAL
  vec3 to_light = u_light_vector.xyz - (u_modelview * vec4(a_lit_position, 1.0)).xyz;
  float d = length(to_light);
  vec3 l = to_light / d;
  vec3 h = normalize(l + vec3(0.0, 0.0, 1.0));
  float attenuation = 1.0 / (u_attenuation.x + u_attenuation.y * d + u_attenuation.z * d * d);
#else
  vec3 l = u_light_vector.xyz;
  vec3 h = u_half_vector.xyz;
  float attenuation = 1.0;
#endif
  float n_dot_l = dot(n, l);
  vec3 c = u_scene_color.rgb + attenuation * u_ambient_product.rgb;
  if (n_dot_l > 0.0) {
    c += attenuation * n_dot_l * u_diffuse_product.rgb;
    float n_dot_h = max(dot(n, h), 0.0);
    float specular = u_shininess == 0.0 ? 1.0 : pow(n_dot_h, u_shininess);
    c += attenuation * specular * u_specular_product.rgb;
  }
  v_color = vec4(clamp(c, 0.0, 1.0), clamp(u_scene_color.a, 0.0, 1.0));
#endif
}
)";

// Colours arrive already clamped from the vertex shader, so texturing is one multiplication. GLES
// 2 makes highp optional in fragment shaders, hence the fallback to mediump. Where u_repeat is 1
// the coordinate wraps by fract: 2.25 samples at 0.25, and -0.25 at 0.75.
const char* const fragment_source = R"(
#ifdef GL_FRAGMENT_PRECISION_HIGH
precision highp float;
#else
precision mediump float;
#endif
uniform sampler2D u_texture;
uniform vec2 u_repeat;
varying vec4 v_color;
varying vec2 v_texcoord;
void main() {
#ifdef TEXTURING
  // 0 leaves the coordinate exactly as it is.
  vec2 uv = mix(v_texcoord, fract(v_texcoord), u_repeat);
  gl_FragColor = v_color * texture2D(u_texture, uv);
#else
  gl_FragColor = v_color;
#endif
}
)";

// Bits that combine into an index of Gl11State::programs: a lit, textured draw is 1 + 4 = 5. Four
// bits give 16 combinations, which is shader_variants; a fifth feature needs that array doubled.
enum Variant { V_LIGHTING = 1, V_POSITIONAL = 2, V_TEXTURING = 4, V_POINTS = 8 };

// Indices into ShaderProgram::locations. L_COUNT is 16 here and must stay within that array's 24
// entries.
enum Location {
  L_MVP, L_MODELVIEW, L_NORMAL_MATRIX, L_NORMALIZE, L_LIGHT_VECTOR, L_HALF_VECTOR, L_SCENE_COLOR,
  L_AMBIENT_PRODUCT, L_DIFFUSE_PRODUCT, L_SPECULAR_PRODUCT, L_ATTENUATION, L_SHININESS, L_POINT_SIZE,
  L_VIEWPORT, L_REPEAT, L_TEXTURE, L_COUNT
};
// In the order of Location, since build_program pairs the two by index; a new uniform goes at the
// same place in both.
const char* const location_names[L_COUNT] = {
    "u_mvp", "u_modelview", "u_normal_matrix", "u_normalize", "u_light_vector", "u_half_vector",
    "u_scene_color", "u_ambient_product", "u_diffuse_product", "u_specular_product", "u_attenuation",
    "u_shininess", "u_point_size", "u_viewport", "u_repeat", "u_texture"};

// Fixed attribute numbers, shared by the variants, so that the pointers set once in build_buffers
// hold whichever program is in use. They run from 0 without gaps, which the enabling loop there
// relies on.
enum Attribute { A_POSITION, A_NORMAL, A_COLOR, A_TEXCOORD, A_LIT_POSITION };

// The attributes read from buffer: the vertices from its start, the
// flat-shading positions from lit_offset on (or, at -1, each vertex lit
// where it stands: the lighting position is the position). Set only when
// they read elsewhere now.
void point_attributes(Gl11State& s, unsigned buffer, long lit_offset) {
  if (s.attribute_buffer == buffer && s.attribute_lit_offset == lit_offset) return;
  gles.BindBuffer(GL_ARRAY_BUFFER, buffer);
  if (s.attribute_buffer != buffer) {
    const int stride = sizeof(Vertex);
    gles.VertexAttribPointer(A_POSITION, 3, GL_FLOAT, 0, stride, reinterpret_cast<void*>(offsetof(Vertex, position)));
    gles.VertexAttribPointer(A_NORMAL, 3, GL_FLOAT, 0, stride, reinterpret_cast<void*>(offsetof(Vertex, normal)));
    gles.VertexAttribPointer(A_COLOR, 4, GL_FLOAT, 0, stride, reinterpret_cast<void*>(offsetof(Vertex, color)));
    gles.VertexAttribPointer(A_TEXCOORD, 2, GL_FLOAT, 0, stride,
                             reinterpret_cast<void*>(offsetof(Vertex, texcoord)));
  }
  if (lit_offset < 0) {
    gles.VertexAttribPointer(A_LIT_POSITION, 3, GL_FLOAT, 0, sizeof(Vertex),
                             reinterpret_cast<void*>(offsetof(Vertex, position)));
  } else {
    gles.VertexAttribPointer(A_LIT_POSITION, 3, GL_FLOAT, 0, 0, reinterpret_cast<void*>(lit_offset));
  }
  s.attribute_buffer = buffer;
  s.attribute_lit_offset = lit_offset;
}

void bind_index_buffer(Gl11State& s, unsigned buffer) {
  if (s.bound_index_buffer == buffer) return;
  gles.BindBuffer(GL_ELEMENT_ARRAY_BUFFER, buffer);
  s.bound_index_buffer = buffer;
}

// ---- kept streams -----------------------------------------------------------

// Streams shorter than this are sent each time: their upload costs less
// than keeping them.
constexpr size_t kept_stream_min_vertices = 64;
// A kept stream goes after this many frames without a draw.
constexpr uint64_t kept_stream_frames = 3;
// At most this many bytes are kept; past it streams are sent each time.
constexpr size_t kept_bytes_limit = 64u << 20;

uint64_t hash_bytes(const void* data, size_t size, uint64_t h) {
  const unsigned char* p = static_cast<const unsigned char*>(data);
  size_t i = 0;
  for (; i + 8 <= size; i += 8) {
    uint64_t word;
    std::memcpy(&word, p + i, 8);
    h = (h ^ (word * 0x9E3779B97F4A7C15ull)) * 0xFF51AFD7ED558CCDull;
    h ^= h >> 29;
  }
  for (; i < size; ++i) h = (h ^ p[i]) * 0x100000001B3ull;
  return (h ^ size) * 0xC4CEB9FE1A85EC53ull;
}

bool holds(const CachedStream& kept, const void* vertices, long vertex_bytes, const void* lit, long lit_bytes,
           const std::vector<uint16_t>* indices) {
  const long index_bytes = indices ? static_cast<long>(indices->size() * sizeof(uint16_t)) : 0;
  if (kept.vertex_bytes != vertex_bytes || kept.lit_bytes != lit_bytes || (kept.index_buffer != 0) != (indices != nullptr) ||
      static_cast<long>(kept.bytes.size()) != vertex_bytes + lit_bytes + index_bytes) {
    return false;
  }
  const unsigned char* at = kept.bytes.data();
  return std::memcmp(at, vertices, static_cast<size_t>(vertex_bytes)) == 0 &&
         (lit_bytes == 0 || std::memcmp(at + vertex_bytes, lit, static_cast<size_t>(lit_bytes)) == 0) &&
         (index_bytes == 0 || std::memcmp(at + vertex_bytes + lit_bytes, indices->data(), static_cast<size_t>(index_bytes)) == 0);
}

// Uploads the stream into buffers of its own; null past the byte limit.
CachedStream* keep_stream(Gl11State& s, uint64_t hash, const void* vertices, long vertex_bytes, const void* lit,
                          long lit_bytes, const std::vector<uint16_t>* indices) {
  const long index_bytes = indices ? static_cast<long>(indices->size() * sizeof(uint16_t)) : 0;
  const size_t total = static_cast<size_t>(vertex_bytes + lit_bytes + index_bytes);
  if (s.cached_bytes + total > kept_bytes_limit) return nullptr;
  CachedStream kept;
  kept.hash = hash;
  kept.vertex_bytes = vertex_bytes;
  kept.lit_bytes = lit_bytes;
  kept.last_frame = s.frame;
  kept.bytes.resize(total);
  std::memcpy(kept.bytes.data(), vertices, static_cast<size_t>(vertex_bytes));
  if (lit_bytes) std::memcpy(kept.bytes.data() + vertex_bytes, lit, static_cast<size_t>(lit_bytes));
  if (index_bytes) std::memcpy(kept.bytes.data() + vertex_bytes + lit_bytes, indices->data(), static_cast<size_t>(index_bytes));
  gles.GenBuffers(1, &kept.buffer);
  gles.BindBuffer(GL_ARRAY_BUFFER, kept.buffer);
  s.attribute_buffer = 0;  // the attributes still read the old buffer
  gles.BufferData(GL_ARRAY_BUFFER, vertex_bytes + lit_bytes, kept.bytes.data(), GL_STATIC_DRAW);
  if (indices) {
    gles.GenBuffers(1, &kept.index_buffer);
    bind_index_buffer(s, kept.index_buffer);
    gles.BufferData(GL_ELEMENT_ARRAY_BUFFER, index_bytes, kept.bytes.data() + vertex_bytes + lit_bytes, GL_STATIC_DRAW);
  }
  s.cached_bytes += total;
  return &s.stream_cache.emplace(hash, std::move(kept))->second;
}

void let_go(Gl11State& s, CachedStream& kept) {
  gles.DeleteBuffers(1, &kept.buffer);
  if (kept.index_buffer) gles.DeleteBuffers(1, &kept.index_buffer);
  if (s.attribute_buffer == kept.buffer) s.attribute_buffer = 0;
  if (s.bound_index_buffer == kept.index_buffer) s.bound_index_buffer = 0;
  s.cached_bytes -= kept.bytes.size();
}

// The kept stream for this draw: one already kept, or one kept now on its
// second sighting; null when it is to be sent as it is.
CachedStream* kept_stream_for(Gl11State& s, const std::vector<Vertex>& vertices, long vertex_bytes, long lit_bytes,
                              const std::vector<uint16_t>* indices) {
  if (vertices.size() < kept_stream_min_vertices) return nullptr;
  const void* lit = lit_bytes ? static_cast<const void*>(s.lit_positions.data()) : nullptr;
  uint64_t hash = hash_bytes(vertices.data(), static_cast<size_t>(vertex_bytes), 0x243F6A8885A308D3ull);
  if (lit_bytes) hash = hash_bytes(lit, static_cast<size_t>(lit_bytes), hash);
  if (indices) hash = hash_bytes(indices->data(), indices->size() * sizeof(uint16_t), hash ^ 1);
  const auto range = s.stream_cache.equal_range(hash);
  for (auto it = range.first; it != range.second; ++it) {
    if (holds(it->second, vertices.data(), vertex_bytes, lit, lit_bytes, indices)) {
      it->second.last_frame = s.frame;
      return &it->second;
    }
  }
  const auto seen = s.streams_seen.find(hash);
  if (seen == s.streams_seen.end()) {
    s.streams_seen.emplace(hash, s.frame);
    return nullptr;
  }
  s.streams_seen.erase(seen);
  return keep_stream(s, hash, vertices.data(), vertex_bytes, lit, lit_bytes, indices);
}


// Returns the shader's name, or 0 after printing the driver's log when it does not compile.
unsigned compile_shader(unsigned type, const char* source, int variant) {
  // With all four features the text is 82 characters, so 160 leaves room; a longer set would be
  // cut off by snprintf.
  char defines[160];
  std::snprintf(defines, sizeof defines, "#version 100\n%s%s%s%s", (variant & V_LIGHTING) ? "#define LIGHTING\n" : "",
                (variant & V_POSITIONAL) ? "#define POSITIONAL\n" : "",
                (variant & V_TEXTURING) ? "#define TEXTURING\n" : "", (variant & V_POINTS) ? "#define POINTS\n" : "");
  // The #version line has to come before anything else in GLSL, so the defines go in front of the
  // source as a first string. The null lengths below tell GL that both strings end in a zero.
  const char* parts[2] = {defines, source};
  const unsigned shader = gles.CreateShader(type);
  gles.ShaderSource(shader, 2, parts, nullptr);
  gles.CompileShader(shader);
  int ok = 0;
  gles.GetShaderiv(shader, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    char log[1024] = "";
    gles.GetShaderInfoLog(shader, sizeof log, nullptr, log);
    std::fprintf(stderr, "spindora gl11: a shader did not compile: %s\n", log);
    gles.DeleteShader(shader);
    return 0;
  }
  return shader;
}

// Builds the program of a variant; false if it cannot be built.
bool build_program(ShaderProgram& p, int variant) {
  const unsigned vs = compile_shader(GL_VERTEX_SHADER, vertex_source, variant);
  const unsigned fs = compile_shader(GL_FRAGMENT_SHADER, fragment_source, variant);
  if (!vs || !fs) return false;
  const unsigned program = gles.CreateProgram();
  gles.AttachShader(program, vs);
  gles.AttachShader(program, fs);
  // Attribute numbers take effect only at linking, so these calls must come before LinkProgram.
  gles.BindAttribLocation(program, A_POSITION, "a_position");
  gles.BindAttribLocation(program, A_NORMAL, "a_normal");
  gles.BindAttribLocation(program, A_COLOR, "a_color");
  gles.BindAttribLocation(program, A_TEXCOORD, "a_texcoord");
  gles.BindAttribLocation(program, A_LIT_POSITION, "a_lit_position");
  gles.LinkProgram(program);
  // The shaders are still attached, so this only marks them: GL frees them together with the
  // program.
  gles.DeleteShader(vs);
  gles.DeleteShader(fs);
  int ok = 0;
  gles.GetProgramiv(program, GL_LINK_STATUS, &ok);
  if (!ok) {
    char log[1024] = "";
    gles.GetProgramInfoLog(program, sizeof log, nullptr, log);
    std::fprintf(stderr, "spindora gl11: the shaders did not link: %s\n", log);
    return false;
  }
  p.id = program;
  // A uniform that the variant does not use gets location -1, which glUniform calls ignore without
  // an error.
  for (int i = 0; i < L_COUNT; ++i) p.locations[i] = gles.GetUniformLocation(program, location_names[i]);
  // glUniform writes to the program in use, so it is made current first. The sampler stays on
  // texture unit 0 from here on. s.current_program is not touched: it cannot name this variant
  // yet, so use_program still does its own switch.
  gles.UseProgram(program);
  gles.Uniform1i(p.locations[L_TEXTURE], 0);
  return true;
}

// The vertex and index buffers, with the attributes read from the first.
void build_buffers(Gl11State& s) {
  gles.GenBuffers(1, &s.buffer);
  gles.GenBuffers(1, &s.index_buffer);
  point_attributes(s, s.buffer, -1);
  bind_index_buffer(s, s.index_buffer);
  for (unsigned a = A_POSITION; a <= A_LIT_POSITION; ++a) gles.EnableVertexAttribArray(a);
}

// Scales a vector to length 1; a zero vector stays zero instead of being divided by zero.
void normalize3(float* v) {
  const float length = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
  if (length > 0.0f) {
    v[0] /= length;
    v[1] /= length;
    v[2] /= length;
  }
}

// Only filters without mipmaps count as complete. TextureInfo starts with
// GL_NEAREST_MIPMAP_LINEAR, so a texture whose filter was never set draws untextured even with an
// image.
bool texture_complete(const Gl11State& s) {
  const auto found = s.textures.find(s.bound_texture);
  if (found == s.textures.end() || !found->second.has_image) return false;
  const GLint filter = found->second.min_filter;
  return filter == GL_NEAREST || filter == GL_LINEAR;
}

// Works out the values from the layer's state alone; points and viewport are left for
// draw_vertices to fill in. Everything starts at zero, so a field skipped by an early return has a
// defined value when the sets are compared.
DrawUniforms uniforms_of(const Gl11State& s) {
  DrawUniforms u{};
  const Matrix& modelview = s.modelview.entries.back();
  // The projection stands on the left because a vertex goes through the modelview matrix first.
  const Matrix mvp = multiply(s.projection.entries.back(), modelview);
  std::memcpy(u.mvp, mvp.m, sizeof u.mvp);
  std::memcpy(u.modelview, modelview.m, sizeof u.modelview);
  // An incomplete texture leaves texturing off, as GL 1.1 has it.
  u.texturing = s.texture_2d && texture_complete(s);
  if (u.texturing) {
    const TextureInfo& info = s.textures.find(s.bound_texture)->second;
    u.repeat[0] = info.odd_size && info.wrap_s == GL_REPEAT ? 1.0f : 0.0f;
    u.repeat[1] = info.odd_size && info.wrap_t == GL_REPEAT ? 1.0f : 0.0f;
  }
  u.point_size = s.point_size;
  u.lighting = s.lighting;
  // Without lighting the shader takes the vertex colour, and send_uniforms skips the lighting
  // fields left at zero.
  if (!s.lighting) return u;

  normal_matrix(modelview, u.normal_matrix);
  u.normalize = s.normalize;
  const MaterialState& m = s.front;
  const LightState& l = s.light;
  // The part of the colour that depends on no light: emission plus material ambient times the
  // model's ambient. With the initial values that is 0 + 0.2 * 0.2 = 0.04 a channel.
  for (int i = 0; i < 3; ++i) u.scene_color[i] = m.emission[i] + m.ambient[i] * s.model_ambient[i];
  // Alpha comes from the diffuse material alone; the light has no part in it.
  u.scene_color[3] = m.diffuse[3];
  u.shininess = m.shininess;
  // With light 0 off the products and the light vector stay zero, and positional stays 0. The
  // directional variant then finds n_dot_l = 0 and gives just the scene colour.
  if (!s.light0) return u;
  for (int i = 0; i < 3; ++i) {
    u.ambient_product[i] = m.ambient[i] * l.ambient[i];
    u.diffuse_product[i] = m.diffuse[i] * l.diffuse[i];
    u.specular_product[i] = m.specular[i] * l.specular[i];
  }
  // Read only by the positional variant. Factors 1, 0.5, 0 at distance 2 give 1 / (1 + 1) = 0.5; a
  // directional light is not attenuated.
  u.attenuation[0] = l.attenuation[0];
  u.attenuation[1] = l.attenuation[1];
  u.attenuation[2] = l.attenuation[2];
  if (l.position[3] == 0.0f) {
    // A directional light: its unit direction and the half-way vector
    // towards a viewer at infinity, the same for every vertex.
    std::memcpy(u.light_vector, l.position, 3 * sizeof(float));
    // The initial light (0, 0, 1) stays as it is, and its half-way vector (0, 0, 2) becomes (0, 0,
    // 1). A light pointing exactly away from the viewer, (0, 0, -1), gives a zero half-way vector,
    // which normalize3 leaves alone.
    normalize3(u.light_vector);
    u.half_vector[0] = u.light_vector[0];
    u.half_vector[1] = u.light_vector[1];
    u.half_vector[2] = u.light_vector[2] + 1.0f;
    normalize3(u.half_vector);
  } else {
    u.positional = 1;
    // Homogeneous to ordinary coordinates: (2, 4, 6, 2) is the point (1, 2, 3). The test above
    // keeps the divisor from being zero.
    for (int i = 0; i < 3; ++i) u.light_vector[i] = l.position[i] / l.position[3];
  }
  return u;
}

// Needs p and u in scope, and brings its own semicolon, so its uses have none. The comparison is
// by bytes: 0.0 and -0.0 count as different, which costs one extra call and nothing else.
#define SEND_IF_CHANGED(field, call)                                                      \
  if (!p.sent_valid || std::memcmp(&u.field, &p.sent.field, sizeof u.field) != 0) call;

// The program p must be the one in use. Uniform values belong to a program object, so each
// ShaderProgram remembers its own last set.
void send_uniforms(ShaderProgram& p, const DrawUniforms& u) {
  const int* at = p.locations;
  // The 0 is the transpose flag, which GLES 2 requires to be false: matrices go out column by
  // column.
  SEND_IF_CHANGED(mvp, gles.UniformMatrix4fv(at[L_MVP], 1, 0, u.mvp))
  if (u.lighting) {
    SEND_IF_CHANGED(modelview, gles.UniformMatrix4fv(at[L_MODELVIEW], 1, 0, u.modelview))
    SEND_IF_CHANGED(normal_matrix, gles.UniformMatrix3fv(at[L_NORMAL_MATRIX], 1, 0, u.normal_matrix))
    SEND_IF_CHANGED(normalize, gles.Uniform1i(at[L_NORMALIZE], u.normalize))
    SEND_IF_CHANGED(light_vector, gles.Uniform4fv(at[L_LIGHT_VECTOR], 1, u.light_vector))
    SEND_IF_CHANGED(half_vector, gles.Uniform4fv(at[L_HALF_VECTOR], 1, u.half_vector))
    SEND_IF_CHANGED(scene_color, gles.Uniform4fv(at[L_SCENE_COLOR], 1, u.scene_color))
    SEND_IF_CHANGED(ambient_product, gles.Uniform4fv(at[L_AMBIENT_PRODUCT], 1, u.ambient_product))
    SEND_IF_CHANGED(diffuse_product, gles.Uniform4fv(at[L_DIFFUSE_PRODUCT], 1, u.diffuse_product))
    SEND_IF_CHANGED(specular_product, gles.Uniform4fv(at[L_SPECULAR_PRODUCT], 1, u.specular_product))
    SEND_IF_CHANGED(attenuation, gles.Uniform4fv(at[L_ATTENUATION], 1, u.attenuation))
    SEND_IF_CHANGED(shininess, gles.Uniform1f(at[L_SHININESS], u.shininess))
  }
  // Sent in all variants, since the vertex shader writes gl_PointSize in all of them.
  SEND_IF_CHANGED(point_size, gles.Uniform1f(at[L_POINT_SIZE], u.point_size))
  if (u.points) SEND_IF_CHANGED(viewport, gles.Uniform4fv(at[L_VIEWPORT], 1, u.viewport))
  if (u.texturing) SEND_IF_CHANGED(repeat, gles.Uniform2fv(at[L_REPEAT], 1, u.repeat))
  // A variant always has the same features, so what it leaves unsent it
  // never reads.
  p.sent = u;
  // Until this is set the comparisons are bypassed, because the zeros in a new p.sent were never
  // sent.
  p.sent_valid = true;
}

// The program for the draw's features, built if it is not there yet; null
// when it cannot be built.
ShaderProgram* use_program(Gl11State& s, const DrawUniforms& u) {
  // A textured draw lit by a positional light gives 1 + 2 + 4 = 7.
  const int variant = (u.lighting ? V_LIGHTING : 0) | (u.lighting && u.positional ? V_POSITIONAL : 0) |
                      (u.texturing ? V_TEXTURING : 0) | (u.points ? V_POINTS : 0);
  ShaderProgram& p = s.programs[variant];
  if (!p.id && !build_program(p, variant)) {
    s.broken = true;
    return nullptr;
  }
  // Starts at -1, which matches no variant, so the first draw always selects its program.
  if (s.current_program != variant) {
    gles.UseProgram(p.id);
    s.current_program = variant;
  }
  return &p;
}

}  // namespace

// Loads GLES and makes the buffers once per state; the programs wait for use_program. A failed
// load is remembered in broken, so later draws return at once instead of trying again.
bool prepare_gles(Gl11State& s) {
  if (s.ready) return true;
  if (s.broken) return false;
  if (!gles_load()) {
    s.broken = true;
    return false;
  }
  build_buffers(s);
  s.ready = true;
  return true;
}

void end_stream_frame(Gl11State& s) {
  ++s.frame;
  for (auto it = s.stream_cache.begin(); it != s.stream_cache.end();) {
    if (it->second.last_frame + kept_stream_frames < s.frame) {
      let_go(s, it->second);
      it = s.stream_cache.erase(it);
    } else {
      ++it;
    }
  }
  // A stream seen once counts for the frame it came in and the next.
  for (auto it = s.streams_seen.begin(); it != s.streams_seen.end();) {
    it = it->second + 1 < s.frame ? s.streams_seen.erase(it) : std::next(it);
  }
}

// The vertices go first in the buffer; the positions flat shading lights at,
// if any, follow them.
void draw_vertices(Gl11State& s, GLenum mode, const std::vector<Vertex>& vertices,
                   const std::vector<uint16_t>* indices) {
  if (!prepare_gles(s)) return;
  DrawUniforms u = uniforms_of(s);
  u.points = mode == GL_POINTS;
  for (int i = 0; i < 4; ++i) u.viewport[i] = static_cast<float>(s.viewport[i]);
  ShaderProgram* program = use_program(s, u);
  if (!program) return;
  send_uniforms(*program, u);
  const long vertex_bytes = static_cast<long>(vertices.size() * sizeof(Vertex));
  const long lit_bytes = indices ? 0 : static_cast<long>(s.lit_positions.size() * sizeof(float));
  if (const CachedStream* kept = kept_stream_for(s, vertices, vertex_bytes, lit_bytes, indices)) {
    point_attributes(s, kept->buffer, lit_bytes ? vertex_bytes : -1);
    if (indices) {
      bind_index_buffer(s, kept->index_buffer);
      gles.DrawElements(mode, static_cast<int>(indices->size()), GL_UNSIGNED_SHORT, nullptr);
    } else {
      gles.DrawArrays(mode, 0, static_cast<int>(vertices.size()));
    }
    return;
  }
  point_attributes(s, s.buffer, lit_bytes ? vertex_bytes : -1);
  if (!lit_bytes) gles.BufferData(GL_ARRAY_BUFFER, vertex_bytes, vertices.data(), GL_STREAM_DRAW);
  if (lit_bytes) {
    gles.BufferData(GL_ARRAY_BUFFER, vertex_bytes + lit_bytes, nullptr, GL_STREAM_DRAW);
    gles.BufferSubData(GL_ARRAY_BUFFER, 0, vertex_bytes, vertices.data());
    gles.BufferSubData(GL_ARRAY_BUFFER, vertex_bytes, lit_bytes, s.lit_positions.data());
  }
  if (indices) {
    bind_index_buffer(s, s.index_buffer);
    gles.BufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<long>(indices->size() * sizeof(uint16_t)), indices->data(),
                    GL_STREAM_DRAW);
    gles.DrawElements(mode, static_cast<int>(indices->size()), GL_UNSIGNED_SHORT, nullptr);
  } else {
    gles.DrawArrays(mode, 0, static_cast<int>(vertices.size()));
  }
}
