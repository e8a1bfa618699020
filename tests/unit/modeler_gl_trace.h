// Reads the recording GL's call stream back as the modeler's tests need it:
// primitives with their vertices and the colour each vertex was given, and
// the texts that print_in_place drew with their grid place, glyph set and
// colour.
#pragma once

#include <GL/gl.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "render/font.h"
#include "tests/fakes/fake_gl.h"

typedef std::array<float, 3> Rgb;

inline const Rgb white = {1.0f, 1.0f, 1.0f};
inline const Rgb blue = {0.0f, 0.0f, 1.0f};
inline const Rgb red = {1.0f, 0.0f, 0.0f};

struct TracedVertex {
  double x, y, z;
  Rgb colour;
};

struct TracedPrimitive {
  GLenum mode;
  std::vector<TracedVertex> vertices;
};

// Every glBegin .. glEnd in the stream; colour starts as the given one and
// follows the glColor3f calls.
inline std::vector<TracedPrimitive> traced_primitives(Rgb colour = white) {
  std::vector<TracedPrimitive> out;
  bool open = false;
  for (const GlCall& c : fake_gl.calls) {
    if (c.name == "glColor3f") {
      colour = {static_cast<float>(c.args[0]), static_cast<float>(c.args[1]), static_cast<float>(c.args[2])};
    } else if (c.name == "glBegin") {
      out.push_back({static_cast<GLenum>(c.args[0]), {}});
      open = true;
    } else if (c.name == "glEnd") {
      open = false;
    } else if (open && c.name.rfind("glVertex", 0) == 0) {
      out.back().vertices.push_back({c.args[0], c.args[1], c.args.size() > 2 ? c.args[2] : 0.0, colour});
    }
  }
  return out;
}

struct PrintedText {
  int column, row, set;
  std::string text;
  Rgb colour;
};

// The texts drawn by print_in_place: each glCallLists with the translation
// and list base before it (column 11 units, row 16 units from y = 584).
inline std::vector<PrintedText> printed_texts() {
  std::vector<PrintedText> out;
  Rgb colour = white;
  double x = 0, y = 0;
  uint32_t base = 0;
  for (const GlCall& c : fake_gl.calls) {
    if (c.name == "glColor3f") {
      colour = {static_cast<float>(c.args[0]), static_cast<float>(c.args[1]), static_cast<float>(c.args[2])};
    } else if (c.name == "glTranslatef") {
      x = c.args[0];
      y = c.args[1];
    } else if (c.name == "glListBase") {
      base = static_cast<uint32_t>(c.args[0]);
    } else if (c.name == "glCallLists") {
      std::string text;
      for (size_t i = 2; i < c.args.size(); ++i) text.push_back(static_cast<char>(c.args[i]));
      const int set = static_cast<int>((base + 32u - static_cast<uint32_t>(font_base)) / 128u);
      out.push_back({static_cast<int>(x / 11), static_cast<int>((584 - y) / 16), set, text, colour});
    }
  }
  return out;
}
