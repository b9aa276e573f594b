// Fuzzes prefixes and zone names.
//
// The input, as exactly its bytes (a copy with no terminator, so that
// AddressSanitizer sees any read past the end), is read as a prefix by
// parse_prefix_n(), which must agree with the reference, and with
// parse_prefix() on the text up to its first NUL. For an accepted prefix,
// every zone is the reference's and reads back with parse_reverse_zone() as
// the zone's own prefix, of the length rounded up to a whole label. The
// input is also read as a zone name by both entries, against the reference.

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "addrtext.h"
#include "fuzz_check.h"
#include "reference.h"

namespace {

using addrtext::AddressBuffer;

constexpr unsigned char kFill = 0xA5;

AddressBuffer filled() {
    AddressBuffer buffer;
    std::memset(buffer.bytes, kFill, sizeof buffer.bytes);
    return buffer;
}

// The bytes an accepted parse of the reference's family must write, and
// kFill past them.
AddressBuffer expected_bytes(int reference_family, const reference::Ipv6Bytes& six,
                             const reference::Ipv4Bytes& four) {
    AddressBuffer expected = filled();
    if (reference_family == 6) {
        std::memcpy(expected.bytes, six.data(), 16);
    } else if (reference_family == 4) {
        std::memcpy(expected.bytes, four.data(), 4);
    }
    return expected;
}

int family_of(int reference_family) {
    return reference_family == 6 ? AF_INET6 : reference_family == 4 ? AF_INET : 0;
}

void check_zones(int family, const AddressBuffer& prefix, unsigned length) {
    reference::Ipv6Bytes six{};
    reference::Ipv4Bytes four{};
    std::memcpy(six.data(), prefix.bytes, 16);
    std::memcpy(four.data(), prefix.bytes, 4);
    const std::vector<std::string> expected =
        family == AF_INET6 ? reference::ipv6_zones(six, length) : reference::ipv4_zones(four, length);
    FUZZ_CHECK(addrtext::reverse_zone_count(family, length) == expected.size());
    const unsigned label = family == AF_INET6 ? 4 : 8;
    const unsigned zone_length = (length + label - 1) / label * label;
    for (std::size_t index = 0; index < expected.size(); ++index) {
        char name[ADDRTEXT_REVERSE_NAME_SIZE + 8];
        std::memset(name, '~', sizeof name);
        const std::size_t size =
            addrtext::reverse_zone(family, prefix, length, index, name, ADDRTEXT_REVERSE_NAME_SIZE);
        FUZZ_CHECK(std::string(name, size) == expected[index] && name[size] == '\0');
        for (std::size_t i = size + 1; i < sizeof name; ++i) {
            FUZZ_CHECK(name[i] == '~');
        }
        // The zone reads back as the prefix with the index's bits.
        AddressBuffer zone = filled();
        unsigned zone_read = 999;
        FUZZ_CHECK(addrtext::parse_reverse_zone(name, zone, zone_read) == family);
        FUZZ_CHECK(zone_read == zone_length);
        for (unsigned i = 0; i < (family == AF_INET6 ? 128u : 32u); ++i) {
            const bool bit = i < length        ? reference::bit_at(prefix.bytes, i)
                             : i < zone_length ? (index >> (zone_length - 1 - i)) & 1
                                               : false;
            FUZZ_CHECK(reference::bit_at(zone.bytes, i) == bit);
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::unique_ptr<char[]> exact(new char[size > 0 ? size : 1]);
    std::memcpy(exact.get(), data, size);
    const std::string text(reinterpret_cast<const char*>(data), size);
    const std::string terminated = text.substr(0, text.find('\0'));

    // As a prefix.
    reference::Ipv6Bytes six{};
    reference::Ipv4Bytes four{};
    unsigned reference_length = 999;
    const int reference_family = reference::parse_prefix(text, six, four, reference_length);
    AddressBuffer prefix = filled();
    unsigned length = 999;
    const int family = addrtext::parse_prefix_n(exact.get(), size, prefix, length);
    FUZZ_CHECK(family == family_of(reference_family));
    const AddressBuffer expected = expected_bytes(reference_family, six, four);
    FUZZ_CHECK(std::memcmp(prefix.bytes, expected.bytes, 16) == 0);
    FUZZ_CHECK(length == reference_length);
    AddressBuffer from_terminated = filled();
    unsigned terminated_length = 999;
    const int terminated_family =
        addrtext::parse_prefix(terminated.c_str(), from_terminated, terminated_length);
    if (terminated.size() == text.size()) {
        FUZZ_CHECK(terminated_family == family && terminated_length == length &&
                   std::memcmp(from_terminated.bytes, prefix.bytes, 16) == 0);
    }
    if (family != 0) {
        check_zones(family, prefix, length);
    }

    // As a zone name.
    unsigned zone_reference_length = 999;
    const int zone_reference = reference::parse_reverse_zone(text, six, four, zone_reference_length);
    AddressBuffer zone = filled();
    unsigned zone_length = 999;
    FUZZ_CHECK(addrtext::parse_reverse_zone_n(exact.get(), size, zone, zone_length) ==
               family_of(zone_reference));
    const AddressBuffer zone_expected = expected_bytes(zone_reference, six, four);
    FUZZ_CHECK(std::memcmp(zone.bytes, zone_expected.bytes, 16) == 0 && zone_length == zone_reference_length);
    if (terminated.size() == text.size()) {
        AddressBuffer again = filled();
        unsigned again_length = 999;
        FUZZ_CHECK(addrtext::parse_reverse_zone(terminated.c_str(), again, again_length) ==
                   family_of(zone_reference));
        FUZZ_CHECK(std::memcmp(again.bytes, zone.bytes, 16) == 0 && again_length == zone_length);
    }
    return 0;
}
