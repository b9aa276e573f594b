/*
 * Parses and writes IPv4 and IPv6 addresses, prefixes and reverse-mapping names by cutting strings
 * into pieces, and from these builds the output and error text expected of revfile. Most parsing
 * starts in split; names go through uppercase_labels first, so later steps compare one case.
 * revfile_lines takes the first field of a line to converted, which tries address, full name and
 * zone in turn; a refused field gets its reason from name_reason and its printable form from
 * shown. The parsers declared in the header assign their outputs only once the whole text is
 * accepted, so a failed attempt leaves the caller's values alone. Nothing is kept between calls.
 */
#include "reference.h"

#include <algorithm>
#include <cstdio>
#include <vector>

namespace reference {
namespace {

constexpr std::string_view kDecimal = "0123456789";
constexpr std::string_view kHex = "0123456789abcdefABCDEF";

// Splits on every separator, keeping empty pieces: "a::b" gives a, "", b.
std::vector<std::string> split(std::string_view text, char separator) {
    // Starting with one empty piece makes the count always separators plus one: "" gives one empty
    // piece and "1." gives "1" and "". The callers that test the number of parts rely on this.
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

// An empty text passes, since it holds no character outside the set. Callers that need at least
// one digit must test for emptiness or size themselves.
bool only(std::string_view text, std::string_view allowed) {
    return text.find_first_not_of(allowed) == std::string_view::npos;
}

// The character must already be known to be a hex digit, because a failed second search is not
// reported. Decimal digits are found in the lowercase table, so only A to F reach the second one.
int hex_value(char c) {
    const auto lower = std::string_view("0123456789abcdef").find(c);
    if (lower != std::string_view::npos) {
        return static_cast<int>(lower);
    }
    return static_cast<int>(std::string_view("0123456789ABCDEF").find(c));
}

// The groups of one side of "::", as bytes; false on a bad piece.
bool side_bytes(const std::string& side, bool may_end_in_ipv4, std::vector<unsigned char>& bytes) {
    // A side may be empty, as both are in "::", and then adds no bytes. An empty piece within a
    // side, as in ":1", is refused further down.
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
            // High byte first, to match address order: "db8" is 0x0DB8 and adds 0x0D, then 0xB8.
            // Four digits at most keep the value within two bytes.
            bytes.push_back(static_cast<unsigned char>(value / 256));
            bytes.push_back(static_cast<unsigned char>(value % 256));
        }
    }
    return true;
}

}  // namespace

