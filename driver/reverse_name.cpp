#include "reverse_name.h"

#include <cstring>

namespace revptr {

std::size_t format_ipv6_name(const addrtext::AddressBuffer& address, char* line) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    static constexpr char kSuffix[] = "IP6.ARPA\n";
    char* out = line;
    for (int i = 15; i >= 0; --i) {
        const unsigned byte = address.bytes[i];
        out[0] = kHex[byte & 0x0F];
        out[1] = '.';
        out[2] = kHex[byte >> 4];
        out[3] = '.';
        out += 4;
    }
    std::memcpy(out, kSuffix, sizeof kSuffix - 1);
    return kIpv6NameLength;
}

std::size_t format_ipv4_name(const addrtext::AddressBuffer& address, char* line) {
    static constexpr char kSuffix[] = "IN-ADDR.ARPA\n";
    char* out = line;
    for (int i = 3; i >= 0; --i) {
        // Decimal without leading zeros.
        const unsigned octet = address.bytes[i];
        if (octet >= 100) {
            *out++ = static_cast<char>('0' + octet / 100);
        }
        if (octet >= 10) {
            *out++ = static_cast<char>('0' + octet / 10 % 10);
        }
        *out++ = static_cast<char>('0' + octet % 10);
        *out++ = '.';
    }
    std::memcpy(out, kSuffix, sizeof kSuffix - 1);
    return static_cast<std::size_t>(out - line) + sizeof kSuffix - 1;
}

}  // namespace revptr
