#pragma once

namespace platform {

// Keeps memory that is freed inside the process's heap instead of handing it
// back to the system. The OpenGL driver allocates and frees its large
// per-frame buffers every frame; with the C library's usual thresholds the
// top of the heap is given back and taken again each time, a system call
// and fresh zeroed pages per round. Call once, first thing in main.
void keep_freed_memory();

}  // namespace platform
