// addrtext: strict conversion of IP address text into network-order bytes.
//
// parse_address() is the library's one entry. It allocates nothing, keeps no
// state between calls and writes the caller's buffer only when it accepts.
#ifndef ADDRTEXT_ADDRTEXT_H
#define ADDRTEXT_ADDRTEXT_H

#include <cerrno>

// The family codes are the platform's own. The fallbacks below are only for a
// platform whose headers lack them; nothing depends on the numbers.
#if defined(_WIN32)
#include <winsock2.h>
#elif __has_include(<sys/socket.h>)
#include <sys/socket.h>
#endif

#ifndef AF_INET
#define AF_INET 2
#endif
#ifndef AF_INET6
#define AF_INET6 24
#endif
#ifndef EAFNOSUPPORT
#define EAFNOSUPPORT 47
#endif

namespace addrtext {

// An IPv4 or IPv6 address in network byte order, most significant byte
// first. An IPv4 address occupies bytes 0 to 3.
struct AddressBuffer {
    unsigned char bytes[16];
};

// Converts the NUL-terminated text to an address of the given family.
//
// Returns 1 when the text is an address of that family: for AF_INET6 all 16
// bytes of the buffer are written, for AF_INET bytes 0 to 3 (bytes 4 to 15
// keep what they held). Returns 0 when it is not; the buffer and errno are
// untouched. Returns -1 with errno set to EAFNOSUPPORT for any other family,
// without reading the text.
//
// The text is read no further than its terminator or the first byte that
// refuses it, and is never changed. White space is never skipped.
int parse_address(int family, const char* text, AddressBuffer& buffer);

}  // namespace addrtext

#endif
