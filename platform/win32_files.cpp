// The output folder, fresh names in it and the writer of user files on
// Windows (see platform/user_files.h). Paths are UTF-8 in the program and
// UTF-16 towards Windows. Names are taken with CREATE_NEW, so two writers
// never get the same one; a file is written to a hidden temporary name in
// its target's folder, flushed with FlushFileBuffers and moved onto its
// target with MoveFileExW (replacing it, written through).
#include <windows.h>
#include <shlobj.h>

#include <cstdlib>
#include <cstring>
#include <ctime>
#include <new>

#include "platform/user_files.h"

namespace {

// FOLDERID_Documents, spelled out so that no GUID library is linked.
const GUID documents_folder_id = {0xFDD39AD0, 0x238F, 0x46AF, {0xAD, 0xB4, 0x6C, 0x85, 0x48, 0x03, 0x69, 0xC7}};

// The length is passed explicitly, so neither the count nor the result includes a terminating
// null. The first call measures and the second converts. Empty text returns early, because
// MultiByteToWideChar rejects a length of 0.
std::wstring wide(const std::string& text) {
  if (text.empty()) return std::wstring();
  const int n = MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
  std::wstring out(static_cast<size_t>(n), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), &out[0], n);
  return out;
}

// With a length of -1 the count includes the terminating null: "abc" gives n = 4, and the last
// resize leaves 3. A count of 1 is an empty text and 0 a failed conversion; both give an empty
// string.
std::string narrow(const wchar_t* text) {
  const int n = WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
  if (n <= 1) return std::string();
  std::string out(static_cast<size_t>(n), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text, -1, &out[0], n, nullptr, nullptr);
  out.resize(static_cast<size_t>(n - 1));
  return out;
}

// Callers pass the code in rather than have it read here, since the calls made on the way to the
// text may change the thread's last error.
std::string system_text(DWORD code) {
  wchar_t* message = nullptr;
  FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                 nullptr, code, 0, reinterpret_cast<wchar_t*>(&message), 0, nullptr);
  std::string text = message ? narrow(message) : std::string();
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

// A path without a separator lies in the current folder, hence "."; "C:\out\a.png" gives "C:\out".
// The separator is left off, and user_file_begin puts it back.
std::string folder_of(const std::string& path) {
  const size_t slash = path.find_last_of("\\/");
  if (slash == std::string::npos) return ".";
  return path.substr(0, slash);
}

// Makes the missing levels from the left. For a share such as "\\server\share\out" the early parts
// cannot be made, so their failures are passed over; a failure at the full path is reported. The
// attributes are read again at the end because an existing level may be a plain file.
bool make_folders(const std::string& folder, std::string* error) {
  // Each prefix that ends before a separator, past a drive or share root.
  for (size_t i = 1; i <= folder.size(); ++i) {
    if (i != folder.size() && !is_separator(folder[i])) continue;
    const std::string part = folder.substr(0, i);
    if (part.size() <= 2 && part.back() == ':') continue;
    const std::wstring w = wide(part);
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
  const DWORD attributes = GetFileAttributesW(wide(folder).c_str());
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

// Finds the folder and makes it if needed, so on success it exists. On failure folder may already
// hold a path, and error says what went wrong.
bool platform_output_folder(std::string* folder, std::string* error) {
  const wchar_t* override_dir = _wgetenv(L"SPINDORA_OUTPUT_DIR");
  if (override_dir && *override_dir) {
    *folder = narrow(override_dir);
  } else {
    wchar_t* documents = nullptr;
    const HRESULT result = SHGetKnownFolderPath(documents_folder_id, KF_FLAG_CREATE, nullptr, &documents);
    if (FAILED(result) || !documents) {
      if (documents) CoTaskMemFree(documents);
      *error = "cannot find the Documents folder: " + system_text(static_cast<DWORD>(result));
      return false;
    }
    *folder = narrow(documents) + "\\Spindora";
    CoTaskMemFree(documents);
  }
  while (folder->size() > 3 && is_separator(folder->back())) folder->pop_back();
  // By now trailing separators are gone, except in a path as short as "C:\", so names can be
  // appended with one backslash.
  return make_folders(*folder, error);
}

// Reserves one name per extension, all with the same base, by making the files empty. On success
// they exist and paths lists them in the order of extensions; the caller fills or removes them. On
// failure the files made here are deleted again and paths is empty.
bool platform_new_output_files(const char* what, const std::vector<std::string>& extensions,
                               std::vector<std::string>* paths, std::string* error) {
  std::string folder;
  if (!platform_output_folder(&folder, error)) return false;
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_s(&local, &now);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
  const std::string stem = folder + "\\" + what + "-" + stamp;
  // The stamp counts whole seconds, so a second request within one second meets its own earlier
  // names. The first try has no number, the next ones end in "-2", "-3" and so on up to "-9999".
  for (int number = 1; number < 10000; ++number) {
    const std::string base = number == 1 ? stem : stem + "-" + std::to_string(number);
    paths->clear();
    bool taken = false;
    for (const std::string& extension : extensions) {
      const std::string path = base + extension;
      HANDLE handle = CreateFileW(wide(path).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                  FILE_ATTRIBUTE_NORMAL, nullptr);
      if (handle == INVALID_HANDLE_VALUE) {
        // The code is saved first, because the deletions below may overwrite it.
        const DWORD code = GetLastError();
        // A base is used for the whole set or not at all: if the first extension was free and the
        // second is taken, the first file is removed and the next number is tried for both.
        for (const std::string& made : *paths) DeleteFileW(wide(made).c_str());
        paths->clear();
        if (code == ERROR_FILE_EXISTS || code == ERROR_ALREADY_EXISTS) {
          taken = true;
          break;
        }
        *error = reason("write in the output folder", folder, code);
        return false;
      }
      CloseHandle(handle);
      paths->push_back(path);
    }
    if (!taken) return true;
  }
  *error = "cannot find a free name for " + stem + " in the output folder";
  return false;
}

void platform_remove_file(const std::string& path) { DeleteFileW(wide(path).c_str()); }

// A file being written: handle is open on temporary, and buffer holds the first used bytes not yet
// passed to Windows. Once failed is set it stays set, and failure keeps the first reason for the
// later calls. The record is large and is allocated on the heap by user_file_begin.
struct UserFile {
  std::string target;
  std::string temporary;
  HANDLE handle;
  bool failed;
  std::string failure;
  size_t used;
  unsigned char buffer[256 * 1024];
};

namespace {

// WriteFile may take part of the data, so the loop goes on from done until the whole buffer is
// out. A write of 0 bytes counts as failed, otherwise the loop might not end. On failure used is
// not reset, and failed bars further writes.
bool flush_buffer(UserFile* file) {
  size_t done = 0;
  while (done < file->used) {
    DWORD written = 0;
    const DWORD chunk = static_cast<DWORD>(file->used - done);
    if (!WriteFile(file->handle, file->buffer + done, chunk, &written, nullptr) || written == 0) {
      file->failed = true;
      file->failure = reason("write", file->target, GetLastError());
      return false;
    }
    done += written;
  }
  file->used = 0;
  return true;
}

// Closing comes before deleting, since the file was opened without sharing. A handle already
// closed by user_file_commit is marked INVALID_HANDLE_VALUE and is not closed twice.
void discard(UserFile* file) {
  if (file->handle != INVALID_HANDLE_VALUE) CloseHandle(file->handle);
  DeleteFileW(wide(file->temporary).c_str());
  delete file;
}

}  // namespace

// Returns a record that the caller must end with user_file_commit or user_file_abandon, or null
// with error set. The target is not touched here, so an earlier file of that name stays whole
// while the new one is written.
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
    // For "C:\out\a.png" in process 1234 the first try is "C:\out\.a.png.1234-0.part". The process
    // id keeps programs apart and the attempt number keeps apart several files of one process.
    // Being in the target's folder keeps the final move on one volume.
    file->temporary = folder + "\\." + name + "." + std::to_string(GetCurrentProcessId()) + "-" +
                      std::to_string(attempt) + ".part";
    file->handle = CreateFileW(wide(file->temporary).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                               FILE_ATTRIBUTE_HIDDEN, nullptr);
    if (file->handle != INVALID_HANDLE_VALUE) return file;
    code = GetLastError();
    // Another number helps just against a taken name; a missing folder or denied access would fail
    // the same way each time.
    if (code != ERROR_FILE_EXISTS && code != ERROR_ALREADY_EXISTS) break;
  }
  *error = reason("write in", folder, code);
  delete file;
  return nullptr;
}

