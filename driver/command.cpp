#include "command.h"

#include <cstring>

#include "addrtext.h"
#include "output.h"

#if defined(_WIN32)
#include <fcntl.h>
#include <io.h>
#endif

// The loop goes into each command's own frame, beside what it converts with.
#if defined(__GNUC__) || defined(__clang__)
#define REVPTR_IN_CALLER inline __attribute__((always_inline))
#else
#define REVPTR_IN_CALLER inline
#endif

namespace revptr {
namespace {

// The one argument loop. convert(argument, lines) adds the argument's lines
// (making room before each after the first) and returns true, or returns
// false, having added none, for an argument it refuses; then the lines
// before it are handed over, refuse(argument) is called, and the run ends.
template <class Convert, class Refuse>
REVPTR_IN_CALLER int run_arguments(int argc, const char* const* argv, std::FILE* out, Convert convert,
                                   Refuse refuse) {
    char block[kBlockSize];
    Lines lines(block, out);
    // Counting from argc also holds when it is 0.
    for (int i = 1; i < argc; ++i) {
        lines.make_room();
        if (!convert(argv[i], lines)) {
            lines.hand_over();
            refuse(argv[i]);
            return 1;
        }
    }
    lines.hand_over();
    // The indicator's value is only "non-zero"; a value such as 256 would
    // read as success once the exit status is cut to 8 bits.
    return std::ferror(out) != 0 ? 1 : 0;
}

// Why the library refused a prefix: the first rule it breaks, found by
// asking the library about its parts (the library itself says only no),
// and what follows the reason: the length as written, for host bits set.
const char* prefix_refusal(const char* argument, const char*& detail) {
    const char* const slash = std::strchr(argument, '/');
    if (slash == nullptr) {
        return "no prefix length";
    }
    addrtext::AddressBuffer address;
    const int family = addrtext::parse_any_n(argument, static_cast<std::size_t>(slash - argument), address);
    if (family == 0) {
        return "not an address";
    }
    const char* const length_text = slash + 1;
    const std::size_t digits = std::strspn(length_text, "0123456789");
    if (digits == 0 || length_text[digits] != '\0' || (length_text[0] == '0' && digits > 1)) {
        return "bad prefix length";  // ::/, ::/+1, ::/08, "::/8 "
    }
    // A fourth digit is past either width; three are read without overflow.
    unsigned length = 0;
    for (std::size_t i = 0; i < digits && i < 4; ++i) {
        length = length * 10 + static_cast<unsigned>(length_text[i] - '0');
    }
    if (addrtext::reverse_zone_count(family, length) == 0) {
        return family == AF_INET6 ? "prefix length past 128" : "prefix length past 32";
    }
    detail = length_text;
    return "bits set past /";
}

}  // namespace

int run(int argc, const char* const* argv, std::FILE* out) {
    addrtext::AddressBuffer address;
    const auto convert = [&address](const char* argument, Lines& lines) {
        const int family = addrtext::parse_any(argument, address);
        if (family == 0) {
            return false;
        }
        lines.add(addrtext::reverse_name(family, address, lines.next(), kLineRoom));
        return true;
    };
    return run_arguments(argc, argv, out, convert, [](const char*) {});
}

int run_zones(int argc, const char* const* argv, std::FILE* out, std::FILE* err) {
    addrtext::AddressBuffer prefix;
    const auto convert = [&prefix](const char* argument, Lines& lines) {
        unsigned length = 0;
        const int family = addrtext::parse_prefix(argument, prefix, length);
        if (family == 0) {
            return false;
        }
        const std::size_t zones = addrtext::reverse_zone_count(family, length);
        for (std::size_t i = 0; i < zones; ++i) {
            if (i != 0) {
                lines.make_room();
            }
            lines.add(addrtext::reverse_zone(family, prefix, length, i, lines.next(), kLineRoom));
        }
        return true;
    };
    const auto refuse = [err](const char* argument) {
        const char* detail = "";
        const char* const reason = prefix_refusal(argument, detail);
        Message message(err);
        message.put("revzone: ");
        message.put_shown(argument);
        message.put(": ");
        message.put(reason);
        message.put(detail);
        message.put("\n");
        message.end();
    };
    return run_arguments(argc, argv, out, convert, refuse);
}

void prepare_output_streams() {
#if defined(_WIN32)
    _setmode(_fileno(stdout), _O_BINARY);
    _setmode(_fileno(stderr), _O_BINARY);
#endif
    std::setvbuf(stdout, nullptr, _IONBF, 0);
}

}  // namespace revptr
