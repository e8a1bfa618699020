// The modeler's live preview (see modeler/curve_preview.h). The surface is
// drawn by the viewer's own mesh builders from the profile that
// curve_to_profile gives, the very call that finishing makes, so the preview
// is the surface finishing would give (a Hermite curve: the Bezier profile of
// its points). The builders read the current surface from the shared state,
// so for this one draw that state says surface 9, static, with this profile,
// and is put back afterwards. The outline is judged by the print export's own
// check, once for each profile that comes to rest.
#include "modeler/curve_preview.h"

#include <GL/gl.h>
#include <GL/glu.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "platform/platform.h"
#include "render/textures.h"
#include "state/animation.h"
#include "state/flags.h"
#include "state/profile.h"
#include "surface/mesh.h"
#include "surface/outline_check.h"

bool curve_preview_on = false;

namespace {

// The viewer's resolution and view angle; the surface from the side, as
// the viewer first shows it, its axis turned 20 degrees about the vertical
// (the end drawn on the right away from the eye) so that it reads as a
// solid, filling the quarter.
constexpr int preview_rows = 20;
constexpr int preview_segments = 40;
constexpr float preview_yaw_degrees = 20.0f;
constexpr double preview_degrees_per_ms = 0.03;  // a turn in 12 seconds

// The outline check samples the profile as finely as a print needs, tens of
// milliseconds of work: run in every frame while the pointer moves the
// curve's end, it would make the modeler stutter. A profile is judged once
// it has stood still this long; until then the last verdict stands.
constexpr uint32_t judge_after_rest_ms = 150;

std::vector<Vec3f> judged_profile;  // the profile preview_problem belongs to
std::string preview_problem;
std::vector<Vec3f> resting_profile;  // the profile of the last frame
uint32_t resting_since_ms = 0;       // when it took its present form

bool same_profile(const std::vector<Vec3f>& kept, const Vec3f* points, int32_t count) {
  return count == static_cast<int32_t>(kept.size()) &&
         std::equal(kept.begin(), kept.end(), points,
                    [](const Vec3f& a, const Vec3f& b) { return a.x == b.x && a.y == b.y && a.z == b.z; });
}

void judge(const Vec3f* points, int32_t count) {
  const uint32_t now = platform_milliseconds();
  if (!same_profile(resting_profile, points, count)) {
    resting_profile.assign(points, points + count);
    resting_since_ms = now;
  }
  if (same_profile(judged_profile, points, count)) return;
  // Without a surface there is nothing to check, and nothing to wait for.
  if (count >= 2 && now - resting_since_ms < judge_after_rest_ms) return;
  judged_profile.assign(points, points + count);
  preview_problem = count >= 2 ? curve_outline_problem(points, count) : std::string();
}

// Surface 9 of these profile points, static, as the viewer draws it.
void draw_surface_nine(Vec3f* points, int32_t count) {
  Vec3f* const kept_points = profile_points;
  const int32_t kept_count = profile_point_count;
  const int32_t kept_kind = surface_kind;
  const bool kept_animation = animation_on;
  profile_points = points;
  profile_point_count = count;
  surface_kind = 9;
  animation_on = false;  // also keeps the animation phase from stepping
  if (smooth_normals_on) draw_smooth_surface(preview_rows, preview_segments);
  else draw_faceted_surface(preview_rows, preview_segments);
  profile_points = kept_points;
  profile_point_count = kept_count;
  surface_kind = kept_kind;
  animation_on = kept_animation;
}

// Where the surface stands and how far to look at it from: the middle of
// its extent along the axis, and the distance at which a ball around it
// fills the 45 degree view. A Bezier curve lies within the hull of its
// control points, so their box bounds the surface (surface 9 maps the unit
// square onto x -2..2 and radius 0..4).
struct Framing {
  float centre_x;
  float distance;
};

Framing framing(const Vec3f* points, int32_t count) {
  float low = points[0].x, high = points[0].x, radius = 0.0f;
  for (int32_t i = 0; i < count; ++i) {
    low = std::min(low, points[i].x);
    high = std::max(high, points[i].x);
    radius = std::max(radius, std::fabs(points[i].y));
  }
  const double half_length = (high - low) * 2.0;
  const double ball = std::max(0.5, std::hypot(half_length, radius * 4.0));
  const double half_view = 22.5 * 3.14159265358979 / 180.0;
  return {static_cast<float>((low + high) * 2.0 - 2.0), static_cast<float>(1.1 * ball / std::sin(half_view))};
}

void set_switch(GLenum cap, GLboolean on) {
  if (on) glEnable(cap);
  else glDisable(cap);
}

// The quarter's outline in the editor plane (x -1..799, y 0..600 over the
// viewport): through the centres of its edge pixels, so every side shows.
void draw_frame(const GLint* viewport, bool refused) {
  const float width = static_cast<float>(viewport[2]);
  const float height = static_cast<float>(viewport[3]);
  auto plane_x = [&](float pixel) { return -1.0f + 800.0f * (pixel + 0.5f) / width; };
  auto plane_y = [&](float pixel) { return 600.0f * (pixel + 0.5f) / height; };
  const float left = plane_x(static_cast<float>(viewport[2] / 2));
  const float right = plane_x(width - 1.0f);
  const float bottom = plane_y(static_cast<float>(viewport[3] / 2));
  const float top = plane_y(height - 1.0f);
  if (refused) glColor3f(1.0f, 0.0f, 0.0f);
  else glColor3f(0.5f, 0.5f, 0.5f);
  glBegin(GL_LINE_LOOP);
  glVertex2f(left, bottom);
  glVertex2f(right, bottom);
  glVertex2f(right, top);
  glVertex2f(left, top);
  glEnd();
}

}  // namespace

