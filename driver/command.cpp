#include "command.h"

#include <climits>

#include "addrtext.h"

namespace revptr {
namespace {

// Lines are handed to the stream in blocks of whole lines, each flushed at
// once, so that every write(2) holds whole lines and at most PIPE_BUF bytes:
// a pipe keeps such a write whole, and parallel runs into one pipe never
// interleave within a line. 4,096 is Linux's PIPE_BUF. Measured on glibc,
// with standard output unbuffered (main.cpp): a 4 KiB block needs no stack
// beyond a do-nothing program's (a 16 KiB one took 8 to 12 KiB more), and
// 40,000 IPv6 lines take 715 writes of 4,088 bytes, where 713 is the least.
#if defined(PIPE_BUF) && PIPE_BUF < 4096
constexpr std::size_t kBlockSize = PIPE_BUF;  // POSIX allows as little as 512
#else
constexpr std::size_t kBlockSize = 4096;
#endif

}  // namespace

int run(int argc, const char* const* argv, std::FILE* out) {
    addrtext::AddressBuffer address;
    char lines[kBlockSize];
    std::size_t used = 0;
    // A failed write is not checked: it sets the stream's error indicator,
    // which decides the status once every argument is done.
    const auto hand_over = [&] {
        std::fwrite(lines, 1, used, out);
        std::fflush(out);
        used = 0;
    };
    // Counting from argc also holds when it is 0.
    for (int i = 1; i < argc; ++i) {
        // Room for the longest name, whose NUL becomes the line feed.
        if (used > sizeof lines - ADDRTEXT_REVERSE_NAME_SIZE) {
            hand_over();
        }
        const int family = addrtext::parse_any(argv[i], address);
        if (family == 0) {
            hand_over();
            return 1;
        }
        used += addrtext::reverse_name(family, address, lines + used, ADDRTEXT_REVERSE_NAME_SIZE);
        lines[used++] = '\n';
    }
    hand_over();
    // The indicator's value is only "non-zero"; a value such as 256 would
    // read as success once the exit status is cut to 8 bits.
    return std::ferror(out) != 0 ? 1 : 0;
}

}  // namespace revptr
