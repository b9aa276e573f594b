// What the commands share: the block of whole lines that goes to standard
// output, the argument loop of revptr, revzone and revaddr, and the
// one-line message that goes to standard error.
#ifndef REVPTR_LOOP_H
#define REVPTR_LOOP_H

#include <cerrno>
#include <climits>
#include <cstddef>
#include <cstdio>
#include <cstring>

#include "addrtext.h"
#include "reasons.h"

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

// The reasons and the writers of a message's text, the library's
// knowledge, shared with its Python module.
using addrtext::reasons::ends_in_arpa;
using addrtext::reasons::prefix_refusal;
using addrtext::reasons::put_decimal;
using addrtext::reasons::put_escaped;
using addrtext::reasons::put_name_reason;

// Lines are handed to the stream in blocks of whole lines, each flushed at
// once, so that every write(2) holds whole lines and at most PIPE_BUF bytes:
// a pipe keeps such a write whole, and parallel runs into one pipe never
// interleave within a line. 4,096 is Linux's PIPE_BUF. Measured on glibc,
// with standard output unbuffered: a 4 KiB block needs no stack beyond a
// do-nothing program's (a 16 KiB one took 8 to 12 KiB more), and 40,000
// IPv6 lines take 715 writes of 4,088 bytes, where 713 is the least.
// (The fuzz build of revfile sets smaller blocks, below its smaller read
// buffer, as the real ones are below the real buffer.)
#if defined(REVPTR_BLOCK_SIZE)
constexpr std::size_t kBlockSize = REVPTR_BLOCK_SIZE;
#elif defined(PIPE_BUF) && PIPE_BUF < 4096
constexpr std::size_t kBlockSize = PIPE_BUF;  // POSIX allows as little as 512
#else
constexpr std::size_t kBlockSize = 4096;
#endif
// Into a regular file or a device no other writer's line can come between
// the bytes of one write, so a command that writes much (revfile) takes
// blocks this large there.
#if defined(REVPTR_FILE_BLOCK_SIZE)
constexpr std::size_t kFileBlockSize = REVPTR_FILE_BLOCK_SIZE;
#else
constexpr std::size_t kFileBlockSize = 64 * 1024;
#endif

// Room for the longest name, whose NUL becomes the line feed.
constexpr std::size_t kLineRoom = ADDRTEXT_REVERSE_NAME_SIZE;

// The lines of one block, which a command's loop holds: apart from them, so
// that their count stays in a register while the block's bytes are written
// by the library and the stream.
class Lines {
public:
    // A block of size bytes: kBlockSize, or kFileBlockSize.
    Lines(char* block, std::FILE* out, std::size_t size = kBlockSize) : block_(block), out_(out), size_(size) {}

    // Makes room for a line of up to room bytes, its line feed included,
    // before the work for it, so that no value of that work has to outlive a
    // hand-over.
    void make_room(std::size_t room = kLineRoom) {
        if (used_ > size_ - room) {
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
    // Adds bytes to the line begun at next(), handing the block over each
    // time it fills: a line longer than a block goes out in several writes.
    void append(const char* bytes, std::size_t length) {
        while (length > size_ - used_) {
            const std::size_t part = size_ - used_;
            std::memcpy(block_ + used_, bytes, part);
            used_ = size_;
            hand_over();
            bytes += part;
            length -= part;
        }
        std::memcpy(block_ + used_, bytes, length);
        used_ += length;
    }
    // Ends the line that append() added to.
    void end_line() {
        if (used_ == size_) {
            hand_over();
        }
        block_[used_++] = '\n';
    }
    // Writes the block. A failed write sets the stream's error indicator,
    // and the first one's errno is kept, for a command that stops at once
    // and says why. (glibc's unbuffered stream over a function of its own
    // may count a failed write as written, and tell only by the indicator.)
    void hand_over() {
        if (used_ != 0 && (std::fwrite(block_, 1, used_, out_) != used_ || std::ferror(out_) != 0) &&
            error_ == 0) {
            error_ = errno != 0 ? errno : EIO;
        }
        std::fflush(out_);
        used_ = 0;
    }
    // 0, or the errno of the first write that failed.
    int error() const { return error_; }
    std::size_t size() const { return size_; }

private:
    char* block_;
    std::FILE* out_;
    std::size_t size_;
    std::size_t used_ = 0;
    int error_ = 0;
};

// A message on a stream of its own, gathered into short blocks so that it
// goes out in few writes. (No destructor: the commands need no unwinding,
// and so no C++ runtime library.)
class Message {
public:
    explicit Message(std::FILE* err) : err_(err) {}
    // Writes what is gathered, at once (a stream such as Windows' standard
    // error into a pipe may be buffered); the message ends with the last
    // call.
    void end() {
        std::fwrite(text_, 1, used_, err_);
        std::fflush(err_);
        used_ = 0;
    }

    void put(const char* text) {
        for (; *text != '\0'; ++text) {
            put_byte(*text);
        }
    }
    void put_number(unsigned long long value) {
        put_decimal([this](char c) { put_byte(c); }, value);
    }
    // The text shown (see put_escaped).
    void put_shown(const char* text) { put_shown(text, std::strlen(text)); }
    void put_shown(const char* text, std::size_t length) {
        put_escaped([this](char c) { put_byte(c); }, text, length);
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

// One line on err for an argument that a command refuses:
// "COMMAND: ARGUMENT: REASON" and the detail, the argument shown.
inline void say_refused(std::FILE* err, const char* command, const char* argument, const char* reason,
                        const char* detail = "") {
    Message message(err);
    message.put(command);
    message.put(": ");
    message.put_shown(argument);
    message.put(": ");
    message.put(reason);
    message.put(detail);
    message.put("\n");
    message.end();
}

// Readies the standard streams: on Windows both binary, so that lines end
// in a line feed alone there too; standard output unbuffered, so that each
// block of lines goes out in one write, uncopied. Called first by each
// entry routine.
inline void prepare_output_streams() {
#if defined(_WIN32)
    _setmode(_fileno(stdout), _O_BINARY);
    _setmode(_fileno(stderr), _O_BINARY);
#endif
    std::setvbuf(stdout, nullptr, _IONBF, 0);
}

}  // namespace revptr

#endif
