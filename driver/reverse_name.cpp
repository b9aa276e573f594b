#include "reverse_name.h"

#include <climits>
#include <cstring>
#include <utility>

namespace revptr {
namespace {

static_assert(UCHAR_MAX == 255, "the tables below have one entry per byte value");

// Each line is put together from small per-byte texts made at compile time,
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
constexpr char kIpv6Suffix[] = "IP6.ARPA\n";
constexpr char kIpv4Suffix[] = "IN-ADDR.ARPA\n";

// The 16 label pairs, byte 15 first, as 16 copies in a row: written out by
// the fold rather than left to the optimiser's choice of unrolling a loop.
template <std::size_t... I>
void put_label_pairs(const unsigned char* bytes, char* out, std::index_sequence<I...>) {
    (std::memcpy(out + 4 * I, kLabelPairs.text[bytes[15 - I]], 4), ...);
}

// One IPv4 label at out; returns the place after it. All four bytes are
// copied: the next label or the suffix covers what is past its length.
inline char* put_decimal_label(unsigned octet, char* out) {
    std::memcpy(out, kDecimalLabels.text[octet], 4);
    return out + kDecimalLabels.length[octet];
}

}  // namespace

std::size_t format_ipv6_name(const addrtext::AddressBuffer& address, char* line) {
    put_label_pairs(address.bytes, line, std::make_index_sequence<16>());
    std::memcpy(line + 64, kIpv6Suffix, sizeof kIpv6Suffix - 1);
    return kIpv6NameLength;
}

std::size_t format_ipv4_name(const addrtext::AddressBuffer& address, char* line) {
    char* out = put_decimal_label(address.bytes[3], line);
    out = put_decimal_label(address.bytes[2], out);
    out = put_decimal_label(address.bytes[1], out);
    out = put_decimal_label(address.bytes[0], out);
    std::memcpy(out, kIpv4Suffix, sizeof kIpv4Suffix - 1);
    return static_cast<std::size_t>(out - line) + sizeof kIpv4Suffix - 1;
}

}  // namespace revptr
