// The output folder and the writer of user files on Windows (see
// platform/user_files.h). Paths are UTF-8 in the program and UTF-16
// towards Windows. A file is written to a hidden temporary name in its
// target's folder (made with CREATE_NEW), flushed with FlushFileBuffers and
// closed; then it is made visible and moved to its name with MoveFileExW,
// written through: without MOVEFILE_REPLACE_EXISTING, which fails when the
// name exists, or with it where the caller replaces the one file the user
// named.
#include <windows.h>
#include <shlobj.h>

#include <cstdlib>
#include <cstring>
#include <ctime>
#include <new>

#include "platform/user_file_record.h"
#include "platform/user_files.h"
#include "platform/win32/win32_backend.h"

namespace {

// FOLDERID_Documents, spelled out so that no GUID library is linked.
const GUID documents_folder_id = {0xFDD39AD0, 0x238F, 0x46AF, {0xAD, 0xB4, 0x6C, 0x85, 0x48, 0x03, 0x69, 0xC7}};

// The system's text for code, cut of its trailing line break, spaces and full stop so that it can
// close a longer message: code 5 gives "Access is denied" on an English system. A code without a
// text gives "error " and its number, so the result is not empty.
std::string system_text(DWORD code) {
  wchar_t* message = nullptr;
  // The system allocates the text and stores its address through the pointer passed as the buffer,
  // hence the cast; LocalFree has to release it. No arguments are supplied, so inserts such as %1
  // must be left as they are.
  FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                 nullptr, code, 0, reinterpret_cast<wchar_t*>(&message), 0, nullptr);
  std::string text = message ? win32_utf8(message) : std::string();
  if (message) LocalFree(message);
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' ' || text.back() == '.'))
    text.pop_back();
  if (text.empty()) text = "error " + std::to_string(code);
  return text;
}

std::string reason(const char* doing, const std::string& path, DWORD code) {
  return std::string("cannot ") + doing + " " + path + ": " + system_text(code);
}

bool is_separator(char c) { return c == '\\' || c == '/'; }

// Goes through the path from the left and makes each missing level: "C:\a\b" tries "C:\a", then
// "C:\a\b". A level that exists is passed over even if it is a file, so the checks after the loop
// decide whether the whole path is a folder. An empty path skips the loop and fails there.
bool make_folders(const std::string& folder, std::string* error) {
  // Each prefix that ends before a separator, past a drive or share root.
  for (size_t i = 1; i <= folder.size(); ++i) {
    if (i != folder.size() && !is_separator(folder[i])) continue;
    const std::string part = folder.substr(0, i);
    // A bare "C:" means the drive's current folder, not its root, and is no level to make.
    if (part.size() <= 2 && part.back() == ':') continue;
    const std::wstring w = win32_wide(part.c_str());
    const DWORD attributes = GetFileAttributesW(w.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES) continue;
    // Another process may have made the folder since its attributes were read; that is as good as
    // making it here.
    if (!CreateDirectoryW(w.c_str(), nullptr) && GetLastError() != ERROR_ALREADY_EXISTS) {
      const DWORD code = GetLastError();
      // A share's root and the like cannot be made; the next part says more.
      if (i != folder.size()) continue;
      *error = reason("make the folder", part, code);
      return false;
    }
  }
  const DWORD attributes = GetFileAttributesW(win32_wide(folder.c_str()).c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) {
    *error = reason("make the folder", folder, GetLastError());
    return false;
  }
  if (!(attributes & FILE_ATTRIBUTE_DIRECTORY)) {
    *error = "cannot use " + folder + " as the output folder: it is not a folder";
    return false;
  }
  return true;
}

}  // namespace

