// The largest distance from an exact surface of revolution to a print
// mesh, measured apart from the export's sampler: the built-in profiles
// worked out again in double, points of the exact surface on a grid of t and
// of the angle, each point's distance to the nearest facet found through a
// grid of cells. Shared by bench/print_bench and the print tests.
#pragma once

#include <algorithm>
#include <cmath>
#include <string>
#include <unordered_map>
#include <vector>

#include "surface/surface_files.h"

namespace print_error {

struct V3 {
  double x, y, z;
};
inline V3 sub(V3 a, V3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
inline double dot(V3 a, V3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
inline V3 add_scaled(V3 a, V3 d, double s) { return {a.x + d.x * s, a.y + d.y * s, a.z + d.z * s}; }

// The closest point of triangle abc to p (Ericson, Real-Time Collision Detection 5.1.5).
inline double point_triangle_distance(V3 p, V3 a, V3 b, V3 c) {
  const V3 ab = sub(b, a), ac = sub(c, a), ap = sub(p, a);
  const double d1 = dot(ab, ap), d2 = dot(ac, ap);
  V3 q;
  if (d1 <= 0 && d2 <= 0) {
    q = a;
  } else {
    const V3 bp = sub(p, b);
    const double d3 = dot(ab, bp), d4 = dot(ac, bp);
    const V3 cp = sub(p, c);
    const double d5 = dot(ab, cp), d6 = dot(ac, cp);
    const double vc = d1 * d4 - d3 * d2, vb = d5 * d2 - d1 * d6, va = d3 * d6 - d5 * d4;
    if (d3 >= 0 && d4 <= d3) {
      q = b;
    } else if (vc <= 0 && d1 >= 0 && d3 <= 0) {
      q = add_scaled(a, ab, d1 / (d1 - d3));
    } else if (d6 >= 0 && d5 <= d6) {
      q = c;
    } else if (vb <= 0 && d2 >= 0 && d6 <= 0) {
      q = add_scaled(a, ac, d2 / (d2 - d6));
    } else if (va <= 0 && (d4 - d3) >= 0 && (d5 - d6) >= 0) {
      q = add_scaled(b, sub(c, b), (d4 - d3) / ((d4 - d3) + (d5 - d6)));
    } else {
      const double denom = 1.0 / (va + vb + vc);
      q = add_scaled(add_scaled(a, ab, vb * denom), ac, vc * denom);
    }
  }
  const V3 d = sub(p, q);
  return std::sqrt(dot(d, d));
}

// The exact static profiles, x along the axis, (y, z) across it.
inline V3 exact_profile(int kind, double s) {
  const double pi = M_PI;
  switch (kind) {
    case 1: return {(s - 0.5) * 4, 2, 0};
    case 2: return {(s - 0.5) * 4, 2 * s, 0};
    case 3: return {-2 * std::cos(pi * s), 2 * std::sin(pi * s), 0};
    case 4: return {(s - 0.5) * 4, 2 * s, 2 * (s - 1)};
    case 5: return {-std::cos(2 * pi * s), std::sin(2 * pi * s) + 2, 0};
    case 6: return {-3 * std::cos(pi * s), 2 * std::sin(pi * s), 0};
    case 7: return {4 * s * s - 2, 2 * s, 0};
    case 8: return {(s - 0.5) * 4, 2 * (0.5 * std::sin(4 * pi * s) + 1), 0};
    default: {  // the default arch (0, 0), (0.5, 1), (1, 0)
      const double y = 2 * s * (1 - s);
      return {s * 4 - 2, y * 4, 0};
    }
  }
}

struct Mesh {
  std::vector<Facet> facets;
};

inline void keep_facet(void* context, const Facet& f) { static_cast<Mesh*>(context)->facets.push_back(f); }

// The largest distance from the exact surface to the mesh over a grid of
// t_steps x angle_steps points, with the exact surface placed by scale,
// base and which end is down.
inline double largest_error(const Mesh& mesh, int kind, double scale, double base, bool x_down, int t_steps,
                     int angle_steps) {
  const double cell = 1.0;  // mm
  auto key = [](long i, long j, long k) { return (i * 73856093L) ^ (j * 19349663L) ^ (k * 83492791L); };
  std::unordered_map<long, std::vector<int>> cells;
  const double reach = 1.0;  // the farthest a point is looked for, mm
  for (size_t f = 0; f < mesh.facets.size(); ++f) {
    double low[3] = {1e300, 1e300, 1e300}, high[3] = {-1e300, -1e300, -1e300};
    for (const Vec3f& c : mesh.facets[f].corner) {
      const double v[3] = {c.x, c.y, c.z};
      for (int i = 0; i < 3; ++i) {
        low[i] = std::min(low[i], v[i] - reach);
        high[i] = std::max(high[i], v[i] + reach);
      }
    }
    for (long i = std::floor(low[0] / cell); i <= std::floor(high[0] / cell); ++i)
      for (long j = std::floor(low[1] / cell); j <= std::floor(high[1] / cell); ++j)
        for (long k = std::floor(low[2] / cell); k <= std::floor(high[2] / cell); ++k)
          cells[key(i, j, k)].push_back(static_cast<int>(f));
  }
  double worst = 0.0;
  for (int it = 0; it <= t_steps; ++it) {
    const V3 e = exact_profile(kind, static_cast<double>(it) / t_steps);
    for (int ia = 0; ia < angle_steps; ++ia) {
      const double a = 2 * M_PI * ia / angle_steps;
      const double y = e.y * std::cos(a) - e.z * std::sin(a), z = e.y * std::sin(a) + e.z * std::cos(a);
      V3 p = x_down ? V3{y * scale, -z * scale, (base - e.x) * scale} : V3{y * scale, z * scale, (e.x - base) * scale};
      const auto found = cells.find(key(std::floor(p.x / cell), std::floor(p.y / cell), std::floor(p.z / cell)));
      double nearest = reach;
      if (found != cells.end()) {
        for (int f : found->second) {
          const Facet& t = mesh.facets[static_cast<size_t>(f)];
          const V3 A{t.corner[0].x, t.corner[0].y, t.corner[0].z}, B{t.corner[1].x, t.corner[1].y, t.corner[1].z},
              C{t.corner[2].x, t.corner[2].y, t.corner[2].z};
          nearest = std::min(nearest, point_triangle_distance(p, A, B, C));
        }
      }
      worst = std::max(worst, nearest);
    }
  }
  return worst;
}

// The largest error of the mesh the export made for kind with these
// settings, the exact surface placed as the export places it: scaled, the
// lowest (or, turned over, the highest) of the x it sampled on z = 0,
// whichever way round fits the mesh.
inline double placed_error(const Mesh& mesh, int kind, const PrintSettings& settings, double scale, int t_steps,
                           int angle_steps) {
  PrintProfile profile;
  profile.kind = kind;
  std::vector<Vec3f> samples;
  int segments = 0;
  std::string error;
  choose_print_sampling(profile, settings, &samples, &segments, &error);
  double x_low = 1e300, x_high = -1e300;
  for (const Vec3f& p : samples) {
    x_low = std::min(x_low, static_cast<double>(p.x));
    x_high = std::max(x_high, static_cast<double>(p.x));
  }
  const double up = largest_error(mesh, kind, scale, x_low, false, t_steps, angle_steps);
  const double down = largest_error(mesh, kind, scale, x_high, true, t_steps, angle_steps);
  return std::min(up, down);
}

}  // namespace print_error
