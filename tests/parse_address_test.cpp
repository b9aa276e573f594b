// parse_address(), its bounded form and parse_any() on tables of accepted
// and refused texts, for both families.

#include <gtest/gtest.h>

#include <array>
#include <cerrno>
#include <cstring>
#include <initializer_list>
#include <string>
#if __cplusplus >= 201703L
#include <string_view>
#endif
#include <utility>

#include "addrtext.h"
#include "reference.h"

namespace {

using addrtext::AddressBuffer;
using addrtext::parse_address;
using addrtext::parse_address_n;
using addrtext::parse_any;
using addrtext::parse_any_n;

// "0001 00ff" -> 00 01 00 ff; spaces are for the reader only.
template <std::size_t N>
std::array<unsigned char, N> bytes_from_hex(const std::string& hex) {
    std::array<unsigned char, N> bytes{};
    std::string digits;
    for (char c : hex) {
        if (c != ' ') {
            digits += c;
        }
    }
    EXPECT_EQ(digits.size(), 2 * N) << hex;
    for (std::size_t i = 0; i < N && 2 * i + 1 < digits.size(); ++i) {
        bytes[i] = static_cast<unsigned char>(std::stoi(digits.substr(2 * i, 2), nullptr, 16));
    }
    return bytes;
}

AddressBuffer filled(unsigned char value) {
    AddressBuffer buffer;
    for (unsigned char& b : buffer.bytes) {
        b = value;
    }
    return buffer;
}

reference::Ipv6Bytes ipv6_of(const AddressBuffer& buffer) {
    reference::Ipv6Bytes bytes;
    for (std::size_t i = 0; i < 16; ++i) {
        bytes[i] = buffer.bytes[i];
    }
    return bytes;
}

reference::Ipv4Bytes ipv4_of(const AddressBuffer& buffer) {
    return {buffer.bytes[0], buffer.bytes[1], buffer.bytes[2], buffer.bytes[3]};
}

bool same(const AddressBuffer& a, const AddressBuffer& b) {
    for (std::size_t i = 0; i < 16; ++i) {
        if (a.bytes[i] != b.bytes[i]) {
            return false;
        }
    }
    return true;
}

// A parse that must refuse, NUL-terminated and bounded: result 0, buffer
// and errno as they were.
void expect_refused(int family, const std::string& text) {
    const AddressBuffer before = filled(0xA5);
    AddressBuffer buffer = before;
    errno = ERANGE;
    EXPECT_EQ(parse_address(family, text.c_str(), buffer), 0) << '"' << text << '"';
    EXPECT_EQ(parse_address_n(family, text.data(), text.size(), buffer), 0) << '"' << text << '"';
    EXPECT_EQ(errno, ERANGE) << '"' << text << '"';
    EXPECT_TRUE(same(buffer, before)) << '"' << text << '"';
}

// The bounded entry reads only its length: the text followed by more text,
// given the text's length, is still the text.
int parse_bounded(int family, const std::string& text, AddressBuffer& buffer) {
    const std::string followed = text + "1:.";
    return parse_address_n(family, followed.data(), text.size(), buffer);
}

struct Ipv6Case {
    const char* text;
    const char* bytes;
};

const Ipv6Case kValidIpv6[] = {
    {"::", "0000 0000 0000 0000 0000 0000 0000 0000"},
    {"::1", "0000 0000 0000 0000 0000 0000 0000 0001"},
    {"1::", "0001 0000 0000 0000 0000 0000 0000 0000"},
    {"1::2", "0001 0000 0000 0000 0000 0000 0000 0002"},
    {"1:2:3:4:5:6:7:8", "0001 0002 0003 0004 0005 0006 0007 0008"},
    // A colon may end the text after a group.
    {"1:2:3:4:5:6:7:8:", "0001 0002 0003 0004 0005 0006 0007 0008"},
    {"1::2:", "0001 0000 0000 0000 0000 0000 0000 0002"},
    {"::1:", "0000 0000 0000 0000 0000 0000 0000 0001"},
    // "::" for a single zero group, at the end, the start and inside.
    {"1:2:3:4:5:6:7::", "0001 0002 0003 0004 0005 0006 0007 0000"},
    {"::2:3:4:5:6:7:8", "0000 0002 0003 0004 0005 0006 0007 0008"},
    {"1:2:3::5:6:7:8", "0001 0002 0003 0000 0005 0006 0007 0008"},
    {"1:2:3::4:5:6:7", "0001 0002 0003 0000 0004 0005 0006 0007"},
    {"0000:0000:0000:0000:0000:0000:0000:0001", "0000 0000 0000 0000 0000 0000 0000 0001"},
    {"abcd:EF01::", "abcd ef01 0000 0000 0000 0000 0000 0000"},
    {"aBcD::", "abcd 0000 0000 0000 0000 0000 0000 0000"},
    {"abc:f::", "0abc 000f 0000 0000 0000 0000 0000 0000"},
    {"fe80::1:2", "fe80 0000 0000 0000 0000 0000 0001 0002"},
    {"ffff:ffff:ffff:ffff:ffff:ffff:ffff:ffff", "ffff ffff ffff ffff ffff ffff ffff ffff"},
    {"2001:db8::1", "2001 0db8 0000 0000 0000 0000 0000 0001"},
    {"4321:0:1:2:3:4:567:89ab", "4321 0000 0001 0002 0003 0004 0567 89ab"},
    // An IPv4 tail in place of the last two groups.
    {"::ffff:1.2.3.4", "0000 0000 0000 0000 0000 ffff 0102 0304"},
    {"::1.2.3.4", "0000 0000 0000 0000 0000 0000 0102 0304"},
    {"1::1.2.3.4", "0001 0000 0000 0000 0000 0000 0102 0304"},
    {"1:2:3:4:5::1.2.3.4", "0001 0002 0003 0004 0005 0000 0102 0304"},
    {"1:2:3:4:5:6:1.2.3.4", "0001 0002 0003 0004 0005 0006 0102 0304"},
    {"::255.255.255.255", "0000 0000 0000 0000 0000 0000 ffff ffff"},
    {"::0.0.0.0", "0000 0000 0000 0000 0000 0000 0000 0000"},
};

struct RefusedCase {
    const char* text;
    const char* rule;
};

const RefusedCase kInvalidIpv6[] = {
    {"", "empty"},
    {":", "a single leading colon"},
    {":1", "a single leading colon"},
    {"::1:2:3:4:5:6:7:8", "a double colon with all 16 bytes given after it"},
    {":1::", "a single leading colon"},
    {":::", "a third colon in a row"},
    {"1:::2", "a third colon in a row"},
    {"1::2::3", "a second double colon"},
    {"::1::", "a second double colon"},
    {"1:", "too few bytes, no double colon"},
    {"1:2", "too few bytes, no double colon"},
    {"1:2:3:4:5:6:7", "too few bytes, no double colon"},
    {"1:2:3:4:5:6:7:8:9", "a ninth group, at the terminator"},
    {"1:2:3:4:5:6:7:8:9:", "a ninth group, at its colon"},
    {"1::2:3:4:5:6:7:8", "a double colon with all 16 bytes given"},
    {"1:2:3:4:5:6:7:8::", "a double colon with all 16 bytes given"},
    {"1:2:3:4:5:6::1.2.3.4", "a double colon with all 16 bytes given"},
    {"1::2:3:4:5:6:1.2.3.4", "a double colon with all 16 bytes given"},
    {"00001::", "a fifth digit in a group"},
    {"ABCDE::", "a fifth digit in a group"},
    {"::abcde", "a fifth digit in a group"},
    {"g::", "not a hexadecimal digit"},
    {"::G", "not a hexadecimal digit"},
    {" ::1", "white space"},
    {"::1 ", "white space"},
    {"\t::1", "white space"},
    {"::1\t", "white space"},
    {"::1\n", "white space"},
    {"fe80::1%1", "a zone"},
    {"::1/128", "a prefix length"},
    {"[::1]", "brackets"},
    {"-::1", "a sign"},
    {"1.2.3.4", "a dotted quad alone gives 4 bytes"},
    {"1:2:3:4:5:6:7:1.2.3.4", "no room for a tail after seven groups"},
    {"1:2:3:4:5:6:7::1.2.3.4", "no room for a tail after seven groups"},
    {"::1.2.3", "the tail is not a dotted quad"},
    {"::1.2.3.4.5", "the tail is not a dotted quad"},
    {"::01.2.3.4", "the tail is not a dotted quad"},
    {"::ffff:01.2.3.4", "the tail is not a dotted quad"},
    {"::a.b.c.d", "the tail is not a dotted quad"},
    {"::1a.2.3.4", "the tail is not a dotted quad"},
    {"::256.1.1.1", "the tail is not a dotted quad"},
    {"::.1.2.3", "the tail is not a dotted quad"},
    {"::1.2.3.4:5", "text after the tail"},
    {"::1.2.3.4:", "text after the tail"},
    {"::1.2.3.4::", "text after the tail"},
    {"1::1.2.3.4x", "text after the tail"},
    {"1.2.3.4::", "the tail runs to the end of the text"},
    {"12.34::", "the tail runs to the end of the text"},
    {"::\x80", "a byte above 0x7F"},
    {"\xff::", "a byte above 0x7F"},
    {"1::\xc3\xa9", "a byte above 0x7F"},
    {"\xef\xbc\x91::", "a byte above 0x7F (a fullwidth digit)"},
};

TEST(ParseIpv6, AcceptsValidTexts) {
    for (const Ipv6Case& row : kValidIpv6) {
        SCOPED_TRACE(row.text);
        const auto expected = bytes_from_hex<16>(row.bytes);

        // The result does not depend on what the buffer held.
        AddressBuffer first = filled(0xA5);
        AddressBuffer second = filled(0x5A);
        ASSERT_EQ(parse_address(AF_INET6, row.text, first), 1);
        ASSERT_EQ(parse_address(AF_INET6, row.text, second), 1);
        EXPECT_EQ(ipv6_of(first), expected);
        EXPECT_EQ(ipv6_of(second), expected);
        AddressBuffer bounded = filled(0xA5);
        ASSERT_EQ(parse_bounded(AF_INET6, row.text, bounded), 1);
        EXPECT_EQ(ipv6_of(bounded), expected);

        reference::Ipv6Bytes slow{};
        EXPECT_TRUE(reference::parse_ipv6(row.text, slow));
        EXPECT_EQ(slow, expected);

        // Written out again in other forms, it reads back the same.
        for (const std::string& again :
             {reference::write_ipv6_full(expected), reference::write_ipv6_compressed(expected),
              reference::write_ipv6_with_ipv4_tail(expected)}) {
            SCOPED_TRACE(again);
            AddressBuffer reparsed = filled(0);
            ASSERT_EQ(parse_address(AF_INET6, again.c_str(), reparsed), 1);
            EXPECT_EQ(ipv6_of(reparsed), expected);
        }
    }
}

TEST(ParseIpv6, RefusesInvalidTexts) {
    for (const RefusedCase& row : kInvalidIpv6) {
        SCOPED_TRACE(std::string(row.rule) + ": \"" + row.text + "\"");
        expect_refused(AF_INET6, row.text);
        reference::Ipv6Bytes slow{};
        EXPECT_FALSE(reference::parse_ipv6(row.text, slow));
    }
}

struct Ipv4Case {
    const char* text;
    const char* bytes;
};

const Ipv4Case kValidIpv4[] = {
    {"1.2.3.4", "01020304"},         {"0.0.0.0", "00000000"},   {"255.255.255.255", "ffffffff"},
    {"0.1.2.3", "00010203"},         {"1.2.3.0", "01020300"},   {"10.0.0.1", "0a000001"},
    {"100.200.250.255", "64c8faff"}, {"10.2.0.52", "0a020034"}, {"192.0.2.1", "c0000201"},
};

const RefusedCase kInvalidIpv4[] = {
    {"", "empty"},
    {"256.1.1.1", "a part above 255"},
    {"1.2.3.256", "a part above 255"},
    {"1.2.3.400", "a part above 255"},
    {"1.300.3.4", "a part above 255"},
    {"1234.1.1.1", "a fourth digit"},
    {"1.2.3.1000", "a fourth digit"},
    {"01.2.3.4", "a leading zero"},
    {"1.02.3.4", "a leading zero"},
    {"1.2.3.04", "a leading zero"},
    {"00.1.2.3", "a leading zero"},
    {"000.1.2.3", "a leading zero"},
    {"0.0.0.00", "a leading zero"},
    {"1", "fewer than four parts"},
    {"127.1", "fewer than four parts"},
    {"1.2.3", "fewer than four parts"},
    {"1.2.3.", "an empty fourth part"},
    {"1.2.3.4.", "a dot after the fourth part"},
    {"1.2.3.4.5", "a dot after the fourth part"},
    {"1.2.3.4.0", "a dot after the fourth part"},
    {".1.2.3.4", "a dot with no digit before it"},
    {"1..2.3", "a dot with no digit before it"},
    {"1.2..3.4", "a dot with no digit before it"},
    {"1.2.3..4", "a dot with no digit before it"},
    {"...", "a dot with no digit before it"},
    {"1.2.3.a", "neither digit nor dot"},
    {"0x1.2.3.4", "neither digit nor dot"},
    {"+1.2.3.4", "neither digit nor dot"},
    {"1.2.3.-4", "neither digit nor dot"},
    {"1,2,3,4", "neither digit nor dot"},
    {"1.2.3.4/24", "neither digit nor dot"},
    {"1.2.3.4:5", "neither digit nor dot"},
    {"1.2.3.10:", "neither digit nor dot, after a two-digit last part"},
    {"::1", "neither digit nor dot"},
    {"1.2.3.4 ", "white space"},
    {"1.2.3.4\t", "white space"},
    {" 1.2.3.4", "white space"},
    {"1.2.3.\xb4", "a byte above 0x7F"},
    {"\xd9\xa1.2.3.4", "a byte above 0x7F (an Arabic-Indic digit)"},
};

TEST(ParseIpv4, AcceptsValidTextsAndKeepsBytes4To15) {
    for (const Ipv4Case& row : kValidIpv4) {
        SCOPED_TRACE(row.text);
        const auto expected = bytes_from_hex<4>(row.bytes);
        AddressBuffer buffer = filled(0xA5);
        ASSERT_EQ(parse_address(AF_INET, row.text, buffer), 1);
        EXPECT_EQ(ipv4_of(buffer), expected);
        for (std::size_t i = 4; i < 16; ++i) {
            EXPECT_EQ(buffer.bytes[i], 0xA5) << "byte " << i;
        }
        AddressBuffer bounded = filled(0xA5);
        ASSERT_EQ(parse_bounded(AF_INET, row.text, bounded), 1);
        EXPECT_TRUE(same(bounded, buffer));

        reference::Ipv4Bytes slow{};
        EXPECT_TRUE(reference::parse_ipv4(row.text, slow));
        EXPECT_EQ(slow, expected);

        const std::string again = reference::write_ipv4(expected);
        AddressBuffer reparsed = filled(0);
        ASSERT_EQ(parse_address(AF_INET, again.c_str(), reparsed), 1);
        EXPECT_EQ(ipv4_of(reparsed), expected);

        // A dotted quad alone is never IPv6 text.
        expect_refused(AF_INET6, row.text);
    }
}

TEST(ParseIpv4, RefusesInvalidTexts) {
    for (const RefusedCase& row : kInvalidIpv4) {
        SCOPED_TRACE(std::string(row.rule) + ": \"" + row.text + "\"");
        expect_refused(AF_INET, row.text);
        reference::Ipv4Bytes slow{};
        EXPECT_FALSE(reference::parse_ipv4(row.text, slow));
    }
}

TEST(ParseAddress, IPv6TextIsNotIpv4) {
    for (const Ipv6Case& row : kValidIpv6) {
        expect_refused(AF_INET, row.text);
    }
}

TEST(ParseAddress, RefusesOtherFamiliesWithoutReadingTheText) {
    for (int family : {0, -1, AF_INET + AF_INET6, 1 << 30}) {
        if (family == AF_INET || family == AF_INET6) {
            continue;
        }
        SCOPED_TRACE(family);
        const AddressBuffer before = filled(0xA5);
        AddressBuffer buffer = before;
        errno = 0;
        // A null text would crash any parse that looked at it.
        EXPECT_EQ(parse_address(family, nullptr, buffer), -1);
        EXPECT_EQ(errno, EAFNOSUPPORT);
        errno = 0;
        EXPECT_EQ(parse_address_n(family, nullptr, 0, buffer), -1);
        EXPECT_EQ(errno, EAFNOSUPPORT);
        EXPECT_TRUE(same(buffer, before));
    }
}

// The bounded entry takes a NUL within its length as a refused byte, and an
// empty range as the empty text.
TEST(ParseAddressN, RefusesANulWithinItsLength) {
    const std::string nul(1, '\0');
    for (const auto& [family, text] :
         std::initializer_list<std::pair<int, std::string>>{{AF_INET6, "::1" + nul},
                                                            {AF_INET6, nul + "::1"},
                                                            {AF_INET6, "1::" + nul + "2"},
                                                            {AF_INET6, "::ffff:1.2.3.4" + nul},
                                                            {AF_INET6, "::ffff:1.2.3" + nul + "4"},
                                                            {AF_INET, "1.2.3.4" + nul},
                                                            {AF_INET, "1.2" + nul + ".3.4"},
                                                            {AF_INET, nul},
                                                            {AF_INET6, nul},
                                                            {AF_INET, ""},
                                                            {AF_INET6, ""}}) {
        SCOPED_TRACE(family);
        AddressBuffer buffer = filled(0xA5);
        EXPECT_EQ(parse_address_n(family, text.data(), text.size(), buffer), 0);
        EXPECT_EQ(parse_any_n(text.data(), text.size(), buffer), 0);
        EXPECT_TRUE(same(buffer, filled(0xA5)));
    }
}

// Every bounded entry takes a null text of length 0 as the empty text.
TEST(BoundedEntries, TakeANullTextOfLengthZero) {
    AddressBuffer buffer = filled(0xA5);
    unsigned length = 7;
    EXPECT_EQ(parse_address_n(AF_INET6, nullptr, 0, buffer), 0);
    EXPECT_EQ(parse_address_n(AF_INET, nullptr, 0, buffer), 0);
    EXPECT_EQ(parse_any_n(nullptr, 0, buffer), 0);
    EXPECT_EQ(addrtext::parse_reverse_name_n(nullptr, 0, buffer), 0);
    EXPECT_EQ(addrtext::parse_prefix_n(nullptr, 0, buffer, length), 0);
    EXPECT_EQ(addrtext::parse_reverse_zone_n(nullptr, 0, buffer, length), 0);
    EXPECT_EQ(addrtext_parse_reverse_name_n(nullptr, 0, &buffer), 0);
    EXPECT_EQ(addrtext_parse_prefix_n(nullptr, 0, &buffer, &length), 0);
    EXPECT_EQ(addrtext_parse_reverse_zone_n(nullptr, 0, &buffer, &length), 0);
    EXPECT_TRUE(same(buffer, filled(0xA5)));
    EXPECT_EQ(length, 7u);
}

// C++17's string_view overloads read their slice of a longer text, and
// nothing past it: each slice one byte longer takes the blank after it.
TEST(StringViewOverloads, ReadTheirSlice) {
#ifdef ADDRTEXT_STRING_VIEW
    const std::string line = "2001:db8::1 1.2.0.192.IN-ADDR.ARPA 2001:db8::/32 8.B.D.0.1.0.0.2.IP6.ARPA ";
    const std::string_view all(line);
    const auto slice = [&all](const char* text) { return all.substr(all.find(text), std::strlen(text)); };
    const auto longer = [&all](std::string_view part) {
        return all.substr(static_cast<std::size_t>(part.data() - all.data()), part.size() + 1);
    };
    AddressBuffer buffer = filled(0);
    unsigned length = 0;
    const std::string_view address = slice("2001:db8::1");
    EXPECT_EQ(parse_address(AF_INET6, address, buffer), 1);
    EXPECT_EQ(buffer.bytes[1], 0x01);
    EXPECT_EQ(addrtext::parse_any(address, buffer), AF_INET6);
    const std::string_view name = slice("1.2.0.192.IN-ADDR.ARPA");
    EXPECT_EQ(addrtext::parse_reverse_name(name, buffer), AF_INET);
    EXPECT_EQ(buffer.bytes[0], 192);
    const std::string_view prefix = slice("2001:db8::/32");
    EXPECT_EQ(addrtext::parse_prefix(prefix, buffer, length), AF_INET6);
    EXPECT_EQ(length, 32u);
    const std::string_view zone = slice("8.B.D.0.1.0.0.2.IP6.ARPA");
    length = 0;
    EXPECT_EQ(addrtext::parse_reverse_zone(zone, buffer, length), AF_INET6);
    EXPECT_EQ(length, 32u);
    EXPECT_EQ(parse_address(AF_INET6, longer(address), buffer), 0);
    EXPECT_EQ(addrtext::parse_any(longer(address), buffer), 0);
    EXPECT_EQ(addrtext::parse_reverse_name(longer(name), buffer), 0);
    EXPECT_EQ(addrtext::parse_prefix(longer(prefix), buffer, length), 0);
    EXPECT_EQ(addrtext::parse_reverse_zone(longer(zone), buffer, length), 0);
#else
    GTEST_SKIP() << "no std::string_view before C++17";
#endif
}

struct AnyCase {
    const char* text;
    int family;
};

// Texts whose family the one attempt of parse_any() must choose right.
const AnyCase kAny[] = {
    {"::1.2.3.4", AF_INET6},         // a dot within the first four bytes, yet IPv6
    {"1::1.2.3.4", AF_INET6},        // the same after one group
    {"::ffff:192.0.2.1", AF_INET6},  // IPv4-mapped is IPv6
    {"1:2:3:4:5:6:1.2.3.4", AF_INET6},
    {"1234::", AF_INET6},  // four digits, then a colon
    {"123::", AF_INET6},
    {"12::", AF_INET6},
    {"1::", AF_INET6},
    {"1.2.3.4", AF_INET},
    {"12.34.56.78", AF_INET},
    {"123.45.67.89", AF_INET},
    {"0.0.0.0", AF_INET},
    {"1234.1.1.1", 0},  // four digits before the dot: neither
    {"1.2.3.4::", 0},   // begins as a dotted quad, then is neither
    {"12.34::", 0},
    {"1.2.3", 0},
    {"", 0},
    {"1", 0},
    {"12", 0},
    {"123", 0},
    {"1234", 0},
    {"a.b.c.d", 0},
    {"::1 ", 0},
};

// What trying IPv6 first and then IPv4 gives, as the family and the bytes.
int two_attempts(const std::string& text, AddressBuffer& buffer) {
    if (parse_address(AF_INET6, text.c_str(), buffer) == 1) {
        return AF_INET6;
    }
    return parse_address(AF_INET, text.c_str(), buffer) == 1 ? AF_INET : 0;
}

void expect_any_agrees(const std::string& text) {
    SCOPED_TRACE('"' + text + '"');
    AddressBuffer expected = filled(0xA5);
    const int family = two_attempts(text, expected);
    AddressBuffer terminated = filled(0xA5);
    AddressBuffer bounded = filled(0xA5);
    AddressBuffer from_c = filled(0xA5);
    errno = ERANGE;
    EXPECT_EQ(parse_any(text.c_str(), terminated), family);
    const std::string followed = text + "1:.";
    EXPECT_EQ(parse_any_n(followed.data(), text.size(), bounded), family);
    EXPECT_EQ(addrtext_parse_any(text.c_str(), &from_c), family);
    EXPECT_EQ(errno, ERANGE);
    EXPECT_TRUE(same(terminated, expected));
    EXPECT_TRUE(same(bounded, expected));
    EXPECT_TRUE(same(from_c, expected));
}

TEST(ParseAny, ChoosesTheFamilyThatAccepts) {
    for (const AnyCase& row : kAny) {
        AddressBuffer buffer = filled(0xA5);
        EXPECT_EQ(parse_any(row.text, buffer), row.family) << '"' << row.text << '"';
        expect_any_agrees(row.text);
    }
}

TEST(ParseAny, AgreesWithTwoAttemptsOnEveryRow) {
    for (const Ipv6Case& row : kValidIpv6) {
        expect_any_agrees(row.text);
    }
    for (const RefusedCase& row : kInvalidIpv6) {
        expect_any_agrees(row.text);
    }
    for (const Ipv4Case& row : kValidIpv4) {
        expect_any_agrees(row.text);
    }
    for (const RefusedCase& row : kInvalidIpv4) {
        expect_any_agrees(row.text);
    }
}

}  // namespace
