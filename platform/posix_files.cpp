// Files on Linux (POSIX): opening without ever waiting, and the folders the
// program looks in for its data. Plain system calls, no SDL, so the unit
// tests and the fuzzer link this same file.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdio>

#include "platform/platform.h"

namespace {

// O_NONBLOCK: opening a FIFO for reading would otherwise wait for a writer.
int open_without_waiting(const char* path) {
  if (path == nullptr) return -1;
  return open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
}

}  // namespace

bool platform_file_opens(const char* path) {
  const int fd = open_without_waiting(path);
  if (fd < 0) return false;
  close(fd);
  return true;
}

std::FILE* platform_open_regular_file(const char* path, uint64_t* size) {
  const int fd = open_without_waiting(path);
  if (fd < 0) return nullptr;
  struct stat info;
  if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    close(fd);
    return nullptr;
  }
  // Reads of a regular file never wait; the flag goes anyway, so that the
  // stream behaves as any other.
  fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  std::FILE* file = fdopen(fd, "rb");
  if (file == nullptr) {
    close(fd);
    return nullptr;
  }
  if (size != nullptr) *size = static_cast<uint64_t>(info.st_size);
  return file;
}

const char* platform_program_folder() {
  static char folder[PATH_MAX + 1] = "";
  char path[PATH_MAX + 1];
  const ssize_t length = readlink("/proc/self/exe", path, PATH_MAX);
  if (length <= 0) return "";
  path[length] = '\0';
  ssize_t slash = length - 1;
  while (slash >= 0 && path[slash] != '/') --slash;
  if (slash < 0) return "";
  path[slash + 1] = '\0';
  std::snprintf(folder, sizeof folder, "%s", path);
  return folder;
}

const char* platform_working_folder() {
  static char folder[PATH_MAX + 1] = "";
  if (getcwd(folder, sizeof folder) == nullptr) folder[0] = '\0';
  return folder;
}
