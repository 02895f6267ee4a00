#include "platform/FreeMemory.h"

#include <cstdlib>  // defines __GLIBC__ where it applies
#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace Platform {

void ReleaseFreeMemory() {
#if defined(__GLIBC__)
  // Zero: keep no slack at the top of the heap; every arena is visited.
  malloc_trim(0);
#endif
}

}  // namespace Platform
