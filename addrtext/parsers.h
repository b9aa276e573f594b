// The parsers behind the public entries. Internal to the library.
//
// Each parser is written once, over a Text that says where its text ends:
// at a NUL terminator (TerminatedText), or after a length (BoundedText), in
// which case a NUL byte inside the text is just a byte that no form holds;
// or, for the address of a prefix, at its "/" (SlashText), where a NUL is a
// byte that refuses. A parser asks for a byte only when the ones before it
// belong to the form, so none reads past the end of its text or past the
// byte that refuses; and none reads past a "/". An address parser that
// accepts tells its Text where the text ended (end_found), which only a
// SlashText keeps.
//
// A bounded text checks each byte against its end, which costs more than
// the byte itself. So a parser asks, before each group, part or label,
// whether the few bytes it may read there are all inside the text
// (has(p, n); or window(p, n), worked out once for a loop that asks every
// round), and then reads them through inside(): the same text without the
// end checks. Near the end it reads through the text itself. A terminated
// text is always the same text inside, and pays nothing. kBounded tells the
// two kinds apart where the code must differ: in a bounded text the address
// ends at the length, so the rest of the text is the rest of the address.
#ifndef ADDRTEXT_PARSERS_H
#define ADDRTEXT_PARSERS_H

#include <climits>
#include <cstddef>
#include <cstdint>

#include "addrtext.h"

// For the small readers that each parser runs several times in a row: the
// steps are meant to run straight through, whatever a compiler's inlining
// heuristics would choose. (And for the rare path kept out of a hot one.)
#if defined(__GNUC__) || defined(__clang__)
#define ADDRTEXT_INLINE inline __attribute__((always_inline))
#define ADDRTEXT_NOINLINE __attribute__((noinline))
#else
#define ADDRTEXT_INLINE inline
#define ADDRTEXT_NOINLINE
#endif

namespace addrtext {

// What each byte is to a scan: a hexadecimal digit's value (0 to 15), or one
// of the classes below. Built from the digit strings, so it holds for any
// character set.
enum : unsigned char { kColon = 16, kEnd = 17, kDot = 18, kOther = 19 };

struct ByteClasses {
    unsigned char of[UCHAR_MAX + 1];
};

// end_byte, if one is given (0 to 255), is where the text ends, kEnd.
constexpr ByteClasses make_byte_classes(int end_byte) {
    ByteClasses classes{};
    for (unsigned char& c : classes.of) {
        c = kOther;
    }
    const char lower[] = "0123456789abcdef";
    const char upper[] = "0123456789ABCDEF";
    for (unsigned char i = 0; i < 16; ++i) {
        classes.of[static_cast<unsigned char>(lower[i])] = i;
        classes.of[static_cast<unsigned char>(upper[i])] = i;
    }
    classes.of[static_cast<unsigned char>(':')] = kColon;
    classes.of[static_cast<unsigned char>('.')] = kDot;
    if (end_byte >= 0) {
        classes.of[end_byte] = kEnd;
    }
    return classes;
}

// The value of a decimal digit, or 10 and above for any other byte. The
// digits are contiguous in every character set.
inline unsigned decimal_value(char c) {
    return static_cast<unsigned>(static_cast<unsigned char>(c)) - unsigned{'0'};
}

// Every place in a terminated text has its bytes inside.
struct WholeWindow {
    bool has(const char*) const { return true; }
};

// The places from start on whose n bytes lie before end: those before
// end - (n - 1), a limit kept inside the text.
struct Window {
    const char* limit;

    Window(const char* start, const char* end, std::size_t n)
        : limit(static_cast<std::size_t>(end - start) >= n ? end - (n - 1) : start) {}
    bool has(const char* p) const { return p < limit; }
};

// The classes of a text that ends at its NUL, of one whose end is not a
// byte (a NUL is one no form holds), and of the address of a prefix, which
// ends at its "/". (Constants of this file alone, so each parser reaches its
// table directly.)
constexpr ByteClasses kTerminatedClasses = make_byte_classes(0);
constexpr ByteClasses kUnendedClasses = make_byte_classes(-1);
constexpr ByteClasses kSlashClasses = make_byte_classes('/');

// A text that ends at its NUL terminator.
struct TerminatedText {
    static constexpr bool kBounded = false;
    static constexpr const ByteClasses& kClasses = kTerminatedClasses;

    unsigned class_at(const char* p) const { return kClasses.of[static_cast<unsigned char>(*p)]; }
    unsigned decimal_at(const char* p) const { return decimal_value(*p); }
    // The byte at p as 0 to 255; the terminator, 0, is a byte no form holds.
    unsigned byte_at(const char* p) const { return static_cast<unsigned char>(*p); }
    bool at_end(const char* p) const { return *p == '\0'; }
    void end_found(const char*) const {}
    bool has(const char*, std::size_t) const { return true; }
    WholeWindow window(const char*, std::size_t) const { return {}; }
    TerminatedText inside() const { return *this; }
};

// Bytes of a bounded text known to lie before its end: no byte here is the
// end.
struct InsideText {
    static constexpr bool kBounded = false;
    static constexpr const ByteClasses& kClasses = kUnendedClasses;

    unsigned class_at(const char* p) const { return kClasses.of[static_cast<unsigned char>(*p)]; }
    unsigned decimal_at(const char* p) const { return decimal_value(*p); }
    unsigned byte_at(const char* p) const { return static_cast<unsigned char>(*p); }
    bool at_end(const char*) const { return false; }
    void end_found(const char*) const {}
};

// A text of a given length, which ends at end: a place that is never read.
struct BoundedText {
    static constexpr bool kBounded = true;
    static constexpr const ByteClasses& kClasses = kUnendedClasses;
    static constexpr unsigned kNoByte = UCHAR_MAX + 1;

