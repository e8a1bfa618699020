// What the program asks of the system, as tasks: the render window opened
// and closed, frames presented, messages, the cursor, the clocks, message
// boxes and the command line. Each build links one layer that gives them:
// SDL2 (platform/sdl/, Linux), Win32 (platform/win32/) or the web page
// (platform/web/); the unit tests link a scripted one (tests/fakes/). The
// file services are in platform/files.h and platform/user_files.h. No code
// of the program outside platform/ includes a system's headers (SDL,
// <windows.h>, emscripten); the tests of SDL's key map and the start-up
// benchmark's bare SDL window do.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// ---- message boxes -------------------------------------------------------
// Style bits, combined with |: one button set and at most one icon.
enum : unsigned {
  BOX_OK = 0x0,
  BOX_YESNO = 0x4,
  BOX_ICON_ERROR = 0x10,
  BOX_ICON_QUESTION = 0x20,
  BOX_ICON_WARNING = 0x30,
  BOX_ICON_INFORMATION = 0x40,
};
// Answers.
enum : int { ANSWER_OK = 1, ANSWER_YES = 6, ANSWER_NO = 7 };

// Shows a modal box without owner window and returns the answer. Where no box
// can be shown (no display), the caption and text go to stderr and the answer
// is ANSWER_NO for a Yes/No box, ANSWER_OK otherwise.
int platform_message_box(const char* text, const char* caption, unsigned style);

// ---- command line ----------------------------------------------------------
// The program's arguments in UTF-8, the program's name first. Linux: argv as
// given. Win32: read from the wide command line, since argv holds the ANSI
// code page's form, which loses file names outside it.
// Win32 also marks the program as running for its installer: a named mutex
// ("SpindoraRunning", in the session's namespace) held until the program
// ends.
std::vector<std::string> platform_arguments(int argc, char** argv);
// Before the command line's own output (--help, --version, --export, a
// wrong argument): Win32 connects stdout and stderr that lead nowhere (a
// windowed program has no console) to the console of the program that
// started it, when there is one. Elsewhere nothing is to be done.
void platform_attach_console();

// ---- the render window -----------------------------------------------------
// One window at a time, with its OpenGL context current on this thread while
// it is open. Opening is one call that makes every part in the system's own
// order and says which step failed; closing is one call that releases what
// exists in the reverse order.

// What the program asks for: a window whose client area is width x height
// (times the display's factor, below), or, in full screen, the display
// changed to width x height at bits per pixel with a borderless window over
// it. The GL context is double-buffered RGBA of bits colour bits with a
// 16-bit depth buffer and nothing else.
struct WindowRequest {
  const char* title;
  int width;
  int height;
  int bits;
  bool fullscreen;
};

// The steps of an open, in the order that Win32 takes them (the other
// systems have fewer and take them in their own order; each failure is
// reported as the step of that order whose work failed).
enum class WindowStep {
  none,                // every step succeeded: the window is open
  video,               // the window class (Win32), the video system (SDL), the page (web)
  display_mode,        // the full-screen display mode
  window,
  surface,             // the window's drawing surface (Win32: its device context)
  format_choice,       // choosing the GL format of the request
  format_setting,      // giving the window that format
  context_creation,    // the GL context
  context_activation,  // making it current
};

// Display-mode results (the values of Win32's ChangeDisplaySettingsA).
enum : int {
  DISPLAY_CHANGED = 0,
  DISPLAY_RESTART = 1,
  DISPLAY_FAILED = -1,
  DISPLAY_BAD_MODE = -2,
  DISPLAY_NOT_UPDATED = -3,
  DISPLAY_BAD_FLAGS = -4,
  DISPLAY_BAD_PARAM = -5,
};

struct WindowOpened {
  WindowStep failed = WindowStep::none;
  int display_result = DISPLAY_CHANGED;  // display_mode failed: the system's result
  // The display's scale factor that the window was made with, 1 on an
  // ordinary display and always 1 in full screen, in quarter steps (1.25,
  // 1.5, 1.75, 2, ...): the desktop's own setting where there is one (X11:
  // GDK_SCALE, else Xft.dpi / 96; Win32: the screen's DPI / 96), lowered
  // until an 800 x 600 client area that many times as large fits the
  // screen; the window is made that many times the requested size. Where the
  // compositor scales windows itself (Wayland, the page) it is 1: the window
  // is 800 x 600 in the compositor's units and its size (below) counts
  // pixels, which there are more of on a dense output.
  double scale = 1;
  // Full screen keeps the desktop's own mode because the platform cannot
  // switch to 800 x 600 (Wayland): the window covers the whole output and
  // the program draws its 4:3 picture in the middle, scaled uniformly, with
  // black bars (display_fit.h: letterbox). False where the mode is changed.
  bool letterboxed = false;
  // The system's own objects, null until made: the window, its drawing
  // surface, the GL context. Opaque: the program only keeps them.
  const void* window = nullptr;
  const void* surface = nullptr;
  const void* context = nullptr;
};

// Opens the render window: the video system, in full screen the display
// mode, the window, its surface and GL format, the GL context made current,
// the window shown, raised and given the focus. It stops at the first step
// that fails and leaves what it made for platform_close_window, with the
// system's reason in platform_last_error(). A refused display mode leaves
// only the video system: the program may then ask again without full screen,
// and that open goes on from there.
WindowOpened platform_open_window(const WindowRequest& request);

