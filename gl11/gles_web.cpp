// The GLES 2 entry points under emscripten: the WebGL 1 library's
// emscripten_gl* functions (the plain gl* names are the layer's own), and
// the current WebGL context's handle. Handles are never reused, so a new
// context always shows as a change.
#include <emscripten/html5_webgl.h>
#include <webgl/webgl1.h>

#include "gl11/gles.h"

Gles gles;

bool gles_load() {
#define GL11_GLES_ASSIGN(ret, name, params) gles.name = emscripten_gl##name;
  GL11_GLES_FUNCTIONS(GL11_GLES_ASSIGN)
#undef GL11_GLES_ASSIGN
  return true;
}

uintptr_t gles_current_context() { return static_cast<uintptr_t>(emscripten_webgl_get_current_context()); }
