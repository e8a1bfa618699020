// The output folder, fresh names in it and the writer of user files on
// POSIX systems (see platform/user_files.h). Names are taken with O_EXCL, so
// two writers never get the same one; a file is written to a hidden
// temporary name in its target's folder, flushed with fsync, renamed onto
// its target and the folder flushed too, so that after a crash either the
// old file or the whole new one is there. On a web page a completed file
// also goes to the user as a download.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <new>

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

std::string folder_of(const std::string& path) {
  const size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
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

NameTaken take_name(const std::string& path, const std::string& folder, std::string* error) {
  const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  if (fd >= 0) {
    close(fd);
    return NameTaken::made;
  }
  if (errno == EEXIST) return NameTaken::exists;
  *error = reason("write in the output folder", folder, errno);
  return NameTaken::failed;
}

std::string local_time_stamp() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
  return stamp;
}

void platform_remove_file(const std::string& path) { unlink(path.c_str()); }

bool flush_user_file(UserFile* file) {
  const int fd = static_cast<int>(file->handle);
  size_t done = 0;
  while (done < file->used) {
    const ssize_t n = ::write(fd, file->buffer + done, file->used - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      file->failed = true;
      file->failure = reason("write", file->target, errno);
      return false;
    }
    done += static_cast<size_t>(n);
  }
  file->used = 0;
  return true;
}

namespace {

void discard(UserFile* file) {
  if (file->handle >= 0) close(static_cast<int>(file->handle));
  unlink(file->temporary.c_str());
  delete file;
}

}  // namespace

UserFile* user_file_begin(const std::string& path, std::string* error) {
  UserFile* file = new (std::nothrow) UserFile;
  if (!file) {
    *error = "cannot write " + path + ": out of memory";
    return nullptr;
  }
  file->target = path;
  file->failed = false;
  file->used = 0;
  const std::string folder = folder_of(path);
  const size_t slash = path.rfind('/');
  const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  // A hidden name beside the target, unique by process and attempt.
  for (int attempt = 0; attempt < 1000; ++attempt) {
    file->temporary = (folder == "/" ? std::string() : folder) + "/." + name + "." +
                      std::to_string(getpid()) + "-" + std::to_string(attempt) + ".part";
    file->handle = open(file->temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (file->handle >= 0) return file;
    if (errno != EEXIST) break;
  }
  *error = reason("write in", folder, errno);
  delete file;
  return nullptr;
}

bool user_file_commit(UserFile* file, std::string* error) {
  if (!file->failed) flush_user_file(file);
  if (!file->failed && fsync(static_cast<int>(file->handle)) != 0) {
    file->failed = true;
    file->failure = reason("write", file->target, errno);
  }
  if (!file->failed) {
    const int fd = static_cast<int>(file->handle);
    file->handle = -1;
    if (close(fd) != 0) {
      file->failed = true;
      file->failure = reason("write", file->target, errno);
    }
  }
  if (!file->failed && rename(file->temporary.c_str(), file->target.c_str()) != 0) {
    file->failed = true;
    file->failure = reason("write", file->target, errno);
  }
  if (file->failed) {
    *error = file->failure;
    discard(file);
    return false;
  }
  // The rename itself is made durable by flushing the folder.
  const int folder = open(folder_of(file->target).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (folder >= 0) {
    fsync(folder);
    close(folder);
  }
#ifdef __EMSCRIPTEN__
  user_file_completed(file->target);
#endif
  delete file;
  return true;
}

void user_file_abandon(UserFile* file) { discard(file); }
