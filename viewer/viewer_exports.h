// What the user keeps from the viewer: E writes the shown surface (each of
// the nine in the gallery) as STL and OBJ, F12 the frame as a PNG, into the
// output folder; the status line says what was written or why not.
#pragma once

#include "surface/print_plan.h"

// The print size and resolution of E's STL files: the start flags'
// (--height, --scale, --tolerance, --rows, --segments), else the defaults.
extern PrintSettings viewer_print_settings;

// The surface as the viewer shows it now (its animation phase included): the
// STL at viewer_print_settings' size, the OBJ at the viewer's resolution and
// in its frame; in the gallery, all nine, each in its own files.
void export_shown_surfaces();

// The frame just drawn (the back buffer, before it is presented).
void save_frame_picture();
