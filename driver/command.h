// The command's argument loop, apart from the entry routine so that tests
// and fuzzers can run it on arguments and a stream of their own.
#ifndef REVPTR_COMMAND_H
#define REVPTR_COMMAND_H

#include <cstdio>

namespace revptr {

// Writes the reverse-mapping name of each of argv[1] to argv[argc - 1] to
// out, one line each, in flushed blocks of whole lines of at most 4,096
// bytes. Returns 1 at the first argument that is neither an IPv6 nor an IPv4
// address, once the lines before it are written; otherwise returns 1 if
// out's error indicator is set, else 0. argv[0] is never looked at.
int run(int argc, const char* const* argv, std::FILE* out);

}  // namespace revptr

#endif