// The steps of a close that can fail, in their order.
enum class CloseStep {
  context_release,     // making no context current
  context_deletion,
  surface_release,
  window_destruction,
  video_shutdown,      // unregistering the window class (Win32)
};
// Closes the render window: the display mode given back if it was changed,
// then whatever exists released in the reverse order of the open. Every step
// runs; failed(step) is called at once for each that fails. Safe to call
// whatever exists.
void platform_close_window(void (*failed)(CloseStep step));

// Shows the frame drawn (swaps the buffers). On a web page the browser then
// has its turn: it shows the frame and delivers the input that came.
void platform_present();
// The client area of the render window in pixels (the drawable, which on a
// dense Wayland output has more pixels than the window has compositor
// units); 0 x 0 without one.
void platform_window_size(int* width, int* height);

// The reason the last failing step gave, as one line of text without a
// trailing newline (SDL: SDL_GetError(); Win32: the FormatMessage text of
// GetLastError()); never null, "" when there is none. Valid until the next
// platform call. With no display at all the reason says that no display
// could be opened and names DISPLAY / WAYLAND_DISPLAY.
const char* platform_last_error();

// ---- messages ------------------------------------------------------------
enum : unsigned {
  MSG_NONE = 0,
  MSG_ACTIVATE,    // focused, minimized
  MSG_SIZE,        // width, height: the client area (pixels, as
                   // platform_window_size counts them)
  MSG_SCALE,       // scale_percent: the display's density changed under the
                   // window (Win32: WM_DPICHANGED, after the window took the
                   // suggested rectangle; SDL: a drawable of another pixel
                   // ratio); its MSG_SIZE comes first
  MSG_CLOSE,
  MSG_QUIT,        // exit_code
  MSG_KEYDOWN,     // key
  MSG_KEYUP,
  MSG_SYSKEYDOWN,  // keys with Alt held, and F10: never reach the key table
  MSG_SYSKEYUP,    // their releases still clear the key (it may have been
                   // pressed before Alt went down)
  MSG_BUTTONDOWN,  // button
  MSG_BUTTONUP,
  MSG_DROPFILE,    // path: a file dropped on the window
  MSG_OTHER,       // anything else (mouse motion, other buttons, ...)
};

// One message, its fields those of its kind; the others stay as made.
struct Message {
  unsigned kind = MSG_NONE;
  int key = 0;     // the virtual-key code (platform/keycodes.h)
  int button = 0;  // VK_LBUTTON, VK_RBUTTON or VK_MBUTTON
  int width = 0;
  int height = 0;
  int scale_percent = 0;   // the new scale x 100
  bool focused = false;    // the window has the input focus
  bool minimized = false;  // the window is minimized (its page hidden)
  int exit_code = 0;
  const char* path = nullptr;  // UTF-8, valid until the next peek
};

// Takes one pending message without waiting. False when the queue is empty.
bool platform_peek_message(Message* message);
// Blocks until a message is pending (returns at once if one is, or if a quit
// has been posted); takes nothing from the queue. The loop waits here instead
// of spinning while the window is minimized.
void platform_wait_message();
// Queues MSG_QUIT with the exit code.
void platform_post_quit(int code);

// ---- cursor (client coordinates of the render window) ---------------------
// Positions are pixels of the render window's client area, origin top left;
// in full screen, and for a window whose client area is at the screen
// origin, they equal screen coordinates.
//
// The mouse belongs to the program only while its window has the input
// focus. Without the focus, platform_set_cursor does nothing, the pointer is
// shown and free whatever platform_show_cursor asked, and platform_get_cursor
// does not move: it returns the point last set (in pointing mode, below: the
// position last read), so a mouse look turns by nothing and the modeler's
// cross stays where it was. The first read after the focus comes back returns
// that point as well (no jump); the visibility asked for applies again.
//
// The core does not say whether it is looking (the viewer parks the cursor
// at a rest point every frame and reads the offset) or pointing (the modeler
// reads the position and never parks): the platform tells the two apart from
// the calls themselves.
//   look mode     begins with a platform_set_cursor while the window has the
//                 focus and the pointer is over its client area (so that the
//                 title bar stays usable after a click on it gave the
//                 focus). The pointer cannot leave the window however fast it
//                 moves (SDL: relative mouse mode; Win32: ClipCursor to the
//                 client rectangle); a read returns the point last set plus
//                 the motion since that set. A set outside look mode only
//                 records the point.
//   pointing mode begins with a platform_get_cursor that follows another read
//                 with no set between them. Reads return the pointer's
//                 absolute client position; the pointer is free. On the
//                 switch the pointer is put where the look left it, so the
//                 position read does not jump.
// Losing the focus ends look mode; pointing mode outlasts it.
void platform_show_cursor(bool show);
void platform_get_cursor(int* x, int* y);
void platform_set_cursor(int x, int y);

// ---- clocks --------------------------------------------------------------
// Ticks per second of the high-resolution counter; 0 when there is none.
int64_t platform_counter_frequency();
int64_t platform_counter();
uint32_t platform_milliseconds();

