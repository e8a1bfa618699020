// The render window on SDL: the video system stands in for the window
// class, a full-screen SDL window for the changed display mode; SDL's GL
// attributes carry the format of the request and an SDL GL context is the
// rendering context. The window itself is its own drawing surface.
//
// On X11 a window's visual is fixed when the window is made, so the format
// comes first: the attributes are set and GL is loaded before the one GL
// window is made with them.
//
// Dense displays: on X11 the window is made 800 x 600 times the desktop's
// scale (GDK_SCALE or Xft.dpi); on Wayland the window is 800 x 600 in the
// compositor's units and SDL's high-DPI drawable gives it the output's
// pixels (1600 x 1200 at scale 2), which the program draws itself. Full
// screen on Wayland keeps the output's mode (a client cannot change it):
// the window covers the output and the program letterboxes its picture.
#include <SDL.h>
#include <dlfcn.h>
#include <signal.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "platform/display_fit.h"
#include "platform/platform.h"
#include "platform/sdl/sdl_internal.h"

namespace {

// What exists, in the order it was made.
bool video_started = false;
bool mode_pending = false;       // a full-screen mode was granted
SDL_DisplayMode pending_mode;    // ... this one
bool desktop_fullscreen = false;  // full screen granted at the desktop's own mode
SDL_Window* window = nullptr;
SDL_GLContext context = nullptr;

// The depth buffer the program's GL needs.
const int depth_bits = 16;

// SDL's attributes for bits colour bits, split as the usual formats split
// them (5/5/5, 5/6/5, 3/3/2 or 8 per channel), double-buffered, with the
// depth buffer and no alpha, accumulation or stencil buffer. False when
// SDL cannot express it.
bool set_gl_attributes(int bits) {
  int red = 0, green = 0, blue = 0;
  switch (bits) {
    case 8: red = 3; green = 3; blue = 2; break;
    case 15: red = 5; green = 5; blue = 5; break;
    case 16: red = 5; green = 6; blue = 5; break;
    case 24:
    case 32: red = 8; green = 8; blue = 8; break;
    default: return false;
  }
  SDL_GL_SetAttribute(SDL_GL_RED_SIZE, red);
  SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, green);
  SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, blue);
  SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 0);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, depth_bits);
  SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 0);
  SDL_GL_SetAttribute(SDL_GL_ACCUM_RED_SIZE, 0);
  SDL_GL_SetAttribute(SDL_GL_ACCUM_GREEN_SIZE, 0);
  SDL_GL_SetAttribute(SDL_GL_ACCUM_BLUE_SIZE, 0);
  SDL_GL_SetAttribute(SDL_GL_ACCUM_ALPHA_SIZE, 0);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  return true;
}

// The reason of the last failing step, for platform_last_error().
char last_error[512] = "";

void remember_error(const char* reason) { SDL_strlcpy(last_error, reason ? reason : "", sizeof last_error); }
void remember_sdl_error() { remember_error(SDL_GetError()); }

// How the display variables stand, for the message that no display opened.
void describe_display_variable(const char* name, char* out, size_t size) {
  const char* value = SDL_getenv(name);
  if (value && value[0]) {
    SDL_snprintf(out, size, "%s=\"%s\"", name, value);
  } else {
    SDL_snprintf(out, size, "%s is not set", name);
  }
}

void remember_no_display(const char* detail) {
  char x11[160];
  char wayland[160];
  describe_display_variable("DISPLAY", x11, sizeof x11);
  describe_display_variable("WAYLAND_DISPLAY", wayland, sizeof wayland);
  char reason[sizeof last_error];
  SDL_snprintf(reason, sizeof reason, "no display could be opened (%s, %s): %s", x11, wayland, detail);
  remember_error(reason);
}

int bits_distance(const SDL_DisplayMode& mode, int bits) {
  int d = static_cast<int>(SDL_BITSPERPIXEL(mode.format)) - bits;
  return d < 0 ? -d : d;
}

