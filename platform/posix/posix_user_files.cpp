// The output folder and the writer of user files on POSIX systems (see
// platform/user_files.h). A file is written to a hidden temporary name in
// its target's folder (".NAME.PID-N.part", made with O_EXCL), flushed with
// fsync and closed; only then does it get its name: with link and unlink,
// which fail when the name exists (renameat2 with RENAME_NOREPLACE where a
// file system has no hard links), or with rename where the caller replaces
// the one file the user named. The folder is flushed after each naming, so
// that after a crash either nothing or the whole file is there. The
// temporaries being written are listed where a signal handler can remove
// them. On a web page a completed file also goes to the user as a download.
#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <new>

#include "platform/file_path.h"
#include "platform/files.h"
#include "platform/user_file_record.h"
#include "platform/user_files.h"

namespace {

std::string reason(const char* doing, const std::string& path, int error_number) {
  return std::string("cannot ") + doing + " " + path + ": " + std::strerror(error_number);
}

// The temporaries being written, for the signal handler: fixed slots, each
// filled before it is marked in use and marked free before it is reused.
const int temporary_slots = 16;
char temporary_paths[temporary_slots][PATH_MAX];
volatile sig_atomic_t temporary_in_use[temporary_slots];

int list_temporary(const std::string& path) {
  if (path.size() >= PATH_MAX) return -1;
  for (int i = 0; i < temporary_slots; ++i) {
    if (temporary_in_use[i]) continue;
    std::memcpy(temporary_paths[i], path.c_str(), path.size() + 1);
    temporary_in_use[i] = 1;
    return i;
  }
  return -1;
}

void unlist_temporary(const std::string& path) {
  for (int i = 0; i < temporary_slots; ++i) {
    if (temporary_in_use[i] && path == temporary_paths[i]) temporary_in_use[i] = 0;
  }
}

// Only async-signal-safe calls: unlink, then the signal again with its
// default action (the handler was reset when it was entered).
void remove_temporaries_and_end(int signal_number) {
  const int saved = errno;
  for (int i = 0; i < temporary_slots; ++i) {
    if (temporary_in_use[i]) unlink(temporary_paths[i]);
  }
  errno = saved;
  raise(signal_number);
}

// The value of XDG_DOCUMENTS_DIR in the text of a user-dirs.dirs file. The
// format: one setting per line, XDG_NAME_DIR="$HOME/path" or
// XDG_NAME_DIR="/path", with a backslash taking the next character as it
// is; spaces and tabs may stand before the name, around the = and after the
// closing quote. Every other line (comments, other names, a relative path,
// a missing quote) is ignored; the last setting counts. Empty when there is
// none.
std::string documents_from_user_dirs(const std::string& text, const std::string& home) {
  static const char key[] = "XDG_DOCUMENTS_DIR";
  std::string value;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    const std::string line = text.substr(start, end - start);
    start = end + 1;
    size_t i = 0;
    const auto blanks = [&] {
      while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
    };
    blanks();
    if (line.compare(i, sizeof key - 1, key) != 0) continue;
    i += sizeof key - 1;
    blanks();
    if (i >= line.size() || line[i] != '=') continue;
    ++i;
    blanks();
    if (i >= line.size() || line[i] != '"') continue;
    ++i;
    std::string path;
    if (line.compare(i, 5, "$HOME") == 0 && i + 5 < line.size() && (line[i + 5] == '/' || line[i + 5] == '"')) {
      path = home;
      i += 5;
    } else if (i >= line.size() || line[i] != '/') {
      continue;
    }
    bool closed = false;
    for (; i < line.size(); ++i) {
      if (line[i] == '"') {
        closed = true;
        ++i;
        break;
      }
      if (line[i] == '\\' && i + 1 < line.size()) ++i;
      path += line[i];
    }
    blanks();
    if (!closed || i != line.size() || path.find('\0') != std::string::npos) continue;
    value = path;
  }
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

// Flushes a folder, making the names given in it durable.
bool flush_folder(const std::string& folder, std::string* error) {
#ifdef __EMSCRIPTEN__
  // The page's files live in memory.
  (void)folder;
  (void)error;
  return true;
#endif
  const int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) {
    *error = reason("flush the folder", folder, errno);
    return false;
  }
  // Some file systems cannot flush a folder (EINVAL): nothing more can be
  // done there, and the file itself is on the disk.
  const bool ok = fsync(fd) == 0 || errno == EINVAL;
  const int code = errno;
  if (close(fd) != 0 || !ok) {
    *error = reason("flush the folder", folder, ok ? errno : code);
    return false;
  }
  return true;
}

}  // namespace

