#include "command.h"

#include "addrtext.h"
#include "reverse_name.h"

namespace revptr {
namespace {

// Measured on glibc with 40,000 IPv6 lines: a 64 KiB block takes 100 write
// calls and 60 KiB of stack beyond a do-nothing program's; 16 KiB, 360 calls
// and 12 KiB; 8 KiB and less, 700 calls (the stream's own 4 KiB writes) and
// 0 to 4 KiB. The command must run within 16 KiB of that program's stack.
constexpr std::size_t kBlockSize = 16 * 1024;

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
    // Lines are gathered here and handed to the stream in blocks, which then
    // go past its own buffer in a write or two each.
    char lines[kBlockSize];
    std::size_t used = 0;
    // A failed write is not checked: it sets the stream's error indicator,
    // which decides the status once every argument is done.
    const auto hand_over = [&] {
        std::fwrite(lines, 1, used, out);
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
    std::fflush(out);
    // The indicator's value is only "non-zero"; a value such as 256 would
    // read as success once the exit status is cut to 8 bits.
    return std::ferror(out) != 0 ? 1 : 0;
}

}  // namespace revptr