bool video_driver_is(const char* name) {
  const char* driver = SDL_GetCurrentVideoDriver();
  return driver && SDL_strcmp(driver, name) == 0;
}

// Xft.dpi from the X server's resource database (the RESOURCE_MANAGER
// string that xrdb sets); 0 when there is none. libX11 is the one SDL's own
// X11 backend loads, so it is opened here the same way instead of linked.
double xft_dpi() {
  void* x11 = dlopen("libX11.so.6", RTLD_LAZY | RTLD_LOCAL);
  if (!x11) return 0;
  typedef void* (*OpenDisplay)(const char*);
  typedef char* (*ResourceString)(void*);
  typedef int (*CloseDisplay)(void*);
  auto open_display = reinterpret_cast<OpenDisplay>(dlsym(x11, "XOpenDisplay"));
  auto resource_string = reinterpret_cast<ResourceString>(dlsym(x11, "XResourceManagerString"));
  auto close_display = reinterpret_cast<CloseDisplay>(dlsym(x11, "XCloseDisplay"));
  double dpi = 0;
  void* display = (open_display && resource_string && close_display) ? open_display(nullptr) : nullptr;
  if (display) {
    // Lines of "name:\tvalue"; the name may have blanks around it.
    const char* line = resource_string(display);
    while (line && *line) {
      const char* end = SDL_strchr(line, '\n');
      size_t length = end ? static_cast<size_t>(end - line) : SDL_strlen(line);
      std::string entry(line, length);
      size_t colon = entry.find(':');
      if (colon != std::string::npos) {
        std::string name = entry.substr(0, colon);
        name.erase(0, name.find_first_not_of(" \t"));
        name.erase(name.find_last_not_of(" \t") + 1);
        if (name == "Xft.dpi") dpi = std::strtod(entry.c_str() + colon + 1, nullptr);
      }
      line = end ? end + 1 : nullptr;
    }
    close_display(display);
  }
  dlclose(x11);
  return dpi;
}

// The frames the display shows are the system's to pace: adaptive sync where
// the driver offers it (a late frame is shown at once instead of waiting a
// whole refresh), else one frame per refresh. SPINDORA_SWAP_INTERVAL=0 asks
// for no pacing, frames as fast as the machine allows (the benchmarks and
// the tests that measure the program's own speed). Where the driver paces
// nothing (a virtual X server), all of these draw unpaced.
void set_swap_interval() {
  if (requested_swap_interval(SDL_getenv("SPINDORA_SWAP_INTERVAL")) == 0) {
    SDL_GL_SetSwapInterval(0);
  } else if (SDL_GL_SetSwapInterval(-1) != 0) {
    SDL_GL_SetSwapInterval(1);
  }
}

// The display's scale (see WindowOpened::scale).
double display_scale() {
  // Wayland scales by the output: the window stays 800 x 600 units and its
  // drawable has the pixels.
  if (!video_driver_is("x11")) return 1.0;
  double scale = scale_from_text(SDL_getenv("GDK_SCALE"));
  if (scale == 0) scale = scale_from_dpi(xft_dpi());
  // An 800 x 600 client area that many times as large must fit the screen.
  SDL_Rect usable;
  if (SDL_GetDisplayUsableBounds(0, &usable) != 0) usable.w = usable.h = 0;
  return scale_fitting(scale, usable.w, usable.h);
}

// SIGHUP (the terminal that started the program closed) and SIGQUIT end the
// program as SIGINT and SIGTERM do: SDL's handler of those turns them into
// a quit message, and the program ends through its usual way out, which
// gives the desktop its display mode back. kill is async-signal-safe.
void end_as_terminated(int) { kill(getpid(), SIGTERM); }

