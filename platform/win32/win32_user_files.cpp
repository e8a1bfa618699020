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

std::string system_text(DWORD code) {
  wchar_t* message = nullptr;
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

std::string folder_of(const std::string& path) {
  const size_t slash = path.find_last_of("\\/");
  if (slash == std::string::npos) return ".";
  return path.substr(0, slash);
}

bool make_folders(const std::string& folder, std::string* error) {
  // Each prefix that ends before a separator, past a drive or share root.
  for (size_t i = 1; i <= folder.size(); ++i) {
    if (i != folder.size() && !is_separator(folder[i])) continue;
    const std::string part = folder.substr(0, i);
    if (part.size() <= 2 && part.back() == ':') continue;
    const std::wstring w = win32_wide(part.c_str());
    const DWORD attributes = GetFileAttributesW(w.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES) continue;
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

bool platform_find_output_folder(std::string* folder) {
  std::string error;
  return find_output_folder(folder, &error);
}

bool platform_output_folder(std::string* folder, std::string* error) {
  return find_output_folder(folder, error) && make_folders(*folder, error);
}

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
    if (writer == 0 || writer == GetCurrentProcessId()) continue;
    const ULONGLONG when =
        (static_cast<ULONGLONG>(found.ftLastWriteTime.dwHighDateTime) << 32) | found.ftLastWriteTime.dwLowDateTime;
    if (!process_runs(writer) || now - when > day) DeleteFileW(win32_wide((folder + "\\" + name).c_str()).c_str());
  } while (FindNextFileW(search, &found));
  FindClose(search);
}


const char folder_separator = '\\';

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

bool flush_user_file(UserFile* file) {
  HANDLE handle = reinterpret_cast<HANDLE>(file->handle);
  size_t done = 0;
  while (done < file->used) {
    DWORD written = 0;
    const DWORD chunk = static_cast<DWORD>(file->used - done);
    if (!WriteFile(handle, file->buffer + done, chunk, &written, nullptr) || written == 0) {
      file->failed = true;
      file->failure = reason("write", file->target, GetLastError());
      return false;
    }
    done += written;
  }
  file->used = 0;
  return true;
}

namespace {

void discard(UserFile* file) {
  HANDLE handle = reinterpret_cast<HANDLE>(file->handle);
  if (handle != INVALID_HANDLE_VALUE) CloseHandle(handle);
  DeleteFileW(win32_wide(file->temporary.c_str()).c_str());
  delete file;
}

}  // namespace

UserFile* user_file_begin(const std::string& path, std::string* error) {
  UserFile* file = new (std::nothrow) UserFile;
  if (!file) {
    *error = "cannot write " + path + ": out of memory";
    return nullptr;
  }
  file->target = path;
  file->failed = false;
  file->used = 0;
  const std::string folder = folder_of(path);
  const size_t slash = path.find_last_of("\\/");
  const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  DWORD code = 0;
  for (int attempt = 0; attempt < 1000; ++attempt) {
    file->temporary = folder + "\\." + name + "." + std::to_string(GetCurrentProcessId()) + "-" +
                      std::to_string(attempt) + ".part";
    HANDLE handle = CreateFileW(win32_wide(file->temporary.c_str()).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                FILE_ATTRIBUTE_HIDDEN, nullptr);
    file->handle = reinterpret_cast<intptr_t>(handle);
    if (handle != INVALID_HANDLE_VALUE) return file;
    code = GetLastError();
    if (code != ERROR_FILE_EXISTS && code != ERROR_ALREADY_EXISTS) break;
  }
  *error = reason("write in", folder, code);
  delete file;
  return nullptr;
}

bool user_file_finish(UserFile* file, std::string* error) {
  if (!file->failed) flush_user_file(file);
  if (!file->failed && !FlushFileBuffers(reinterpret_cast<HANDLE>(file->handle))) {
    file->failed = true;
    file->failure = reason("write", file->target, GetLastError());
  }
  if (!file->failed) {
    HANDLE handle = reinterpret_cast<HANDLE>(file->handle);
    file->handle = reinterpret_cast<intptr_t>(INVALID_HANDLE_VALUE);
    if (!CloseHandle(handle)) {
      file->failed = true;
      file->failure = reason("write", file->target, GetLastError());
    }
  }
  if (!file->failed && !SetFileAttributesW(win32_wide(file->temporary.c_str()).c_str(), FILE_ATTRIBUTE_NORMAL)) {
    // The temporary file was hidden; the kept one must not be.
    file->failed = true;
    file->failure = reason("write", file->target, GetLastError());
  }
  if (file->failed) {
    *error = file->failure;
    discard(file);
    return false;
  }
  return true;
}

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

NameTaken user_file_name(UserFile* file, const std::string& path, std::string* error) {
  DWORD code = 0;
  if (move_to(file, path, 0, &code)) {
    delete file;
    return NameTaken::made;
  }
  if (code == ERROR_ALREADY_EXISTS || code == ERROR_FILE_EXISTS) return NameTaken::exists;
  *error = reason("write", path, code);
  discard(file);
  return NameTaken::failed;
}

bool user_file_replace(UserFile* file, std::string* error) {
  DWORD code = 0;
  if (move_to(file, file->target, MOVEFILE_REPLACE_EXISTING, &code)) {
    delete file;
    return true;
  }
  *error = reason("write", file->target, code);
  discard(file);
  return false;
}

void user_file_abandon(UserFile* file) { discard(file); }
