// The output folder and the system's steps of the user files on
// Windows (see platform/user_files.h and user_file_record.h). Paths are
// UTF-8 in the program and UTF-16 towards Windows. Names are taken with
// CREATE_NEW, so two writers never get the same one; a temporary file is
// hidden, and complete it is flushed with FlushFileBuffers and moved onto its
// target with MoveFileExW (replacing it, written through).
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

bool platform_output_folder(std::string* folder, std::string* error) {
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
  return make_folders(*folder, error);
}

const char folder_separator = '\\';

std::string local_time_stamp() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_s(&local, &now);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
  return stamp;
}

void platform_remove_file(const std::string& path) { DeleteFileW(win32_wide(path.c_str()).c_str()); }

NameTaken create_new_file(const std::string& path, bool hidden, FileHandle* handle, std::string* why) {
  HANDLE file = CreateFileW(win32_wide(path.c_str()).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                            hidden ? FILE_ATTRIBUTE_HIDDEN : FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file != INVALID_HANDLE_VALUE) {
    *handle = reinterpret_cast<FileHandle>(file);
    return NameTaken::made;
  }
  const DWORD code = GetLastError();
  if (code == ERROR_FILE_EXISTS || code == ERROR_ALREADY_EXISTS) return NameTaken::exists;
  *why = system_text(code);
  return NameTaken::failed;
}

bool write_file_bytes(FileHandle handle, const unsigned char* data, size_t size, size_t* written, std::string* why) {
  DWORD done = 0;
  const DWORD chunk = size > 0x40000000 ? 0x40000000 : static_cast<DWORD>(size);
  if (!WriteFile(reinterpret_cast<HANDLE>(handle), data, chunk, &done, nullptr) || done == 0) {
    *why = system_text(GetLastError());
    return false;
  }
  *written = done;
  return true;
}

bool finish_file(FileHandle handle, std::string* why) {
  HANDLE file = reinterpret_cast<HANDLE>(handle);
  const bool flushed = FlushFileBuffers(file) != 0;
  if (!flushed) *why = system_text(GetLastError());
  CloseHandle(file);
  return flushed;
}

void close_file(FileHandle handle) { CloseHandle(reinterpret_cast<HANDLE>(handle)); }

bool replace_file(const std::string& from, const std::string& to, std::string* why) {
  const std::wstring temporary = win32_wide(from.c_str());
  // The temporary file was hidden; the kept one is not.
  SetFileAttributesW(temporary.c_str(), FILE_ATTRIBUTE_NORMAL);
  if (!MoveFileExW(temporary.c_str(), win32_wide(to.c_str()).c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
    *why = system_text(GetLastError());
    return false;
  }
  return true;
}

unsigned long process_number() { return static_cast<unsigned long>(GetCurrentProcessId()); }
