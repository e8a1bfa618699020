// Drawing on GLES 2: one shader pair that does GL 1.1's fixed-function work
// for the layer (the vertex transform, one light by GL's lighting formula per
// vertex in eye space, colour clamping, texture modulation), the vertex
// buffer that each glBegin block is sent through, and the uniforms worked out
// from the layer's state before each draw.
#include <cmath>
#include <cstddef>
#include <cstdio>
#include <cstring>

#include "gl11/context.h"
#include "gl11/gles.h"

namespace {

const char* const vertex_source = R"(#version 100
attribute vec3 a_position;
attribute vec3 a_normal;
attribute vec4 a_color;
attribute vec2 a_texcoord;
attribute vec3 a_lit_position;
uniform mat4 u_mvp;
uniform mat4 u_modelview;
uniform mat3 u_normal_matrix;
uniform bool u_lighting;
uniform bool u_positional;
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
uniform bool u_points;
uniform vec4 u_viewport;
varying vec4 v_color;
varying vec2 v_texcoord;
void main() {
  gl_Position = u_mvp * vec4(a_position, 1.0);
  gl_PointSize = u_point_size;
  if (u_points) {
    // GL 1.1's square points: the size rounded to a whole number of pixels,
    // centred on a pixel's middle for odd sizes, on a pixel corner for even.
    // The window position by the viewport transform as the rasterizer
    // does it (scale, then offset), so that points on a pixel edge fall on
    // the same side.
    float size = max(floor(u_point_size + 0.5), 1.0);
    vec2 scale = u_viewport.zw * 0.5;
    vec2 offset = u_viewport.xy + scale;
    vec2 window = gl_Position.xy * (1.0 / gl_Position.w) * scale + offset;
    vec2 centre = mod(size, 2.0) == 1.0 ? floor(window) + 0.5 : floor(window + 0.5);
    gl_Position.xy = (centre - offset) / scale * gl_Position.w;
    gl_PointSize = size;
  }
  v_texcoord = a_texcoord;
  if (!u_lighting) {
    v_color = clamp(a_color, 0.0, 1.0);
    return;
  }
  vec3 n = u_normal_matrix * a_normal;
  if (u_normalize) n = normalize(n);
  vec3 l = u_light_vector.xyz;
  vec3 h = u_half_vector.xyz;
  float attenuation = 1.0;
  if (u_positional) {
    vec3 to_light = u_light_vector.xyz - (u_modelview * vec4(a_lit_position, 1.0)).xyz;
    float d = length(to_light);
    l = to_light / d;
    h = normalize(l + vec3(0.0, 0.0, 1.0));
    attenuation = 1.0 / (u_attenuation.x + u_attenuation.y * d + u_attenuation.z * d * d);
  }
  float n_dot_l = dot(n, l);
  vec3 c = u_scene_color.rgb + attenuation * u_ambient_product.rgb;
  if (n_dot_l > 0.0) {
    c += attenuation * n_dot_l * u_diffuse_product.rgb;
    float n_dot_h = max(dot(n, h), 0.0);
    float specular = u_shininess == 0.0 ? 1.0 : pow(n_dot_h, u_shininess);
    c += attenuation * specular * u_specular_product.rgb;
  }
  v_color = vec4(clamp(c, 0.0, 1.0), clamp(u_scene_color.a, 0.0, 1.0));
}
)";

const char* const fragment_source = R"(#version 100
#ifdef GL_FRAGMENT_PRECISION_HIGH
precision highp float;
#else
precision mediump float;
#endif
uniform bool u_texturing;
uniform sampler2D u_texture;
varying vec4 v_color;
varying vec2 v_texcoord;
void main() {
  vec4 c = v_color;
  if (u_texturing) c *= texture2D(u_texture, v_texcoord);
  gl_FragColor = c;
}
)";

enum Location {
  L_MVP, L_MODELVIEW, L_NORMAL_MATRIX, L_LIGHTING, L_POSITIONAL, L_NORMALIZE, L_TEXTURING, L_LIGHT_VECTOR,
  L_HALF_VECTOR, L_SCENE_COLOR, L_AMBIENT_PRODUCT, L_DIFFUSE_PRODUCT, L_SPECULAR_PRODUCT, L_ATTENUATION,
  L_SHININESS, L_POINT_SIZE, L_POINTS, L_VIEWPORT, L_TEXTURE, L_COUNT
};
const char* const location_names[L_COUNT] = {
    "u_mvp", "u_modelview", "u_normal_matrix", "u_lighting", "u_positional", "u_normalize", "u_texturing",
    "u_light_vector", "u_half_vector", "u_scene_color", "u_ambient_product", "u_diffuse_product",
    "u_specular_product", "u_attenuation", "u_shininess", "u_point_size", "u_points", "u_viewport", "u_texture"};

