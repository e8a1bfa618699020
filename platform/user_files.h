// Files the user keeps: the output folder where the program puts what it
// makes, fresh names in it that never replace an existing file, and a writer
// that builds a file under a temporary name beside its target and renames it
// into place only when it is complete. On every failure the functions return
// false with a one-line reason and leave no file behind.
// POSIX: platform/posix/posix_user_files.cpp; Win32: platform/win32/win32_user_files.cpp.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

// The output folder, made (with its parents) if missing. SPINDORA_OUTPUT_DIR
// names it when set and not empty; otherwise on Linux
// $XDG_DOCUMENTS_DIR/Spindora (the environment, else
// ~/.config/user-dirs.dirs), else ~/Spindora; on Windows Documents\Spindora.
bool platform_output_folder(std::string* folder, std::string* error);

// Reserves one new name per extension in the output folder, all with the
// same stem "<what>-YYYYMMDD-HHMMSS" (local time), with "-2", "-3", ...
// appended when any of them is taken. Each name is taken atomically by
// creating an empty file there; the writer below replaces it. A caller that
// gives up on a reserved name removes it with platform_remove_file.
// extensions carry their dot: ".stl".
bool platform_new_output_files(const char* what, const std::vector<std::string>& extensions,
                               std::vector<std::string>* paths, std::string* error);

// Removes a file; quietly does nothing when there is none.
void platform_remove_file(const std::string& path);

// A file being written under a temporary name in its target's folder.
struct UserFile;

// Starts the file that will be `path`. Null, with the reason, when the
// folder cannot take a new file.
UserFile* user_file_begin(const std::string& path, std::string* error);
// Appends bytes. On a failure the file stays open until commit or abandon.
bool user_file_write(UserFile* file, const void* data, size_t size, std::string* error);
// Flushes the file to the disk, closes it and renames it onto its target,
// replacing what was there. On a failure (including an earlier failed write)
// the temporary file is removed. Frees the record in every case.
bool user_file_commit(UserFile* file, std::string* error);
// Closes and removes the temporary file; frees the record.
void user_file_abandon(UserFile* file);

// The whole file in one call: begin, write, commit.
bool write_user_file(const std::string& path, const void* data, size_t size, std::string* error);
