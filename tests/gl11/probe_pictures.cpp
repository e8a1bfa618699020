// Small scenes of the GL 1.1 features the program's frames do not reach:
// every primitive with colours that change from vertex to vertex (so that
// the way a quad or polygon is cut into triangles shows), flat shading,
// polygons as lines and as points, display lists in their less common uses,
// a positional light with attenuation, emission and scaled normals, and
// texture uploads in other formats. Each scene sets all the state it uses.
#include <GL/gl.h>

#include <cmath>
#include <vector>

#include "tests/gl11/pictures.h"

namespace {

void start(GLenum shade_model, GLenum polygon_mode) {
  glViewport(0, 0, picture_width, picture_height);
  glClearColor(0.1f, 0.1f, 0.1f, 1.0f);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  glDisable(GL_LIGHTING);
  glDisable(GL_TEXTURE_2D);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_BLEND);
  glShadeModel(shade_model);
  glPolygonMode(GL_FRONT_AND_BACK, polygon_mode);
  glPointSize(3.0f);
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  glOrtho(0.0, 4.0, 0.0, 3.0, -1.0, 1.0);
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
}

// Colour k of a fixed cycle, so that neighbouring vertices differ.
void colour(int k) {
  static const float cycle[6][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {1, 1, 0}, {0, 1, 1}, {1, 0, 1}};
  glColor3fv(cycle[k % 6]);
}

// Vertex k of a ring of n around the cell's middle, radius 0.4, pulled in on
// every other vertex: a star for the fans and polygons.
void ring_vertex(int k, int n, float inner) {
  const float a = 6.2831853f * static_cast<float>(k) / static_cast<float>(n);
  const float r = (k % 2) ? inner : 0.4f;
  glVertex2f(0.5f + r * std::cos(a), 0.5f + r * std::sin(a));
}

// A zig-zag of 2 * pairs vertices across the cell, for strips.
void zigzag_vertex(int k, int pairs) {
  const float x = 0.1f + 0.8f * static_cast<float>(k / 2) / static_cast<float>(pairs - 1);
  const float y = (k % 2) ? 0.85f : 0.15f + 0.1f * static_cast<float>((k / 2) % 2);
  glVertex2f(x, y);
}

void in_cell(int column, int row) {
  glLoadIdentity();
  glTranslatef(static_cast<float>(column), static_cast<float>(row), 0.0f);
}

void all_primitives() {
  in_cell(0, 0);
  glBegin(GL_TRIANGLES);
  for (int k = 0; k < 7; ++k) {  // the seventh vertex is left over
    colour(k);
    ring_vertex(k, 6, 0.15f);
  }
  glEnd();

  in_cell(1, 0);
  glBegin(GL_TRIANGLE_STRIP);
  for (int k = 0; k < 8; ++k) {
    colour(k);
    zigzag_vertex(k, 4);
  }
  glEnd();

  in_cell(2, 0);
  glBegin(GL_TRIANGLE_FAN);
  colour(5);
  glVertex2f(0.5f, 0.5f);
  for (int k = 0; k <= 8; ++k) {
    colour(k);
    ring_vertex(k, 8, 0.3f);
  }
  glEnd();

  in_cell(3, 0);
  glBegin(GL_QUADS);
  colour(0);
  glVertex2f(0.1f, 0.1f);
  colour(1);
  glVertex2f(0.9f, 0.2f);
  colour(2);
  glVertex2f(0.8f, 0.9f);
  colour(3);
  glVertex2f(0.2f, 0.7f);
  colour(4);  // three vertices left over
  glVertex2f(0.0f, 0.0f);
  glVertex2f(0.5f, 0.0f);
  glVertex2f(0.5f, 0.5f);
  glEnd();

  in_cell(0, 1);
  glBegin(GL_QUAD_STRIP);
  for (int k = 0; k < 9; ++k) {  // the ninth vertex is left over
    colour(k);
    zigzag_vertex(k, 4);
  }
  glEnd();

  in_cell(1, 1);
  glBegin(GL_POLYGON);
  for (int k = 0; k < 7; ++k) {
    colour(k);
    ring_vertex(k, 7, 0.4f);
  }
  glEnd();

  in_cell(2, 1);
  glBegin(GL_LINE_LOOP);
  for (int k = 0; k < 8; ++k) {
    colour(k);
    ring_vertex(k, 8, 0.2f);
  }
  glEnd();

  in_cell(3, 1);
  glBegin(GL_LINE_STRIP);
  for (int k = 0; k < 8; ++k) {
    colour(k);
    zigzag_vertex(k, 4);
  }
  glEnd();

  in_cell(0, 2);
  glBegin(GL_LINES);
  for (int k = 0; k < 9; ++k) {  // the ninth vertex is left over
    colour(k);
    ring_vertex(k, 8, 0.1f);
  }
  glEnd();

  in_cell(1, 2);
  glBegin(GL_POINTS);
  for (int k = 0; k < 12; ++k) {
    colour(k);
    ring_vertex(k, 12, 0.25f);
  }
  glEnd();

  // A colour given once before the block, and one changed inside it.
  in_cell(2, 2);
  glColor3f(1.0f, 0.5f, 0.0f);
  glBegin(GL_QUADS);
  glVertex2f(0.1f, 0.1f);
  glVertex2f(0.9f, 0.1f);
  glColor3f(0.0f, 0.5f, 1.0f);
  glVertex2f(0.9f, 0.9f);
  glVertex2f(0.1f, 0.9f);
  glEnd();
}

