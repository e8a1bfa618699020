// The operating-system services Spindora uses, one function per effect.
// The real implementation (platform/sdl_*.cpp) gives them on SDL2; the unit
// tests link a scripted one (tests/fakes/) instead. Nothing outside platform/
// includes SDL. Result codes carry the values the calling code branches on.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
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

// ---- reading user files ----------------------------------------------------
// Reads the whole file at path (UTF-8) into *contents. Only a regular file is
// read: a folder, a FIFO or a device is refused without waiting on it, and so
// is a file of more than max_bytes. False, with *reason one short line ("is a
// folder", "not a regular file", "larger than 1048576 bytes", or the
// system's text such as "No such file or directory"), on failure.
bool platform_read_file(const char* path, size_t max_bytes, std::string* contents, std::string* reason);
// The largest max_bytes any reader asks for. The web page reads a dropped
// file only up to one byte past it, so that a larger one is refused by its
// size without being held whole.
constexpr size_t platform_largest_user_file = 1024 * 1024;
// The paths of the regular files in folder whose names end in extension
// (with its dot, ".spdcurve") and do not begin with a dot, the most
// recently modified first (on a tie the greater name first). None when
// there is none. False, with the reason, when the folder cannot be listed.
bool platform_files_newest_first(const char* folder, const char* extension, std::vector<std::string>* paths,
                                 std::string* reason);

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

// ---- display mode --------------------------------------------------------
// Results of a display-mode change.
enum : int {
  DISPLAY_CHANGED = 0,
  DISPLAY_RESTART = 1,
  DISPLAY_FAILED = -1,
  DISPLAY_BAD_MODE = -2,
  DISPLAY_NOT_UPDATED = -3,
  DISPLAY_BAD_FLAGS = -4,
  DISPLAY_BAD_PARAM = -5,
};
// Asks for a full-screen display mode of width x height at bits per pixel.
// DISPLAY_BAD_MODE when the display has no mode of that size.
int platform_change_display(int width, int height, int bits);
// Returns to the display mode stored in the system.
void platform_restore_display();

// ---- window class, window, device context, pixel format, GL context ------
typedef struct PlatformWindow* WindowHandle;
typedef struct PlatformDC* DeviceContext;
typedef struct PlatformGLContext* RenderContext;

// What the program asks of a pixel format (the fields it sets).
struct PixelFormatRequest {
  bool draw_to_window;
  bool support_opengl;
  bool double_buffer;
  bool rgba;
  int color_bits;
  int alpha_bits;
  int accum_bits;
  int depth_bits;
  int stencil_bits;
};

// Start-up steps that fail (video system, display mode, window, device
// context, pixel format, GL context, making it current) leave the system's
// reason in platform_last_error(); the program prints it on stderr, one line
// naming the step, before its own message box. With no display at all the
// reason says that no display could be opened and names DISPLAY /
// WAYLAND_DISPLAY.
//
// The reason the last failing call of this section gave, as one line of text
// without a trailing newline (SDL: SDL_GetError(); Win32: the FormatMessage
// text of GetLastError()); never null, "" when there is none. Valid until the
// next platform call.
const char* platform_last_error();

// Registering the window class brings up the video system; false when there
// is none (no display).
bool platform_register_class();
bool platform_unregister_class();

// The display's scale factor, 1 on an ordinary display, in quarter steps
// (1.25, 1.5, 1.75, 2, ...): the desktop's own setting where there is one
// (X11: GDK_SCALE, else Xft.dpi / 96; Win32: the screen's DPI / 96),
// lowered until an 800 x 600 client area that many times as large fits the
// screen. A window is made that many times 800 x 600. Where the compositor
// scales windows itself (Wayland, the page) it is 1: the window is 800 x 600
// in the compositor's units and the client size (below) counts pixels,
// which there are more of on a dense output. Needs the video system (after
// platform_register_class).
double platform_display_scale();
// True when full screen keeps the desktop's own mode because the platform
// cannot switch to 800 x 600 (Wayland, the page): the window then covers
// the whole output and the program draws its 4:3 picture in the middle,
// scaled uniformly, with black bars (display_fit.h: letterbox). False where
// the mode is changed. Asked after platform_change_display has granted
// full screen.
bool platform_fullscreen_letterboxed();

// Full-screen: a borderless window over the changed display mode, width x
// height. Windowed: a normal window whose client area is width x height at
// the screen origin. Null on failure.
WindowHandle platform_create_window(const char* title, int width, int height, bool fullscreen);
bool platform_destroy_window(WindowHandle window);
void platform_show_window(WindowHandle window);  // show, raise, focus
// The client area in pixels (the drawable, which on a dense Wayland output
// has more pixels than the window has compositor units).
void platform_client_size(WindowHandle window, int* width, int* height);

DeviceContext platform_get_dc(WindowHandle window);
bool platform_release_dc(WindowHandle window, DeviceContext dc);
int platform_choose_pixel_format(DeviceContext dc, const PixelFormatRequest* request);  // 0: none
bool platform_set_pixel_format(DeviceContext dc, int format, const PixelFormatRequest* request);
RenderContext platform_create_context(DeviceContext dc);
bool platform_make_current(DeviceContext dc, RenderContext context);  // (null, null) releases
bool platform_delete_context(RenderContext context);
void platform_swap_buffers(DeviceContext dc);

// ---- messages ------------------------------------------------------------
enum : unsigned {
  MSG_NONE = 0,
  MSG_ACTIVATE,      // wparam low word: 0 when the window lost the input focus,
                     // non-zero while it has it; high word: 1 while minimized
  MSG_SIZE,          // lparam: width in the low word, height in the high word
                     // (pixels, as platform_client_size counts them)
  MSG_SCALE,         // the display's density changed under the window (Win32:
                     // WM_DPICHANGED, after the window took the suggested
                     // rectangle; SDL: a drawable of another pixel ratio);
                     // its MSG_SIZE comes first. wparam: the new scale x 100
  MSG_CLOSE,
  MSG_QUIT,          // wparam: exit code
  MSG_KEYDOWN,       // wparam: virtual-key code
  MSG_KEYUP,
  MSG_SYSKEYDOWN,    // keys with Alt held, and F10: never reach the key table
  MSG_SYSKEYUP,      // their releases still clear the key (it may have been
                     // pressed before Alt went down)
  MSG_LBUTTONDOWN,
  MSG_LBUTTONUP,
  MSG_RBUTTONDOWN,
  MSG_RBUTTONUP,
  MSG_MBUTTONDOWN,   // the middle button
  MSG_MBUTTONUP,
  MSG_DROPFILE,      // a file dropped on the window; lparam: its path, a
                     // const char* (UTF-8) valid until the next peek
  MSG_OTHER,         // anything else (mouse motion, other buttons, ...)
};

struct Message {
  unsigned type;
  uintptr_t wparam;
  intptr_t lparam;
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

// ---- files ---------------------------------------------------------------
// Paths are UTF-8. Nothing here ever waits: a FIFO without a writer, or a
// device, is opened non-blocking and answered at once.
//
// Whether the path can be opened for reading (a directory can, on Linux).
bool platform_file_opens(const char* path);
// Opens a regular file for binary reading and gives its size in bytes; null
// for anything else (missing, unreadable, a directory, a FIFO, a device).
std::FILE* platform_open_regular_file(const char* path, uint64_t* size);
// The folder of the running program's executable, ending in a separator;
// "" when it cannot be told.
const char* platform_program_folder();
// The working directory, for messages; "" when it cannot be told.
const char* platform_working_folder();
