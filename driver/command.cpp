#include "command.h"

#include <climits>

#include "addrtext.h"
#include "reverse_name.h"

namespace revptr {
namespace {

// Lines are handed to the stream in blocks of whole lines, each flushed at
// once, so that every write(2) holds whole lines and at most PIPE_BUF bytes:
// a pipe keeps such a write whole, and parallel runs into one pipe never
// interleave within a line. 4,096 is Linux's PIPE_BUF and the stream's own
// buffer for a pipe, so a block goes out in exactly one write. Measured on
// glibc: a 4 KiB block needs no stack beyond a do-nothing program's (16 KiB
// took 12 KiB more), and 40,000 IPv6 lines take 720 writes, 1.01 times the
// least possible.
#if defined(PIPE_BUF) && PIPE_BUF < 4096
constexpr std::size_t kBlockSize = PIPE_BUF;  // POSIX allows as little as 512
#else
constexpr std::size_t kBlockSize = 4096;
#endif

// A dotted quad begins with one to three decimal digits and a dot. The IPv6
// parser refuses every text that begins so (its first dot comes before any
// colon), and the dotted-quad parser every other. So one attempt per
// argument, chosen here, gives what trying IPv6 first and IPv4 second gives,
// without paying for an attempt that must fail. Nothing is read past the
// first byte that is not a digit.
inline bool begins_like_dotted_quad(const char* text) {
    const auto digit = [](char c) { return c >= '0' && c <= '9'; };
    return digit(text[0]) &&
           (text[1] == '.' || (digit(text[1]) && (text[2] == '.' || (digit(text[2]) && text[3] == '.'))));
}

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
        if (used > sizeof lines - kNameMaxLength) {
            hand_over();
        }
        const bool ipv4 = begins_like_dotted_quad(argv[i]);
        if (addrtext::parse_address(ipv4 ? AF_INET : AF_INET6, argv[i], address) != 1) {
            hand_over();
            return 1;
        }
        char* line = lines + used;
        used += ipv4 ? format_ipv4_name(address, line) : format_ipv6_name(address, line);
    }
    hand_over();
    // The indicator's value is only "non-zero"; a value such as 256 would
    // read as success once the exit status is cut to 8 bits.
    return std::ferror(out) != 0 ? 1 : 0;
}

}  // namespace revptr