void platform_start_process() {
  for (int fd = 0; fd <= 2; ++fd) {
    if (fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
    // The lowest free descriptor is this one.
    const int opened = open("/dev/null", O_RDWR);
    if (opened >= 0 && opened != fd) close(opened);
  }
}

void user_files_remove_on_signals() {
  struct sigaction action;
  std::memset(&action, 0, sizeof action);
  action.sa_handler = remove_temporaries_and_end;
  action.sa_flags = SA_RESETHAND;
  sigemptyset(&action.sa_mask);
  const int signals[] = {SIGINT, SIGTERM, SIGHUP};
  for (int s : signals) sigaddset(&action.sa_mask, s);
  for (int s : signals) sigaction(s, &action, nullptr);
}

bool platform_find_output_folder(std::string* folder) {
  const char* override_dir = std::getenv("SPINDORA_OUTPUT_DIR");
  if (override_dir && *override_dir) {
    *folder = override_dir;
  } else {
    const char* home_env = std::getenv("HOME");
    if (!home_env || !*home_env) return false;
    const std::string home = home_env;
    std::string documents;
    const char* xdg = std::getenv("XDG_DOCUMENTS_DIR");
    if (xdg && xdg[0] == '/') {
      documents = xdg;
    } else {
      const char* config = std::getenv("XDG_CONFIG_HOME");
      const std::string config_dir = config && config[0] == '/' ? std::string(config) : home + "/.config";
      // Read as any file of the user's: without waiting (a FIFO), a regular
      // file only (not /dev/zero), and no more than such a file holds.
      std::string text, why;
      if (platform_read_file((config_dir + "/user-dirs.dirs").c_str(), 64 * 1024, &text, &why)) {
        documents = documents_from_user_dirs(text, home);
      }
    }
    *folder = (documents.empty() ? home : documents) + "/Spindora";
  }
  while (folder->size() > 1 && folder->back() == '/') folder->pop_back();
  return true;
}

bool platform_output_folder(std::string* folder, std::string* error) {
  if (!platform_find_output_folder(folder)) {
    *error = "cannot find the output folder: HOME is not set (SPINDORA_OUTPUT_DIR names one)";
    return false;
  }
  return make_folders(*folder, error);
}

void remove_stale_temporaries(const std::string& folder) {
  DIR* dir = opendir(folder.c_str());
  if (!dir) return;
  const long self = static_cast<long>(getpid());
  const std::time_t now = std::time(nullptr);
  while (const dirent* entry = readdir(dir)) {
    const long writer = static_cast<long>(temporary_writer(entry->d_name));
    if (writer <= 0 || writer == self) continue;
    const std::string path = folder + "/" + entry->d_name;
    struct stat info;
    if (lstat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) continue;
    // A process that runs (even one of another user's: EPERM) may still be
    // writing it, unless the file has not changed for a day.
    const bool gone = kill(static_cast<pid_t>(writer), 0) != 0 && errno == ESRCH;
    const bool old = now - info.st_mtime > 24 * 60 * 60;
    if (gone || old) unlink(path.c_str());
  }
  closedir(dir);
}

const char folder_separator = '/';

bool platform_name_in_use(const std::string& path) {
  struct stat info;
  return lstat(path.c_str(), &info) == 0 || errno != ENOENT;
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

Created create_temporary(const std::string& path, FileHandle* handle, std::string* why) {
  // Listed before it exists, so that a signal at any moment finds it.
  const int slot = list_temporary(path);
  const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  if (fd >= 0) {
    *handle = fd;
    return Created::made;
  }
  const int code = errno;
  if (slot >= 0) temporary_in_use[slot] = 0;
  if (code == EEXIST) return Created::exists;
  *why = std::strerror(code);
  return Created::failed;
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

bool finish_temporary(FileHandle handle, const std::string&, std::string* why) {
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

void discard_temporary(FileHandle handle, const std::string& path) {
  if (handle != no_file) close(static_cast<int>(handle));
  unlink(path.c_str());
  unlist_temporary(path);
}

unsigned long process_number() { return static_cast<unsigned long>(getpid()); }

namespace {

// The named file is complete and durable: the record goes.
bool named(UserFile* file, const std::string& path, std::string* error) {
  if (!flush_folder(containing_folder(path), error)) {
    unlink(path.c_str());
    user_file_discard(file);
    return false;
  }
#ifdef __EMSCRIPTEN__
  user_file_completed(path);
#endif
  unlist_temporary(file->temporary);
  delete file;
  return true;
}

}  // namespace

NameTaken user_file_name(UserFile* file, const std::string& path, std::string* error) {
  if (link(file->temporary.c_str(), path.c_str()) == 0) {
    unlink(file->temporary.c_str());
    return named(file, path, error) ? NameTaken::made : NameTaken::failed;
  }
  int code = errno;
  if (code == EEXIST) return NameTaken::exists;
#if defined(__EMSCRIPTEN__)
  // The page's file system has one writer, this program: a name that is
  // free now stays free until the rename.
  if (platform_name_in_use(path)) return NameTaken::exists;
  if (rename(file->temporary.c_str(), path.c_str()) == 0) {
    return named(file, path, error) ? NameTaken::made : NameTaken::failed;
  }
  code = errno;
#elif defined(SYS_renameat2)
  // A file system without hard links (FAT, some network shares).
  if (code == EPERM || code == EOPNOTSUPP || code == EMLINK || code == ENOSYS) {
    const unsigned no_replace = 1;  // RENAME_NOREPLACE
    if (syscall(SYS_renameat2, AT_FDCWD, file->temporary.c_str(), AT_FDCWD, path.c_str(), no_replace) == 0) {
      return named(file, path, error) ? NameTaken::made : NameTaken::failed;
    }
    code = errno;
    if (code == EEXIST) return NameTaken::exists;
  }
#endif
  *error = reason("write", path, code);
  user_file_discard(file);
  return NameTaken::failed;
}

bool user_file_replace(UserFile* file, std::string* error) {
  if (rename(file->temporary.c_str(), file->target.c_str()) != 0) {
    *error = reason("write", file->target, errno);
    user_file_discard(file);
    return false;
  }
  return named(file, file->target, error);
}

