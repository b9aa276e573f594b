// Reverse-mapping names, both ways, and the zone names of prefixes.
//
//   reverse-name = ipv6-name / ipv4-name
//   ipv6-name    = 32(nibble ".") "IP6.ARPA" ["."]   ; least significant nibble first
//   nibble       = one hexadecimal digit, either case
//   ipv4-name    = 4(part ".") "IN-ADDR.ARPA" ["."]  ; octets reversed; part as in a dotted quad
//
//   reverse-zone = 0*32(nibble ".") "IP6.ARPA" ["."] / 0*4(part ".") "IN-ADDR.ARPA" ["."]
//
// The suffixes in either case, and at most one root dot at the end. Nothing
// else: no IP6.INT, no empty label, no white space; a zone above a whole
// address (8.B.D.0.1.0.0.2.IP6.ARPA) is a zone name, not an address's name.
// Names are written in uppercase, without the root dot. A zone's name is the
// name of any address in it cut to its last labels, those of the zone's
// nibbles or octets, and both come from the same formatter.

#include <climits>
#include <cstring>
#include <utility>

#include "addrtext.h"
#include "parsers.h"

namespace addrtext {
namespace {

static_assert(UCHAR_MAX == 255, "the tables below have one entry per byte value");

// "F.F.(...).IP6.ARPA" without its NUL, and "255.255.255.255.IN-ADDR.ARPA".
constexpr std::size_t kIpv6NameLength = 72;
constexpr std::size_t kIpv4NameMaxLength = 28;
static_assert(ADDRTEXT_REVERSE_NAME_SIZE == kIpv6NameLength + 1, "the longest name and its NUL");

// Each name is put together from small per-byte texts made at compile time,
// so writing a label costs a copy, not a conversion.

// For every byte value, its two IPv6 labels: low nibble first, "F.E.".
struct LabelPairs {
    char text[256][4];
};

constexpr LabelPairs make_label_pairs() {
    const char hex[] = "0123456789ABCDEF";
    LabelPairs pairs{};
    for (unsigned byte = 0; byte < 256; ++byte) {
        pairs.text[byte][0] = hex[byte & 0x0F];
        pairs.text[byte][1] = '.';
        pairs.text[byte][2] = hex[byte >> 4];
        pairs.text[byte][3] = '.';
    }
    return pairs;
}

// For every byte value, its IPv4 label: decimal without leading zeros and a
// dot, "255.", with its length.
struct DecimalLabels {
    char text[256][4];
    unsigned char length[256];
};

constexpr DecimalLabels make_decimal_labels() {
    const char digits[] = "0123456789";
    DecimalLabels labels{};
    for (unsigned byte = 0; byte < 256; ++byte) {
        char* out = labels.text[byte];
        if (byte >= 100) {
            *out++ = digits[byte / 100];
        }
        if (byte >= 10) {
            *out++ = digits[byte / 10 % 10];
        }
        *out++ = digits[byte % 10];
        *out++ = '.';
        labels.length[byte] = static_cast<unsigned char>(out - labels.text[byte]);
    }
    return labels;
}

constexpr LabelPairs kLabelPairs = make_label_pairs();
constexpr DecimalLabels kDecimalLabels = make_decimal_labels();
// Each with its NUL, which ends the name.
constexpr char kIpv6Suffix[] = "IP6.ARPA";
constexpr char kIpv4Suffix[] = "IN-ADDR.ARPA";

// The 16 label pairs, byte 15 first, as 16 copies in a row: written out by
// the fold rather than left to the optimiser's choice of unrolling a loop.
template <std::size_t... I>
ADDRTEXT_INLINE void put_label_pairs(const unsigned char* bytes, char* out, std::index_sequence<I...>) {
    (std::memcpy(out + 4 * I, kLabelPairs.text[bytes[15 - I]], 4), ...);
}

// The name of the first nibbles (0 to 32) of the address: their labels,
// the last first, then the suffix. An address's name has all 32.
ADDRTEXT_INLINE std::size_t put_ipv6_name(const unsigned char* bytes, unsigned nibbles, char* name,
                                          std::size_t size) {
    const std::size_t length = 2 * std::size_t{nibbles} + sizeof kIpv6Suffix - 1;
    if (size <= length) {
        return length;
    }
    char* out = name;
    if (nibbles == 32) {
        put_label_pairs(bytes, out, std::make_index_sequence<16>());
        out += 64;
    } else {
        if (nibbles % 2 != 0) {
            // A high nibble alone: the second label of its byte's pair.
            std::memcpy(out, kLabelPairs.text[bytes[nibbles / 2]] + 2, 2);
            out += 2;
        }
        for (unsigned byte = nibbles / 2; byte-- > 0; out += 4) {
            std::memcpy(out, kLabelPairs.text[bytes[byte]], 4);
        }
    }
    std::memcpy(out, kIpv6Suffix, sizeof kIpv6Suffix);
    return length;
}

// One IPv4 label at out; returns the place after it. All four bytes are
// copied: the next label or the suffix covers what is past its length.
inline char* put_decimal_label(unsigned octet, char* out) {
    std::memcpy(out, kDecimalLabels.text[octet], 4);
    return out + kDecimalLabels.length[octet];
}

// The name of the first octets (0 to 4) of the address: their labels, the
// last first, then the suffix. An address's name has all 4.
ADDRTEXT_INLINE std::size_t put_ipv4_name(const unsigned char* bytes, unsigned octets, char* name,
                                          std::size_t size) {
    if (size <= kIpv4NameMaxLength) {
        // Only a buffer that may be too small needs the length beforehand.
        std::size_t length = sizeof kIpv4Suffix - 1;
        for (unsigned i = 0; i < octets; ++i) {
            length += kDecimalLabels.length[bytes[i]];
        }
        if (size <= length) {
            return length;
        }
    }
    char* out = name;
    switch (octets) {  // a label for each octet, the last first
        case 4: out = put_decimal_label(bytes[3], out); [[fallthrough]];
        case 3: out = put_decimal_label(bytes[2], out); [[fallthrough]];
        case 2: out = put_decimal_label(bytes[1], out); [[fallthrough]];
        case 1: out = put_decimal_label(bytes[0], out); break;
        default: break;
    }
    std::memcpy(out, kIpv4Suffix, sizeof kIpv4Suffix);
    return static_cast<std::size_t>(out - name) + sizeof kIpv4Suffix - 1;
}

// For every byte, the same byte with an ASCII lowercase letter made
// uppercase; built from the letter strings, for any character set.
struct Uppercase {
    unsigned char of[256];
};

constexpr Uppercase make_uppercase() {
    Uppercase table{};
    for (unsigned c = 0; c < 256; ++c) {
        table.of[c] = static_cast<unsigned char>(c);
    }
    const char lower[] = "abcdefghijklmnopqrstuvwxyz";
    const char upper[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZ";
    for (unsigned i = 0; i < 26; ++i) {
        table.of[static_cast<unsigned char>(lower[i])] = static_cast<unsigned char>(upper[i]);
    }
    return table;
}

constexpr Uppercase kUppercase = make_uppercase();

// Reads the suffix (given in uppercase) in either case at p, then at most
// one root dot, and the end of the text.
template <class View, std::size_t N>
ADDRTEXT_INLINE bool read_suffix_letters(View view, const char* p, const char (&suffix)[N]) {
    for (std::size_t i = 0; i + 1 < N; ++i) {
        const unsigned c = view.byte_at(p + i);
        if (c > 255 || kUppercase.of[c] != static_cast<unsigned char>(suffix[i])) {
            return false;  // IP6.INT, IN-ADDR.ARPX, "IP6.ARPA" cut short
        }
    }
    return true;
}

template <class Text, std::size_t N>
ADDRTEXT_INLINE bool read_suffix(Text text, const char* p, const char (&suffix)[N]) {
    if (text.has(p, N - 1) ? !read_suffix_letters(text.inside(), p, suffix)
                           : !read_suffix_letters(text, p, suffix)) {
        return false;
    }
    p += N - 1;
    if (text.byte_at(p) == static_cast<unsigned char>('.')) {
        ++p;
    }
    return text.at_end(p);  // IP6.ARPA.., IP6.ARPA.COM, "IP6.ARPA "
}

// Reads one nibble label, a hexadecimal digit and a dot, at p.
template <class Text>
ADDRTEXT_INLINE bool read_nibble(Text text, const char* p, unsigned& nibble) {
    nibble = text.class_at(p);
    return nibble <= 15 && text.byte_at(p + 1) == static_cast<unsigned char>('.');  // G.0..., 10.0..., .0...
}

// Reads two nibble labels at p, the low nibble first, as one byte.
template <class Text>
ADDRTEXT_INLINE bool read_label_pair(Text text, const char* p, unsigned char& byte) {
    unsigned low;
    unsigned high;
    if (!read_nibble(text, p, low) || !read_nibble(text, p + 2, high)) {
        return false;
    }
    byte = static_cast<unsigned char>(high << 4 | low);
    return true;
}

// A label that may be either name's: a nibble, or an octet of an IPv4 name
// (at most four bytes), as the first four of a reverse name and any of a
// zone name. Each reading goes on while it may still hold; false when
// neither does.
template <class View>
ADDRTEXT_INLINE bool read_either_label(View view, const char*& p, unsigned char& octet, unsigned& nibble,
                                       bool& ipv6, bool& ipv4) {
    const char* after_part = p;
    ipv4 = ipv4 && read_part(view, after_part, octet) &&
           view.byte_at(after_part) == static_cast<unsigned char>('.');
    ipv6 = ipv6 && read_nibble(view, p, nibble);
    if (!ipv6 && !ipv4) {
        return false;  // 1a.0..., 256.1.1.1.IN-ADDR.ARPA, 01.2.3.4.IN-ADDR.ARPA, the empty name
    }
    p = ipv6 ? p + 2 : after_part + 1;
    return true;
}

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

int parse_reverse_name(const char* name, AddressBuffer& buffer) {
    return parse_reverse_name(name, TerminatedText{}, buffer.bytes);
}

int parse_reverse_name_n(const char* name, std::size_t length, AddressBuffer& buffer) {
    return parse_reverse_name(name, BoundedText{name + length}, buffer.bytes);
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
