// What the records of a zone need beyond the zone's name: the name of a
// classless (RFC 2317) child zone, and an address's owner name relative to
// the zone that holds it.
//
//   classless-zone = first "/" length "." parent
//
// for an IPv4 prefix of 25 to 31 bits: first is the prefix's last octet in
// decimal, and parent the name of the /24 zone that holds it
// (64/26.2.0.192.IN-ADDR.ARPA). The owner name of an address in a zone is
// the labels of the address's name before the zone's own, without the dot
// after the last of them, or "@" for the zone's own name (a /128 or /32
// zone); in a classless zone it is the last octet alone, as RFC 2317 names
// the child's records.

#include <cerrno>
#include <cstring>

#include "addrtext.h"
#include "labels.h"

namespace addrtext {
namespace {

// "255/31.255.255.255.IN-ADDR.ARPA" and its NUL.
constexpr std::size_t kLongestClasslessZone = 31;

// The text at scratch, of length bytes and a NUL, into name if it fits.
std::size_t put_if_it_fits(const char* scratch, std::size_t length, char* name, std::size_t size) {
    if (size > length) {
        std::memcpy(name, scratch, length + 1);
    }
    return length;
}

// The octet in decimal at out, without a dot; the place after it.
char* put_octet(unsigned octet, char* out) {
    std::memcpy(out, kDecimalLabels.text[octet], 4);
    return out + kDecimalLabels.length[octet] - 1;
}

}  // namespace

std::size_t classless_zone(int family, const AddressBuffer& prefix, unsigned length, char* name,
                           std::size_t size) {
    if (family != AF_INET) {
        errno = family == AF_INET6 ? EINVAL : EAFNOSUPPORT;  // no classless zones under IP6.ARPA
        return 0;
    }
    if (length < 25 || length > 31 || (prefix.bytes[3] & (0xFFu >> (length - 24))) != 0) {
        errno = EINVAL;  // 192.0.2.0/24, 192.0.2.65/26
        return 0;
    }
    char scratch[kLongestClasslessZone + 1];
    char* out = put_octet(prefix.bytes[3], scratch);
    *out++ = '/';
    *out++ = static_cast<char>('0' + length / 10);
    *out++ = static_cast<char>('0' + length % 10);
    *out++ = '.';
    const std::size_t parent = put_ipv4_name(prefix.bytes, 3, out, sizeof scratch - (out - scratch));
    return put_if_it_fits(scratch, static_cast<std::size_t>(out - scratch) + parent, name, size);
}

std::size_t owner_name(int family, const AddressBuffer& address, unsigned zone_length, char* name,
                       std::size_t size) {
    if (family != AF_INET6 && family != AF_INET) {
        errno = EAFNOSUPPORT;
        return 0;
    }
    const unsigned width = family == AF_INET6 ? 128 : 32;
    const unsigned label = family == AF_INET6 ? 4 : 8;
    const bool classless = family == AF_INET && zone_length >= 25 && zone_length <= 31;
    if (zone_length > width || (zone_length % label != 0 && !classless)) {
        errno = EINVAL;  // not the length of a zone
        return 0;
    }
    char scratch[ADDRTEXT_REVERSE_NAME_SIZE];
    if (classless) {
        char* const end = put_octet(address.bytes[3], scratch);
        *end = '\0';
        return put_if_it_fits(scratch, static_cast<std::size_t>(end - scratch), name, size);
    }
    if (zone_length == width) {
        return put_if_it_fits("@", 1, name, size);
    }
    // The address's name, cut before its last labels: those of the zone and
    // the suffix. Each label before them ends in a dot, which goes.
    if (family == AF_INET6) {
        put_ipv6_name(address.bytes, 32, scratch, sizeof scratch);
        const std::size_t length = 2 * (32 - zone_length / 4) - 1;
        scratch[length] = '\0';
        return put_if_it_fits(scratch, length, name, size);
    }
    char* out = scratch;
    for (unsigned octet = 4; octet-- > zone_length / 8;) {
        out = put_decimal_label(address.bytes[octet], out);
    }
    out[-1] = '\0';
    return put_if_it_fits(scratch, static_cast<std::size_t>(out - 1 - scratch), name, size);
}

}  // namespace addrtext

extern "C" std::size_t addrtext_classless_zone(int family, const addrtext::AddressBuffer* prefix,
                                               unsigned length, char* name, std::size_t size) {
    return addrtext::classless_zone(family, *prefix, length, name, size);
}

extern "C" std::size_t addrtext_owner_name(int family, const addrtext::AddressBuffer* address,
                                           unsigned zone_length, char* name, std::size_t size) {
    return addrtext::owner_name(family, *address, zone_length, name, size);
}
