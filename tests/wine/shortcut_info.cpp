// A Windows console tool for the Wine tests: prints what a shortcut (.lnk)
// starts, as Explorer reads it through IShellLink:
//   target PATH
//   folder PATH     the working folder the program starts in
// Exit code 2 when the shortcut cannot be read.
//   wine shortcut_info.exe FILE.lnk
#include <windows.h>
#include <objbase.h>
#include <shlobj.h>

#include <cstdio>

namespace {

void print_utf8(const char* label, const wchar_t* text) {
  char utf8[MAX_PATH * 4] = "";
  WideCharToMultiByte(CP_UTF8, 0, text, -1, utf8, sizeof utf8, nullptr, nullptr);
  std::printf("%s %s\n", label, utf8);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: shortcut_info FILE.lnk\n");
    return 1;
  }
  wchar_t file[MAX_PATH];
  MultiByteToWideChar(CP_ACP, 0, argv[1], -1, file, MAX_PATH);
  if (FAILED(CoInitialize(nullptr))) return 2;
  int result = 2;
  IShellLinkW* link = nullptr;
  if (SUCCEEDED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW,
                                 reinterpret_cast<void**>(&link)))) {
    IPersistFile* persist = nullptr;
    if (SUCCEEDED(link->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&persist)))) {
      if (SUCCEEDED(persist->Load(file, STGM_READ))) {
        wchar_t path[MAX_PATH] = L"";
        link->GetPath(path, MAX_PATH, nullptr, SLGP_RAWPATH);
        print_utf8("target", path);
        wchar_t folder[MAX_PATH] = L"";
        link->GetWorkingDirectory(folder, MAX_PATH);
        print_utf8("folder", folder);
        result = 0;
      }
      persist->Release();
    }
    link->Release();
  }
  CoUninitialize();
  return result;
}
