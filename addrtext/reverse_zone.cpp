// The reverse zones of prefixes, and zone names back to prefixes.
//
//   reverse-zone = 0*32(nibble ".") "IP6.ARPA" ["."] / 0*4(part ".") "IN-ADDR.ARPA" ["."]
//
// nibble and part as in a reverse name (reverse_name.cpp): a reverse name
// cut to its last labels, with the same suffixes in either case and at most
// one root dot.

#include <cerrno>
#include <cstring>

#include "addrtext.h"
#include "labels.h"
#include "parsers.h"

namespace addrtext {
namespace {

// The bits of one label of the family: 4 (IPv6) or 8 (IPv4), or 0, with
// errno set, for another family or a length past the family's width. The
// good cases are tested first, each in one step.
inline unsigned label_bits(int family, unsigned length) {
    if (family == AF_INET && length <= 32) {
        return 8;
    }
    if (family == AF_INET6 && length <= 128) {
        return 4;
    }
    errno = family == AF_INET || family == AF_INET6 ? EINVAL : EAFNOSUPPORT;
    return 0;
}

// How many bits past the length the zones' own length lies: the length
// rounded up to a whole label, less the length.
inline unsigned bits_to_label(unsigned length, unsigned label) {
    return (0u - length) & (label - 1);  // label is a power of two
}

enum Label { kLabel, kNoLabel, kRefusedLabel };

// One label of a zone name, if one begins at p: it begins with a digit, and
// the suffixes with a letter past F. There are at most four octets and 32
// nibbles.
template <class View>
ADDRTEXT_INLINE Label read_zone_label(View view, const char*& p, unsigned& labels,
                                      unsigned char (&nibbles)[32], unsigned char (&parts)[4], bool& ipv6,
                                      bool& ipv4) {
    if (view.class_at(p) > 15) {
        return kNoLabel;
    }
    ipv4 = ipv4 && labels < 4;
    ipv6 = ipv6 && labels < 32;
    unsigned nibble = 0;
    // A fifth octet is never read: parts[0] only stands in for it.
    if (!read_either_label(view, p, parts[ipv4 ? labels : 0], nibble, ipv6, ipv4)) {
        return kRefusedLabel;  // 1a.IP6.ARPA, 01.IN-ADDR.ARPA, a 33rd nibble, a fifth part
    }
    nibbles[labels] = static_cast<unsigned char>(nibble);
    ++labels;
    return kLabel;
}

// Reads the labels of a zone name and its suffix. The labels, up to the
// suffix, may be either family's: nibbles, or the parts of an IPv4 name.
// Each reading goes on while it still may hold; a label of one digit is
// both. At the end the suffix decides.
template <class Text>
int parse_reverse_zone(const char* p, Text text, AddressBuffer& buffer, unsigned& length) {
    unsigned char nibbles[32];  // in the order of the labels, the last nibble first
    unsigned char parts[4];     // likewise, the last octet first
    unsigned labels = 0;
    bool ipv6 = true;
    bool ipv4 = true;
    const auto window = text.window(p, 4);
    for (;;) {
        const Label label = window.has(p)
                                ? read_zone_label(text.inside(), p, labels, nibbles, parts, ipv6, ipv4)
                                : read_zone_label(text, p, labels, nibbles, parts, ipv6, ipv4);
        if (label == kNoLabel) {
            break;
        }
        if (label == kRefusedLabel) {
            return 0;
        }
    }
    if (ipv6 && read_suffix(text, p, "IP6.ARPA")) {
        unsigned char scratch[16] = {};
        for (unsigned i = 0; i < labels; ++i) {
            // Label i holds nibble labels - 1 - i; an even nibble is a high one.
            const unsigned n = labels - 1 - i;
            scratch[n / 2] = static_cast<unsigned char>(scratch[n / 2] | nibbles[i] << (n % 2 == 0 ? 4 : 0));
        }
        std::memcpy(buffer.bytes, scratch, sizeof scratch);
        length = 4 * labels;
        return AF_INET6;
    }
    if (ipv4 && read_suffix(text, p, "IN-ADDR.ARPA")) {
        unsigned char quad[4] = {};
        for (unsigned i = 0; i < labels; ++i) {
            quad[labels - 1 - i] = parts[i];
        }
        std::memcpy(buffer.bytes, quad, sizeof quad);
        length = 8 * labels;
        return AF_INET;
    }
    return 0;  // 10.IP6.ARPA, 1.IP6.INT, .IP6.ARPA, "IP6.ARPA "
}

}  // namespace

std::size_t reverse_zone_count(int family, unsigned length) {
    const unsigned label = label_bits(family, length);
    return label == 0 ? 0 : std::size_t{1} << bits_to_label(length, label);
}

namespace {

// The name of a zone of zone_length bits, the first nibbles or octets of
// the address.
ADDRTEXT_INLINE std::size_t put_zone_name(int family, const unsigned char* bytes, unsigned zone_length,
                                          char* name, std::size_t size) {
    if (family == AF_INET6) {
        return put_ipv6_name(bytes, zone_length / 4, name, size);
    }
    return put_ipv4_name(bytes, zone_length / 8, name, size);
}

// A zone whose number is the address bits from length to zone_length. They
// lie within one byte, which ends at zone_length (or at a nibble boundary
// before it), in a copy of the prefix: kept out of line, so that a zone on
// a label boundary needs no copy and no stack protector.
ADDRTEXT_NOINLINE std::size_t put_numbered_zone(int family, const AddressBuffer& prefix, unsigned length,
                                                unsigned zone_length, std::size_t index, char* name,
                                                std::size_t size) {
    AddressBuffer zone = prefix;
    const unsigned byte = (zone_length - 1) / 8;
    const unsigned shift = (0u - zone_length) & 7;
    const unsigned mask = ((1u << (zone_length - length)) - 1) << shift;
    zone.bytes[byte] = static_cast<unsigned char>((zone.bytes[byte] & ~mask) | index << shift);
    return put_zone_name(family, zone.bytes, zone_length, name, size);
}

}  // namespace

std::size_t reverse_zone(int family, const AddressBuffer& prefix, unsigned length, std::size_t index,
                         char* name, std::size_t size) {
    const unsigned label = label_bits(family, length);
    if (label == 0) {
        return 0;
    }
    const unsigned extra = bits_to_label(length, label);
    if (index >= std::size_t{1} << extra) {
        errno = EINVAL;
        return 0;
    }
    if (extra != 0) {
        return put_numbered_zone(family, prefix, length, length + extra, index, name, size);
    }
    return put_zone_name(family, prefix.bytes, length, name, size);
}

int parse_reverse_zone(const char* name, AddressBuffer& buffer, unsigned& length) {
    return parse_reverse_zone(name, TerminatedText{}, buffer, length);
}

int parse_reverse_zone_n(const char* name, std::size_t name_length, AddressBuffer& buffer, unsigned& length) {
    return parse_reverse_zone(name, BoundedText{name + name_length}, buffer, length);
}

}  // namespace addrtext

extern "C" std::size_t addrtext_reverse_zone_count(int family, unsigned length) {
    return addrtext::reverse_zone_count(family, length);
}

extern "C" std::size_t addrtext_reverse_zone(int family, const addrtext::AddressBuffer* prefix,
                                             unsigned length, std::size_t index, char* name,
                                             std::size_t size) {
    return addrtext::reverse_zone(family, *prefix, length, index, name, size);
}

extern "C" int addrtext_parse_reverse_zone(const char* name, addrtext::AddressBuffer* buffer,
                                           unsigned* length) {
    return addrtext::parse_reverse_zone(name, *buffer, *length);
}

extern "C" int addrtext_parse_reverse_zone_n(const char* name, std::size_t name_length,
                                             addrtext::AddressBuffer* buffer, unsigned* length) {
    return addrtext::parse_reverse_zone_n(name, name_length, *buffer, *length);
}