namespace {

// SPINDORA_OUTPUT_DIR wins when it is set and not empty; otherwise the folder is one under
// Documents. Trailing separators are cut, but a path of three characters such as "C:\" keeps its
// own, since "C:" would mean another place. The output folder itself is not made here.
bool find_output_folder(std::string* folder, std::string* error) {
  const wchar_t* override_dir = _wgetenv(L"SPINDORA_OUTPUT_DIR");
  if (override_dir && *override_dir) {
    *folder = win32_utf8(override_dir);
  } else {
    wchar_t* documents = nullptr;
    const HRESULT result = SHGetKnownFolderPath(documents_folder_id, KF_FLAG_CREATE, nullptr, &documents);
    if (FAILED(result) || !documents) {
      if (documents) CoTaskMemFree(documents);
      *error = "cannot find the Documents folder: " + system_text(static_cast<DWORD>(result));
      return false;
    }
    *folder = win32_utf8(documents) + "\\Spindora";
    CoTaskMemFree(documents);
  }
  while (folder->size() > 3 && is_separator(folder->back())) folder->pop_back();
  return true;
}

// ERROR_ACCESS_DENIED means that the process exists but may not be opened, so it counts as
// running; other failures count as gone. An ended process can still be opened while a handle to it
// is held somewhere, so the exit code has to be asked as well.
bool process_runs(DWORD id) {
  HANDLE process = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, id);
  if (!process) return GetLastError() == ERROR_ACCESS_DENIED;
  DWORD code = 0;
  const bool runs = GetExitCodeProcess(process, &code) && code == STILL_ACTIVE;
  CloseHandle(process);
  return runs;
}

}  // namespace

void platform_start_process() {}

void user_files_remove_on_signals() {}

// For callers that want just the path: it makes no output folder and drops the error text.
bool platform_find_output_folder(std::string* folder) {
  std::string error;
  return find_output_folder(folder, &error);
}

bool platform_output_folder(std::string* folder, std::string* error) {
  return find_output_folder(folder, error) && make_folders(*folder, error);
}

// Clears away hidden ".part" files whose writers did not finish them. It is best effort: a folder
// that cannot be searched or a file that cannot be deleted is passed over without a report.
void remove_stale_temporaries(const std::string& folder) {
  const std::wstring pattern = win32_wide((folder + "\\.*.part").c_str());
  if (pattern.empty()) return;
  WIN32_FIND_DATAW found;
  HANDLE search = FindFirstFileW(pattern.c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return;
  FILETIME now_time;
  GetSystemTimeAsFileTime(&now_time);
  const ULONGLONG now = (static_cast<ULONGLONG>(now_time.dwHighDateTime) << 32) | now_time.dwLowDateTime;
  const ULONGLONG day = 24ULL * 60 * 60 * 10000000;  // in 100 ns
  do {
    if (found.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)) continue;
    const std::string name = win32_utf8(found.cFileName);
    const DWORD writer = static_cast<DWORD>(temporary_writer(name));
    // A name for which temporary_writer gives 0 is left alone, and so are this process's own
    // files, which may still be in use.
    if (writer == 0 || writer == GetCurrentProcessId()) continue;
    const ULONGLONG when =
        (static_cast<ULONGLONG>(found.ftLastWriteTime.dwHighDateTime) << 32) | found.ftLastWriteTime.dwLowDateTime;
    // Process ids are reused, so a running process with this number need not be the writer; a file
    // last written more than a day ago goes even then.
    if (!process_runs(writer) || now - when > day) DeleteFileW(win32_wide((folder + "\\" + name).c_str()).c_str());
  } while (FindNextFileW(search, &found));
  FindClose(search);
}


const char folder_separator = '\\';

// A name counts as free just when the system reports ERROR_FILE_NOT_FOUND. Other failures, such as
// a missing folder or denied access, count as in use, because the name could not be shown to be
// free.
bool platform_name_in_use(const std::string& path) {
  return GetFileAttributesW(win32_wide(path.c_str()).c_str()) != INVALID_FILE_ATTRIBUTES ||
         GetLastError() != ERROR_FILE_NOT_FOUND;
}

std::string local_time_stamp() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_s(&local, &now);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
  return stamp;
}

void platform_remove_file(const std::string& path) { DeleteFileW(win32_wide(path.c_str()).c_str()); }

