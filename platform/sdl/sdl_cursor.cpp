// The mouse cursor on SDL, in client coordinates of the render window: the
// viewer's look through relative mouse mode, which holds the pointer in the
// window and reports motion only; the modeler's pointing through the
// absolute position in the window. The rules are in cursor_mode.cpp.
// SDL gives pointer positions and motion in the window's units, which on a
// dense Wayland output are fewer than the drawable's pixels; the program
// counts pixels, so both are multiplied by the pixel ratio here (and a warp
// divided by it).
#include <SDL.h>

#include "platform/cursor_mode.h"
#include "platform/platform.h"
#include "platform/sdl/sdl_internal.h"

namespace {

SDL_Window* render_window = nullptr;

int to_pixels(int units, double ratio) { return static_cast<int>(units * ratio); }

class SdlBackend : public CursorBackend {
 public:
  void capture(bool on) override { SDL_SetRelativeMouseMode(on ? SDL_TRUE : SDL_FALSE); }
  void show_pointer(bool show) override { SDL_ShowCursor(show ? SDL_ENABLE : SDL_DISABLE); }
  void warp(int x, int y) override {
    double rx = 1, ry = 1;
    sdl_pixels_per_unit(&rx, &ry);
    if (render_window) SDL_WarpMouseInWindow(render_window, static_cast<int>(x / rx), static_cast<int>(y / ry));
  }
  void position(int* x, int* y) override {
    double rx = 1, ry = 1;
    sdl_pixels_per_unit(&rx, &ry);
    int ux = 0, uy = 0;
    SDL_GetMouseState(&ux, &uy);
    *x = to_pixels(ux, rx);
    *y = to_pixels(uy, ry);
  }
  void motion(int* dx, int* dy) override {
    double rx = 1, ry = 1;
    sdl_pixels_per_unit(&rx, &ry);
    int ux = 0, uy = 0;
    SDL_GetRelativeMouseState(&ux, &uy);
    *dx = to_pixels(ux, rx);
    *dy = to_pixels(uy, ry);
  }
  bool pointer_over_client() override { return render_window && SDL_GetMouseFocus() == render_window; }
};

SdlBackend backend;
CursorMode cursor(backend);

}  // namespace

void sdl_cursor_window(SDL_Window* window) {
  render_window = window;
  cursor.window_changed();
}

void sdl_cursor_focus(bool focused) { cursor.focus_changed(focused); }

void sdl_pixels_per_unit(double* x, double* y) {
  *x = *y = 1;
  if (!render_window) return;
  int units_w = 0, units_h = 0, pixels_w = 0, pixels_h = 0;
  SDL_GetWindowSize(render_window, &units_w, &units_h);
  SDL_GL_GetDrawableSize(render_window, &pixels_w, &pixels_h);
  if (units_w > 0 && pixels_w > 0) *x = static_cast<double>(pixels_w) / units_w;
  if (units_h > 0 && pixels_h > 0) *y = static_cast<double>(pixels_h) / units_h;
}

Uint32 sdl_render_window_id() { return render_window ? SDL_GetWindowID(render_window) : 0; }

void platform_show_cursor(bool show) { cursor.show(show); }

void platform_get_cursor(int* x, int* y) { cursor.get(x, y); }

void platform_set_cursor(int x, int y) { cursor.set(x, y); }
