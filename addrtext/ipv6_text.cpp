// IPv6 text.
//
//   ipv6-text = pieces [":"]        ; that colon only right after a group
//   pieces    = eight 16-bit pieces in all, joined by ":", where
//               - a group is 1 to 4 hexadecimal digits, either case;
//               - one "::" stands for one or more zero groups;
//               - a dotted quad (dotted_quad.cpp) may stand for the last
//                 two groups, and then ends the text.
//
// No zone ("%eth0"), no prefix length ("/64"), no brackets, no white space.
// A group of five digits is refused even when its value fits (00001).

#include <climits>
#include <cstring>

#include "parsers.h"

namespace addrtext {
namespace {

// The value of every byte as a hexadecimal digit, or 16 for a byte that is
// not one. Built from the digit strings, so it holds for any character set.
struct HexDigitTable {
    unsigned char value[UCHAR_MAX + 1];
};

constexpr HexDigitTable make_hex_digit_table() {
    HexDigitTable table{};
    for (unsigned char& v : table.value) {
        v = 16;
    }
    const char lower[] = "0123456789abcdef";
    const char upper[] = "0123456789ABCDEF";
    for (unsigned char i = 0; i < 16; ++i) {
        table.value[static_cast<unsigned char>(lower[i])] = i;
        table.value[static_cast<unsigned char>(upper[i])] = i;
    }
    return table;
}

constexpr HexDigitTable kHexDigits = make_hex_digit_table();

inline unsigned hex_value(char c) {
    return kHexDigits.value[static_cast<unsigned char>(c)];
}

}  // namespace

int parse_ipv6_text(const char* text, unsigned char* out) {
    unsigned char scratch[16] = {};
    int fill = 0;  // bytes produced so far
    int gap = -1;  // fill position at the "::", or -1 before one
    const char* p = text;
    if (p[0] == ':') {
        if (p[1] != ':') {
            return 0;  // :1, and the lone ":"
        }
        gap = 0;
        p += 2;
    }
    // One round per group; p is at the start of the text or after a colon.
    for (;;) {
        const char* const group_start = p;  // where an IPv4 tail would begin
        unsigned group = 0;
        int digits = 0;
        for (unsigned value; digits < 4 && (value = hex_value(*p)) < 16; ++digits, ++p) {
            group = group << 4 | value;
        }
        const char c = *p;
        if (digits > 0 && c != '.') {
            if (hex_value(c) < 16) {
                return 0;  // 00001::, even though its value would fit
            }
            if (fill > 14) {
                return 0;  // 1:2:3:4:5:6:7:8:9, and 1:2:3:4:5:6:7:8:9:
            }
            scratch[fill] = static_cast<unsigned char>(group >> 8);
            scratch[fill + 1] = static_cast<unsigned char>(group & 0xFF);
            fill += 2;
        }
        if (c == ':') {
            ++p;
            if (digits == 0) {  // this colon follows another: a "::"
                if (gap >= 0) {
                    return 0;  // 1::2::3, 1:::2
                }
                gap = fill;
            }
        } else if (c == '.') {
            // The tail gives the last 4 bytes: after six groups, or with a
            // "::" that still stands for at least one zero group.
            if (gap < 0 ? fill != 12 : fill > 10) {
                return 0;  // 1.2.3.4, 1:2:3:4:5:6:7:1.2.3.4, 1:2:3:4:5:6::1.2.3.4
            }
            // The dotted-quad parser reads the tail to the terminator and
            // refuses anything after it (::1.2.3.4:5).
            if (parse_dotted_quad(group_start, scratch + fill) != 1) {
                return 0;  // ::1.2.3, ::01.2.3.4, ::1a.2.3.4
            }
            fill += 4;
            break;
        } else if (c == '\0') {
            break;
        } else {
            return 0;  // fe80::1%1, ::1/128, g::, " ::1", 0x80 and above
        }
    }
    if (gap >= 0) {
        if (fill == 16) {
            return 0;  // 1::2:3:4:5:6:7:8: the "::" must stand for something
        }
        // Move what followed the "::" to the end, then zero the gap it
        // leaves. The two ranges may overlap.
        const int after = fill - gap;
        std::memmove(scratch + 16 - after, scratch + gap, static_cast<std::size_t>(after));
        std::memset(scratch + gap, 0, static_cast<std::size_t>(16 - fill));
    } else if (fill != 16) {
        return 0;  // 1:2, and the empty text
    }
    std::memcpy(out, scratch, sizeof scratch);
    return 1;
}

}  // namespace addrtext
