// The argument loop that both commands share, apart from their entry
// routines so that tests and fuzzers can run it on arguments and streams of
// their own.
#ifndef REVPTR_COMMAND_H
#define REVPTR_COMMAND_H

#include <cstdio>

namespace revptr {

// revptr: writes the reverse-mapping name of each of argv[1] to
// argv[argc - 1] to out, one line each, in flushed blocks of whole lines of
// at most 4,096 bytes. Returns 1 at the first argument that is neither an
// IPv6 nor an IPv4 address, once the lines before it are written; otherwise
// returns 1 if out's error indicator is set, else 0. argv[0] is never
// looked at.
int run(int argc, const char* const* argv, std::FILE* out);

// revzone: as run, for prefixes (ADDRESS/LENGTH), each giving the names of
// the reverse zones that cover it, one line each. At the first argument that
// is not a prefix it writes one line to err, "revzone: ARGUMENT: REASON",
// with the argument's bytes outside 0x20 to 0x7E as \xhh, and returns 1.
int run_zones(int argc, const char* const* argv, std::FILE* out, std::FILE* err);

// Readies the standard streams: on Windows both binary, so that lines end
// in a line feed alone there too; standard output unbuffered, so that each
// block above goes out in one write, uncopied. Called first by each entry
// routine.
void prepare_output_streams();

}  // namespace revptr

#endif
