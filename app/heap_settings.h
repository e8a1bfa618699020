// The program's heap settings: glibc is told to keep what it is given back.
// Mesa's immediate mode takes and frees large vertex buffers on every flush;
// with glibc's defaults each one is a fresh mmap, or freed memory at the top
// of the heap is trimmed, and the next frame faults the pages in again: a
// sixth of the CPU time of a gallery frame went to those faults in the
// kernel. A fixed mmap threshold above those buffers and a trim threshold
// well above what a frame frees keep the pages mapped from frame to frame.
// The values are the smallest that measured as well as any larger pair in
// process_bench's heap tables: with an mmap threshold of 256 KiB some
// buffers are still mapped afresh each frame; from 1 MiB on, with any trim
// threshold from 8 MiB, no page faults per frame are left. The trim
// threshold of 32 MiB leaves room above that while bounding what the heap
// holds on to. SPINDORA_DEFAULT_HEAP=1 leaves glibc's defaults in place (for
// the benchmark's comparison). Under AddressSanitizer the sanitizer's
// allocator replaces malloc and its mallopt does nothing. The benchmarks
// set the same on every side they compare with the program.
#pragma once

#include <cstdlib>
#include <cstring>
#if defined(__GLIBC__)
#include <malloc.h>
#endif

// Sets the thresholds unless SPINDORA_DEFAULT_HEAP=1; true if it set them.
inline bool use_program_heap_settings() {
#if defined(__GLIBC__)
  const char* default_heap = std::getenv("SPINDORA_DEFAULT_HEAP");
  if (default_heap && std::strcmp(default_heap, "1") == 0) return false;
  mallopt(M_MMAP_THRESHOLD, 1024 * 1024);
  mallopt(M_TRIM_THRESHOLD, 32 * 1024 * 1024);
  return true;
#else
  return false;
#endif
}
