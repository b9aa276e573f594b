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

#include <cstring>

#include "addrtext.h"
#include "parsers.h"

namespace addrtext {
namespace {

// Reads the hexadecimal digits of one group at p, at most four, straight
// through: their value goes to group, and the result is their count, or 5
// when a fifth digit follows (00001). A byte is read only when the one
// before it was a digit, so nothing is read past the terminator or the byte
// that ends the group.
template <class Text>
inline int read_group(Text text, const char* p, unsigned& group) {
    unsigned digit = text.class_at(p);
    if (digit > 15) {
        return 0;
    }
    group = digit;
    if ((digit = text.class_at(p + 1)) > 15) {
        return 1;
    }
    group = group << 4 | digit;
    if ((digit = text.class_at(p + 2)) > 15) {
        return 2;
    }
    group = group << 4 | digit;
    if ((digit = text.class_at(p + 3)) > 15) {
        return 3;
    }
    group = group << 4 | digit;
    return text.class_at(p + 4) > 15 ? 4 : 5;
}

template <class Text>
inline bool colon_at(Text text, const char* p) {
    return text.byte_at(p) == static_cast<unsigned char>(':');
}

// Stores a group at fill, its high byte first, and moves fill past it.
inline void put_group(unsigned char*& fill, unsigned group) {
    fill[0] = static_cast<unsigned char>(group >> 8);
    fill[1] = static_cast<unsigned char>(group & 0xFF);
    fill += 2;
}

}  // namespace

template <class Text, int accepted>
int parse_ipv6_text(const char* p, Text text, unsigned char* out) {
    unsigned char scratch[16] = {};         // zero, so that a "::" need only move
    unsigned char* fill = scratch;          // where the next group goes
    unsigned char* gap = nullptr;           // fill at the "::", if one was read
    unsigned char* last = scratch + 14;     // the last place for a group
    const auto window = text.window(p, 5);  // a group and the byte after it, five bytes at most
    const bool roomy = text.has(p, 5);      // the same at the start, where a "::" may be
    if (roomy ? colon_at(text.inside(), p) : colon_at(text, p)) {
        if (roomy ? !colon_at(text.inside(), p + 1) : !colon_at(text, p + 1)) {
            return 0;  // :1, and the lone ":"
        }
        gap = scratch;
        last = scratch + 12;  // the "::" keeps a group's room for itself
        p += 2;
    }
    // One round per group; p is at the start of the text or after a colon.
    for (;;) {
        // With no room for a group (or for the "::" to stand for one), only
        // the end may follow: the first byte of anything else refuses.
        if (fill > last) {
            if (!text.at_end(p)) {
                return 0;  // 1:2:3:4:5:6:7:8:9, 1:2:3:4:5:6:7::8, 1:2:3:4:5:6:7:8::
            }
            text.end_found(p);
            break;
        }
        const char* const group_start = p;  // where an IPv4 tail would begin
        unsigned group = 0;
        int digits;
        unsigned stop;  // the class of the byte after the group
        if (window.has(p)) {
            digits = read_group(text.inside(), p, group);
            p += digits;
            stop = digits > 4 ? unsigned{kOther} : text.inside().class_at(p);
            if (stop == kColon && digits > 0) {  // the common round, taken straight back to the top
                put_group(fill, group);
                ++p;
                continue;
            }
        } else {
            // Fewer than five bytes are left, so no fifth digit can be.
            digits = read_group(text, p, group);
            p += digits;
            stop = text.class_at(p);
        }
        if (stop <= kEnd && digits > 0) {  // the group ends at a colon or the terminator
            put_group(fill, group);
            if (stop == kEnd) {
                text.end_found(p);
                break;
            }
            ++p;
        } else if (stop == kColon) {  // this colon follows another: a "::"
            if (gap != nullptr) {
                return 0;  // 1::2::3, 1:::2
            }
            gap = fill;
            last -= 2;  // the "::" keeps its group's room, as at the start
            ++p;
        } else if (stop == kEnd) {
            text.end_found(p);
            break;  // after a "::", and the empty text
        } else if (stop == kDot) {
            // The tail gives the last 4 bytes: after six groups, or with a
            // "::" that still stands for at least one zero group.
            if (gap == nullptr ? fill != scratch + 12 : fill > scratch + 10) {
                return 0;  // 1.2.3.4, 1:2:3:4:5:6:7:1.2.3.4, 1:2:3:4:5:6::1.2.3.4
            }
            // The dotted-quad parser reads the tail to the terminator and
            // refuses anything after it (::1.2.3.4:5).
            if (parse_dotted_quad<Text, 1>(group_start, text, fill) != 1) {
                return 0;  // ::1.2.3, ::01.2.3.4, ::1a.2.3.4
            }
            fill += 4;
            break;
        } else {
            return 0;  // 00001::, fe80::1%1, ::1/128, g::, " ::1", 0x80 and above
        }
    }
    if (gap != nullptr) {
        // The room checks have left the "::" at least one group: fill is
        // at most 14 (1::2:3:4:5:6:7:8 is refused at its 8).
        //
        // Move what followed the "::" to the end, one 2-byte group at a
        // time (an IPv4 tail is two), the last first, clearing each once it
        // is copied: what is left behind are the zeros the "::" stands for.
        // The ranges may overlap, but a group and its new place do not: the
        // "::" stands for at least one group.
        for (unsigned char *from = fill, *to = scratch + 16; from != gap;) {
            from -= 2;
            to -= 2;
            std::memcpy(to, from, 2);
            std::memset(from, 0, 2);
        }
    } else if (fill != scratch + 16) {
        return 0;  // 1:2, and the empty text
    }
    std::memcpy(out, scratch, sizeof scratch);
    return accepted;
}

template int parse_ipv6_text<TerminatedText, 1>(const char*, TerminatedText, unsigned char*);
template int parse_ipv6_text<BoundedText, 1>(const char*, BoundedText, unsigned char*);
template int parse_ipv6_text<TerminatedText, AF_INET6>(const char*, TerminatedText, unsigned char*);
template int parse_ipv6_text<BoundedText, AF_INET6>(const char*, BoundedText, unsigned char*);
template int parse_ipv6_text<SlashText, AF_INET6>(const char*, SlashText, unsigned char*);

}  // namespace addrtext
