// Counts every operator new in the program and, where the linker wraps them
// (see CMakeLists.txt), malloc, calloc and realloc called from the library's
// own objects. A unit of its own, so that no caller's delete is inlined
// into a free the compiler would take for a mismatch.

#include "allocation_count.h"

#include <cstdlib>
#include <new>

namespace allocation_count {
bool armed = false;
int allocations = 0;
}  // namespace allocation_count

namespace {
void count() {
    if (allocation_count::armed) {
        ++allocation_count::allocations;
    }
}
}  // namespace

// A failed allocation ends the test program: it needs no exceptions.
void* operator new(std::size_t size) {
    count();
    void* p = std::malloc(size == 0 ? 1 : size);
    if (p == nullptr) {
        std::abort();
    }
    return p;
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}

#ifdef REVPTR_WRAP_MALLOC
extern "C" {
void* __real_malloc(std::size_t);
void* __real_calloc(std::size_t, std::size_t);
void* __real_realloc(void*, std::size_t);
void* __wrap_malloc(std::size_t size) {
    count();
    return __real_malloc(size);
}
void* __wrap_calloc(std::size_t n, std::size_t size) {
    count();
    return __real_calloc(n, size);
}
void* __wrap_realloc(void* p, std::size_t size) {
    count();
    return __real_realloc(p, size);
}
}
#endif
