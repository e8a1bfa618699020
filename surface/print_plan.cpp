// Sizing and sampling for printing (see surface/print_plan.h). The exact
// profile is tabulated once at t = i / table_steps (float parameters, exact
// for a power of two, 0 and 1 included); the samples are chosen among the
// table's points, and the table's points between two samples stand for the
// exact profile between them.
#include "surface/print_plan.h"

#include <algorithm>
#include <cmath>

#include "surface/outline_check.h"
#include "surface/profile.h"

namespace {

constexpr int table_steps = 4096;

struct Point2 {
  double x, r;
};

double point_segment_distance(const Point2& p, const Point2& a, const Point2& b) {
  return ::point_segment_distance(p.x, p.r, a.x, a.r, b.x, b.r);
}

// The largest distance of the table's points strictly between i and j from
// the mesh between samples i and j: the chord itself (at a ring's vertices)
// and the chord shrunk by shrink towards the axis (in the middle of a ring's
// chord); the mesh between lies between the two. The samples themselves are
// off the mesh by their ring's shrink alone.
bool chord_fits(const std::vector<Point2>& table, int i, int j, double shrink, double tolerance) {
  const Point2 a = table[static_cast<size_t>(i)], b = table[static_cast<size_t>(j)];
  const Point2 as{a.x, a.r * shrink}, bs{b.x, b.r * shrink};
  for (int k = i + 1; k < j; ++k) {
    const Point2& p = table[static_cast<size_t>(k)];
    if (point_segment_distance(p, a, b) > tolerance) return false;
    if (point_segment_distance(p, as, bs) > tolerance) return false;
  }
  return true;
}

// A profile that leaves the plane of the axis (the hyperboloid's skew line)
// gives rings turned against each other, and quads that are not flat: the
// diagonal each is split along, from a ring's column k to the next ring's
// column k + 1, must stay within the tolerance of the exact radius at its x
// too.
bool diagonal_fits(const std::vector<Vec3f>& exact, const std::vector<Point2>& table, int i, int j, double turn,
                   double tolerance) {
  const Vec3f& a = exact[static_cast<size_t>(i)];
  const Vec3f& b = exact[static_cast<size_t>(j)];
  const double c = std::cos(turn), s = std::sin(turn);
  const double by = b.y * c - b.z * s, bz = b.y * s + b.z * c;
  for (int step = 1; step < 8; ++step) {
    const double u = step / 8.0;
    const double x = a.x + u * (b.x - a.x), y = a.y + u * (by - a.y), z = a.z + u * (bz - a.z);
    // The exact radius at x, between the table's points around it.
    for (int k = i; k < j; ++k) {
      const Point2& p = table[static_cast<size_t>(k)];
      const Point2& q = table[static_cast<size_t>(k) + 1];
      if ((x - p.x) * (x - q.x) > 0 || p.x == q.x) continue;
      const double r = p.r + (q.r - p.r) * (x - p.x) / (q.x - p.x);
      if (std::fabs(std::hypot(y, z) - r) > tolerance) return false;
      break;
    }
  }
  return true;
}

// The table indices of the samples for this many segments: from each, the
// farthest next one whose chord fits (doubling, then halving the step).
std::vector<int> adaptive_indices(const std::vector<Vec3f>& exact, const std::vector<Point2>& table, bool twisted,
                                  int segments, double tolerance) {
  // segments 0: round rings.
  const double shrink = segments > 0 ? std::cos(M_PI / segments) : 1.0;
  const double turn = segments > 0 ? 2 * M_PI / segments : 0.0;
  auto fits = [&](int i, int j) {
    return chord_fits(table, i, j, shrink, tolerance) &&
           (!twisted || diagonal_fits(exact, table, i, j, turn, tolerance));
  };
  std::vector<int> indices{0};
  int i = 0;
  while (i < table_steps) {
    int good = i + 1, step = 1;
    while (good < table_steps) {
      const int next = std::min(table_steps, i + 2 * step);
      if (!fits(i, next)) break;
      good = next;
      step *= 2;
    }
    int bad = std::min(table_steps, i + 2 * step);
    if (good < bad) {
      while (bad - good > 1) {
        const int middle = good + (bad - good) / 2;
        if (fits(i, middle)) {
          good = middle;
        } else {
          bad = middle;
        }
      }
    }
    indices.push_back(good);
    i = good;
  }
  return indices;
}

}  // namespace

PrintProfile curve_print_profile(int count, const Vec3f* points) {
  PrintProfile profile;
  profile.kind = 9;
  profile.curve_count = count;
  profile.curve_points = points;
  return profile;
}

bool print_profile_point(const PrintProfile& profile, float t, Vec3f& out) {
  if (profile.curve_points) return curve_shape_point(profile.curve_count, profile.curve_points, t, out);
  return shape_point(profile.kind, profile.animated, profile.phase, t, out);
}

