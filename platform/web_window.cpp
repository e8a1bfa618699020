// The render window in a web page. The page holds one element, #screen,
// that the browser shows full screen, and inside it the canvas that is the
// window; its 800 x 600 drawing buffer stays that size in full screen too,
// where the browser scales it to the screen, as a monitor shows a changed
// display mode. A window is made by putting a fresh canvas in place and
// destroyed by taking it away, so that every window starts with a WebGL
// context of its own, as a new window starts with a new device context.
//
// The window class, the device context and the pixel format have no
// counterpart in a browser: registering the class checks that the page has
// its #screen, the device context is the window itself, and the pixel format
// is the EGL configuration that the context is then made with (emscripten's
// EGL on the canvas).
#include <EGL/egl.h>
#include <emscripten.h>
#include <emscripten/html5.h>

#include <cstdio>
#include <cstring>

#include "platform/platform.h"
#include "platform/web_internal.h"

struct PlatformWindow {
  int width = 0;
  int height = 0;
  bool fullscreen = false;
  EGLConfig config = nullptr;
  EGLSurface surface = EGL_NO_SURFACE;
};

const char* const web_canvas_selector = "#canvas";

namespace {

PlatformWindow the_window;
bool window_made = false;
EGLDisplay egl_display = EGL_NO_DISPLAY;
bool egl_started = false;

char last_error[512] = "";

void remember_error(const char* reason) { std::snprintf(last_error, sizeof last_error, "%s", reason ? reason : ""); }

void remember_egl_error(const char* call) {
  std::snprintf(last_error, sizeof last_error, "%s gave EGL error 0x%04X", call, static_cast<unsigned>(eglGetError()));
}

PlatformWindow* window_of(DeviceContext dc) { return reinterpret_cast<PlatformWindow*>(dc); }

EM_JS(int, page_has_screen, (), { return document.getElementById("screen") ? 1 : 0; });

// Replaces the canvas with a fresh one of width x height (or with none) and
// tells emscripten's GL which canvas is the window now.
EM_JS(void, page_put_canvas, (int width, int height, const char* title), {
  var old = document.getElementById("canvas");
  if (old) old.remove();
  Module.canvas = null;
  if (width <= 0) return;
  var canvas = document.createElement("canvas");
  canvas.id = "canvas";
  canvas.width = width;
  canvas.height = height;
  canvas.tabIndex = -1;
  canvas.addEventListener("contextmenu", function(e) { e.preventDefault(); });
  document.getElementById("screen").appendChild(canvas);
  Module.canvas = canvas;
  document.title = UTF8ToString(title);
  if (typeof Module.spindoraWindow === "function") Module.spindoraWindow(true);
});

EM_JS(void, page_window_gone, (), {
  if (typeof Module.spindoraWindow === "function") Module.spindoraWindow(false);
});

// The browser's full screen for #screen. It needs a user's action shortly
// before (the click on the start dialog's Yes, the F1 key); without one the
// browser refuses and the program hears that the mode failed. 1 when granted,
// else 0 with the reason in Module.spindoraError.
EM_ASYNC_JS(int, page_enter_fullscreen, (), {
  var screen = document.getElementById("screen");
  if (document.fullscreenElement === screen) return 1;
  try {
    await screen.requestFullscreen({navigationUI: "hide"});
    return 1;
  } catch (e) {
    Module.spindoraError = "the browser refused full screen: " + (e && e.message ? e.message : String(e));
    return 0;
  }
});

EM_JS(void, page_leave_fullscreen, (), {
  if (document.fullscreenElement) document.exitFullscreen().catch(function() {});
});

EM_JS(void, page_copy_error, (char* out, int size), { stringToUTF8(Module.spindoraError || "", out, size); });

EM_JS(void, page_focus_canvas, (), {
  var canvas = document.getElementById("canvas");
  if (canvas) canvas.focus({preventScroll: true});
  window.focus();
});

}  // namespace

