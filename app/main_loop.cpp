// The run with a window and the only loop (main() in app/main.cpp chooses
// it from the command line): the start question, the window procedure
// that fills the key table, and a message loop that never waits while the
// window is shown. Whenever no message is pending one frame is drawn and
// presented; Esc ends the program and F1 switches between full-screen and
// windowed mode by reopening. Minimized, the loop sleeps until the next
// message.
#include "app/main_loop.h"

#include "app/render_window.h"
#include "modeler/curve_storage.h"
#include "platform/keycodes.h"
#include "render/font.h"
#include "render/projection.h"
#include "state/screen.h"
#include "viewer/viewer_exports.h"
#include "viewer/viewer_frame.h"

namespace {
const char* const window_title = "Spindora";
const int window_width = screen_width;
const int window_height = screen_height;
const int window_bits = 16;
}  // namespace

void window_proc(const Message& message) {
  switch (message.kind) {
    case MSG_ACTIVATE:
      window_active = !message.minimized;
      if (!message.focused) release_all_keys();
      break;
    case MSG_SIZE:
      // The modeler draws in the editor plane; a resize or a restore while
      // it is open keeps that projection instead of switching to 3-D.
      if (modeling_mode) {
        resize_editor_ortho(message.width, message.height);
      } else {
        resize_perspective(message.width, message.height);
      }
      break;
    case MSG_SCALE:
      // The display's density changed (the window went to another monitor
      // or output); its size has come first. The text takes the factor it
      // would get in a window opened at this size.
      set_text_scale(text_factor_for(view_width, view_height));
      break;
    case MSG_CLOSE:
      platform_post_quit(0);
      break;
    case MSG_KEYDOWN:
      press_key(message.key & 0xFF);
      break;
    case MSG_KEYUP:
    case MSG_SYSKEYUP:
      // A key let go while Alt is held comes as a system key; it was pressed
      // as a plain key (before Alt went down) and must not stay down.
      release_key(message.key & 0xFF);
      break;
    case MSG_BUTTONDOWN:
      press_key(message.button & 0xFF);
      break;
    case MSG_BUTTONUP:
      release_key(message.button & 0xFF);
      break;
    case MSG_DROPFILE:
      if (message.path) open_curve_file(message.path);
      break;
    default:
      // System-key presses (Alt held, F10) and everything else: no effect here.
      break;
  }
}

int spindora_main(const char* open_path) {
  if (platform_message_box("Would You Like To Run In Fullscreen Mode?", "Start FullScreen?",
                           BOX_YESNO | BOX_ICON_QUESTION) == ANSWER_NO) {
    fullscreen = false;
  }
  if (!open_render_window(window_title, window_width, window_height, window_bits, fullscreen)) {
    return 0;
  }
  // After the scene setup installed the default profile. A reopen (F1)
  // installs the default again; the file is not read twice.
  if (open_path) open_curve_file(open_path);

  Message message;
  bool done = false;
  while (!done) {
    if (platform_peek_message(&message)) {
      if (message.kind == MSG_QUIT) break;
      window_proc(message);
      continue;
    }
    if (!window_active) {
      // Minimized: nothing is drawn or presented until a message comes.
      platform_wait_message();
      continue;
    }
    draw_viewer_frame();
    // F12: the frame just drawn is read back before it is presented.
    if (keys[VK_F12]) {
      keys[VK_F12] = 0;
      save_frame_picture();
    }
    if (keys[VK_ESCAPE]) {
      done = true;  // this frame is not presented
    } else {
      platform_present();
    }
    if (keys[VK_F1]) {
      keys[VK_F1] = 0;
      close_render_window();
      fullscreen = !fullscreen;
      if (!open_render_window(window_title, window_width, window_height, window_bits, fullscreen)) {
        return 0;
      }
    }
    frame_saw_keys();
  }

  close_render_window();
  // After a quit message this is its code (0); after Esc it is 0 as well,
  // whatever message was taken last.
  return message.kind == MSG_QUIT ? message.exit_code : 0;
}