bool choose_print_sampling(const PrintProfile& profile, const PrintSettings& settings, std::vector<Vec3f>* samples,
                           int* segments, std::string* error, double* scale_out) {
  std::vector<Vec3f> exact(static_cast<size_t>(table_steps) + 1);
  std::vector<Point2> table(exact.size());
  double x_low = INFINITY, x_high = -INFINITY, r_high = 0.0;
  bool twisted = false;
  for (int i = 0; i <= table_steps; ++i) {
    const float t = static_cast<float>(i) / static_cast<float>(table_steps);
    Vec3f& p = exact[static_cast<size_t>(i)];
    if (!print_profile_point(profile, t, p)) {
      *error = "has no curve (fewer than two control points)";
      return false;
    }
    table[static_cast<size_t>(i)] = Point2{p.x, radius_of(p)};
    twisted = twisted || p.z != 0.0f;
    x_low = std::min(x_low, static_cast<double>(p.x));
    x_high = std::max(x_high, static_cast<double>(p.x));
    r_high = std::max(r_high, table[static_cast<size_t>(i)].r);
  }
  // The exact profile must not meet the axis between where it leaves it and
  // where it comes back: the sampled one could step over the point and give
  // a neck of no width.
  const double merge = std::max(std::max(std::fabs(x_low), std::fabs(x_high)), r_high) * 1e-6;
  int leave = 0, back = table_steps;
  while (leave < table_steps && table[static_cast<size_t>(leave)].r <= merge) ++leave;
  while (back > 0 && table[static_cast<size_t>(back)].r <= merge) --back;
  for (int k = leave; k < back; ++k) {
    const Vec3f& a = exact[static_cast<size_t>(k)];
    const Vec3f& b = exact[static_cast<size_t>(k) + 1];
    if (point_segment_distance(Point2{0.0, 0.0}, Point2{a.y, a.z}, Point2{b.y, b.z}) <= merge) {
      *error = "meets the axis between its ends";
      return false;
    }
  }
  double scale = settings.scale;
  if (!(scale > 0.0)) {
    if (!(x_high > x_low)) {
      *error = "encloses no volume";
      return false;
    }
    scale = settings.height / (x_high - x_low);
  }
  if (scale_out) *scale_out = scale;
  // The tolerance in model units, never coarser than a hundredth of the
  // profile's extent: a print smaller than its tolerance keeps its shape (and
  // one too small for single precision is refused when its facets collapse).
  const double tolerance =
      std::min(settings.tolerance / scale, 0.01 * std::max(x_high - x_low, std::max(r_high, merge)));

  samples->clear();
  std::vector<int> indices;
  if (settings.rows > 0) {
    for (int j = 0; j <= settings.rows; ++j) {
      Vec3f p{0.0f, 0.0f, 0.0f};
      print_profile_point(profile, static_cast<float>(j) / static_cast<float>(settings.rows), p);
      samples->push_back(p);
    }
  }

  // The fewest segments whose chords alone stay within the tolerance at the
  // largest radius; from there on, more segments leave more of the
  // tolerance to the profile.
  int fewest = 3;
  if (r_high > 0.0) {
    const double ratio = 1.0 - 0.95 * tolerance / r_high;
    fewest = ratio <= -1.0 ? 3 : std::max(3, static_cast<int>(std::ceil(M_PI / std::acos(std::max(-1.0, ratio)))));
  }
  if (settings.segments > 0) {
    *segments = settings.segments;
    // Too few segments for the tolerance: their chords alone miss it, and
    // no sampling of the profile can help, so the profile is sampled for
    // the tolerance as if the rings were round.
    const bool rings_fit = settings.segments >= fewest;
    if (settings.rows <= 0) {
      indices = adaptive_indices(exact, table, twisted && rings_fit, rings_fit ? settings.segments : 0, tolerance);
    }
  } else if (settings.rows > 0) {
    // Half the tolerance to the rings.
    const double ratio = r_high > 0.0 ? 1.0 - 0.5 * tolerance / r_high : 0.0;
    *segments = std::max(3, static_cast<int>(std::ceil(M_PI / std::acos(std::max(-1.0, ratio)))));
  } else {
    // A coarse pass over fewest .. 3 fewest (the best seen lies within 2.1
    // fewest), then every count near the best of it.
    double best = INFINITY;
    auto consider = [&](int n) {
      std::vector<int> candidate = adaptive_indices(exact, table, twisted, n, tolerance);
      const double facets = static_cast<double>(n) * static_cast<double>(candidate.size() - 1);
      if (facets < best) {
        best = facets;
        *segments = n;
        indices.swap(candidate);
      }
    };
    for (int n = fewest; n <= 3 * fewest + 8; n = std::max(n + 1, static_cast<int>(n * 1.08))) consider(n);
    const int coarse = *segments;
    const int step = std::max(1, coarse / 100);
    for (int n = std::max(fewest, static_cast<int>(coarse / 1.08)); n <= static_cast<int>(coarse * 1.08) + 1;
         n += step) {
      if (n != coarse) consider(n);
    }
  }
  if (settings.rows <= 0) {
    for (int i : indices) samples->push_back(exact[static_cast<size_t>(i)]);
  }
  return true;
}
