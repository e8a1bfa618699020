// Loading the two BMP images into OpenGL textures.
#pragma once

#include <string>
#include <vector>

#include "render/rgb_image.h"

extern unsigned texture_ids[2];  // [0] font image, [1] surface image

// Loads both images from the data folder (below) into textures.
bool load_textures();
RgbImage* load_bitmap(const char* name);

// The folder the two files are read from, ending in a separator: the first
// of the working directory (given as ""), the program's own folder and the
// installed data folder (<prefix>/share/spindora/ beside the program in
// <prefix>/lib/spindora/) in which both files open. When none has both,
// one line on stderr names where they were looked for, and the working
// directory is used, so that its files' messages follow as they would.
std::string find_data_folder();
// The path of texture_names[index] in the first of those folders in which
// both files open, without a message; with none, the working directory's
// path, and in *looked_in (when given) the folders that were searched.
std::string data_file_path(int index, std::string* looked_in = nullptr);
// The folders find_data_folder looks in, in order.
std::vector<std::string> data_folder_candidates();
// The index of the first of these folders in which both files open; -1
// when none has both.
int first_data_folder(const std::vector<std::string>& folders);
