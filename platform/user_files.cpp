// The system-neutral part of the user files (see platform/user_files.h):
// new files named together under a free stem, and the writer's buffer,
// whose bytes are handed to the system a buffer at a time.
#include "platform/user_files.h"

#include <cstdlib>
#include <cstring>
#include <new>

#include "platform/file_path.h"
#include "platform/user_file_record.h"

// write can be called again after a lost race for a name, at most 101 times in all, so whatever it
// does must bear repeating. paths is set only on success.
bool write_new_output_files(const char* what, const std::vector<std::string>& extensions, const OutputSetWriter& write,
                            std::vector<std::string>* paths, std::string* error) {
  std::string folder;
  if (!platform_output_folder(&folder, error)) return false;
  const std::string stem = folder + folder_separator + what + "-" + local_time_stamp();
  int rewrites = 0;
  for (int number = 1; number < 10000; ++number) {
    const std::string base = number == 1 ? stem : stem + "-" + std::to_string(number);
    std::vector<std::string> candidates;
    bool free = true;
    for (const std::string& extension : extensions) {
      candidates.push_back(base + extension);
      free = free && !platform_name_in_use(candidates.back());
    }
    // Nothing has been written yet, so a taken stem costs only the look. The look reserves
    // nothing: user_file_name below decides whether a name is really free.
    if (!free) continue;
    std::vector<UserFile*> files;
    // The list is dropped here without being abandoned, so a writer that returns false must
    // already have released its files.
    if (!write(candidates, &files, error)) return false;
    // The files are complete: they get their names, none of which may be
    // taken by now.
    size_t named = 0;
    NameTaken taken = NameTaken::made;
    while (named < files.size() && taken == NameTaken::made) {
      // Files and names are paired by index, so the writer must keep the order of the extensions
      // and return no more files than paths.
      taken = user_file_name(files[named], candidates[named], error);
      if (taken == NameTaken::made) ++named;
    }
    if (taken == NameTaken::made) {
      *paths = candidates;
      return true;
    }
    // A name was taken meanwhile (another writer): the set, whose files
    // refer to each other by name, is written again under the next stem.
    // (A file whose naming failed is gone with its record.)
    for (size_t i = named + (taken == NameTaken::failed ? 1 : 0); i < files.size(); ++i) user_file_abandon(files[i]);
    // Naming freed these records, so the files are taken back by path. If the second of three
    // names exists, named is 1: files[1] and files[2] are abandoned and candidates[0] is removed.
    for (size_t i = 0; i < named; ++i) platform_remove_file(candidates[i]);
    if (taken == NameTaken::failed || ++rewrites > 100) {
      if (taken != NameTaken::failed) *error = "cannot find a free name for " + stem + " in the output folder";
      return false;
    }
  }
  *error = "cannot find a free name for " + stem + " in the output folder";
  return false;
}

