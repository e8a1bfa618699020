// The mouse cursor on SDL, in client coordinates of the render window: the
// viewer's look through relative mouse mode, which holds the pointer in the
// window and reports motion only; the modeler's pointing through the
// absolute position in the window. The rules are in cursor_mode.cpp.
#include <SDL.h>

#include "platform/cursor_mode.h"
#include "platform/platform.h"
#include "platform/sdl/sdl_internal.h"

namespace {

SDL_Window* render_window = nullptr;

class SdlBackend : public CursorBackend {
 public:
  void capture(bool on) override { SDL_SetRelativeMouseMode(on ? SDL_TRUE : SDL_FALSE); }
  void show_pointer(bool show) override { SDL_ShowCursor(show ? SDL_ENABLE : SDL_DISABLE); }
  void warp(int x, int y) override {
    if (render_window) SDL_WarpMouseInWindow(render_window, x, y);
  }
  void position(int* x, int* y) override { SDL_GetMouseState(x, y); }
  void motion(int* dx, int* dy) override { SDL_GetRelativeMouseState(dx, dy); }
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

Uint32 sdl_render_window_id() { return render_window ? SDL_GetWindowID(render_window) : 0; }

void platform_show_cursor(bool show) { cursor.show(show); }

void platform_get_cursor(int* x, int* y) { cursor.get(x, y); }

void platform_set_cursor(int x, int y) { cursor.set(x, y); }
