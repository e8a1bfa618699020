// Opens and closes the render window. The platform makes its parts (the
// class, the display mode, the window, its device context, pixel format and
// GL context) in one call and says which step failed; open_render_window
// shows that step's message, asks whether to go on in a window when the
// display mode is refused, and sets the first projection and the scene.
// close_render_window releases whatever exists in the reverse order, shows
// the message of every step that fails and never stops early.
#include "app/render_window.h"

#include <cstdio>

#include "app/scene.h"
#include "modeler/curve_editor.h"
#include "platform/display_fit.h"
#include "render/font.h"
#include "render/projection.h"
#include "state/flags.h"

namespace {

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

// A step after the display mode: what the stderr line names it and the
// message shown after the teardown.
struct StepFailure {
  WindowStep step;
  const char* name;
  const char* text;
};

const StepFailure step_failures[] = {
    {WindowStep::window, "creating the window", "Chyba pri tvorbe okna."},
    {WindowStep::surface, "getting the device context", "Nejde vytvorit GL Device Context."},
    {WindowStep::format_choice, "choosing a pixel format", "Nejde nájst PixelFormat."},
    {WindowStep::format_setting, "setting the pixel format", "Nejde nastavit PixelFormat."},
    {WindowStep::context_creation, "creating the GL context", "Nejde vytvorit GL Rendering Context."},
    {WindowStep::context_activation, "making the GL context current", "Nejde aktivovat GL Rendering Context."},
};

void teardown_failure(CloseStep step) {
  const char* text = "";
  switch (step) {
    case CloseStep::context_release: text = "DC a RC chyba."; break;
    case CloseStep::context_deletion: text = "Chyba: Delete Rendering Context."; break;
    case CloseStep::surface_release: text = "Chyba: Uvolnenia Device Context."; break;
    case CloseStep::window_destruction: text = "Chyba: hWnd."; break;
    case CloseStep::video_shutdown: text = "Nejde odregistrovat okno."; break;
  }
  platform_message_box(text, "ERROR", BOX_OK | BOX_ICON_INFORMATION);
}

}  // namespace

bool open_render_window(const char* title, int width, int height, int bits, bool fullscreen_mode) {
  fullscreen = fullscreen_mode;
  WindowOpened opened = platform_open_window(WindowRequest{title, width, height, bits, fullscreen});

  if (opened.failed == WindowStep::video) {
    print_step_failure("starting the video system");
    creation_failure("Chyba pri registracii triedy okna.");
    return false;
  }

  if (opened.failed == WindowStep::display_mode) {
    print_step_failure("changing the display mode");
    if (const char* text = display_change_message(opened.display_result)) {
      platform_message_box(text, "Chyba pri inicializacii grafickeho rezimu", BOX_OK | BOX_ICON_ERROR);
    }
    if (platform_message_box("Chyba pri inicializacii grafickeho rezimu. Chcete pokracovat v okne?", "Chyba",
                             BOX_YESNO | BOX_ICON_WARNING) != ANSWER_YES) {
      platform_message_box("Program se uzavrie.", "ERROR", BOX_OK | BOX_ICON_ERROR);
      return false;
    }
    // The class stays; the open goes on as a window.
    fullscreen = false;
    opened = platform_open_window(WindowRequest{title, width, height, bits, fullscreen});
  }

  // A window is 800 x 600 times the display's scale (1.5 gives 1200 x 900);
  // the full-screen mode is 800 x 600 itself. The text factor is chosen
  // below, once the client area is known.
  letterboxed_view = fullscreen && opened.letterboxed;
  window_handle = opened.window;
  device_context = opened.surface;
  render_context = opened.context;
  for (const StepFailure& failure : step_failures) {
    if (opened.failed != failure.step) continue;
    print_step_failure(failure.name);
    return fail_after_teardown(failure.text);
  }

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
    platform_window_size(&client_width, &client_height);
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
  platform_close_window(teardown_failure);
  letterboxed_view = false;
  render_context = nullptr;
  device_context = nullptr;
  window_handle = nullptr;
}
