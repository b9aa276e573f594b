// revfile: prints the reverse-mapping (PTR) name of the address that starts
// each line of each file (standard input for "-" or none), or the address of
// the reverse name, or the prefix of the zone name, followed by the rest of
// its line. Statuses: 0 when every field converted, 1 when a line
// was refused, 2 when a file could not be read or standard output failed.
//
// A line is the bytes up to a line feed or the end of its file; one carriage
// return right before the line feed belongs to the line's end. Blanks are
// space and tab. A line that is empty, holds only blanks, or whose first
// non-blank byte is "#" is skipped. In any other, the field runs from the
// first non-blank byte to the next blank or the line's end, and the rest is
// everything after the field: an address gives its name, a reverse name its
// address and a zone name its prefix (in RFC 5952 text), then the rest, then
// a line feed; anything else gives one line on standard error.
//
// The bytes come in reads of a fixed block into one buffer. The lines whole
// in it are converted where they lie, and what is left, the start of a line,
// moves to the front before the next read. A line longer than the buffer
// goes through in pieces: its field must lie in the first block (an address
// is at most 45 bytes, a name 73), and its rest is passed on as it comes.
// A read that fails ends the file, and no byte read before it is lost: of a
// line whose line feed did not come, a short line is left out whole (it may
// be cut anywhere, its field too), while a long one, already begun, ends
// where the bytes end, as a file's last line does, and its field, if the
// failure cut it, is refused.
// The buffer is allocated once a file, off the stack, so that revfile runs
// within as little stack as the other commands.
//
// The names go out in blocks of whole lines: of 4,096 bytes (PIPE_BUF)
// into a pipe, a FIFO, a socket or a terminal, where parallel writers'
// lines would mix within a larger write; of 64 KiB, off the stack too, into
// a regular file or a device such as /dev/null. A write to a regular file
// is placed whole, its bytes together, both through O_APPEND (">>") and
// through one descriptor that several runs share, so their lines stay
// whole there too.
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "addrtext.h"
#include "command.h"
#include "loop.h"
#include "reasons.h"

#include <sys/stat.h>
#if defined(_WIN32)
#include <fcntl.h>
#include <io.h>
#else
#include <fcntl.h>
#include <unistd.h>
#endif

// The common line's work goes into the loop over lines; the rare lines'
// work stays apart, with its stack.
#if defined(__GNUC__) || defined(__clang__)
#define REVPTR_HOT inline __attribute__((always_inline))
#define REVPTR_COLD __attribute__((noinline, cold))
#else
#define REVPTR_HOT inline
#define REVPTR_COLD
#endif

namespace revptr {
namespace {

// The fuzz build reads into a smaller buffer, so that short inputs reach
// the paths of lines longer than it.
#ifndef REVPTR_READ_SIZE
#define REVPTR_READ_SIZE (64 * 1024)
#endif
constexpr std::size_t kReadSize = REVPTR_READ_SIZE;
// After the bytes read: the line feed that stops every scan, then the rest
// of the word in which the scan may find it.
constexpr std::size_t kSlack = 8;
// How much of a refused field its message shows.
constexpr std::size_t kShownField = 64;

bool is_blank(char c) {
    return c == ' ' || c == '\t';
}

// The first byte from p on below 0x21: a blank, a line end or another
// control byte. Reads whole words of 8 bytes, so one such byte must come at
// most 8 bytes before the end of what may be read. In each word, the lowest
// byte below 0x21 is the lowest whose flag is set (a borrow reaches only
// the bytes above it).
char* first_low_byte(char* p) {
    for (;; p += 8) {
        std::uint64_t word = 0;
        for (int i = 0; i < 8; ++i) {
            word |= static_cast<std::uint64_t>(static_cast<unsigned char>(p[i])) << (8 * i);
        }
        const std::uint64_t low = (word - 0x2121212121212121u) & ~word & 0x8080808080808080u;
        if (low != 0) {
#if defined(__GNUC__) || defined(__clang__)
            return p + __builtin_ctzll(low) / 8;
#else
            int byte = 0;
            while ((low >> (8 * byte) & 0x80) == 0) {
                ++byte;
            }
            return p + byte;
#endif
        }
    }
}

// What a field converts to: an address's name, a reverse name's address, a
// zone name's prefix.
enum class Kind { kName, kAddressText, kPrefixText };

// What a line's place in the buffer is at the end of a read: its start
// (kLineStart), or inside the rest of a long line whose name is written
// (kRest) or which is refused or skipped (kSkip).
enum class Mode { kLineStart, kRest, kSkip };

// One file's run: where its lines go, its name and line number for the
// messages, and whether a line was refused.
class FileLines {
public:
    FileLines(Lines& lines, std::FILE* err, const char* name) : lines_(lines), err_(err), name_(name) {}

