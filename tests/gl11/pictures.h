// The pictures the GL 1.1 layer is judged by: frames of the program and a
// few small scenes of the GL features the frames do not reach, each drawn
// into the current 800 x 600 context by one routine.
#pragma once

#include <string>
#include <vector>

struct Picture {
  const char* name;
  void (*draw)();
};

constexpr int picture_width = 800;
constexpr int picture_height = 600;

// Sets up the program's scene (textures, font, light and material) in the
// current context, on the scripted platform, as the program does at start.
void set_up_frames();
// The program's frames, after set_up_frames. Drawn in this order.
std::vector<Picture> frame_pictures();
// The small scenes, each starting from the state it sets itself.
std::vector<Picture> probe_pictures();

// Runs a fixed script of GL calls (errors, queries, lists, pixel reads) and
// returns one line per answer.
std::vector<std::string> run_state_script();
