// revptr: prints the reverse-mapping (PTR) name of each address argument.
//
// Each argument is tried as IPv6 text first, then as an IPv4 dotted quad.
// The run stops with status 1 at the first argument that is neither; the
// lines already written still reach standard output through the normal exit.
// Otherwise the status tells whether standard output met an error.

#include <cstdio>

#include "addrtext.h"
#include "command.h"
#include "loop.h"

namespace revptr {

int run(int argc, const char* const* argv, std::FILE* out) {
    addrtext::AddressBuffer address;
    const auto convert = [&address](const char* argument, Lines& lines) {
        const int family = addrtext::parse_any(argument, address);
        if (family == 0) {
            return false;
        }
        lines.add(addrtext::reverse_name(family, address, lines.next(), kLineRoom));
        return true;
    };
    return run_arguments(argc, argv, out, convert, [](const char*) {});
}

}  // namespace revptr

#ifndef REVPTR_NO_MAIN
int main(int argc, char** argv) {
    revptr::prepare_output_streams();
    return revptr::run(argc, argv, stdout);
}
#endif