void primitives_smooth() {
  start(GL_SMOOTH, GL_FILL);
  all_primitives();
}

void primitives_flat() {
  start(GL_FLAT, GL_FILL);
  all_primitives();
}

void primitives_as_lines() {
  start(GL_SMOOTH, GL_LINE);
  all_primitives();
}

void primitives_as_points() {
  start(GL_FLAT, GL_POINT);
  all_primitives();
}

void textured_square(int column, int row);

// A unit square of colour c, as a list's body.
void square(float r, float g, float b) {
  glColor3f(r, g, b);
  glBegin(GL_QUADS);
  glVertex2f(0.0f, 0.0f);
  glVertex2f(0.3f, 0.0f);
  glVertex2f(0.3f, 0.3f);
  glVertex2f(0.0f, 0.3f);
  glEnd();
}

// Lists compiled and run at once, lists that call lists, lists that push
// and pop matrices and leave a colour behind, and glCallLists with a base
// and 16-bit offsets. The lists are deleted at the end.
void display_lists() {
  start(GL_SMOOTH, GL_FILL);
  const GLuint base = glGenLists(4);
  glNewList(base, GL_COMPILE);
  square(1.0f, 0.0f, 0.0f);
  glTranslatef(0.4f, 0.0f, 0.0f);
  glEndList();
  // Drawn once now, at the cell's corner, as it is compiled.
  in_cell(0, 0);
  glNewList(base + 1, GL_COMPILE_AND_EXECUTE);
  glPushMatrix();
  glTranslatef(0.0f, 0.5f, 0.0f);
  glRotatef(30.0f, 0.0f, 0.0f, 1.0f);
  glCallList(base);
  glCallList(base);
  glPopMatrix();
  glColor3f(0.0f, 1.0f, 0.0f);
  glEndList();
  glNewList(base + 2, GL_COMPILE);
  glScalef(0.5f, 2.0f, 1.0f);
  square(0.0f, 0.0f, 1.0f);
  glEndList();

  in_cell(1, 1);
  glCallList(base + 1);
  // The colour the list left behind.
  glBegin(GL_TRIANGLES);
  glVertex2f(0.0f, 0.0f);
  glVertex2f(0.5f, 0.0f);
  glVertex2f(0.0f, 0.4f);
  glEnd();

  in_cell(2, 0);
  glListBase(base);
  const GLushort offsets[] = {0, 0, 2, 0};
  glCallLists(4, GL_UNSIGNED_SHORT, offsets);
  glListBase(0);

  // A texture image kept in a list as it was read then: rows of 3 RGB
  // pixels, packed (alignment 1), uploaded when the list runs.
  static const unsigned char image[18] = {250, 20, 20, 20, 250, 20, 20, 20, 250,
                                          250, 250, 20, 20, 250, 250, 250, 20, 250};
  GLuint texture = 0;
  glGenTextures(1, &texture);
  glBindTexture(GL_TEXTURE_2D, texture);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glNewList(base + 3, GL_COMPILE);
  glTexImage2D(GL_TEXTURE_2D, 0, 3, 3, 2, 0, GL_RGB, GL_UNSIGNED_BYTE, image);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  glEndList();
  glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
  glCallList(base + 3);
  glEnable(GL_TEXTURE_2D);
  textured_square(0, 2);
  glDisable(GL_TEXTURE_2D);
  glBindTexture(GL_TEXTURE_2D, 0);
  glDeleteTextures(1, &texture);
  glDeleteLists(base, 4);
  // A deleted list draws nothing.
  in_cell(3, 2);
  glCallList(base);
}

