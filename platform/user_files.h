// Files the user keeps: the output folder where the program puts what it
// makes, and a writer that builds each file under a hidden temporary name
// beside its target and gives it its name only when it is complete and on
// the disk. A name is given with an operation that fails when the name is
// taken, so that no file of the user's is ever replaced unless the caller
// asks for that one name to be replaced; until then no file of the name
// exists, and after a crash either nothing or the whole file is there.
// On every failure the functions return false with a one-line reason and
// leave no file behind.
// POSIX: platform/posix/posix_user_files.cpp; Win32:
// platform/win32/win32_user_files.cpp.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

// At the program's start, before any file or connection is opened:
// descriptors 0-2 that are closed are opened on the null device, so that
// no later file or connection takes their number and gets what the
// program writes to standard error. On Windows nothing.
void platform_start_process();

// While an export runs: SIGINT, SIGTERM and SIGHUP remove the temporary
// files being written before the process ends as the signal ends it. On
// Windows nothing.
void user_files_remove_on_signals();

// The output folder, made (with its parents) if missing. SPINDORA_OUTPUT_DIR
// names it when set and not empty; otherwise on Linux
// $XDG_DOCUMENTS_DIR/Spindora (the environment, else
// ~/.config/user-dirs.dirs), else ~/Spindora; on Windows Documents\Spindora.
bool platform_output_folder(std::string* folder, std::string* error);
// The same folder without making it; false (and no reason) when it cannot
// be found.
bool platform_find_output_folder(std::string* folder);

// How the program's texts name a file or folder to the user. On a desktop
// the path itself. On the web page, whose files live in the page's memory,
// a file the user dropped or picked (copied there) and one the program made
// in the output folder (which reached the user as a download) are named by
// their own name, and the output folder is "this visit's downloads".
std::string platform_shown_path(const std::string& path);
// Where the files one action just made in the output folder went, as the
// text that follows their name: " in FOLDER" on a desktop; on the web page
// " (downloaded)" for one file and " in NAME.zip" for several, the one
// download they came in.
std::string platform_made_place(const std::vector<std::string>& paths);

// Removes the hidden temporary files this program left in folder whose
// writer is gone (its process no longer runs) or that are older than a day.
// Quietly does nothing when the folder cannot be read.
void remove_stale_temporaries(const std::string& folder);

// Whether anything (a file, a folder, a link, even a dangling one) has
// that name.
bool platform_name_in_use(const std::string& path);

// Removes a file; quietly does nothing when there is none.
void platform_remove_file(const std::string& path);

// A file being written under a temporary name in its target's folder.
struct UserFile;

// Starts the file that will be `path`. Null, with the reason, when the
// folder cannot take a new file.
UserFile* user_file_begin(const std::string& path, std::string* error);
// Appends bytes. On a failure the file stays open until it is abandoned.
bool user_file_write(UserFile* file, const void* data, size_t size, std::string* error);
// Writes out what is buffered, flushes the file to the disk and closes it;
// the complete file stays under its temporary name. On a failure (an
// earlier failed write included) the temporary file is removed and the
// record freed.
bool user_file_finish(UserFile* file, std::string* error);
// The path a file was begun for.
const std::string& user_file_target(const UserFile* file);

// Gives a finished file the name path when no file of that name exists.
// On exists the temporary file is kept (the caller may try another name or
// abandon it); on made and on failed (with the reason, the temporary file
// removed) the record is freed.
enum class NameTaken { made, exists, failed };
NameTaken user_file_name(UserFile* file, const std::string& path, std::string* error);
// Gives a finished file its target's name, replacing the file there (the
// one the user named). The record is freed in every case; on a failure the
// temporary file goes too.
bool user_file_replace(UserFile* file, std::string* error);
// Closes and removes the temporary file; frees the record.
void user_file_abandon(UserFile* file);
void user_files_abandon(std::vector<UserFile*>* files);

// The whole file in one call: begin, write, finish, replace.
bool write_user_file(const std::string& path, const void* data, size_t size, std::string* error);

// New files in the output folder, all with the same stem
// "<what>-YYYYMMDD-HHMMSS" (local time), with "-2", "-3", ... appended when
// any of the names is taken. write is called with the paths of a free stem
// (one per extension, which carry their dot: ".stl") and returns the
// finished files in the same order, or false with the reason. The files
// are then named together; when a name was taken meanwhile, those named
// are taken back and the set is written again under the next stem. paths
// gets the names given.
typedef std::function<bool(const std::vector<std::string>& paths, std::vector<UserFile*>* files, std::string* error)>
    OutputSetWriter;
bool write_new_output_files(const char* what, const std::vector<std::string>& extensions, const OutputSetWriter& write,
                            std::vector<std::string>* paths, std::string* error);
// The writer of a set of one file holding these bytes (which must outlive
// it).
OutputSetWriter write_one_file(const std::vector<unsigned char>& bytes);
