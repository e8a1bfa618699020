// libFuzzer entry for the curve-file reader: every input goes through
// parse_curve_file. An accepted curve must keep the reader's promises (a
// known kind, 1 to curve_file_max_points points inside the drawing area, no
// curve_file_problem), must turn into a profile of two or more finite points, and must read back unchanged
// from the text the writer makes of it. A refused one must say why in one
// line that names the file and leaves the curve untouched.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "modeler/curve_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  CurveFile curve;
  curve.kind = 0;
  std::string error;
  const char* text = reinterpret_cast<const char*>(data);
  if (!parse_curve_file("f", text, size, &curve, &error)) {
    if (error.rfind("f:", 0) != 0 || error.find('\n') != std::string::npos) __builtin_trap();
    if (curve.kind != 0 || !curve.points.empty()) __builtin_trap();
    return 0;
  }
  if (curve.kind != bezier_kind && curve.kind != hermite_kind) __builtin_trap();
  if (curve.points.empty() || curve.points.size() > static_cast<size_t>(curve_file_max_points(curve.kind)))
    __builtin_trap();
  if (!curve_file_problem(curve).empty()) __builtin_trap();
  for (const Vec3f& p : curve.points) {
    if (!(p.x >= 0.0f && p.x <= 799.0f && p.y >= 0.0f && p.y <= 599.0f && p.z == 0.0f)) __builtin_trap();
  }
  int32_t count = 0;
  Vec3f* profile = curve_file_to_profile(curve, count);
  if (!profile || count < 2) __builtin_trap();
  for (int32_t i = 0; i < count; ++i) {
    if (!std::isfinite(profile[i].x) || !std::isfinite(profile[i].y)) __builtin_trap();
  }
  delete[] profile;

  const std::string written = curve_file_text(curve);
  CurveFile back;
  if (!parse_curve_file("f", written.data(), written.size(), &back, &error)) __builtin_trap();
  if (back.kind != curve.kind || back.points.size() != curve.points.size()) __builtin_trap();
  if (std::memcmp(back.points.data(), curve.points.data(), curve.points.size() * sizeof(Vec3f)) != 0)
    __builtin_trap();
  return 0;
}
