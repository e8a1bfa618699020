// The file services of the platform: opening without waiting, the data
// folders, reading a user's file whole and finding the newest file of a
// folder. Paths are UTF-8. Nothing here ever waits: a FIFO without a writer,
// or a device, is opened non-blocking and answered at once.
// POSIX: platform/posix/posix_files.cpp; Win32: platform/win32/win32_files.cpp.
// (The files the program writes: platform/user_files.h.)
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

// Whether the path can be opened for reading (a directory can, on Linux).
bool platform_file_opens(const char* path);
// Opens a regular file for binary reading and gives its size in bytes; null
// for anything else (missing, unreadable, a directory, a FIFO, a device).
std::FILE* platform_open_regular_file(const char* path, uint64_t* size);
// The folder of the running program's executable, ending in a separator;
// "" when it cannot be told.
const char* platform_program_folder();
// The working directory, for messages; "" when it cannot be told.
const char* platform_working_folder();

// Reads the whole file at path into *contents. Only a regular file is read:
// a folder, a FIFO or a device is refused without waiting on it, and so is a
// file of more than max_bytes. False, with *reason one short line ("is a
// folder", "not a regular file", "larger than 1048576 bytes", or the
// system's text such as "No such file or directory"), on failure.
bool platform_read_file(const char* path, size_t max_bytes, std::string* contents, std::string* reason);
// The largest max_bytes any reader asks for. The web page reads a dropped
// file only up to one byte past it, so that a larger one is refused by its
// size without being held whole.
constexpr size_t platform_largest_user_file = 1024 * 1024;
// The paths of the regular files in folder whose names end in extension
// (with its dot, ".spdcurve") and do not begin with a dot, the most
// recently modified first (on a tie the greater name first). None when
// there is none. False, with the reason, when the folder cannot be listed.
bool platform_files_newest_first(const char* folder, const char* extension, std::vector<std::string>* paths,
                                 std::string* reason);
