// Curves kept in files: a modeler curve saved into the output folder, and a
// curve file opened as the profile of the Bezier surface (surface 9). Each
// says on the status line what it did; a file that cannot be opened is
// reported in a message box and on stderr, naming the file, the line and the
// reason, and leaves the surface as it was.
#pragma once

#include "modeler/curve_editor.h"

// Writes the editor's curve as it stands (see curve_file_from_editor) to a
// new curve file in the output folder. Where it went is said on the status
// line when announce is set, else on stderr alone (the copy kept of every
// finished curve leaves the viewer's picture as it was). False, with the
// status line saying why, when the curve has no points, when a file of it
// would not open again (see curve_file_problem) or no file could be
// written.
bool save_curve(const CurveEditor& editor, bool announce);

// Opens the curve file at path: on success its profile replaces
// profile_points and surface 9 is shown. False after reporting the failure.
bool open_curve_file(const char* path);

// Opens the newest curve file of the output folder (by modification time)
// that reads; newer ones that do not are skipped, the newest of them named
// on the status line (and each on stderr). The status line says so when
// there is none.
bool open_newest_curve_file();
