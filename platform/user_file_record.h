// What the system-neutral part of the user files (platform/user_files.cpp:
// choosing fresh names, the writer's buffer and its steps) needs of the
// system's part (posix_user_files.cpp or win32_user_files.cpp): one small
// call per system step. Each call that can fail gives the system's own text
// in *why; the neutral part says what was being done and to which file.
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

// Creates the empty file path atomically (open for writing in *handle), if
// no file of that name exists; hidden on systems that mark files so.
enum class NameTaken { made, exists, failed };
NameTaken create_new_file(const std::string& path, bool hidden, FileHandle* handle, std::string* why);
// Writes some of the bytes (at least one), giving how many in *written.
bool write_file_bytes(FileHandle handle, const unsigned char* data, size_t size, size_t* written, std::string* why);
// Flushes the file's bytes to the disk and closes it (closed either way).
bool finish_file(FileHandle handle, std::string* why);
void close_file(FileHandle handle);
// Moves the complete file onto its target, replacing it, durably: after a
// crash either the old target or the whole new file is there.
bool replace_file(const std::string& from, const std::string& to, std::string* why);
// The running process's number, for temporary names.
unsigned long process_number();

// Creates the empty file path atomically, if no file of that name exists.
NameTaken take_name(const std::string& path, const std::string& folder, std::string* error);
// The local time as YYYYMMDD-HHMMSS.
std::string local_time_stamp();
// The folder separator of the system.
extern const char folder_separator;

#ifdef __EMSCRIPTEN__
// A user file is complete under its name: on a web page it goes to the user
// as a download (platform/web/web_downloads.cpp).
void user_file_completed(const std::string& path);
#endif
