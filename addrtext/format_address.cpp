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
// the same bytes. Each text is built in a scratch area and copied out once.

#include <cerrno>
#include <climits>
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

// For every byte, its two lowercase hexadecimal digits, then the next
// byte's: a byte below 16 is copied from its second digit on.
struct HexPairs {
    char text[256][2];
};

constexpr HexPairs make_hex_pairs() {
    const char hex[] = "0123456789abcdef";
    HexPairs pairs{};
    for (unsigned byte = 0; byte < 256; ++byte) {
        pairs.text[byte][0] = hex[byte >> 4];
        pairs.text[byte][1] = hex[byte & 0x0F];
    }
    return pairs;
}

// For every set of zero groups (bit i for group i), its longest run of two
// or more, the first of equally long ones: where it starts and how long it
// is; 8 and 0 where there is none.
struct ZeroRuns {
    unsigned char start[256];
    unsigned char length[256];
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
        runs.length[set] = static_cast<unsigned char>(best_length);
    }
    return runs;
}

constexpr HexPairs kHexPairs = make_hex_pairs();
constexpr ZeroRuns kZeroRuns = make_zero_runs();

// One byte's digits without leading zeros (one digit below 16), at out.
ADDRTEXT_INLINE char* put_short_hex(unsigned byte, char* out) {
    const unsigned skip = byte < 16 ? 1 : 0;
    std::memcpy(out, kHexPairs.text[byte] + skip, 2);  // the byte past it is written over next
    return out + 2 - skip;
}

// Group i of the address, without leading zeros, then a colon.
ADDRTEXT_INLINE char* put_group(const unsigned char* bytes, unsigned i, char* out) {
    const unsigned high = bytes[2 * i];
    const unsigned low = bytes[2 * i + 1];
    if (high != 0) {
        out = put_short_hex(high, out);
        std::memcpy(out, kHexPairs.text[low], 2);
        out += 2;
    } else {
        out = put_short_hex(low, out);
    }
    *out = ':';
    return out + 1;
}

// The dotted quad of the four bytes, at out; returns the place after it.
ADDRTEXT_INLINE char* put_quad(const unsigned char* bytes, char* out) {
    for (unsigned i = 0; i < 4; ++i) {
        out = put_decimal_label(bytes[i], out);
    }
    return out - 1;  // the last label's dot
}

// Which groups are zero: bit i for group i, as eight tests in a row.
template <std::size_t... I>
ADDRTEXT_INLINE unsigned zero_groups(const unsigned char* bytes, std::index_sequence<I...>) {
    return ((((bytes[2 * I] | bytes[2 * I + 1]) == 0 ? 1u : 0u) << I) | ...);
}

// The address's text at out, which has room for the longest; returns the
// place after it.
ADDRTEXT_INLINE char* put_ipv6(const unsigned char* bytes, char* out) {
    const unsigned zeros = zero_groups(bytes, std::make_index_sequence<8>());
    if ((zeros & 0x1F) == 0x1F && bytes[10] == 0xFF && bytes[11] == 0xFF) {
        std::memcpy(out, "::ffff:", 7);
        return put_quad(bytes + 12, out + 7);
    }
    const unsigned start = kZeroRuns.start[zeros];
    const unsigned end = start + kZeroRuns.length[zeros];
    for (unsigned i = 0; i < start; ++i) {
        out = put_group(bytes, i, out);
    }
    if (end == start) {
        return out - 1;  // no run: the last group's colon goes
    }
    if (start == 0) {
        *out++ = ':';
    }
    *out++ = ':';
    for (unsigned i = end; i < 8; ++i) {
        out = put_group(bytes, i, out);
    }
    return end == 8 ? out : out - 1;  // 1::, 1::2
}

// Copies the text [scratch, end) out with its NUL, if it fits; returns its
// length either way.
inline std::size_t store(const char* scratch, const char* end, char* text, std::size_t size) {
    const auto length = static_cast<std::size_t>(end - scratch);
    if (size <= length) {
        return length;
    }
    std::memcpy(text, scratch, length);
    text[length] = '\0';
    return length;
}

}  // namespace

std::size_t format_address(int family, const AddressBuffer& address, char* text, std::size_t size) {
    char scratch[kLongestAddress + 8];  // and the bytes a copy may write past the end
    if (family == AF_INET6) {
        return store(scratch, put_ipv6(address.bytes, scratch), text, size);
    }
    if (family == AF_INET) {
        return store(scratch, put_quad(address.bytes, scratch), text, size);
    }
    errno = EAFNOSUPPORT;
    return 0;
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
    // Every bit past the length is zero: the byte the length ends in, from
    // its bit on, and every byte after it.
    unsigned past = 0;
    if (length % 8 != 0) {
        past = prefix.bytes[length / 8] & (0xFFu >> (length % 8));
    }
    for (unsigned byte = (length + 7) / 8; byte < width / 8; ++byte) {
        past |= prefix.bytes[byte];
    }
    if (past != 0) {
        errno = EINVAL;  // 192.0.2.1/24
        return 0;
    }
    char scratch[kLongestPrefix + 8];
    char* out = family == AF_INET6 ? put_ipv6(prefix.bytes, scratch) : put_quad(prefix.bytes, scratch);
    *out++ = '/';
    out = put_decimal_label(length, out) - 1;  // no dot after it
    return store(scratch, out, text, size);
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
