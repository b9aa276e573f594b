/* addrtext: strict conversion of IP address text into network-order bytes.
 *
 * The one entry allocates nothing, keeps no state between calls and writes
 * the caller's buffer only when it accepts. C++ calls addrtext::parse_address;
 * C, and anything that speaks C, calls addrtext_parse_address. Both have the
 * same contract:
 *
 * Converts the NUL-terminated text to an address of the given family.
 * Returns 1 when the text is an address of that family: for AF_INET6 all 16
 * bytes of the buffer are written, for AF_INET bytes 0 to 3 (bytes 4 to 15
 * keep what they held). Returns 0 when it is not; the buffer and errno are
 * untouched. Returns -1 with errno set to EAFNOSUPPORT for any other family,
 * without reading the text.
 *
 * The text is read no further than its terminator or the first byte that
 * refuses it, and is never changed. White space is never skipped.
 *
 * This header is C99 as well as C++.
 */
#ifndef ADDRTEXT_ADDRTEXT_H
#define ADDRTEXT_ADDRTEXT_H

#include <errno.h>

/* The family codes are the platform's own; nothing depends on the numbers. */
#if defined(_WIN32)
/* Winsock's values, which are part of its interface. They are spelled as
 * <winsock2.h> spells them, so either may come first; including it here
 * would bring <windows.h> and its macros into every caller. */
#ifndef AF_INET
#define AF_INET 2
#endif
#ifndef AF_INET6
#define AF_INET6 23
#endif
#elif defined(__has_include)
#if __has_include(<sys/socket.h>)
#include <sys/socket.h>
#endif
#else
#include <sys/socket.h>
#endif

/* Only for a platform whose headers lack them. */
#ifndef AF_INET
#define AF_INET 2
#endif
#ifndef AF_INET6
#define AF_INET6 24
#endif
#ifndef EAFNOSUPPORT
#define EAFNOSUPPORT 47
#endif

#ifdef __cplusplus

namespace addrtext {

// An IPv4 or IPv6 address in network byte order, most significant byte
// first. An IPv4 address occupies bytes 0 to 3.
struct AddressBuffer {
    unsigned char bytes[16];
};

int parse_address(int family, const char* text, AddressBuffer& buffer);

}  // namespace addrtext

// The C entry, on the same type: the two structs below are one layout.
extern "C" int addrtext_parse_address(int family, const char* text, addrtext::AddressBuffer* buffer);

#else

/* An IPv4 or IPv6 address in network byte order, most significant byte
 * first. An IPv4 address occupies bytes 0 to 3. */
struct AddressBuffer {
    unsigned char bytes[16];
};

/* buffer must not be null. */
int addrtext_parse_address(int family, const char *text, struct AddressBuffer *buffer);

#endif

#endif