// A lit ring of quads around the z axis in front of the camera.
void lit_ring(int segments, float scale) {
  for (int j = 0; j < 6; ++j) {
    const float v0 = -0.6f + 0.2f * static_cast<float>(j);
    const float v1 = v0 + 0.2f;
    glBegin(GL_QUAD_STRIP);
    for (int k = 0; k <= segments; ++k) {
      const float a = 6.2831853f * static_cast<float>(k) / static_cast<float>(segments);
      const float c = std::cos(a), s = std::sin(a);
      // Normals longer than 1: only GL_NORMALIZE makes them unit.
      glNormal3f(scale * c, 0.0f, scale * s);
      glVertex3f(c, v0, s);
      glNormal3f(scale * c, 0.0f, scale * s);
      glVertex3f(c, v1, s);
    }
    glEnd();
  }
}

void lit_scene(bool positional) {
  start(GL_SMOOTH, GL_FILL);
  glEnable(GL_DEPTH_TEST);
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  glFrustum(-0.8, 0.8, -0.6, 0.6, 1.0, 20.0);
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  const GLfloat model_ambient[] = {0.1f, 0.1f, 0.15f, 1.0f};
  const GLfloat light_ambient[] = {0.2f, 0.1f, 0.0f, 1.0f};
  const GLfloat light_diffuse[] = {0.9f, 0.8f, 0.7f, 1.0f};
  const GLfloat light_specular[] = {1.0f, 1.0f, 0.8f, 1.0f};
  const GLfloat directional[] = {0.5f, 0.8f, 1.0f, 0.0f};
  const GLfloat point[] = {1.5f, 1.0f, -1.0f, 1.0f};
  glLightModelfv(GL_LIGHT_MODEL_AMBIENT, model_ambient);
  glLightfv(GL_LIGHT0, GL_AMBIENT, light_ambient);
  glLightfv(GL_LIGHT0, GL_DIFFUSE, light_diffuse);
  glLightfv(GL_LIGHT0, GL_SPECULAR, light_specular);
  glLightfv(GL_LIGHT0, GL_POSITION, positional ? point : directional);
  glLightf(GL_LIGHT0, GL_CONSTANT_ATTENUATION, positional ? 0.5f : 1.0f);
  glLightf(GL_LIGHT0, GL_QUADRATIC_ATTENUATION, positional ? 0.1f : 0.0f);
  const GLfloat ambient[] = {0.3f, 0.2f, 0.2f, 1.0f};
  const GLfloat diffuse[] = {0.2f, 0.6f, 0.9f, 1.0f};
  const GLfloat specular[] = {0.8f, 0.8f, 0.8f, 1.0f};
  const GLfloat emission[] = {0.05f, 0.0f, 0.05f, 1.0f};
  glMaterialfv(GL_FRONT, GL_AMBIENT, ambient);
  glMaterialfv(GL_FRONT, GL_DIFFUSE, diffuse);
  glMaterialfv(GL_FRONT, GL_SPECULAR, specular);
  glMaterialfv(GL_FRONT, GL_EMISSION, emission);
  glMaterialf(GL_FRONT, GL_SHININESS, 20.0f);
  glEnable(GL_LIGHTING);
  glEnable(GL_LIGHT0);
  glEnable(GL_NORMALIZE);

  glTranslatef(-1.2f, 0.0f, -4.0f);
  glRotatef(25.0f, 1.0f, 0.3f, 0.0f);
  lit_ring(40, 3.0f);
  glShadeModel(GL_FLAT);
  glLoadIdentity();
  glTranslatef(1.2f, 0.0f, -4.0f);
  glRotatef(-20.0f, 0.2f, 1.0f, 0.5f);
  glScalef(0.8f, 1.2f, 0.8f);
  lit_ring(16, 0.5f);

  glDisable(GL_NORMALIZE);
  glDisable(GL_LIGHTING);
  const GLfloat black[] = {0.0f, 0.0f, 0.0f, 1.0f};
  glMaterialfv(GL_FRONT, GL_EMISSION, black);
}

void directional_light() { lit_scene(false); }
void positional_light() { lit_scene(true); }

// A textured square in cell (column, row), texture coordinates beyond 1 so
// that the image repeats.
void textured_square(int column, int row) {
  in_cell(column, row);
  glColor3f(1.0f, 1.0f, 1.0f);
  glBegin(GL_QUADS);
  glTexCoord2f(0.0f, 0.0f);
  glVertex2f(0.05f, 0.05f);
  glTexCoord2f(2.0f, 0.0f);
  glVertex2f(0.95f, 0.05f);
  glTexCoord2f(2.0f, 1.5f);
  glVertex2f(0.95f, 0.95f);
  glTexCoord2f(0.0f, 1.5f);
  glVertex2f(0.05f, 0.95f);
  glEnd();
}

