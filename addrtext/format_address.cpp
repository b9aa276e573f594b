// Addresses and prefixes back to text, in RFC 5952's form.
//
//   IPv4    four octets in decimal without leading zeros, joined by "."
//   IPv6    eight groups in lowercase hexadecimal without leading zeros,
//           joined by ":"; the longest run of two or more zero groups (the
//           first of equally long ones) as "::", and a lone zero group as
//           "0"; an IPv4-mapped address (::ffff:0:0/96) as "::ffff:" and a
//           dotted quad for its last 32 bits
//   prefix  the address, "/" and the length in decimal
//
// Every text these write reads back, through parse_any or parse_prefix, as
// the same bytes.

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <utility>

#include "addrtext.h"
#include "labels.h"
#include "parsers.h"

namespace addrtext {
namespace {

// ffff:ffff:ffff:ffff:ffff:ffff:ffff:ffff is the longest address text;
// "/128" makes the longest prefix text.
constexpr std::size_t kLongestAddress = 39;
constexpr std::size_t kLongestPrefix = kLongestAddress + 4;
static_assert(ADDRTEXT_ADDRESS_TEXT_SIZE > kLongestAddress, "room for any address text and its NUL");
static_assert(ADDRTEXT_PREFIX_TEXT_SIZE > kLongestPrefix, "room for any prefix text and its NUL");

// Each text is written from small per-byte texts made at compile time, each
// copied as a whole word of 4 bytes: what such a copy writes past its text
// is written over by the text after it. The last item of a text is copied
// so that at most one byte goes past it, where its NUL then goes.

// For every byte: its hexadecimal digits without leading zeros and a colon,
// "f:" or "ff:", with the number of digits; and its two digits and a colon,
// "0f:".
struct HexTexts {
    char short_text[256][4];
    unsigned char digits[256];
    char full_text[256][4];
};

constexpr HexTexts make_hex_texts() {
    const char hex[] = "0123456789abcdef";
    HexTexts texts{};
    for (unsigned byte = 0; byte < 256; ++byte) {
        char* out = texts.short_text[byte];
        if (byte >= 16) {
            *out++ = hex[byte >> 4];
        }
        *out++ = hex[byte & 0x0F];
        *out = ':';
        texts.digits[byte] = static_cast<unsigned char>(byte >= 16 ? 2 : 1);
        texts.full_text[byte][0] = hex[byte >> 4];
        texts.full_text[byte][1] = hex[byte & 0x0F];
        texts.full_text[byte][2] = ':';
    }
    return texts;
}

// For every set of zero groups (bit i for group i), its longest run of two
// or more, the first of equally long ones: where it starts and where it
// ends; 8 and 8 where there is none.
struct ZeroRuns {
    unsigned char start[256];
    unsigned char end[256];
};

constexpr ZeroRuns make_zero_runs() {
    ZeroRuns runs{};
    for (unsigned set = 0; set < 256; ++set) {
        unsigned best_start = 8;
        unsigned best_length = 0;
        for (unsigned start = 0; start < 8; ++start) {
            unsigned length = 0;
            while (start + length < 8 && (set >> (start + length) & 1) != 0) {
                ++length;
            }
            if (length >= 2 && length > best_length) {
                best_start = start;
                best_length = length;
            }
        }
        runs.start[set] = static_cast<unsigned char>(best_start);
        runs.end[set] = static_cast<unsigned char>(best_start + best_length);
    }
    return runs;
}

constexpr HexTexts kHex = make_hex_texts();
constexpr ZeroRuns kZeroRuns = make_zero_runs();

// Group i and a colon, at out; returns the place after them.
ADDRTEXT_INLINE char* put_group(const unsigned char* bytes, unsigned i, char* out) {
    const unsigned high = bytes[2 * i];
    const unsigned low = bytes[2 * i + 1];
    if (high != 0) {
        std::memcpy(out, kHex.short_text[high], 4);
        out += kHex.digits[high];
        std::memcpy(out, kHex.full_text[low], 4);
        return out + 3;
    }
    std::memcpy(out, kHex.short_text[low], 4);
    return out + kHex.digits[low] + 1;
}

// Group i without its colon, the last item: at most one byte past it.
ADDRTEXT_INLINE char* put_last_group(const unsigned char* bytes, unsigned i, char* out) {
    const unsigned high = bytes[2 * i];
    const unsigned low = bytes[2 * i + 1];
    if (high != 0) {
        std::memcpy(out, kHex.short_text[high], 2);
        out += kHex.digits[high];
        std::memcpy(out, kHex.full_text[low], 2);
        return out + 2;
    }
    std::memcpy(out, kHex.short_text[low], 2);
    return out + kHex.digits[low];
}

// The last octet of a quad, without a dot: at most one byte past it.
ADDRTEXT_INLINE char* put_last_octet(unsigned octet, char* out) {
    const char* const digits = kDecimalLabels.text[octet];
    std::memcpy(out, digits, 2);
    if (octet >= 100) {
        out[2] = digits[2];
    }
    return out + kDecimalLabels.length[octet] - 1;
}

// The dotted quad of the four bytes, the last item, at out.
ADDRTEXT_INLINE char* put_quad(const unsigned char* bytes, char* out) {
    out = put_decimal_label(bytes[0], out);
    out = put_decimal_label(bytes[1], out);
    out = put_decimal_label(bytes[2], out);
    return put_last_octet(bytes[3], out);
}

// Four groups of the address, from bytes[0] on, as the 16-bit lanes of a
// word: group k in bits 16k to 16k + 15 (its two bytes in either order,
// which no test below minds).
ADDRTEXT_INLINE std::uint64_t four_groups(const unsigned char* bytes) {
    std::uint64_t word;
    std::memcpy(&word, bytes, sizeof word);
#if defined(__BYTE_ORDER__) && defined(__ORDER_BIG_ENDIAN__) && __BYTE_ORDER__ == __ORDER_BIG_ENDIAN__
    word = __builtin_bswap64(word);
#elif !defined(__BYTE_ORDER__) && !defined(_WIN32)
    word = 0;
    for (unsigned i = 0; i < 8; ++i) {
        word |= std::uint64_t{bytes[i]} << (8 * i);
    }
#endif
    return word;
}

// Bit k set for each lane k of the word that is not zero. The top bit of a
// lane is set by its own value, or by the carry out of its low 15 bits; the
// multiplication then brings the four top bits together, each to its own
// place, with no two products meeting.
ADDRTEXT_INLINE unsigned nonzero_lanes(std::uint64_t word) {
    constexpr std::uint64_t kLow15 = 0x7FFF7FFF7FFF7FFFu;
    const std::uint64_t tops = (((word & kLow15) + kLow15) | word) & ~kLow15;
    return static_cast<unsigned>(((tops >> 15) * 0x0001000200040008u) >> 48) & 0x0F;
}

// Which groups are zero: bit i for group i.
ADDRTEXT_INLINE unsigned zero_groups(const unsigned char* bytes) {
    return ~(nonzero_lanes(four_groups(bytes)) | nonzero_lanes(four_groups(bytes + 8)) << 4) & 0xFF;
}

// The groups from first to last - 1 with their colons, as one copy after
// another: a fold over every group, each taken where it lies in the range.
template <std::size_t... I>
ADDRTEXT_INLINE char* put_groups(const unsigned char* bytes, unsigned first, unsigned last, char* out,
                                 std::index_sequence<I...>) {
    ((I >= first && I < last ? (out = put_group(bytes, I, out)) : out), ...);
    return out;
}

// The IPv6 text, at out; returns the place after it.
ADDRTEXT_INLINE char* put_ipv6(const unsigned char* bytes, char* out) {
    const unsigned zeros = zero_groups(bytes);
    if ((zeros & 0x1F) == 0x1F && bytes[10] == 0xFF && bytes[11] == 0xFF) {
        std::memcpy(out, "::ffff:", 7);
        return put_quad(bytes + 12, out + 7);
    }
    const unsigned start = kZeroRuns.start[zeros];
    const unsigned end = kZeroRuns.end[zeros];
    constexpr auto kGroups = std::make_index_sequence<7>();
    if (start == 8) {  // no run
        return put_last_group(bytes, 7, put_groups(bytes, 0, 7, out, kGroups));
    }
    for (unsigned i = 0; i < start; ++i) {
        out = put_group(bytes, i, out);
    }
    if (start == 0) {
        *out++ = ':';
    }
    *out++ = ':';
    switch (end) {           // the groups after the run, each case going on to the next
        case 8: return out;  // 1::
        case 2: out = put_group(bytes, 2, out); [[fallthrough]];
        case 3: out = put_group(bytes, 3, out); [[fallthrough]];
        case 4: out = put_group(bytes, 4, out); [[fallthrough]];
        case 5: out = put_group(bytes, 5, out); [[fallthrough]];
        case 6: out = put_group(bytes, 6, out); [[fallthrough]];
        default: return put_last_group(bytes, 7, out);  // 1::2
    }
}

ADDRTEXT_INLINE char* put_address(int family, const unsigned char* bytes, char* out) {
    return family == AF_INET6 ? put_ipv6(bytes, out) : put_quad(bytes, out);
}

// "/" and the length, at out.
ADDRTEXT_INLINE char* put_length(unsigned length, char* out) {
    *out = '/';
    return put_last_octet(length, out + 1);
}

// A buffer that may be too small: the text goes to a scratch area first, and
// out only if it fits. Kept out of line, with its scratch area.
ADDRTEXT_NOINLINE std::size_t put_checked(int family, const unsigned char* bytes, const unsigned* length,
                                          char* text, std::size_t size) {
    char scratch[kLongestPrefix + 4];
    char* end = put_address(family, bytes, scratch);
    if (length != nullptr) {
        end = put_length(*length, end);
    }
    const auto written = static_cast<std::size_t>(end - scratch);
    if (size > written) {
        std::memcpy(text, scratch, written);
        text[written] = '\0';
    }
    return written;
}

}  // namespace

std::size_t format_address(int family, const AddressBuffer& address, char* text, std::size_t size) {
    if (family != AF_INET6 && family != AF_INET) {
        errno = EAFNOSUPPORT;
        return 0;
    }
    if (size <= kLongestAddress) {
        return put_checked(family, address.bytes, nullptr, text, size);
    }
    char* const end = put_address(family, address.bytes, text);
    *end = '\0';
    return static_cast<std::size_t>(end - text);
}

std::size_t format_prefix(int family, const AddressBuffer& prefix, unsigned length, char* text,
                          std::size_t size) {
    if (family != AF_INET6 && family != AF_INET) {
        errno = EAFNOSUPPORT;
        return 0;
    }
    const unsigned width = family == AF_INET6 ? 128 : 32;
    if (length > width) {
        errno = EINVAL;  // 10.0.0.0/33
        return 0;
    }
    if (!only_zeros_past(family, prefix.bytes, length)) {
        errno = EINVAL;  // 192.0.2.1/24
        return 0;
    }
    if (size <= kLongestPrefix) {
        return put_checked(family, prefix.bytes, &length, text, size);
    }
    char* const end = put_length(length, put_address(family, prefix.bytes, text));
    *end = '\0';
    return static_cast<std::size_t>(end - text);
}

}  // namespace addrtext

extern "C" std::size_t addrtext_format_address(int family, const addrtext::AddressBuffer* address, char* text,
                                               std::size_t size) {
    return addrtext::format_address(family, *address, text, size);
}

extern "C" std::size_t addrtext_format_prefix(int family, const addrtext::AddressBuffer* prefix,
                                              unsigned length, char* text, std::size_t size) {
    return addrtext::format_prefix(family, *prefix, length, text, size);
}
