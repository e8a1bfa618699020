// The print export measured: for each built-in surface at a tolerance (the
// default 0.05 mm, or argv[1]), the size, the facets and the largest
// distance from the exact surface to the mesh; and the uniform grid (rows
// uniform in t, segments) with the fewest facets whose measured error meets
// the same tolerance, and the ratio of the two facet counts.
//
// The error is measured apart from the sampler: the exact profiles are
// worked out here again in double, points of the exact surface are taken on
// a dense grid of t and of the angle, and each point's distance to the
// nearest facet of the mesh is found through a grid of cells. The exact
// surface is placed as the export places the mesh (scale, and the lowest of
// the sampled x on z = 0, whichever end down fits the mesh better).
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <unordered_map>
#include <vector>

#include "state/profile.h"
#include "bench/print_error.h"
#include "surface/profile.h"
#include "surface/surface_files.h"

using namespace print_error;

namespace {

struct Measured {
  PrintedSolid made;
  double error;
};

bool measure(int kind, const PrintSettings& settings, int t_steps, int angle_steps, Measured* out) {
  Mesh mesh;
  std::string error;
  const SurfaceShape shape{kind, false, 0.0f, surface_names[kind]};
  if (!make_print_solid(shape, settings, keep_facet, &mesh, &out->made, &error)) {
    std::fprintf(stderr, "%s: %s\n", surface_names[kind], error.c_str());
    return false;
  }
  out->error = placed_error(mesh, kind, settings, out->made.scale, t_steps, angle_steps);
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  install_default_profile();
  const double tolerance = argc > 1 ? std::atof(argv[1]) : 0.05;
  const bool uniform = !(argc > 2 && std::string(argv[2]) == "--no-uniform");
  std::printf("tolerance %.3g mm, height 40 mm\n", tolerance);
  std::printf("%-30s %-22s %8s %9s %8s | %-10s %8s %9s %6s\n", "surface", "size mm", "facets", "error mm", "ms",
              "uniform", "facets", "error mm", "ratio");
  for (int kind = 1; kind <= 9; ++kind) {
    PrintSettings settings;
    settings.tolerance = tolerance;
    Measured adaptive;
    const auto start = std::chrono::steady_clock::now();
    {
      Mesh mesh;
      std::string error;
      PrintedSolid made;
      make_print_solid(SurfaceShape{kind, false, 0.0f, surface_names[kind]}, settings, keep_facet, &mesh, &made,
                       &error);
    }
    const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    if (!measure(kind, settings, 2000, 1440, &adaptive)) return 1;
    char size[64];
    std::snprintf(size, sizeof size, "%.1f x %.1f x %.1f", adaptive.made.size[0], adaptive.made.size[1],
                  adaptive.made.size[2]);
    std::printf("%-30s %-22s %8llu %9.4f %8.1f", surface_names[kind], size,
                static_cast<unsigned long long>(adaptive.made.facets), adaptive.error, ms);
    if (!uniform) {
      std::printf("\n");
      std::fflush(stdout);
      continue;
    }
    // The uniform grid with the fewest facets that meets the tolerance:
    // for each segment count, the fewest rows, found by halving.
    unsigned long long best = ~0ull;
    int best_rows = 0, best_segments = 0;
    double best_error = 0;
    // Fewer segments than the rings' chords alone allow at the largest
    // radius cannot meet the tolerance; many more than that only cost.
    double r_high = 0.0;
    for (int i = 0; i <= 4096; ++i) {
      const V3 e = exact_profile(kind, i / 4096.0);
      r_high = std::max(r_high, std::hypot(e.y, e.z) * adaptive.made.scale);
    }
    const int fewest = static_cast<int>(std::ceil(M_PI / std::acos(1.0 - tolerance / r_high)));
    for (int segments = fewest; segments <= 3 * fewest;
         segments = std::max(segments + 1, static_cast<int>(segments * 1.03))) {
      PrintSettings grid = settings;
      grid.segments = segments;
      // The fewest rows: doubling from 8 until the grid fits, then halving.
      Measured m;
      int good = 0, bad = 1;
      for (int rows = 8; rows <= 2048; rows *= 2) {
        grid.rows = rows;
        if (measure(kind, grid, 300, 720, &m) && m.error <= tolerance) {
          good = rows;
          break;
        }
        bad = rows;
      }
      if (good == 0) continue;
      while (good - bad > 1) {
        grid.rows = (good + bad) / 2;
        if (measure(kind, grid, 300, 720, &m) && m.error <= tolerance) {
          good = grid.rows;
        } else {
          bad = grid.rows;
        }
      }
      grid.rows = good;
      measure(kind, grid, 300, 720, &m);
      if (m.made.facets < best) {
        best = m.made.facets;
        best_rows = good;
        best_segments = segments;
        best_error = m.error;
      }
      if (static_cast<unsigned long long>(segments) * 2 > best) break;
    }
    // The grid found checked on the dense points too.
    PrintSettings grid = settings;
    grid.rows = best_rows;
    grid.segments = best_segments;
    Measured dense;
    if (best_rows > 0 && measure(kind, grid, 2000, 1440, &dense)) best_error = dense.error;
    char shape[32];
    std::snprintf(shape, sizeof shape, "%d x %d", best_rows, best_segments);
    std::printf(" | %-10s %8llu %9.4f %6.2f\n", shape, best, best_error,
                static_cast<double>(adaptive.made.facets) / static_cast<double>(best));
    std::fflush(stdout);
  }
  return 0;
}
