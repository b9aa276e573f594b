// The entries for addresses of a given family or of either, and prefixes.
//
//   prefix = address "/" length      ; address: dotted_quad.cpp, ipv6_text.cpp
//   length = "0" / nonzero-digit *digit
//
// The length is at most the family's width, 32 or 128, and every address bit
// past it is zero: 192.0.2.64/26, not 192.0.2.64/24 (the typo would name a
// larger block). No blanks, no sign, no leading zero (10.0.0.0/08).

#include <cstdint>
#include <cstring>

#include "addrtext.h"
#include "kernels.h"
#include "parsers.h"

namespace addrtext {
namespace {

template <class Text>
int parse_family(int family, Text text, const char* p, AddressBuffer& buffer) {
    if (family == AF_INET) {
        return parse_dotted_quad<Text, 1>(p, text, buffer.bytes);
    }
    if (family == AF_INET6) {
        return parse_ipv6_text<Text, 1>(p, text, buffer.bytes);
    }
    errno = EAFNOSUPPORT;
    return -1;
}

// A dotted quad begins with one to three decimal digits and a dot. The IPv6
// parser refuses every text that begins so (its first dot comes before any
// colon: 1.2.3.4, 12.34::), and the dotted-quad parser every other. So one
// attempt, chosen here, gives what IPv6 first and then IPv4 gives, without
// paying for an attempt that must fail. ::1.2.3.4 is IPv6, since it begins
// with a colon. Nothing is read past the first byte that is not a digit.
template <class Text>
inline bool begins_as_quad(Text text, const char* p) {
    return text.decimal_at(p) <= 9 &&
           (text.byte_at(p + 1) == '.' ||
            (text.decimal_at(p + 1) <= 9 &&
             (text.byte_at(p + 2) == '.' || (text.decimal_at(p + 2) <= 9 && text.byte_at(p + 3) == '.'))));
}

template <class Text>
ADDRTEXT_INLINE int parse_either(Text text, const char* p, AddressBuffer& buffer) {
    if (text.has(p, 7) && begins_as_quad(text.inside(), p)) {  // no quad is shorter than 1.2.3.4
        return parse_dotted_quad<Text, AF_INET>(p, text, buffer.bytes);
    }
    return parse_ipv6_text<Text, AF_INET6>(p, text, buffer.bytes);
}

// Reads a whole text as a prefix: the address, parsed over a SlashText that
// ends at the "/", then the length over the Text as a whole.
template <class Text>
int parse_prefix(Text text, const char* p, AddressBuffer& buffer, unsigned& length) {
    const char* slash = nullptr;
    AddressBuffer address;
    const int family = parse_either(SlashText{&slash}, p, address);
    if (family == 0) {
        return 0;  // 2001:db8::, 192.0.2/24, " ::/0"
    }
    p = slash + 1;
    const unsigned width = family == AF_INET6 ? 128 : 32;
    unsigned value = text.decimal_at(p);
    if (value > 9) {
        return 0;  // ::/, ::/-0, "::/ 0", ::/0x0
    }
    ++p;
    if (value != 0) {
        for (unsigned digit; (digit = text.decimal_at(p)) <= 9; ++p) {
            value = value * 10 + digit;
            if (value > width) {
                return 0;  // 10.0.0.0/33, ::/129, and a run of digits of any length
            }
        }
    }
    if (!text.at_end(p)) {
        return 0;  // 10.0.0.0/08, ::/64/64, "::/64 "
    }
    if (!only_zeros_past(family, address.bytes, value)) {
        return 0;  // 192.0.2.64/24, 2001:db8::1/64
    }
    if (family == AF_INET6) {
        std::memcpy(buffer.bytes, address.bytes, 16);
    } else {
        std::memcpy(buffer.bytes, address.bytes, 4);
    }
    length = value;
    return family;
}

}  // namespace

namespace kernels {
namespace byte {

int parse_address(int family, const char* text, AddressBuffer& buffer) {
    return parse_family(family, TerminatedText{}, text, buffer);
}

int parse_address_n(int family, const char* text, std::size_t length, AddressBuffer& buffer) {
    return parse_family(family, BoundedText{text + length}, text, buffer);
}

int parse_any(const char* text, AddressBuffer& buffer) {
    return parse_either(TerminatedText{}, text, buffer);
}

int parse_any_n(const char* text, std::size_t length, AddressBuffer& buffer) {
    return parse_either(BoundedText{text + length}, text, buffer);
}

}  // namespace byte
}  // namespace kernels

// Through the chosen kernel (kernels.h).
int parse_address(int family, const char* text, AddressBuffer& buffer) {
    return kernels::in_use(kernels::entries.parse_address)(family, text, buffer);
}

int parse_address_n(int family, const char* text, std::size_t length, AddressBuffer& buffer) {
    return kernels::in_use(kernels::entries.parse_address_n)(family, text, length, buffer);
}

int parse_any(const char* text, AddressBuffer& buffer) {
    return kernels::in_use(kernels::entries.parse_any)(text, buffer);
}

int parse_any_n(const char* text, std::size_t length, AddressBuffer& buffer) {
    return kernels::in_use(kernels::entries.parse_any_n)(text, length, buffer);
}

int parse_prefix(const char* text, AddressBuffer& buffer, unsigned& length) {
    return parse_prefix(TerminatedText{}, text, buffer, length);
}

int parse_prefix_n(const char* text, std::size_t text_length, AddressBuffer& buffer, unsigned& length) {
    // No parser reads past a "/", and a length has one to three digits. So
    // once a "/" is seen as the second, third or fourth byte from the end,
    // the address before it is read as in a terminated text, with no end
    // checks. (Where the address ends at an earlier "/", the length read
    // from there meets the later one and refuses: ::/1/2.)
    const char* const end = text + text_length;
    const bool slash_near_end = (text_length >= 2 && end[-2] == '/') ||
                                (text_length >= 3 && end[-3] == '/') || (text_length >= 4 && end[-4] == '/');
    if (!slash_near_end) {
        return 0;  // ::, ::/, ::/1280, 10.0.0.0
    }
    return parse_prefix(BoundedText{end}, text, buffer, length);
}

}  // namespace addrtext

extern "C" int addrtext_parse_address(int family, const char* text, addrtext::AddressBuffer* buffer) {
    return addrtext::parse_address(family, text, *buffer);
}

extern "C" int addrtext_parse_address_n(int family, const char* text, std::size_t length,
                                        addrtext::AddressBuffer* buffer) {
    return addrtext::parse_address_n(family, text, length, *buffer);
}

extern "C" int addrtext_parse_any(const char* text, addrtext::AddressBuffer* buffer) {
    return addrtext::parse_any(text, *buffer);
}

extern "C" int addrtext_parse_any_n(const char* text, std::size_t length, addrtext::AddressBuffer* buffer) {
    return addrtext::parse_any_n(text, length, *buffer);
}

extern "C" int addrtext_parse_prefix(const char* text, addrtext::AddressBuffer* buffer, unsigned* length) {
    return addrtext::parse_prefix(text, *buffer, *length);
}

extern "C" int addrtext_parse_prefix_n(const char* text, std::size_t text_length,
                                       addrtext::AddressBuffer* buffer, unsigned* length) {
    return addrtext::parse_prefix_n(text, text_length, *buffer, *length);
}
