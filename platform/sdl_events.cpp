// The message queue on SDL: SDL events become the program's window messages,
// taken one at a time without waiting. Keys with Alt held, and F10, become
// system-key messages: their presses never reach the key table, their
// releases still clear it. A file dropped on the window (SDL reads the X
// drag-and-drop protocol) becomes a drop message with its path; several
// dropped at once come one message each. Sizes are the drawable's pixels;
// when its pixels per window unit change (the window went to an output of
// another scale), a scale message follows the size message.
#include <SDL.h>

#include <string>

#include "platform/key_table.h"
#include "platform/platform.h"
#include "platform/sdl_internal.h"

namespace {

bool quit_posted = false;
int quit_code = 0;
bool minimized = false;
bool focused = true;
Uint32 window_id = 0;  // the render window these two describe
std::string dropped_path;  // the path of the last drop message, until the next
double pixel_ratio = 0;    // drawable pixels per window unit last reported; 0: none yet
bool scale_pending = false;  // a MSG_SCALE is to follow

Message make(unsigned type, uintptr_t wparam = 0, intptr_t lparam = 0) { return Message{type, wparam, lparam}; }

// Low word: the focus; high word: minimized.
Message activate_message() { return make(MSG_ACTIVATE, (minimized ? (1u << 16) : 0u) | (focused ? 1u : 0u)); }

Message focus_message(bool gained) {
  focused = gained;
  sdl_cursor_focus(gained);
  return activate_message();
}

Message translate_key(const SDL_KeyboardEvent& key, bool down) {
  const int vk = vk_from_sdl_key(key.keysym.sym, key.keysym.scancode);
  const bool alt_held = (key.keysym.mod & KMOD_ALT) != 0;
  return make(key_message_type(vk, alt_held, down), static_cast<uintptr_t>(vk));
}

Message translate(const SDL_Event& event) {
  switch (event.type) {
    case SDL_QUIT:
      return make(MSG_CLOSE);
    case SDL_WINDOWEVENT:
      // A window made anew starts shown and focused; events of a window
      // already destroyed (after F1) say nothing about the current one.
      if (window_id != sdl_render_window_id()) {
        window_id = sdl_render_window_id();
        // The program read the new window's size (and chose its text) when
        // it made it; changes are counted from there.
        double ry = 1;
        sdl_pixels_per_unit(&pixel_ratio, &ry);
        minimized = false;
        focused = true;
      }
      if (event.window.windowID != window_id) return make(MSG_OTHER);
      switch (event.window.event) {
        case SDL_WINDOWEVENT_CLOSE:
          return make(MSG_CLOSE);
        case SDL_WINDOWEVENT_SIZE_CHANGED: {
          // SDL's figures are window units; the program draws in pixels.
          double rx = 1, ry = 1;
          sdl_pixels_per_unit(&rx, &ry);
          intptr_t w = static_cast<intptr_t>(event.window.data1 * rx + 0.5) & 0xFFFF;
          intptr_t h = static_cast<intptr_t>(event.window.data2 * ry + 0.5) & 0xFFFF;
          if (pixel_ratio != 0 && rx != pixel_ratio) scale_pending = true;
          pixel_ratio = rx;
          return make(MSG_SIZE, 0, w | (h << 16));
        }
        case SDL_WINDOWEVENT_MINIMIZED:
          minimized = true;
          return activate_message();
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_MAXIMIZED:
          minimized = false;
          return activate_message();
        case SDL_WINDOWEVENT_FOCUS_GAINED:
          return focus_message(true);
        case SDL_WINDOWEVENT_FOCUS_LOST:
          return focus_message(false);
        default:
          return make(MSG_OTHER);
      }
    case SDL_KEYDOWN:
      return translate_key(event.key, true);
    case SDL_KEYUP:
      return translate_key(event.key, false);
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      bool down = event.type == SDL_MOUSEBUTTONDOWN;
      if (event.button.button == SDL_BUTTON_LEFT) return make(down ? MSG_LBUTTONDOWN : MSG_LBUTTONUP);
      if (event.button.button == SDL_BUTTON_RIGHT) return make(down ? MSG_RBUTTONDOWN : MSG_RBUTTONUP);
      if (event.button.button == SDL_BUTTON_MIDDLE) return make(down ? MSG_MBUTTONDOWN : MSG_MBUTTONUP);
      return make(MSG_OTHER);
    }
    case SDL_DROPFILE: {
      if (!event.drop.file) return make(MSG_OTHER);
      dropped_path = event.drop.file;
      SDL_free(event.drop.file);
      return make(MSG_DROPFILE, 0, reinterpret_cast<intptr_t>(dropped_path.c_str()));
    }
    default:
      return make(MSG_OTHER);
  }
}

}  // namespace

bool platform_peek_message(Message* message) {
  if (quit_posted) {
    quit_posted = false;
    *message = make(MSG_QUIT, static_cast<uintptr_t>(quit_code));
    return true;
  }
  if (scale_pending) {
    scale_pending = false;
    *message = make(MSG_SCALE, static_cast<uintptr_t>(pixel_ratio * 100 + 0.5));
    return true;
  }
  SDL_Event event;
  if (!SDL_WasInit(SDL_INIT_VIDEO) || !SDL_PollEvent(&event)) return false;
  *message = translate(event);
  return true;
}

void platform_wait_message() {
  if (quit_posted || !SDL_WasInit(SDL_INIT_VIDEO)) return;
  SDL_WaitEvent(nullptr);
}

void platform_post_quit(int code) {
  quit_posted = true;
  quit_code = code;
}
