// Off-screen EGL contexts for the picture tests (see pbuffer_context.h).
#include "tests/gl11/pbuffer_context.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>

#include <cstdio>

// Builds the chain that off-screen drawing needs: Mesa's surfaceless display, a configuration, a
// pbuffer of the given size, and a context for the chosen API, made current on both draw and read
// sides. Each step uses the result of the one before, so the first failure prints its reason and
// returns false.
bool make_pbuffer_context(ContextApi api, int width, int height) {
  const auto get_platform_display =
      reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(eglGetProcAddress("eglGetPlatformDisplayEXT"));
  if (!get_platform_display) {
    std::fprintf(stderr, "EGL has no eglGetPlatformDisplayEXT\n");
    return false;
  }
  EGLDisplay display = get_platform_display(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
  EGLint major = 0, minor = 0;
  // Initializing a display that is already initialized is harmless, so a second context can be
  // made through the same path.
  if (display == EGL_NO_DISPLAY || !eglInitialize(display, &major, &minor)) {
    std::fprintf(stderr, "no surfaceless EGL display (0x%x)\n", eglGetError());
    return false;
  }
  const bool es = api == ContextApi::gles2;
  const EGLint config_attributes[] = {EGL_SURFACE_TYPE, EGL_PBUFFER_BIT,
                                      EGL_RENDERABLE_TYPE, es ? EGL_OPENGL_ES2_BIT : EGL_OPENGL_BIT,
                                      EGL_RED_SIZE, 8, EGL_GREEN_SIZE, 8, EGL_BLUE_SIZE, 8, EGL_ALPHA_SIZE, 8,
                                      EGL_DEPTH_SIZE, 16, EGL_NONE};
  EGLConfig config;
  EGLint configs = 0;
  // eglChooseConfig can succeed with no match, so the count is checked as well before config is
  // used.
  if (!eglChooseConfig(display, config_attributes, &config, 1, &configs) || configs < 1) {
    std::fprintf(stderr, "no EGL pbuffer configuration (0x%x)\n", eglGetError());
    return false;
  }
  const EGLint surface_attributes[] = {EGL_WIDTH, width, EGL_HEIGHT, height, EGL_NONE};
  EGLSurface surface = eglCreatePbufferSurface(display, config, surface_attributes);
  if (surface == EGL_NO_SURFACE) {
    std::fprintf(stderr, "no EGL pbuffer (0x%x)\n", eglGetError());
    return false;
  }
  // eglCreateContext makes a context for the API bound to this thread, so the binding has to come
  // first.
  eglBindAPI(es ? EGL_OPENGL_ES_API : EGL_OPENGL_API);
  // Without a version attribute EGL would ask for OpenGL ES 1; desktop OpenGL takes the defaults
  // through a null list.
  const EGLint es_attributes[] = {EGL_CONTEXT_CLIENT_VERSION, 2, EGL_NONE};
  EGLContext context = eglCreateContext(display, config, EGL_NO_CONTEXT, es ? es_attributes : nullptr);
  if (context == EGL_NO_CONTEXT || !eglMakeCurrent(display, surface, surface, context)) {
    std::fprintf(stderr, "no EGL context (0x%x)\n", eglGetError());
    return false;
  }
  return true;
}
