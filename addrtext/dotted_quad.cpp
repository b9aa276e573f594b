// IPv4 dotted quad.
//
//   dotted-quad = part "." part "." part "." part
//   part        = "0" / nonzero-digit [digit [digit]]     ; value 0 to 255
//
// Nothing else: no shortened forms (127.1), no octal or hexadecimal parts, no
// signs, no white space. The text must end right after the fourth part.

#include <cstring>

#include "addrtext.h"
#include "parsers.h"

namespace addrtext {
namespace {

template <class Text>
inline bool read_dot(Text text, const char*& p) {
    if (text.byte_at(p) != static_cast<unsigned char>('.')) {
        return false;  // 1.2.3, 1,2,3,4, 1.2.3a
    }
    ++p;
    return true;
}

// A part and the dot after it, inside a bounded text: at most four bytes,
// the dot at the place of a fourth digit (1234.1.1.1 is refused there).
ADDRTEXT_INLINE bool read_part_and_dot(InsideText inside, const char*& p, unsigned char& part) {
    return read_part(inside, LeftToCaller{}, p, part) && read_dot(inside, p);
}

// The dot and last part of a quad that ends the text: all the rest of it,
// whose length is known, so no byte is checked against the end.
ADDRTEXT_INLINE bool read_dot_and_rest(const char* p, const char* end, unsigned char& part) {
    const std::size_t rest = static_cast<std::size_t>(end - p);
    if (rest - 2 > 2 || *p != '.') {
        return false;  // 1.2.3., 1.2.3.1234, 1.2.3:4
    }
    unsigned value = decimal_value(p[1]);
    if (value > 9) {
        return false;  // 1.2.3.a
    }
    if (rest > 2) {
        const unsigned second = decimal_value(p[2]);
        if (value == 0 || second > 9) {
            return false;  // 1.2.3.04, 1.2.3.4a
        }
        value = value * 10 + second;
        if (rest > 3) {
            const unsigned third = decimal_value(p[3]);
            value = value * 10 + third;
            if (third > 9 || value > 255) {
                return false;  // 1.2.3.25a, 1.2.3.256
            }
        }
    }
    part = static_cast<unsigned char>(value);
    return true;
}

// The parts of a quad that ends a text of at least `least` bytes (7 or 8).
// Each part's bytes are inside the text once it holds what the rest of a
// quad needs there: 2.3.4 at the second part, 3.4 at the third, whose dot
// is read with the rest. From eight bytes on, the second part's four are
// inside without asking: it starts at the fifth byte at the latest.
template <int least>
ADDRTEXT_INLINE bool read_bounded_quad(BoundedText text, const char* p, unsigned char (&quad)[4]) {
    const InsideText inside = text.inside();
    return read_part_and_dot(inside, p, quad[0]) && (least >= 8 || text.has(p, 5)) &&  // 255.1.2
           read_part_and_dot(inside, p, quad[1]) && text.has(p, 3) &&                  // 1.255.1
           read_part(inside, LeftToCaller{}, p, quad[2]) && read_dot_and_rest(p, text.end, quad[3]);
}

}  // namespace

template <class Text, int accepted>
int parse_dotted_quad(const char* p, Text text, unsigned char* out) {
    unsigned char quad[4];
    if constexpr (Text::kBounded) {
        if (text.has(p, 8) ? !read_bounded_quad<8>(text, p, quad)
                           : !text.has(p, 7) || !read_bounded_quad<7>(text, p, quad)) {
            return 0;  // 1.2.3: no quad is shorter than 1.2.3.4
        }
        p = text.end;
    } else {  // straight through, as the compiler lays it out best
        if (!read_part(text, p, quad[0]) || !read_dot(text, p) || !read_part(text, p, quad[1]) ||
            !read_dot(text, p) || !read_part(text, p, quad[2]) || !read_dot(text, p) ||
            !read_part(text, p, quad[3])) {
            return 0;
        }
    }
    if (!text.at_end(p)) {
        return 0;  // 1.2.3.4.5, 1.2.3.4/24, "1.2.3.4 "
    }
    text.end_found(p);
    std::memcpy(out, quad, sizeof quad);
    return accepted;
}

template int parse_dotted_quad<TerminatedText, 1>(const char*, TerminatedText, unsigned char*);
template int parse_dotted_quad<BoundedText, 1>(const char*, BoundedText, unsigned char*);
template int parse_dotted_quad<TerminatedText, AF_INET>(const char*, TerminatedText, unsigned char*);
template int parse_dotted_quad<BoundedText, AF_INET>(const char*, BoundedText, unsigned char*);
template int parse_dotted_quad<SlashText, 1>(const char*, SlashText, unsigned char*);
template int parse_dotted_quad<SlashText, AF_INET>(const char*, SlashText, unsigned char*);

}  // namespace addrtext
