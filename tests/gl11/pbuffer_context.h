// An off-screen GL context on Mesa through EGL, without a display server:
// an 800 x 600 pbuffer (8 bits per colour, 16 depth bits, like the program's
// window) on the surfaceless platform, with desktop OpenGL or OpenGL ES 2.
#pragma once

enum class ContextApi { desktop_gl, gles2 };

// Makes a new context current in this thread (the one before stays, no
// longer current); false (with a line on stderr) when EGL cannot give one.
bool make_pbuffer_context(ContextApi api, int width, int height);
