// The status line: one short sentence about something the program just did
// for the user (a file written, a folder that could not be made), shown at
// the bottom of the viewer's and the modeler's frames for a few seconds and
// written to stderr as it is set. Empty, it draws nothing. It is drawn on
// the bottom text row of whatever size the window has, as wide as the
// window lets it be (fit_status_line).
#pragma once

#include <cstdint>
#include <string>

#include "state/screen.h"

// What is kept: the whole line as set, up to a bound far beyond any row.
constexpr int status_line_capacity = 2048;
constexpr uint32_t status_line_shown_ms = 4000;
// The bottom row of the 16-unit text grid at 800 x 600, where no other text
// of the frames is (the frames take the bottom row of their viewport).
constexpr int status_line_row = screen_height / 16 - 1;  // 36

extern char status_line[status_line_capacity];  // "" when there is none

// Sets the line and writes the whole text to stderr
// as "spindora: <text>".
void set_status_line(const char* text);
// The text to show now: the line while it is younger than
// status_line_shown_ms, else null (and the line is cleared).
const char* current_status_line();
// The line as a row of columns characters shows it: the text itself when it
// fits; else its path (the part from the word with the first / or \ on) cut
// in the middle with "...", keeping the path's start and, whole, its last
// part (a file or folder name), so that nothing before the path (the file
// name the line reports) is lost; only when even that cannot fit, the text's
// start and "...".
std::string fit_status_line(const char* text, int columns);
