// The render window on Win32, WGL and GDI: the window class "OpenGL", the
// display-mode change, the window in its two forms, its own device context,
// the pixel format and the WGL rendering context. The class carries the
// program's icon (a resource of the exe) for the title bar and the taskbar.
// Result codes pass straight through: ChangeDisplaySettingsA's results are
// the DISPLAY_* values. Each call whose failure is reported starts with the
// thread's error cleared: many calls fail without setting it, and the code
// left over from an earlier call (which had nothing to do with the step) would
// be reported as the step's reason.
#include <cstdio>
#include <cstdlib>

#include "platform/display_fit.h"
#include "platform/platform.h"
#include "platform/win32/win32_backend.h"
#include "platform/win32/win32_resources.h"

#include <shellapi.h>

HWND win32_render_window = nullptr;

namespace {

const char* const class_name = "OpenGL";

// The full-screen mode granted, while it is in force or given back to the
// desktop because the window lost the focus.
DEVMODEA full_screen_mode = {};
bool full_screen_mode_set = false;
bool mode_given_back = false;

HINSTANCE instance() { return GetModuleHandleA(nullptr); }

// What exists, in the order it was made.
bool class_registered = false;
HDC device_context = nullptr;
HGLRC render_context = nullptr;

// The pixel format of the request: double-buffered RGBA of bits colour bits
// drawing to a window through OpenGL, a 16-bit depth buffer, no alpha,
// accumulation or stencil buffer, the main plane.
PIXELFORMATDESCRIPTOR pixel_format_descriptor(int bits) {
  PIXELFORMATDESCRIPTOR pfd = {};
  pfd.nSize = sizeof pfd;
  pfd.nVersion = 1;
  pfd.dwFlags = PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL | PFD_DOUBLEBUFFER;
  pfd.iPixelType = PFD_TYPE_RGBA;
  pfd.cColorBits = static_cast<BYTE>(bits);
  pfd.cDepthBits = 16;
  pfd.iLayerType = PFD_MAIN_PLANE;
  return pfd;
}

// One frame per vertical retrace where the driver offers the choice
// (WGL_EXT_swap_control): the display paces the loop. With
// SPINDORA_SWAP_INTERVAL=0, no wait: frames as fast as the machine allows
// (the benchmarks).
void set_swap_interval() {
  typedef BOOL(WINAPI * SwapInterval)(int);
  PROC proc = wglGetProcAddress("wglSwapIntervalEXT");
  const int interval = requested_swap_interval(std::getenv("SPINDORA_SWAP_INTERVAL")) == 0 ? 0 : 1;
  if (proc) reinterpret_cast<SwapInterval>(reinterpret_cast<void*>(proc))(interval);
}

// The program's own icon at the size the system asks for (SM_CXICON for
// Alt+Tab and the taskbar, SM_CXSMICON for the title bar): picked from the
// icon group's sizes rather than scaled from one.
HICON program_icon(int width_metric, int height_metric) {
  return static_cast<HICON>(LoadImageA(instance(), MAKEINTRESOURCEA(SPINDORA_ICON), IMAGE_ICON,
                                       GetSystemMetrics(width_metric), GetSystemMetrics(height_metric),
                                       LR_DEFAULTCOLOR));
}

bool register_class() {
  WNDCLASSEXA window_class = {};
  window_class.cbSize = sizeof window_class;
  window_class.style = CS_HREDRAW | CS_VREDRAW | CS_OWNDC;
  window_class.lpfnWndProc = win32_window_proc;
  window_class.hInstance = instance();
  window_class.hIcon = program_icon(SM_CXICON, SM_CYICON);
  window_class.hIconSm = program_icon(SM_CXSMICON, SM_CYSMICON);
  window_class.hCursor = LoadCursorA(nullptr, reinterpret_cast<LPCSTR>(IDC_ARROW));
  window_class.lpszClassName = class_name;
  SetLastError(ERROR_SUCCESS);
  if (RegisterClassExA(&window_class)) return true;
  win32_remember_failure("RegisterClassExA");
  return false;
}

// ChangeDisplaySettingsA's result, which is the DISPLAY_* value.
int change_display(int width, int height, int bits) {
  DEVMODEA mode = {};
  mode.dmSize = sizeof mode;
  mode.dmPelsWidth = static_cast<DWORD>(width);
  mode.dmPelsHeight = static_cast<DWORD>(height);
  mode.dmBitsPerPel = static_cast<DWORD>(bits);
  mode.dmFields = DM_BITSPERPEL | DM_PELSWIDTH | DM_PELSHEIGHT;
  LONG result = ChangeDisplaySettingsA(&mode, CDS_FULLSCREEN);
  if (result == DISP_CHANGE_SUCCESSFUL) {
    full_screen_mode = mode;
    full_screen_mode_set = true;
    mode_given_back = false;
  } else {
    char reason[128];
    std::snprintf(reason, sizeof reason, "ChangeDisplaySettingsA(%dx%dx%d) returned %ld", width, height, bits,
                  static_cast<long>(result));
    win32_remember_reason(reason);
  }
  return static_cast<int>(result);
}

// The screen's DPI as Windows gives it to a DPI-aware program (one that is
// not declares 96 and is stretched by Windows instead): 96 is 1, in quarter
// steps (144 is 1.5). The client area that many times 800 x 600 must fit the
// work area. A later change of DPI comes as WM_DPICHANGED. Windows changes
// the display mode: full screen is never letterboxed.
double display_scale() {
  HDC screen = GetDC(nullptr);
  const int dpi = screen ? GetDeviceCaps(screen, LOGPIXELSX) : 96;
  if (screen) ReleaseDC(nullptr, screen);
  RECT work = {0, 0, 0, 0};
  if (!SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0)) work = RECT{0, 0, 0, 0};
  return scale_fitting(scale_from_dpi(dpi), work.right - work.left, work.bottom - work.top);
}

