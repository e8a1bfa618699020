// The render window on SDL: the video system stands in for the window class,
// a full-screen SDL window for the changed display mode, the window itself for
// its device context, SDL's GL attributes for the pixel format, and an SDL GL
// context for the rendering context.
#include <SDL.h>

#include "platform/platform.h"

namespace {

bool mode_pending = false;       // a full-screen mode was granted
SDL_DisplayMode pending_mode;    // ... this one
SDL_Window* fullscreen_window = nullptr;

SDL_Window* sdl_window(WindowHandle window) { return reinterpret_cast<SDL_Window*>(window); }
SDL_Window* sdl_window(DeviceContext dc) { return reinterpret_cast<SDL_Window*>(dc); }

// The reason of the last failing step, for platform_last_error().
char last_error[512] = "";

void remember_error(const char* reason) { SDL_strlcpy(last_error, reason ? reason : "", sizeof last_error); }

int bits_distance(const SDL_DisplayMode& mode, int bits) {
  int d = static_cast<int>(SDL_BITSPERPIXEL(mode.format)) - bits;
  return d < 0 ? -d : d;
}

}  // namespace

const char* platform_last_error() { return last_error; }

bool platform_register_class() {
  SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return false;
  // SDL falls back to drivers that show nothing on any screen; without a
  // real display there is no window to open.
  const char* driver = SDL_GetCurrentVideoDriver();
  if (driver && (SDL_strcmp(driver, "offscreen") == 0 || SDL_strcmp(driver, "dummy") == 0)) {
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return false;
  }
  return true;
}

bool platform_unregister_class() {
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
  return true;
}

int platform_change_display(int width, int height, int bits) {
  if (width <= 0 || height <= 0 || bits <= 0) return DISPLAY_BAD_PARAM;
  int count = SDL_GetNumDisplayModes(0);
  if (count < 0) return DISPLAY_FAILED;
  bool found = false;
  SDL_DisplayMode best = {};
  for (int i = 0; i < count; ++i) {
    SDL_DisplayMode mode;
    if (SDL_GetDisplayMode(0, i, &mode) != 0) continue;
    if (mode.w != width || mode.h != height) continue;
    if (!found || bits_distance(mode, bits) < bits_distance(best, bits)) best = mode;
    found = true;
  }
  if (!found) return DISPLAY_BAD_MODE;
  pending_mode = best;
  mode_pending = true;
  return DISPLAY_CHANGED;
}

void platform_restore_display() {
  mode_pending = false;
  if (fullscreen_window) {
    SDL_SetWindowFullscreen(fullscreen_window, 0);
    fullscreen_window = nullptr;
  }
}

WindowHandle platform_create_window(const char* title, int width, int height, bool fullscreen) {
  // The pixel format: RGBA, 16 colour bits (5/6/5), 16 depth bits, double buffer.
  SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 5);
  SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 6);
  SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 5);
  SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 0);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 16);
  SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 0);
  SDL_GL_SetAttribute(SDL_GL_ACCUM_RED_SIZE, 0);
  SDL_GL_SetAttribute(SDL_GL_ACCUM_GREEN_SIZE, 0);
  SDL_GL_SetAttribute(SDL_GL_ACCUM_BLUE_SIZE, 0);
  SDL_GL_SetAttribute(SDL_GL_ACCUM_ALPHA_SIZE, 0);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);

  Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN;
  flags |= fullscreen ? (SDL_WINDOW_FULLSCREEN | SDL_WINDOW_BORDERLESS) : SDL_WINDOW_RESIZABLE;
  SDL_Window* window = SDL_CreateWindow(title, 0, 0, width, height, flags);
  if (!window) return nullptr;
  if (fullscreen) {
    if (mode_pending) SDL_SetWindowDisplayMode(window, &pending_mode);
    fullscreen_window = window;
  }
  return reinterpret_cast<WindowHandle>(window);
}

bool platform_destroy_window(WindowHandle window) {
  if (sdl_window(window) == fullscreen_window) fullscreen_window = nullptr;
  SDL_DestroyWindow(sdl_window(window));
  return true;
}

void platform_show_window(WindowHandle window) {
  SDL_ShowWindow(sdl_window(window));
  SDL_RaiseWindow(sdl_window(window));
}

void platform_client_size(WindowHandle window, int* width, int* height) {
  SDL_GL_GetDrawableSize(sdl_window(window), width, height);
}

DeviceContext platform_get_dc(WindowHandle window) { return reinterpret_cast<DeviceContext>(window); }

bool platform_release_dc(WindowHandle, DeviceContext) { return true; }

int platform_choose_pixel_format(DeviceContext, const PixelFormatRequest* request) {
  if (!request || !request->draw_to_window || !request->support_opengl || !request->rgba) return 0;
  return 1;
}

bool platform_set_pixel_format(DeviceContext, int format, const PixelFormatRequest*) { return format == 1; }

RenderContext platform_create_context(DeviceContext dc) {
  SDL_GLContext context = SDL_GL_CreateContext(sdl_window(dc));
  if (!context) return nullptr;
  // The attributes are minimums; check that what was granted is usable.
  int double_buffer = 0;
  int depth = 0;
  SDL_GL_GetAttribute(SDL_GL_DOUBLEBUFFER, &double_buffer);
  SDL_GL_GetAttribute(SDL_GL_DEPTH_SIZE, &depth);
  if (!double_buffer || depth < 16) {
    SDL_GL_DeleteContext(context);
    return nullptr;
  }
  SDL_GL_SetSwapInterval(0);  // frames as fast as the machine allows
  return reinterpret_cast<RenderContext>(context);
}

bool platform_make_current(DeviceContext dc, RenderContext context) {
  if (!context) return SDL_GL_MakeCurrent(nullptr, nullptr) == 0;
  return SDL_GL_MakeCurrent(sdl_window(dc), reinterpret_cast<SDL_GLContext>(context)) == 0;
}

bool platform_delete_context(RenderContext context) {
  SDL_GL_DeleteContext(reinterpret_cast<SDL_GLContext>(context));
  return true;
}

void platform_swap_buffers(DeviceContext dc) {
  if (dc) SDL_GL_SwapWindow(sdl_window(dc));
}
