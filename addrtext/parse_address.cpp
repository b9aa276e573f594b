#include "addrtext.h"
#include "parsers.h"

namespace addrtext {

int parse_address(int family, const char* text, AddressBuffer& buffer) {
    if (family == AF_INET) {
        return parse_dotted_quad(text, buffer.bytes);
    }
    if (family == AF_INET6) {
        return parse_ipv6_text(text, buffer.bytes);
    }
    errno = EAFNOSUPPORT;
    return -1;
}

}  // namespace addrtext

extern "C" int addrtext_parse_address(int family, const char* text, addrtext::AddressBuffer* buffer) {
    return addrtext::parse_address(family, text, *buffer);
}
