// The system-neutral part of the user files (see platform/user_files.h):
// fresh names for a set of files of one stem, and the writer: its buffer,
// whose bytes are handed to the system a buffer at a time, and its steps
// (a hidden temporary name beside the target, the flush to the disk, the
// move into place), each step a call of the system's part
// (platform/user_file_record.h).
#include "platform/user_files.h"

#include <cstring>
#include <new>

#include "platform/file_path.h"
#include "platform/user_file_record.h"

bool platform_new_output_files(const char* what, const std::vector<std::string>& extensions,
                               std::vector<std::string>* paths, std::string* error) {
  std::string folder;
  if (!platform_output_folder(&folder, error)) return false;
  const std::string stem = folder + folder_separator + what + "-" + local_time_stamp();
  for (int number = 1; number < 10000; ++number) {
    const std::string base = number == 1 ? stem : stem + "-" + std::to_string(number);
    paths->clear();
    NameTaken taken = NameTaken::made;
    for (const std::string& extension : extensions) {
      taken = take_name(base + extension, folder, error);
      if (taken != NameTaken::made) break;
      paths->push_back(base + extension);
    }
    if (taken == NameTaken::made) return true;
    // One name of the set is taken: the set moves on to the next number.
    for (const std::string& made : *paths) platform_remove_file(made);
    paths->clear();
    if (taken == NameTaken::failed) return false;
  }
  *error = "cannot find a free name for " + stem + " in the output folder";
  return false;
}

bool user_file_write(UserFile* file, const void* data, size_t size, std::string* error) {
  if (file->failed) {
    *error = file->failure;
    return false;
  }
  const unsigned char* bytes = static_cast<const unsigned char*>(data);
  while (size > 0) {
    if (file->used == sizeof file->buffer && !flush_user_file(file)) {
      *error = file->failure;
      return false;
    }
    size_t n = sizeof file->buffer - file->used;
    if (n > size) n = size;
    std::memcpy(file->buffer + file->used, bytes, n);
    file->used += n;
    bytes += n;
    size -= n;
  }
  return true;
}

bool write_user_file(const std::string& path, const void* data, size_t size, std::string* error) {
  UserFile* file = user_file_begin(path, error);
  if (!file) return false;
  if (!user_file_write(file, data, size, error)) {
    user_file_abandon(file);
    return false;
  }
  return user_file_commit(file, error);
}

namespace {

std::string reason(const char* doing, const std::string& path, const std::string& why) {
  return std::string("cannot ") + doing + " " + path + ": " + why;
}

void fail(UserFile* file, const std::string& why) {
  file->failed = true;
  file->failure = reason("write", file->target, why);
}

void discard(UserFile* file) {
  if (file->handle != no_file) close_file(file->handle);
  platform_remove_file(file->temporary);
  delete file;
}

}  // namespace

NameTaken take_name(const std::string& path, const std::string& folder, std::string* error) {
  FileHandle handle = no_file;
  std::string why;
  const NameTaken taken = create_new_file(path, false, &handle, &why);
  if (taken == NameTaken::made) close_file(handle);
  if (taken == NameTaken::failed) *error = reason("write in the output folder", folder, why);
  return taken;
}

bool flush_user_file(UserFile* file) {
  size_t done = 0;
  while (done < file->used) {
    size_t written = 0;
    std::string why;
    if (!write_file_bytes(file->handle, file->buffer + done, file->used - done, &written, &why)) {
      fail(file, why);
      return false;
    }
    done += written;
  }
  file->used = 0;
  return true;
}

UserFile* user_file_begin(const std::string& path, std::string* error) {
  UserFile* file = new (std::nothrow) UserFile;
  if (!file) {
    *error = "cannot write " + path + ": out of memory";
    return nullptr;
  }
  file->target = path;
  file->handle = no_file;
  file->failed = false;
  file->used = 0;
  const PathParts parts = split_path(path);
  const std::string folder = parts.has_folder ? parts.folder : ".";
  // A hidden name beside the target, unique by process and attempt.
  std::string why;
  for (int attempt = 0; attempt < 1000; ++attempt) {
    file->temporary = folder + folder_separator + "." + parts.name + "." + std::to_string(process_number()) + "-" +
                      std::to_string(attempt) + ".part";
    const NameTaken taken = create_new_file(file->temporary, true, &file->handle, &why);
    if (taken == NameTaken::made) return file;
    if (taken == NameTaken::failed) break;
  }
  *error = reason("write in", folder.empty() ? std::string(1, folder_separator) : folder, why);
  delete file;
  return nullptr;
}

bool user_file_commit(UserFile* file, std::string* error) {
  if (!file->failed) flush_user_file(file);
  std::string why;
  if (!file->failed) {
    const FileHandle handle = file->handle;
    file->handle = no_file;
    if (!finish_file(handle, &why)) fail(file, why);
  }
  if (!file->failed && !replace_file(file->temporary, file->target, &why)) fail(file, why);
  if (file->failed) {
    *error = file->failure;
    discard(file);
    return false;
  }
#ifdef __EMSCRIPTEN__
  user_file_completed(file->target);
#endif
  delete file;
  return true;
}

void user_file_abandon(UserFile* file) { discard(file); }
