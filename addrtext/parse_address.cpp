#include "addrtext.h"
#include "parsers.h"

namespace addrtext {
namespace {

template <class Text>
int parse_family(int family, Text text, const char* p, AddressBuffer& buffer) {
    if (family == AF_INET) {
        return parse_dotted_quad<Text, 1>(text, p, buffer.bytes);
    }
    if (family == AF_INET6) {
        return parse_ipv6_text<Text, 1>(text, p, buffer.bytes);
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
int parse_either(Text text, const char* p, AddressBuffer& buffer) {
    const bool quad =
        text.decimal_at(p) <= 9 &&
        (text.byte_at(p + 1) == '.' ||
         (text.decimal_at(p + 1) <= 9 &&
          (text.byte_at(p + 2) == '.' || (text.decimal_at(p + 2) <= 9 && text.byte_at(p + 3) == '.'))));
    if (quad) {
        return parse_dotted_quad<Text, AF_INET>(text, p, buffer.bytes);
    }
    return parse_ipv6_text<Text, AF_INET6>(text, p, buffer.bytes);
}

}  // namespace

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
