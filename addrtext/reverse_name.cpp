// Reverse-mapping names, both ways.
//
//   reverse-name = ipv6-name / ipv4-name
//   ipv6-name    = 32(nibble ".") "IP6.ARPA" ["."]   ; least significant nibble first
//   nibble       = one hexadecimal digit, either case
//   ipv4-name    = 4(part ".") "IN-ADDR.ARPA" ["."]  ; octets reversed; part as in a dotted quad
//
// The suffixes in either case, and at most one root dot at the end. Nothing
// else: no zone above a whole address (8.B.D.0.1.0.0.2.IP6.ARPA), no
// IP6.INT, no empty label, no white space. Names are written in uppercase,
// without the root dot.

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
void put_label_pairs(const unsigned char* bytes, char* out, std::index_sequence<I...>) {
    (std::memcpy(out + 4 * I, kLabelPairs.text[bytes[15 - I]], 4), ...);
}

std::size_t put_ipv6_name(const unsigned char* bytes, char* name, std::size_t size) {
    if (size <= kIpv6NameLength) {
        return kIpv6NameLength;
    }
    put_label_pairs(bytes, name, std::make_index_sequence<16>());
    std::memcpy(name + 64, kIpv6Suffix, sizeof kIpv6Suffix);
    return kIpv6NameLength;
}

// One IPv4 label at out; returns the place after it. All four bytes are
// copied: the next label or the suffix covers what is past its length.
inline char* put_decimal_label(unsigned octet, char* out) {
    std::memcpy(out, kDecimalLabels.text[octet], 4);
    return out + kDecimalLabels.length[octet];
}

std::size_t put_ipv4_name(const unsigned char* bytes, char* name, std::size_t size) {
    if (size <= kIpv4NameMaxLength) {
        // Only a buffer that may be too small needs the length beforehand.
        const std::size_t length = std::size_t{kDecimalLabels.length[bytes[3]]} +
                                   kDecimalLabels.length[bytes[2]] + kDecimalLabels.length[bytes[1]] +
                                   kDecimalLabels.length[bytes[0]] + sizeof kIpv4Suffix - 1;
        if (size <= length) {
            return length;
        }
    }
    char* out = put_decimal_label(bytes[3], name);
    out = put_decimal_label(bytes[2], out);
    out = put_decimal_label(bytes[1], out);
    out = put_decimal_label(bytes[0], out);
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
template <class Text, std::size_t N>
ADDRTEXT_INLINE bool read_suffix(Text text, const char* p, const char (&suffix)[N]) {
    for (std::size_t i = 0; i + 1 < N; ++i) {
        const unsigned c = text.byte_at(p + i);
        if (c > 255 || kUppercase.of[c] != static_cast<unsigned char>(suffix[i])) {
            return false;  // IP6.INT, IN-ADDR.ARPX, "IP6.ARPA" cut short
        }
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

}  // namespace

template <class Text>
int parse_reverse_name(Text text, const char* p, unsigned char* out) {
    unsigned char scratch[16];  // the IPv6 address
    unsigned char quad[4];      // the IPv4 address
    // The first four labels may be either name's: nibbles, or the octets of
    // an IPv4 name. Each reading goes on while it still may hold.
    unsigned nibbles[4];
    bool ipv6 = true;
    bool ipv4 = true;
    for (int i = 0; i < 4; ++i) {
        const char* after_part = p;
        ipv4 = ipv4 && read_part(text, after_part, quad[3 - i]) &&
               text.byte_at(after_part) == static_cast<unsigned char>('.');
        ipv6 = ipv6 && read_nibble(text, p, nibbles[i]);
        if (!ipv6 && !ipv4) {
            return 0;  // 1a.0..., 256.1.1.1.IN-ADDR.ARPA, 01.2.3.4.IN-ADDR.ARPA, the empty name
        }
        p = ipv6 ? p + 2 : after_part + 1;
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
    for (int byte = 13; byte >= 0; --byte, p += 4) {
        if (!read_label_pair(text, p, scratch[byte])) {
            return 0;  // 8.B.D.0.1.0.0.2.IP6.ARPA: a zone, not an address
        }
    }
    if (!read_suffix(text, p, "IP6.ARPA")) {
        return 0;  // a 33rd label, IP6.INT
    }
    std::memcpy(out, scratch, sizeof scratch);
    return AF_INET6;
}

template int parse_reverse_name(TerminatedText, const char*, unsigned char*);
template int parse_reverse_name(BoundedText, const char*, unsigned char*);

std::size_t reverse_name(int family, const AddressBuffer& address, char* name, std::size_t size) {
    if (family == AF_INET6) {
        return put_ipv6_name(address.bytes, name, size);
    }
    if (family == AF_INET) {
        return put_ipv4_name(address.bytes, name, size);
    }
    errno = EAFNOSUPPORT;
    return 0;
}

int parse_reverse_name(const char* name, AddressBuffer& buffer) {
    return parse_reverse_name(TerminatedText{}, name, buffer.bytes);
}

int parse_reverse_name_n(const char* name, std::size_t length, AddressBuffer& buffer) {
    return parse_reverse_name(BoundedText{name + length}, name, buffer.bytes);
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
