/* Preloaded into the program under test: counts the frames it draws (every
   frame, viewer or modeler, starts with one glClear) and the frames it
   presents (SDL_GL_SwapWindow) into a shared file of two counters that the
   harness reads, so that tests can wait for frames instead of time.
   Forwards every call to the real function. */
#define _GNU_SOURCE
#include <GL/gl.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <stdint.h>
#include <stdlib.h>
#include <sys/mman.h>
#include <unistd.h>

static void (*real_clear)(GLbitfield);
static void (*real_swap)(void*);
static volatile uint64_t* counter; /* [0] frames drawn, [1] frames presented */
static int tried;

static void open_counter(void) {
  tried = 1;
  const char* path = getenv("SPINDORA_FRAME_COUNTER");
  if (!path) return;
  int fd = open(path, O_RDWR | O_CREAT, 0600);
  if (fd < 0) return;
  if (ftruncate(fd, 2 * sizeof(uint64_t)) == 0) {
    void* p = mmap(NULL, 2 * sizeof(uint64_t), PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    if (p != MAP_FAILED) counter = (volatile uint64_t*)p;
  }
  close(fd);
}

void glClear(GLbitfield mask) {
  if (!real_clear) real_clear = (void (*)(GLbitfield))dlsym(RTLD_NEXT, "glClear");
  if (!tried) open_counter();
  if (real_clear) real_clear(mask);
  if (counter) __atomic_add_fetch(&counter[0], 1, __ATOMIC_RELAXED);
}

void SDL_GL_SwapWindow(void* window) {
  if (!real_swap) real_swap = (void (*)(void*))dlsym(RTLD_NEXT, "SDL_GL_SwapWindow");
  if (!tried) open_counter();
  if (real_swap) real_swap(window);
  if (counter) __atomic_add_fetch(&counter[1], 1, __ATOMIC_RELAXED);
}
