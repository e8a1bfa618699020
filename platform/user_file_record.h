// What the system-neutral part of the user files (platform/user_files.cpp:
// buffering, whole-file writes, choosing fresh names, and the writer's steps
// from the temporary file to the finished one) needs of the system's part
// (posix_user_files.cpp or win32_user_files.cpp): one small call per system
// step, each failure with the system's own text in *why, and the naming.
// Not for use outside platform/.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// A file descriptor, or a Windows HANDLE; no_file for none (both systems'
// invalid value is -1).
typedef intptr_t FileHandle;
constexpr FileHandle no_file = -1;

struct UserFile {
  std::string target;
  std::string temporary;
  FileHandle handle;
  bool failed;
  std::string failure;  // the reason of the first failure
  size_t used;
  unsigned char buffer[256 * 1024];
};

// Writes the buffer out and empties it; on a failure sets failed and the
// reason.
bool flush_user_file(UserFile* file);
// Closes and removes the temporary file and frees the record.
void user_file_discard(UserFile* file);

// The system's steps.
enum class Created { made, exists, failed };
// Creates the temporary file path for writing, hidden where the system
// marks files so, only if nothing has that name; while it exists a signal
// that ends the program removes it (POSIX).
Created create_temporary(const std::string& path, FileHandle* handle, std::string* why);
// Writes some of the bytes (at least one), giving how many in *written.
bool write_file_bytes(FileHandle handle, const unsigned char* data, size_t size, size_t* written, std::string* why);
// Flushes the temporary file to the disk and closes it (closed either way);
// it is no longer hidden.
bool finish_temporary(FileHandle handle, const std::string& path, std::string* why);
// Closes the file if it is open and removes it; a signal no longer has it
// to remove.
void discard_temporary(FileHandle handle, const std::string& path);
// The running process's number, in the temporary files' names.
unsigned long process_number();

// The writer's process id in the name of a temporary file of user_file_begin
// (".NAME.PID-N.part"); 0 when the name is not one of those.
unsigned long temporary_writer(const std::string& name);
// The local time as YYYYMMDD-HHMMSS.
std::string local_time_stamp();
// The folder separator of the system.
extern const char folder_separator;

#ifdef __EMSCRIPTEN__
// A user file is complete under its name: on a web page it goes to the user
// as a download (platform/web/web_downloads.cpp).
void user_file_completed(const std::string& path);
#endif
