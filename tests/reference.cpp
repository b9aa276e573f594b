#include "reference.h"

#include <cstdio>
#include <vector>

namespace reference {
namespace {

constexpr std::string_view kDecimal = "0123456789";
constexpr std::string_view kHex = "0123456789abcdefABCDEF";

// Splits on every separator, keeping empty pieces: "a::b" gives a, "", b.
std::vector<std::string> split(std::string_view text, char separator) {
    std::vector<std::string> pieces(1);
    for (char c : text) {
        if (c == separator) {
            pieces.emplace_back();
        } else {
            pieces.back() += c;
        }
    }
    return pieces;
}

bool only(std::string_view text, std::string_view allowed) {
    return text.find_first_not_of(allowed) == std::string_view::npos;
}

int hex_value(char c) {
    const auto lower = std::string_view("0123456789abcdef").find(c);
    if (lower != std::string_view::npos) {
        return static_cast<int>(lower);
    }
    return static_cast<int>(std::string_view("0123456789ABCDEF").find(c));
}

// The groups of one side of "::", as bytes; false on a bad piece.
bool side_bytes(const std::string& side, bool may_end_in_ipv4, std::vector<unsigned char>& bytes) {
    if (side.empty()) {
        return true;
    }
    const std::vector<std::string> pieces = split(side, ':');
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        const std::string& piece = pieces[i];
        if (piece.find('.') != std::string::npos) {
            Ipv4Bytes quad;
            if (!may_end_in_ipv4 || i + 1 != pieces.size() || !parse_ipv4(piece, quad)) {
                return false;
            }
            bytes.insert(bytes.end(), quad.begin(), quad.end());
        } else {
            if (piece.empty() || piece.size() > 4 || !only(piece, kHex)) {
                return false;
            }
            int value = 0;
            for (char c : piece) {
                value = value * 16 + hex_value(c);
            }
            bytes.push_back(static_cast<unsigned char>(value / 256));
            bytes.push_back(static_cast<unsigned char>(value % 256));
        }
    }
    return true;
}

}  // namespace

bool parse_ipv4(std::string_view text, Ipv4Bytes& out) {
    const std::vector<std::string> parts = split(text, '.');
    if (parts.size() != 4) {
        return false;
    }
    Ipv4Bytes result;
    for (std::size_t i = 0; i < 4; ++i) {
        const std::string& part = parts[i];
        if (part.empty() || part.size() > 3 || !only(part, kDecimal)) {
            return false;
        }
        if (part.size() > 1 && part[0] == '0') {
            return false;
        }
        const int value = std::stoi(part);
        if (value > 255) {
            return false;
        }
        result[i] = static_cast<unsigned char>(value);
    }
    out = result;
    return true;
}

bool parse_ipv6(std::string_view text_view, Ipv6Bytes& out) {
    std::string text(text_view);
    if (text.empty() || !only(text, "0123456789abcdefABCDEF:.") || text.find(":::") != std::string::npos) {
        return false;
    }
    const std::size_t gap = text.find("::");
    const bool has_gap = gap != std::string::npos;
    if (has_gap && text.find("::", gap + 2) != std::string::npos) {
        return false;
    }
    std::string head = has_gap ? text.substr(0, gap) : text;
    std::string tail = has_gap ? text.substr(gap + 2) : std::string();
    std::string& last = has_gap ? tail : head;
    // One colon may end the text, but only right after a group.
    if (!last.empty() && last.back() == ':') {
        last.pop_back();
        const std::size_t colon = last.rfind(':');
        const std::string final_piece = colon == std::string::npos ? last : last.substr(colon + 1);
        if (final_piece.empty() || final_piece.find('.') != std::string::npos) {
            return false;
        }
    }
    std::vector<unsigned char> before;
    std::vector<unsigned char> after;
    if (!side_bytes(head, !has_gap, before) || !side_bytes(tail, has_gap, after)) {
        return false;
    }
    const std::size_t given = before.size() + after.size();
    if (has_gap ? given > 14 : given != 16) {
        return false;
    }
    Ipv6Bytes result{};
    for (std::size_t i = 0; i < before.size(); ++i) {
        result[i] = before[i];
    }
    for (std::size_t i = 0; i < after.size(); ++i) {
        result[16 - after.size() + i] = after[i];
    }
    out = result;
    return true;
}

std::string write_ipv4(const Ipv4Bytes& bytes) {
    return std::to_string(bytes[0]) + "." + std::to_string(bytes[1]) + "." + std::to_string(bytes[2]) + "." +
           std::to_string(bytes[3]);
}

namespace {

unsigned group_at(const Ipv6Bytes& bytes, int group) {
    return bytes[2 * group] * 256u + bytes[2 * group + 1];
}

std::string hex_group(unsigned value, bool padded) {
    char text[8];
    std::snprintf(text, sizeof text, padded ? "%04x" : "%x", value);
    return text;
}

}  // namespace

