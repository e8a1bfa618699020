// What the Win32 files of the platform layer share among themselves (never
// included outside platform/win32_*.cpp): the one render window, the window
// procedure, the cursor's reaction to the focus, and the reason of the last
// failure.
#pragma once

#define WIN32_LEAN_AND_MEAN
#include <windows.h>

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
