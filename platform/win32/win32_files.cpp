// Files on Windows: UTF-8 paths turned into UTF-16 for the wide calls (so
// that names outside the ANSI code page open), opening that never waits on
// anything but a disk file, the folders the program looks in for its data,
// reading a user's file whole (only a disk file: a folder or a named pipe is
// refused before any read) and the newest file of a folder (from
// FindFirstFileW's listing).
#include <fcntl.h>
#include <io.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "platform/file_reading.h"
#include "platform/files.h"
#include "platform/win32/win32_backend.h"

namespace {

// The system's text of the last error, as one UTF-8 line.
std::string last_error_text() {
  // Read before anything else, since FormatMessageW sets the last error itself when it fails.
  const DWORD error = GetLastError();
  wchar_t text[256] = L"";
  DWORD length = FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, error, 0, text,
                                sizeof text / sizeof text[0], nullptr);
  // System texts end in a full stop and a line break: "Access is denied.\r\n" becomes "Access is
  // denied", which fits inside a longer message.
  while (length > 0 && (text[length - 1] == L'\n' || text[length - 1] == L'\r' || text[length - 1] == L' ' ||
                        text[length - 1] == L'.')) {
    text[--length] = L'\0';
  }
  // Without a text, or with nothing left after trimming, the number stands in: "error 5".
  if (length == 0) return "error " + std::to_string(static_cast<unsigned long>(error));
  return win32_utf8(text);
}

// A null, empty or malformed path and a failed open all give INVALID_HANDLE_VALUE, so callers test
// one value. Sharing for writing lets a file open that another program is still writing.
// OPEN_EXISTING never creates one.
HANDLE open_for_reading(const char* path) {
  if (path == nullptr) return INVALID_HANDLE_VALUE;
  const std::wstring name = win32_wide(path);
  if (name.empty()) return INVALID_HANDLE_VALUE;
  return CreateFileW(name.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                     FILE_ATTRIBUTE_NORMAL, nullptr);
}

}  // namespace

bool platform_file_opens(const char* path) {
  HANDLE file = open_for_reading(path);
  if (file == INVALID_HANDLE_VALUE) return false;
  CloseHandle(file);
  return true;
}

// Ownership moves from the handle to the descriptor and then to the stream, so each failure closes
// only the current owner. On success the caller's fclose releases all three. *size is written only
// on success.
std::FILE* platform_open_regular_file(const char* path, uint64_t* size) {
  HANDLE file = open_for_reading(path);
  if (file == INVALID_HANDLE_VALUE) return nullptr;
  // Pipes and character devices (a FIFO, as Wine shows one; CON, NUL) are
  // not files to read an image from.
  LARGE_INTEGER bytes;
  if (GetFileType(file) != FILE_TYPE_DISK || !GetFileSizeEx(file, &bytes)) {
    CloseHandle(file);
    return nullptr;
  }
  const int fd = _open_osfhandle(reinterpret_cast<intptr_t>(file), _O_RDONLY | _O_BINARY);
  if (fd < 0) {
    CloseHandle(file);
    return nullptr;
  }
  std::FILE* stream = _fdopen(fd, "rb");
  if (stream == nullptr) {
    // The descriptor owns the handle by now; a CloseHandle as well would close it twice.
    _close(fd);
    return nullptr;
  }
  if (size != nullptr) *size = static_cast<uint64_t>(bytes.QuadPart);
  return stream;
}

// Returns a static buffer that the next call writes again. A UTF-16 unit takes at most 3 bytes in
// UTF-8, so 3 * MAX_PATH + 1 holds the longest path accepted here.
const char* platform_program_folder() {
  static char folder[3 * MAX_PATH + 1] = "";
  wchar_t path[MAX_PATH + 1];
  const DWORD length = GetModuleFileNameW(nullptr, path, MAX_PATH + 1);
  // A path that was cut short reports the full buffer size, MAX_PATH + 1, and counts as a failure.
  if (length == 0 || length > MAX_PATH) return "";
  DWORD slash = length;
  while (slash > 0 && path[slash - 1] != L'\\' && path[slash - 1] != L'/') --slash;
  if (slash == 0) return "";
  // Cuts after the last separator and keeps it: "C:\Games\a.exe" gives slash = 9 and "C:\Games\".
  path[slash] = L'\0';
  std::snprintf(folder, sizeof folder, "%s", win32_utf8(path).c_str());
  return folder;
}

const char* platform_working_folder() {
  static char folder[3 * MAX_PATH + 1] = "";
  wchar_t path[MAX_PATH + 1];
  const DWORD length = GetCurrentDirectoryW(MAX_PATH + 1, path);
  // When the buffer is too small the call returns the size it needs, which is above MAX_PATH.
  if (length == 0 || length > MAX_PATH) return "";
  std::snprintf(folder, sizeof folder, "%s", win32_utf8(path).c_str());
  return folder;
}


