// The high-resolution counter and the millisecond clock in the browser:
// performance.now(), in microseconds for the counter.
#include <emscripten.h>

#include "platform/platform.h"

int64_t platform_counter_frequency() { return 1000000; }
int64_t platform_counter() { return static_cast<int64_t>(emscripten_get_now() * 1000.0); }
uint32_t platform_milliseconds() { return static_cast<uint32_t>(emscripten_get_now()); }
