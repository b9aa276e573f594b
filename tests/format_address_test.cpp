// format_address() and format_prefix(): RFC 5952's text, against the
// reference writer on every pattern of zero groups and on random addresses,
// read back by the parsers; the buffer and errno rules; and the round trips
// through reverse names and zone names.

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <random>
#include <string>

#include "addrtext.h"
#include "guarded_text.h"
#include "reference.h"

namespace {

using addrtext::AddressBuffer;

// No address, prefix or reverse name contains this character, so a byte still equal to it was not
// written.
constexpr char kMarker = '#';

bool untouched(const char* out, std::size_t size) {
    for (std::size_t i = 0; i < size; ++i) {
        if (out[i] != kMarker) {
            return false;
        }
    }
    return true;
}

// A text that does not parse fails the test but still returns, with bytes that began as zero; an
// IPv4 text fills only the first four.
AddressBuffer address_of(const char* text) {
    AddressBuffer address{};
    EXPECT_NE(addrtext::parse_any(text, address), 0) << text;
    return address;
}

// The text, checked to be written with its NUL and nothing past it.
std::string formatted(int family, const AddressBuffer& address) {
    // The eight spare bytes lie past the size given to format_address(), so a write just beyond
    // that size lands on a marker and is seen. The checks are EXPECT because ASSERT cannot be used
    // in a function that returns a value.
    char text[ADDRTEXT_ADDRESS_TEXT_SIZE + 8];
    std::memset(text, kMarker, sizeof text);
    const std::size_t length = addrtext::format_address(family, address, text, ADDRTEXT_ADDRESS_TEXT_SIZE);
    EXPECT_LT(length, std::size_t{ADDRTEXT_ADDRESS_TEXT_SIZE});
    EXPECT_EQ(text[length], '\0');
    for (std::size_t i = length + 1; i < sizeof text; ++i) {
        EXPECT_EQ(text[i], kMarker) << "byte " << i << " past the NUL of " << text;
    }
    // Built from the returned length, not up to the NUL, so a wrong length shows up as a different
    // text.
    return std::string(text, length);
}

reference::Ipv6Bytes six_of(const AddressBuffer& address) {
    reference::Ipv6Bytes six;
    std::memcpy(six.data(), address.bytes, 16);
    return six;
}

// The address's text must be the reference's, and read back as the address.
void expect_canonical(int family, const AddressBuffer& address) {
    const std::string text = formatted(family, address);
    const std::string expected =
        family == AF_INET6
            ? reference::write_rfc5952(six_of(address))
            : reference::write_ipv4({address.bytes[0], address.bytes[1], address.bytes[2], address.bytes[3]});
    ASSERT_EQ(text, expected);
    AddressBuffer back;
    std::memset(back.bytes, 0, sizeof back.bytes);
    ASSERT_EQ(addrtext::parse_any(text.c_str(), back), family) << text;
    // Only the family's own bytes count: the random test leaves bytes 4 to 15 filled for AF_INET,
    // and an IPv4 text cannot carry them.
    ASSERT_EQ(std::memcmp(back.bytes, address.bytes, family == AF_INET6 ? 16 : 4), 0) << text;
}

// RFC 5952's own examples (sections 4 and 5), then each rule's edges.
const struct {
    const char* name;
    const char* address;
    const char* text;
} kCanonical[] = {
    {"4.1 leading zeros go", "2001:0db8:aaaa:bbbb:cccc:dddd:eeee:0001",
     "2001:db8:aaaa:bbbb:cccc:dddd:eeee:1"},
    {"4.2.1 the longest run is shortened", "2001:db8:0:0:0:0:2:1", "2001:db8::2:1"},
    {"4.2.2 a lone zero group is 0", "2001:db8:0:1:1:1:1:1", "2001:db8:0:1:1:1:1:1"},
    {"4.2.3 the longer of two runs", "2001:0:0:1:0:0:0:1", "2001:0:0:1::1"},
    {"4.2.3 the first of equal runs", "2001:db8:0:0:1:0:0:1", "2001:db8::1:0:0:1"},
    {"4.3 lowercase", "2001:DB8::ABCD:EF", "2001:db8::abcd:ef"},
    {"5 an IPv4-mapped address", "::ffff:192.0.2.1", "::ffff:192.0.2.1"},
    {"all zeros", "::", "::"},
    {"a run at the start", "::1", "::1"},
    {"a run at the end", "1::", "1::"},
    {"a zero group alone at the end", "1:2:3:4:5:6:7:0", "1:2:3:4:5:6:7:0"},
    {"a zero group alone at the start", "0:2:3:4:5:6:7:8", "0:2:3:4:5:6:7:8"},
    {"a run of seven", "0:0:0:0:0:0:0:1", "::1"},
    {"every digit count", "1:10:100:1000:f:ff:fff:ffff", "1:10:100:1000:f:ff:fff:ffff"},
    {"mapped, all zero", "::ffff:0:0", "::ffff:0.0.0.0"},
    {"mapped, the highest", "::ffff:255.255.255.255", "::ffff:255.255.255.255"},
    {"a dotted quad after other groups is hex", "::1.2.3.4", "::102:304"},
    {"ffff in another place is hex", "::ffff:0:1:2", "::ffff:0:1:2"},
    {"fffe is not the mapped prefix", "::fffe:c000:201", "::fffe:c000:201"},
    {"IPv4-compatible is hex", "::192.0.2.1", "::c000:201"},
    {"IPv4-translated is hex", "::ffff:0:192.0.2.1", "::ffff:0:c000:201"},
    {"mapped past a set bit is hex", "1::ffff:c000:201", "1::ffff:c000:201"},
    {"IPv4", "192.0.2.1", "192.0.2.1"},
    {"IPv4 edges", "0.0.0.0", "0.0.0.0"},
    {"IPv4 three-digit octets", "255.255.255.255", "255.255.255.255"},
};

TEST(FormatAddress, WritesRfc5952Text) {
    for (const auto& row : kCanonical) {
        SCOPED_TRACE(row.name);
        AddressBuffer address{};
        // parse_any() picks the family from the text, so IPv4 and IPv6 rows share the table.
        const int family = addrtext::parse_any(row.address, address);
        ASSERT_NE(family, 0);
        EXPECT_EQ(formatted(family, address), row.text);
    }
}

TEST(FormatAddress, EveryPatternOfZeroGroupsAgainstTheReference) {
    // Each group zero or not, the others with values of every digit count.
    const unsigned kValues[] = {1, 0x10, 0xabc, 0xffff, 0x8000, 0x0f0f};
    for (unsigned pattern = 0; pattern < 256; ++pattern) {
        // Six rotations put each value once in each nonzero group, 256 * 6 = 1,536 addresses in
        // all.
        for (unsigned value = 0; value < 6; ++value) {
            AddressBuffer address;
            for (unsigned group = 0; group < 8; ++group) {
                // A set bit makes its group zero. Pattern 6 with value 0 clears groups 1 and 2 and
                // leaves 1, ffff, 8000, f0f, 1 and 10 in the rest, which is written
                // 1::ffff:8000:f0f:1:10.
                const unsigned v = (pattern >> group & 1) != 0 ? 0 : kValues[(value + group) % 6];
                address.bytes[2 * group] = static_cast<unsigned char>(v >> 8);
                address.bytes[2 * group + 1] = static_cast<unsigned char>(v);
            }
            SCOPED_TRACE(pattern);
            expect_canonical(AF_INET6, address);
        }
    }
}

TEST(FormatAddress, RandomAddressesAgainstTheReference) {
    // A fixed seed and plain remainders, rather than a library distribution, give the same
    // addresses on every platform.
    std::mt19937 rng(5952);
    for (int i = 0; i < 200000; ++i) {
        AddressBuffer address;
        for (unsigned char& byte : address.bytes) {
            // Many zero bytes, so that runs of zero groups are common.
            byte = rng() % 3 == 0 ? static_cast<unsigned char>(rng()) : 0;
        }
        if (i % 7 == 0) {  // some IPv4-mapped
            std::memset(address.bytes, 0, 10);
            address.bytes[10] = address.bytes[11] = 0xFF;
        }
        expect_canonical(AF_INET6, address);
        expect_canonical(AF_INET, address);
    }
}

TEST(FormatAddress, TooSmallABufferIsLeftAloneAndTheLengthStillReturned) {
    // Each text must already be in canonical form, because its own strlen() is the length expected
    // back.
    for (const char* text : {"2001:db8::1", "ffff:ffff:ffff:ffff:ffff:ffff:ffff:ffff", "::ffff:192.0.2.1",
                             "::", "192.0.2.1", "0.0.0.0"}) {
        const AddressBuffer address = address_of(text);
        const int family = std::strchr(text, ':') != nullptr ? AF_INET6 : AF_INET;
        const std::size_t length = std::strlen(text);
        // length + 1 is the first size with room for the NUL. For "::", sizes 0, 1 and 2 must
        // write nothing and 3 takes the text; size 2 would hold the characters but not the NUL.
        for (std::size_t size = 0; size <= length + 1; ++size) {
            char out[64];
            std::memset(out, kMarker, sizeof out);
            // Size 0 goes with a null pointer, the way to ask for the length alone.
            EXPECT_EQ(addrtext::format_address(family, address, size == 0 ? nullptr : out, size), length);
            if (size <= length) {
                EXPECT_TRUE(untouched(out, sizeof out)) << text << " in " << size;
            } else {
                EXPECT_STREQ(out, text);
                EXPECT_EQ(out[length + 1], kMarker);
            }
        }
    }
}

TEST(FormatAddress, OtherFamiliesSetErrnoAndWriteNothing) {
    const AddressBuffer address = address_of("2001:db8::1");
    char out[64];
    std::memset(out, kMarker, sizeof out);
    // errno is cleared before each call, so that a value left by an earlier call cannot satisfy
    // the check.
    errno = 0;
    // The sum is larger than either constant, so it is neither family.
    EXPECT_EQ(addrtext_format_address(AF_INET6 + AF_INET + 1, &address, out, sizeof out), 0u);
    EXPECT_EQ(errno, EAFNOSUPPORT);
    errno = 0;
    EXPECT_EQ(addrtext_format_prefix(0, &address, 0, out, sizeof out), 0u);
    EXPECT_EQ(errno, EAFNOSUPPORT);
    errno = 0;  // the family is checked before the length
    // 200 is past both widths and would be EINVAL with a known family, so EAFNOSUPPORT here shows
    // which check came first.
    EXPECT_EQ(addrtext_format_prefix(0, &address, 200, out, sizeof out), 0u);
    EXPECT_EQ(errno, EAFNOSUPPORT);
    // One look covers all three refusals, as nothing refills the buffer between them.
    EXPECT_TRUE(untouched(out, sizeof out));
}

std::string prefix_text(int family, const AddressBuffer& prefix, unsigned length) {
    char text[ADDRTEXT_PREFIX_TEXT_SIZE + 8];
    std::memset(text, kMarker, sizeof text);
    const std::size_t written =
        addrtext::format_prefix(family, prefix, length, text, ADDRTEXT_PREFIX_TEXT_SIZE);
    // A refusal returns 0, which no written prefix can, so callers read the empty string as a
    // refusal.
    if (written == 0) {
        return "";
    }
    EXPECT_EQ(text[written], '\0');
    EXPECT_EQ(text[written + 1], kMarker);
    return std::string(text, written);
}

TEST(FormatPrefix, WritesTheAddressAndTheLength) {
    const struct {
        const char* prefix;
        const char* text;
    } kRows[] = {
        {"2001:db8::/32", "2001:db8::/32"},
        {"::/0", "::/0"},
        {"0.0.0.0/0", "0.0.0.0/0"},
        {"192.0.2.0/24", "192.0.2.0/24"},
        {"::1/128", "::1/128"},
        {"255.255.255.255/32", "255.255.255.255/32"},
        {"::ffff:0.0.0.0/96", "::ffff:0.0.0.0/96"},
        {"2001:0DB8:0:0:0:0:0:0/29", "2001:db8::/29"},
    };
    // The last row's input is uppercase and uncompressed, and its length ends inside a group: 0db8
    // has its three lowest bits clear, so 16 + 13 = 29 bits hold all that is set.
    for (const auto& row : kRows) {
        AddressBuffer prefix;
        unsigned length = 0;
        const int family = addrtext::parse_prefix(row.prefix, prefix, length);
        ASSERT_NE(family, 0) << row.prefix;
        EXPECT_EQ(prefix_text(family, prefix, length), row.text);
    }
}

TEST(FormatPrefix, EveryLengthAndEveryBitPastIt) {
    // At each length of each family: the prefix with every bit up to it set
    // is written and reads back; one more bit set at any place past it, or
    // a length past the width, is EINVAL with nothing written.
    for (const int family : {AF_INET6, AF_INET}) {
        const unsigned width = family == AF_INET6 ? 128 : 32;
        for (unsigned length = 0; length <= width + 1; ++length) {
            AddressBuffer prefix{};
            // The second condition keeps length 129 from reaching bytes[16], and length 33 within
            // the four IPv4 bytes.
            for (unsigned bit = 0; bit < length && bit < width; ++bit) {
                // Bits count from the top of the first byte: bit 10 is 0x80 >> 2 = 0x20 in
                // bytes[1].
                prefix.bytes[bit / 8] = static_cast<unsigned char>(prefix.bytes[bit / 8] | 0x80 >> (bit % 8));
            }
            const std::string text = prefix_text(family, prefix, length);
            if (length > width) {
                errno = 0;
                EXPECT_EQ(text, "");
                // Asked again with no buffer, the bad length is still an error and not a size
                // query. errno was cleared after prefix_text(), so EINVAL comes from this call.
                EXPECT_EQ(addrtext::format_prefix(family, prefix, length, nullptr, 0), 0u);
                EXPECT_EQ(errno, EINVAL);
                continue;
            }
            AddressBuffer back{};
            // 999 is no valid length, so a parser that failed to set it would be noticed.
            unsigned back_length = 999;
            ASSERT_EQ(addrtext::parse_prefix(text.c_str(), back, back_length), family) << text;
            EXPECT_EQ(back_length, length);
            EXPECT_EQ(std::memcmp(back.bytes, prefix.bytes, width / 8), 0) << text;
            for (unsigned bit = length; bit < width; ++bit) {
                AddressBuffer wrong = prefix;
                wrong.bytes[bit / 8] = static_cast<unsigned char>(wrong.bytes[bit / 8] | 0x80 >> (bit % 8));
                errno = 0;
                char out[ADDRTEXT_PREFIX_TEXT_SIZE];
                std::memset(out, kMarker, sizeof out);
                EXPECT_EQ(addrtext::format_prefix(family, wrong, length, out, sizeof out), 0u)
                    << "bit " << bit << " past /" << length;
                EXPECT_EQ(errno, EINVAL);
                EXPECT_EQ(out[0], kMarker);
            }
        }
    }
}

TEST(FormatPrefix, TooSmallABufferIsLeftAlone) {
    AddressBuffer prefix{};
    unsigned length = 0;
    ASSERT_EQ(addrtext::parse_prefix("2001:db8::/32", prefix, length), AF_INET6);
    char out[16];
    std::memset(out, kMarker, sizeof out);
    // "2001:db8::/32" has 13 characters, so 13 bytes lack room for the NUL and 14 are just enough.
    EXPECT_EQ(addrtext::format_prefix(AF_INET6, prefix, length, out, 13), 13u);
    EXPECT_TRUE(untouched(out, sizeof out));
    EXPECT_EQ(addrtext::format_prefix(AF_INET6, prefix, length, out, 14), 13u);
    EXPECT_STREQ(out, "2001:db8::/32");
}

TEST(FormatPrefix, EverySizeUpToOnePastTheTextAtAGuardPage) {
    // Every length of both families, and lengths past the width: the text
    // where it fits, and not a byte past the size where it does not.
    GuardedText guard;
    for (const int family : {AF_INET6, AF_INET}) {
        const unsigned width = family == AF_INET6 ? 128 : 32;
        for (unsigned length = 0; length <= width + 2; ++length) {
            AddressBuffer prefix{};
            for (unsigned bit = 0; bit < length && bit < width; ++bit) {
                prefix.bytes[bit / 8] = static_cast<unsigned char>(prefix.bytes[bit / 8] | 0x80 >> (bit % 8));
            }
            const std::string text = prefix_text(family, prefix, length);
            ASSERT_EQ(text.empty(), length > width) << length;
            // A refused length has an empty text, so sizes 0 and 1 are still tried on it.
            for (std::size_t size = 0; size <= text.size() + 1; ++size) {
                char fallback[ADDRTEXT_PREFIX_TEXT_SIZE + 1];
                // Where the guard gives no room, a local array takes its place: sizes and markers
                // are still checked, but an overrun no longer meets a guard page.
                char* const out =
                    guard.room_before_guard(size) != nullptr ? guard.room_before_guard(size) : fallback;
                std::memset(out, kMarker, size);
                errno = 0;
                const std::size_t written =
                    addrtext::format_prefix(family, prefix, length, size == 0 ? nullptr : out, size);
                if (length > width) {
                    EXPECT_EQ(written, 0u);
                    EXPECT_EQ(errno, EINVAL);
                    EXPECT_TRUE(untouched(out, size));
                } else if (size <= text.size()) {
                    EXPECT_EQ(written, text.size()) << text << " in " << size;
                    EXPECT_TRUE(untouched(out, size)) << text << " in " << size;
                } else {
                    EXPECT_EQ(written, text.size());
                    // This is reached only at text.size() + 1, where the NUL must take the last
                    // byte of the room; without it this read would run on past the end.
                    EXPECT_EQ(std::string(out), text);
                }
            }
        }
    }
}

// Every byte value at every place, against the reference: each table of
// labels and digits read at each of its entries, and none past them.
TEST(FormatAddress, EveryByteAtEveryPlace) {
    for (unsigned place = 0; place < 16; ++place) {
        for (unsigned value = 0; value < 256; ++value) {
            // All other bytes are zero, so the run of zero groups moves and splits around the
            // place under test.
            AddressBuffer address{};
            address.bytes[place] = static_cast<unsigned char>(value);
            expect_canonical(AF_INET6, address);
            if (place < 4) {
                expect_canonical(AF_INET, address);
            }
            reference::Ipv6Bytes six = six_of(address);
            char name[ADDRTEXT_REVERSE_NAME_SIZE];
            // IPv6 names all have one length, which with the NUL fills ADDRTEXT_REVERSE_NAME_SIZE
            // exactly.
            ASSERT_EQ(addrtext::reverse_name(AF_INET6, address, name, sizeof name) + 1, sizeof name);
            // The reference's names end in a newline, so one is added before comparing.
            EXPECT_EQ(std::string(name) + "\n", reference::ipv6_name(six));
            if (place < 4) {
                const std::size_t n = addrtext::reverse_name(AF_INET, address, name, sizeof name);
                // The buffer held the longer IPv6 name before, so the text is cut at the returned
                // length, and a wrong length shows as a difference.
                EXPECT_EQ(std::string(name, n) + "\n",
                          reference::ipv4_name(
                              {address.bytes[0], address.bytes[1], address.bytes[2], address.bytes[3]}));
            }
        }
    }
}

// The round trips: an address's name read back gives the address's text;
// a zone's name read back gives its prefix, whose zone is the same name.
TEST(FormatAddress, ReverseNamesReadBackAsTheAddressText) {
    std::mt19937 rng(27);
    for (int i = 0; i < 50000; ++i) {
        AddressBuffer address;
        for (unsigned char& byte : address.bytes) {
            byte = rng() % 2 == 0 ? static_cast<unsigned char>(rng()) : 0;
        }
        for (const int family : {AF_INET6, AF_INET}) {
            char name[ADDRTEXT_REVERSE_NAME_SIZE];
            addrtext::reverse_name(family, address, name, sizeof name);
            AddressBuffer back{};
            ASSERT_EQ(addrtext::parse_reverse_name(name, back), family);
            // Texts are compared because bytes 4 to 15 of address are random for AF_INET while
            // those of back began as zero, and the text leaves them out.
            EXPECT_EQ(formatted(family, back), formatted(family, address));
        }
    }
}

TEST(FormatPrefix, ZoneNamesReadBackAsTheirPrefix) {
    // Every zone of every length of a few prefixes: its name read back gives
    // a prefix whose text reads as that prefix, and whose one zone is the name.
    for (const char* text : {"2001:db8:85a3:8d3:1319:8a2e:370:7348",
                             "ffff:ffff:ffff:ffff:ffff:ffff:ffff:ffff", "192.0.2.129", "255.255.255.255"}) {
        const AddressBuffer address = address_of(text);
        const int family = std::strchr(text, ':') != nullptr ? AF_INET6 : AF_INET;
        const unsigned width = family == AF_INET6 ? 128 : 32;
        const unsigned label = family == AF_INET6 ? 4 : 8;
        // Zones fall on label boundaries, every 4 bits for IPv6 and every 8 for IPv4, and the full
        // width is left out: 0 to 124 gives 32 lengths, 0 to 24 gives 4.
        for (unsigned length = 0; length < width; length += label) {
            AddressBuffer prefix{};
            for (unsigned bit = 0; bit < length; ++bit) {
                if ((address.bytes[bit / 8] & (0x80 >> (bit % 8))) != 0) {
                    prefix.bytes[bit / 8] =
                        static_cast<unsigned char>(prefix.bytes[bit / 8] | 0x80 >> (bit % 8));
                }
            }
            char zone[ADDRTEXT_REVERSE_NAME_SIZE];
            addrtext::reverse_zone(family, prefix, length, 0, zone, sizeof zone);
            AddressBuffer back{};
            unsigned back_length = 0;
            // The path is zone name, prefix, prefix text, prefix, zone name. back is not compared
            // with prefix directly; a wrong address or length shows as a different name at the
            // end.
            ASSERT_EQ(addrtext::parse_reverse_zone(zone, back, back_length), family) << zone;
            const std::string prefix_written = prefix_text(family, back, back_length);
            AddressBuffer again{};
            unsigned again_length = 0;
            ASSERT_EQ(addrtext::parse_prefix(prefix_written.c_str(), again, again_length), family);
            char zone_again[ADDRTEXT_REVERSE_NAME_SIZE];
            addrtext::reverse_zone(family, again, again_length, 0, zone_again, sizeof zone_again);
            EXPECT_STREQ(zone_again, zone) << prefix_written;
        }
    }
}

}  // namespace
