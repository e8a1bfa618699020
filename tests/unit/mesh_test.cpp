// The faceted and the smooth mesh builders on the recording GL: call stream,
// texture coordinates, geometry, face and vertex normals, and the
// once-per-surface work of the first profile sample.
#include "surface/mesh.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <set>
#include <string>
#include <vector>

#include "render/frame_timer.h"
#include "surface/profile.h"
#include "tests/unit/profile_points.h"
#include "tests/fakes/fake_gl.h"
#include "viewer/viewer_frame.h"

namespace {

const double kPi = 3.14159265358979323846;

// One glVertex3fv together with the normal and texture coordinates in force when it was sent, so
// the faceted build's single normal shows up in all four corners of its quad.
struct Corner {
  Vec3f normal;
  float s, t;
  Vec3f vertex;
};
// Corners keep their emission order: for quad (j, k) corner 0 is ring j at column k + 1, corner 1
// is ring j + 1 at column k + 1, corner 2 is ring j + 1 at column k, and corner 3 is ring j at
// column k. The tests index by this order.
struct Quad {
  Corner corner[4];
};

// The recorded stream read back as quads, in emission order. Quad (j, k) of a
// build with `segments` columns is quads[j * segments + k].
struct Drawn {
  std::vector<Quad> quads;
  // One entry per glBegin, counting the quads completed before its glEnd: twenty entries of 40 for
  // the faceted default grid, a single 800 for the smooth one.
  std::vector<int> quads_per_pair;
  std::string fault;  // the first call outside the allowed stream, if any
};

// The recorder keeps arguments as doubles. A float survives the trip to double and back unchanged,
// which is what lets the tests compare vertices and normals with exact equality.
Vec3f vec(const GlCall& c) {
  return Vec3f{static_cast<float>(c.args[0]), static_cast<float>(c.args[1]), static_cast<float>(c.args[2])};
}

// Inside a pair only glNormal3fv, glTexCoord2f and glVertex3fv; outside, only
// glBegin(GL_QUADS) and, before the first glBegin, the anuloid's one turn.
Drawn read_back() {
  // Replays the recording as a small state machine and stops at the first fault, so a test should
  // check that the fault is empty before it relies on the quads.
  Drawn d;
  bool inside = false;
  bool begun = false;
  // Lives outside the loop because GL's normal and texture coordinates stay current until
  // replaced; resetting it per vertex would lose the faceted normal after the first corner.
  Corner current{};
  std::vector<Corner> corners;
  for (size_t i = 0; i < fake_gl.calls.size() && d.fault.empty(); ++i) {
    const GlCall& c = fake_gl.calls[i];
    const std::string where = " at call " + std::to_string(i);
    if (c.name == "glBegin") {
      if (inside || c.args[0] != GL_QUADS) d.fault = "bad glBegin" + where;
      inside = begun = true;
      d.quads_per_pair.push_back(0);
    } else if (c.name == "glEnd") {
      // The corner list is never cleared between pairs, so a remainder here means that a pair
      // ended in the middle of a quad.
      if (!inside || corners.size() % 4 != 0) d.fault = "bad glEnd" + where;
      inside = false;
    } else if (!inside) {
      // Accepts the turn however often it comes before the first glBegin; that it comes exactly
      // once is checked by counting glRotatef in the phase test.
      const bool turn = c.name == "glRotatef" && c.args == std::vector<double>{-90, 0, 1, 0};
      if (!turn || begun) d.fault = c.name + " outside a pair" + where;
    } else if (c.name == "glNormal3fv") {
      current.normal = vec(c);
    } else if (c.name == "glTexCoord2f") {
      current.s = static_cast<float>(c.args[0]);
      current.t = static_cast<float>(c.args[1]);
    } else if (c.name == "glVertex3fv") {
      current.vertex = vec(c);
      corners.push_back(current);
      if (corners.size() % 4 == 0) {
        Quad q;
        std::copy(corners.end() - 4, corners.end(), q.corner);
        d.quads.push_back(q);
        ++d.quads_per_pair.back();
      }
    } else {
      d.fault = c.name + " inside a pair" + where;
    }
  }
  // A pair left open raises no fault inside the loop, since no further call arrives to reveal it.
  if (inside && d.fault.empty()) d.fault = "glBegin without glEnd";
  return d;
}

using Builder = void (*)(int, int);
struct BuilderCase {
  const char* name;
  Builder draw;
  bool smooth;
};
// Order matters: several tests take kBuilders[0] as the faceted builder and kBuilders[1] as the
// smooth one.
const BuilderCase kBuilders[] = {{"faceted", draw_faceted_surface, false}, {"smooth", draw_smooth_surface, true}};

class MeshTest : public ProfileStateTest {
 protected:
  // One surface draw on a fresh recording.
  static Drawn draw(const BuilderCase& b, int kind, int rows = 20, int segments = 40) {
    // Clearing the recording first means that gl_count and fake_gl.calls describe just this draw
    // once the function returns. surface_kind is a global and keeps the kind afterwards.
    reset_fake_gl();
    surface_kind = kind;
    b.draw(rows, segments);
    return read_back();
  }
};

// Widens each component before squaring, so float rounding in the sum does not use up the tight
// tolerances around length 1.
double length(const Vec3f& v) { return std::sqrt(double(v.x) * v.x + double(v.y) * v.y + double(v.z) * v.z); }
bool is_zero(const Vec3f& v) { return v.x == 0 && v.y == 0 && v.z == 0; }
// Exact on purpose: it shows that a shared point or normal was reused, not computed again to a
// nearly equal value. A NaN component makes it false.
bool same(const Vec3f& a, const Vec3f& b) { return a.x == b.x && a.y == b.y && a.z == b.z; }
bool finite(const Vec3f& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// Floats between 2 and 4 are about 2.4e-7 apart, so the default tolerance allows roughly eight
// such steps at the cylinder's radius of 2.
void expect_near(const Vec3f& got, double x, double y, double z, double tolerance = 2e-6) {
  EXPECT_NEAR(got.x, x, tolerance);
  EXPECT_NEAR(got.y, y, tolerance);
  EXPECT_NEAR(got.z, z, tolerance);
}

// Face normals of the faceted build, F[j][k]; vertex normals of the smooth
// build, N[j][k] (ring rows read from the top corners of the last strip).
std::vector<std::vector<Vec3f>> face_normals(const Drawn& d, int rows, int segments) {
  std::vector<std::vector<Vec3f>> f(rows, std::vector<Vec3f>(segments));
  // Corner 0 is enough, because a faceted quad sends one normal and read_back copies it to all
  // four corners.
  for (int j = 0; j < rows; ++j)
    for (int k = 0; k < segments; ++k) f[j][k] = d.quads[j * segments + k].corner[0].normal;
  return f;
}
std::vector<std::vector<Vec3f>> vertex_normals(const Drawn& d, int rows, int segments) {
  std::vector<std::vector<Vec3f>> n(rows + 1, std::vector<Vec3f>(segments));
  // Corner 3 of quad (j, k) is the point (j, k) itself. The last ring starts no strip, so its
  // normals come from corner 2 of the strip that ends there.
  for (int j = 0; j < rows; ++j)
    for (int k = 0; k < segments; ++k) n[j][k] = d.quads[j * segments + k].corner[3].normal;
  for (int k = 0; k < segments; ++k) n[rows][k] = d.quads[(rows - 1) * segments + k].corner[2].normal;
  return n;
}

TEST_F(MeshTest, CallStreamOfTwentyRowsAndFortySegments) {
  for (const BuilderCase& b : kBuilders) {
    SCOPED_TRACE(b.name);
    const Drawn d = draw(b, 1);
    ASSERT_EQ(d.fault, "");
    EXPECT_EQ(d.quads.size(), 800u);
    EXPECT_EQ(gl_count("glBegin"), b.smooth ? 1 : 20);
    EXPECT_EQ(gl_count("glEnd"), b.smooth ? 1 : 20);
    // 20 x 40 quads have 3200 corners. The smooth build sends a normal for each corner, the
    // faceted build one for each of the 800 quads.
    EXPECT_EQ(gl_count("glNormal3fv"), b.smooth ? 3200 : 800);
    EXPECT_EQ(gl_count("glTexCoord2f"), 3200);
    EXPECT_EQ(gl_count("glVertex3fv"), 3200);
    EXPECT_EQ(d.quads_per_pair, std::vector<int>(b.smooth ? 1 : 20, b.smooth ? 800 : 40));

    // Each quad: faceted N (T V) x 4, smooth (N T V) x 4.
    std::vector<std::string> quad = b.smooth ? std::vector<std::string>{}
                                             : std::vector<std::string>{"glNormal3fv"};
    for (int c = 0; c < 4; ++c) {
      if (b.smooth) quad.push_back("glNormal3fv");
      quad.push_back("glTexCoord2f");
      quad.push_back("glVertex3fv");
    }
    // Walks the whole recording in step with the expected names: 20 x (1 + 40 x 9 + 1) = 7240
    // calls faceted, 1 + 800 x 12 + 1 = 9602 smooth.
    size_t i = 0;
    for (int pair = 0; pair < (b.smooth ? 1 : 20); ++pair) {
      ASSERT_EQ(fake_gl.calls[i++].name, "glBegin");
      for (int q = 0; q < (b.smooth ? 800 : 40); ++q)
        for (const std::string& name : quad) ASSERT_EQ(fake_gl.calls[i++].name, name) << "quad " << q;
      ASSERT_EQ(fake_gl.calls[i++].name, "glEnd");
    }
    // Ending exactly at the end of the recording rules out extra calls after the last glEnd.
    EXPECT_EQ(i, fake_gl.calls.size());
  }
}

TEST_F(MeshTest, TwentyOneSamplesAtStepsOfOneTwentieth) {
  // The cylinder's sample j sits at x = 4 t(j) - 2 and each ring is one
  // sample turned: ring j at x = -2 + 0.2 j, radius 2.
  for (const BuilderCase& b : kBuilders) {
    SCOPED_TRACE(b.name);
    const Drawn d = draw(b, 1);
    // A set of exact floats: it holds 21 values only if all the corners of a ring have the
    // identical x, since a difference in the last bit would add an entry.
    std::set<float> xs;
    for (const Quad& q : d.quads)
      for (const Corner& c : q.corner) {
        xs.insert(c.vertex.x);
        EXPECT_NEAR(std::hypot(c.vertex.y, c.vertex.z), 2.0, 2e-6);
      }
    ASSERT_EQ(xs.size(), 21u);
    int j = 0;
    // The set iterates in ascending order, so the counter j matches the ring number.
    for (float x : xs) EXPECT_NEAR(x, -2.0 + 0.2 * j++, 2e-6);
    for (int row = 0; row < 20; ++row)
      for (int k = 0; k < 40; ++k) {
        EXPECT_NEAR(d.quads[row * 40 + k].corner[3].vertex.x, -2.0 + 0.2 * row, 2e-6);
        EXPECT_NEAR(d.quads[row * 40 + k].corner[2].vertex.x, -2.0 + 0.2 * (row + 1), 2e-6);
      }
  }
}

TEST_F(MeshTest, TextureCoordinatesWrapOnceWithTheSeamAtZero) {
  // u falls from 1 at column 0 as k grows, so column 1 has 39/40 = 0.975 and column 39 has 1/40 =
  // 0.025. v falls the same way from 1 at ring 0 to 0 at ring 20.
  const float u39 = static_cast<float>(39.0 / 40), u1 = static_cast<float>(1.0 / 40);
  const float v19 = static_cast<float>(19.0 / 20), v1 = static_cast<float>(1.0 / 20);
  struct Expected {
    int quad;
    float st[4][2];
  } cases[] = {
      {0, {{u39, 1}, {u39, v19}, {1, v19}, {1, 1}}},    // first quad of strip 0
      {39, {{0, 1}, {0, v19}, {u1, v19}, {u1, 1}}},     // seam quad of strip 0
      {19 * 40, {{u39, v1}, {u39, 0}, {1, 0}, {1, v1}}},  // last strip
      {19 * 40 + 39, {{0, v1}, {0, 0}, {u1, 0}, {u1, v1}}},
  };
  for (const BuilderCase& b : kBuilders) {
    const Drawn d = draw(b, 3);
    for (const Expected& e : cases)
      for (int c = 0; c < 4; ++c) {
        EXPECT_EQ(d.quads[e.quad].corner[c].s, e.st[c][0]) << b.name << " quad " << e.quad << " corner " << c + 1;
        EXPECT_EQ(d.quads[e.quad].corner[c].t, e.st[c][1]) << b.name << " quad " << e.quad << " corner " << c + 1;
      }
    // Every column k of every strip: u(k + 1) then u(k), v(j) then v(j + 1).
    for (int j = 0; j < 20; ++j)
      for (int k = 0; k < 40; ++k) {
        const Quad& q = d.quads[j * 40 + k];
        const float uk = static_cast<float>(1.0 - k / 40.0);
        const float uk1 = k == 39 ? 0.0f : static_cast<float>(1.0 - (k + 1) / 40.0);
        EXPECT_EQ(q.corner[0].s, uk1);
        EXPECT_EQ(q.corner[2].s, uk);
        EXPECT_EQ(q.corner[0].t, static_cast<float>(1.0 - j / 20.0));
        EXPECT_EQ(q.corner[1].t, static_cast<float>(1.0 - (j + 1) / 20.0));
      }
  }
}

TEST_F(MeshTest, CylinderFirstQuadAndSeam) {
  // One of 40 columns is a turn of 2 pi / 40 = pi / 20, or 9 degrees, which puts column 1 at about
  // (y, z) = (1.975, 0.313).
  const double c = std::cos(kPi / 20), s = std::sin(kPi / 20);
  for (const BuilderCase& b : kBuilders) {
    SCOPED_TRACE(b.name);
    const Drawn d = draw(b, 1);
    const Quad& q = d.quads[0];
    expect_near(q.corner[0].vertex, -2, 2 * c, 2 * s);
    expect_near(q.corner[1].vertex, -1.8, 2 * c, 2 * s);
    expect_near(q.corner[2].vertex, -1.8, 2, 0);
    expect_near(q.corner[3].vertex, -2, 2, 0);
    // The seam quad closes exactly onto column 0.
    const Quad& seam = d.quads[39];
    // Exact equality requires the seam to reuse column 0. The sine of a full turn computed in
    // floating point is tiny but not zero, so a recomputed column would leave a crack.
    EXPECT_TRUE(same(seam.corner[0].vertex, q.corner[3].vertex));
    EXPECT_TRUE(same(seam.corner[1].vertex, q.corner[2].vertex));
  }
}

TEST_F(MeshTest, CylinderFaceNormals) {
  // A flat face between two columns points at the middle of them, hence half a column: 4.5 degrees
  // for column 0 and -4.5 degrees for column 39, which lies just before the seam.
  const double c = std::cos(kPi / 40), s = std::sin(kPi / 40);
  const Drawn d = draw(kBuilders[0], 1);
  const auto f = face_normals(d, 20, 40);
  for (int j = 0; j < 20; ++j) {
    SCOPED_TRACE(j);
    expect_near(f[j][0], 0, c, s);
    expect_near(f[j][39], 0, c, -s);
    for (int k = 0; k < 40; ++k) {
      EXPECT_NEAR(length(f[j][k]), 1.0, 1e-6);
      // Away from the axis: along the quad's own outward direction.
      const Quad& q = d.quads[j * 40 + k];
      // The sum of the quad's two ring-j corners points from the axis through the middle of that
      // edge; only its direction matters, so it is not halved.
      const double cy = q.corner[0].vertex.y + q.corner[3].vertex.y;
      const double cz = q.corner[0].vertex.z + q.corner[3].vertex.z;
      EXPECT_GT(f[j][k].y * cy + f[j][k].z * cz, 0.0);
      EXPECT_EQ(f[j][k].x, 0.0f);
    }
  }
}

TEST_F(MeshTest, CylinderVertexNormalsAreShortenedAverages) {
  // Averaging two unit normals 4.5 degrees to either side of a column gives length cos(pi / 40),
  // about 0.997. The average is expected as it is, not scaled back to 1. The end rings give the
  // same value, because every strip of a cylinder has the same normals.
  const double c = std::cos(kPi / 40);
  const Drawn d = draw(kBuilders[1], 1);
  const auto n = vertex_normals(d, 20, 40);
  for (int j = 0; j <= 20; ++j) {
    SCOPED_TRACE(j);
    expect_near(n[j][0], 0, c, 0);
    expect_near(n[j][1], 0, c * std::cos(kPi / 20), c * std::sin(kPi / 20));
  }
  for (int j = 0; j < 20; ++j) {
    const Quad& first = d.quads[j * 40];
    const Quad& seam = d.quads[j * 40 + 39];
    // Same normals on both sides of the seam, different u.
    EXPECT_TRUE(same(seam.corner[0].normal, first.corner[3].normal));
    EXPECT_TRUE(same(seam.corner[1].normal, first.corner[2].normal));
    // The seam point is one place with two values of u, 0 as the end of the wrap and 1 as its
    // start, so position and normal can be shared there but the texture coordinate cannot.
    EXPECT_EQ(seam.corner[0].s, 0.0f);
    EXPECT_EQ(first.corner[3].s, 1.0f);
  }
}

// A profile through the axis at one sample (kind 9 control points whose
// curve touches y = 0 exactly there), and profiles in general position.
struct ProfileCase {
  const char* name;
  int kind;
  // Control points for kind 9, empty for the other kinds; the tests install the list either way.
  std::vector<Vec3f> points;
  int rows, segments;
};
const ProfileCase kProfiles[] = {
    {"sphere", 3, {}, 20, 40},
    {"hyperboloid", 4, {}, 20, 40},  // z != 0: a line skew to the axis
    {"anuloid", 5, {}, 7, 5},
    {"sinus", 8, {}, 2, 3},
    {"axis at sample 1 of 4", 9, {{0, 0.0625f, 0}, {0.5f, -0.1875f, 0}, {1, 0.5625f, 0}}, 4, 12},
    {"axis at sample 10 of 20", 9, {{0, 0.25f, 0}, {0.5f, -0.25f, 0}, {1, 0.25f, 0}}, 20, 40},
};

TEST_F(MeshTest, SmoothBuilderDrawsTheSameQuadsWithAveragedFaceNormals) {
  for (const ProfileCase& p : kProfiles) {
    SCOPED_TRACE(p.name);
    install(p.points);
    const Drawn faceted = draw(kBuilders[0], p.kind, p.rows, p.segments);
    const Drawn smooth = draw(kBuilders[1], p.kind, p.rows, p.segments);
    ASSERT_EQ(faceted.fault, "");
    ASSERT_EQ(smooth.fault, "");
    ASSERT_EQ(faceted.quads.size(), static_cast<size_t>(p.rows * p.segments));
    ASSERT_EQ(smooth.quads.size(), faceted.quads.size());
    for (size_t i = 0; i < faceted.quads.size(); ++i)
      for (int c = 0; c < 4; ++c) {
        EXPECT_TRUE(same(smooth.quads[i].corner[c].vertex, faceted.quads[i].corner[c].vertex));
        EXPECT_EQ(smooth.quads[i].corner[c].s, faceted.quads[i].corner[c].s);
        EXPECT_EQ(smooth.quads[i].corner[c].t, faceted.quads[i].corner[c].t);
      }
    const auto f = face_normals(faceted, p.rows, p.segments);
    const auto n = vertex_normals(smooth, p.rows, p.segments);
    for (int j = 0; j <= p.rows; ++j)
      for (int k = 0; k < p.segments; ++k) {
        // The face on the other side of column k, wrapping at the seam: with 40 segments, column 0
        // gets face 39. Adding segments first keeps the remainder from going negative.
        const int before = (k + p.segments - 1) % p.segments;
        double want[3];
        for (int a = 0; a < 3; ++a) {
          auto comp = [a](const Vec3f& v) { return a == 0 ? v.x : a == 1 ? v.y : v.z; };
          // The end rings border a single strip and average two faces; inner rings average four.
          // Testing both ends first also keeps f[j - 1] and f[j] inside the array.
          if (j == 0) want[a] = 0.5 * (comp(f[0][before]) + comp(f[0][k]));
          else if (j == p.rows) want[a] = 0.5 * (comp(f[j - 1][before]) + comp(f[j - 1][k]));
          else
            want[a] = 0.25 * (comp(f[j - 1][before]) + comp(f[j - 1][k]) + comp(f[j][before]) + comp(f[j][k]));
        }
        expect_near(n[j][k], want[0], want[1], want[2], 1e-6);
      }
    // Each vertex normal is the same at every corner that shares the point.
    for (int j = 0; j < p.rows; ++j)
      for (int k = 0; k < p.segments; ++k) {
        const Quad& q = smooth.quads[j * p.segments + k];
        const Quad& next = smooth.quads[j * p.segments + (k + 1) % p.segments];
        // Corner 0 of a quad and corner 3 of its neighbour are the same point, and the modulo
        // carries the comparison across the seam.
        EXPECT_TRUE(same(q.corner[0].normal, next.corner[3].normal));
        EXPECT_TRUE(same(q.corner[1].normal, next.corner[2].normal));
      }
  }
}

TEST_F(MeshTest, SampleOnTheAxisGivesZeroFaceNormals) {
  struct Case {
    int profile;  // index in kProfiles
    std::set<int> zero_strips;
    // A vertex normal is zero only if all the faces around it are. With strips 0 and 1 zero, rings
    // 0 and 1 vanish, while ring 2 still gets strip 2. With only strip 10 zero, rings 10 and 11
    // each keep a share from strip 9 or 11, so no ring is listed.
    std::set<int> zero_rings;  // of the smooth build
  } cases[] = {{4, {0, 1}, {0, 1}}, {5, {10}, {}}};
  for (const Case& c : cases) {
    const ProfileCase& p = kProfiles[c.profile];
    SCOPED_TRACE(p.name);
    install(p.points);
    const auto f = face_normals(draw(kBuilders[0], p.kind, p.rows, p.segments), p.rows, p.segments);
    for (int j = 0; j < p.rows; ++j)
      for (int k = 0; k < p.segments; ++k) {
        if (c.zero_strips.count(j)) EXPECT_TRUE(is_zero(f[j][k])) << j << "," << k;
        else EXPECT_NEAR(length(f[j][k]), 1.0, 1e-6) << j << "," << k;
      }
    const auto n = vertex_normals(draw(kBuilders[1], p.kind, p.rows, p.segments), p.rows, p.segments);
    for (int j = 0; j <= p.rows; ++j)
      for (int k = 0; k < p.segments; ++k) {
        // Rings next to a zero strip come out at roughly half length, so the bound only separates
        // them from zero.
        if (c.zero_rings.count(j)) EXPECT_TRUE(is_zero(n[j][k])) << j << "," << k;
        else EXPECT_GT(length(n[j][k]), 0.1) << j << "," << k;
      }
  }
}

TEST_F(MeshTest, SphereNormalsPointAwayFromTheCentre) {
  for (const BuilderCase& b : kBuilders) {
    SCOPED_TRACE(b.name);
    const Drawn d = draw(b, 3);
    for (size_t i = 0; i < d.quads.size(); ++i) {
      const Quad& q = d.quads[i];
      // The sphere is centred on the origin, so a position doubles as the outward direction there.
      // The mean of the corners is used because a face normal belongs to no single corner.
      Vec3f centre{0, 0, 0};
      for (const Corner& c : q.corner) {
        centre.x += c.vertex.x / 4;
        centre.y += c.vertex.y / 4;
        centre.z += c.vertex.z / 4;
      }
      for (const Corner& c : q.corner) {
        // Faceted: the face normal against the face's centre; smooth: each
        // corner's normal against its own point, the poles included.
        const Vec3f& at = b.smooth ? c.vertex : centre;
        EXPECT_GT(c.normal.x * at.x + c.normal.y * at.y + c.normal.z * at.z, 0.0f) << "quad " << i;
        EXPECT_FALSE(is_zero(c.normal));
      }
    }
  }
}

TEST_F(MeshTest, OneSegmentMakesSeamQuadsWithZeroNormals) {
  for (const BuilderCase& b : kBuilders) {
    SCOPED_TRACE(b.name);
    // With one segment, column k + 1 wraps back to column 0, so each quad's two sides coincide and
    // it has no area to give a normal. The texture still runs the full way from 0 to 1.
    const Drawn d = draw(b, 3, 20, 1);
    ASSERT_EQ(d.fault, "");
    ASSERT_EQ(d.quads.size(), 20u);
    EXPECT_EQ(d.quads_per_pair, std::vector<int>(b.smooth ? 1 : 20, b.smooth ? 20 : 1));
    for (const Quad& q : d.quads) {
      EXPECT_TRUE(same(q.corner[0].vertex, q.corner[3].vertex));
      EXPECT_TRUE(same(q.corner[1].vertex, q.corner[2].vertex));
      EXPECT_EQ(q.corner[0].s, 0.0f);
      EXPECT_EQ(q.corner[3].s, 1.0f);
      for (const Corner& c : q.corner) EXPECT_TRUE(is_zero(c.normal));
    }
  }
}

TEST_F(MeshTest, FirstSampleStepsThePhaseAndTurnsTheAnuloidOncePerDraw) {
  animation_on = true;
  // The step, 2 / 8 = 0.25, and the phases 1.25 and 1.5 are exact in binary, so plain equality
  // works. Stepping at each of the 21 samples would give 6.25 after the first draw.
  frames_per_second = 8.0f;  // a step of 0.25
  for (const BuilderCase& b : kBuilders)
    for (int kind = 0; kind <= 9; ++kind) {
      SCOPED_TRACE(::testing::Message() << b.name << " kind " << kind);
      animation_phase = 1.0f;
      const Drawn d = draw(b, kind);
      ASSERT_EQ(d.fault, "");  // the turn, if any, comes before the first glBegin
      EXPECT_EQ(animation_phase, 1.25f);
      EXPECT_EQ(gl_count("glRotatef"), kind == 5 ? 1 : 0);
      // A second draw must advance the phase again: the step happens once per draw, not once per
      // program run.
      draw(b, kind);
      EXPECT_EQ(animation_phase, 1.5f);
    }
}

TEST_F(MeshTest, OnlyTheAllowedCallsForEveryKindAndForm) {
  for (const BuilderCase& b : kBuilders)
    for (bool animated : {false, true})
      for (int kind = 0; kind <= 9; ++kind) {
        animation_on = animated;
        const Drawn d = draw(b, kind);
        EXPECT_EQ(d.fault, "") << b.name << " kind " << kind << (animated ? " animated" : "");
        EXPECT_EQ(d.quads.size(), 800u);
      }
}

TEST_F(MeshTest, BezierKindWithoutACurveCollapsesToTheOrigin) {
  for (const BuilderCase& b : kBuilders)
    for (int count : {0, 1}) {
      SCOPED_TRACE(::testing::Message() << b.name << ", " << count << " points");
      draw(b, 3);  // leave real geometry behind in freed memory
      // The single point is away from the origin, so an all-zero mesh shows that one point is not
      // drawn as a curve.
      install(std::vector<Vec3f>(static_cast<size_t>(count), Vec3f{0.5f, 1.0f, 0.0f}));
      const Drawn d = draw(b, 9);
      ASSERT_EQ(d.fault, "");
      // The full grid is still emitted; it is the geometry that collapses, not the call stream.
      ASSERT_EQ(d.quads.size(), 800u);
      for (const Quad& q : d.quads)
        for (const Corner& c : q.corner) {
          EXPECT_TRUE(is_zero(c.vertex));
          EXPECT_TRUE(is_zero(c.normal));
        }
    }
}

TEST_F(MeshTest, RateOfZeroOrInfinityLeavesPhaseAndGeometryFinite) {
  animation_on = true;
  // The frame timer reports an infinite rate when no time has elapsed, and zero is a rate a
  // division cannot take. In both cases the phase has to stand still, because the sine of an
  // infinite phase is NaN.
  for (float rate : {0.0f, std::numeric_limits<float>::infinity()})
    for (const BuilderCase& b : kBuilders)
      for (int kind = 1; kind <= 9; ++kind) {
        SCOPED_TRACE(::testing::Message() << b.name << " kind " << kind << " rate " << rate);
        animation_phase = 2.0f;
        frames_per_second = rate;
        const Drawn d = draw(b, kind);
        EXPECT_EQ(animation_phase, 2.0f);
        for (const Quad& q : d.quads)
          for (const Corner& c : q.corner) ASSERT_TRUE(finite(c.vertex) && finite(c.normal));
      }
}

TEST_F(MeshTest, BezierKindWithTwoHundredPointsStaysFinite) {
  // A curve of degree 199 has binomial coefficients up to about 4.5e58, beyond the largest float,
  // and 199! is beyond the largest double, so evaluating it carelessly gives infinity or NaN.
  std::vector<Vec3f> points(200);
  for (int i = 0; i < 200; ++i)
    points[i] = Vec3f{static_cast<float>(i) / 199.0f, 0.5f + 0.5f * static_cast<float>(std::sin(i * 0.7)), 0.0f};
  install(points);
  for (bool animated : {false, true})
    for (const BuilderCase& b : kBuilders) {
      SCOPED_TRACE(::testing::Message() << b.name << (animated ? " animated" : ""));
      animation_on = animated;
      // Set again before each draw, since an animated draw moves the phase on.
      animation_phase = 1.5707964f;  // inner heights doubled
      const Drawn d = draw(b, 9);
      for (const Quad& q : d.quads)
        for (const Corner& c : q.corner) {
          ASSERT_TRUE(finite(c.vertex) && finite(c.normal));
          EXPECT_GE(c.vertex.x, -2.0f);
          EXPECT_LE(c.vertex.x, 2.0f);
          // Control heights reach 1, doubling makes them 2, and the same factor of 4 that takes x
          // from 0..1 to -2..2 gives the radius limit of 8. A Bezier curve does not leave the
          // range of its control points.
          EXPECT_LE(std::hypot(c.vertex.y, c.vertex.z), 8.0 + 1e-5);
          // Face normals are unit or zero, and an average of such vectors cannot be longer than 1.
          EXPECT_LE(length(c.normal), 1.0 + 1e-6);
        }
    }
}

}  // namespace
