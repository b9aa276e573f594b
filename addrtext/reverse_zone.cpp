// The reverse zones of prefixes, and zone names back to prefixes.
//
//   reverse-zone = 0*32(nibble ".") "IP6.ARPA" ["."] / 0*4(part ".") "IN-ADDR.ARPA" ["."]
//
// nibble and part as in a reverse name (reverse_name.cpp): a reverse name
// cut to its last labels, with the same suffixes in either case and at most
// one root dot.

#include <cerrno>
#include <cstdint>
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

// The nibbles read so far as the top bits of a 128-bit number, high and
// low: each new label's nibble goes in at the top, moving the others down.
// The labels run from the zone's last nibble to its first, so after n
// labels the top 4n bits are the zone's own, in the address's order, and
// the rest are zero.
struct Nibbles {
    std::uint64_t high = 0;
    std::uint64_t low = 0;

    void push(unsigned nibble) {
        low = low >> 4 | high << 60;
        high = high >> 4 | std::uint64_t{nibble} << 60;
    }
    // Two labels' nibbles as one byte, the second label's in its high half.
    void push_pair(unsigned byte) {
        low = low >> 8 | high << 56;
        high = high >> 8 | std::uint64_t{byte} << 56;
    }
};

// The eight bytes of the word at out, the most significant first.
inline void put_word(std::uint64_t word, unsigned char* out) {
    for (unsigned i = 0; i < 8; ++i) {
        out[i] = static_cast<unsigned char>(word >> (56 - 8 * i));
    }
}

enum Label { kLabel, kNoLabel, kRefusedLabel };

// One nibble label at p, a hexadecimal digit and a dot, if one begins
// there: kNoLabel where the byte is not a digit.
template <class View>
ADDRTEXT_INLINE Label read_nibble_label(View view, const char* p, unsigned& nibble) {
    nibble = view.class_at(p);
    if (nibble > 15) {
        return kNoLabel;
    }
    return view.byte_at(p + 1) == static_cast<unsigned char>('.') ? kLabel : kRefusedLabel;  // 1a.IP6.ARPA
}

// The nibble labels at p, at most 32, two at a time while there is room for
// two, then one. Returns kNoLabel where they end: what follows is the
// suffix's to read, and anything else there (a 33rd nibble) refuses at its
// first byte.
template <class Text>
ADDRTEXT_INLINE Label read_nibble_labels(Text text, const char*& p, unsigned& labels, Nibbles& nibbles) {
    const auto pairs = text.window(p, 4);  // two labels, "F.E."
    while (labels <= 30 && pairs.has(p)) {
        unsigned low;
        unsigned high;
        const Label label = read_nibble_label(text.inside(), p, low);
        if (label != kLabel) {
            return label;
        }
        if (read_nibble_label(text.inside(), p + 2, high) != kLabel) {
            break;  // one label, read again below
        }
        nibbles.push_pair(high << 4 | low);
        labels += 2;
        p += 4;
    }
    for (; labels < 32; ++labels, p += 2) {
        unsigned nibble;
        const Label label = read_nibble_label(text, p, nibble);
        if (label != kLabel) {
            return label;
        }
        nibbles.push(nibble);
    }
    return kNoLabel;
}

// One part label at p, a part of a dotted quad and a dot, if one begins
// there: kNoLabel where the byte is not a decimal digit.
template <class View>
ADDRTEXT_INLINE Label read_part_label(View view, const char*& p, unsigned char& part) {
    if (view.decimal_at(p) > 9) {
        return kNoLabel;
    }
    if (!read_part(view, LeftToCaller{}, p, part) || view.byte_at(p) != static_cast<unsigned char>('.')) {
        return kRefusedLabel;  // 01.IN-ADDR.ARPA, 256.IN-ADDR.ARPA, 1a.IN-ADDR.ARPA
    }
    ++p;
    return kLabel;
}

// The labels of an IPv4 zone at p, at most four parts; false where one is
// refused. A fifth refuses at its first byte, as the suffix's.
template <class Text>
ADDRTEXT_INLINE bool read_part_labels(Text text, const char*& p, unsigned& labels, unsigned char (&parts)[4]) {
    const auto window = text.window(p, 4);  // a part and its dot, "255."
    for (labels = 0; labels < 4; ++labels) {
        const Label label = window.has(p) ? read_part_label(text.inside(), p, parts[labels])
                                          : read_part_label(text, p, parts[labels]);
        if (label != kLabel) {
            return label == kNoLabel;
        }
    }
    return true;
}

// Reads the labels of a zone name and its suffix: first as nibbles, the
// labels most zone names have; then, where they are not all nibbles or the
// suffix is not IPv6's, from the start again as the parts of an IPv4 name.
template <class Text>
int parse_reverse_zone(const char* start, Text text, AddressBuffer& buffer, unsigned& length) {
    const char* p = start;
    unsigned labels = 0;
    Nibbles nibbles;
    if (read_nibble_labels(text, p, labels, nibbles) == kNoLabel && read_suffix(text, p, "IP6.ARPA")) {
        unsigned char scratch[16];
        put_word(nibbles.high, scratch);
        put_word(nibbles.low, scratch + 8);
        std::memcpy(buffer.bytes, scratch, sizeof scratch);
        length = 4 * labels;
        return AF_INET6;
    }
    p = start;
    unsigned char parts[4];  // in the order of the labels, the last octet first
    if (!read_part_labels(text, p, labels, parts) || !read_suffix(text, p, "IN-ADDR.ARPA")) {
        return 0;  // 10.IP6.ARPA, 1.IP6.INT, .IP6.ARPA, "IP6.ARPA ", 1.2.3.4.5.IN-ADDR.ARPA
    }
    unsigned char quad[4] = {};
    for (unsigned i = 0; i < labels; ++i) {
        quad[labels - 1 - i] = parts[i];
    }
    std::memcpy(buffer.bytes, quad, sizeof quad);
    length = 8 * labels;
    return AF_INET;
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
