// revptr: prints the reverse-mapping (PTR) name of each address argument.
//
// Each argument is tried as IPv6 text first, then as an IPv4 dotted quad.
// The run stops with status 1 at the first argument that is neither; the
// lines already written still reach standard output through the normal exit.
// Otherwise the status tells whether standard output met an error.

#include <cstdio>

#include "command.h"

#if defined(_WIN32)
#include <fcntl.h>
#include <io.h>
#endif

int main(int argc, char** argv) {
#if defined(_WIN32)
    // Lines end in a line feed alone, as on every other platform.
    _setmode(_fileno(stdout), _O_BINARY);
#endif
    // The argument loop hands the stream whole blocks of lines; without a
    // buffer of its own, the stream passes each on in one write, uncopied.
    std::setvbuf(stdout, nullptr, _IONBF, 0);
    return revptr::run(argc, argv, stdout);
}
