// Spindora: an interactive viewer and modeler of surfaces of revolution.
//
// Before anything else, the heap is told to keep what it is given back.
// Mesa's immediate mode takes and frees large vertex buffers on every flush;
// with glibc's defaults each one is a fresh mmap, or freed memory at the top
// of the heap is trimmed, and the next frame faults the pages in again: a
// sixth of the CPU time of a gallery frame went to those faults in the
// kernel. A fixed mmap threshold above those buffers and a trim threshold
// far above the program's working set keep the pages mapped from frame to
// frame. SPINDORA_DEFAULT_HEAP=1 leaves glibc's defaults in place (for the
// benchmark's comparison). Under AddressSanitizer the sanitizer's allocator
// replaces malloc and mallopt changes nothing.
#include <cstdlib>
#include <cstring>
#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include "app/main_loop.h"

int main() {
#if defined(__GLIBC__)
  const char* default_heap = std::getenv("SPINDORA_DEFAULT_HEAP");
  if (!default_heap || std::strcmp(default_heap, "1") != 0) {
    mallopt(M_MMAP_THRESHOLD, 32 * 1024 * 1024);
    mallopt(M_TRIM_THRESHOLD, 256 * 1024 * 1024);
  }
#endif
  return spindora_main();
}
