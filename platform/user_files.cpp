// The system-neutral part of the user files (see platform/user_files.h):
// fresh names for a set of files of one stem, and the writer's buffer, whose
// bytes are handed to the system a buffer at a time.
#include "platform/user_files.h"

#include <cstring>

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
