#pragma once

#include <cstddef>
#include <functional>
#include <optional>

// How the engine uses the process's heap: glibc's malloc, or mimalloc where
// the program links it (it replaces malloc for the whole process).
namespace engine::heap {

// Writing a copy gathers every stream in a buffer as large as the stream;
// past glibc's default threshold each one is a fresh mapping, faulted in page
// by page and unmapped again, which cost a third of the run on documents of
// large images. Keeps such buffers (up to 4 MB) in glibc's heap, and lets it
// hold on to 64 MB of free memory (mimalloc keeps them in its own segments
// without being told). Once per process; later calls do nothing.
void keepLargeBuffers();

// Gives the memory the heap holds free back to the system: what the ended
// workers of a run held stays with the heap otherwise (glibc keeps each
// thread's arena, mimalloc the segments of threads that ended), while the
// window lives on. On the thread that made the process (mimalloc takes the
// ended threads' segments back only there); a few milliseconds.
void returnFreeMemory();

// Runs release (which frees much at once, on this thread) so that what it
// frees goes back to the system now: mimalloc otherwise keeps free pages
// among those in use until it touches them again, and the memory stays the
// process's for the rest of a run. Then returnFreeMemory().
void releaseAtOnce(const std::function<void()>& release);

// Has the heap take back, now, what the calling thread freed (mimalloc
// leaves a thread's freed blocks on lists it sorts through later, and holds
// the pages they lie in meanwhile); microseconds. Nothing under another
// heap.
void collectThisThread();

// The bytes the calling thread's allocations hold now, where the heap keeps
// them apart by thread (mimalloc's heap of the thread: a walk of its pages,
// microseconds); none under another heap.
std::optional<size_t> threadBytesInUse();

// The bytes the process's heap holds in use, where the heap says (glibc's
// malloc; its count locks the heap a moment); none under another heap.
std::optional<size_t> processBytesInUse();
// From now on returnFreeMemory() gives nothing back: for a process that ends
// once its runs have (collecting after each of many short runs costs every
// thread of the process the unmapping it brings).
void keepFreeMemory();

} // namespace engine::heap