    ReadOutcome run(ByteSource source, char* buffer);

private:
    char* convert_whole_lines(char* p, const char* end);
    REVPTR_COLD void convert_line(const char* p, const char* end, bool cut = false);
    void convert(const char* field, const char* field_end, const char* end);
    void convert_field(const char* field, char* field_end, const char* end);
    void write_name(int family, const char* rest, const char* end);
    std::size_t put_converted(int family, char* out);
    REVPTR_COLD std::size_t put_text(int family, char* out);
    int parse_field(const char* field, const char* field_end);
    REVPTR_COLD int parse_name(const char* field, std::size_t length);
    REVPTR_COLD void write_long_line(int family, const char* rest, std::size_t length);
    REVPTR_COLD void begin_long_line(int family);
    REVPTR_COLD bool start_long_line(const char* field, const char* field_end);
    REVPTR_COLD void refuse(const char* field, std::size_t length, bool whole = true);

    Lines& lines_;
    std::FILE* err_;
    const char* name_;
    unsigned long long line_ = 1;
    bool refused_ = false;
    Kind kind_ = Kind::kName;
    addrtext::AddressBuffer address_;
    unsigned prefix_length_ = 0;
};

// Converts the whole lines from p on, and returns where the first line
// without its line feed before end starts (end itself when there is none).
// *end is a line feed. The common lines go the short way: a field that
// starts the line and ends at the first byte below 0x21, a blank or the
// line's end; any other line is found whole, then read as the rules say.
char* FileLines::convert_whole_lines(char* p, const char* end) {
    for (;;) {
        char* const stop = first_low_byte(p);
        if (stop != p && *p != '#') {
            if (*stop == '\n') {
                if (stop == end) {
                    return p;
                }
                convert_field(p, stop, stop);
                ++line_;
                p = stop + 1;
                continue;
            }
            if (is_blank(*stop)) {
                char* const feed =
                    static_cast<char*>(std::memchr(stop, '\n', static_cast<std::size_t>(end - stop) + 1));
                if (feed == end) {
                    return p;
                }
                convert_field(p, stop, feed[-1] == '\r' ? feed - 1 : feed);
                ++line_;
                p = feed + 1;
                continue;
            }
            if (*stop == '\r' && stop[1] == '\n') {
                if (stop + 1 == end) {
                    return p;
                }
                convert_field(p, stop, stop);
                ++line_;
                p = stop + 2;
                continue;
            }
        }
        // Blanks first, a comment, an empty line, a control byte in the field.
        char* const feed = static_cast<char*>(std::memchr(p, '\n', static_cast<std::size_t>(end - p) + 1));
        if (feed == end) {
            return p;
        }
        convert_line(p, feed != p && feed[-1] == '\r' ? feed - 1 : feed);
        ++line_;
        p = feed + 1;
    }
}

// One whole line, without its line end; or, cut, the part of a long line
// read before a failed read, whose field, where it reaches the end, may be
// cut too, and is refused.
REVPTR_COLD void FileLines::convert_line(const char* p, const char* end, bool cut) {
    while (p != end && is_blank(*p)) {
        ++p;
    }
    if (p == end || *p == '#') {
        return;
    }
    const char* field_end = p;
    while (field_end != end && !is_blank(*field_end)) {
        ++field_end;
    }
    if (cut && field_end == end) {
        refuse(p, static_cast<std::size_t>(field_end - p), false);
    } else {
        convert(p, field_end, end);
    }
}

// The field [field, field_end), then the rest of its line up to end.
void FileLines::convert(const char* field, const char* field_end, const char* end) {
    const int family = parse_field(field, field_end);
    if (family != 0) {
        write_name(family, field_end, end);
    }
}

// The field's family, or 0 once it is refused.
int FileLines::parse_field(const char* field, const char* field_end) {
    const auto length = static_cast<std::size_t>(field_end - field);
    kind_ = Kind::kName;
    const int family = addrtext::parse_any_n(field, length, address_);
    return family != 0 ? family : parse_name(field, length);
}

// A field that is not an address: a reverse name, a zone name, or refused.
// The family, or 0 once it is refused.
int FileLines::parse_name(const char* field, std::size_t length) {
    int family = addrtext::parse_reverse_name_n(field, length, address_);
    if (family != 0) {
        kind_ = Kind::kAddressText;
        return family;
    }
    family = addrtext::parse_reverse_zone_n(field, length, address_, prefix_length_);
    if (family != 0) {
        kind_ = Kind::kPrefixText;
        return family;
    }
    refuse(field, length);
    return 0;
}

// The same for a field with no byte below 0x21, which is read as a
// terminated text: its end is the buffer's own, and holds a NUL for the
// parse. (The terminated entry is the cheaper one.)
REVPTR_HOT void FileLines::convert_field(const char* field, char* field_end, const char* end) {
    const char after = *field_end;
    *field_end = '\0';
    kind_ = Kind::kName;
    int family = addrtext::parse_any(field, address_);
    *field_end = after;
    if (family == 0) {
        family = parse_name(field, static_cast<std::size_t>(field_end - field));
        if (family == 0) {
            return;
        }
    }
    write_name(family, field_end, end);
}

// What the field just parsed converts to, then the rest [rest, end).
REVPTR_HOT void FileLines::write_name(int family, const char* rest, const char* end) {
    const auto length = static_cast<std::size_t>(end - rest);
    if (length > lines_.size() - kLineRoom) {
        write_long_line(family, rest, length);
        return;
    }
    lines_.make_room(kLineRoom + length);
    char* const line = lines_.next();
    const std::size_t name = put_converted(family, line);
    if (length != 0) {
        std::memcpy(line + name, rest, length);
    }
    lines_.add(name + length);
}

// What the field just parsed converts to, at out, which has kLineRoom
// bytes; its length.
REVPTR_HOT std::size_t FileLines::put_converted(int family, char* out) {
    return kind_ == Kind::kName ? addrtext::reverse_name(family, address_, out, kLineRoom)
                                : put_text(family, out);
}

std::size_t FileLines::put_text(int family, char* out) {
    return kind_ == Kind::kAddressText
               ? addrtext::format_address(family, address_, out, kLineRoom)
               : addrtext::format_prefix(family, address_, prefix_length_, out, kLineRoom);
}

// A line longer than a block starts a write of its own.
void FileLines::write_long_line(int family, const char* rest, std::size_t length) {
    begin_long_line(family);
    lines_.append(rest, length);
    lines_.end_line();
}

// The name that starts a long line, after the lines before it.
void FileLines::begin_long_line(int family) {
    char name[kLineRoom];
    lines_.hand_over();
    lines_.append(name, put_converted(family, name));
}

// The start of a line longer than the buffer, its field whole in it: writes
// the name and returns true, or says why not and returns false.
bool FileLines::start_long_line(const char* field, const char* field_end) {
    const int family = parse_field(field, field_end);
    if (family != 0) {
        begin_long_line(family);
    }
    return family != 0;
}

// The names before a refused line are written before its message, so that
// the two streams on one terminal keep the order of the lines. A field meant
// as a name (ending in ".ARPA") is told why, as revaddr tells it; a field
// longer than the buffer, of which only the start is seen (not whole), is
// not an address.
void FileLines::refuse(const char* field, std::size_t length, bool whole) {
    refused_ = true;
    lines_.hand_over();
    if (lines_.error() != 0) {
        return;  // the run stops at the next read, saying why
    }
    Message message(err_);
    message.put("revfile: ");
    message.put_shown(name_);
    message.put(":");
    message.put_number(line_);
    message.put(": ");
    message.put_shown(field, length < kShownField ? length : kShownField);
    if (length > kShownField) {
        message.put("...");
    }
    message.put(": ");
    if (whole && ends_in_arpa(field, length)) {
        put_name_reason(message, field, length);
    } else {
        message.put("not an address");
    }
    message.put("\n");
    message.end();
}

ReadOutcome FileLines::run(ByteSource source, char* buffer) {
    std::size_t end = 0;
    bool at_end = false;
    Mode mode = Mode::kLineStart;
    // At the line start: the line began before the buffer, its blanks
    // having filled it and gone.
    bool blanks_gone = false;
    for (;;) {
        // The scan's last word may read past the line feed: bytes set, if
        // never read into.
        buffer[end] = '\n';
        std::memset(buffer + end + 1, 0, kSlack - 1);
        char* p = buffer;
        char* const last = buffer + end;
        if (mode != Mode::kLineStart) {
            char* const feed = static_cast<char*>(std::memchr(p, '\n', end));
            if (feed != nullptr) {
                if (mode == Mode::kRest) {
                    lines_.append(
                        p, static_cast<std::size_t>((feed != p && feed[-1] == '\r' ? feed - 1 : feed) - p));
                    lines_.end_line();
                }
                ++line_;
                p = feed + 1;
                mode = Mode::kLineStart;
            } else {
                // A carriage return at the end waits for what follows it.
                char* const kept =
                    mode == Mode::kRest && !at_end && p != last && last[-1] == '\r' ? last - 1 : last;
                if (mode == Mode::kRest) {
                    lines_.append(p, static_cast<std::size_t>(kept - p));
                    if (at_end) {
                        lines_.end_line();
                    }
                }
                p = kept;
            }
        }
        std::size_t room = kReadSize;
        if (mode == Mode::kLineStart) {
            p = convert_whole_lines(p, last);
            blanks_gone = blanks_gone && p == buffer;
            if (at_end) {
                if (p != last) {
                    convert_line(p, last);  // the last line, without a line feed
                }
                p = last;
            } else if (p == buffer && last >= buffer + kReadSize) {
                // A line longer than the buffer: blanks before its field go,
                // so that the field starts the buffer.
                char* field = p;
                while (field != last && is_blank(*field)) {
                    ++field;
                }
                if (field != p) {
                    p = field;
                    blanks_gone = true;
                } else if (*field == '#') {
                    mode = Mode::kSkip;
                    p = last;
                } else {
                    char* field_end = field;
                    while (field_end != last && !is_blank(*field_end)) {
                        ++field_end;
                    }
                    if (field_end == last && last == buffer + kReadSize && last[-1] == '\r') {
                        // A field that fills the buffer but for a carriage
                        // return: one byte more tells whether the return
                        // ends the line, and the field is whole, or is in it.
                        room = kReadSize + 1;
                    } else if (field_end != last && start_long_line(field, field_end)) {
                        mode = Mode::kRest;
                        p = field_end;
                    } else {
                        if (field_end == last) {
                            refuse(field, static_cast<std::size_t>(field_end - field), false);
                        }
                        mode = Mode::kSkip;
                        p = last;
                    }
                }
            }
        }
        if (at_end && p == last) {
            lines_.hand_over();
            return refused_ ? ReadOutcome::kRefused : ReadOutcome::kConverted;
        }
        // What is converted goes out before the next read, which may wait.
        lines_.hand_over();
        if (lines_.error() != 0) {
            return ReadOutcome::kOutputFailed;
        }
        end = static_cast<std::size_t>(last - p);
        std::memmove(buffer, p, end);
        const long got = source.read(source.context, buffer + end, room - end);
        if (got < 0) {
            // What was read of a long line stands.
            if (mode == Mode::kRest) {
                lines_.append(buffer, end);
                lines_.end_line();
            } else if (mode == Mode::kLineStart && (blanks_gone || end >= kReadSize)) {
                convert_line(buffer, buffer + end, true);
            }
            lines_.hand_over();
            return ReadOutcome::kUnreadable;
        }
        at_end = got == 0;
        end += static_cast<std::size_t>(got);
    }
}

long read_descriptor(void* context, char* into, std::size_t size) {
    const int fd = *static_cast<int*>(context);
    for (;;) {
#if defined(_WIN32)
        const long got = _read(fd, into, static_cast<unsigned>(size));
#else
        const long got = static_cast<long>(read(fd, into, size));
#endif
        if (got >= 0 || errno != EINTR) {
            return got;
        }
    }
}

// The block size for the stream: kFileBlockSize into a regular file or a
// device that is no terminal, else (a pipe, a socket, a terminal, a stream
// of no descriptor) kBlockSize.
std::size_t block_size_for(std::FILE* out) {
#if defined(_WIN32)
    const int fd = _fileno(out);
    struct _stat64 status;
    if (fd < 0 || _fstat64(fd, &status) != 0 || _isatty(fd)) {
        return kBlockSize;
    }
    return (status.st_mode & _S_IFMT) == _S_IFREG ? kFileBlockSize : kBlockSize;
#else
    const int fd = fileno(out);
    struct stat status;
    if (fd < 0 || fstat(fd, &status) != 0) {
        return kBlockSize;
    }
    const bool device = S_ISCHR(status.st_mode) || S_ISBLK(status.st_mode);
    return S_ISREG(status.st_mode) || (device && isatty(fd) == 0) ? kFileBlockSize : kBlockSize;
#endif
}

void say_unreadable(std::FILE* err, const char* name, int error) {
    Message message(err);
    message.put("revfile: ");
    message.put_shown(name);
    message.put(": ");
    message.put(std::strerror(error));
    message.put("\n");
    message.end();
}

}  // namespace

ReadOutcome run_lines(ByteSource source, const char* name, std::FILE* out, std::FILE* err) {
    char* const buffer = static_cast<char*>(std::malloc(kReadSize + 1 + kSlack));
    if (buffer == nullptr) {
        say_unreadable(err, name, ENOMEM);
        return ReadOutcome::kUnreadable;
    }
    // Where the large block cannot be had, the small one serves.
    char small[kBlockSize];
    char* const large =
        block_size_for(out) == kFileBlockSize ? static_cast<char*>(std::malloc(kFileBlockSize)) : nullptr;
    Lines lines(large != nullptr ? large : small, out, large != nullptr ? kFileBlockSize : kBlockSize);
    FileLines file(lines, err, name);
    const ReadOutcome outcome = file.run(source, buffer);
    const int read_error = errno;
    std::free(buffer);
    std::free(large);
    if (lines.error() != 0) {
        Message message(err);
        message.put("revfile: standard output: ");
        message.put(std::strerror(lines.error()));
        message.put("\n");
        message.end();
        return ReadOutcome::kOutputFailed;
    }
    if (outcome == ReadOutcome::kUnreadable) {
        say_unreadable(err, name, read_error);
    }
    return outcome;
}

int run_files(int argc, const char* const* argv, std::FILE* out, std::FILE* err) {
#if defined(_WIN32)
    _setmode(0, _O_BINARY);
#endif
    const char* const standard_input[] = {"revfile", "-"};
    if (argc < 2) {
        argc = 2;
        argv = standard_input;
    }
    int status = 0;
    for (int i = 1; i < argc; ++i) {
        const char* const name = argv[i];
        const bool is_input = std::strcmp(name, "-") == 0;
#if defined(_WIN32)
        int fd = is_input ? 0 : _open(name, _O_RDONLY | _O_BINARY);
#else
        int fd = is_input ? 0 : open(name, O_RDONLY);
#endif
        if (fd < 0) {
            say_unreadable(err, name, errno);
            status = 2;
            continue;
        }
        const ReadOutcome outcome = run_lines(ByteSource{read_descriptor, &fd}, name, out, err);
        if (!is_input) {
#if defined(_WIN32)
            _close(fd);
#else
            close(fd);
#endif
        }
        if (outcome == ReadOutcome::kOutputFailed) {
            return 2;
        }
        if (outcome == ReadOutcome::kUnreadable) {
            status = 2;
        } else if (outcome == ReadOutcome::kRefused && status == 0) {
            status = 1;
        }
    }
    return status;
}

}  // namespace revptr

#ifndef REVPTR_NO_MAIN
int main(int argc, char** argv) {
    revptr::prepare_output_streams();
    return revptr::run_files(argc, argv, stdout, stderr);
}
#endif