std::vector<unsigned char> checker(int width, int height, int channels, int row_alignment) {
  const int row = (width * channels + row_alignment - 1) / row_alignment * row_alignment;
  std::vector<unsigned char> bytes(static_cast<size_t>(row) * height, 0);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      unsigned char* p = &bytes[static_cast<size_t>(y) * row + static_cast<size_t>(x) * channels];
      const bool light = ((x / 2) + (y / 2)) % 2 == 0;
      p[0] = light ? 250 : static_cast<unsigned char>(40 + 20 * x);
      p[1] = static_cast<unsigned char>(30 * y);
      p[2] = light ? 60 : 200;
      if (channels == 4) p[3] = 255;
    }
  }
  return bytes;
}

// Four textures: RGB rows packed and read with alignment 1; RGBA pixels for
// an RGB texture; RGB pixels for an RGBA texture; and one left with the
// default mipmap filter, which is incomplete and so draws untextured.
void texture_formats() {
  start(GL_SMOOTH, GL_FILL);
  GLuint names[4];
  glGenTextures(4, names);
  const std::vector<unsigned char> rgb_packed = checker(6, 4, 3, 1);
  const std::vector<unsigned char> rgba = checker(8, 8, 4, 4);
  const std::vector<unsigned char> rgb = checker(8, 8, 3, 4);
  for (int i = 0; i < 4; ++i) {
    glBindTexture(GL_TEXTURE_2D, names[i]);
    if (i < 3) {
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    }
  }
  glBindTexture(GL_TEXTURE_2D, names[0]);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexImage2D(GL_TEXTURE_2D, 0, 3, 6, 4, 0, GL_RGB, GL_UNSIGNED_BYTE, rgb_packed.data());
  glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
  glBindTexture(GL_TEXTURE_2D, names[1]);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB, 8, 8, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
  glBindTexture(GL_TEXTURE_2D, names[2]);
  glTexImage2D(GL_TEXTURE_2D, 0, 4, 8, 8, 0, GL_RGB, GL_UNSIGNED_BYTE, rgb.data());
  glBindTexture(GL_TEXTURE_2D, names[3]);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB8, 8, 8, 0, GL_RGB, GL_UNSIGNED_BYTE, rgb.data());

  glEnable(GL_TEXTURE_2D);
  for (int i = 0; i < 4; ++i) {
    glBindTexture(GL_TEXTURE_2D, names[i]);
    textured_square(i, 1);
  }
  // Modulated by the colour, and blended as the font is.
  glBindTexture(GL_TEXTURE_2D, names[1]);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_COLOR);
  glEnable(GL_BLEND);
  glColor3f(0.3f, 1.0f, 0.6f);
  textured_square(1, 0);
  glDisable(GL_BLEND);
  glBlendFunc(GL_ONE, GL_ZERO);
  glDisable(GL_TEXTURE_2D);
  glBindTexture(GL_TEXTURE_2D, 0);
  glDeleteTextures(4, names);
}

// A linearly filtered texture magnified on a quad in perspective.
void perspective_texture() {
  start(GL_SMOOTH, GL_FILL);
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  glFrustum(-0.8, 0.8, -0.6, 0.6, 1.0, 20.0);
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  GLuint name;
  glGenTextures(1, &name);
  glBindTexture(GL_TEXTURE_2D, name);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  const std::vector<unsigned char> rgb = checker(8, 8, 3, 4);
  glTexImage2D(GL_TEXTURE_2D, 0, 3, 8, 8, 0, GL_RGB, GL_UNSIGNED_BYTE, rgb.data());
  glEnable(GL_TEXTURE_2D);
  glTranslatef(0.0f, -0.5f, -3.0f);
  glRotatef(-60.0f, 1.0f, 0.0f, 0.0f);
  glColor3f(1.0f, 1.0f, 1.0f);
  glBegin(GL_QUADS);
  glTexCoord2f(0.0f, 0.0f);
  glVertex3f(-2.0f, -2.0f, 0.0f);
  glTexCoord2f(1.0f, 0.0f);
  glVertex3f(2.0f, -2.0f, 0.0f);
  glTexCoord2f(1.0f, 1.0f);
  glVertex3f(2.0f, 2.0f, 0.0f);
  glTexCoord2f(0.0f, 1.0f);
  glVertex3f(-2.0f, 2.0f, 0.0f);
  glEnd();
  glDisable(GL_TEXTURE_2D);
  glBindTexture(GL_TEXTURE_2D, 0);
  glDeleteTextures(1, &name);
}

}  // namespace

std::vector<Picture> probe_pictures() {
  return {
      {"probe-primitives", primitives_smooth},
      {"probe-primitives-flat", primitives_flat},
      {"probe-primitives-as-lines", primitives_as_lines},
      {"probe-primitives-as-points", primitives_as_points},
      {"probe-display-lists", display_lists},
      {"probe-directional-light", directional_light},
      {"probe-positional-light", positional_light},
      {"probe-texture-formats", texture_formats},
      {"probe-perspective-texture", perspective_texture},
  };
}
