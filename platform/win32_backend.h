// What the Win32 files of the platform layer share among themselves (never
// included outside platform/win32_*.cpp): the one render window, the window
// procedure, and the cursor's reaction to the focus.
#pragma once

#define WIN32_LEAN_AND_MEAN
#include <windows.h>

// The render window while it exists, else null.
extern HWND win32_render_window;

// The procedure of the window class: records the program's messages for
// platform_peek_message and answers the rest with DefWindowProcA.
LRESULT CALLBACK win32_window_proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam);

// The focus came or went, or the window moved: hide or show the cursor,
// confine or free the pointer.
void win32_cursor_focus(bool focused);
void win32_cursor_window_moved();
// The render window is about to go away: free the pointer.
void win32_cursor_window_gone();

// One line on stderr: the failed step and the system's reason for the last
// error (GetLastError), e.g. "spindora: CreateWindowExA failed: ...".
void win32_report_failure(const char* step);
