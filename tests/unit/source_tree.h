// The repository's files for the unit tests, wherever the test binary is
// started: the source tree is given at compile time (SPINDORA_SOURCE_DIR).
#pragma once

#include <filesystem>
#include <string>

inline std::string source_path(const std::string& relative) {
  return std::string(SPINDORA_SOURCE_DIR) + "/" + relative;
}

// The program reads "data/font.bmp" and "data/earth.bmp" relative to the
// working directory, as it does when started from its data's folder. A
// fixture that runs scene setup holds one of these: the working directory is
// the given one (by default the source tree, which has the data files) for
// as long as it lives, and is given back afterwards.
class WorkingDirectory {
 public:
  explicit WorkingDirectory(const std::filesystem::path& dir = SPINDORA_SOURCE_DIR)
      : previous_(std::filesystem::current_path()) {
    std::filesystem::current_path(dir);
  }
  ~WorkingDirectory() { std::filesystem::current_path(previous_); }
  WorkingDirectory(const WorkingDirectory&) = delete;
  WorkingDirectory& operator=(const WorkingDirectory&) = delete;

 private:
  std::filesystem::path previous_;
};
