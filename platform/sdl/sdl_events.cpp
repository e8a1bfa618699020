// The message queue on SDL: SDL events become the program's window messages,
// taken one at a time without waiting. Keys go through the SDL key map; with
// Alt held, and F10, they become system-key messages: their presses never
// reach the key table, their releases still clear it. A file dropped on the window (SDL reads the X
// drag-and-drop protocol) becomes a drop message with its path; several
// dropped at once come one message each. Sizes are the drawable's pixels;
// when its pixels per window unit change (the window went to an output of
// another scale), a scale message follows the size message.
#include <SDL.h>

#include <string>

#include "platform/keycodes.h"
#include "platform/message_records.h"
#include "platform/platform.h"
#include "platform/sdl/sdl_key_map.h"
#include "platform/sdl/sdl_internal.h"

namespace {

bool quit_posted = false;
int quit_code = 0;
bool minimized = false;
bool focused = true;
Uint32 window_id = 0;  // the render window these two describe
std::string dropped_path;  // the path of the last drop message, until the next
double pixel_ratio = 0;    // drawable pixels per window unit last reported; 0: none yet
bool scale_pending = false;  // a MSG_SCALE is to follow

Message make(unsigned kind) { return message_of(kind); }

Message activate_message() { return activate_record(focused, minimized); }

Message focus_message(bool gained) {
  focused = gained;
  sdl_cursor_focus(gained);
  return activate_message();
}

Message translate_key(const SDL_KeyboardEvent& key, bool down) {
  const int vk = vk_from_sdl_key(key.keysym.sym, key.keysym.scancode);
  const bool alt_held = (key.keysym.mod & KMOD_ALT) != 0;
  return key_record(key_message_type(vk, alt_held, down), vk);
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
          const int w = static_cast<int>(event.window.data1 * rx + 0.5) & 0xFFFF;
          const int h = static_cast<int>(event.window.data2 * ry + 0.5) & 0xFFFF;
          if (pixel_ratio != 0 && rx != pixel_ratio) scale_pending = true;
          pixel_ratio = rx;
          return size_record(w, h);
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
      if (event.button.button == SDL_BUTTON_LEFT) return button_record(down, VK_LBUTTON);
      if (event.button.button == SDL_BUTTON_RIGHT) return button_record(down, VK_RBUTTON);
      if (event.button.button == SDL_BUTTON_MIDDLE) return button_record(down, VK_MBUTTON);
      return make(MSG_OTHER);
    }
    case SDL_DROPFILE: {
      if (!event.drop.file) return make(MSG_OTHER);
      dropped_path = event.drop.file;
      SDL_free(event.drop.file);
      return drop_record(dropped_path.c_str());
    }
    default:
      return make(MSG_OTHER);
  }
}

}  // namespace

bool platform_peek_message(Message* message) {
  if (quit_posted) {
    quit_posted = false;
    *message = quit_record(quit_code);
    return true;
  }
  if (scale_pending) {
    scale_pending = false;
    *message = scale_record(static_cast<int>(pixel_ratio * 100 + 0.5));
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
