// A Windows console tool for the Wine tests: prints, as UTF-8, the texts of
// the message box that has the given caption, one line for each text
// control, exactly as the box holds them (UTF-16). Exit code 2 when there is
// no such box.
//   wine box_text.exe CAPTION
#include <windows.h>

#include <cstdio>
#include <string>

namespace {

BOOL CALLBACK print_text(HWND control, LPARAM) {
  char class_name[32] = "";
  GetClassNameA(control, class_name, sizeof class_name);
  if (lstrcmpiA(class_name, "Static") != 0) return TRUE;
  wchar_t text[1024];
  int length = GetWindowTextW(control, text, 1024);
  if (length <= 0) return TRUE;
  int bytes = WideCharToMultiByte(CP_UTF8, 0, text, length, nullptr, 0, nullptr, nullptr);
  std::string utf8(static_cast<size_t>(bytes), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text, length, &utf8[0], bytes, nullptr, nullptr);
  std::printf("%s\n", utf8.c_str());
  return TRUE;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: box_text CAPTION\n");
    return 1;
  }
  HWND box = FindWindowA("#32770", argv[1]);  // the dialog class of message boxes
  if (!box) return 2;
  EnumChildWindows(box, print_text, 0);
  return 0;
}