enum Attribute { A_POSITION, A_NORMAL, A_COLOR, A_TEXCOORD, A_LIT_POSITION };

// Vertices are lit where they stand: the lighting position is the position.
void lit_where_drawn() {
  gles.VertexAttribPointer(A_LIT_POSITION, 3, GL_FLOAT, 0, sizeof(Vertex),
                           reinterpret_cast<void*>(offsetof(Vertex, position)));
}


unsigned compile_shader(unsigned type, const char* source) {
  const unsigned shader = gles.CreateShader(type);
  gles.ShaderSource(shader, 1, &source, nullptr);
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

bool build_program(Gl11State& s) {
  const unsigned vs = compile_shader(GL_VERTEX_SHADER, vertex_source);
  const unsigned fs = compile_shader(GL_FRAGMENT_SHADER, fragment_source);
  if (!vs || !fs) return false;
  const unsigned program = gles.CreateProgram();
  gles.AttachShader(program, vs);
  gles.AttachShader(program, fs);
  gles.BindAttribLocation(program, A_POSITION, "a_position");
  gles.BindAttribLocation(program, A_NORMAL, "a_normal");
  gles.BindAttribLocation(program, A_COLOR, "a_color");
  gles.BindAttribLocation(program, A_TEXCOORD, "a_texcoord");
  gles.BindAttribLocation(program, A_LIT_POSITION, "a_lit_position");
  gles.LinkProgram(program);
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
  s.program = program;
  for (int i = 0; i < L_COUNT; ++i) s.locations[i] = gles.GetUniformLocation(program, location_names[i]);
  gles.UseProgram(program);
  gles.Uniform1i(s.locations[L_TEXTURE], 0);

  gles.GenBuffers(1, &s.buffer);
  gles.BindBuffer(GL_ARRAY_BUFFER, s.buffer);
  const int stride = sizeof(Vertex);
  gles.VertexAttribPointer(A_POSITION, 3, GL_FLOAT, 0, stride, reinterpret_cast<void*>(offsetof(Vertex, position)));
  gles.VertexAttribPointer(A_NORMAL, 3, GL_FLOAT, 0, stride, reinterpret_cast<void*>(offsetof(Vertex, normal)));
  gles.VertexAttribPointer(A_COLOR, 4, GL_FLOAT, 0, stride, reinterpret_cast<void*>(offsetof(Vertex, color)));
  gles.VertexAttribPointer(A_TEXCOORD, 2, GL_FLOAT, 0, stride, reinterpret_cast<void*>(offsetof(Vertex, texcoord)));
  lit_where_drawn();
  for (unsigned a = A_POSITION; a <= A_LIT_POSITION; ++a) gles.EnableVertexAttribArray(a);
  return true;
}

void normalize3(float* v) {
  const float length = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
  if (length > 0.0f) {
    v[0] /= length;
    v[1] /= length;
    v[2] /= length;
  }
}

bool texture_complete(const Gl11State& s) {
  const auto found = s.textures.find(s.bound_texture);
  if (found == s.textures.end() || !found->second.has_image) return false;
  const GLint filter = found->second.min_filter;
  return filter == GL_NEAREST || filter == GL_LINEAR;
}

DrawUniforms uniforms_of(const Gl11State& s) {
  DrawUniforms u{};
  const Matrix& modelview = s.modelview.entries.back();
  const Matrix mvp = multiply(s.projection.entries.back(), modelview);
  std::memcpy(u.mvp, mvp.m, sizeof u.mvp);
  std::memcpy(u.modelview, modelview.m, sizeof u.modelview);
  // An incomplete texture leaves texturing off, as GL 1.1 has it.
  u.texturing = s.texture_2d && texture_complete(s);
  u.point_size = s.point_size;
  u.lighting = s.lighting;
  if (!s.lighting) return u;

  normal_matrix(modelview, u.normal_matrix);
  u.normalize = s.normalize;
  const MaterialState& m = s.front;
  const LightState& l = s.light;
  for (int i = 0; i < 3; ++i) u.scene_color[i] = m.emission[i] + m.ambient[i] * s.model_ambient[i];
  u.scene_color[3] = m.diffuse[3];
  u.shininess = m.shininess;
  if (!s.light0) return u;
  for (int i = 0; i < 3; ++i) {
    u.ambient_product[i] = m.ambient[i] * l.ambient[i];
    u.diffuse_product[i] = m.diffuse[i] * l.diffuse[i];
    u.specular_product[i] = m.specular[i] * l.specular[i];
  }
  u.attenuation[0] = l.attenuation[0];
  u.attenuation[1] = l.attenuation[1];
  u.attenuation[2] = l.attenuation[2];
  if (l.position[3] == 0.0f) {
    // A directional light: its unit direction and the half-way vector
    // towards a viewer at infinity, the same for every vertex.
    std::memcpy(u.light_vector, l.position, 3 * sizeof(float));
    normalize3(u.light_vector);
    u.half_vector[0] = u.light_vector[0];
    u.half_vector[1] = u.light_vector[1];
    u.half_vector[2] = u.light_vector[2] + 1.0f;
    normalize3(u.half_vector);
  } else {
    u.positional = 1;
    for (int i = 0; i < 3; ++i) u.light_vector[i] = l.position[i] / l.position[3];
  }
  return u;
}

#define SEND_IF_CHANGED(field, call)                                                      \
  if (!s.sent_valid || std::memcmp(&u.field, &s.sent.field, sizeof u.field) != 0) call;

void send_uniforms(Gl11State& s, const DrawUniforms& u) {
  const int* at = s.locations;
  SEND_IF_CHANGED(mvp, gles.UniformMatrix4fv(at[L_MVP], 1, 0, u.mvp))
  SEND_IF_CHANGED(modelview, gles.UniformMatrix4fv(at[L_MODELVIEW], 1, 0, u.modelview))
  SEND_IF_CHANGED(normal_matrix, gles.UniformMatrix3fv(at[L_NORMAL_MATRIX], 1, 0, u.normal_matrix))
  SEND_IF_CHANGED(lighting, gles.Uniform1i(at[L_LIGHTING], u.lighting))
  SEND_IF_CHANGED(positional, gles.Uniform1i(at[L_POSITIONAL], u.positional))
  SEND_IF_CHANGED(normalize, gles.Uniform1i(at[L_NORMALIZE], u.normalize))
  SEND_IF_CHANGED(texturing, gles.Uniform1i(at[L_TEXTURING], u.texturing))
  SEND_IF_CHANGED(light_vector, gles.Uniform4fv(at[L_LIGHT_VECTOR], 1, u.light_vector))
  SEND_IF_CHANGED(half_vector, gles.Uniform4fv(at[L_HALF_VECTOR], 1, u.half_vector))
  SEND_IF_CHANGED(scene_color, gles.Uniform4fv(at[L_SCENE_COLOR], 1, u.scene_color))
  SEND_IF_CHANGED(ambient_product, gles.Uniform4fv(at[L_AMBIENT_PRODUCT], 1, u.ambient_product))
  SEND_IF_CHANGED(diffuse_product, gles.Uniform4fv(at[L_DIFFUSE_PRODUCT], 1, u.diffuse_product))
  SEND_IF_CHANGED(specular_product, gles.Uniform4fv(at[L_SPECULAR_PRODUCT], 1, u.specular_product))
  SEND_IF_CHANGED(attenuation, gles.Uniform4fv(at[L_ATTENUATION], 1, u.attenuation))
  SEND_IF_CHANGED(shininess, gles.Uniform1f(at[L_SHININESS], u.shininess))
  SEND_IF_CHANGED(point_size, gles.Uniform1f(at[L_POINT_SIZE], u.point_size))
  SEND_IF_CHANGED(points, gles.Uniform1i(at[L_POINTS], u.points))
  SEND_IF_CHANGED(viewport, gles.Uniform4fv(at[L_VIEWPORT], 1, u.viewport))
  s.sent = u;
  s.sent_valid = true;
}

}  // namespace

