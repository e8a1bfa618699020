// The pictures of render_pictures drawn on the GL 1.1 layer in a browser's
// WebGL 1, each compared in the page with desktop GL's picture of the same
// frame (preloaded from a native build). The figures go into the page's
// title, one "NAME off16 P% any P% largest N;" per picture, then "done".
// Built and run by tests/gl11/web_pictures.sh.
#include <GL/gl.h>
#include <emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tests/gl11/pictures.h"

namespace {

std::vector<unsigned char> read_ppm(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  std::string magic;
  int width = 0, height = 0, max = 0;
  if (!(file >> magic >> width >> height >> max) || width != picture_width || height != picture_height) return {};
  file.get();
  return std::vector<unsigned char>(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

std::string compare(const char* name, const std::vector<unsigned char>& rgba) {
  const std::vector<unsigned char> reference = read_ppm(std::string("/reference/") + name + ".ppm");
  if (reference.size() != static_cast<size_t>(picture_width) * picture_height * 3) {
    return std::string(name) + " no reference;";
  }
  long off = 0, any = 0;
  int largest = 0;
  for (int y = 0; y < picture_height; ++y) {
    for (int x = 0; x < picture_width; ++x) {
      // GL's rows run bottom to top, the file's top to bottom.
      const unsigned char* ours = &rgba[(static_cast<size_t>(picture_height - 1 - y) * picture_width + x) * 4];
      const unsigned char* theirs = &reference[(static_cast<size_t>(y) * picture_width + x) * 3];
      int worst = 0;
      for (int c = 0; c < 3; ++c) worst = std::max(worst, std::abs(ours[c] - theirs[c]));
      any += worst > 0;
      off += worst > 16;
      largest = std::max(largest, worst);
    }
  }
  const double total = static_cast<double>(picture_width) * picture_height;
  char line[160];
  std::snprintf(line, sizeof line, "%s off16 %.3f%% any %.3f%% largest %d;", name, 100.0 * off / total,
                100.0 * any / total, largest);
  return line;
}

}  // namespace

int main() {
  EmscriptenWebGLContextAttributes attributes;
  emscripten_webgl_init_context_attributes(&attributes);
  attributes.majorVersion = 1;
  attributes.alpha = false;
  attributes.antialias = false;
  attributes.depth = true;
  attributes.preserveDrawingBuffer = true;
  const EMSCRIPTEN_WEBGL_CONTEXT_HANDLE context = emscripten_webgl_create_context("#canvas", &attributes);
  if (context <= 0 || emscripten_webgl_make_context_current(context) != EMSCRIPTEN_RESULT_SUCCESS) {
    EM_ASM({ document.title = "no WebGL 1 context"; });
    return 1;
  }
  set_up_frames();
  std::vector<Picture> pictures = frame_pictures();
  for (const Picture& p : probe_pictures()) pictures.push_back(p);
  std::vector<unsigned char> rgba(static_cast<size_t>(picture_width) * picture_height * 4);
  std::string report;
  for (const Picture& picture : pictures) {
    picture.draw();
    glReadPixels(0, 0, picture_width, picture_height, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    report += compare(picture.name, rgba);
  }
  report += "done";
  EM_ASM({ document.title = UTF8ToString($0); }, report.c_str());
  return 0;
}
