// The two text parsers behind parse_address(). Internal to the library.
#ifndef ADDRTEXT_PARSERS_H
#define ADDRTEXT_PARSERS_H

// For the small readers that each parser runs several times in a row: the
// steps are meant to run straight through, whatever a compiler's inlining
// heuristics would choose.
#if defined(__GNUC__) || defined(__clang__)
#define ADDRTEXT_INLINE inline __attribute__((always_inline))
#else
#define ADDRTEXT_INLINE inline
#endif

namespace addrtext {

// Reads a whole text as an IPv4 dotted quad. On 1 the four bytes are stored
// at out[0..3]; on 0 nothing is written.
int parse_dotted_quad(const char* text, unsigned char* out);

// Reads a whole text as an IPv6 address. On 1 the sixteen bytes are stored at
// out[0..15]; on 0 nothing is written.
int parse_ipv6_text(const char* text, unsigned char* out);

}  // namespace addrtext

#endif