// A failure sticks: each later write returns the first reason without touching the file.
bool user_file_write(UserFile* file, const void* data, size_t size, std::string* error) {
  if (file->failed) {
    *error = file->failure;
    return false;
  }
  const unsigned char* bytes = static_cast<const unsigned char*>(data);
  while (size > 0) {
    // A full buffer is flushed only when more bytes come, so the last bytes, up to a whole buffer,
    // wait for user_file_finish.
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

const std::string& user_file_target(const UserFile* file) { return file->target; }

void user_files_abandon(std::vector<UserFile*>* files) {
  for (UserFile* file : *files) user_file_abandon(file);
  files->clear();
}

bool write_user_file(const std::string& path, const void* data, size_t size, std::string* error) {
  UserFile* file = user_file_begin(path, error);
  if (!file) return false;
  if (!user_file_write(file, data, size, error)) {
    user_file_abandon(file);
    return false;
  }
  // Both calls free the record when they fail, so nothing is abandoned here, and the && keeps
  // replace from a freed record.
  return user_file_finish(file, error) && user_file_replace(file, error);
}

OutputSetWriter write_one_file(const std::vector<unsigned char>& bytes) {
  return [&bytes](const std::vector<std::string>& paths, std::vector<UserFile*>* files, std::string* error) {
    UserFile* file = user_file_begin(paths[0], error);
    if (!file) return false;
    if (!user_file_write(file, bytes.data(), bytes.size(), error)) {
      user_file_abandon(file);
      return false;
    }
    if (!user_file_finish(file, error)) return false;
    // Only a finished file enters the list, as a failed finish has already freed its record.
    files->push_back(file);
    return true;
  };
}

// Reads back the process number that user_file_begin puts in a temporary name, or gives 0 for
// other names. It searches from the end, so dashes and dots in the target's name do no harm:
// ".a-b.stl.812-3.part" gives 812.
unsigned long temporary_writer(const std::string& name) {
  static const char suffix[] = ".part";
  const size_t suffix_length = sizeof suffix - 1;
  // The shortest name that fits is ".a.1-0.part", 6 + 5 characters. The length is tested first
  // because the subtraction in compare would wrap on a shorter name.
  if (name.size() < 6 + suffix_length || name[0] != '.' ||
      name.compare(name.size() - suffix_length, suffix_length, suffix) != 0) {
    return 0;
  }
  const std::string core = name.substr(0, name.size() - suffix_length);
  const auto digits = [&](size_t from, size_t to) {
    if (from >= to || to - from > 10) return false;
    for (size_t i = from; i < to; ++i)
      if (core[i] < '0' || core[i] > '9') return false;
    return true;
  };
  const size_t dash = core.rfind('-');
  if (dash == std::string::npos || !digits(dash + 1, core.size())) return 0;
  const size_t dot = core.rfind('.', dash);
  // A dot below index 2 leaves no target name between it and the leading dot, as in ".812-3.part".
  if (dot == std::string::npos || dot < 2 || !digits(dot + 1, dash)) return 0;
  return std::strtoul(core.c_str() + dot + 1, nullptr, 10);
}

namespace {

std::string reason(const char* doing, const std::string& path, const std::string& why) {
  return std::string("cannot ") + doing + " " + path + ": " + why;
}

// The reason is kept in the record because flush_user_file has no error parameter; write and
// finish copy it out to their callers.
void fail(UserFile* file, const std::string& why) {
  file->failed = true;
  file->failure = reason("write", file->target, why);
}

}  // namespace

// One call may write only part of the buffer, so the loop goes on from done. After a failure used
// stays as it was, but the failed mark stops further flushes.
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

void user_file_discard(UserFile* file) {
  discard_temporary(file->handle, file->temporary);
  delete file;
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
  // A bare "a.stl" gets its temporary file in ".", while an empty folder puts the separator first,
  // which keeps the file in the root.
  const std::string folder = !parts.has_folder ? "." : parts.folder;  // "" below the root
  // A hidden name beside the target, unique by process and attempt.
  std::string why;
  for (int attempt = 0; attempt < 1000; ++attempt) {
    file->temporary = folder + folder_separator + "." + parts.name + "." + std::to_string(process_number()) + "-" +
                      std::to_string(attempt) + ".part";
    const Created created = create_temporary(file->temporary, &file->handle, &why);
    if (created == Created::made) return file;
    if (created == Created::failed) break;
  }
  *error = reason("write in", containing_folder(path), why);
  delete file;
  return nullptr;
}

bool user_file_finish(UserFile* file, std::string* error) {
  // The result can be ignored: a failed flush marks the record, which is tested next.
  if (!file->failed) flush_user_file(file);
  if (!file->failed) {
    const FileHandle handle = file->handle;
    // The record lets go of the handle before finish_temporary closes it, so that a discard after
    // a failure does not get a closed handle.
    file->handle = no_file;
    std::string why;
    if (!finish_temporary(handle, file->temporary, &why)) fail(file, why);
  }
  if (file->failed) {
    *error = file->failure;
    user_file_discard(file);
    return false;
  }
  return true;
}

void user_file_abandon(UserFile* file) { user_file_discard(file); }

#ifndef __EMSCRIPTEN__
// A desktop's files are where the user can find them: their paths say it
// (the web page's are in platform/web/web_downloads.cpp).
std::string platform_shown_path(const std::string& path) { return path; }

// Only the first path is looked at, since a set shares one folder: "out/a.stl" gives " in out", a
// bare "a.stl" gives nothing.
std::string platform_made_place(const std::vector<std::string>& paths) {
  if (paths.empty()) return "";
  const PathParts parts = split_path(paths[0]);
  return parts.has_folder ? " in " + parts.folder : "";
}
#endif
