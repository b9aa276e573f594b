// The labels of reverse-mapping names, which names and zone names share:
// the tables and writers that put a name together, and the readers of its
// labels and suffix. Internal to the library.
//
// A zone's name is the name of any address in it cut to its last labels,
// those of the zone's nibbles or octets, so both come from the same writer.
#ifndef ADDRTEXT_LABELS_H
#define ADDRTEXT_LABELS_H

#include <climits>
#include <cstring>
#include <utility>

#include "addrtext.h"
#include "parsers.h"

namespace addrtext {
// Internal to each file that takes it in: a table of internal linkage is
// reached directly, where a shared one would be reached through the global
// offset table of the position-independent library, an extra load a label.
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

}  // namespace
}  // namespace addrtext

#endif
