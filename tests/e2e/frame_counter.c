/* Preloaded into the program under test: counts the frames it draws (every
   frame, viewer or modeler, starts with one glClear of the colour buffer;
   the modeler's preview clears the depth buffer alone, which is no new
   frame) into a shared file that
   the harness reads, so that tests can wait for frames instead of time. With
   each count it stores the wall-clock time and the process's CPU time (all
   threads, user and system) at that glClear, so that a benchmark can time a
   run of frames of the whole process. Forwards every call to the real
   glClear.

   It also counts the frames presented (SDL_GL_SwapWindow), so that a test
   can tell that nothing is presented while the window is minimized.

   The file holds five 64-bit words: the frame count, a sequence number that
   is odd while the other words are being written, the monotonic clock and
   the process CPU clock in nanoseconds, and the count of frames presented. */
#define _GNU_SOURCE
#include <GL/gl.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <stdint.h>
#include <stdlib.h>
#include <sys/mman.h>
#include <time.h>
#include <unistd.h>

enum { FRAMES, SEQUENCE, WALL_NS, CPU_NS, PRESENTS, WORDS };

static void (*real_clear)(GLbitfield);
static void (*real_swap)(void*);
static volatile uint64_t* counter;
static int tried;

static void open_counter(void) {
  tried = 1;
  const char* path = getenv("SPINDORA_FRAME_COUNTER");
  if (!path) return;
  int fd = open(path, O_RDWR | O_CREAT, 0600);
  if (fd < 0) return;
  if (ftruncate(fd, WORDS * sizeof(uint64_t)) == 0) {
    void* p = mmap(NULL, WORDS * sizeof(uint64_t), PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    if (p != MAP_FAILED) counter = (volatile uint64_t*)p;
  }
  close(fd);
}

static uint64_t nanoseconds(clockid_t clock) {
  struct timespec t;
  clock_gettime(clock, &t);
  return (uint64_t)t.tv_sec * 1000000000u + (uint64_t)t.tv_nsec;
}

void glClear(GLbitfield mask) {
  if (!real_clear) real_clear = (void (*)(GLbitfield))dlsym(RTLD_NEXT, "glClear");
  if (!tried) open_counter();
  if (counter && (mask & GL_COLOR_BUFFER_BIT)) {
    const uint64_t wall = nanoseconds(CLOCK_MONOTONIC);
    const uint64_t cpu = nanoseconds(CLOCK_PROCESS_CPUTIME_ID);
    __atomic_add_fetch(&counter[SEQUENCE], 1, __ATOMIC_ACQ_REL);
    __atomic_store_n(&counter[WALL_NS], wall, __ATOMIC_RELAXED);
    __atomic_store_n(&counter[CPU_NS], cpu, __ATOMIC_RELAXED);
    __atomic_add_fetch(&counter[FRAMES], 1, __ATOMIC_RELAXED);
    __atomic_add_fetch(&counter[SEQUENCE], 1, __ATOMIC_RELEASE);
  }
  if (real_clear) real_clear(mask);
}

void SDL_GL_SwapWindow(void* window) {
  if (!real_swap) real_swap = (void (*)(void*))dlsym(RTLD_NEXT, "SDL_GL_SwapWindow");
  if (!tried) open_counter();
  if (real_swap) real_swap(window);
  if (counter) __atomic_add_fetch(&counter[PRESENTS], 1, __ATOMIC_RELAXED);
}
