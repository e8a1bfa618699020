// The GLES 2 entry points on a native system, each taken from
// eglGetProcAddress (libGLESv2 is never linked, so its gl* names cannot meet
// the layer's own), and the current context as EGL names it.
#include <EGL/egl.h>

#include <cstdio>

#include "gl11/gles.h"

Gles gles;

bool gles_load() {
  static bool loaded = false;
  if (loaded) return true;
#define GL11_GLES_LOAD(ret, name, params)                                              \
  gles.name = reinterpret_cast<ret(*) params>(eglGetProcAddress("gl" #name));          \
  if (!gles.name) {                                                                    \
    std::fprintf(stderr, "spindora gl11: the GLES 2 entry point gl%s is missing\n", #name); \
    return false;                                                                      \
  }
  GL11_GLES_FUNCTIONS(GL11_GLES_LOAD)
#undef GL11_GLES_LOAD
  loaded = true;
  return true;
}

// EGL may hand a new context the address of one destroyed before it; a
// platform that destroys and makes contexts natively would need more than
// this to tell them apart. The tests make each new context while the old one
// still exists.
uintptr_t gles_current_context() { return reinterpret_cast<uintptr_t>(eglGetCurrentContext()); }
