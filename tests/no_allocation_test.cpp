// Parsing and formatting allocate nothing (allocation_count.cpp counts).

#include <gtest/gtest.h>

#include <cstring>

#include "addrtext.h"
#include "allocation_count.h"

namespace {

TEST(NoAllocation, EveryEntry) {
    const char* const texts[] = {"2001:db8::1", "1:2:3:4:5:6:7:8:", "::ffff:192.0.2.1",
                                 "192.0.2.1",   "1::2::3",          "",
                                 "\xff",        "255.255.255.256"};
    addrtext::AddressBuffer address{};
    char name[ADDRTEXT_REVERSE_NAME_SIZE];
    std::size_t written = 0;
    int names_read = 0;
    allocation_count::armed = true;
    for (const char* text : texts) {
        const std::size_t length = std::strlen(text);
        addrtext::parse_address(AF_INET6, text, address);
        addrtext::parse_address_n(AF_INET, text, length, address);
        addrtext::parse_any_n(text, length, address);
        const int family = addrtext::parse_any(text, address);
        if (family != 0) {
            written += addrtext::reverse_name(family, address, name, sizeof name);
            names_read += addrtext::parse_reverse_name(name, address) == family;
            names_read += addrtext::parse_reverse_name_n(name, std::strlen(name), address) == family;
        }
        addrtext::parse_address(0, text, address);
        addrtext::reverse_name(0, address, name, sizeof name);
    }
    allocation_count::armed = false;
    EXPECT_EQ(allocation_count::allocations, 0);
    EXPECT_EQ(written, 3 * 72 + 22);
    EXPECT_EQ(names_read, 8);
}

}  // namespace
