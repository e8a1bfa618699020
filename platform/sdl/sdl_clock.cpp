// The high-resolution counter and the millisecond clock on SDL.
#include <SDL.h>

#include "platform/platform.h"

int64_t platform_counter_frequency() { return static_cast<int64_t>(SDL_GetPerformanceFrequency()); }
int64_t platform_counter() { return static_cast<int64_t>(SDL_GetPerformanceCounter()); }
uint32_t platform_milliseconds() { return SDL_GetTicks(); }
