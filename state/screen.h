// The fixed screen the program draws for: 800 x 600 (the window's client
// area, and the display mode in full screen), the rest point at its centre
// where the cursor is parked between frames of the fly camera, and the extent
// of the modeler's editor plane, whose y grows upwards from the bottom row.
#pragma once

constexpr int screen_width = 800;
constexpr int screen_height = 600;

constexpr int rest_x = screen_width / 2;   // 400
constexpr int rest_y = screen_height / 2;  // 300

constexpr int editor_max_x = screen_width - 1;   // 799
constexpr int editor_max_y = screen_height - 1;  // 599: editor y = 599 - screen y
