// The status line: one short sentence about something the program just did
// for the user (a file written, a folder that could not be made), shown at
// the bottom of the viewer's and the modeler's frames for a few seconds and
// written to stderr as it is set. Empty, it draws nothing.
#pragma once

#include <cstdint>

#include "state/screen.h"

// What is shown: as many characters as one row of the 11-unit font holds.
constexpr int status_line_capacity = screen_width / 11 + 1;
constexpr uint32_t status_line_shown_ms = 4000;
// The bottom row of the 16-unit text grid, where no other text of the frames is.
constexpr int status_line_row = screen_height / 16 - 1;  // 36

extern char status_line[status_line_capacity];  // "" when there is none

// Sets the line (cut to one screen row) and writes the whole text to stderr
// as "spindora: <text>".
void set_status_line(const char* text);
// The text to show now: the line while it is younger than
// status_line_shown_ms, else null (and the line is cleared).
const char* current_status_line();
