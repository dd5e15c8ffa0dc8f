#include "HeapPolicy.h"

#include <atomic>

#include <dlfcn.h>
#include <malloc.h>

namespace engine::heap {

namespace {

// mimalloc's collection when the program links it: looked up, so that the
// engine needs it only where it is there. Once, as the program starts, on
// its main thread: a lookup that fails keeps its error text in the calling
// thread's storage, which a thread that lives to the program's end (where
// a finished run is freed) never gives back.
using Collect = void (*)(bool);
const Collect g_collect = reinterpret_cast<Collect>(::dlsym(RTLD_DEFAULT, "mi_collect"));

std::atomic<bool> g_keep{false};

} // namespace

void keepLargeBuffers() {
    static const bool once = [] {
        mallopt(M_MMAP_THRESHOLD, 4 << 20);
        mallopt(M_TRIM_THRESHOLD, 64 << 20);
        return true;
    }();
    (void)once;
}

void returnFreeMemory() {
    if (g_keep.load())
        return;
    if (g_collect)
        g_collect(true);
    malloc_trim(0);
}

void keepFreeMemory() {
    g_keep = true;
}

} // namespace engine::heap
