// F12 on the fakes: the frame read back at the window's size with packed
// rows, written as a PNG whose top row is the frame's top row, under a fresh
// name in the output folder, and the status line saying where.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "state/flags.h"
#include "state/status_line.h"
#include "tests/fakes/fake_gl.h"
#include "tests/fakes/fake_platform.h"
#include "tests/unit/stamped_name.h"
#include "viewer/viewer_exports.h"

#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#include <stb_image.h>

namespace fs = std::filesystem;

namespace {

TEST(FramePicture, TheFrameIsSavedTopRowFirstAndTheStatusLineSaysWhere) {
  char pattern[] = "/tmp/spindora-picture-XXXXXX";
  ASSERT_NE(nullptr, mkdtemp(pattern));
  const std::string dir = pattern;
  setenv("SPINDORA_OUTPUT_DIR", dir.c_str(), 1);
  reset_fake_gl();
  reset_fake_platform();
  fake_platform.client_width = 33;  // rows of 99 bytes: packing matters
  fake_platform.client_height = 20;
  modeling_mode = false;
  surface_kind = 3;

  save_frame_picture();
  ASSERT_GE(gl_find("glReadPixels", 0), 0);
  const GlCall& read = fake_gl.calls[static_cast<size_t>(gl_find("glReadPixels", 0))];
  EXPECT_EQ((std::vector<double>{0, 0, 33, 20, GL_RGB, GL_UNSIGNED_BYTE}), read.args);
  const int pack = gl_find("glPixelStorei", 0);
  ASSERT_GE(pack, 0);
  EXPECT_EQ((std::vector<double>{GL_PACK_ALIGNMENT, 1}), fake_gl.calls[static_cast<size_t>(pack)].args);

  std::string name;
  for (const auto& entry : fs::directory_iterator(dir)) name = entry.path().filename().string();
  EXPECT_TRUE(is_stamped_name(name, "sphere", ".png")) << name;
  int width = 0, height = 0, channels = 0;
  unsigned char* png = stbi_load((dir + "/" + name).c_str(), &width, &height, &channels, 3);
  ASSERT_NE(nullptr, png);
  EXPECT_EQ(33, width);
  EXPECT_EQ(20, height);
  // The recording GL's pixel at (x, y from the bottom) is (x, y, x + y).
  for (int row = 0; row < height; ++row)
    for (int x = 0; x < width; ++x) {
      const unsigned char* p = png + (row * width + x) * 3;
      const int y = height - 1 - row;
      ASSERT_EQ(x, p[0]);
      ASSERT_EQ(y, p[1]);
      ASSERT_EQ(x + y, p[2]);
    }
  stbi_image_free(png);
  EXPECT_EQ("saved " + name + " in " + dir, std::string(status_line).substr(0, 72)) << status_line;

  // A folder that cannot be made: the status line says why, nothing is read.
  setenv("SPINDORA_OUTPUT_DIR", (dir + "/" + name + "/below").c_str(), 1);
  save_frame_picture();
  EXPECT_EQ(0, std::string(status_line).rfind("F12: picture not saved: cannot make the folder", 0)) << status_line;
  status_line[0] = '\0';
  unsetenv("SPINDORA_OUTPUT_DIR");
  fs::remove_all(dir);
}

}  // namespace
