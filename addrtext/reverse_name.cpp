// Reverse-mapping names, both ways.
//
//   reverse-name = ipv6-name / ipv4-name
//   ipv6-name    = 32(nibble ".") "IP6.ARPA" ["."]   ; least significant nibble first
//   nibble       = one hexadecimal digit, either case
//   ipv4-name    = 4(part ".") "IN-ADDR.ARPA" ["."]  ; octets reversed; part as in a dotted quad
//
// The suffixes in either case, and at most one root dot at the end. Nothing
// else: no IP6.INT, no empty label, no white space; a zone above a whole
// address (8.B.D.0.1.0.0.2.IP6.ARPA) is a zone name, not an address's name.
// Names are written in uppercase, without the root dot.

#include <cstring>
#include <utility>

#include "addrtext.h"
#include "kernels.h"
#include "labels.h"
#include "parsers.h"

namespace addrtext {
namespace {

// The four, in at most sixteen bytes, in a row (as below).
template <class View, std::size_t... I>
ADDRTEXT_INLINE bool read_first_labels(View view, const char*& p, unsigned char (&quad)[4],
                                       unsigned (&nibbles)[4], bool& ipv6, bool& ipv4,
                                       std::index_sequence<I...>) {
    return (read_either_label(view, p, quad[3 - I], nibbles[I], ipv6, ipv4) && ...);
}

// The 14 label pairs of bytes 13 down to 0 of an IPv6 name, 56 bytes: as 14
// reads in a row, written out by the fold rather than left to the
// optimiser's choice of unrolling a loop. (A shorter name is a zone, not an
// address: 8.B.D.0.1.0.0.2.IP6.ARPA.)
template <class View, std::size_t... I>
ADDRTEXT_INLINE bool read_label_pairs(View view, const char* p, unsigned char (&scratch)[16],
                                      std::index_sequence<I...>) {
    return (read_label_pair(view, p + 4 * I, scratch[13 - I]) && ...);
}

}  // namespace

template <class Text>
int parse_reverse_name(const char* p, Text text, unsigned char* out) {
    unsigned char scratch[16];  // the IPv6 address
    unsigned char quad[4];      // the IPv4 address
    unsigned nibbles[4] = {};   // all set when ipv6 holds; cleared for the compiler's sake
    bool ipv6 = true;
    bool ipv4 = true;
    constexpr auto kFirst = std::make_index_sequence<4>();
    if (text.has(p, 16) ? !read_first_labels(text.inside(), p, quad, nibbles, ipv6, ipv4, kFirst)
                        : !read_first_labels(text, p, quad, nibbles, ipv6, ipv4, kFirst)) {
        return 0;
    }
    // A fifth label that is a digit goes on with an IPv6 name; any other
    // byte must begin the IPv4 suffix.
    if (!ipv6 || text.class_at(p) > 15) {
        if (!ipv4 || !read_suffix(text, p, "IN-ADDR.ARPA")) {
            return 0;  // 1.2.3.4.IP6.ARPA, 4.3.2.1.IN-ADDR.ARPA.ARPA
        }
        std::memcpy(out, quad, sizeof quad);
        return AF_INET;
    }
    scratch[15] = static_cast<unsigned char>(nibbles[1] << 4 | nibbles[0]);
    scratch[14] = static_cast<unsigned char>(nibbles[3] << 4 | nibbles[2]);
    constexpr auto kPairs = std::make_index_sequence<14>();
    if (text.has(p, 56) ? !read_label_pairs(text.inside(), p, scratch, kPairs)
                        : !read_label_pairs(text, p, scratch, kPairs)) {
        return 0;
    }
    p += 56;
    if (!read_suffix(text, p, "IP6.ARPA")) {
        return 0;  // a 33rd label, IP6.INT
    }
    std::memcpy(out, scratch, sizeof scratch);
    return AF_INET6;
}

template int parse_reverse_name(const char*, TerminatedText, unsigned char*);
template int parse_reverse_name(const char*, BoundedText, unsigned char*);

namespace kernels {
namespace byte {

std::size_t reverse_name(int family, const AddressBuffer& address, char* name, std::size_t size) {
    if (family == AF_INET6) {
        return put_ipv6_name(address.bytes, 32, name, size);
    }
    if (family == AF_INET) {
        return put_ipv4_name(address.bytes, 4, name, size);
    }
    errno = EAFNOSUPPORT;
    return 0;
}

int parse_reverse_name(const char* name, AddressBuffer& buffer) {
    return addrtext::parse_reverse_name(name, TerminatedText{}, buffer.bytes);
}

int parse_reverse_name_n(const char* name, std::size_t length, AddressBuffer& buffer) {
    return addrtext::parse_reverse_name(name, BoundedText{name + length}, buffer.bytes);
}

}  // namespace byte
}  // namespace kernels

// Through the chosen kernel (kernels.h).
std::size_t reverse_name(int family, const AddressBuffer& address, char* name, std::size_t size) {
    return kernels::in_use(kernels::entries.reverse_name)(family, address, name, size);
}

int parse_reverse_name(const char* name, AddressBuffer& buffer) {
    return kernels::in_use(kernels::entries.parse_reverse_name)(name, buffer);
}

int parse_reverse_name_n(const char* name, std::size_t length, AddressBuffer& buffer) {
    return kernels::in_use(kernels::entries.parse_reverse_name_n)(name, length, buffer);
}

}  // namespace addrtext

extern "C" std::size_t addrtext_reverse_name(int family, const addrtext::AddressBuffer* address, char* name,
                                             std::size_t size) {
    return addrtext::reverse_name(family, *address, name, size);
}

extern "C" int addrtext_parse_reverse_name(const char* name, addrtext::AddressBuffer* buffer) {
    return addrtext::parse_reverse_name(name, *buffer);
}

extern "C" int addrtext_parse_reverse_name_n(const char* name, std::size_t length,
                                             addrtext::AddressBuffer* buffer) {
    return addrtext::parse_reverse_name_n(name, length, *buffer);
}
