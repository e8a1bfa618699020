// Files on POSIX systems (Linux, and the web page's file system): opening without ever waiting, the folders the
// program looks in for its data, reading a user's file whole and finding the
// newest file of a folder. Plain system calls, no SDL, so the unit tests and
// the fuzzers link this same file. A file is opened without blocking, so that
// a FIFO (whose open would wait for a writer) or a device is turned away by
// fstat before anything is read from it.
#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/file_path.h"
#include "platform/file_reading.h"
#include "platform/files.h"

namespace {

// O_NONBLOCK: opening a FIFO for reading would otherwise wait for a writer.
int open_without_waiting(const char* path) {
  if (path == nullptr) return -1;
  return open(path, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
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
  const PathParts parts = split_path(std::string(path, static_cast<size_t>(length)));
  if (!parts.has_folder) return "";
  std::snprintf(folder, sizeof folder, "%s/", parts.folder.c_str());
  return folder;
}

const char* platform_working_folder() {
  static char folder[PATH_MAX + 1] = "";
  if (getcwd(folder, sizeof folder) == nullptr) folder[0] = '\0';
  return folder;
}

bool platform_read_file(const char* path, size_t max_bytes, std::string* contents, std::string* reason) {
  const int fd = open_without_waiting(path);
  if (fd < 0) {
    *reason = std::strerror(errno);
    return false;
  }
  struct stat info;
  bool ok = false;
  if (fstat(fd, &info) != 0) {
    *reason = std::strerror(errno);
  } else if (S_ISDIR(info.st_mode)) {
    *reason = "is a folder";
  } else if (!S_ISREG(info.st_mode)) {
    *reason = "not a regular file";
  } else if (static_cast<unsigned long long>(info.st_size) > max_bytes) {
    *reason = larger_than(max_bytes);
  } else {
    auto read_some = [fd](char* buffer, size_t capacity, size_t* got, std::string* why) {
      for (;;) {
        const ssize_t n = read(fd, buffer, capacity);
        if (n >= 0) {
          *got = static_cast<size_t>(n);
          return true;
        }
        if (errno != EINTR) {
          *why = std::strerror(errno);
          return false;
        }
      }
    };
    ok = read_to_end(static_cast<uint64_t>(info.st_size), max_bytes, read_some, contents, reason);
  }
  close(fd);
  return ok;
}

bool platform_files_newest_first(const char* folder, const char* extension, std::vector<std::string>* paths,
                                 std::string* reason) {
  paths->clear();
  DIR* dir = opendir(folder);
  if (!dir) {
    *reason = std::string("cannot list ") + folder + ": " + std::strerror(errno);
    return false;
  }
  const size_t extension_length = std::strlen(extension);
  struct Found {
    struct timespec when;
    std::string name;
  };
  std::vector<Found> found;
  while (const dirent* entry = readdir(dir)) {
    const std::string name = entry->d_name;
    if (name.size() <= extension_length || name[0] == '.' ||
        name.compare(name.size() - extension_length, extension_length, extension) != 0) {
      continue;
    }
    struct stat info;
    if (stat((std::string(folder) + "/" + name).c_str(), &info) != 0 || !S_ISREG(info.st_mode)) continue;
    found.push_back(Found{info.st_mtim, name});
  }
  closedir(dir);
  std::sort(found.begin(), found.end(), [](const Found& a, const Found& b) {
    if (a.when.tv_sec != b.when.tv_sec) return a.when.tv_sec > b.when.tv_sec;
    if (a.when.tv_nsec != b.when.tv_nsec) return a.when.tv_nsec > b.when.tv_nsec;
    return a.name > b.name;
  });
  for (const Found& f : found) paths->push_back(std::string(folder) + "/" + f.name);
  return true;
}