// Full screen: a popup over the changed display mode, width x height.
// Windowed: an overlapped window whose client area is width x height, its
// outer corner at the screen origin.
bool create_window(const char* title, int width, int height, bool fullscreen) {
  const DWORD ex_style = fullscreen ? WS_EX_APPWINDOW : (WS_EX_APPWINDOW | WS_EX_WINDOWEDGE);
  const DWORD style = fullscreen ? WS_POPUP : WS_OVERLAPPEDWINDOW;
  RECT rect = {0, 0, width, height};
  AdjustWindowRectEx(&rect, style, FALSE, ex_style);
  SetLastError(ERROR_SUCCESS);
  HWND window = CreateWindowExA(ex_style, class_name, title, style | WS_CLIPSIBLINGS | WS_CLIPCHILDREN, 0, 0,
                                rect.right - rect.left, rect.bottom - rect.top, nullptr, nullptr, instance(), nullptr);
  if (!window) {
    win32_remember_failure("CreateWindowExA");
    return false;
  }
  win32_render_window = window;
  win32_cursor_window_made();
  // Files dropped from Explorer arrive as WM_DROPFILES.
  DragAcceptFiles(window, TRUE);
  return true;
}

// A step whose failure is reported: the thread's error cleared before it.
template <typename Call>
bool step(const char* name, Call call) {
  SetLastError(ERROR_SUCCESS);
  if (call()) return true;
  win32_remember_failure(name);
  return false;
}

WindowStep make_gl_parts(int bits) {
  const PIXELFORMATDESCRIPTOR pfd = pixel_format_descriptor(bits);
  if (!step("GetDC", [] { return (device_context = GetDC(win32_render_window)) != nullptr; })) {
    return WindowStep::surface;
  }
  int format = 0;
  if (!step("ChoosePixelFormat", [&] { return (format = ChoosePixelFormat(device_context, &pfd)) != 0; })) {
    return WindowStep::format_choice;
  }
  if (!step("SetPixelFormat", [&] { return SetPixelFormat(device_context, format, &pfd) != 0; })) {
    return WindowStep::format_setting;
  }
  if (!step("wglCreateContext", [] { return (render_context = wglCreateContext(device_context)) != nullptr; })) {
    return WindowStep::context_creation;
  }
  if (!step("wglMakeCurrent", [] { return wglMakeCurrent(device_context, render_context) != 0; })) {
    return WindowStep::context_activation;
  }
  set_swap_interval();
  return WindowStep::none;
}

void show_window() {
  ShowWindow(win32_render_window, SW_SHOW);
  SetForegroundWindow(win32_render_window);
  SetFocus(win32_render_window);
}

}  // namespace

WindowOpened platform_open_window(const WindowRequest& request) {
  WindowOpened opened;
  // After a refused display mode the class is registered already.
  if (!class_registered) {
    if (!register_class()) {
      opened.failed = WindowStep::video;
      return opened;
    }
    class_registered = true;
  }
  if (request.fullscreen) {
    opened.display_result = change_display(request.width, request.height, request.bits);
    if (opened.display_result != DISP_CHANGE_SUCCESSFUL) {
      opened.failed = WindowStep::display_mode;
      return opened;
    }
  }
  opened.scale = request.fullscreen ? 1.0 : display_scale();
  if (!create_window(request.title, scaled_length(request.width, opened.scale),
                     scaled_length(request.height, opened.scale), request.fullscreen)) {
    opened.failed = WindowStep::window;
    return opened;
  }
  opened.failed = make_gl_parts(request.bits);
  opened.window = win32_render_window;
  opened.surface = device_context;
  opened.context = render_context;
  if (opened.failed != WindowStep::none) return opened;
  show_window();
  return opened;
}

void platform_close_window(void (*failed)(CloseStep step)) {
  if (full_screen_mode_set) {
    full_screen_mode_set = false;
    mode_given_back = false;
    ChangeDisplaySettingsA(nullptr, 0);
  }
  if (render_context) {
    if (!wglMakeCurrent(nullptr, nullptr)) failed(CloseStep::context_release);
    if (!wglDeleteContext(render_context)) failed(CloseStep::context_deletion);
    render_context = nullptr;
  }
  if (device_context) {
    if (!ReleaseDC(win32_render_window, device_context)) failed(CloseStep::surface_release);
    device_context = nullptr;
  }
  if (win32_render_window) {
    HWND window = win32_render_window;
    win32_cursor_window_gone();
    win32_render_window = nullptr;
    if (!DestroyWindow(window)) failed(CloseStep::window_destruction);
  }
  if (!UnregisterClassA(class_name, instance())) failed(CloseStep::video_shutdown);
  class_registered = false;
}

void win32_full_screen_activation(HWND window, bool active, bool minimized) {
  if (!full_screen_mode_set || window != win32_render_window) return;
  if (!active && !minimized && !mode_given_back) {
    // Another program took the focus: out of its way, with the desktop's
    // own mode back.
    mode_given_back = true;
    ShowWindow(window, SW_MINIMIZE);
    ChangeDisplaySettingsA(nullptr, 0);
  } else if (active && !minimized && mode_given_back) {
    mode_given_back = false;
    ChangeDisplaySettingsA(&full_screen_mode, CDS_FULLSCREEN);
  }
}

void platform_present() {
  if (device_context) SwapBuffers(device_context);
}

void platform_window_size(int* width, int* height) {
  RECT client = {0, 0, 0, 0};
  if (win32_render_window) GetClientRect(win32_render_window, &client);
  *width = static_cast<int>(client.right - client.left);
  *height = static_cast<int>(client.bottom - client.top);
}
