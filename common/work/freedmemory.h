#pragma once
#ifdef __GLIBC__
#include <malloc.h>
#endif

// Hands the memory the program has freed back to the system, so that the
// resident size falls when a large result goes (a graph cleared, another
// table opened). glibc keeps freed blocks for reuse: those below its mmap
// threshold, which rises to 32 MB as large blocks are freed, and all of its
// per-thread arenas, which the parallel loops fill; only a trim returns them.
inline void releaseFreedMemory()
{
#ifdef __GLIBC__
    malloc_trim(0);
#endif
}
