// Reading a user's files on Linux with POSIX calls. A file is opened
// without blocking, so that a FIFO (whose open would wait for a writer) or a
// device is turned away by fstat before anything is read from it. The newest
// file of a folder is found by listing it and comparing modification times.
#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>

#include "platform/platform.h"

bool platform_read_file(const char* path, size_t max_bytes, std::string* contents, std::string* reason) {
  const int fd = open(path, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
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
    *reason = "larger than " + std::to_string(max_bytes) + " bytes";
  } else {
    // The size is a hint only: the file may change while it is read, so the
    // limit is enforced on what actually arrives.
    std::string data;
    data.resize(static_cast<size_t>(info.st_size) + 1);
    size_t length = 0;
    ok = true;
    for (;;) {
      if (length == data.size()) data.resize(data.size() * 2);
      const ssize_t got = read(fd, &data[length], data.size() - length);
      if (got < 0) {
        if (errno == EINTR) continue;
        *reason = std::strerror(errno);
        ok = false;
        break;
      }
      if (got == 0) break;
      length += static_cast<size_t>(got);
      if (length > max_bytes) {
        *reason = "larger than " + std::to_string(max_bytes) + " bytes";
        ok = false;
        break;
      }
    }
    if (ok) {
      data.resize(length);
      contents->swap(data);
    }
  }
  close(fd);
  return ok;
}

bool platform_newest_file(const char* folder, const char* extension, std::string* path, std::string* reason) {
  path->clear();
  DIR* dir = opendir(folder);
  if (!dir) {
    *reason = std::string("cannot list ") + folder + ": " + std::strerror(errno);
    return false;
  }
  const size_t extension_length = std::strlen(extension);
  struct timespec newest = {0, 0};
  std::string newest_name;
  while (const dirent* entry = readdir(dir)) {
    const std::string name = entry->d_name;
    if (name.size() <= extension_length || name[0] == '.' ||
        name.compare(name.size() - extension_length, extension_length, extension) != 0) {
      continue;
    }
    const std::string candidate = std::string(folder) + "/" + name;
    struct stat info;
    if (stat(candidate.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) continue;
    const struct timespec when = info.st_mtim;
    const bool newer = newest_name.empty() || when.tv_sec > newest.tv_sec ||
                       (when.tv_sec == newest.tv_sec &&
                        (when.tv_nsec > newest.tv_nsec || (when.tv_nsec == newest.tv_nsec && name > newest_name)));
    if (newer) {
      newest = when;
      newest_name = name;
      *path = candidate;
    }
  }
  closedir(dir);
  return true;
}
