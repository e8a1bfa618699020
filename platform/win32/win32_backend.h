// What the Win32 files of the platform layer share among themselves (never
// included outside platform/win32_*.cpp): the one render window, the window
// procedure, the cursor's reaction to the focus, and the reason of the last
// failure.
#pragma once

#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <string>

// UTF-8 text to UTF-16 and back (win32_files.cpp). An invalid or empty
// input gives an empty result.
std::wstring win32_wide(const char* utf8);
std::string win32_utf8(const wchar_t* text);

// The render window while it exists, else null.
extern HWND win32_render_window;

// The procedure of the window class: records the program's messages for
// platform_peek_message and answers the rest with DefWindowProcA.
LRESULT CALLBACK win32_window_proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam);

// A new render window exists: nothing is captured, the focus is presumed.
void win32_cursor_window_made();
// The focus came or went, or the window moved: hide or show the cursor,
// confine or free the pointer.
void win32_cursor_focus(bool focused);
void win32_cursor_window_moved();
// The render window is about to go away: free the pointer.
void win32_cursor_window_gone();

// Keeps the reason of a failed call for platform_last_error(): the call's
// name and the system's text of GetLastError(), e.g.
// "CreateWindowExA: Invalid window handle. (error 1400)", or that it gave
// none. The caller clears the error (SetLastError) before the call.
void win32_remember_failure(const char* call);
// Keeps a reason given as text.
void win32_remember_reason(const char* reason);
// The render window's focus or size changed: a full-screen window that lost
// the focus minimizes and gives the desktop its mode back; active and shown
// again it takes the full-screen mode again.
void win32_full_screen_activation(HWND window, bool active, bool minimized);
