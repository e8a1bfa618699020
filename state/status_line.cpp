// The status line and its clock (see state/status_line.h).
#include "state/status_line.h"

#include <cstdio>
#include <cstring>

#include "platform/platform.h"

char status_line[status_line_capacity] = "";

namespace {
uint32_t status_line_set_ms = 0;  // platform_milliseconds() when it was set
}  // namespace

void set_status_line(const char* text) {
  std::snprintf(status_line, sizeof status_line, "%s", text);
  status_line_set_ms = platform_milliseconds();
  std::fprintf(stderr, "spindora: %s\n", text);
}

const char* current_status_line() {
  if (status_line[0] == '\0') return nullptr;
  // Unsigned subtraction keeps the age right when the millisecond clock wraps past zero.
  if (platform_milliseconds() - status_line_set_ms >= status_line_shown_ms) {
    status_line[0] = '\0';
    return nullptr;
  }
  return status_line;
}

std::string fit_status_line(const char* text, int columns) {
  const std::string line = text ? text : "";
  const size_t room = columns > 0 ? static_cast<size_t>(columns) : 0;
  if (line.size() <= room) return line;
  const std::string dots = "...";
  // The path: from the start of the word with the first separator to the
  // end of the word with the last (a folder's name may hold blanks).
  const size_t first = line.find_first_of("/\\");
  if (first != std::string::npos) {
    const size_t blank = line.rfind(' ', first);
    const size_t start = blank == std::string::npos ? 0 : blank + 1;
    const size_t last = line.find_last_of("/\\");
    const size_t after = line.find(' ', last);
    const size_t end = after == std::string::npos ? line.size() : after;
    const size_t around = start + (line.size() - end) + dots.size();
    if (around < room) {
      const size_t keep = room - around;
      const size_t last_part = end - last;  // the last separator and the name after it
      // Two thirds of the room for the path's end, and at least its last part.
      size_t tail = keep - keep / 3;
      if (tail < last_part) tail = last_part < keep ? last_part : keep;
      const size_t head = keep - tail;
      return line.substr(0, start + head) + dots + line.substr(end - tail);
    }
  }
  if (room <= dots.size()) return line.substr(0, room);
  return line.substr(0, room - dots.size()) + dots;
}
