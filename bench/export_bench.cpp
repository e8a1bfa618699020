// export_bench: spindora --export of a 2048 x 2048 STL (8 M facets, 400 MB)
// against two floors of the same bytes in the same folder: written through
// the same writer of user files (a buffer, fsync, rename), and written with
// plain write() calls and no flush. The first is what the disk allows; the
// second shows the computing share of the export on any disk (on a fast
// one the flush is short, and the export's own work is what is left above
// the unflushed write). And the peak resident memory of the export at
// 256 x 256 and 2048 x 2048. Each side runs as a child process, in
// interleaved rounds; the figures are medians, the ratios medians of the
// rounds' ratios with their quartiles.
//   build-bench/bench/export_bench [--rounds=N] [--dir=FOLDER]
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/medians.h"
#include "platform/user_files.h"

namespace {

const char* string_option(int argc, char** argv, const char* name) {
  const size_t n = std::strlen(name);
  for (int i = 1; i < argc; ++i)
    if (std::strncmp(argv[i], name, n) == 0 && argv[i][n] == '=') return argv[i] + n + 1;
  return nullptr;
}

struct Run {
  double seconds = 0;
  long peak_kib = 0;
};

// Runs the child (exec of the program, or the function) and measures it.
Run measure(const std::vector<std::string>& args, bool (*work)(const std::string&), const std::string& path) {
  const auto start = std::chrono::steady_clock::now();
  const pid_t pid = fork();
  if (pid == 0) {
    if (work) _exit(work(path) ? 0 : 1);
    std::vector<char*> argv;
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    execv(argv[0], argv.data());
    _exit(127);
  }
  int status = 0;
  struct rusage usage {};
  wait4(pid, &status, 0, &usage);
  Run run;
  run.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  run.peak_kib = usage.ru_maxrss;
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    std::fprintf(stderr, "export_bench: a child failed (%s)\n", args.empty() ? "a floor" : args[0].c_str());
    std::exit(1);
  }
  return run;
}

uint64_t floor_bytes = 0;

// The disk's floor: the same bytes through the same writer, in the chunks
// the STL writer hands it.
bool write_floor(const std::string& path) {
  std::string error;
  UserFile* file = user_file_begin(path, &error);
  if (!file) return false;
  static unsigned char chunk[50 * 4096];
  for (size_t i = 0; i < sizeof chunk; ++i) chunk[i] = static_cast<unsigned char>(i * 131);
  uint64_t left = floor_bytes;
  while (left > 0) {
    const size_t n = left < sizeof chunk ? static_cast<size_t>(left) : sizeof chunk;
    if (!user_file_write(file, chunk, n, &error)) {
      user_file_abandon(file);
      return false;
    }
    left -= n;
  }
  return user_file_finish(file, &error) && user_file_replace(file, &error);
}

// The same bytes in the same chunks with write(), closed without a flush.
bool write_unflushed(const std::string& path) {
  const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (fd < 0) return false;
  static unsigned char chunk[50 * 4096];
  for (size_t i = 0; i < sizeof chunk; ++i) chunk[i] = static_cast<unsigned char>(i * 131);
  uint64_t left = floor_bytes;
  while (left > 0) {
    const size_t n = left < sizeof chunk ? static_cast<size_t>(left) : sizeof chunk;
    if (write(fd, chunk, n) != static_cast<ssize_t>(n)) {
      close(fd);
      return false;
    }
    left -= n;
  }
  return close(fd) == 0;
}

}  // namespace

int main(int argc, char** argv) {
  const char* rounds_text = string_option(argc, argv, "--rounds");
  const int rounds = rounds_text ? std::atoi(rounds_text) : 5;
  const char* dir_text = string_option(argc, argv, "--dir");
  const std::string dir = dir_text ? dir_text : std::string(SPINDORA_BUILD_DIR) + "/export-bench";
  std::filesystem::create_directories(dir);
  const std::string stl = dir + "/surface.stl";
  const std::string copy = dir + "/floor.bin";
  const std::string binary = SPINDORA_BINARY;
  auto export_args = [&](int resolution) {
    return std::vector<std::string>{binary, "--export", stl, "--surface", "3", "--rows",
                                    std::to_string(resolution), "--segments", std::to_string(resolution)};
  };

  measure(export_args(2048), nullptr, stl);  // warm the page cache and the file system
  floor_bytes = std::filesystem::file_size(stl);
  std::vector<double> ours, disk, unflushed;
  long peak_small = 0, peak_large = 0;
  for (int round = 0; round < rounds; ++round) {
    const Run e = measure(export_args(2048), nullptr, stl);
    const Run f = measure({}, write_floor, copy);
    const Run u = measure({}, write_unflushed, copy);
    const Run s = measure(export_args(256), nullptr, stl);
    ours.push_back(e.seconds);
    disk.push_back(f.seconds);
    unflushed.push_back(u.seconds);
    peak_large = std::max(peak_large, e.peak_kib);
    peak_small = std::max(peak_small, s.peak_kib);
  }
  std::filesystem::remove(stl);
  std::filesystem::remove(copy);
  std::printf("export 2048 x 2048 sphere, %llu bytes, %d rounds (medians)\n",
              static_cast<unsigned long long>(floor_bytes), rounds);
  std::printf("  export %.3f s, write + fsync of the same bytes %.3f s, write without the flush %.3f s\n",
              median(ours), median(disk), median(unflushed));
  std::printf("  export speed / disk speed (write + fsync): %s (goal >= 0.5)\n",
              spread_text(ratio_spread(disk, ours)).c_str());
  std::printf("  export speed / unflushed write speed: %s\n", spread_text(ratio_spread(unflushed, ours)).c_str());
  std::printf("  peak resident memory: %ld KiB at 256 x 256, %ld KiB at 2048 x 2048 (ratio %.3f)\n", peak_small,
              peak_large, static_cast<double>(peak_large) / peak_small);
  return 0;
}
