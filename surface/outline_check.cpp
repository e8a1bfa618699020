// The outline of a solid of revolution and its validity (see
// surface/outline_check.h). Every test is made in double on the stations'
// (x, r), r the distance from the axis; two edges that do not follow each
// other must stay farther apart than the merging distance, two that follow
// each other must not fold back onto each other. The pairs are found by a
// sweep along x, so a profile of thousands of stations is checked at once.
#include "surface/outline_check.h"

#include <algorithm>
#include <cmath>

#include "surface/print_plan.h"

double radius_of(const Vec3f& p) { return std::hypot(static_cast<double>(p.y), static_cast<double>(p.z)); }

double distance(const Vec3f& a, const Vec3f& b) {
  const double dx = static_cast<double>(a.x) - b.x;
  const double dy = static_cast<double>(a.y) - b.y;
  const double dz = static_cast<double>(a.z) - b.z;
  return std::sqrt(dx * dx + dy * dy + dz * dz);
}

double point_segment_distance(double px, double pr, double ax, double ar, double bx, double br) {
  const double dx = bx - ax, dr = br - ar;
  const double length2 = dx * dx + dr * dr;
  double u = length2 > 0 ? ((px - ax) * dx + (pr - ar) * dr) / length2 : 0.0;
  u = std::min(1.0, std::max(0.0, u));
  return std::hypot(px - (ax + u * dx), pr - (ar + u * dr));
}

namespace {

struct Point2 {
  double x, r;
};

double cross(const Point2& o, const Point2& a, const Point2& b) {
  return (a.x - o.x) * (b.r - o.r) - (a.r - o.r) * (b.x - o.x);
}

double point_segment_distance(const Point2& p, const Point2& a, const Point2& b) {
  return ::point_segment_distance(p.x, p.r, a.x, a.r, b.x, b.r);
}

// The segments ab and cd cross at a point inside both.
bool cross_properly(const Point2& a, const Point2& b, const Point2& c, const Point2& d) {
  const double d1 = cross(c, d, a), d2 = cross(c, d, b), d3 = cross(a, b, c), d4 = cross(a, b, d);
  return ((d1 > 0 && d2 < 0) || (d1 < 0 && d2 > 0)) && ((d3 > 0 && d4 < 0) || (d3 < 0 && d4 > 0));
}

double segment_distance(const Point2& a, const Point2& b, const Point2& c, const Point2& d) {
  if (cross_properly(a, b, c, d)) return 0.0;
  return std::min(std::min(point_segment_distance(a, c, d), point_segment_distance(b, c, d)),
                  std::min(point_segment_distance(c, a, b), point_segment_distance(d, a, b)));
}

enum class EdgeKind { wall, start_cap, end_cap, axis };

struct Edge {
  Point2 a, b;
  EdgeKind kind;
  double x_low, x_high, r_low, r_high;
};

const char cap_cuts_wall[] = "has an end cap that cuts through its wall";

// The reason two edges that touch make the outline invalid.
std::string touching_reason(const Edge& e, const Edge& f, bool crossing) {
  const bool e_cap = e.kind == EdgeKind::start_cap || e.kind == EdgeKind::end_cap;
  const bool f_cap = f.kind == EdgeKind::start_cap || f.kind == EdgeKind::end_cap;
  if (e_cap && f_cap) return "has its two end caps meeting each other";
  if (e_cap || f_cap) return cap_cuts_wall;
  if (e.kind == EdgeKind::axis || f.kind == EdgeKind::axis) return "meets the axis between its ends";
  return crossing ? "crosses itself" : "touches itself";
}

}  // namespace

void plan_outline(const std::vector<Vec3f>& samples, SolidOutline* outline) {
  *outline = SolidOutline{};
  double extent = 0.0;
  for (const Vec3f& p : samples) {
    extent = std::fmax(extent, std::fabs(static_cast<double>(p.x)));
    extent = std::fmax(extent, radius_of(p));
  }
  // A millionth of the extent: far above float rounding (the sphere's last
  // sample is 2e-7 off the axis) and far below any feature.
  const double merge = extent * 1e-6;
  outline->merge = merge;
  std::vector<Station>& st = outline->stations;
  for (const Vec3f& p : samples) {
    Station s{p, radius_of(p) <= merge};
    if (s.axis) s.p = Vec3f{p.x, 0.0f, 0.0f};
    if (!st.empty() && distance(st.back().p, s.p) <= merge) continue;
    st.push_back(s);
  }
  while (st.size() >= 2 && st[0].axis && st[1].axis) st.erase(st.begin());
  while (st.size() >= 2 && st[st.size() - 1].axis && st[st.size() - 2].axis) st.pop_back();
  if (st.size() >= 3 && !st.front().axis && !st.back().axis && distance(st.front().p, st.back().p) <= merge) {
    st.pop_back();
    outline->closed = true;
  }
  if (!outline->closed && !st.empty()) {
    if (!st.front().axis) st.insert(st.begin(), Station{Vec3f{st.front().p.x, 0.0f, 0.0f}, true});
    if (!st.back().axis) st.push_back(Station{Vec3f{st.back().p.x, 0.0f, 0.0f}, true});
  }
  // The signed volume times 3 / pi: its sign says which way the stations run.
  double volume = 0.0;
  const size_t strips = outline->closed ? st.size() : st.size() - 1;
  for (size_t i = 0; i < strips && st.size() >= 2; ++i) {
    const Station& a = st[i];
    const Station& b = st[(i + 1) % st.size()];
    const double ra = radius_of(a.p), rb = radius_of(b.p);
    volume += (ra * ra + ra * rb + rb * rb) * (static_cast<double>(b.p.x) - a.p.x);
  }
  outline->flip = volume < 0.0;
  if (st.size() < 2 || !(std::fabs(volume) > merge * merge * merge)) st.clear();
}

