// The high-resolution counter and the millisecond clock on Win32: the
// performance counter, and the multimedia clock for systems without one.
#include "platform/platform.h"
#include "platform/win32/win32_backend.h"

#include <mmsystem.h>

int64_t platform_counter_frequency() {
  LARGE_INTEGER frequency;
  if (!QueryPerformanceFrequency(&frequency)) return 0;
  return static_cast<int64_t>(frequency.QuadPart);
}

int64_t platform_counter() {
  LARGE_INTEGER count;
  if (!QueryPerformanceCounter(&count)) return 0;
  return static_cast<int64_t>(count.QuadPart);
}

uint32_t platform_milliseconds() { return static_cast<uint32_t>(timeGetTime()); }
