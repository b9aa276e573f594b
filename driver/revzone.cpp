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
#include "reasons.h"

namespace revptr {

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