// CREATE_NEW makes the test for the name and the making of the file one step. A taken name comes
// back as Created::exists with why untouched, apart from real failures, so the caller can try
// another. The share mode of 0 keeps others from opening the file while it is written.
Created create_temporary(const std::string& path, FileHandle* handle, std::string* why) {
  HANDLE file = CreateFileW(win32_wide(path.c_str()).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                            FILE_ATTRIBUTE_HIDDEN, nullptr);
  if (file != INVALID_HANDLE_VALUE) {
    *handle = reinterpret_cast<FileHandle>(file);
    return Created::made;
  }
  const DWORD code = GetLastError();
  if (code == ERROR_FILE_EXISTS || code == ERROR_ALREADY_EXISTS) return Created::exists;
  *why = system_text(code);
  return Created::failed;
}

// One call may write less than size; written tells how far it got, and the caller has to come back
// for the rest. A call that writes nothing counts as failed, so success means progress.
bool write_file_bytes(FileHandle handle, const unsigned char* data, size_t size, size_t* written, std::string* why) {
  DWORD done = 0;
  // WriteFile takes a 32-bit count, so a large size is capped at 1 GiB before the cast could cut
  // it: 3 GiB of data gives a chunk of 1 GiB.
  const DWORD chunk = size > 0x40000000 ? 0x40000000 : static_cast<DWORD>(size);
  if (!WriteFile(reinterpret_cast<HANDLE>(handle), data, chunk, &done, nullptr) || done == 0) {
    *why = system_text(GetLastError());
    return false;
  }
  *written = done;
  return true;
}

// Uses up the handle on success and on failure alike, but leaves the file on disk under its
// temporary name. The flush comes first, so that the data is on the disk before the file can be
// moved to its final name.
bool finish_temporary(FileHandle handle, const std::string& path, std::string* why) {
  HANDLE file = reinterpret_cast<HANDLE>(handle);
  if (!FlushFileBuffers(file)) {
    *why = system_text(GetLastError());
    CloseHandle(file);
    return false;
  }
  if (!CloseHandle(file)) {
    *why = system_text(GetLastError());
    return false;
  }
  // The temporary file was hidden; the kept one must not be.
  if (!SetFileAttributesW(win32_wide(path.c_str()).c_str(), FILE_ATTRIBUTE_NORMAL)) {
    *why = system_text(GetLastError());
    return false;
  }
  return true;
}

// The handle is closed before the deletion, because a file opened with share mode 0 cannot be
// deleted while it is open.
void discard_temporary(FileHandle handle, const std::string& path) {
  if (handle != no_file) CloseHandle(reinterpret_cast<HANDLE>(handle));
  DeleteFileW(win32_wide(path.c_str()).c_str());
}

unsigned long process_number() { return static_cast<unsigned long>(GetCurrentProcessId()); }

namespace {

bool move_to(UserFile* file, const std::string& path, DWORD flags, DWORD* code) {
  if (MoveFileExW(win32_wide(file->temporary.c_str()).c_str(), win32_wide(path.c_str()).c_str(),
                  flags | MOVEFILE_WRITE_THROUGH)) {
    return true;
  }
  *code = GetLastError();
  return false;
}

}  // namespace

// When the name is taken, file is kept with its temporary, so the caller can try again with
// another path. With made or failed it is given up and must not be used again.
NameTaken user_file_name(UserFile* file, const std::string& path, std::string* error) {
  DWORD code = 0;
  if (move_to(file, path, 0, &code)) {
    delete file;
    return NameTaken::made;
  }
  if (code == ERROR_ALREADY_EXISTS || code == ERROR_FILE_EXISTS) return NameTaken::exists;
  *error = reason("write", path, code);
  user_file_discard(file);
  return NameTaken::failed;
}

// Either outcome ends the use of file: after a move its temporary name no longer exists and just
// the record is deleted, otherwise user_file_discard gets it.
bool user_file_replace(UserFile* file, std::string* error) {
  DWORD code = 0;
  if (move_to(file, file->target, MOVEFILE_REPLACE_EXISTING, &code)) {
    delete file;
    return true;
  }
  *error = reason("write", file->target, code);
  user_file_discard(file);
  return false;
}