bool start_video() {
  // A full-screen window that loses the focus (Alt+Tab, a click elsewhere)
  // is minimized, and the desktop's own mode comes back with it; a window
  // stays where it is. SDL reads the hint at every focus change.
  SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "1");
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    remember_no_display(SDL_GetError());
    return false;
  }
  struct sigaction ended;
  SDL_zero(ended);
  ended.sa_handler = end_as_terminated;
  sigemptyset(&ended.sa_mask);
  sigaction(SIGHUP, &ended, nullptr);
  sigaction(SIGQUIT, &ended, nullptr);
  // SDL falls back to drivers that show nothing on any screen; without a
  // real display there is no window to open.
  const char* driver = SDL_GetCurrentVideoDriver();
  if (driver && (SDL_strcmp(driver, "offscreen") == 0 || SDL_strcmp(driver, "dummy") == 0)) {
    char detail[96];
    SDL_snprintf(detail, sizeof detail, "only SDL's \"%s\" video driver, which shows nothing, started", driver);
    remember_no_display(detail);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return false;
  }
  // The viewer's look on X11: relative mouse mode in the form that measures
  // each motion from the window's centre and puts the pointer back there.
  // For the 800 x 600 client that centre is the rest point (400, 300), so a
  // pointer on the rest point turns nothing, as the parked cursor never did.
  if (video_driver_is("x11")) SDL_SetHint(SDL_HINT_MOUSE_RELATIVE_MODE_WARP, "1");
  return true;
}

// Finds the display's mode of width x height nearest to bits per pixel; it
// is set on the window when the window is made.
int find_display_mode(int width, int height, int bits) {
  if (width <= 0 || height <= 0 || bits <= 0) {
    remember_error("the requested mode has no size or no colour depth");
    return DISPLAY_BAD_PARAM;
  }
  // A Wayland client cannot change the output's mode (the modes SDL lists
  // there are emulated by stretching the window's buffer over the output,
  // which distorts the picture): full screen covers the output at its own
  // mode, and the program keeps its shape with bars.
  desktop_fullscreen = false;
  mode_pending = false;
  if (video_driver_is("wayland")) {
    desktop_fullscreen = true;
    return DISPLAY_CHANGED;
  }
  int count = SDL_GetNumDisplayModes(0);
  if (count < 0) {
    remember_sdl_error();
    return DISPLAY_FAILED;
  }
  bool found = false;
  SDL_DisplayMode best = {};
  for (int i = 0; i < count; ++i) {
    SDL_DisplayMode mode;
    if (SDL_GetDisplayMode(0, i, &mode) != 0) continue;
    if (mode.w != width || mode.h != height) continue;
    if (!found || bits_distance(mode, bits) < bits_distance(best, bits)) best = mode;
    found = true;
  }
  if (!found) {
    char reason[128];
    SDL_snprintf(reason, sizeof reason, "the display offers no %d x %d mode (it has %d modes)", width, height, count);
    remember_error(reason);
    return DISPLAY_BAD_MODE;
  }
  pending_mode = best;
  mode_pending = true;
  return DISPLAY_CHANGED;
}

// The format of the request, when SDL can express it and its GL can be
// loaded on this display (an X server without GLX has none).
bool choose_format(int bits) {
  if (!set_gl_attributes(bits)) {
    remember_error("SDL has no attributes for the requested colour bits");
    return false;
  }
  if (SDL_GL_LoadLibrary(nullptr) != 0) {
    remember_sdl_error();
    return false;
  }
  SDL_GL_UnloadLibrary();  // the GL window below holds its own reference
  return true;
}

// The one window, a GL window with the attributes set; false when the
// display has no visual that meets them (an 8-bit screen, say).
bool make_window(const char* title, int width, int height, bool fullscreen) {
  // High-DPI: on Wayland the drawable gets the output's pixels; X11 and
  // Windows ignore the flag (their window is already in pixels).
  Uint32 flags = SDL_WINDOW_HIDDEN | SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
  if (fullscreen) {
    flags |= (desktop_fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : SDL_WINDOW_FULLSCREEN) | SDL_WINDOW_BORDERLESS;
  } else {
    flags |= SDL_WINDOW_RESIZABLE;
  }
  window = SDL_CreateWindow(title, 0, 0, width, height, flags);
  if (!window) {
    remember_sdl_error();
    return false;
  }
  if (fullscreen && mode_pending) SDL_SetWindowDisplayMode(window, &pending_mode);
  sdl_cursor_window(window);
  return true;
}

