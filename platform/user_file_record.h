// What the system-neutral part of the user files (platform/user_files.cpp:
// buffering, whole-file writes, choosing fresh names) needs of the system's
// part (posix_user_files.cpp or win32_user_files.cpp: creating, flushing,
// naming). Not for use outside platform/.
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

// The writer's process id in the name of a temporary file of user_file_begin
// (".NAME.PID-N.part"); 0 when the name is not one of those.
unsigned long temporary_writer(const std::string& name);
// The local time as YYYYMMDD-HHMMSS.
std::string local_time_stamp();
// The folder separator of the system.
extern const char folder_separator;

#ifdef __EMSCRIPTEN__
// A user file is complete under its name: on a web page it goes to the user
// as a download (platform/web_downloads.cpp).
void user_file_completed(const std::string& path);
#endif
