// revptr: prints the reverse-mapping (PTR) name of each address argument.
//
// Each argument is tried as IPv6 text first, then as an IPv4 dotted quad.
// The run stops with status 1 at the first argument that is neither; the
// lines already written still reach standard output through the normal exit.
// Otherwise the status tells whether standard output met an error.

#include <cstdio>

#include "command.h"

int main(int argc, char** argv) {
    revptr::prepare_output_streams();
    return revptr::run(argc, argv, stdout);
}
