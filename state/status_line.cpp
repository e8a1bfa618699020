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
  if (platform_milliseconds() - status_line_set_ms >= status_line_shown_ms) {
    status_line[0] = '\0';
    return nullptr;
  }
  return status_line;
}
