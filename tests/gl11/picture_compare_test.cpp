// Compares each picture drawn on the GL 1.1 layer with the same picture
// drawn on Mesa's desktop OpenGL (both written by render_pictures before
// this test runs): at most 1 % of the pixels may differ by more than a small
// tolerance in any colour channel. Prints each picture's figures. The
// answers of the state script (errors, queries, list names, pixels read)
// must be the same line for line.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

// A channel may be off by this much (of 255) without the pixel counting.
constexpr int tolerance = 16;
constexpr double allowed_fraction = 0.01;
// Both draw on the same llvmpipe, and the layer cuts quads, merges blocks
// and orders edges as Mesa does, so far fewer pixels differ than allowed:
// a cut along the wrong diagonal shows in 0.25 % of the gallery's pixels,
// edges in another order in 0.017 % of the wire-frame's.
constexpr double expected_fraction = 0.0001;

struct Image {
  int width = 0;
  int height = 0;
  std::vector<unsigned char> rgb;
};

// Reads a binary PPM as render_pictures writes it; an empty image when the
// file is missing or malformed.
Image read_ppm(const std::string& path) {
  Image image;
  std::ifstream file(path, std::ios::binary);
  std::string magic;
  int max = 0;
  if (!(file >> magic >> image.width >> image.height >> max) || magic != "P6" || max != 255) return Image{};
  file.get();
  image.rgb.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
  if (image.rgb.size() != static_cast<size_t>(image.width) * image.height * 3) return Image{};
  return image;
}

struct Difference {
  long pixels = 0;      // differing by more than the tolerance
  long any = 0;         // differing at all
  int largest = 0;      // the largest channel difference
};

Difference compare(const Image& a, const Image& b) {
  Difference d;
  for (size_t i = 0; i < a.rgb.size(); i += 3) {
    int worst = 0;
    for (size_t c = 0; c < 3; ++c) worst = std::max(worst, std::abs(a.rgb[i + c] - b.rgb[i + c]));
    d.any += worst > 0;
    d.pixels += worst > tolerance;
    d.largest = std::max(d.largest, worst);
  }
  return d;
}

std::string test_name(const testing::TestParamInfo<const char*>& info) {
  std::string name = info.param;
  for (char& c : name) if (c == '-') c = '_';
  return name;
}

class LayerPicture : public testing::TestWithParam<const char*> {};

TEST_P(LayerPicture, MatchesDesktopGl) {
  const std::string name = GetParam();
  const Image reference = read_ppm(std::string(GL11_PICTURES) + "/reference/" + name + ".ppm");
  const Image layer = read_ppm(std::string(GL11_PICTURES) + "/layer/" + name + ".ppm");
  ASSERT_GT(reference.width, 0) << "no reference picture " << name;
  ASSERT_GT(layer.width, 0) << "no layer picture " << name;
  ASSERT_EQ(reference.width, layer.width);
  ASSERT_EQ(reference.height, layer.height);

  // A picture that is all one colour would match a layer that draws nothing.
  size_t lit = 0;
  for (size_t i = 0; i + 2 < reference.rgb.size(); i += 3) lit += reference.rgb[i] | reference.rgb[i + 1] | reference.rgb[i + 2];
  ASSERT_GT(lit, 0u) << name << ": the reference picture is empty";

  const Difference d = compare(reference, layer);
  const double total = static_cast<double>(reference.width) * reference.height;
  std::printf("%-24s pixels off by more than %d: %6ld (%.3f %%); differing at all: %6ld (%.3f %%); largest %d\n",
              name.c_str(), tolerance, d.pixels, 100.0 * d.pixels / total, d.any, 100.0 * d.any / total, d.largest);
  EXPECT_LE(d.pixels, static_cast<long>(allowed_fraction * total)) << name;
  EXPECT_LE(d.pixels, static_cast<long>(expected_fraction * total)) << name << ": no longer drawn as Mesa draws";
}

INSTANTIATE_TEST_SUITE_P(Frames, LayerPicture,
                         testing::Values("gallery", "gallery-lit", "gallery-wireframe", "gallery-faceted-lit",
                                         "gallery-untextured-lit", "single-surface", "help-page", "modeler-bezier",
                                         "modeler-hermite-help", "modeler-preview"),
                         test_name);

INSTANTIATE_TEST_SUITE_P(Probes, LayerPicture,
                         testing::Values("probe-primitives", "probe-primitives-flat", "probe-primitives-as-lines",
                                         "probe-primitives-as-points", "probe-display-lists",
                                         "probe-directional-light", "probe-positional-light",
                                         "probe-texture-formats", "probe-perspective-texture", "second-context"),
                         test_name);

std::vector<std::string> read_lines(const std::string& path) {
  std::vector<std::string> lines;
  std::ifstream file(path);
  for (std::string line; std::getline(file, line);) lines.push_back(line);
  return lines;
}

// The program draws every surface anew each frame, in immediate mode; the
// layer keeps those streams on the GPU, so that the third draw of a still
// frame sends next to nothing (the text rows and short blocks only). The
// gallery's variants after the first draw the same vertices: even their
// first draw finds them kept.
TEST(LayerStreams, StillFramesAreDrawnFromKeptStreams) {
  std::ifstream file(std::string(GL11_PICTURES) + "/layer/uploads.txt");
  int checked = 0;
  std::string name;
  long first = 0, second = 0, third = 0;
  long gallery = 0;
  while (file >> name >> first >> second >> third) {
    if (name.rfind("gallery", 0) != 0 && name != "single-surface") continue;
    ++checked;
    std::printf("%-24s bytes sent: %ld, %ld, %ld\n", name.c_str(), first, second, third);
    if (name == "gallery") gallery = first;
    const long whole = name == "single-surface" ? first : gallery;
    EXPECT_GT(whole, 100000) << name;
    EXPECT_LT(third * 20, whole) << name << ": the third draw sent its streams again";
  }
  EXPECT_EQ(checked, 6);
}

TEST(LayerState, AnswersAsDesktopGlDoes) {
  const std::vector<std::string> reference = read_lines(std::string(GL11_PICTURES) + "/reference/state.txt");
  const std::vector<std::string> layer = read_lines(std::string(GL11_PICTURES) + "/layer/state.txt");
  ASSERT_FALSE(reference.empty()) << "no reference answers";
  ASSERT_EQ(reference.size(), layer.size());
  for (size_t i = 0; i < reference.size(); ++i) EXPECT_EQ(reference[i], layer[i]);
}

}  // namespace
