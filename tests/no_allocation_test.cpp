// Parsing and formatting allocate nothing (allocation_count.cpp counts).

#include <gtest/gtest.h>

#include "addrtext.h"
#include "allocation_count.h"
#include "reverse_name.h"

namespace {

TEST(NoAllocation, ParseAndFormat) {
    const char* const texts[] = {"2001:db8::1", "1:2:3:4:5:6:7:8:", "::ffff:192.0.2.1",
                                 "192.0.2.1",   "1::2::3",          "",
                                 "\xff",        "255.255.255.256"};
    addrtext::AddressBuffer address{};
    char line[revptr::kNameMaxLength];
    std::size_t written = 0;
    allocation_count::armed = true;
    for (const char* text : texts) {
        if (addrtext::parse_address(AF_INET6, text, address) == 1) {
            written += revptr::format_ipv6_name(address, line);
        } else if (addrtext::parse_address(AF_INET, text, address) == 1) {
            written += revptr::format_ipv4_name(address, line);
        }
        addrtext::parse_address(0, text, address);
    }
    allocation_count::armed = false;
    EXPECT_EQ(allocation_count::allocations, 0);
    EXPECT_EQ(written, 3 * revptr::kIpv6NameLength + 23);
}

}  // namespace
