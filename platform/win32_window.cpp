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
#include "platform/win32_backend.h"
#include "platform/win32_resources.h"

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
HWND hwnd(WindowHandle window) { return reinterpret_cast<HWND>(window); }
HDC hdc(DeviceContext dc) { return reinterpret_cast<HDC>(dc); }
HGLRC hglrc(RenderContext context) { return reinterpret_cast<HGLRC>(context); }

PIXELFORMATDESCRIPTOR descriptor(const PixelFormatRequest& request) {
  PIXELFORMATDESCRIPTOR pfd = {};
  pfd.nSize = sizeof pfd;
  pfd.nVersion = 1;
  pfd.dwFlags = (request.draw_to_window ? PFD_DRAW_TO_WINDOW : 0) | (request.support_opengl ? PFD_SUPPORT_OPENGL : 0) |
                (request.double_buffer ? PFD_DOUBLEBUFFER : 0);
  pfd.iPixelType = request.rgba ? PFD_TYPE_RGBA : PFD_TYPE_COLORINDEX;
  pfd.cColorBits = static_cast<BYTE>(request.color_bits);
  pfd.cAlphaBits = static_cast<BYTE>(request.alpha_bits);
  pfd.cAccumBits = static_cast<BYTE>(request.accum_bits);
  pfd.cDepthBits = static_cast<BYTE>(request.depth_bits);
  pfd.cStencilBits = static_cast<BYTE>(request.stencil_bits);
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

}  // namespace

bool platform_register_class() {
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

bool platform_unregister_class() { return UnregisterClassA(class_name, instance()) != 0; }

int platform_change_display(int width, int height, int bits) {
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

void platform_restore_display() {
  full_screen_mode_set = false;
  mode_given_back = false;
  ChangeDisplaySettingsA(nullptr, 0);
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

// The screen's DPI as Windows gives it to a DPI-aware program (one that is
// not declares 96 and is stretched by Windows instead): 96 is 1, in quarter
// steps (144 is 1.5). The client area that many times 800 x 600 must fit the
// work area. A later change of DPI comes as WM_DPICHANGED.
double platform_display_scale() {
  HDC screen = GetDC(nullptr);
  const int dpi = screen ? GetDeviceCaps(screen, LOGPIXELSX) : 96;
  if (screen) ReleaseDC(nullptr, screen);
  RECT work = {0, 0, 0, 0};
  if (!SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0)) work = RECT{0, 0, 0, 0};
  return scale_fitting(scale_from_dpi(dpi), work.right - work.left, work.bottom - work.top);
}

// Windows changes the display mode: full screen is never letterboxed.
bool platform_fullscreen_letterboxed() { return false; }

WindowHandle platform_create_window(const char* title, int width, int height, bool fullscreen) {
  const DWORD ex_style = fullscreen ? WS_EX_APPWINDOW : (WS_EX_APPWINDOW | WS_EX_WINDOWEDGE);
  const DWORD style = fullscreen ? WS_POPUP : WS_OVERLAPPEDWINDOW;
  RECT rect = {0, 0, width, height};
  AdjustWindowRectEx(&rect, style, FALSE, ex_style);
  SetLastError(ERROR_SUCCESS);
  HWND window = CreateWindowExA(ex_style, class_name, title, style | WS_CLIPSIBLINGS | WS_CLIPCHILDREN, 0, 0,
                                rect.right - rect.left, rect.bottom - rect.top, nullptr, nullptr, instance(), nullptr);
  if (!window) {
    win32_remember_failure("CreateWindowExA");
    return nullptr;
  }
  win32_render_window = window;
  win32_cursor_window_made();
  // Files dropped from Explorer arrive as WM_DROPFILES.
  DragAcceptFiles(window, TRUE);
  return reinterpret_cast<WindowHandle>(window);
}

bool platform_destroy_window(WindowHandle window) {
  if (hwnd(window) == win32_render_window) {
    win32_cursor_window_gone();
    win32_render_window = nullptr;
  }
  return DestroyWindow(hwnd(window)) != 0;
}

void platform_show_window(WindowHandle window) {
  ShowWindow(hwnd(window), SW_SHOW);
  SetForegroundWindow(hwnd(window));
  SetFocus(hwnd(window));
}

void platform_client_size(WindowHandle window, int* width, int* height) {
  RECT client = {0, 0, 0, 0};
  GetClientRect(hwnd(window), &client);
  *width = static_cast<int>(client.right - client.left);
  *height = static_cast<int>(client.bottom - client.top);
}

DeviceContext platform_get_dc(WindowHandle window) {
  SetLastError(ERROR_SUCCESS);
  HDC dc = GetDC(hwnd(window));
  if (!dc) win32_remember_failure("GetDC");
  return reinterpret_cast<DeviceContext>(dc);
}

bool platform_release_dc(WindowHandle window, DeviceContext dc) { return ReleaseDC(hwnd(window), hdc(dc)) != 0; }

int platform_choose_pixel_format(DeviceContext dc, const PixelFormatRequest* request) {
  const PIXELFORMATDESCRIPTOR pfd = descriptor(*request);
  SetLastError(ERROR_SUCCESS);
  int format = ChoosePixelFormat(hdc(dc), &pfd);
  if (format == 0) win32_remember_failure("ChoosePixelFormat");
  return format;
}

bool platform_set_pixel_format(DeviceContext dc, int format, const PixelFormatRequest* request) {
  const PIXELFORMATDESCRIPTOR pfd = descriptor(*request);
  SetLastError(ERROR_SUCCESS);
  if (SetPixelFormat(hdc(dc), format, &pfd)) return true;
  win32_remember_failure("SetPixelFormat");
  return false;
}

RenderContext platform_create_context(DeviceContext dc) {
  SetLastError(ERROR_SUCCESS);
  HGLRC context = wglCreateContext(hdc(dc));
  if (!context) win32_remember_failure("wglCreateContext");
  return reinterpret_cast<RenderContext>(context);
}

bool platform_make_current(DeviceContext dc, RenderContext context) {
  SetLastError(ERROR_SUCCESS);
  if (!wglMakeCurrent(hdc(dc), hglrc(context))) {
    if (context) win32_remember_failure("wglMakeCurrent");
    return false;
  }
  if (context) set_swap_interval();
  return true;
}

bool platform_delete_context(RenderContext context) { return wglDeleteContext(hglrc(context)) != 0; }

void platform_swap_buffers(DeviceContext dc) {
  if (dc) SwapBuffers(hdc(dc));
}
