#include "HeapPolicy.h"

#include <dlfcn.h>
#include <malloc.h>

namespace engine::heap {

void keepLargeBuffers() {
    static const bool once = [] {
        mallopt(M_MMAP_THRESHOLD, 4 << 20);
        mallopt(M_TRIM_THRESHOLD, 64 << 20);
        return true;
    }();
    (void)once;
}

void returnFreeMemory() {
    // mimalloc when the program links it: looked up, so that the engine
    // needs it only where it is there.
    using Collect = void (*)(bool);
    static const auto collect = reinterpret_cast<Collect>(::dlsym(RTLD_DEFAULT, "mi_collect"));
    if (collect)
        collect(true);
    malloc_trim(0);
}

} // namespace engine::heap