    const char* end;

    unsigned class_at(const char* p) const {
        return p != end ? kClasses.of[static_cast<unsigned char>(*p)] : unsigned{kEnd};
    }
    unsigned decimal_at(const char* p) const { return p != end ? decimal_value(*p) : 10; }
    unsigned byte_at(const char* p) const { return p != end ? static_cast<unsigned char>(*p) : kNoByte; }
    bool at_end(const char* p) const { return p == end; }
    void end_found(const char*) const {}
    // Whether the n bytes from p are inside the text.
    bool has(const char* p, std::size_t n) const { return static_cast<std::size_t>(end - p) >= n; }
    Window window(const char* start, std::size_t n) const { return {start, end, n}; }
    InsideText inside() const { return {}; }
};

// The address of a prefix, which ends at its "/", where a NUL is a byte no
// address holds. An accepting parser's end_found stores where the "/" is in
// *slash. (A bounded prefix is read so too, once a "/" before its end is
// found: no read passes that.)
struct SlashText {
    static constexpr bool kBounded = false;
    static constexpr const ByteClasses& kClasses = kSlashClasses;

    const char** slash;

    unsigned class_at(const char* p) const { return kClasses.of[static_cast<unsigned char>(*p)]; }
    unsigned decimal_at(const char* p) const { return decimal_value(*p); }
    unsigned byte_at(const char* p) const { return static_cast<unsigned char>(*p); }
    bool at_end(const char* p) const { return *p == '/'; }
    void end_found(const char* p) const { *slash = p; }
    bool has(const char*, std::size_t) const { return true; }
    WholeWindow window(const char*, std::size_t) const { return {}; }
    SlashText inside() const { return *this; }
};

// Whether the bits of a word past its first `kept` are all zero.
template <class Word>
inline bool zero_past(Word word, unsigned kept) {
    return kept >= sizeof(Word) * 8 || static_cast<Word>(word << kept) == 0;
}

// The eight bytes at p as one word, the first most significant.
inline std::uint64_t word_at(const unsigned char* p) {
    return std::uint64_t{p[0]} << 56 | std::uint64_t{p[1]} << 48 | std::uint64_t{p[2]} << 40 |
           std::uint64_t{p[3]} << 32 | std::uint64_t{p[4]} << 24 | std::uint64_t{p[5]} << 16 |
           std::uint64_t{p[6]} << 8 | std::uint64_t{p[7]};
}

// Whether every bit of the address past its first `length` is zero: a
// word at a time, not a byte. (A prefix's rule, for its parser and its
// writer.)
inline bool only_zeros_past(int family, const unsigned char* bytes, unsigned length) {
    if (family == AF_INET6) {
        return zero_past(word_at(bytes), length) &&
               zero_past(word_at(bytes + 8), length > 64 ? length - 64 : 0);
    }
    const std::uint32_t quad = std::uint32_t{bytes[0]} << 24 | std::uint32_t{bytes[1]} << 16 |
                               std::uint32_t{bytes[2]} << 8 | std::uint32_t{bytes[3]};
    return zero_past(quad, length);
}

// Reads one part of a dotted quad at p (0 to 255, no leading zero) straight
// through, and moves p past it. A byte is read only when the one before it
// was a digit, so a refusal reads nothing past the byte that refuses. The
// fourth byte, read only after three digits, is read through `fourth`.
template <class Text, class Fourth>
ADDRTEXT_INLINE bool read_part(Text text, Fourth fourth, const char*& p, unsigned char& part) {
    unsigned digit = text.decimal_at(p);
    if (digit > 9) {
        return false;  // .1.2.3.4, 1..2.3, 1.2.3.-4, and the empty text
    }
    unsigned value = digit;
    if ((digit = text.decimal_at(p + 1)) <= 9) {
        if (value == 0) {
            return false;  // 01.2.3.4: a part that starts with 0 is that 0
        }
        value = value * 10 + digit;
        if ((digit = text.decimal_at(p + 2)) <= 9) {
            value = value * 10 + digit;
            if (value > 255 || fourth.decimal_at(p + 3) <= 9) {
                return false;  // 256.1.1.1; 1234.1.1.1, since four digits make 1000 or more
            }
            ++p;
        }
        ++p;
    }
    ++p;
    part = static_cast<unsigned char>(value);
    return true;
}

template <class Text>
ADDRTEXT_INLINE bool read_part(Text text, const char*& p, unsigned char& part) {
    return read_part(text, text, p, part);
}

// The byte after a part of three digits, for a caller that reads it itself
// (as the "." that must follow, which a fourth digit is not).
struct LeftToCaller {
    unsigned decimal_at(const char*) const { return 10; }
};

// Reads a whole text as an IPv4 dotted quad. When it is one, stores the four
// bytes at out[0..3] and returns accepted; otherwise returns 0 and writes
// nothing. (The caller's own result as accepted, 1 or a family, lets the
// call be its last step; as a constant it takes no register in the scan.)
template <class Text, int accepted>
int parse_dotted_quad(const char* p, Text text, unsigned char* out);

// Reads a whole text as an IPv6 address. When it is one, stores the sixteen
// bytes at out[0..15] and returns accepted; otherwise returns 0 and writes
// nothing.
template <class Text, int accepted>
int parse_ipv6_text(const char* p, Text text, unsigned char* out);

// Reads a whole text as a reverse-mapping name. Returns AF_INET6 with the
// sixteen bytes at out[0..15], AF_INET with the four at out[0..3], or 0
// with nothing written.
template <class Text>
int parse_reverse_name(const char* p, Text text, unsigned char* out);

}  // namespace addrtext

#endif
