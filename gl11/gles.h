// The OpenGL ES 2 entry points the GL 1.1 layer draws with, as one table of
// function pointers. The layer defines the GL 1.1 names itself (glEnable,
// glTexImage2D, ...), which GLES 2 shares, so it never calls GLES 2 by those
// names: natively the table is filled through eglGetProcAddress, under
// emscripten with the emscripten_gl* functions of the WebGL library.
// Parameters are spelled in plain C types, so that this header needs neither
// GL/gl.h nor GLES2/gl2.h (the two cannot share one file).
#pragma once

#include <cstdint>

// X(return type, name without the gl prefix, parameter list)
#define GL11_GLES_FUNCTIONS(X)                                                                                  \
  X(void, AttachShader, (unsigned program, unsigned shader))                                                     \
  X(void, BindAttribLocation, (unsigned program, unsigned index, const char* name))                              \
  X(void, BindBuffer, (unsigned target, unsigned buffer))                                                        \
  X(void, BindTexture, (unsigned target, unsigned texture))                                                      \
  X(void, BlendFunc, (unsigned sfactor, unsigned dfactor))                                                       \
  X(void, BufferData, (unsigned target, long size, const void* data, unsigned usage))                            \
  X(void, BufferSubData, (unsigned target, long offset, long size, const void* data))                            \
  X(void, Clear, (unsigned mask))                                                                                \
  X(void, ClearColor, (float red, float green, float blue, float alpha))                                         \
  X(void, ClearDepthf, (float depth))                                                                            \
  X(void, ColorMask, (unsigned char red, unsigned char green, unsigned char blue, unsigned char alpha))          \
  X(void, CompileShader, (unsigned shader))                                                                      \
  X(unsigned, CreateProgram, ())                                                                                 \
  X(unsigned, CreateShader, (unsigned type))                                                                     \
  X(void, CullFace, (unsigned mode))                                                                             \
  X(void, DeleteBuffers, (int n, const unsigned* buffers))                                                       \
  X(void, DeleteShader, (unsigned shader))                                                                       \
  X(void, DeleteTextures, (int n, const unsigned* textures))                                                     \
  X(void, DepthFunc, (unsigned func))                                                                            \
  X(void, DepthMask, (unsigned char flag))                                                                       \
  X(void, Disable, (unsigned cap))                                                                               \
  X(void, DrawArrays, (unsigned mode, int first, int count))                                                     \
  X(void, DrawElements, (unsigned mode, int count, unsigned type, const void* indices))                          \
  X(void, Enable, (unsigned cap))                                                                                \
  X(void, EnableVertexAttribArray, (unsigned index))                                                             \
  X(void, Finish, ())                                                                                            \
  X(void, Flush, ())                                                                                             \
  X(void, FrontFace, (unsigned mode))                                                                            \
  X(void, GenBuffers, (int n, unsigned* buffers))                                                                \
  X(void, GenTextures, (int n, unsigned* textures))                                                              \
  X(unsigned, GetError, ())                                                                                      \
  X(void, GetFloatv, (unsigned pname, float* data))                                                              \
  X(void, GetIntegerv, (unsigned pname, int* data))                                                              \
  X(void, GetProgramInfoLog, (unsigned program, int size, int* length, char* log))                               \
  X(void, GetProgramiv, (unsigned program, unsigned pname, int* params))                                         \
  X(void, GetShaderInfoLog, (unsigned shader, int size, int* length, char* log))                                 \
  X(void, GetShaderiv, (unsigned shader, unsigned pname, int* params))                                           \
  X(int, GetUniformLocation, (unsigned program, const char* name))                                               \
  X(unsigned char, IsProgram, (unsigned program))                                                                \
  X(unsigned char, IsTexture, (unsigned texture))                                                                \
  X(void, LineWidth, (float width))                                                                              \
  X(void, LinkProgram, (unsigned program))                                                                       \
  X(void, PixelStorei, (unsigned pname, int param))                                                              \
  X(void, ReadPixels, (int x, int y, int width, int height, unsigned format, unsigned type, void* pixels))       \
  X(void, Scissor, (int x, int y, int width, int height))                                                        \
  X(void, ShaderSource, (unsigned shader, int count, const char* const* strings, const int* lengths))            \
  X(void, TexImage2D, (unsigned target, int level, int internalformat, int width, int height, int border,        \
                       unsigned format, unsigned type, const void* pixels))                                      \
  X(void, TexParameteri, (unsigned target, unsigned pname, int param))                                           \
  X(void, Uniform1f, (int location, float v0))                                                                   \
  X(void, Uniform1i, (int location, int v0))                                                                     \
  X(void, Uniform2fv, (int location, int count, const float* value))                                             \
  X(void, Uniform3fv, (int location, int count, const float* value))                                             \
  X(void, Uniform4fv, (int location, int count, const float* value))                                             \
  X(void, UniformMatrix3fv, (int location, int count, unsigned char transpose, const float* value))              \
  X(void, UniformMatrix4fv, (int location, int count, unsigned char transpose, const float* value))              \
  X(void, UseProgram, (unsigned program))                                                                        \
  X(void, VertexAttribPointer, (unsigned index, int size, unsigned type, unsigned char normalized, int stride,   \
                                const void* pointer))                                                            \
  X(void, Viewport, (int x, int y, int width, int height))

// One pointer per row of the list above, called as gles.BindBuffer(...) and so on. The one
// instance is a namespace-scope global in whichever loader is built, so its pointers start out
// null, and a call through one before gles_load has filled it is a call through a null pointer.
// The native loader stops at the first name it cannot resolve: the rows before it are set by then,
// that one is null, and the later ones have not been reached. A partly filled table is therefore
// possible after a false return, and a later gles_load call starts again from the first row.
struct Gles {
// Turns a row into a pointer member: X(void, DepthMask, (unsigned char flag)) becomes void
// (*DepthMask) (unsigned char flag);. The parentheses around *name matter, since without them the
// row would declare a member function returning void*. The parameter list arrives with its own
// parentheses, which keep its commas from splitting the macro's arguments. Its types must match
// the real entry point exactly: the web loader assigns the function directly, so a mismatch fails
// to compile, but the native one goes through reinterpret_cast, where a wrong type compiles
// silently and goes wrong at the call.
#define GL11_GLES_MEMBER(ret, name, params) ret (*name) params;
  // No semicolon follows because each expanded row brings its own. Both loaders expand the same
  // list, so a new row is declared here and filled there without further edits, provided that "gl"
  // plus its name resolves through eglGetProcAddress and emscripten_gl plus its name exists. Every
  // row is mandatory natively: one unresolved name makes gles_load return false. The loaders
  // assign by member name, so the order of rows affects only the layout of the struct and which
  // missing name is reported first. The helper macro is dropped right afterwards, while the list
  // macro has to stay defined for the loaders.
  GL11_GLES_FUNCTIONS(GL11_GLES_MEMBER)
#undef GL11_GLES_MEMBER
};

// The table, valid once gles_load has succeeded.
extern Gles gles;

// Fills the table. False (with a line on stderr naming the first missing
// entry point) when the system offers no GLES 2.
bool gles_load();

// An identifier of the GL context current in this thread, 0 for none. A new
// context starts with GL's initial state, so the layer starts over when this
// changes.
uintptr_t gles_current_context();