void draw_curve_preview(const CurveEditor& editor) {
  int32_t count = 0;
  Vec3f* profile = editor.curve_to_profile(count);
  judge(profile, count);

  GLint viewport[4] = {0, 0, 0, 0};
  glGetIntegerv(GL_VIEWPORT, viewport);
  GLfloat colour[4] = {1.0f, 1.0f, 1.0f, 1.0f};
  glGetFloatv(GL_CURRENT_COLOR, colour);

  if (profile && count >= 2) {
    GLint texture = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &texture);
    const GLboolean depth_test = glIsEnabled(GL_DEPTH_TEST);
    const GLboolean lighting = glIsEnabled(GL_LIGHTING);
    const GLboolean texturing = glIsEnabled(GL_TEXTURE_2D);

    const GLint left = viewport[0] + viewport[2] / 2;
    const GLint bottom = viewport[1] + viewport[3] / 2;
    const GLsizei width = viewport[0] + viewport[2] - left;
    const GLsizei height = viewport[1] + viewport[3] - bottom;
    glViewport(left, bottom, width, height);
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    gluPerspective(45.0, static_cast<double>(width) / static_cast<double>(height > 0 ? height : 1), 0.1, 100.0);
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
    const Framing view = framing(profile, count);
    glTranslatef(0.0f, 0.0f, -view.distance);
    glRotatef(preview_yaw_degrees, 0.0f, 1.0f, 0.0f);
    const double turn = std::fmod(platform_milliseconds() * preview_degrees_per_ms, 360.0);
    glRotatef(static_cast<float>(turn), 1.0f, 0.0f, 0.0f);  // about the axis of revolution
    glTranslatef(-view.centre_x, 0.0f, 0.0f);

    // The modeler clears colour alone; the surface needs a depth buffer of
    // its own, and nothing else the modeler draws reads it.
    glClear(GL_DEPTH_BUFFER_BIT);
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_LIGHTING);
    glEnable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, texture_ids[1]);
    glColor3f(1.0f, 1.0f, 1.0f);
    draw_surface_nine(profile, count);

    set_switch(GL_DEPTH_TEST, depth_test);
    set_switch(GL_LIGHTING, lighting);
    set_switch(GL_TEXTURE_2D, texturing);
    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(texture));
    glPopMatrix();
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    glViewport(viewport[0], viewport[1], viewport[2], viewport[3]);
  }
  delete[] profile;

  draw_frame(viewport, !preview_problem.empty());
  glColor4f(colour[0], colour[1], colour[2], colour[3]);
}

const std::string& curve_preview_problem() { return preview_problem; }
