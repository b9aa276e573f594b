// Each command's run, which its entry routine calls, and which tests and
// fuzzers call on arguments, bytes and streams of their own.
#ifndef REVPTR_COMMAND_H
#define REVPTR_COMMAND_H

#include <cstddef>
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

// revfile: converts the lines of each file that argv[1] to argv[argc - 1]
// name, standard input for "-" and when there are none, as revfile(1) says.
// Returns 0 when every field converted, 1 when a line was refused, 2 when a
// file could not be read or out failed (at once, then).
int run_files(int argc, const char* const* argv, std::FILE* out, std::FILE* err);

// Where revfile's bytes come from: read(context, into, size) puts up to size
// bytes at into and returns how many, 0 at the end, or -1 with errno set.
struct ByteSource {
    long (*read)(void* context, char* into, std::size_t size);
    void* context;
};
enum class ReadOutcome { kConverted, kRefused, kUnreadable, kOutputFailed };
// revfile on the bytes of one source, as for a file of that name.
ReadOutcome run_lines(ByteSource source, const char* name, std::FILE* out, std::FILE* err);

// revaddr: as revzone, for reverse names and zone names, each giving the
// address's or the prefix's RFC 5952 text, one line each; its refusals are
// "revaddr: ARGUMENT: REASON".
int run_names(int argc, const char* const* argv, std::FILE* out, std::FILE* err);

// revrecords: reads host lines from the descriptor in and writes the PTR
// records of the zones that argv[2] to argv[argc - 1] serve into the
// directory argv[1], as revrecords(1) says (options first, as parsed by
// getopt_long); what it names or plans goes to out, its messages to err.
// Returns 0, 1 when a line was refused (and no file replaced), or 2.
int run_records(int argc, const char* const* argv, int in, std::FILE* out, std::FILE* err);

}  // namespace revptr

#endif
