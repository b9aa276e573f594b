// revfile: prints the reverse-mapping (PTR) name of the address that starts
// each line of each file (standard input for "-" or none), followed by the
// rest of its line.
//
// Blank lines and comments are skipped; a line whose field is not an
// address is named on standard error, and the run goes on. The status is 0
// when every field converted, 1 when a line was refused, 2 when a file could
// not be read or standard output failed.

#include <cstdio>

#include "command.h"

int main(int argc, char** argv) {
    revptr::prepare_output_streams();
    return revptr::run_files(argc, argv, stdout, stderr);
}
