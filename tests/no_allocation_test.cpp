// Parsing and formatting allocate nothing (allocation_count.cpp counts).

#include <gtest/gtest.h>

#include <cstring>

#include "addrtext.h"
#include "allocation_count.h"

namespace {

// Failures must allocate nothing too, so the inputs mix texts that parse with texts that are
// refused, and the totals at the end show that each path really ran.
TEST(NoAllocation, EveryEntry) {
    const char* const texts[] = {"2001:db8::1", "1:2:3:4:5:6:7:8:", "::ffff:192.0.2.1",
                                 "192.0.2.1",   "1::2::3",          "",
                                 "\xff",        "255.255.255.256"};
    addrtext::AddressBuffer address{};
    char name[ADDRTEXT_REVERSE_NAME_SIZE];
    std::size_t written = 0;
    int names_read = 0;
    int zones_written = 0;
    int zones_read = 0;
    int record_names = 0;
    // From here to the disarming, results go into plain ints only; a gtest assertion may allocate
    // and would be counted.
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
        // Family 0 is neither AF_INET nor AF_INET6, so these two take the path for an unsupported
        // family.
        addrtext::parse_address(0, text, address);
        addrtext::reverse_name(0, address, name, sizeof name);
    }
    // Prefixes, each of their zones, and the zones read back.
    for (const char* text : {"2001:db8::/30", "192.0.2.64/26", "::/0", "10.0.0.0/08", "192.0.2.64/24"}) {
        unsigned length = 0;
        addrtext::parse_prefix_n(text, std::strlen(text), address, length);
        const int family = addrtext::parse_prefix(text, address, length);
        if (family == 0) {
            continue;
        }
        record_names += addrtext::classless_zone(family, address, length, name, sizeof name) > 0;
        record_names += addrtext::owner_name(family, address, length, name, sizeof name) > 0;
        for (std::size_t i = 0; i < addrtext::reverse_zone_count(family, length); ++i) {
            zones_written += addrtext::reverse_zone(family, address, length, i, name, sizeof name) > 0;
            // Kept apart from address and length, which later rounds of this loop still need.
            addrtext::AddressBuffer zone{};
            unsigned zone_length = 0;
            zones_read += addrtext::parse_reverse_zone(name, zone, zone_length) == family;
            zones_read +=
                addrtext::parse_reverse_zone_n(name, std::strlen(name), zone, zone_length) == family;
        }
    }
    allocation_count::armed = false;
    EXPECT_EQ(allocation_count::allocations, 0);
    // Four texts parse. An IPv6 name is 32 digits with dots plus "ip6.arpa", 64 + 8 = 72;
    // 1.2.0.192.in-addr.arpa is 22.
    EXPECT_EQ(written, 3 * 72 + 22);
    EXPECT_EQ(names_read, 8);
    // The /30 is split at the next digit boundary, /32, into 2^2 = 4 zones; the /26 into 2^6 = 64
    // single addresses; ::/0 is one. The last two prefixes are refused and add none.
    EXPECT_EQ(zones_written, 4 + 64 + 1);
    EXPECT_EQ(zones_read, 2 * zones_written);
    EXPECT_EQ(record_names, 3);  // 64/26.2.0.192.IN-ADDR.ARPA, its owner 64, ::/0's owner
}

}  // namespace