std::wstring win32_wide(const char* utf8) {
  // The -1 makes the length include the terminator: "abc" gives 4, an empty text 1, malformed
  // UTF-8 0. The flag makes bad bytes fail instead of being replaced, which would name a different
  // file.
  const int length = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8, -1, nullptr, 0);
  if (length <= 1) return std::wstring();
  std::wstring text(static_cast<size_t>(length), L'\0');
  MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8, -1, &text[0], length);
  text.resize(static_cast<size_t>(length - 1));
  return text;
}

std::string win32_utf8(const wchar_t* text) {
  const int size = WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
  if (size <= 1) return std::string();
  std::string out(static_cast<size_t>(size), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text, -1, &out[0], size, nullptr, nullptr);
  // Drops the terminator that the call wrote and counted: "č" gives size 3 and a string of 2
  // bytes.
  out.resize(static_cast<size_t>(size - 1));
  return out;
}

bool platform_read_file(const char* path, size_t max_bytes, std::string* contents, std::string* reason) {
  const std::wstring name = win32_wide(path);
  if (name.empty()) {
    *reason = "not a valid file name";
    return false;
  }
  const DWORD attributes = GetFileAttributesW(name.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) {
    *reason = last_error_text();
    return false;
  }
  // Checked before opening, because CreateFileW without backup semantics refuses a folder with a
  // plain access error, a misleading reason.
  if (attributes & FILE_ATTRIBUTE_DIRECTORY) {
    *reason = "is a folder";
    return false;
  }
  HANDLE file = CreateFileW(name.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    *reason = last_error_text();
    return false;
  }
  bool ok = false;
  LARGE_INTEGER size;
  // The type comes first, as a size means something only for a disk file and a read from a pipe
  // could wait. A file of exactly max_bytes is still accepted.
  if (GetFileType(file) != FILE_TYPE_DISK) {
    *reason = "not a regular file";
  } else if (!GetFileSizeEx(file, &size)) {
    *reason = last_error_text();
  } else if (static_cast<unsigned long long>(size.QuadPart) > max_bytes) {
    *reason = larger_than(max_bytes);
  } else {
    // At the end of the file ReadFile succeeds with 0 bytes, so *got = 0 with true means the end,
    // not an error.
    auto read_some = [file](char* buffer, size_t capacity, size_t* got, std::string* why) {
      DWORD read = 0;
      if (!ReadFile(file, buffer, static_cast<DWORD>(capacity), &read, nullptr)) {
        *why = last_error_text();
        return false;
      }
      *got = read;
      return true;
    };
    ok = read_to_end(static_cast<uint64_t>(size.QuadPart), max_bytes, read_some, contents, reason);
  }
  // Every branch above arrives here, and the error texts are already taken, so closing cannot
  // change them.
  CloseHandle(file);
  return ok;
}

bool platform_files_newest_first(const char* folder, const char* extension, std::vector<std::string>* paths,
                                 std::string* reason) {
  paths->clear();
  const std::wstring pattern = win32_wide((std::string(folder) + "\\*" + extension).c_str());
  if (pattern.empty()) {
    *reason = "not a valid folder name";
    return false;
  }
  WIN32_FIND_DATAW found;
  HANDLE search = FindFirstFileW(pattern.c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) {
    // No match is a success with an empty list; a folder that does not exist reports a different
    // error and fails below.
    if (GetLastError() == ERROR_FILE_NOT_FOUND) return true;
    *reason = std::string("cannot list ") + folder + ": " + last_error_text();
    return false;
  }
  const std::wstring wide_extension = win32_wide(extension);
  std::vector<std::pair<ULONGLONG, std::wstring>> files;
  do {
    // In a do-while, continue goes to the FindNextFileW test, so a skipped entry still advances
    // the search.
    if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) continue;
    const std::wstring name = found.cFileName;
    // The pattern also matches longer extensions ("*.spdcurve" finds
    // ".spdcurve2" through the short name): check the end exactly.
    if (name.size() <= wide_extension.size() || name[0] == L'.' ||
        name.compare(name.size() - wide_extension.size(), wide_extension.size(), wide_extension) != 0) {
      continue;
    }
    // The two 32-bit halves become one comparable number; the cast comes before the shift because
    // shifting a 32-bit value by 32 is undefined.
    const ULONGLONG when =
        (static_cast<ULONGLONG>(found.ftLastWriteTime.dwHighDateTime) << 32) | found.ftLastWriteTime.dwLowDateTime;
    files.emplace_back(when, name);
  } while (FindNextFileW(search, &found));
  FindClose(search);
  // Equal times fall back to the name, descending, so the order does not depend on the listing:
  // "b" comes before "a".
  std::sort(files.begin(), files.end(), [](const std::pair<ULONGLONG, std::wstring>& a,
                                           const std::pair<ULONGLONG, std::wstring>& b) {
    return a.first != b.first ? a.first > b.first : a.second > b.second;
  });
  for (const auto& f : files) paths->push_back(std::string(folder) + "\\" + win32_utf8(f.second.c_str()));
  return true;
}
