// The print solid: its measured distance from the exact surface within the
// tolerance asked for, its size and which way it stands, and the uniform
// grid when rows and segments are given.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "bench/print_error.h"
#include "surface/profile.h"
#include "surface/surface_files.h"
#include "tests/unit/profile_points.h"

namespace {

using print_error::Mesh;

class PrintSolid : public ProfileStateTest {
 protected:
  bool make(int kind, const PrintSettings& settings, Mesh* mesh, PrintedSolid* made) {
    std::string error;
    const bool ok =
        make_print_solid(SurfaceShape{kind, false, 0.0f, surface_names[kind]}, settings, print_error::keep_facet,
                         mesh, made, &error);
    EXPECT_TRUE(ok) << error;
    return ok;
  }
};

// The largest radius of the corners that lie on z = 0.
double footprint(const Mesh& mesh) {
  double r = 0.0;
  for (const Facet& f : mesh.facets)
    for (const Vec3f& c : f.corner)
      if (c.z == 0.0f) r = std::fmax(r, std::hypot(c.x, c.y));
  return r;
}

TEST_F(PrintSolid, EverySurfaceStaysWithinTheToleranceOfTheExactSurface) {
  for (double tolerance : {0.05, 0.2}) {
    for (int kind = 1; kind <= 9; ++kind) {
      PrintSettings settings;
      settings.tolerance = tolerance;
      Mesh mesh;
      PrintedSolid made;
      if (!make(kind, settings, &mesh, &made)) continue;
      EXPECT_LE(print_error::placed_error(mesh, kind, settings, made.scale, 500, 720), tolerance)
          << surface_names[kind] << " at " << tolerance;
      EXPECT_NEAR(40.0, made.size[2], tolerance) << surface_names[kind];
    }
  }
}

TEST_F(PrintSolid, StandsOnItsWiderEndAtTheAskedSize) {
  Mesh cone, sphere;
  PrintedSolid made;
  PrintSettings settings;
  settings.scale = 5.0;  // mm per unit: 20 mm along the axis, 20 across
  ASSERT_TRUE(make(2, settings, &cone, &made));
  EXPECT_NEAR(20.0, made.size[2], 1e-5);
  EXPECT_NEAR(10.0, footprint(cone), 1e-5) << "the cone stands on its base";
  settings = PrintSettings{};
  settings.height = 100.0;
  ASSERT_TRUE(make(3, settings, &sphere, &made));
  EXPECT_NEAR(100.0, made.size[2], 1e-4);
  EXPECT_EQ(0.0, footprint(sphere)) << "a ball touches the bed at its pole";
}

TEST_F(PrintSolid, RowsAndSegmentsGivenMakeTheUniformGrid) {
  PrintSettings settings;
  settings.rows = 20;
  settings.segments = 40;
  Mesh mesh;
  PrintedSolid made;
  ASSERT_TRUE(make(1, settings, &mesh, &made));  // two caps and 20 strips of quads
  EXPECT_EQ(40u + 20u * 80u + 40u, made.facets);
  EXPECT_EQ(made.facets, mesh.facets.size());
  EXPECT_EQ(40, made.segments);

  // Segments too few for the tolerance: the profile is still sampled for
  // it (as if the rings were round), not at every point it could take.
  settings = PrintSettings{};
  settings.segments = 6;
  Mesh ball;
  ASSERT_TRUE(make(3, settings, &ball, &made));
  EXPECT_EQ(6, made.segments);
  EXPECT_LT(made.samples, 60u);
  EXPECT_GT(made.samples, 10u);
}

}  // namespace