std::string outline_problem(const SolidOutline& outline) {
  const std::vector<Station>& st = outline.stations;
  const size_t n = st.size();
  if (n < 3) return "encloses no volume";
  const double merge = outline.merge;
  std::vector<Point2> v(n);
  for (size_t i = 0; i < n; ++i) v[i] = Point2{st[i].p.x, radius_of(st[i].p)};

  const size_t first_wall = outline.closed ? 0 : 1, last_wall = outline.closed ? n - 1 : n - 2;
  for (size_t i = first_wall; i <= last_wall; ++i) {
    if (st[i].axis) return "meets the axis between its ends";
  }
  const bool start_cap = !outline.closed && v[0].x == v[1].x;
  const bool end_cap = !outline.closed && v[n - 1].x == v[n - 2].x;
  if (!outline.closed && std::fabs(v[0].x - v[n - 1].x) <= merge) {
    if (start_cap && end_cap) return "has its two ends at the same x: their caps overlap";
    if (!start_cap && !end_cap) return "comes back to the axis point it starts from";
    return "ends on the axis in the plane of its other end's cap";
  }

  // The polygon's area in the half-plane: a profile that only runs back
  // along itself has none.
  double area = 0.0, extent = 0.0;
  for (size_t i = 0; i < n; ++i) {
    const Point2& a = v[i];
    const Point2& b = v[(i + 1) % n];
    area += a.x * b.r - b.x * a.r;
    extent = std::max(extent, std::max(std::fabs(a.x), a.r));
  }
  if (!(std::fabs(area) * 0.5 > merge * extent)) return "encloses no volume";

  std::vector<Edge> edges(n);
  for (size_t i = 0; i < n; ++i) {
    Edge& e = edges[i];
    e.a = v[i];
    e.b = v[(i + 1) % n];
    e.kind = EdgeKind::wall;
    if (!outline.closed) {
      if (i == n - 1) e.kind = EdgeKind::axis;
      if (i == 0 && start_cap) e.kind = EdgeKind::start_cap;
      if (i == n - 2 && end_cap) e.kind = EdgeKind::end_cap;
    }
    e.x_low = std::min(e.a.x, e.b.x);
    e.x_high = std::max(e.a.x, e.b.x);
    e.r_low = std::min(e.a.r, e.b.r);
    e.r_high = std::max(e.a.r, e.b.r);
  }

  // Edges that follow each other must not fold back: neither far end comes
  // near the other edge.
  for (size_t i = 0; i < n; ++i) {
    const Edge& e = edges[i];
    const Edge& f = edges[(i + 1) % n];
    if (point_segment_distance(e.a, f.a, f.b) <= merge || point_segment_distance(f.b, e.a, e.b) <= merge) {
      const bool cap = e.kind == EdgeKind::start_cap || e.kind == EdgeKind::end_cap ||
                       f.kind == EdgeKind::start_cap || f.kind == EdgeKind::end_cap;
      return cap ? cap_cuts_wall : "turns back onto itself";
    }
  }

  // Every other pair, swept along x.
  std::vector<size_t> order(n);
  for (size_t i = 0; i < n; ++i) order[i] = i;
  std::sort(order.begin(), order.end(), [&](size_t a, size_t b) { return edges[a].x_low < edges[b].x_low; });
  for (size_t oi = 0; oi < n; ++oi) {
    const Edge& e = edges[order[oi]];
    for (size_t oj = oi + 1; oj < n && edges[order[oj]].x_low <= e.x_high + merge; ++oj) {
      const size_t i = order[oi], j = order[oj];
      if ((i + 1) % n == j || (j + 1) % n == i) continue;
      const Edge& f = edges[j];
      if (f.r_low > e.r_high + merge || e.r_low > f.r_high + merge) continue;
      if (segment_distance(e.a, e.b, f.a, f.b) <= merge) {
        return touching_reason(e, f, cross_properly(e.a, e.b, f.a, f.b));
      }
    }
  }
  return std::string();
}

std::string curve_outline_problem(const Vec3f* points, int count) {
  if (!points || count < 2) return "fewer than two points";
  const PrintProfile profile = curve_print_profile(count, points);
  PrintSettings settings;
  std::vector<Vec3f> samples;
  int segments = 0;
  std::string error;
  if (!choose_print_sampling(profile, settings, &samples, &segments, &error)) return "the profile " + error;
  SolidOutline outline;
  plan_outline(samples, &outline);
  const std::string problem = outline_problem(outline);
  return problem.empty() ? problem : "the profile " + problem;
}
