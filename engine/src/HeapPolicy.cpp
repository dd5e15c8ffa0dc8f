#include "HeapPolicy.h"

#include <QScopeGuard>

#include <dlfcn.h>
#include <malloc.h>

#include <atomic>
#include <mutex>

namespace engine::heap {

namespace {

// mimalloc's collection when the program links it: looked up, so that the
// engine needs it only where it is there. Once, as the program starts, on
// its main thread: a lookup that fails keeps its error text in the calling
// thread's storage, which a thread that lives to the program's end (where
// a finished run is freed) never gives back.
using Collect = void (*)(bool);
const Collect g_collect = reinterpret_cast<Collect>(::dlsym(RTLD_DEFAULT, "mi_collect"));

// mimalloc's walk of a heap's areas (see mimalloc.h: mi_heap_area_t), for
// the bytes in use by one thread.
struct HeapArea {
    void* blocks;
    size_t reserved;
    size_t committed;
    size_t used; // blocks in use
    size_t blockSize;
    size_t fullBlockSize;
};
using AreaVisitor = bool (*)(const void* heap, const HeapArea* area, void* block, size_t size,
                             void* arg);
using DefaultHeap = void* (*)();
using VisitBlocks = bool (*)(const void* heap, bool allBlocks, AreaVisitor visitor, void* arg);
// mimalloc's options: decommit_delay (option 15 of mimalloc 2.0) says how
// long the heap waits before it gives pages it has free back to the system.
using OptionGet = long (*)(int);
using OptionSet = void (*)(int, long);
const OptionGet g_optionGet = reinterpret_cast<OptionGet>(::dlsym(RTLD_DEFAULT, "mi_option_get"));
const OptionSet g_optionSet = reinterpret_cast<OptionSet>(::dlsym(RTLD_DEFAULT, "mi_option_set"));
constexpr int kDecommitDelay = 15;

const DefaultHeap g_defaultHeap =
    reinterpret_cast<DefaultHeap>(::dlsym(RTLD_DEFAULT, "mi_heap_get_default"));
const VisitBlocks g_visitBlocks =
    reinterpret_cast<VisitBlocks>(::dlsym(RTLD_DEFAULT, "mi_heap_visit_blocks"));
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

void releaseAtOnce(const std::function<void()>& release) {
    if (!g_optionGet || !g_optionSet) {
        release();
        returnFreeMemory();
        return;
    }
    // The option is the whole heap's: set while any release is under way,
    // put back by the last.
    static std::mutex mutex;
    static int releasing = 0;
    static long delay = 0;
    {
        const std::lock_guard lock(mutex);
        if (releasing++ == 0) {
            delay = g_optionGet(kDecommitDelay);
            g_optionSet(kDecommitDelay, 0);
        }
    }
    const auto restore = qScopeGuard([] {
        const std::lock_guard lock(mutex);
        if (--releasing == 0)
            g_optionSet(kDecommitDelay, delay);
    });
    release();
    returnFreeMemory();
}

void collectThisThread() {
    if (g_collect)
        g_collect(false);
}

std::optional<size_t> threadBytesInUse() {
    if (!g_defaultHeap || !g_visitBlocks)
        return std::nullopt;
    size_t bytes = 0;
    const AreaVisitor add = [](const void*, const HeapArea* area, void* block, size_t, void* arg) {
        if (!block) // the areas only, not each block
            *static_cast<size_t*>(arg) += area->used * area->blockSize;
        return true;
    };
    g_visitBlocks(g_defaultHeap(), false, add, &bytes);
    return bytes;
}

std::optional<size_t> processBytesInUse() {
    if (g_collect)
        return std::nullopt; // glibc's heap holds next to nothing of ours
    const struct mallinfo2 info = mallinfo2();
    const size_t bytes = info.uordblks + info.hblkhd;
    // A sanitizer's heap answers nothing here.
    if (bytes == 0)
        return std::nullopt;
    return bytes;
}

void keepFreeMemory() {
    g_keep = true;
}

} // namespace engine::heap
