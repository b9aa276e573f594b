// revzone: prints the names of the reverse zones that cover each prefix
// argument (ADDRESS/LENGTH), one a line, in ascending address order.
//
// The run stops with status 1 at the first argument that is not a prefix,
// and says why on standard error; the lines already written still reach
// standard output. Otherwise the status tells whether standard output met
// an error.

#include <cstdio>

#include "command.h"

int main(int argc, char** argv) {
    revptr::prepare_output_streams();
    return revptr::run_zones(argc, argv, stdout, stderr);
}
