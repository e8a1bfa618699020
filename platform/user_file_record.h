// What the system-neutral part of the user files (platform/user_files.cpp:
// buffering, whole-file writes, choosing fresh names) needs of the system's
// part (posix_user_files.cpp or win32_user_files.cpp: creating, flushing, renaming).
// Not for use outside platform/.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

struct UserFile {
  std::string target;
  std::string temporary;
  intptr_t handle;  // a file descriptor, or a Windows HANDLE
  bool failed;
  std::string failure;  // the reason of the first failure
  size_t used;
  unsigned char buffer[256 * 1024];
};

// Writes the buffer out and empties it; on a failure sets failed and the
// reason. The system's part.
bool flush_user_file(UserFile* file);

// Creates the empty file path atomically, if no file of that name exists.
enum class NameTaken { made, exists, failed };
NameTaken take_name(const std::string& path, const std::string& folder, std::string* error);
// The local time as YYYYMMDD-HHMMSS.
std::string local_time_stamp();
// The folder separator of the system.
extern const char folder_separator;

#ifdef __EMSCRIPTEN__
// A user file is complete under its name: on a web page it goes to the user
// as a download (platform/web_downloads.cpp).
void user_file_completed(const std::string& path);
#endif
