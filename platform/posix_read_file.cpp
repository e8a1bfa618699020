// Reading a user's file on Linux with POSIX calls. The file is opened
// without blocking, so that a FIFO (whose open would wait for a writer) or a
// device is turned away by fstat before anything is read from it.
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
