// Parsing and formatting allocate nothing.
//
// Every operator new in this program is counted, and, where the linker wraps
// them (see CMakeLists.txt), so are malloc, calloc and realloc called from the
// library's own objects.

#include <gtest/gtest.h>

#include <cstdlib>
#include <new>

#include "addrtext.h"
#include "reverse_name.h"

namespace {
bool armed = false;
int allocations = 0;

void count() {
    if (armed) {
        ++allocations;
    }
}
}  // namespace

void* operator new(std::size_t size) {
    count();
    if (void* p = std::malloc(size == 0 ? 1 : size)) {
        return p;
    }
    throw std::bad_alloc();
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

namespace {

TEST(NoAllocation, ParseAndFormat) {
    const char* const texts[] = {"2001:db8::1", "1:2:3:4:5:6:7:8:", "::ffff:192.0.2.1",
                                 "192.0.2.1",   "1::2::3",          "",
                                 "\xff",        "255.255.255.256"};
    addrtext::AddressBuffer address{};
    char line[revptr::kNameMaxLength];
    std::size_t written = 0;
    armed = true;
    for (const char* text : texts) {
        if (addrtext::parse_address(AF_INET6, text, address) == 1) {
            written += revptr::format_ipv6_name(address, line);
        } else if (addrtext::parse_address(AF_INET, text, address) == 1) {
            written += revptr::format_ipv4_name(address, line);
        }
        addrtext::parse_address(0, text, address);
    }
    armed = false;
    EXPECT_EQ(allocations, 0);
    EXPECT_EQ(written, 3 * revptr::kIpv6NameLength + 23);
}

}  // namespace
