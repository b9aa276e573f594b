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

}  // namespace

int parse_dotted_quad(const char* text, unsigned char* out) {
    unsigned char quad[4];
    const char* p = text;
    for (int part = 0; part < 4; ++part) {
        if (part > 0 && *p++ != '.') {
            return 0;  // 1.2.3, 1,2,3,4, 1.2.3a
        }
        unsigned value = decimal_value(*p);
        if (value > 9) {
            return 0;  // .1.2.3.4, 1..2.3, 1.2.3.-4, and the empty text
        }
        for (unsigned digit; (digit = decimal_value(*++p)) <= 9;) {
            if (value == 0) {
                return 0;  // 01.2.3.4: a part that starts with 0 is that 0
            }
            value = value * 10 + digit;
            if (value > 255) {
                return 0;  // 256.1.1.1, 1234.1.1.1
            }
        }
        quad[part] = static_cast<unsigned char>(value);
    }
    if (*p != '\0') {
        return 0;  // 1.2.3.4.5, 1.2.3.4/24, "1.2.3.4 "
    }
    std::memcpy(out, quad, sizeof quad);
    return 1;
}

}  // namespace addrtext
