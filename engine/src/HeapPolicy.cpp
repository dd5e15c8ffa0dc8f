#include "HeapPolicy.h"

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

} // namespace engine::heap
