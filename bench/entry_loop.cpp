// Calls one library entry a given number of times on a fixed input, for
// bench/instructions to count the instructions of one call:
//   entry_loop ENTRY COUNT
// The entries and their inputs are the table below; with no arguments it
// lists them.

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "addrtext.h"

namespace {

const char kFull[] = "2001:0db8:85a3:0000:0000:8a2e:0370:7334";
const char kQuad[] = "192.0.2.128";
const char kIpv6Name[] = "4.3.3.7.0.7.3.0.E.2.A.8.0.0.0.0.0.0.0.0.3.A.5.8.8.B.D.0.1.0.0.2.IP6.ARPA";
const char kIpv4Name[] = "128.2.0.192.IN-ADDR.ARPA";
const char kIpv6Prefix[] = "2001:db8:85a3::/48";
const char kIpv4Prefix[] = "192.0.2.0/24";
const char kIpv6Zone[] = "3.A.5.8.8.B.D.0.1.0.0.2.IP6.ARPA";
const char kIpv4Zone[] = "2.0.192.IN-ADDR.ARPA";
unsigned length_out;  // where the length entries write

// One call; the result is summed so that no call is left out.
using Entry = long (*)(addrtext::AddressBuffer&, char*);

struct Row {
    const char* name;
    Entry call;
};

const Row kEntries[] = {
    {"parse_address/ipv6-full",
     [](addrtext::AddressBuffer& a, char*) -> long { return addrtext_parse_address(AF_INET6, kFull, &a); }},
    {"parse_address_n/ipv6-full",
     [](addrtext::AddressBuffer& a, char*) -> long {
         return addrtext_parse_address_n(AF_INET6, kFull, sizeof kFull - 1, &a);
     }},
    {"parse_address/ipv4",
     [](addrtext::AddressBuffer& a, char*) -> long { return addrtext_parse_address(AF_INET, kQuad, &a); }},
    {"parse_any/ipv6-full",
     [](addrtext::AddressBuffer& a, char*) -> long { return addrtext_parse_any(kFull, &a); }},
    {"parse_any_n/ipv6-full",
     [](addrtext::AddressBuffer& a, char*) -> long {
         return addrtext_parse_any_n(kFull, sizeof kFull - 1, &a);
     }},
    {"parse_any/ipv4",
     [](addrtext::AddressBuffer& a, char*) -> long { return addrtext_parse_any(kQuad, &a); }},
    {"reverse_name/ipv6",
     [](addrtext::AddressBuffer& a, char* name) -> long {
         return static_cast<long>(addrtext_reverse_name(AF_INET6, &a, name, ADDRTEXT_REVERSE_NAME_SIZE));
     }},
    {"reverse_name/ipv4",
     [](addrtext::AddressBuffer& a, char* name) -> long {
         return static_cast<long>(addrtext_reverse_name(AF_INET, &a, name, ADDRTEXT_REVERSE_NAME_SIZE));
     }},
    {"parse_reverse_name/ipv6",
     [](addrtext::AddressBuffer& a, char*) -> long { return addrtext_parse_reverse_name(kIpv6Name, &a); }},
    {"parse_reverse_name_n/ipv6",
     [](addrtext::AddressBuffer& a, char*) -> long {
         return addrtext_parse_reverse_name_n(kIpv6Name, sizeof kIpv6Name - 1, &a);
     }},
    {"parse_reverse_name/ipv4",
     [](addrtext::AddressBuffer& a, char*) -> long { return addrtext_parse_reverse_name(kIpv4Name, &a); }},
    {"parse_prefix/ipv6",
     [](addrtext::AddressBuffer& a, char*) -> long {
         return addrtext_parse_prefix(kIpv6Prefix, &a, &length_out);
     }},
    {"parse_prefix_n/ipv6",
     [](addrtext::AddressBuffer& a, char*) -> long {
         return addrtext_parse_prefix_n(kIpv6Prefix, sizeof kIpv6Prefix - 1, &a, &length_out);
     }},
    {"parse_prefix/ipv4",
     [](addrtext::AddressBuffer& a, char*) -> long {
         return addrtext_parse_prefix(kIpv4Prefix, &a, &length_out);
     }},
    {"reverse_zone_count/ipv6",
     [](addrtext::AddressBuffer&, char*) -> long {
         return static_cast<long>(addrtext_reverse_zone_count(AF_INET6, 46));
     }},
    {"reverse_zone/ipv6-48",
     [](addrtext::AddressBuffer& a, char* name) -> long {
         return static_cast<long>(
             addrtext_reverse_zone(AF_INET6, &a, 48, 0, name, ADDRTEXT_REVERSE_NAME_SIZE));
     }},
    {"reverse_zone/ipv6-46-index-3",
     [](addrtext::AddressBuffer& a, char* name) -> long {
         return static_cast<long>(
             addrtext_reverse_zone(AF_INET6, &a, 46, 3, name, ADDRTEXT_REVERSE_NAME_SIZE));
     }},
    {"reverse_zone/ipv4-24",
     [](addrtext::AddressBuffer& a, char* name) -> long {
         return static_cast<long>(
             addrtext_reverse_zone(AF_INET, &a, 24, 0, name, ADDRTEXT_REVERSE_NAME_SIZE));
     }},
    {"parse_reverse_zone/ipv6",
     [](addrtext::AddressBuffer& a, char*) -> long {
         return addrtext_parse_reverse_zone(kIpv6Zone, &a, &length_out);
     }},
    {"parse_reverse_zone_n/ipv6",
     [](addrtext::AddressBuffer& a, char*) -> long {
         return addrtext_parse_reverse_zone_n(kIpv6Zone, sizeof kIpv6Zone - 1, &a, &length_out);
     }},
    {"parse_reverse_zone/ipv4",
     [](addrtext::AddressBuffer& a, char*) -> long {
         return addrtext_parse_reverse_zone(kIpv4Zone, &a, &length_out);
     }},
};

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        for (const Row& row : kEntries) {
            std::printf("%s\n", row.name);
        }
        return argc == 1 ? 0 : 2;
    }
    const long count = std::atol(argv[2]);
    for (const Row& row : kEntries) {
        if (std::strcmp(row.name, argv[1]) != 0) {
            continue;
        }
        addrtext::AddressBuffer address;
        addrtext_parse_address(AF_INET6, kFull, &address);
        char name[ADDRTEXT_REVERSE_NAME_SIZE];
        long sum = 0;
        for (long i = 0; i < count; ++i) {
            sum += row.call(address, name);
        }
        return sum == count * row.call(address, name) ? 0 : 1;
    }
    return 2;
}
