// Curve files: a modeler curve as plain UTF-8 text, read back, written out,
// and turned into the profile of the Bezier surface exactly as finishing the
// curve in the modeler does.
//
//   spindora-curve 1
//   bezier            (or hermite)
//   400 300           one point per line, "x y" in the modeler's pixels:
//   ...               x 0..799 to the right, y 0..599 upwards
//
// Points come in click order. A Bezier file holds the points that finishing
// hands to the surface: the clicked points and the trailing entry at the
// cursor. A Hermite file alternates a point and the end of its tangent; it
// may end with a point whose tangent was not set yet. Blank lines and lines
// whose first non-blank character is '#' are skipped. Numbers are decimals
// without exponent ("12", "12.5"); lines may end in CRLF, and a UTF-8 byte
// order mark may open the file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "modeler/curve_editor.h"
#include "state/vec3f.h"

// The most clicks a file may hold, and the largest file read at all: far
// beyond any curve clicked by hand, small enough that a hostile file cannot
// exhaust memory or make the surface slow to draw. The writer's longest file
// (the most points, each coordinate in its longest form) stays below the
// byte limit.
constexpr int32_t curve_file_max_clicks = 10000;
constexpr size_t curve_file_max_bytes = 1024 * 1024;

// The file name extension the program writes and the desktop associates.
constexpr const char* curve_file_extension = ".spdcurve";

struct CurveFile {
  int32_t kind = bezier_kind;  // bezier_kind or hermite_kind
  std::vector<Vec3f> points;   // editor pixels (z 0), in click order
};

// The most points a file of this kind holds: every click, and in a Bezier
// file the trailing entry at the cursor besides.
int32_t curve_file_max_points(int32_t kind);
// The number of profile points the curve gives (Hermite: its points, every
// other entry).
int32_t curve_file_profile_count(const CurveFile& curve);
// Why the reader would refuse a file holding this curve, or empty when it
// reads it back: no points, fewer than two profile points (surface 9 needs
// two), more than curve_file_max_points, or a coordinate that is not a
// number. The reader and the writer's callers judge by this one rule, so
// the program never writes a file it cannot open again.
std::string curve_file_problem(const CurveFile& curve);

// Parses the text of a curve file. On failure *error is one line
// "name:line: reason" (or "name: reason" where no line is to blame) and *out
// is left as it was.
bool parse_curve_file(const char* name, const char* data, size_t size, CurveFile* out, std::string* error);
// Reads and parses the file at path (UTF-8). Folders, FIFOs, devices and
// files larger than curve_file_max_bytes are refused without being read.
bool read_curve_file(const char* path, CurveFile* out, std::string* error);
// The text of the file that parse_curve_file reads back as the same curve,
// every coordinate exactly, for a curve without a curve_file_problem. Points
// outside the drawing area (a click beyond 800 x 600 in a larger window) are
// written at its nearest edge.
std::string curve_file_text(const CurveFile& curve);

// The curve an editor holds now, as finishing it would hand it over: a
// Bezier editor's clicked points and trailing entry (none while it has no
// point), a Hermite editor's points and tangent ends in click order.
CurveFile curve_file_from_editor(const CurveEditor& editor);
// The profile points of the Bezier surface for this curve, as finishing the
// same curve in the modeler gives them (Hermite: the points, tangents
// dropped). A new[] array of count entries; null with count 0 when the curve
// has no points or there is no memory.
Vec3f* curve_file_to_profile(const CurveFile& curve, int32_t& count);