const char* platform_last_error() { return last_error; }

bool platform_register_class() {
  if (!page_has_screen()) {
    remember_error("the page has no #screen element to show the window in");
    return false;
  }
  if (!egl_started) {
    egl_display = eglGetDisplay(EGL_DEFAULT_DISPLAY);
    if (egl_display == EGL_NO_DISPLAY || !eglInitialize(egl_display, nullptr, nullptr)) {
      remember_egl_error("eglInitialize");
      return false;
    }
    egl_started = true;
  }
  return true;
}

bool platform_unregister_class() { return true; }

int platform_change_display(int width, int height, int bits) {
  if (width <= 0 || height <= 0 || bits <= 0) {
    remember_error("the requested mode has no size or no colour depth");
    return DISPLAY_BAD_PARAM;
  }
  if (!page_enter_fullscreen()) {
    page_copy_error(last_error, sizeof last_error);
    return DISPLAY_FAILED;
  }
  return DISPLAY_CHANGED;
}

void platform_restore_display() { page_leave_fullscreen(); }

WindowHandle platform_create_window(const char* title, int width, int height, bool fullscreen) {
  if (window_made) {
    remember_error("the page shows one window at a time");
    return nullptr;
  }
  if (width <= 0 || height <= 0) {
    remember_error("the window has no size");
    return nullptr;
  }
  page_put_canvas(width, height, title ? title : "");
  the_window = PlatformWindow{};
  the_window.width = width;
  the_window.height = height;
  the_window.fullscreen = fullscreen;
  window_made = true;
  web_events_canvas(true);
  web_cursor_window(true);
  return &the_window;
}

bool platform_destroy_window(WindowHandle window) {
  if (!window || window != &the_window || !window_made) return false;
  web_cursor_window(false);
  web_events_canvas(false);
  page_put_canvas(0, 0, "");
  page_window_gone();
  window_made = false;
  return true;
}

// The canvas is 800 x 600 pixels of the page; the browser scales the page on
// a dense display itself (devicePixelRatio), as it does every other image,
// so the program keeps factor 1 there.
double platform_display_scale() { return 1; }
// The page scales the canvas itself in full screen.
bool platform_fullscreen_letterboxed() { return false; }

void platform_show_window(WindowHandle window) {
  if (window == &the_window && window_made) page_focus_canvas();
}

void platform_client_size(WindowHandle window, int* width, int* height) {
  if (window != &the_window || !window_made ||
      emscripten_get_canvas_element_size(web_canvas_selector, width, height) != EMSCRIPTEN_RESULT_SUCCESS) {
    *width = 0;
    *height = 0;
  }
}

DeviceContext platform_get_dc(WindowHandle window) {
  if (window != &the_window || !window_made) {
    remember_error("there is no window");
    return nullptr;
  }
  return reinterpret_cast<DeviceContext>(window);
}

bool platform_release_dc(WindowHandle window, DeviceContext dc) {
  return window && reinterpret_cast<DeviceContext>(window) == dc;
}

// The one configuration emscripten's EGL offers, with the depth the request
// asks for and no alpha (the canvas is opaque, as a window is) and no
// multisampling (the program's pictures are aliased on every platform).
int platform_choose_pixel_format(DeviceContext dc, const PixelFormatRequest* request) {
  PlatformWindow* window = window_of(dc);
  if (!window || !request || !request->draw_to_window || !request->support_opengl || !request->rgba) {
    remember_error("only RGBA OpenGL formats that draw to a window are offered");
    return 0;
  }
  const EGLint attributes[] = {EGL_RED_SIZE,     5, EGL_GREEN_SIZE, 6, EGL_BLUE_SIZE, 5,
                               EGL_ALPHA_SIZE,   request->alpha_bits, EGL_DEPTH_SIZE, request->depth_bits,
                               EGL_STENCIL_SIZE, request->stencil_bits, EGL_SAMPLE_BUFFERS, 0, EGL_NONE};
  EGLint count = 0;
  if (!eglChooseConfig(egl_display, attributes, &window->config, 1, &count) || count < 1) {
    remember_egl_error("eglChooseConfig");
    return 0;
  }
  return 1;
}