bool prepare_gles(Gl11State& s) {
  if (s.ready) return true;
  if (s.broken) return false;
  if (!gles_load() || !build_program(s)) {
    s.broken = true;
    return false;
  }
  s.ready = true;
  return true;
}

// The vertices go first in the buffer; the positions flat shading lights at,
// if any, follow them.
void draw_assembled(Gl11State& s, GLenum mode) {
  if (!prepare_gles(s)) return;
  DrawUniforms u = uniforms_of(s);
  u.points = mode == GL_POINTS;
  for (int i = 0; i < 4; ++i) u.viewport[i] = static_cast<float>(s.viewport[i]);
  send_uniforms(s, u);
  const long vertex_bytes = static_cast<long>(s.assembled.size() * sizeof(Vertex));
  const long lit_bytes = static_cast<long>(s.lit_positions.size() * sizeof(float));
  gles.BufferData(GL_ARRAY_BUFFER, vertex_bytes + lit_bytes, nullptr, GL_STREAM_DRAW);
  gles.BufferSubData(GL_ARRAY_BUFFER, 0, vertex_bytes, s.assembled.data());
  if (lit_bytes) {
    gles.BufferSubData(GL_ARRAY_BUFFER, vertex_bytes, lit_bytes, s.lit_positions.data());
    gles.VertexAttribPointer(A_LIT_POSITION, 3, GL_FLOAT, 0, 0, reinterpret_cast<void*>(vertex_bytes));
  }
  gles.DrawArrays(mode, 0, static_cast<int>(s.assembled.size()));
  if (lit_bytes) lit_where_drawn();
}