// Splitting gives exactly four parts only for three dots, and empty parts survive the split, so
// "1..2.3" gets past the count and fails on its empty second part.
bool parse_ipv4(std::string_view text, Ipv4Bytes& out) {
    const std::vector<std::string> parts = split(text, '.');
    if (parts.size() != 4) {
        return false;
    }
    Ipv4Bytes result;
    for (std::size_t i = 0; i < 4; ++i) {
        const std::string& part = parts[i];
        // The limit of three digits comes before std::stoi, so the conversion sees 999 at most and
        // cannot throw; the test against 255 then settles the range.
        if (part.empty() || part.size() > 3 || !only(part, kDecimal)) {
            return false;
        }
        // A lone "0" is allowed, but "01" and "00" are not, so each octet has one spelling.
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
    // The search resumes after the first gap, so a second one, as in "1::2::3", is refused: it
    // would leave the number of zeros on each side undecided.
    if (has_gap && text.find("::", gap + 2) != std::string::npos) {
        return false;
    }
    std::string head = has_gap ? text.substr(0, gap) : text;
    std::string tail = has_gap ? text.substr(gap + 2) : std::string();
    // The text's end lies in the tail when there is a gap and in the head otherwise. This is a
    // reference, so dropping the final colon below changes the string that is parsed later.
    std::string& last = has_gap ? tail : head;
    // One colon may end the text, but only right after a group.
    if (!last.empty() && last.back() == ':') {
        last.pop_back();
        const std::size_t colon = last.rfind(':');
        const std::string final_piece = colon == std::string::npos ? last : last.substr(colon + 1);
        // The piece before the dropped colon must be a hex group: "1:2:3:4:5:6:7:8:" passes, while
        // a dotted quad followed by a colon does not, and neither does ":" alone.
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
    // The gap must stand for at least one group of two bytes, so at most 14 may be given.
    // "1:2:3:4:5:6:7::" gives exactly 14 and passes; eight groups beside a gap give 16 and fail.
    if (has_gap ? given > 14 : given != 16) {
        return false;
    }
    Ipv6Bytes result{};
    for (std::size_t i = 0; i < before.size(); ++i) {
        result[i] = before[i];
    }
    for (std::size_t i = 0; i < after.size(); ++i) {
        // The tail is aligned to the end of the address. For "2001:db8::1" the head fills bytes 0
        // to 3, the tail's two bytes go to 14 and 15, and the zeros set at the start remain
        // between them.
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

// Callers pass 16-bit groups, so at most four digits and the terminator go into the buffer.
// Padded, 0xDB8 gives "0db8"; otherwise it gives "db8".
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
    // Starting at 1 means a single zero group never qualifies, and the strict comparison below
    // keeps the earlier of two equally long runs. If no run qualifies, best_start stays -1 and
    // matches no group.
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
            // The loop's own increment skips the last group of the run. For 2001:db8:0:0:0:0:0:1
            // the run starts at 2 with length 5, so group moves to 6 here and the next one written
            // is 7.
            group += best_length - 1;
            continue;
        }
        // No colon is added after "::", which already ends in one, nor before the first group.
        if (!text.empty() && text.back() != ':') {
            text += ':';
        }
        text += hex_group(group_at(bytes, group), false);
    }
    return text;
}

std::string write_rfc5952(const Ipv6Bytes& bytes) {
    // Mapped means groups 0 to 4 are zero and group 5 is 0xFFFF; the last four bytes are then free
    // to hold any IPv4 address.
    bool mapped = group_at(bytes, 5) == 0xFFFF;
    for (int group = 0; group < 5; ++group) {
        mapped = mapped && group_at(bytes, group) == 0;
    }
    if (mapped) {
        return "::ffff:" + write_ipv4({bytes[12], bytes[13], bytes[14], bytes[15]});
    }
    return write_ipv6_compressed(bytes);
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
        // The low nibble goes first because the whole name runs from the least significant digit
        // up: a byte of 0x2A gives "A.2.".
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
    // The exact size is checked first, so the fixed offsets in the loop below stay within the
    // line: 32 labels of one digit and one dot make 64 characters.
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
        // Inserting at the front undoes the name's reversal, so digits ends up in address order
        // and each pair from the start makes one byte.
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
    // The parts are put back in address order and parse_ipv4 judges them, so leading zeros, empty
    // parts and values over 255 are refused by the same rules as in an address.
    return parse_ipv4(parts[3] + "." + parts[2] + "." + parts[1] + "." + parts[0], out);
}

namespace {

// The labels of a name in uppercase, without the one root dot it may end in.
std::vector<std::string> uppercase_labels(std::string_view name) {
    std::string text(name);
    // Only one dot is dropped, so "IP6.ARPA.." keeps an empty last label and matches no suffix. An
    // empty name still gives one empty label, so the result is never empty.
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
    return labels;
}

}  // namespace

int parse_reverse_name(std::string_view name, Ipv6Bytes& six, Ipv4Bytes& four) {
    const std::vector<std::string> labels = uppercase_labels(name);
    const std::size_t n = labels.size();
    // 32 digits and the two suffix labels make 34. The labels are uppercase by now, which lets
    // decode_ipv6_name, strict about case, read names written in either case.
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

bool bit_at(const unsigned char* bytes, unsigned i) {
    // Bit 10, for example, is in byte 1 and is shifted down by 5, so it tests the 0x20 bit.
    return (bytes[i / 8] >> (7 - i % 8)) & 1;
}

int parse_prefix(std::string_view text, Ipv6Bytes& six, Ipv4Bytes& four, unsigned& length) {
    const std::size_t slash = text.find('/');
    if (slash == std::string_view::npos) {
        return 0;
    }
    const std::string_view digits = text.substr(slash + 1);
    // Three digits at most keep std::stoi in range, and anything else after the slash, even a
    // second slash, is refused as a non-digit.
    if (digits.empty() || digits.size() > 3 || !only(digits, kDecimal) ||
        (digits.size() > 1 && digits[0] == '0')) {
        return 0;
    }
    const unsigned value = static_cast<unsigned>(std::stoi(std::string(digits)));
    Ipv6Bytes address6{};
    Ipv4Bytes address4{};
    int family = 0;
    unsigned width = 0;
    const unsigned char* bytes = nullptr;
    if (parse_ipv6(text.substr(0, slash), address6)) {
        family = 6, width = 128, bytes = address6.data();
    } else if (parse_ipv4(text.substr(0, slash), address4)) {
        family = 4, width = 32, bytes = address4.data();
    } else {
        return 0;
    }
    if (value > width) {
        return 0;
    }
    for (unsigned i = value; i < width; ++i) {
        if (bit_at(bytes, i)) {
            return 0;
        }
    }
    if (family == 6) {
        six = address6;
    } else {
        four = address4;
    }
    length = value;
    return family;
}

namespace {

// The zones of a prefix of width bits, with label_bits to a label; label(i)
// is the text of label i, counted from the most significant.
template <class Label>
std::vector<std::string> zones(std::vector<unsigned char> bytes, unsigned length, unsigned label_bits,
                               const char* suffix, Label label) {
    unsigned zone_length = length;
    while (zone_length % label_bits != 0) {
        ++zone_length;
    }
    std::vector<std::string> names;
    for (unsigned index = 0; index < (1u << (zone_length - length)); ++index) {
        // The index's bits, most significant first, from length on.
        for (unsigned i = length; i < zone_length; ++i) {
            const unsigned bit = (index >> (zone_length - 1 - i)) & 1;
            const unsigned char mask = static_cast<unsigned char>(0x80 >> (i % 8));
            // Bits are cleared as well as set, because bytes is this function's own copy and still
            // holds the previous index's setting.
            bytes[i / 8] = static_cast<unsigned char>(bit ? bytes[i / 8] | mask : bytes[i / 8] & ~mask);
        }
        std::string name;
        // Counts down so that the least significant label comes first. With a zone length of 0
        // there are no labels and the name is the suffix alone.
        for (unsigned i = zone_length / label_bits; i-- > 0;) {
            name += label(bytes, i) + ".";
        }
        names.push_back(name + suffix);
    }
    return names;
}

}  // namespace

std::vector<std::string> ipv6_zones(const Ipv6Bytes& prefix, unsigned length) {
    return zones({prefix.begin(), prefix.end()}, length, 4, "IP6.ARPA",
                 [](const std::vector<unsigned char>& bytes, unsigned nibble) {
                     const unsigned value =
                         nibble % 2 == 0 ? bytes[nibble / 2] / 16u : bytes[nibble / 2] % 16u;
                     return std::string(1, "0123456789ABCDEF"[value]);
                 });
}

std::vector<std::string> ipv4_zones(const Ipv4Bytes& prefix, unsigned length) {
    return zones(
        {prefix.begin(), prefix.end()}, length, 8, "IN-ADDR.ARPA",
        [](const std::vector<unsigned char>& bytes, unsigned octet) { return std::to_string(bytes[octet]); });
}

int parse_reverse_zone(std::string_view name, Ipv6Bytes& six, Ipv4Bytes& four, unsigned& length) {
    const std::vector<std::string> labels = uppercase_labels(name);
    const std::size_t n = labels.size();
    // Testing n >= 2 first keeps n - 2 and n - 1 from wrapping around when there is a single
    // label.
    if (n >= 2 && n <= 34 && labels[n - 2] == "IP6" && labels[n - 1] == "ARPA") {
        Ipv6Bytes result{};
        for (std::size_t i = 0; i + 2 < n; ++i) {
            if (labels[i].size() != 1 || !only(labels[i], kHex)) {
                return 0;
            }
            // Label i is nibble n - 3 - i, counted from the most significant.
            const std::size_t nibble = n - 3 - i;
            const int value = hex_value(labels[i][0]);
            // Adding is enough to combine the halves, since the array starts at zero and each
            // nibble is visited once. In "8.B.D.0.1.0.0.2.IP6.ARPA" n is 10, so label 0 is nibble
            // 7, the low half of byte 3, and the length is 32.
            result[nibble / 2] =
                static_cast<unsigned char>(result[nibble / 2] + (nibble % 2 == 0 ? value * 16 : value));
        }
        six = result;
        length = static_cast<unsigned>(4 * (n - 2));
        return 6;
    }
    if (n >= 2 && n <= 6 && labels[n - 2] == "IN-ADDR" && labels[n - 1] == "ARPA") {
        // The labels, in address order, padded to a whole address with zeros.
        std::string quad;
        for (std::size_t i = n - 2; i-- > 0;) {
            quad += labels[i] + ".";
        }
        for (std::size_t i = n - 2; i < 4; ++i) {
            quad += "0.";
        }
        quad.pop_back();
        Ipv4Bytes result;
        if (!parse_ipv4(quad, result)) {
            return 0;
        }
        four = result;
        length = static_cast<unsigned>(8 * (n - 2));
        return 4;
    }
    return 0;
}

std::vector<std::string> name_labels(int six, const unsigned char* bytes) {
    Ipv6Bytes address;
    // Sixteen bytes are copied for either family, so the caller must supply that many even when
    // only the first four are used.
    std::copy(bytes, bytes + 16, address.begin());
    const std::string name =
        six == 6 ? ipv6_name(address) : ipv4_name({address[0], address[1], address[2], address[3]});
    std::vector<std::string> labels = split(name.substr(0, name.size() - 1), '.');
    labels.resize(labels.size() - 2);  // the suffix: IP6 and ARPA, IN-ADDR and ARPA
    return labels;
}

std::string name_reason(std::string_view text) {
    const std::vector<std::string> labels = uppercase_labels(text);
    const std::size_t n = labels.size();
    std::size_t count = 0;
    // Stays 0 when neither suffix matches, which skips both checks below and leads to the last
    // return.
    std::size_t most = 0;
    if (n >= 2 && labels[n - 2] == "IP6" && labels[n - 1] == "ARPA") {
        count = n - 2;
        most = 32;
    } else if (n >= 2 && labels[n - 2] == "IN-ADDR" && labels[n - 1] == "ARPA") {
        count = n - 2;
        most = 4;
    }
    // The count is judged before the labels, so a name with too many labels gets this reason even
    // if one of them is also bad.
    if (most != 0 && count > most) {
        return "more than " + std::to_string(most) + " labels";
    }
    for (std::size_t i = 0; most != 0 && i < count; ++i) {
        const std::string& label = labels[i];
        if (most == 32 && (label.size() != 1 || !only(label, kHex))) {
            return "label " + std::to_string(i + 1) + " is not one hex digit";
        }
        Ipv4Bytes quad;
        // Padding the label to a quad applies the octet rules of parse_ipv4 to it alone. In
        // "1.2.3.x.in-addr.arpa" the first three pass and "x.0.0.0" fails, giving "label 4 is not
        // an octet".
        if (most == 4 && !parse_ipv4(label + ".0.0.0", quad)) {
            return "label " + std::to_string(i + 1) + " is not an octet";
        }
    }
    return "no IP6.ARPA or IN-ADDR.ARPA suffix";
}

std::string shown(std::string_view text) {
    std::string result;
    for (const char c : text) {
        // The conversion to unsigned keeps bytes from 0x80 up from becoming negative, which would
        // break both the range test and the table index. Byte 0x1B is shown as \x1b; a backslash
        // in the text is passed through as it is.
        const auto byte = static_cast<unsigned char>(c);
        if (byte >= 0x20 && byte <= 0x7E) {
            result += c;
        } else {
            const char hex[] = "0123456789abcdef";
            result += std::string("\\x") + hex[byte >> 4] + hex[byte & 0x0F];
        }
    }
    return result;
}

namespace {

// What revfile writes for a field, or "" for a field it refuses.
std::string converted(const std::string& field) {
    Ipv6Bytes six{};
    Ipv4Bytes four{};
    unsigned length = 0;
    std::string line;
    if (parse_ipv6(field, six)) {
        line = ipv6_name(six);
    } else if (parse_ipv4(field, four)) {
        line = ipv4_name(four);
    } else {
        // The full name is tried before the zone, because a name with all its labels fits both
        // grammars. This order makes it print as a plain address and not with /128 or /32.
        switch (parse_reverse_name(field, six, four)) {
            case 6: return write_rfc5952(six);
            case 4: return write_ipv4(four);
            default: break;
        }
        switch (parse_reverse_zone(field, six, four, length)) {
            case 6: return write_rfc5952(six) + "/" + std::to_string(length);
            case 4: return write_ipv4(four) + "/" + std::to_string(length);
            default: return "";
        }
    }
    line.pop_back();
    return line;
}

bool ends_in_arpa(std::string_view text) {
    const std::vector<std::string> labels = uppercase_labels(text);
    // Two labels are needed, so ".ARPA" counts as meant for a name but "ARPA" alone does not.
    return labels.size() >= 2 && labels.back() == "ARPA";
}

}  // namespace

int revfile_lines(std::string_view text, std::string_view name, std::string& out, std::string& err,
                  std::size_t cut_field) {
    int status = 0;
    std::size_t number = 0;
    for (std::size_t at = 0; at < text.size();) {
        // Counted before anything is skipped, so blank and comment lines still advance the number
        // used in messages.
        ++number;
        const std::size_t feed = text.find('\n', at);
        std::string line(
            text.substr(at, feed == std::string_view::npos ? std::string_view::npos : feed - at));
        at = feed == std::string_view::npos ? text.size() : feed + 1;
        // A carriage return is dropped only as part of a line ending; on a last line without a
        // line feed it stays in the text.
        if (feed != std::string_view::npos && !line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        const std::size_t start = line.find_first_not_of(" \t");
        if (start == std::string::npos || line[start] == '#') {
            continue;
        }
        const std::size_t end = std::min(line.find_first_of(" \t", start), line.size());
        const std::string field = line.substr(start, end - start);
        const std::string result = converted(field);
        if (!result.empty()) {
            // The rest of the line follows the result unchanged, including the blanks after the
            // field, while blanks before the field are lost.
            out += result + line.substr(end) + "\n";
            continue;
        }
        const std::string reason =
            field.size() < cut_field && ends_in_arpa(field) ? name_reason(field) : "not an address";
        // The field is cut to 64 bytes before escaping, so the text shown can be longer than that.
        err += "revfile: " + shown(name) + ":" + std::to_string(number) + ": " + shown(field.substr(0, 64)) +
               (field.size() > 64 ? "..." : "") + ": " + reason + "\n";
        status = 1;
    }
    return status;
}

void revfile_lines_until(std::string_view text, std::size_t read, std::string_view name, std::string& out,
                         std::string& err, std::size_t cut_field) {
    // The guard for 0 matters because read - 1 would wrap around and make rfind search the whole
    // text, past what was read.
    const std::size_t feed = read == 0 ? std::string_view::npos : text.rfind('\n', read - 1);
    const std::size_t start = feed == std::string_view::npos ? 0 : feed + 1;
    revfile_lines(text.substr(0, start), name, out, err, cut_field);
    const std::string_view line = text.substr(start, read - start);
    if (line.size() < cut_field) {
        return;
    }
    const auto before = static_cast<std::size_t>(std::count(text.begin(), text.begin() + start, '\n'));
    const std::size_t field = line.find_first_not_of(" \t");
    // A field that runs to the end of what was read may have been cut there, so it is refused here
    // without being parsed. Comment lines, blank lines and fields followed by a blank go on to
    // revfile_lines below.
    if (field != std::string_view::npos && line[field] != '#' &&
        line.find_first_of(" \t", field) == std::string_view::npos) {
        const std::string_view cut = line.substr(field);
        err += "revfile: " + shown(name) + ":" + std::to_string(before + 1) + ": " + shown(cut.substr(0, 64)) +
               (cut.size() > 64 ? "..." : "") + ": not an address\n";
        return;
    }
    // With three complete lines before it, three empty lines are put in front; revfile_lines skips
    // them without output and counts the partial line as number 4.
    std::string lines(before, '\n');  // the line keeps its number
    lines.append(line);
    revfile_lines(lines, name, out, err, cut_field);
}

}  // namespace reference