bool make_context() {
  context = SDL_GL_CreateContext(window);
  if (!context) {
    remember_sdl_error();
    return false;
  }
  // The attributes are minimums; check that what was granted meets them.
  int double_buffer = 0;
  int depth = 0;
  SDL_GL_GetAttribute(SDL_GL_DOUBLEBUFFER, &double_buffer);
  SDL_GL_GetAttribute(SDL_GL_DEPTH_SIZE, &depth);
  if (!double_buffer || depth < depth_bits) {
    char reason[128];
    SDL_snprintf(reason, sizeof reason, "the context has %s and a %d-bit depth buffer (%d bits asked for)",
                 double_buffer ? "a double buffer" : "no double buffer", depth, depth_bits);
    remember_error(reason);
    SDL_GL_DeleteContext(context);
    context = nullptr;
    return false;
  }
  set_swap_interval();
  return true;
}

void show_window() {
  SDL_ShowWindow(window);
  SDL_RaiseWindow(window);
  // The input focus too, as the window asks for it: a window manager may
  // refuse, but on a server without one nothing else would give it.
  SDL_SetWindowInputFocus(window);
}

}  // namespace

const char* platform_last_error() { return last_error; }

WindowOpened platform_open_window(const WindowRequest& request) {
  WindowOpened opened;
  // After a refused display mode the video system is there already.
  if (!video_started) {
    if (!start_video()) {
      opened.failed = WindowStep::video;
      return opened;
    }
    video_started = true;
  }
  if (request.fullscreen) {
    opened.display_result = find_display_mode(request.width, request.height, request.bits);
    if (opened.display_result != DISPLAY_CHANGED) {
      opened.failed = WindowStep::display_mode;
      return opened;
    }
  }
  opened.scale = request.fullscreen ? 1.0 : display_scale();
  opened.letterboxed = request.fullscreen && desktop_fullscreen;
  if (!choose_format(request.bits)) {
    opened.failed = WindowStep::format_choice;
    return opened;
  }
  if (!make_window(request.title, scaled_length(request.width, opened.scale), scaled_length(request.height, opened.scale),
                   request.fullscreen)) {
    opened.failed = WindowStep::window;
    return opened;
  }
  opened.window = opened.surface = window;
  if (!make_context()) {
    opened.failed = WindowStep::context_creation;
    return opened;
  }
  opened.context = context;
  if (SDL_GL_MakeCurrent(window, context) != 0) {
    remember_sdl_error();
    opened.failed = WindowStep::context_activation;
    return opened;
  }
  show_window();
  return opened;
}

void platform_close_window(void (*failed)(CloseStep step)) {
  mode_pending = false;
  desktop_fullscreen = false;
  if (window && (SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN)) SDL_SetWindowFullscreen(window, 0);
  if (context) {
    if (SDL_GL_MakeCurrent(nullptr, nullptr) != 0) {
      remember_sdl_error();
      failed(CloseStep::context_release);
    }
    SDL_GL_DeleteContext(context);
    context = nullptr;
  }
  if (window) {
    sdl_cursor_window(nullptr);
    SDL_DestroyWindow(window);
    window = nullptr;
  }
  if (video_started) SDL_QuitSubSystem(SDL_INIT_VIDEO);
  video_started = false;
}

void platform_present() {
  if (window) SDL_GL_SwapWindow(window);
}

void platform_window_size(int* width, int* height) {
  *width = 0;
  *height = 0;
  if (window) SDL_GL_GetDrawableSize(window, width, height);
}
