// The surface files judged by tools made for them: every STL checked by
// ADMesh (one part, nothing to repair, outward normals) and its volume
// against the solid of revolution worked out here independently; the OBJ
// read by assimp and compared, vertex by vertex, with what the smooth
// builder draws; and failures that leave no file.
#include "surface/surface_files.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "platform/user_files.h"
#include "surface/mesh.h"
#include "surface/profile.h"
#include "tests/fakes/fake_gl.h"
#include "tests/unit/profile_points.h"

namespace fs = std::filesystem;

namespace {

// The writers with their files named at once (replacing, in the test's own
// folder), as an export of a named path does.
bool name_all(bool written, std::vector<UserFile*>* files, std::string* error) {
  bool ok = written;
  for (UserFile* file : *files) ok = user_file_replace(file, error) && ok;
  files->clear();
  return ok;
}

bool write_stl(const SurfaceShape& shape, int rows, int segments, double scale, const std::string& path,
               std::string* error) {
  std::vector<UserFile*> files;
  return name_all(::write_stl(shape, rows, segments, scale, path, &files, error), &files, error);
}

bool write_obj(const SurfaceShape& shape, int rows, int segments, double scale, const RgbImage& texture,
               const std::string& obj_path, const std::string& mtl_path, const std::string& png_path,
               std::string* error) {
  std::vector<UserFile*> files;
  return name_all(::write_obj(shape, rows, segments, scale, texture, obj_path, mtl_path, png_path, &files, error),
                  &files, error);
}

const double pi = 3.14159265358979323846;

std::string run(const std::string& command) {
  std::string out;
  FILE* pipe = popen((command + " 2>&1").c_str(), "r");
  if (!pipe) return out;
  char buffer[4096];
  size_t n;
  while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) out.append(buffer, n);
  pclose(pipe);
  return out;
}

// The number after "label" and the colon that follows it in a report.
double figure_after(const std::string& report, const std::string& label) {
  const size_t at = report.find(label);
  const size_t colon = at == std::string::npos ? at : report.find(':', at + label.size());
  if (colon == std::string::npos) {
    ADD_FAILURE() << "no " << label << " in\n" << report;
    return -1;
  }
  return std::strtod(report.c_str() + colon + 1, nullptr);
}

// Three numbers in the parentheses after label: "Minimum point (x y z)".
Vec3f point_after(const std::string& report, const std::string& label) {
  Vec3f p{};
  const size_t at = report.find(label);
  const size_t open = at == std::string::npos ? at : report.find('(', at);
  if (open == std::string::npos || std::sscanf(report.c_str() + open, "(%f %f %f)", &p.x, &p.y, &p.z) != 3) {
    ADD_FAILURE() << "no " << label << " in\n" << report;
  }
  return p;
}

// Asserts a clean solid and returns ADMesh's volume.
double expect_clean_solid(const std::string& path) {
  const std::string report = run("admesh '" + path + "'");
  EXPECT_EQ(1, figure_after(report, "Number of parts")) << report;
  for (const char* label : {"Degenerate facets", "Edges fixed", "Facets removed", "Facets added", "Facets reversed",
                            "Backwards edges", "Normals fixed"}) {
    EXPECT_EQ(0, figure_after(report, label)) << label << "\n" << report;
  }
  EXPECT_EQ(0, figure_after(report, "Total disconnected facets")) << report;
  return figure_after(report, "Volume");
}

