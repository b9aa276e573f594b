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

// A part and the dot after it: at most four bytes, the dot at the place of a
// fourth digit.
template <class Text>
ADDRTEXT_INLINE bool read_part_and_dot(Text text, const char*& p, unsigned char& part) {
    return read_part(text, p, part) && read_dot(text, p);
}

template <class Text, class Window>
ADDRTEXT_INLINE bool read_leading_part(Text text, Window window, const char*& p, unsigned char& part) {
    return window.has(p) ? read_part_and_dot(text.inside(), p, part) : read_part_and_dot(text, p, part);
}

// The last part. Where the address ends the text, the part is all the rest
// of it, whose length is known, so no byte is checked against the end;
// elsewhere its fourth byte may be the end.
template <class Text, class Window>
ADDRTEXT_INLINE bool read_last_part(Text text, Window window, const char*& p, unsigned char& part) {
    if constexpr (Text::kEndsAtLength) {
        const std::size_t rest = static_cast<std::size_t>(text.end - p);
        if (rest - 1 > 2) {
            return false;  // 1.2.3., 1.2.3.1234, 1.2.3.4/24
        }
        unsigned value = decimal_value(p[0]);
        if (value > 9 || (value == 0 && rest > 1)) {
            return false;  // 1.2.3.a, 1.2.3.04
        }
        for (std::size_t i = 1; i < rest; ++i) {
            const unsigned digit = decimal_value(p[i]);
            if (digit > 9) {
                return false;  // 1.2.3.4a
            }
            value = value * 10 + digit;
        }
        if (value > 255) {
            return false;  // 1.2.3.256
        }
        p = text.end;
        part = static_cast<unsigned char>(value);
        return true;
    } else {
        return window.has(p) ? read_part(text.inside(), p, part) : read_part(text, p, part);
    }
}

}  // namespace

template <class Text, int accepted>
int parse_dotted_quad(const char* p, Text text, unsigned char* out) {
    unsigned char quad[4];
    if constexpr (Text::kBounded) {
        if constexpr (Text::kEndsAtLength) {
            if (!text.has(p, 7)) {
                return 0;  // 1.2.3: no quad that ends the text is shorter than 1.2.3.4
            }
        }
        const auto window = text.window(p, 4);
        if (!read_leading_part(text, window, p, quad[0]) || !read_leading_part(text, window, p, quad[1]) ||
            !read_leading_part(text, window, p, quad[2]) || !read_last_part(text, window, p, quad[3])) {
            return 0;
        }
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
template int parse_dotted_quad<BoundedSlashText, 1>(const char*, BoundedSlashText, unsigned char*);
template int parse_dotted_quad<SlashText, AF_INET>(const char*, SlashText, unsigned char*);
template int parse_dotted_quad<BoundedSlashText, AF_INET>(const char*, BoundedSlashText, unsigned char*);

}  // namespace addrtext
