#include "command.h"

#include <climits>
#include <cstring>

#include "addrtext.h"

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

// Lines are handed to the stream in blocks of whole lines, each flushed at
// once, so that every write(2) holds whole lines and at most PIPE_BUF bytes:
// a pipe keeps such a write whole, and parallel runs into one pipe never
// interleave within a line. 4,096 is Linux's PIPE_BUF. Measured on glibc,
// with standard output unbuffered: a 4 KiB block needs no stack beyond a
// do-nothing program's (a 16 KiB one took 8 to 12 KiB more), and 40,000
// IPv6 lines take 715 writes of 4,088 bytes, where 713 is the least.
#if defined(PIPE_BUF) && PIPE_BUF < 4096
constexpr std::size_t kBlockSize = PIPE_BUF;  // POSIX allows as little as 512
#else
constexpr std::size_t kBlockSize = 4096;
#endif

// Room for the longest line, a whole address's name, whose NUL becomes the
// line feed.
constexpr std::size_t kLineRoom = ADDRTEXT_REVERSE_NAME_SIZE;

// The lines of one block, which the argument loop holds: apart from them, so
// that their count stays in a register while the block's bytes are written
// by the library and the stream.
class Lines {
public:
    Lines(char* block, std::FILE* out) : block_(block), out_(out) {}

    // Makes room for a line of up to kLineRoom bytes, before the work for
    // it, so that no value of that work has to outlive a hand-over. The loop
    // makes room for each argument's first line.
    void make_room() {
        if (used_ > kBlockSize - kLineRoom) {
            hand_over();
        }
    }
    // Where the next line goes.
    char* next() const { return block_ + used_; }
    // Ends the line of this length that was written at next().
    void add(std::size_t length) {
        used_ += length;
        block_[used_++] = '\n';
    }
    // A failed write is not checked: it sets the stream's error indicator,
    // which decides the status once every argument is done.
    void hand_over() {
        std::fwrite(block_, 1, used_, out_);
        std::fflush(out_);
        used_ = 0;
    }

private:
    char* block_;
    std::FILE* out_;
    std::size_t used_ = 0;
};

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

// A message on a stream of its own, gathered into short blocks so that it
// goes out in few writes. (No destructor: the command needs no unwinding,
// and so no C++ runtime library.)
class Message {
public:
    explicit Message(std::FILE* err) : err_(err) {}
    // Writes what is gathered; the message ends with the last call.
    void end() {
        std::fwrite(text_, 1, used_, err_);
        used_ = 0;
    }

    void put(const char* text) {
        for (; *text != '\0'; ++text) {
            put_byte(*text);
        }
    }
    // The text with every byte outside 0x20 to 0x7E as \xhh, so that no byte
    // of an argument can act on a terminal.
    void put_shown(const char* text) {
        const char hex[] = "0123456789abcdef";
        for (; *text != '\0'; ++text) {
            const auto byte = static_cast<unsigned char>(*text);
            if (byte >= 0x20 && byte <= 0x7E) {
                put_byte(*text);
            } else {
                put_byte('\\');
                put_byte('x');
                put_byte(hex[byte >> 4]);
                put_byte(hex[byte & 0x0F]);
            }
        }
    }

private:
    void put_byte(char c) {
        if (used_ == sizeof text_) {
            end();
        }
        text_[used_++] = c;
    }

    std::FILE* err_;
    std::size_t used_ = 0;
    char text_[512];
};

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
