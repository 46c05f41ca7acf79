#include "platform/heap_tuning.h"

#include <malloc.h>

namespace platform {

void keep_freed_memory() {
#if defined(__GLIBC__)
  // Blocks up to 32 MiB come from the heap, where they are reused, rather
  // than from a mapping of their own made and dropped each time.
  mallopt(M_MMAP_THRESHOLD, 32 << 20);
  // Give memory back only when a quarter of a gigabyte lies free at the top,
  // and grow the heap 16 MiB at a time.
  mallopt(M_TRIM_THRESHOLD, 256 << 20);
  mallopt(M_TOP_PAD, 16 << 20);
#endif
}

}  // namespace platform
