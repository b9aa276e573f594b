// A deliberately plain reference for the address text forms, for tests only.
//
// It is written from the grammar a second time and in another way: the text
// is split on "::", ":" and "." and each piece is checked on its own, where
// the library scans byte by byte. Speed and allocation do not matter here.
//
// Accepted IPv4: four parts joined by ".", each "0" or 1 to 3 decimal digits
// without a leading zero, at most 255.
// Accepted IPv6: at most one "::" and no ":::"; on each side of it, groups
// of 1 to 4 hexadecimal digits joined by ":"; the last piece of the text may
// be an IPv4 address (4 bytes) instead of a group; one ":" may end the text
// right after a group. With "::" the pieces give at most 14 bytes and the
// rest is zeros; without it they give exactly 16.
#ifndef REVPTR_TESTS_REFERENCE_H
#define REVPTR_TESTS_REFERENCE_H

#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace reference {

using Ipv4Bytes = std::array<unsigned char, 4>;
using Ipv6Bytes = std::array<unsigned char, 16>;

bool parse_ipv4(std::string_view text, Ipv4Bytes& out);
bool parse_ipv6(std::string_view text, Ipv6Bytes& out);

// Text forms, to feed accepted addresses back to the parser.
std::string write_ipv4(const Ipv4Bytes& bytes);                 // 192.0.2.1
std::string write_ipv6_full(const Ipv6Bytes& bytes);            // eight 4-digit groups
std::string write_ipv6_compressed(const Ipv6Bytes& bytes);      // 2001:db8::1
std::string write_ipv6_with_ipv4_tail(const Ipv6Bytes& bytes);  // ::ffff:192.0.2.1
// RFC 5952's text: compressed as above, but an IPv4-mapped address
// (::ffff:0:0/96) as "::ffff:" and its dotted quad.
std::string write_rfc5952(const Ipv6Bytes& bytes);

// The reverse-mapping line of an address, with its line feed, built label by
// label: "1.0.0.0.(...).IP6.ARPA\n", "1.2.0.192.IN-ADDR.ARPA\n".
std::string ipv6_name(const Ipv6Bytes& bytes);
std::string ipv4_name(const Ipv4Bytes& bytes);

// Reads a reverse-mapping line (with its line feed) back into the address.
bool decode_ipv6_name(std::string_view line, Ipv6Bytes& out);
bool decode_ipv4_name(std::string_view line, Ipv4Bytes& out);

// Reads any reverse-mapping name as the library's grammar allows it: the
// labels and suffix in either case, at most one final root dot. Returns 6
// with six set, 4 with four set, or 0.
int parse_reverse_name(std::string_view name, Ipv6Bytes& six, Ipv4Bytes& four);

// A prefix, ADDRESS/LENGTH, and its reverse zones, written from the rules a
// second time: the address as above (IPv6 tried first), the length decimal
// digits alone with no leading zero, at most 128 or 32, and every address
// bit past it zero. The address goes in six (all 16 bytes) or four (4).
// Returns 6, 4 or 0.
int parse_prefix(std::string_view text, Ipv6Bytes& six, Ipv4Bytes& four, unsigned& length);

// The bit of the address at position i, 0 the most significant.
bool bit_at(const unsigned char* bytes, unsigned i);

// The names of the zones that cover a prefix exactly, in ascending order:
// the length rounded up to a whole label, M, and for each setting of the
// bits from length to M the labels of the first M/4 nibbles (or M/8 octets),
// the last first, then the suffix. No line feeds.
std::vector<std::string> ipv6_zones(const Ipv6Bytes& prefix, unsigned length);
std::vector<std::string> ipv4_zones(const Ipv4Bytes& prefix, unsigned length);

// Reads a zone name as the library's grammar allows it: 0 to 32 one-digit
// hexadecimal labels and IP6.ARPA, or 0 to 4 decimal labels and
// IN-ADDR.ARPA, either case, at most one final root dot. Returns 6 or 4 with
// the prefix's address (zeros past it) and length, or 0.
int parse_reverse_zone(std::string_view name, Ipv6Bytes& six, Ipv4Bytes& four, unsigned& length);

// The labels of the address's reverse-mapping name, the first first, without
// the suffix: 32 nibbles (six is 6) or 4 octets of the first 4 bytes.
std::vector<std::string> name_labels(int six, const unsigned char* bytes);

// Why revaddr refuses a text that is neither a reverse name nor a zone
// name, read from the labels: without its one root dot, the text split at
// every dot; a family's suffix is its last two or three labels (either
// case); past the family's most labels, "more than N labels"; else the
// first label that is not one hex digit (or not an octet), counting from 1;
// without a suffix (or with every label right), no suffix.
std::string name_reason(std::string_view text);

// The bytes outside 0x20 to 0x7E as \xhh, as the commands show them.
std::string shown(std::string_view text);

// revfile's rules, one line at a time, on the whole text of one file with
// that name: what goes to standard output and to standard error; returns 0,
// or 1 when a line is refused. A field of cut_field bytes or more is seen
// only in part, and so is not an address, whatever it ends in.
int revfile_lines(std::string_view text, std::string_view name, std::string& out, std::string& err,
                  std::size_t cut_field);

// The same for a file whose reads fail after its first `read` bytes: the
// lines whose line feed was read stand; of the line after them, one shorter
// than cut_field is left out, and a longer one stands as far as it was
// read, as a last line, but for a field that reaches that end, which is
// not an address.
void revfile_lines_until(std::string_view text, std::size_t read, std::string_view name, std::string& out,
                         std::string& err, std::size_t cut_field);

}  // namespace reference

#endif
