// Opens and closes the render window. open_render_window builds the class,
// the display mode, the window, its device context, pixel format and GL
// context in a fixed order and reports the first failure; close_render_window
// releases whatever exists in the reverse order and never stops early.
#include "app/render_window.h"

#include <cstdio>

#include "app/scene.h"
#include "modeler/curve_editor.h"
#include "platform/display_fit.h"
#include "render/font.h"
#include "render/projection.h"
#include "state/flags.h"

PixelFormatRequest pixel_format_descriptor;

namespace {

bool descriptor_filled = false;

void fill_pixel_format_descriptor(int bits) {
  pixel_format_descriptor = PixelFormatRequest{};
  pixel_format_descriptor.draw_to_window = true;
  pixel_format_descriptor.support_opengl = true;
  pixel_format_descriptor.double_buffer = true;
  pixel_format_descriptor.rgba = true;
  pixel_format_descriptor.color_bits = bits;
  pixel_format_descriptor.alpha_bits = 0;
  pixel_format_descriptor.accum_bits = 0;
  pixel_format_descriptor.depth_bits = 16;
  pixel_format_descriptor.stencil_bits = 0;
}

void creation_failure(const char* text) {
  platform_message_box(text, "ERROR", BOX_OK | BOX_ICON_WARNING);
}

// One line on stderr: the platform step that failed and the system's reason.
// Read at once: the teardown that follows makes platform calls of its own.
void print_step_failure(const char* step) {
  const char* reason = platform_last_error();
  std::fprintf(stderr, "spindora: %s failed: %s\n", step, reason[0] ? reason : "no reason given");
}

// Tears down what exists, then reports the failure.
bool fail_after_teardown(const char* text) {
  close_render_window();
  creation_failure(text);
  return false;
}

// A platform step failed: its name and reason on stderr first, then the
// teardown and the step's message.
bool step_failed(const char* step, const char* text) {
  print_step_failure(step);
  return fail_after_teardown(text);
}

const char* display_change_message(int result) {
  switch (result) {
    case DISPLAY_RESTART:
      return "The computer must be restarted in order for the graphics mode to work.";
    case DISPLAY_BAD_FLAGS:
      return "An invalid set of flags was passed in.";
    case DISPLAY_BAD_MODE:
      return "The graphics mode is not supported.";
    case DISPLAY_FAILED:
      return "The display driver failed the specified graphics mode.";
    default:
      return nullptr;
  }
}

void teardown_failure(const char* text) {
  platform_message_box(text, "ERROR", BOX_OK | BOX_ICON_INFORMATION);
}

}  // namespace

bool open_render_window(const char* title, int width, int height, int bits, bool fullscreen_mode) {
  fullscreen = fullscreen_mode;

  if (!platform_register_class()) {
    print_step_failure("starting the video system");
    creation_failure("Chyba pri registracii triedy okna.");
    return false;
  }

  if (fullscreen) {
    int result = platform_change_display(width, height, bits);
    if (result != DISPLAY_CHANGED) {
      print_step_failure("changing the display mode");
      if (const char* text = display_change_message(result)) {
        platform_message_box(text, "Chyba pri inicializacii grafickeho rezimu", BOX_OK | BOX_ICON_ERROR);
      }
      if (platform_message_box("Chyba pri inicializacii grafickeho rezimu. Chcete pokracovat v okne?", "Chyba",
                               BOX_YESNO | BOX_ICON_WARNING) == ANSWER_YES) {
        fullscreen = false;
      } else {
        platform_message_box("Program se uzavrie.", "ERROR", BOX_OK | BOX_ICON_ERROR);
        return false;
      }
    }
  }

  // A window is 800 x 600 times the display's scale (1.5 gives 1200 x 900);
  // the full-screen mode is 800 x 600 itself. The text factor is chosen
  // below, once the client area is known.
  const double scale = fullscreen ? 1.0 : platform_display_scale();
  letterboxed_view = fullscreen && platform_fullscreen_letterboxed();
  window_handle =
      platform_create_window(title, scaled_length(width, scale), scaled_length(height, scale), fullscreen);
  if (!window_handle) return step_failed("creating the window", "Chyba pri tvorbe okna.");

  if (!descriptor_filled) {
    fill_pixel_format_descriptor(bits);
    descriptor_filled = true;
  }

  device_context = platform_get_dc(window_handle);
  if (!device_context) return step_failed("getting the device context", "Nejde vytvorit GL Device Context.");

  int format = platform_choose_pixel_format(device_context, &pixel_format_descriptor);
  if (format == 0) return step_failed("choosing a pixel format", "Nejde nájst PixelFormat.");
  if (!platform_set_pixel_format(device_context, format, &pixel_format_descriptor)) {
    return step_failed("setting the pixel format", "Nejde nastavit PixelFormat.");
  }

  render_context = platform_create_context(device_context);
  if (!render_context) return step_failed("creating the GL context", "Nejde vytvorit GL Rendering Context.");
  if (!platform_make_current(device_context, render_context)) {
    return step_failed("making the GL context current", "Nejde aktivovat GL Rendering Context.");
  }

  platform_show_window(window_handle);

  // Text grows by the whole factor that keeps every designed text line
  // inside the picture: 1 in the changed 800 x 600 mode, 2 in a window of
  // 1600 x 1200 pixels (a factor of 2 on X11 or Windows, or a Wayland output
  // of scale 2), 1 at 1200 x 900. The font texture is loaded with the
  // matching filter by the scene setup below.
  if (fullscreen && !letterboxed_view) {
    resize_perspective(width, height);
    text_scale = 1;
  } else {
    int client_width = 0;
    int client_height = 0;
    platform_client_size(window_handle, &client_width, &client_height);
    resize_perspective(client_width, client_height);
    text_scale = text_factor_for(view_width, view_height);
  }

  if (!setup_scene()) return fail_after_teardown("Chyba pri inicializácii.");
  return true;
}

void close_render_window() {
  free_curve_data();
  delete_font();
  platform_show_cursor(true);
  if (fullscreen) platform_restore_display();
  letterboxed_view = false;

  if (render_context) {
    if (!platform_make_current(nullptr, nullptr)) teardown_failure("DC a RC chyba.");
    if (!platform_delete_context(render_context)) teardown_failure("Chyba: Delete Rendering Context.");
    render_context = nullptr;
  }
  // The handles are cleared after a successful release too, so that a later
  // teardown (after a failed reopen) never offers a released handle again.
  if (device_context) {
    if (!platform_release_dc(window_handle, device_context)) teardown_failure("Chyba: Uvolnenia Device Context.");
    device_context = nullptr;
  }
  if (window_handle) {
    if (!platform_destroy_window(window_handle)) teardown_failure("Chyba: hWnd.");
    window_handle = nullptr;
  }
  if (!platform_unregister_class()) teardown_failure("Nejde odregistrovat okno.");
}
