#pragma once

// How the engine uses the C library's heap (glibc's malloc), for the whole
// process.
namespace engine::heap {

// Writing a copy gathers every stream in a buffer as large as the stream;
// past glibc's default threshold each one is a fresh mapping, faulted in page
// by page and unmapped again, which cost a third of the run on documents of
// large images. Keeps such buffers (up to 4 MB) in the heap, and lets it hold
// on to 64 MB of free memory. Once per process; later calls do nothing.
void keepLargeBuffers();

} // namespace engine::heap
