// revzone: prints the names of the reverse zones that cover each prefix
// argument (ADDRESS/LENGTH), one a line, in ascending address order.
//
// The run stops with status 1 at the first argument that is not a prefix,
// and says why on standard error; the lines already written still reach
// standard output. Otherwise the status tells whether standard output met
// an error.

#include <cstdio>
#include <cstring>

#include "addrtext.h"
#include "command.h"
#include "loop.h"

namespace revptr {
namespace {

// Why the library refused a prefix: the first rule it breaks, found by
// asking the library about its parts (the library itself says only no),
// and what follows the reason: the length as written, for host bits set.
const char* prefix_refusal(const char* argument, const char*& detail) {
    const char* const slash = std::strchr(argument, '/');
    if (slash == nullptr) {
        return "no prefix length";
    }
    addrtext::AddressBuffer address;
    const int family = addrtext::parse_any_n(argument, static_cast<std::size_t>(slash - argument), address);
    if (family == 0) {
        return "not an address";
    }
    const char* const length_text = slash + 1;
    const std::size_t digits = std::strspn(length_text, "0123456789");
    if (digits == 0 || length_text[digits] != '\0' || (length_text[0] == '0' && digits > 1)) {
        return "bad prefix length";  // ::/, ::/+1, ::/08, "::/8 "
    }
    // A fourth digit is past either width; three are read without overflow.
    unsigned length = 0;
    for (std::size_t i = 0; i < digits && i < 4; ++i) {
        length = length * 10 + static_cast<unsigned>(length_text[i] - '0');
    }
    if (addrtext::reverse_zone_count(family, length) == 0) {
        return family == AF_INET6 ? "prefix length past 128" : "prefix length past 32";
    }
    detail = length_text;
    return "bits set past /";
}

}  // namespace

int run_zones(int argc, const char* const* argv, std::FILE* out, std::FILE* err) {
    addrtext::AddressBuffer prefix;
    const auto convert = [&prefix](const char* argument, Lines& lines) {
        unsigned length = 0;
        const int family = addrtext::parse_prefix(argument, prefix, length);
        if (family == 0) {
            return false;
        }
        const std::size_t zones = addrtext::reverse_zone_count(family, length);
        for (std::size_t i = 0; i < zones; ++i) {
            if (i != 0) {
                lines.make_room();
            }
            lines.add(addrtext::reverse_zone(family, prefix, length, i, lines.next(), kLineRoom));
        }
        return true;
    };
    const auto refuse = [err](const char* argument) {
        const char* detail = "";
        const char* const reason = prefix_refusal(argument, detail);
        say_refused(err, "revzone", argument, reason, detail);
    };
    return run_arguments(argc, argv, out, convert, refuse);
}

}  // namespace revptr

#ifndef REVPTR_NO_MAIN
int main(int argc, char** argv) {
    revptr::prepare_output_streams();
    return revptr::run_zones(argc, argv, stdout, stderr);
}
#endif