// The exact volumes of the nine static solids, from their profiles' formulas
// (x from -2 to 2): pi times the integral of r^2 dx; the anuloid by Pappus.
double exact_volume(int kind) {
  switch (kind) {
    case 1: return 16 * pi;            // r = 2 over 4
    case 2: return 16 * pi / 3;        // cone of radius 2, height 4
    case 3: return 32 * pi / 3;        // ball of radius 2
    case 4: return 32 * pi / 3;        // r^2 = 4s^2 + 4(s-1)^2, dx = 4 ds
    case 5: return 2 * pi * pi * 2 * 1;  // tube radius 1 at distance 2
    case 6: return 4 * pi / 3 * 3 * 2 * 2;  // semi-axes 3, 2, 2
    case 7: return 8 * pi;             // x = 4s^2 - 2, r = 2s
    case 8: return 18 * pi;            // r = sin(4 pi s) + 2, dx = 4 ds
    default: return 128 * pi / 15;     // the default arch: x = 4s - 2, r = 8s(1-s)
  }
}

// pi |integral of r^2 dx| along a Bezier curve in the unit square mapped to
// x in -2..2 and r in 0..4, by de Casteljau in double on a fine polyline of
// frusta. A closed curve's loop gives the volume it encloses.
double curve_volume(const std::vector<Vec3f>& points) {
  auto at = [&](double t, double* x, double* r) {
    std::vector<double> px, py;
    for (const Vec3f& p : points) {
      px.push_back(p.x);
      py.push_back(p.y);
    }
    for (size_t level = points.size() - 1; level > 0; --level)
      for (size_t i = 0; i < level; ++i) {
        px[i] = px[i] * (1 - t) + px[i + 1] * t;
        py[i] = py[i] * (1 - t) + py[i + 1] * t;
      }
    *x = px[0] * 4 - 2;
    *r = py[0] * 4;
  };
  const int steps = 20000;
  double sum = 0, x0, r0;
  at(0, &x0, &r0);
  for (int i = 1; i <= steps; ++i) {
    double x1, r1;
    at(static_cast<double>(i) / steps, &x1, &r1);
    sum += (r0 * r0 + r0 * r1 + r1 * r1) * (x1 - x0);
    x0 = x1;
    r0 = r1;
  }
  return std::fabs(sum) * pi / 3;
}

class SurfaceFilesTest : public ProfileStateTest {
 protected:
  void SetUp() override {
    ProfileStateTest::SetUp();
    char pattern[] = "/tmp/spindora-surface-XXXXXX";
    ASSERT_NE(nullptr, mkdtemp(pattern));
    dir = pattern;
  }
  void TearDown() override {
    fs::remove_all(dir);
    ProfileStateTest::TearDown();
  }
  std::string dir;
};

TEST_F(SurfaceFilesTest, EveryBuiltInSurfaceIsOneCleanSolidOfItsVolume) {
  for (int kind = 1; kind <= 9; ++kind) {
    SCOPED_TRACE(testing::Message() << "kind " << kind);
    double error[2] = {0, 0};
    const int resolutions[2][2] = {{20, 40}, {256, 256}};
    for (int i = 0; i < 2; ++i) {
      const int rows = resolutions[i][0], segments = resolutions[i][1];
      const std::string path = dir + "/" + std::to_string(kind) + ".stl";
      std::string message;
      ASSERT_TRUE(write_stl(SurfaceShape{kind, false, 0.0f, surface_names[kind]}, rows, segments, 1.0, path, &message)) << message;
      const double volume = expect_clean_solid(path);
      error[i] = std::fabs(volume - exact_volume(kind)) / exact_volume(kind);
      std::printf("kind %d, %d x %d: volume %.6f, exact %.6f, relative error %.2e\n", kind, rows, segments, volume,
                  exact_volume(kind), error[i]);
    }
    // The chords of 20 rows and 40 segments cut off at most about 2 %; at
    // 256 x 256 the error is at least ten times smaller.
    EXPECT_LT(error[0], 0.025);
    EXPECT_LT(error[1], 5e-4);
    EXPECT_LT(error[1] * 10, error[0]);
  }
}