// After an error the record still belongs to the caller, who has to abandon or commit it; both
// delete it.
bool user_file_write(UserFile* file, const void* data, size_t size, std::string* error) {
  if (file->failed) {
    *error = file->failure;
    return false;
  }
  const unsigned char* bytes = static_cast<const unsigned char*>(data);
  while (size > 0) {
    // The buffer is emptied when it is full and more data waits. 300 KB into an empty buffer
    // copies 256 KB, flushes, and leaves 44 KB for the next write or the commit.
    if (file->used == sizeof file->buffer && !flush_buffer(file)) {
      *error = file->failure;
      return false;
    }
    size_t n = sizeof file->buffer - file->used;
    if (n > size) n = size;
    std::memcpy(file->buffer + file->used, bytes, n);
    file->used += n;
    bytes += n;
    size -= n;
  }
  return true;
}

// Ends the record whatever happens. Data goes to the disk before the move, so the target's name is
// not given to a file whose contents are still pending. An earlier write error skips these steps
// and is reported here again.
bool user_file_commit(UserFile* file, std::string* error) {
  if (!file->failed) flush_buffer(file);
  if (!file->failed && !FlushFileBuffers(file->handle)) {
    file->failed = true;
    file->failure = reason("write", file->target, GetLastError());
  }
  if (!file->failed) {
    // The handle allows no sharing, so the file could not be renamed while it is open.
    CloseHandle(file->handle);
    file->handle = INVALID_HANDLE_VALUE;
    // The temporary file was hidden; the kept one is not.
    SetFileAttributesW(wide(file->temporary).c_str(), FILE_ATTRIBUTE_NORMAL);
    if (!MoveFileExW(wide(file->temporary).c_str(), wide(file->target).c_str(),
                     MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
      file->failed = true;
      file->failure = reason("write", file->target, GetLastError());
    }
  }
  if (file->failed) {
    *error = file->failure;
    discard(file);
    return false;
  }
  delete file;
  return true;
}

void user_file_abandon(UserFile* file) { discard(file); }

// The whole sequence for data already in memory. A failed write needs the abandon here, while
// user_file_commit cleans up after itself.
bool write_user_file(const std::string& path, const void* data, size_t size, std::string* error) {
  UserFile* file = user_file_begin(path, error);
  if (!file) return false;
  if (!user_file_write(file, data, size, error)) {
    user_file_abandon(file);
    return false;
  }
  return user_file_commit(file, error);
}
