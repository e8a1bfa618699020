// Loads the two BMP images of the program into linearly filtered 2-D
// textures (the font magnified nearest at a text factor above 1): the font image (cut into glyphs by render/font.cpp) and the
// surface image. Decoding is left to the BMP reader (render/bmp_reader.h);
// this file finds the folder that holds the data, checks that each file
// exists, uploads what the reader returns, and reports a file that could not
// be loaded.
#include "render/textures.h"

#include <GL/gl.h>

#include <cstdio>
#include <string>
#include <vector>

#include "platform/files.h"
#include "platform/platform.h"
#include "render/bmp_reader.h"
#include "render/font.h"

unsigned texture_ids[2] = {0, 0};

namespace {

const char texture_names[2][20] = {"data/font.bmp", "data/earth.bmp"};

// Our RGB rows are packed (3 * width bytes, no filler), while the driver
// reads each row starting at a multiple of the unpack alignment. The default
// alignment of 4 only fits widths that are multiples of 4; for any other width
// the driver would read past the end of the image. So every upload is made
// with an alignment of 1, and the default of 4 is put back afterwards, which
// is the state the rest of the program (and any later upload) expects.
void upload_rgb_image(const RgbImage& image) {
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexImage2D(GL_TEXTURE_2D, 0, 3, image.width, image.height, 0, GL_RGB, GL_UNSIGNED_BYTE, image.pixels);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
}

}  // namespace

int first_data_folder(const std::vector<std::string>& folders) {
  for (size_t i = 0; i < folders.size(); ++i) {
    bool both = true;
    for (const char* name : texture_names) both = both && platform_file_opens((folders[i] + name).c_str());
    if (both) return static_cast<int>(i);
  }
  return -1;
}

std::vector<std::string> data_folder_candidates() {
  std::vector<std::string> folders = {""};
  const std::string program = platform_program_folder();
  if (!program.empty()) {
    folders.push_back(program);
    // Installed: <prefix>/lib/spindora/spindora beside <prefix>/share/spindora/data/.
    folders.push_back(program + "../../share/spindora/");
  }
  return folders;
}

namespace {

std::string folder_list(const std::vector<std::string>& folders) {
  std::string where;
  for (const std::string& folder : folders) {
    if (!where.empty()) where += ", ";
    where += folder.empty() ? std::string(platform_working_folder()) + "/" : folder;
  }
  return where;
}

}  // namespace

std::string data_file_path(int index, std::string* looked_in) {
  const std::vector<std::string> folders = data_folder_candidates();
  const int found = first_data_folder(folders);
  if (found >= 0) return folders[static_cast<size_t>(found)] + texture_names[index];
  if (looked_in) *looked_in = folder_list(folders);
  return texture_names[index];
}

std::string find_data_folder() {
  const std::vector<std::string> folders = data_folder_candidates();
  const int found = first_data_folder(folders);
  if (found >= 0) return folders[static_cast<size_t>(found)];
  // The working directory's own messages follow; this line says where else
  // the files were looked for.
  const std::string where = folder_list(folders);
  std::fprintf(stderr, "spindora: no data found: %s and %s are in none of %s\n", texture_names[0],
               texture_names[1], where.c_str());
  return std::string();
}

bool load_textures() {
  bool result = true;
  const std::string folder = find_data_folder();
  for (int index = 0; index < 2; ++index) {
    RgbImage* image = load_bitmap((folder + texture_names[index]).c_str());
    if (image != nullptr) {
      glGenTextures(1, &texture_ids[index]);
      glBindTexture(GL_TEXTURE_2D, texture_ids[index]);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
      // The font at a whole factor above 1 is magnified nearest (sharp
      // glyphs, see render/font.cpp); everything else linearly.
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, index == 0 ? font_magnification(text_scale) : GL_LINEAR);
      // Sides that are not powers of two are passed on unchecked: Mesa takes
      // them, although OpenGL 1.1 itself would refuse them.
      upload_rgb_image(*image);
      free_rgb_image(image);
    } else {
      // The caption names the file; the other file is still tried.
      platform_message_box("Chyba načítania obrázka.", texture_names[index], BOX_OK | BOX_ICON_ERROR);
      result = false;
    }
  }
  return result;
}

RgbImage* load_bitmap(const char* name) {
  if (name == nullptr) return nullptr;
  // Existence test only: a file that cannot be opened is reported by the
  // caller's message alone, without one from the reader. The test never
  // waits (a FIFO opens at once and is then refused by the reader).
  if (!platform_file_opens(name)) return nullptr;
  return read_bmp_file(name);
}
