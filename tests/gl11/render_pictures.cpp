// Draws every picture into an 800 x 600 pbuffer and writes each as
// DIR/NAME.ppm, then the answers of the state script as DIR/state.txt, and
// the first small scene once more in a second context as
// DIR/second-context.ppm. Each picture is drawn three times (the layer's
// DIR/uploads.txt says how many bytes each draw sent). Built twice from this source: on Mesa's desktop OpenGL (the
// reference) and on the GL 1.1 layer over Mesa's GLES 2.
//   render_pictures DIR
// With --time=N it then draws each of the program's frames N times more and
// prints the median time of one frame (drawn and finished) in milliseconds,
// for the GL 1.1 layer's benchmark (scripts/bench-gl11.sh).
#include <GL/gl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/gl11/pbuffer_context.h"
#include "tests/gl11/pictures.h"
#ifdef GL11_LAYER
#include "gl11/gles.h"
#endif

namespace {

#ifdef GL11_LAYER
// The bytes the layer sends to GLES buffers, counted through its table.
long uploaded_bytes = 0;
void (*real_buffer_data)(unsigned, long, const void*, unsigned) = nullptr;
void (*real_buffer_sub_data)(unsigned, long, long, const void*) = nullptr;
void counted_buffer_data(unsigned target, long size, const void* data, unsigned usage) {
  if (data) uploaded_bytes += size;
  real_buffer_data(target, size, data, usage);
}
void counted_buffer_sub_data(unsigned target, long offset, long size, const void* data) {
  uploaded_bytes += size;
  real_buffer_sub_data(target, offset, size, data);
}
void count_uploads() {
  if (real_buffer_data || !gles_load()) return;
  real_buffer_data = gles.BufferData;
  real_buffer_sub_data = gles.BufferSubData;
  gles.BufferData = counted_buffer_data;
  gles.BufferSubData = counted_buffer_sub_data;
}
#endif

bool write_ppm(const std::string& path, const std::vector<unsigned char>& rgba) {
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (!file) return false;
  std::fprintf(file, "P6\n%d %d\n255\n", picture_width, picture_height);
  // GL's rows run bottom to top, the file's top to bottom.
  for (int y = picture_height - 1; y >= 0; --y) {
    for (int x = 0; x < picture_width; ++x) {
      std::fwrite(&rgba[(static_cast<size_t>(y) * picture_width + x) * 4], 1, 3, file);
    }
  }
  return std::fclose(file) == 0;
}

}  // namespace

int main(int argc, char** argv) {
  int timed_frames = 0;
  if (argc == 3 && std::strncmp(argv[2], "--time=", 7) == 0) timed_frames = std::atoi(argv[2] + 7);
  if (argc != 2 && timed_frames <= 0) {
    std::fprintf(stderr, "usage: %s DIR [--time=FRAMES]\n", argv[0]);
    return 2;
  }
  const std::string dir = argv[1];
  std::error_code error;
  std::filesystem::create_directories(dir, error);
  // The program reads data/ from its working directory.
  if (chdir(SPINDORA_SOURCE_DIR) != 0) return 1;
#ifdef GL11_LAYER
  const ContextApi api = ContextApi::gles2;
#else
  const ContextApi api = ContextApi::desktop_gl;
#endif
  if (!make_pbuffer_context(api, picture_width, picture_height)) return 1;

  set_up_frames();
  std::vector<Picture> pictures = frame_pictures();
  for (const Picture& p : probe_pictures()) pictures.push_back(p);
  std::vector<unsigned char> rgba(static_cast<size_t>(picture_width) * picture_height * 4);
#ifdef GL11_LAYER
  // The bytes each of the three draws of a picture sent: the layer's
  // uploads.txt, "NAME FIRST SECOND THIRD".
  count_uploads();
  std::FILE* uploads = std::fopen((dir + "/uploads.txt").c_str(), "w");
  if (!uploads) return 1;
#endif
  for (const Picture& picture : pictures) {
    // Drawn three times: the layer keeps the streams it drew before, and
    // the third picture is drawn from those.
#ifdef GL11_LAYER
    std::fprintf(uploads, "%s", picture.name);
#endif
    for (int i = 0; i < 3; ++i) {
#ifdef GL11_LAYER
      uploaded_bytes = 0;
#endif
      picture.draw();
#ifdef GL11_LAYER
      std::fprintf(uploads, " %ld", uploaded_bytes);
#endif
    }
#ifdef GL11_LAYER
    std::fprintf(uploads, "\n");
#endif
    glFinish();
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glReadPixels(0, 0, picture_width, picture_height, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    const GLenum error = glGetError();
    if (error != GL_NO_ERROR) std::printf("%s: GL error 0x%x\n", picture.name, error);
    if (!write_ppm(dir + "/" + picture.name + ".ppm", rgba)) {
      std::fprintf(stderr, "cannot write %s/%s.ppm\n", dir.c_str(), picture.name);
      return 1;
    }
  }
#ifdef GL11_LAYER
  if (std::fclose(uploads) != 0) return 1;
#endif
  std::FILE* answers = std::fopen((dir + "/state.txt").c_str(), "w");
  if (!answers) return 1;
  for (const std::string& line : run_state_script()) std::fprintf(answers, "%s\n", line.c_str());

  // A second context starts with GL's initial state: none of the first's
  // lists, matrices or enables. Its first picture must be drawn as well.
  glEnable(GL_LIGHTING);
  glTranslatef(1.0f, 2.0f, 3.0f);
  if (!make_pbuffer_context(api, picture_width, picture_height)) return 1;
  std::fprintf(answers, "new context: list 1 %s, lighting %s\n", glIsList(1) ? "kept" : "gone",
               glIsEnabled(GL_LIGHTING) ? "on" : "off");
  GLfloat matrix[16];
  glGetFloatv(GL_MODELVIEW_MATRIX, matrix);
  std::fprintf(answers, "new context: model-view translation %g %g %g\n", static_cast<double>(matrix[12]),
               static_cast<double>(matrix[13]), static_cast<double>(matrix[14]));
  if (std::fclose(answers) != 0) return 1;
  const Picture again = probe_pictures().front();
  again.draw();
  glFinish();
  glReadPixels(0, 0, picture_width, picture_height, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
  if (!write_ppm(dir + "/second-context.ppm", rgba)) return 1;

  for (const Picture& picture : frame_pictures()) {
    if (timed_frames <= 0) break;
    std::vector<double> times;
    for (int i = 0; i < timed_frames; ++i) {
      const auto start = std::chrono::steady_clock::now();
      picture.draw();
      glFinish();
      times.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    std::nth_element(times.begin(), times.begin() + times.size() / 2, times.end());
    std::printf("%s %.4f\n", picture.name, times[times.size() / 2]);
  }
  return 0;
}
