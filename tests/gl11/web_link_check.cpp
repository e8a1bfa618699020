// A WebGL program that calls the GL 1.1 and GLU entry points the program
// uses; only linked (by build_for_web.sh), never run.
#include <GL/gl.h>
#include <GL/glu.h>

// Names the entry points in direct calls, so that the linker must resolve them and a missing one
// fails the build. An entry point is covered here only while a call to it stays.
int main() {
  // One array serves as texture bytes, light and material values, normal and vertex. It needs four
  // entries because the light and material calls read four; the normal and vertex calls read the
  // first three.
  const GLfloat v[4] = {0, 0, 0, 1};
  GLuint texture = 0;
  glGenTextures(1, &texture);
  glBindTexture(GL_TEXTURE_2D, texture);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexImage2D(GL_TEXTURE_2D, 0, 3, 1, 1, 0, GL_RGB, GL_UNSIGNED_BYTE, v);
  glEnable(GL_TEXTURE_2D);
  glDisable(GL_LIGHTING);
  glShadeModel(GL_SMOOTH);
  glClearColor(0, 0, 0, 0);
  glClearDepth(1.0);
  glDepthFunc(GL_LEQUAL);
  glHint(GL_PERSPECTIVE_CORRECTION_HINT, GL_NICEST);
  glLightModelfv(GL_LIGHT_MODEL_AMBIENT, v);
  glLightfv(GL_LIGHT0, GL_POSITION, v);
  glMaterialfv(GL_FRONT, GL_AMBIENT_AND_DIFFUSE, v);
  glViewport(0, 0, 800, 600);
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  gluPerspective(45.0, 4.0 / 3.0, 0.1, 100.0);
  glOrtho(0, 800, 0, 600, -1, 1);
  glMatrixMode(GL_MODELVIEW);
  glPushMatrix();
  glTranslatef(1, 2, 3);
  glRotatef(30, 0, 1, 0);
  glPolygonMode(GL_FRONT_AND_BACK, GL_LINE);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_COLOR);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  const GLuint base = glGenLists(1);
  glNewList(base, GL_COMPILE);
  glBegin(GL_QUADS);
  glColor3f(1, 1, 1);
  glNormal3fv(v);
  glTexCoord2f(0, 0);
  glVertex3fv(v);
  glVertex2i(1, 1);
  glEnd();
  glEndList();
  glListBase(base);
  glCallLists(1, GL_BYTE, "\0");
  glDeleteLists(base, 1);
  glPopMatrix();
  unsigned char pixel[4];
  glReadPixels(0, 0, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
  glFlush();
  // Using both results in the exit code brings glGetError and glIsEnabled into the link as well.
  return glGetError() == GL_NO_ERROR && glIsEnabled(GL_TEXTURE_2D) ? 0 : 1;
}
