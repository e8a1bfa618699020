// The output folder and the system's steps of the user files on POSIX
// systems (see platform/user_files.h and user_file_record.h). Names are
// taken with O_EXCL, so two writers never get the same one; a complete file
// is flushed with fsync, renamed onto its target and the folder flushed too,
// so that after a crash either the old file or the whole new one is there.
// On a web page a completed file also goes to the user as a download.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <new>

#include "platform/file_path.h"
#include "platform/user_file_record.h"
#include "platform/user_files.h"

namespace {

std::string reason(const char* doing, const std::string& path, int error_number) {
  return std::string("cannot ") + doing + " " + path + ": " + std::strerror(error_number);
}

// The value of XDG_DOCUMENTS_DIR in a user-dirs.dirs file: a line
// XDG_DOCUMENTS_DIR="$HOME/Documents" (the quotes and a leading $HOME/ are
// the file's only syntax). Empty when the file or the line is missing.
std::string documents_from_user_dirs(const std::string& file, const std::string& home) {
  std::string value;
  FILE* in = std::fopen(file.c_str(), "r");
  if (!in) return value;
  char line[4096];
  const char key[] = "XDG_DOCUMENTS_DIR=";
  while (std::fgets(line, sizeof line, in)) {
    char* start = line;
    while (*start == ' ' || *start == '\t') ++start;
    if (std::strncmp(start, key, sizeof key - 1) != 0) continue;
    std::string raw(start + sizeof key - 1);
    while (!raw.empty() && (raw.back() == '\n' || raw.back() == '\r' || raw.back() == ' ')) raw.pop_back();
    if (raw.size() >= 2 && raw.front() == '"' && raw.back() == '"') raw = raw.substr(1, raw.size() - 2);
    if (raw.compare(0, 6, "$HOME/") == 0) raw = home + raw.substr(5);
    else if (raw == "$HOME") raw = home;
    // A relative path is not allowed there; such a line is ignored.
    value = !raw.empty() && raw[0] == '/' ? raw : std::string();
  }
  std::fclose(in);
  return value;
}

// Makes the folder and its missing parents.
bool make_folders(const std::string& folder, std::string* error) {
  for (size_t slash = 1; slash <= folder.size(); ++slash) {
    if (slash != folder.size() && folder[slash] != '/') continue;
    const std::string part = folder.substr(0, slash);
    if (mkdir(part.c_str(), 0777) != 0 && errno != EEXIST) {
      *error = reason("make the folder", part, errno);
      return false;
    }
  }
  struct stat info;
  if (stat(folder.c_str(), &info) != 0) {
    *error = reason("make the folder", folder, errno);
    return false;
  }
  if (!S_ISDIR(info.st_mode)) {
    *error = "cannot use " + folder + " as the output folder: it is not a folder";
    return false;
  }
  return true;
}

}  // namespace

bool platform_output_folder(std::string* folder, std::string* error) {
  const char* override_dir = std::getenv("SPINDORA_OUTPUT_DIR");
  if (override_dir && *override_dir) {
    *folder = override_dir;
  } else {
    const char* home_env = std::getenv("HOME");
    if (!home_env || !*home_env) {
      *error = "cannot find the output folder: HOME is not set (SPINDORA_OUTPUT_DIR names one)";
      return false;
    }
    const std::string home = home_env;
    std::string documents;
    const char* xdg = std::getenv("XDG_DOCUMENTS_DIR");
    if (xdg && xdg[0] == '/') {
      documents = xdg;
    } else {
      const char* config = std::getenv("XDG_CONFIG_HOME");
      const std::string config_dir = config && config[0] == '/' ? std::string(config) : home + "/.config";
      documents = documents_from_user_dirs(config_dir + "/user-dirs.dirs", home);
    }
    *folder = (documents.empty() ? home : documents) + "/Spindora";
  }
  while (folder->size() > 1 && folder->back() == '/') folder->pop_back();
  return make_folders(*folder, error);
}

const char folder_separator = '/';

std::string local_time_stamp() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
  return stamp;
}

void platform_remove_file(const std::string& path) { unlink(path.c_str()); }

NameTaken create_new_file(const std::string& path, bool, FileHandle* handle, std::string* why) {
  const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  if (fd >= 0) {
    *handle = fd;
    return NameTaken::made;
  }
  if (errno == EEXIST) return NameTaken::exists;
  *why = std::strerror(errno);
  return NameTaken::failed;
}

bool write_file_bytes(FileHandle handle, const unsigned char* data, size_t size, size_t* written, std::string* why) {
  for (;;) {
    const ssize_t n = ::write(static_cast<int>(handle), data, size);
    if (n > 0) {
      *written = static_cast<size_t>(n);
      return true;
    }
    if (n < 0 && errno == EINTR) continue;
    *why = std::strerror(n < 0 ? errno : EIO);
    return false;
  }
}

bool finish_file(FileHandle handle, std::string* why) {
  const int fd = static_cast<int>(handle);
  if (fsync(fd) != 0) {
    *why = std::strerror(errno);
    close(fd);
    return false;
  }
  if (close(fd) != 0) {
    *why = std::strerror(errno);
    return false;
  }
  return true;
}

void close_file(FileHandle handle) { close(static_cast<int>(handle)); }

bool replace_file(const std::string& from, const std::string& to, std::string* why) {
  if (rename(from.c_str(), to.c_str()) != 0) {
    *why = std::strerror(errno);
    return false;
  }
  // The rename itself is made durable by flushing the folder.
  const PathParts parts = split_path(to);
  const std::string folder = !parts.has_folder ? "." : parts.folder.empty() ? "/" : parts.folder;
  const int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd >= 0) {
    fsync(fd);
    close(fd);
  }
  return true;
}

unsigned long process_number() { return static_cast<unsigned long>(getpid()); }
