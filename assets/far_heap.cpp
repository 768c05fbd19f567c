#include "assets/far_heap.h"

#include <sys/resource.h>
#include <unistd.h>
#if defined(__EMSCRIPTEN__)
#include <emscripten/heap.h>
#else
#include <sys/sysinfo.h>
#endif

#include <cstdio>
#include <cstdlib>

namespace {

int allocations_left = -1;   // -1: no limit set
long blocks_in_use = 0;

constexpr unsigned long long ceiling_32 = 0xFFFFFFFFull;

// MemAvailable from /proc/meminfo in bytes, or 0 when it cannot be read.
unsigned long long mem_available() {
    std::FILE* f = std::fopen("/proc/meminfo", "r");
    if (!f) return 0;
    char line[128];
    unsigned long long kib = 0;
    bool found = false;
    while (std::fgets(line, sizeof line, f)) {
        if (std::sscanf(line, "MemAvailable: %llu kB", &kib) == 1) {
            found = true;
            break;
        }
    }
    std::fclose(f);
    return found ? kib * 1024ull : 0;
}

// Pages of address space and of data (heap plus stack) the process holds
// now, from /proc/self/statm; false when it cannot be read.
bool process_size(unsigned long long& vm_bytes, unsigned long long& data_bytes) {
    std::FILE* f = std::fopen("/proc/self/statm", "r");
    if (!f) return false;
    unsigned long long size = 0, resident = 0, shared = 0, text = 0, lib = 0, data = 0;
    int got = std::fscanf(f, "%llu %llu %llu %llu %llu %llu", &size, &resident, &shared, &text, &lib, &data);
    std::fclose(f);
    if (got != 6) return false;
    unsigned long long page = static_cast<unsigned long long>(sysconf(_SC_PAGESIZE));
    vm_bytes = size * page;
    data_bytes = data * page;
    return true;
}

unsigned long long headroom(rlim_t limit, unsigned long long used) {
    if (limit == RLIM_INFINITY) return ~0ull;
    unsigned long long l = static_cast<unsigned long long>(limit);
    return l > used ? l - used : 0;
}

}   // namespace

void* farmalloc(unsigned long n) {
    if (allocations_left == 0) return nullptr;
    if (allocations_left > 0) --allocations_left;
    void* block = std::malloc(n ? n : 1);   // a block of its own even for 0 bytes
    if (block) ++blocks_in_use;
    return block;
}

void farfree(void* block) {
    if (block) --blocks_in_use;
    std::free(block);
}

// The least of: memory the system can still give without swapping, and the
// room left under the process's address-space and data limits.
unsigned long farcoreleft() {
    unsigned long long left = mem_available();
#if defined(__EMSCRIPTEN__)
    // In a browser: what the WebAssembly memory may still grow by.
    if (left == 0) left = emscripten_get_heap_max() - emscripten_get_heap_size();
#else
    if (left == 0) {
        struct sysinfo info;
        if (sysinfo(&info) == 0)
            left = (static_cast<unsigned long long>(info.freeram) + info.bufferram) * info.mem_unit;
    }
#endif
    unsigned long long vm = 0, data = 0;
    if (process_size(vm, data)) {
        struct rlimit as_limit, data_limit;
        if (getrlimit(RLIMIT_AS, &as_limit) == 0) {
            unsigned long long room = headroom(as_limit.rlim_cur, vm);
            if (room < left) left = room;
        }
        if (getrlimit(RLIMIT_DATA, &data_limit) == 0) {
            unsigned long long room = headroom(data_limit.rlim_cur, data);
            if (room < left) left = room;
        }
    }
    return static_cast<unsigned long>(left > ceiling_32 ? ceiling_32 : left);
}

void far_heap_fail_after(int n) { allocations_left = n < 0 ? 0 : n; }

void far_heap_reset() { allocations_left = -1; }

long far_heap_blocks_in_use() { return blocks_in_use; }
