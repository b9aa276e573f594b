// Calls one library entry a given number of times on the texts of one kind,
// in turn, for bench/instructions to count the instructions of one call:
//   entry_loop ENTRY/KIND COUNT
//   entry_loop --kernel            (the name of the kernel in use)
// The entries and the kinds of text they take are the tables below; with no
// arguments it lists every ENTRY/KIND. The kind "mix" takes the texts of
// all the entry's kinds in turn. Beside the library's entries stands the C
// library's inet_pton, where the system has one: a black box on the same
// addresses, an anchor for the figures, called here and nowhere else.

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "addrtext.h"

#if __has_include(<arpa/inet.h>)
#include <arpa/inet.h>
#define REVPTR_ANCHOR_INET_PTON 1
#endif

namespace {

struct Kind {
    const char* name;
    const char* texts[4];  // up to four, ended by a null
};

// Addresses, each kind in the forms users' files hold.
const Kind kAddresses[] = {
    {"ipv6-full4", {"2001:0db8:85a3:0000:0000:8a2e:0370:7334", "fe80:0000:0000:0000:0202:b3ff:fe1e:8329"}},
    {"ipv6-full", {"2001:db8:85a3:0:0:8a2e:370:7334", "fe80:0:0:0:202:b3ff:fe1e:8329"}},
    {"ipv6-compressed", {"2001:db8:85a3::8a2e:370:7334", "fe80::202:b3ff:fe1e:8329", "2001:db8::1"}},
    {"ipv6-mapped", {"::ffff:192.0.2.128", "::ffff:10.0.0.1"}},
    {"ipv4", {"192.0.2.128", "10.0.0.1", "255.255.255.255"}},
};
const Kind kNames[] = {
    {"ipv6", {"4.3.3.7.0.7.3.0.E.2.A.8.0.0.0.0.0.0.0.0.3.A.5.8.8.B.D.0.1.0.0.2.IP6.ARPA"}},
    {"ipv6-lower", {"4.3.3.7.0.7.3.0.e.2.a.8.0.0.0.0.0.0.0.0.3.a.5.8.8.b.d.0.1.0.0.2.ip6.arpa."}},
    {"ipv4", {"128.2.0.192.IN-ADDR.ARPA", "1.0.0.10.IN-ADDR.ARPA"}},
};
const Kind kPrefixes[] = {
    {"ipv6", {"2001:db8:85a3::/48", "2001:db8::/32", "2001:db8:0:1::/64"}},
    {"ipv4", {"192.0.2.0/24", "10.0.0.0/8", "100.64.0.0/10"}},
};
const Kind kZones[] = {
    {"ipv6", {"3.A.5.8.8.B.D.0.1.0.0.2.IP6.ARPA", "8.B.D.0.1.0.0.2.IP6.ARPA"}},
    {"ipv4", {"2.0.192.IN-ADDR.ARPA", "10.IN-ADDR.ARPA"}},
};

addrtext::AddressBuffer address;
unsigned length_out;

// One call on a text of the given length and family (for parse_address);
// the results are summed, so that no call is left out.
using Call = long (*)(const char* text, std::size_t length, int family);

struct Entry {
    const char* name;
    const Kind* kinds;
    std::size_t kind_count;
    Call call;
};

template <std::size_t N>
constexpr std::size_t count(const Kind (&)[N]) {
    return N;
}

const Entry kEntries[] = {
    {"parse_address", kAddresses, count(kAddresses),
     [](const char* text, std::size_t, int family) -> long {
         return addrtext_parse_address(family, text, &address);
     }},
    {"parse_address_n", kAddresses, count(kAddresses),
     [](const char* text, std::size_t length, int family) -> long {
         return addrtext_parse_address_n(family, text, length, &address);
     }},
    {"parse_any", kAddresses, count(kAddresses),
     [](const char* text, std::size_t, int) -> long { return addrtext_parse_any(text, &address); }},
    {"parse_any_n", kAddresses, count(kAddresses),
     [](const char* text, std::size_t length, int) -> long {
         return addrtext_parse_any_n(text, length, &address);
     }},
#ifdef REVPTR_ANCHOR_INET_PTON
    {"inet_pton", kAddresses, count(kAddresses),
     [](const char* text, std::size_t, int family) -> long { return inet_pton(family, text, address.bytes); }},
#endif
    {"parse_reverse_name", kNames, count(kNames),
     [](const char* text, std::size_t, int) -> long { return addrtext_parse_reverse_name(text, &address); }},
    {"parse_reverse_name_n", kNames, count(kNames),
     [](const char* text, std::size_t length, int) -> long {
         return addrtext_parse_reverse_name_n(text, length, &address);
     }},
    {"parse_prefix", kPrefixes, count(kPrefixes),
     [](const char* text, std::size_t, int) -> long {
         return addrtext_parse_prefix(text, &address, &length_out);
     }},
    {"parse_prefix_n", kPrefixes, count(kPrefixes),
     [](const char* text, std::size_t length, int) -> long {
         return addrtext_parse_prefix_n(text, length, &address, &length_out);
     }},
    {"parse_reverse_zone", kZones, count(kZones),
     [](const char* text, std::size_t, int) -> long {
         return addrtext_parse_reverse_zone(text, &address, &length_out);
     }},
    {"parse_reverse_zone_n", kZones, count(kZones),
     [](const char* text, std::size_t length, int) -> long {
         return addrtext_parse_reverse_zone_n(text, length, &address, &length_out);
     }},
};

// The formatters, on one address or prefix each; the text writers on each
// address of the bench's kinds of text in turn (as parsed into these).
char name[ADDRTEXT_REVERSE_NAME_SIZE];
char text[ADDRTEXT_PREFIX_TEXT_SIZE];
addrtext::AddressBuffer ipv6_addresses[16];
addrtext::AddressBuffer ipv4_addresses[16];
std::size_t ipv6_count = 0;
std::size_t ipv4_count = 0;
std::size_t turn = 0;
addrtext::AddressBuffer prefix48;
const struct {
    const char* name;
    long (*call)();
} kFormatters[] = {
    {"format_address/ipv6",
     [] {
         turn = turn + 1 == ipv6_count ? 0 : turn + 1;
         return static_cast<long>(
             addrtext_format_address(AF_INET6, &ipv6_addresses[turn], text, sizeof text));
     }},
    {"format_address/ipv4",
     [] {
         turn = turn + 1 == ipv4_count ? 0 : turn + 1;
         return static_cast<long>(addrtext_format_address(AF_INET, &ipv4_addresses[turn], text, sizeof text));
     }},
    {"format_prefix/ipv6-48",
     [] { return static_cast<long>(addrtext_format_prefix(AF_INET6, &prefix48, 48, text, sizeof text)); }},
    {"reverse_name/ipv6",
     [] { return static_cast<long>(addrtext_reverse_name(AF_INET6, &address, name, sizeof name)); }},
    {"reverse_name/ipv4",
     [] { return static_cast<long>(addrtext_reverse_name(AF_INET, &address, name, sizeof name)); }},
    {"reverse_zone_count/ipv6", [] { return static_cast<long>(addrtext_reverse_zone_count(AF_INET6, 46)); }},
    {"reverse_zone/ipv6-48",
     [] { return static_cast<long>(addrtext_reverse_zone(AF_INET6, &address, 48, 0, name, sizeof name)); }},
    {"reverse_zone/ipv6-46-index-3",
     [] { return static_cast<long>(addrtext_reverse_zone(AF_INET6, &address, 46, 3, name, sizeof name)); }},
    {"reverse_zone/ipv4-24",
     [] { return static_cast<long>(addrtext_reverse_zone(AF_INET, &address, 24, 0, name, sizeof name)); }},
};

// The texts of one kind of an entry, or of all its kinds for "mix", each
// with its length.
struct Texts {
    const char* text[16];
    std::size_t length[16];
    int family[16];
    std::size_t count = 0;
};

bool texts_of(const Entry& entry, const std::string& kind, Texts& texts) {
    for (std::size_t k = 0; k < entry.kind_count; ++k) {
        if (kind != "mix" && kind != entry.kinds[k].name) {
            continue;
        }
        for (const char* text : entry.kinds[k].texts) {
            if (text != nullptr) {
                texts.text[texts.count] = text;
                texts.family[texts.count] = std::strchr(text, ':') != nullptr ? AF_INET6 : AF_INET;
                texts.length[texts.count++] = std::strlen(text);
            }
        }
    }
    return texts.count > 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 2 && std::strcmp(argv[1], "--kernel") == 0) {
        std::printf("%s\n", addrtext_kernel_name());  // the library's, for bench/instructions
        return 0;
    }
    if (argc != 3) {
        for (const Entry& entry : kEntries) {
            for (std::size_t k = 0; k < entry.kind_count; ++k) {
                std::printf("%s/%s\n", entry.name, entry.kinds[k].name);
            }
            std::printf("%s/mix\n", entry.name);
        }
        for (const auto& formatter : kFormatters) {
            std::printf("%s\n", formatter.name);
        }
        return argc == 1 ? 0 : 2;
    }
    const std::string wanted = argv[1];
    const long calls = std::atol(argv[2]);
    for (const Kind& kind : kAddresses) {
        for (const char* address_text : kind.texts) {
            if (address_text != nullptr) {
                const bool ipv6 = std::strchr(address_text, ':') != nullptr;
                addrtext_parse_address(ipv6 ? AF_INET6 : AF_INET, address_text,
                                       ipv6 ? &ipv6_addresses[ipv6_count++] : &ipv4_addresses[ipv4_count++]);
            }
        }
    }
    addrtext_parse_address(AF_INET6, "2001:db8:85a3:8d3:1319:8a2e:370:7348", &address);
    addrtext_parse_address(AF_INET6, "2001:db8:85a3::", &prefix48);
    long sum = 0;
    for (const auto& formatter : kFormatters) {
        if (wanted == formatter.name) {
            for (long i = 0; i < calls; ++i) {
                sum += formatter.call() != 0;
            }
            return sum == calls ? 0 : 1;
        }
    }
    const std::size_t slash = wanted.find('/');
    for (const Entry& entry : kEntries) {
        Texts texts;
        if (wanted.compare(0, slash, entry.name) != 0 || !texts_of(entry, wanted.substr(slash + 1), texts)) {
            continue;
        }
        // Every text is accepted: the sum counts the calls that accept.
        for (long i = 0, t = 0; i < calls; ++i, t = t + 1 == static_cast<long>(texts.count) ? 0 : t + 1) {
            sum += entry.call(texts.text[t], texts.length[t], texts.family[t]) != 0;
        }
        return sum == calls ? 0 : 1;
    }
    return 2;
}