std::string write_ipv6_full(const Ipv6Bytes& bytes) {
    std::string text;
    for (int group = 0; group < 8; ++group) {
        if (group > 0) {
            text += ':';
        }
        text += hex_group(group_at(bytes, group), true);
    }
    return text;
}

std::string write_ipv6_compressed(const Ipv6Bytes& bytes) {
    // The first longest run of two or more zero groups becomes "::".
    int best_start = -1;
    int best_length = 1;
    for (int start = 0; start < 8; ++start) {
        int length = 0;
        while (start + length < 8 && group_at(bytes, start + length) == 0) {
            ++length;
        }
        if (length > best_length) {
            best_start = start;
            best_length = length;
        }
    }
    std::string text;
    for (int group = 0; group < 8; ++group) {
        if (group == best_start) {
            text += "::";
            group += best_length - 1;
            continue;
        }
        if (!text.empty() && text.back() != ':') {
            text += ':';
        }
        text += hex_group(group_at(bytes, group), false);
    }
    return text;
}

std::string write_ipv6_with_ipv4_tail(const Ipv6Bytes& bytes) {
    std::string text;
    for (int group = 0; group < 6; ++group) {
        text += hex_group(group_at(bytes, group), false) + ":";
    }
    return text + write_ipv4({bytes[12], bytes[13], bytes[14], bytes[15]});
}

std::string ipv6_name(const Ipv6Bytes& bytes) {
    std::string name;
    for (int i = 15; i >= 0; --i) {
        char labels[8];
        std::snprintf(labels, sizeof labels, "%X.%X.", bytes[i] % 16u, bytes[i] / 16u);
        name += labels;
    }
    return name + "IP6.ARPA\n";
}

std::string ipv4_name(const Ipv4Bytes& bytes) {
    std::string name;
    for (int i = 3; i >= 0; --i) {
        name += std::to_string(bytes[i]);
        name += '.';
    }
    return name + "IN-ADDR.ARPA\n";
}

bool decode_ipv6_name(std::string_view line, Ipv6Bytes& out) {
    constexpr std::string_view suffix = "IP6.ARPA\n";
    if (line.size() != 64 + suffix.size() || line.substr(64) != suffix) {
        return false;
    }
    // The labels are the address's 32 hex digits, least significant first.
    std::string digits;
    for (std::size_t label = 0; label < 32; ++label) {
        const char digit = line[2 * label];
        if (line[2 * label + 1] != '.' ||
            std::string_view("0123456789ABCDEF").find(digit) == std::string_view::npos) {
            return false;
        }
        digits.insert(digits.begin(), digit);
    }
    Ipv6Bytes result;
    for (std::size_t i = 0; i < 16; ++i) {
        result[i] = static_cast<unsigned char>(hex_value(digits[2 * i]) * 16 + hex_value(digits[2 * i + 1]));
    }
    out = result;
    return true;
}

bool decode_ipv4_name(std::string_view line, Ipv4Bytes& out) {
    constexpr std::string_view suffix = ".IN-ADDR.ARPA\n";
    if (line.size() <= suffix.size() || line.substr(line.size() - suffix.size()) != suffix) {
        return false;
    }
    const std::vector<std::string> parts = split(line.substr(0, line.size() - suffix.size()), '.');
    if (parts.size() != 4) {
        return false;
    }
    return parse_ipv4(parts[3] + "." + parts[2] + "." + parts[1] + "." + parts[0], out);
}

int parse_reverse_name(std::string_view name, Ipv6Bytes& six, Ipv4Bytes& four) {
    std::string text(name);
    if (!text.empty() && text.back() == '.') {
        text.pop_back();
    }
    std::vector<std::string> labels = split(text, '.');
    for (std::string& label : labels) {
        for (char& c : label) {
            if (c >= 'a' && c <= 'z') {
                c = static_cast<char>(c - 'a' + 'A');
            }
        }
    }
    const std::size_t n = labels.size();
    if (n == 34 && labels[32] == "IP6" && labels[33] == "ARPA") {
        std::string line;
        for (std::size_t i = 0; i < 32; ++i) {
            if (labels[i].size() != 1) {
                return 0;
            }
            line += labels[i] + ".";
        }
        return decode_ipv6_name(line + "IP6.ARPA\n", six) ? 6 : 0;
    }
    if (n == 6 && labels[4] == "IN-ADDR" && labels[5] == "ARPA") {
        return parse_ipv4(labels[3] + "." + labels[2] + "." + labels[1] + "." + labels[0], four) ? 4 : 0;
    }
    return 0;
}

}  // namespace reference
