// Why a text is refused, for the messages of the commands and the Python
// module alike: a prefix, the reason that revzone and revrecords give; a
// reverse name or a zone name, the one that revaddr gives for an argument
// and revfile for a field; and the writers of a message's text. Internal:
// the library's own entries say only no, and this is not installed.
#ifndef ADDRTEXT_REASONS_H
#define ADDRTEXT_REASONS_H

#include <cstddef>
#include <cstring>

#include "addrtext.h"

namespace addrtext {
namespace reasons {

// The bytes of a message, each given to put_byte: a number in decimal, and
// a text with every byte outside 0x20 to 0x7E as \xhh, so that no byte of
// an argument or a line can act on a terminal. The commands' messages and
// the Python module's share them.
template <class PutByte>
void put_decimal(PutByte put_byte, unsigned long long value) {
    char digits[20];
    std::size_t count = 0;
    do {
        digits[count++] = static_cast<char>('0' + value % 10);
        value /= 10;
    } while (value != 0);
    while (count != 0) {
        put_byte(digits[--count]);
    }
}
template <class PutByte>
void put_escaped(PutByte put_byte, const char* text, std::size_t length) {
    const char hex[] = "0123456789abcdef";
    for (std::size_t i = 0; i < length; ++i) {
        const auto byte = static_cast<unsigned char>(text[i]);
        if (byte >= 0x20 && byte <= 0x7E) {
            put_byte(text[i]);
        } else {
            put_byte('\\');
            put_byte('x');
            put_byte(hex[byte >> 4]);
            put_byte(hex[byte & 0x0F]);
        }
    }
}


// Whether [text, text + length) is the suffix (given in uppercase) in
// either case.
inline bool is_suffix(const char* text, std::size_t length, const char* suffix) {
    if (length != std::strlen(suffix)) {
        return false;
    }
    for (std::size_t i = 0; i < length; ++i) {
        const char c = text[i] >= 'a' && text[i] <= 'z' ? static_cast<char>(text[i] - 'a' + 'A') : text[i];
        if (c != suffix[i]) {
            return false;
        }
    }
    return true;
}

inline bool is_hex_digit(char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// 0 to 255 in decimal without a leading zero.
inline bool is_octet(const char* label, std::size_t length) {
    if (length == 0 || length > 3 || (label[0] == '0' && length > 1)) {
        return false;
    }
    unsigned value = 0;
    for (std::size_t i = 0; i < length; ++i) {
        if (label[i] < '0' || label[i] > '9') {
            return false;
        }
        value = value * 10 + static_cast<unsigned>(label[i] - '0');
    }
    return value <= 255;
}

// Why the library refused [text, text + length) as a prefix: the first rule
// it breaks, found by asking the library about its parts (the library
// itself says only no), and what follows the reason: for host bits set,
// detail is the length as written, to the text's end.
inline const char* prefix_refusal(const char* text, std::size_t length, const char*& detail) {
    const auto* const slash = static_cast<const char*>(std::memchr(text, '/', length));
    if (slash == nullptr) {
        return "no prefix length";
    }
    AddressBuffer address;
    const int family = parse_any_n(text, static_cast<std::size_t>(slash - text), address);
    if (family == 0) {
        return "not an address";
    }
    const char* const length_text = slash + 1;
    const auto rest = static_cast<std::size_t>(text + length - length_text);
    std::size_t digits = 0;
    while (digits < rest && length_text[digits] >= '0' && length_text[digits] <= '9') {
        ++digits;
    }
    if (digits == 0 || digits != rest || (length_text[0] == '0' && digits > 1)) {
        return "bad prefix length";  // ::/, ::/+1, ::/08, "::/8 "
    }
    // A fourth digit is past either width; three are read without overflow.
    unsigned bits = 0;
    for (std::size_t i = 0; i < digits && i < 4; ++i) {
        bits = bits * 10 + static_cast<unsigned>(length_text[i] - '0');
    }
    if (reverse_zone_count(family, bits) == 0) {
        return family == AF_INET6 ? "prefix length past 128" : "prefix length past 32";
    }
    detail = length_text;
    return "bits set past /";
}
inline const char* prefix_refusal(const char* argument, const char*& detail) {
    return prefix_refusal(argument, std::strlen(argument), detail);
}

// Whether the text ends in ".ARPA", in any case, before at most one root
// dot: meant as a name, so that its refusal says why.
inline bool ends_in_arpa(const char* text, std::size_t length) {
    if (length != 0 && text[length - 1] == '.') {
        --length;
    }
    return length >= 5 && is_suffix(text + length - 5, 5, ".ARPA");
}

// Puts on the message why the library refused [name, name + length) as a
// reverse name and as a zone name: the first rule it breaks, in the order
// the pages promise. The library itself says only no; the rules here are
// its grammar read the slow way, label by label. The message is any with
// put(text) and put_number(value).
template <class Message>
void put_name_reason(Message& message, const char* name, std::size_t length) {
    if (length != 0 && name[length - 1] == '.') {
        --length;  // one root dot
    }
    const struct {
        const char* suffix;
        unsigned most_labels;
        const char* label_rule;
    } kFamilies[] = {{"IP6.ARPA", 32, " is not one hex digit"}, {"IN-ADDR.ARPA", 4, " is not an octet"}};
    for (const auto& family : kFamilies) {
        const std::size_t suffix = std::strlen(family.suffix);
        if (length < suffix || !is_suffix(name + length - suffix, suffix, family.suffix) ||
            (length > suffix && name[length - suffix - 1] != '.')) {
            continue;
        }
        if (length == suffix) {
            break;  // no labels, and so none wrong: never refused
        }
        // The labels, [name, labels_end), each ended by a dot.
        const char* const labels_end = name + length - suffix;
        unsigned count = 0;
        for (const char* p = name; p != labels_end; ++p) {
            count += *p == '.' ? 1 : 0;
        }
        if (count > family.most_labels) {
            message.put("more than ");
            message.put_number(family.most_labels);
            message.put(" labels");
            return;
        }
        unsigned number = 1;
        for (const char* label = name; label != labels_end; ++number) {
            const auto* const dot = static_cast<const char*>(
                std::memchr(label, '.', static_cast<std::size_t>(labels_end - label)));
            const auto size = static_cast<std::size_t>(dot - label);
            const bool good = family.most_labels == 32 ? size == 1 && is_hex_digit(*label)
                                                       : is_octet(label, size);
            if (!good) {
                message.put("label ");
                message.put_number(number);
                message.put(family.label_rule);
                return;
            }
            label = dot + 1;
        }
        break;
    }
    message.put("no IP6.ARPA or IN-ADDR.ARPA suffix");
}

}  // namespace reasons
}  // namespace addrtext

#endif
