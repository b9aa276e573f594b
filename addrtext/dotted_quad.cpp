// IPv4 dotted quad.
//
//   dotted-quad = part "." part "." part "." part
//   part        = "0" / nonzero-digit [digit [digit]]     ; value 0 to 255
//
// Nothing else: no shortened forms (127.1), no octal or hexadecimal parts, no
// signs, no white space. The text must end right after the fourth part.

#include <cstring>

#include "parsers.h"

namespace addrtext {
namespace {

// The value of a decimal digit, or 10 and above for any other byte. The
// digits are contiguous in every character set.
inline unsigned decimal_value(char c) {
    return static_cast<unsigned>(static_cast<unsigned char>(c)) - unsigned{'0'};
}

// Reads one part at p, straight through, and moves p past it. A byte is read
// only when the one before it was a digit, so a refusal reads nothing past
// the byte that refuses.
ADDRTEXT_INLINE bool read_part(const char*& p, unsigned char& part) {
    unsigned digit = decimal_value(p[0]);
    if (digit > 9) {
        return false;  // .1.2.3.4, 1..2.3, 1.2.3.-4, and the empty text
    }
    unsigned value = digit;
    if ((digit = decimal_value(p[1])) <= 9) {
        if (value == 0) {
            return false;  // 01.2.3.4: a part that starts with 0 is that 0
        }
        value = value * 10 + digit;
        if ((digit = decimal_value(p[2])) <= 9) {
            value = value * 10 + digit;
            if (value > 255 || decimal_value(p[3]) <= 9) {
                return false;  // 256.1.1.1; 1234.1.1.1, since four digits make 1000 or more
            }
            ++p;
        }
        ++p;
    }
    ++p;
    part = static_cast<unsigned char>(value);
    return true;
}

inline bool read_dot(const char*& p) {
    if (*p != '.') {
        return false;  // 1.2.3, 1,2,3,4, 1.2.3a
    }
    ++p;
    return true;
}

}  // namespace

int parse_dotted_quad(const char* text, unsigned char* out) {
    unsigned char quad[4];
    const char* p = text;
    if (!read_part(p, quad[0]) || !read_dot(p) || !read_part(p, quad[1]) || !read_dot(p) ||
        !read_part(p, quad[2]) || !read_dot(p) || !read_part(p, quad[3])) {
        return 0;
    }
    if (*p != '\0') {
        return 0;  // 1.2.3.4.5, 1.2.3.4/24, "1.2.3.4 "
    }
    std::memcpy(out, quad, sizeof quad);
    return 1;
}

}  // namespace addrtext
