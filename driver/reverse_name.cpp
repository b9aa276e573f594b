#include "reverse_name.h"

#include <climits>
#include <cstring>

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

}  // namespace

std::size_t format_ipv6_name(const addrtext::AddressBuffer& address, char* line) {
    char* out = line;
    for (int i = 15; i >= 0; --i) {
        std::memcpy(out, kLabelPairs.text[address.bytes[i]], 4);
        out += 4;
    }
    std::memcpy(out, kIpv6Suffix, sizeof kIpv6Suffix - 1);
    return kIpv6NameLength;
}

std::size_t format_ipv4_name(const addrtext::AddressBuffer& address, char* line) {
    char* out = line;
    for (int i = 3; i >= 0; --i) {
        const unsigned octet = address.bytes[i];
        // All four bytes are copied; the next label or the suffix covers
        // what is past the label's length.
        std::memcpy(out, kDecimalLabels.text[octet], 4);
        out += kDecimalLabels.length[octet];
    }
    std::memcpy(out, kIpv4Suffix, sizeof kIpv4Suffix - 1);
    return static_cast<std::size_t>(out - line) + sizeof kIpv4Suffix - 1;
}

}  // namespace revptr
