// Files on Windows: UTF-8 paths turned into UTF-16 for the wide calls,
// opening that never waits on anything but a disk file, and the folders the
// program looks in for its data.
#include <fcntl.h>
#include <io.h>

#include <cstdio>
#include <string>

#include "platform/platform.h"
#include "platform/win32_backend.h"

namespace {

std::wstring wide(const char* text) {
  const int length = MultiByteToWideChar(CP_UTF8, 0, text, -1, nullptr, 0);
  if (length <= 0) return std::wstring();
  std::wstring out(static_cast<size_t>(length), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, text, -1, &out[0], length);
  out.resize(static_cast<size_t>(length - 1));
  return out;
}

void to_utf8(const wchar_t* text, char* out, int out_size) {
  if (WideCharToMultiByte(CP_UTF8, 0, text, -1, out, out_size, nullptr, nullptr) <= 0) out[0] = '\0';
}

HANDLE open_for_reading(const char* path) {
  if (path == nullptr) return INVALID_HANDLE_VALUE;
  const std::wstring name = wide(path);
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
    _close(fd);
    return nullptr;
  }
  if (size != nullptr) *size = static_cast<uint64_t>(bytes.QuadPart);
  return stream;
}

const char* platform_program_folder() {
  static char folder[3 * MAX_PATH + 1] = "";
  wchar_t path[MAX_PATH + 1];
  const DWORD length = GetModuleFileNameW(nullptr, path, MAX_PATH + 1);
  if (length == 0 || length > MAX_PATH) return "";
  DWORD slash = length;
  while (slash > 0 && path[slash - 1] != L'\\' && path[slash - 1] != L'/') --slash;
  if (slash == 0) return "";
  path[slash] = L'\0';
  to_utf8(path, folder, sizeof folder);
  return folder;
}

const char* platform_working_folder() {
  static char folder[3 * MAX_PATH + 1] = "";
  wchar_t path[MAX_PATH + 1];
  const DWORD length = GetCurrentDirectoryW(MAX_PATH + 1, path);
  if (length == 0 || length > MAX_PATH) return "";
  to_utf8(path, folder, sizeof folder);
  return folder;
}
