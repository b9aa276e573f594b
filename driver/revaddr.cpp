// revaddr: prints the address of each reverse-mapping name argument, and the
// prefix (ADDRESS/LENGTH) of each reverse zone name, in RFC 5952 text.
//
// The run stops with status 1 at the first argument that is neither, and
// says why on standard error; the lines already written still reach
// standard output. Otherwise the status tells whether standard output met
// an error.

#include <cstdio>
#include <cstring>

#include "addrtext.h"
#include "command.h"
#include "loop.h"
#include "reasons.h"

namespace revptr {
namespace {

// "revaddr: ARGUMENT: REASON", the argument shown.
void say_why(std::FILE* err, const char* argument) {
    Message message(err);
    message.put("revaddr: ");
    message.put_shown(argument);
    message.put(": ");
    put_name_reason(message, argument, std::strlen(argument));
    message.put("\n");
    message.end();
}

}  // namespace

int run_names(int argc, const char* const* argv, std::FILE* out, std::FILE* err) {
    addrtext::AddressBuffer address;
    const auto convert = [&address](const char* argument, Lines& lines) {
        int family = addrtext::parse_reverse_name(argument, address);
        if (family != 0) {
            lines.add(addrtext::format_address(family, address, lines.next(), kLineRoom));
            return true;
        }
        unsigned length = 0;
        family = addrtext::parse_reverse_zone(argument, address, length);
        if (family == 0) {
            return false;
        }
        lines.add(addrtext::format_prefix(family, address, length, lines.next(), kLineRoom));
        return true;
    };
    return run_arguments(argc, argv, out, convert, [err](const char* argument) { say_why(err, argument); });
}

}  // namespace revptr

#ifndef REVPTR_NO_MAIN
int main(int argc, char** argv) {
    revptr::prepare_output_streams();
    return revptr::run_names(argc, argv, stdout, stderr);
}
#endif