TEST_F(SurfaceFilesTest, AnimatedFormsAreCleanSolidsAtEveryPhase) {
  for (int kind = 1; kind <= 9; ++kind) {
    for (float phase : {0.0f, 1.3f, 3.1415927f, 4.9f}) {
      SCOPED_TRACE(testing::Message() << "kind " << kind << " at phase " << phase);
      const std::string path = dir + "/a.stl";
      std::string message;
      ASSERT_TRUE(write_stl(SurfaceShape{kind, true, phase, surface_names[kind]}, 20, 40, 1.0, path, &message)) << message;
      EXPECT_GT(expect_clean_solid(path), 0.0);
    }
  }
}

TEST_F(SurfaceFilesTest, CurvesOfEveryShapeMakeSolidsFacingOut) {
  struct Case {
    const char* name;
    std::vector<Vec3f> points;
  };
  const Case cases[] = {
      {"arch drawn right to left", {{1, 0, 0}, {0.5f, 1, 0}, {0, 0, 0}}},
      {"both ends away from the axis", {{0.1f, 0.3f, 0}, {0.2f, 0.9f, 0}, {0.8f, 0.9f, 0}, {0.9f, 0.5f, 0}}},
      {"from the axis to a cap", {{0.1f, 0, 0}, {0.1f, 0.8f, 0}, {0.7f, 0.8f, 0}, {0.7f, 0.5f, 0}}},
      {"a cap first, then to the axis, right to left",
       {{0.7f, 0.5f, 0}, {0.7f, 0.8f, 0}, {0.1f, 0.8f, 0}, {0.1f, 0, 0}}},
      {"a loop that comes back to its start", {{0.3f, 0.3f, 0}, {0.0f, 0.9f, 0}, {1.0f, 0.9f, 0}, {0.3f, 0.3f, 0}}},
      {"straight up from the axis and down again", {{0.2f, 0, 0}, {0.2f, 0.5f, 0}, {0.8f, 0.5f, 0}, {0.8f, 0, 0}}},
      {"a point clicked twice", {{0, 0, 0}, {0.3f, 0.6f, 0}, {0.3f, 0.6f, 0}, {1, 0.2f, 0}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    install(c.points);
    const std::string path = dir + "/c.stl";
    std::string message;
    ASSERT_TRUE(write_stl(SurfaceShape{9, false, 0.0f, surface_names[9]}, 128, 128, 1.0, path, &message)) << message;
    const double volume = expect_clean_solid(path);
    const double exact = curve_volume(c.points);
    EXPECT_NEAR(volume, exact, exact * 2e-3);
  }
}

// The OBJ as read back: positions, texture coordinates, normals and faces.
struct Obj {
  std::vector<Vec3f> v, vn;
  std::vector<std::pair<float, float>> vt;
  std::vector<std::vector<long>> faces;  // vertex indices, 1-based (v = vt = vn)
  std::string mtllib, usemtl;
};

Obj read_obj(const std::string& path) {
  Obj obj;
  std::ifstream in(path);
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream words(line);
    std::string tag;
    words >> tag;
    if (tag == "v" || tag == "vn") {
      Vec3f p{};
      words >> p.x >> p.y >> p.z;
      (tag == "v" ? obj.v : obj.vn).push_back(p);
    } else if (tag == "vt") {
      float u, w;
      words >> u >> w;
      obj.vt.push_back({u, w});
    } else if (tag == "f") {
      std::vector<long> face;
      std::string corner;
      while (words >> corner) {
        long a, b, n;
        EXPECT_EQ(3, std::sscanf(corner.c_str(), "%ld/%ld/%ld", &a, &b, &n)) << corner;
        EXPECT_TRUE(a == b && b == n) << corner;
        face.push_back(a);
      }
      obj.faces.push_back(face);
    } else if (tag == "mtllib") {
      words >> obj.mtllib;
    } else if (tag == "usemtl") {
      words >> obj.usemtl;
    }
  }
  return obj;
}

// The smooth builder's corners, quad by quad, as the recording GL saw them.
struct Corner {
  Vec3f normal;
  float u, v;
  Vec3f vertex;
};

std::vector<Corner> drawn_corners() {
  std::vector<Corner> corners;
  Corner c{};
  for (const GlCall& call : fake_gl.calls) {
    const std::vector<double>& a = call.args;
    if (call.name == "glNormal3fv") {
      c.normal = Vec3f{static_cast<float>(a[0]), static_cast<float>(a[1]), static_cast<float>(a[2])};
    } else if (call.name == "glTexCoord2f") {
      c.u = static_cast<float>(a[0]);
      c.v = static_cast<float>(a[1]);
    } else if (call.name == "glVertex3fv") {
      c.vertex = Vec3f{static_cast<float>(a[0]), static_cast<float>(a[1]), static_cast<float>(a[2])};
      corners.push_back(c);
    }
  }
  return corners;
}

TEST_F(SurfaceFilesTest, TheObjHoldsTheDrawnGridAndAssimpReadsItSo) {
  const int rows = 20, segments = 40, columns = segments + 1;
  const RgbImage texture{4, 2, new unsigned char[24]()};
  for (int kind : {1, 3, 5, 9}) {
    SCOPED_TRACE(testing::Message() << "kind " << kind);
    const std::string obj_path = dir + "/s.obj";
    std::string message;
    ASSERT_TRUE(write_obj(SurfaceShape{kind, false, 0.0f, surface_names[kind]}, rows, segments, 1.0, texture, obj_path, dir + "/s.mtl",
                          dir + "/s.png", &message))
        << message;
    const Obj obj = read_obj(obj_path);
    ASSERT_EQ(static_cast<size_t>((rows + 1) * columns), obj.v.size());
    ASSERT_EQ(obj.v.size(), obj.vt.size());
    ASSERT_EQ(obj.v.size(), obj.vn.size());
    EXPECT_EQ("s.mtl", obj.mtllib);

    // Each corner the builder draws is the file's vertex of that grid point:
    // the same position and texture coordinates, the normal's direction.
    surface_kind = kind;
    reset_fake_gl();
    draw_smooth_surface(rows, segments);
    const std::vector<Corner> corners = drawn_corners();
    ASSERT_EQ(static_cast<size_t>(rows * segments * 4), corners.size());
    for (int j = 0; j < rows; ++j)
      for (int k = 0; k < segments; ++k) {
        const int grid[4][2] = {{j, k + 1}, {j + 1, k + 1}, {j + 1, k}, {j, k}};
        for (int i = 0; i < 4; ++i) {
          const Corner& c = corners[static_cast<size_t>((j * segments + k) * 4 + i)];
          const size_t at = static_cast<size_t>(grid[i][0] * columns + grid[i][1]);
          // The anuloid is drawn under a turn of the matrix, which the file
          // applies to its vertices: (x, y, z) to (-z, y, x).
          const Vec3f p = kind == 5 ? Vec3f{-c.vertex.z, c.vertex.y, c.vertex.x} : c.vertex;
          const Vec3f n = kind == 5 ? Vec3f{-c.normal.z, c.normal.y, c.normal.x} : c.normal;
          ASSERT_EQ(p.x, obj.v[at].x);
          ASSERT_EQ(p.y, obj.v[at].y);
          ASSERT_EQ(p.z, obj.v[at].z);
          ASSERT_EQ(c.u, obj.vt[at].first);
          ASSERT_EQ(c.v, obj.vt[at].second);
          const double length = std::sqrt(double(n.x) * n.x + double(n.y) * n.y + double(n.z) * n.z);
          ASSERT_NEAR(n.x / length, obj.vn[at].x, 1e-6);
          ASSERT_NEAR(n.y / length, obj.vn[at].y, 1e-6);
          ASSERT_NEAR(n.z / length, obj.vn[at].z, 1e-6);
        }
      }

    // assimp: one mesh of triangles, as many as the faces make, over the
    // vertices the faces use, spanning the file's positions.
    std::set<long> used;
    size_t triangles = 0;
    Vec3f low{1e9f, 1e9f, 1e9f}, high{-1e9f, -1e9f, -1e9f};
    for (const std::vector<long>& face : obj.faces) {
      triangles += face.size() - 2;
      for (long index : face) {
        used.insert(index);
        const Vec3f& p = obj.v[static_cast<size_t>(index - 1)];
        low = Vec3f{std::fmin(low.x, p.x), std::fmin(low.y, p.y), std::fmin(low.z, p.z)};
        high = Vec3f{std::fmax(high.x, p.x), std::fmax(high.y, p.y), std::fmax(high.z, p.z)};
      }
    }
    EXPECT_LE(static_cast<size_t>(rows * segments), obj.faces.size() + 2 * segments);
    const std::string report = run("assimp info '" + obj_path + "'");
    EXPECT_EQ(used.size(), figure_after(report, "\nVertices"));
    EXPECT_EQ(triangles, figure_after(report, "\nFaces"));
    EXPECT_EQ(1, figure_after(report, "\nMeshes"));
    EXPECT_NE(std::string::npos, report.find("Primitive Types:    triangles\n")) << report;
    EXPECT_NE(std::string::npos, report.find("'s.png'")) << "the texture is referred to by name";
    const Vec3f minimum = point_after(report, "Minimum point"), maximum = point_after(report, "Maximum point");
    EXPECT_NEAR(low.x, minimum.x, 1e-5);
    EXPECT_NEAR(low.y, minimum.y, 1e-5);
    EXPECT_NEAR(low.z, minimum.z, 1e-5);
    EXPECT_NEAR(high.x, maximum.x, 1e-5);
    EXPECT_NEAR(high.y, maximum.y, 1e-5);
    EXPECT_NEAR(high.z, maximum.z, 1e-5);
  }
  delete[] texture.pixels;
}

TEST_F(SurfaceFilesTest, FailuresGiveTheReasonAndLeaveNoFile) {
  const RgbImage texture{2, 2, new unsigned char[12]()};
  std::string message;
  EXPECT_FALSE(write_stl(SurfaceShape{3, false, 0.0f, surface_names[3]}, 20, 40, 1.0, dir + "/none/a.stl", &message));
  EXPECT_NE(std::string::npos, message.find(dir + "/none")) << message;

  // The OBJ's folder is missing while the texture's and material's are not:
  // what was written beside it goes again.
  fs::create_directory(dir + "/other");
  message.clear();
  EXPECT_FALSE(write_obj(SurfaceShape{3, false, 0.0f, surface_names[3]}, 20, 40, 1.0, texture, dir + "/none/a.obj",
                         dir + "/other/a.mtl", dir + "/other/a.png", &message));
  EXPECT_NE(std::string::npos, message.find(dir + "/none")) << message;
  EXPECT_TRUE(fs::is_empty(dir + "/other"));

  // Surface 9 without a curve has nothing to write.
  install({});
  message.clear();
  EXPECT_FALSE(write_stl(SurfaceShape{9, false, 0.0f, surface_names[9]}, 20, 40, 1.0, dir + "/b.stl", &message));
  EXPECT_EQ("rotated Bezier curve has no curve (fewer than two control points)", message);
  // A curve that stays on the axis encloses nothing.
  install({{0, 0, 0}, {1, 0, 0}});
  EXPECT_FALSE(write_stl(SurfaceShape{9, false, 0.0f, surface_names[9]}, 20, 40, 1.0, dir + "/b.stl", &message));
  EXPECT_EQ("the profile of rotated Bezier curve encloses no volume", message);
  EXPECT_EQ((std::set<std::string>{"other"}), [&] {
    std::set<std::string> names;
    for (const auto& e : fs::directory_iterator(dir)) names.insert(e.path().filename().string());
    return names;
  }());
  delete[] texture.pixels;
}

}  // namespace