bool platform_set_pixel_format(DeviceContext dc, int format, const PixelFormatRequest* request) {
  PlatformWindow* window = window_of(dc);
  if (!window || format != 1 || !request || !window->config) {
    remember_error("no such pixel format");
    return false;
  }
  if (window->surface != EGL_NO_SURFACE) {
    remember_error("the window's pixel format is already set");
    return false;
  }
  window->surface = eglCreateWindowSurface(egl_display, window->config, 0, nullptr);
  if (window->surface == EGL_NO_SURFACE) {
    remember_egl_error("eglCreateWindowSurface");
    return false;
  }
  return true;
}

RenderContext platform_create_context(DeviceContext dc) {
  PlatformWindow* window = window_of(dc);
  if (!window || window->surface == EGL_NO_SURFACE) {
    remember_error("no pixel format has been set");
    return nullptr;
  }
  const EGLint attributes[] = {EGL_CONTEXT_CLIENT_VERSION, 2, EGL_NONE};
  EGLContext context = eglCreateContext(egl_display, window->config, EGL_NO_CONTEXT, attributes);
  if (context == EGL_NO_CONTEXT) {
    remember_egl_error("eglCreateContext (WebGL may be off in this browser)");
    return nullptr;
  }
  return reinterpret_cast<RenderContext>(context);
}

bool platform_make_current(DeviceContext dc, RenderContext context) {
  EGLBoolean made;
  if (!context) {
    made = eglMakeCurrent(egl_display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
  } else {
    PlatformWindow* window = window_of(dc);
    EGLSurface surface = window ? window->surface : EGL_NO_SURFACE;
    made = eglMakeCurrent(egl_display, surface, surface, reinterpret_cast<EGLContext>(context));
  }
  if (!made) {
    remember_egl_error("eglMakeCurrent");
    return false;
  }
  return true;
}

bool platform_delete_context(RenderContext context) {
  EGLContext egl_context = reinterpret_cast<EGLContext>(context);
  if (!eglDestroyContext(egl_display, egl_context)) {
    remember_egl_error("eglDestroyContext");
    return false;
  }
  if (window_made && the_window.surface != EGL_NO_SURFACE) {
    eglDestroySurface(egl_display, the_window.surface);
    the_window.surface = EGL_NO_SURFACE;
  }
  return true;
}

// The frame goes to the screen when the program gives the browser its turn.
// The yield here waits for the browser's next animation frame, so that the
// loop keeps its shape (draw, present, read the messages, draw again) and
// draws exactly the frames the browser shows, at the display's pace: a frame
// drawn between two of them would never reach the screen. A hidden page has
// no animation frames; there the wait ends at once (the loop then waits for
// messages), and a page hidden during the wait ends it too.
// (Written as emscripten_sleep is, and named an asynchronous import in
// CMakeLists.txt: the program resumes inside callUserCallback, which ends the
// runtime, and so tells the page, once the program has returned.)
EM_JS(void, page_wait_for_animation_frame, (), {
  Asyncify.handleSleep(function(wakeUp) {
    var done = false;
    function go() {
      if (done) return;
      done = true;
      document.removeEventListener("visibilitychange", go);
      runtimeKeepalivePop();
      callUserCallback(wakeUp);
    }
    runtimeKeepalivePush();
    if (document.hidden) {
      setTimeout(go, 0);
      return;
    }
    document.addEventListener("visibilitychange", go);
    requestAnimationFrame(go);
  });
});

void platform_swap_buffers(DeviceContext dc) {
  PlatformWindow* window = window_of(dc);
  if (window && window->surface != EGL_NO_SURFACE) eglSwapBuffers(egl_display, window->surface);
  page_wait_for_animation_frame();
}
