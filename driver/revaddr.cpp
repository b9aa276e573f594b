// revaddr: prints the address of each reverse-mapping name argument, and the
// prefix (ADDRESS/LENGTH) of each reverse zone name, in RFC 5952 text.
//
// The run stops with status 1 at the first argument that is neither, and
// says why on standard error; the lines already written still reach
// standard output. Otherwise the status tells whether standard output met
// an error.

#include <cstdio>
#include <cstring>

#include "addrtext.h"
#include "command.h"
#include "loop.h"

namespace revptr {
namespace {

// Whether [text, text + length) is the suffix (given in uppercase) in
// either case.
bool is_suffix(const char* text, std::size_t length, const char* suffix) {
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

bool is_hex_digit(char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// 0 to 255 in decimal without a leading zero.
bool is_octet(const char* label, std::size_t length) {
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

// Why the library refused a name: the first rule it breaks, in the order
// the messages promise. The library itself says only no; the rules here are
// its grammar read the slow way, label by label.
void say_why(std::FILE* err, const char* argument) {
    std::size_t length = std::strlen(argument);
    if (length != 0 && argument[length - 1] == '.') {
        --length;  // one root dot
    }
    const struct {
        const char* suffix;
        unsigned most_labels;
        const char* label_rule;
    } kFamilies[] = {{"IP6.ARPA", 32, " is not one hex digit"}, {"IN-ADDR.ARPA", 4, " is not an octet"}};
    Message message(err);
    message.put("revaddr: ");
    message.put_shown(argument);
    message.put(": ");
    for (const auto& family : kFamilies) {
        const std::size_t suffix = std::strlen(family.suffix);
        if (length < suffix || !is_suffix(argument + length - suffix, suffix, family.suffix) ||
            (length > suffix && argument[length - suffix - 1] != '.')) {
            continue;
        }
        if (length == suffix) {
            break;  // no labels, and so none wrong: never refused
        }
        // The labels, [argument, labels_end), each ended by a dot.
        const char* const labels_end = argument + length - suffix;
        unsigned count = 0;
        for (const char* p = argument; p != labels_end; ++p) {
            count += *p == '.' ? 1 : 0;
        }
        if (count > family.most_labels) {
            message.put("more than ");
            message.put_number(family.most_labels);
            message.put(" labels\n");
            message.end();
            return;
        }
        unsigned number = 1;
        for (const char* label = argument; label != labels_end; ++number) {
            const auto* const dot = static_cast<const char*>(std::memchr(label, '.', labels_end - label));
            const auto size = static_cast<std::size_t>(dot - label);
            const bool good =
                family.most_labels == 32 ? size == 1 && is_hex_digit(*label) : is_octet(label, size);
            if (!good) {
                message.put("label ");
                message.put_number(number);
                message.put(family.label_rule);
                message.put("\n");
                message.end();
                return;
            }
            label = dot + 1;
        }
        break;
    }
    message.put("no IP6.ARPA or IN-ADDR.ARPA suffix\n");
    message.end();
}

}  // namespace

int run_names(int argc, const char* const* argv, std::FILE* out, std::FILE* err) {
    addrtext::AddressBuffer address;
    const auto convert = [&address](const char* argument, Lines& lines) {
        int family = addrtext::parse_reverse_name(argument, address);
        if (family != 0) {
            lines.add(addrtext::format_address(family, address, lines.next(), kLineRoom));
            return true;
        }
        unsigned length = 0;
        family = addrtext::parse_reverse_zone(argument, address, length);
        if (family == 0) {
            return false;
        }
        lines.add(addrtext::format_prefix(family, address, length, lines.next(), kLineRoom));
        return true;
    };
    return run_arguments(argc, argv, out, convert, [err](const char* argument) { say_why(err, argument); });
}

}  // namespace revptr

#ifndef REVPTR_NO_MAIN
int main(int argc, char** argv) {
    revptr::prepare_output_streams();
    return revptr::run_names(argc, argv, stdout, stderr);
}
#endif
