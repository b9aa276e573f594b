// The two line formats of revptr: the reverse-mapping name of an address,
// ended by a line feed.
#ifndef REVPTR_REVERSE_NAME_H
#define REVPTR_REVERSE_NAME_H

#include <cstddef>

#include "addrtext.h"

namespace revptr {

// 32 one-character labels and "IP6.ARPA\n".
constexpr std::size_t kIpv6NameLength = 73;
// "255.255.255.255.IN-ADDR.ARPA\n" is the longest IPv4 line.
constexpr std::size_t kIpv4NameMaxLength = 29;
constexpr std::size_t kNameMaxLength = kIpv6NameLength;

// Writes the name of the IPv6 address in all 16 bytes, least significant
// nibble first, uppercase: exactly kIpv6NameLength bytes. Returns that count.
std::size_t format_ipv6_name(const addrtext::AddressBuffer& address, char* line);

// Writes the name of the IPv4 address in bytes 0 to 3, octets reversed and in
// decimal: at most kIpv4NameMaxLength bytes. Returns the count written.
std::size_t format_ipv4_name(const addrtext::AddressBuffer& address, char* line);

}  // namespace revptr

#endif
