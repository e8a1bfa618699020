// The render window in a web page. The page holds one element, #screen,
// that the browser shows full screen, and inside it the canvas that is the
// window; its 800 x 600 drawing buffer stays that size in full screen too,
// where the browser scales it to the screen, as a monitor shows a changed
// display mode. A window is made by putting a fresh canvas in place and
// destroyed by taking it away, so that every window starts with a WebGL
// context of its own, as a new desktop window starts with a fresh GL surface.
//
// The window's parts that a browser has no use for have no counterpart
// here: the video system is the page's #screen and EGL, the GL format is the
// EGL configuration that the context is then made with (emscripten's EGL on
// the canvas), and the canvas is its own drawing surface.
#include <EGL/egl.h>
#include <emscripten.h>
#include <emscripten/html5.h>

#include <cstdio>
#include <cstring>

#include "platform/platform.h"
#include "platform/web/web_internal.h"

const char* const web_canvas_selector = "#canvas";

namespace {

// What exists, in the order it was made.
bool window_made = false;
bool fullscreen_granted = false;
EGLDisplay egl_display = EGL_NO_DISPLAY;
bool egl_started = false;
EGLConfig config = nullptr;
EGLSurface surface = EGL_NO_SURFACE;
EGLContext context = EGL_NO_CONTEXT;

char last_error[512] = "";

void remember_error(const char* reason) { std::snprintf(last_error, sizeof last_error, "%s", reason ? reason : ""); }

void remember_egl_error(const char* call) {
  std::snprintf(last_error, sizeof last_error, "%s gave EGL error 0x%04X", call, static_cast<unsigned>(eglGetError()));
}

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

bool start_video() {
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

bool make_window(const char* title, int width, int height) {
  if (width <= 0 || height <= 0) {
    remember_error("the window has no size");
    return false;
  }
  page_put_canvas(width, height, title ? title : "");
  window_made = true;
  web_events_canvas(true);
  web_cursor_window(true);
  return true;
}

// The one configuration emscripten's EGL offers, with the depth buffer the
// program needs and no alpha (the canvas is opaque, as a window is), no
// stencil and no multisampling (the program's pictures are aliased on every
// platform); the canvas's surface is made with it.
bool choose_config() {
  const EGLint attributes[] = {EGL_RED_SIZE,   5, EGL_GREEN_SIZE,   6, EGL_BLUE_SIZE,      5, EGL_ALPHA_SIZE, 0,
                               EGL_DEPTH_SIZE, 16, EGL_STENCIL_SIZE, 0, EGL_SAMPLE_BUFFERS, 0, EGL_NONE};
  EGLint count = 0;
  if (!eglChooseConfig(egl_display, attributes, &config, 1, &count) || count < 1) {
    remember_egl_error("eglChooseConfig");
    return false;
  }
  return true;
}

bool make_surface() {
  surface = eglCreateWindowSurface(egl_display, config, 0, nullptr);
  if (surface == EGL_NO_SURFACE) {
    remember_egl_error("eglCreateWindowSurface");
    return false;
  }
  return true;
}

bool make_context() {
  const EGLint attributes[] = {EGL_CONTEXT_CLIENT_VERSION, 2, EGL_NONE};
  context = eglCreateContext(egl_display, config, EGL_NO_CONTEXT, attributes);
  if (context == EGL_NO_CONTEXT) {
    remember_egl_error("eglCreateContext (WebGL may be off in this browser)");
    return false;
  }
  return true;
}

}  // namespace

const char* platform_last_error() { return last_error; }

WindowOpened platform_open_window(const WindowRequest& request) {
  WindowOpened opened;
  if (!start_video()) {
    opened.failed = WindowStep::video;
    return opened;
  }
  if (request.fullscreen) {
    if (request.width <= 0 || request.height <= 0 || request.bits <= 0) {
      remember_error("the requested mode has no size or no colour depth");
      opened.display_result = DISPLAY_BAD_PARAM;
    } else if (!page_enter_fullscreen()) {
      page_copy_error(last_error, sizeof last_error);
      opened.display_result = DISPLAY_FAILED;
    } else {
      fullscreen_granted = true;
    }
    if (opened.display_result != DISPLAY_CHANGED) {
      opened.failed = WindowStep::display_mode;
      return opened;
    }
  }
  // The canvas is 800 x 600 pixels of the page; the browser scales the page
  // on a dense display itself (devicePixelRatio), as it does every other
  // image, so the program keeps factor 1 there.
  opened.scale = 1;
  if (window_made) {
    remember_error("the page shows one window at a time");
    opened.failed = WindowStep::window;
    return opened;
  }
  if (!make_window(request.title, request.width, request.height)) {
    opened.failed = WindowStep::window;
    return opened;
  }
  opened.window = opened.surface = web_canvas_selector;
  if (!choose_config()) {
    opened.failed = WindowStep::format_choice;
    return opened;
  }
  if (!make_surface()) {
    opened.failed = WindowStep::format_setting;
    return opened;
  }
  if (!make_context()) {
    opened.failed = WindowStep::context_creation;
    return opened;
  }
  opened.context = context;
  if (!eglMakeCurrent(egl_display, surface, surface, context)) {
    remember_egl_error("eglMakeCurrent");
    opened.failed = WindowStep::context_activation;
    return opened;
  }
  page_focus_canvas();
  return opened;
}

void platform_close_window(void (*failed)(CloseStep step)) {
  if (fullscreen_granted) {
    fullscreen_granted = false;
    page_leave_fullscreen();
  }
  if (context != EGL_NO_CONTEXT) {
    if (!eglMakeCurrent(egl_display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT)) {
      remember_egl_error("eglMakeCurrent");
      failed(CloseStep::context_release);
    }
    if (!eglDestroyContext(egl_display, context)) {
      remember_egl_error("eglDestroyContext");
      failed(CloseStep::context_deletion);
    }
    context = EGL_NO_CONTEXT;
  }
  if (surface != EGL_NO_SURFACE) {
    eglDestroySurface(egl_display, surface);
    surface = EGL_NO_SURFACE;
  }
  if (window_made) {
    web_cursor_window(false);
    web_events_canvas(false);
    page_put_canvas(0, 0, "");
    page_window_gone();
    window_made = false;
  }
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

void platform_present() {
  if (surface != EGL_NO_SURFACE) eglSwapBuffers(egl_display, surface);
  page_wait_for_animation_frame();
}

void platform_window_size(int* width, int* height) {
  if (!window_made ||
      emscripten_get_canvas_element_size(web_canvas_selector, width, height) != EMSCRIPTEN_RESULT_SUCCESS) {
    *width = 0;
    *height = 0;
  }
}
