// IPv4 dotted quad.
//
//   dotted-quad = part "." part "." part "." part
//   part        = "0" / nonzero-digit [digit [digit]]     ; value 0 to 255
//
// Nothing else: no shortened forms (127.1), no octal or hexadecimal parts, no
// signs, no white space. The text must end right after the fourth part.

#include "parsers.h"

#include <cstring>

namespace addrtext {

int parse_dotted_quad(const char* text, unsigned char* out) {
    unsigned char quad[4];
    int part = 0;     // index of the part being read
    int value = -1;   // its value so far; -1 until its first digit
    for (const char* p = text; *p != '\0'; ++p) {
        // The decimal digits are contiguous in every character set.
        const unsigned digit = static_cast<unsigned char>(*p) - unsigned{'0'};
        if (digit < 10) {
            if (value == 0) {
                return 0;  // 01.2.3.4: a part that starts with 0 is that 0
            }
            value = value < 0 ? static_cast<int>(digit) : value * 10 + static_cast<int>(digit);
            if (value > 255) {
                return 0;  // 256.1.1.1
            }
        } else if (*p == '.') {
            if (value < 0) {
                return 0;  // .1.2.3.4, 1..2.3
            }
            if (part == 3) {
                return 0;  // 1.2.3.4.5, 1.2.3.4.
            }
            quad[part++] = static_cast<unsigned char>(value);
            value = -1;
        } else {
            return 0;  // 1.2.3.a, 1.2.3.4/24, " 1.2.3.4", 0x80 and above
        }
    }
    if (part != 3 || value < 0) {
        return 0;  // 127.1, 1.2.3, and the empty text
    }
    quad[3] = static_cast<unsigned char>(value);
    std::memcpy(out, quad, sizeof quad);
    return 1;
}

}  // namespace addrtext
