// Message boxes on Win32. The texts are UTF-8 (the Slovak ones have
// accented letters); they go through MessageBoxW so that they read the same
// on every system, whatever its ANSI code page (Windows-1250 bytes through
// MessageBoxA turn "č" into "è" on a Western system).
#include <cstdio>
#include <string>

#include "platform/platform.h"
#include "platform/win32/win32_backend.h"

namespace {

std::wstring wide(const char* utf8) {
  if (!utf8 || !*utf8) return std::wstring();
  int length = MultiByteToWideChar(CP_UTF8, 0, utf8, -1, nullptr, 0);
  if (length <= 0) return std::wstring();
  std::wstring text(static_cast<size_t>(length), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, utf8, -1, &text[0], length);
  text.resize(static_cast<size_t>(length - 1));  // drop the terminator
  return text;
}

}  // namespace

// The style bits and answers of platform.h are those of MessageBox.
int platform_message_box(const char* text, const char* caption, unsigned style) {
  const bool yes_no = (style & 0xF) == BOX_YESNO;
  const int default_answer = yes_no ? ANSWER_NO : ANSWER_OK;
  const std::wstring wide_text = wide(text);
  const std::wstring wide_caption = wide(caption);
  int answer = MessageBoxW(nullptr, wide_text.c_str(), wide_caption.c_str(), style);
  if (answer == 0) {
    std::fprintf(stderr, "%s: %s\n", caption ? caption : "", text ? text : "");
    return default_answer;
  }
  return answer;
}
