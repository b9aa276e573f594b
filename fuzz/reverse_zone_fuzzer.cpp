// Fuzzes prefixes and zone names.
//
// The input's first byte chooses the entries, C or C++ (bit 0 for the zone
// writer and count, bit 1 for the prefix parsers, bit 2 for the zone name
// parsers), and, with its other bits, the size of one more buffer each zone
// is written into, 0 to one past the name, checked against the full-size
// call; an index at the count, a length past the width and a family that is
// neither are refused with nothing written. The rest is the input proper.
// It, as exactly its bytes (a copy with no terminator, so that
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
#include <string_view>
#include <vector>

#include "addrtext.h"
#include "fuzz_check.h"
#include "reference.h"
#include "sized_buffer.h"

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

unsigned char control = 0;

std::size_t zone_count(int family, unsigned length) {
    return (control & 1) != 0 ? addrtext_reverse_zone_count(family, length)
                              : addrtext::reverse_zone_count(family, length);
}

std::size_t write_zone(int family, const AddressBuffer& prefix, unsigned length, std::size_t index, char* name,
                       std::size_t size) {
    return (control & 1) != 0 ? addrtext_reverse_zone(family, &prefix, length, index, name, size)
                              : addrtext::reverse_zone(family, prefix, length, index, name, size);
}

std::size_t write_owner(int family, const AddressBuffer& address, unsigned zone_length, char* name,
                        std::size_t size) {
    return (control & 1) != 0 ? addrtext_owner_name(family, &address, zone_length, name, size)
                              : addrtext::owner_name(family, address, zone_length, name, size);
}

std::size_t write_classless(int family, const AddressBuffer& prefix, unsigned length, char* name,
                            std::size_t size) {
    return (control & 1) != 0 ? addrtext_classless_zone(family, &prefix, length, name, size)
                              : addrtext::classless_zone(family, prefix, length, name, size);
}

// The prefix's own address's owner name in the zone of its length rounded
// up, and in its classless zone; the classless zone's name, or EINVAL.
void check_records(int family, const AddressBuffer& prefix, unsigned length, unsigned zone_length) {
    const std::vector<std::string> labels = reference::name_labels(family == AF_INET6 ? 6 : 4, prefix.bytes);
    const std::size_t count = labels.size() - zone_length / (family == AF_INET6 ? 4 : 8);
    std::string owner = count == 0 ? "@" : labels[0];
    for (std::size_t i = 1; i < count; ++i) {
        owner += "." + labels[i];
    }
    const std::size_t room = control >> 3;
    check_sized([&](char* name, std::size_t size) { return write_owner(family, prefix, zone_length, name, size); },
                owner, drawn_size(static_cast<unsigned char>(room * 5), owner.size()));
    const auto classless = [&](char* name, std::size_t size) {
        return write_classless(family, prefix, length, name, size);
    };
    if (family == AF_INET && length > 24 && length < 32) {
        reference::Ipv4Bytes four{};
        std::memcpy(four.data(), prefix.bytes, 4);
        const std::string zone =
            std::to_string(prefix.bytes[3]) + "/" + std::to_string(length) + "." + reference::ipv4_zones(four, 24)[0];
        check_sized(classless, zone, drawn_size(static_cast<unsigned char>(room * 3), zone.size()));
        check_sized([&](char* name, std::size_t size) { return write_owner(family, prefix, length, name, size); },
                    labels[0], drawn_size(static_cast<unsigned char>(room), labels[0].size()));
    } else {
        check_refused(classless, EINVAL, room);
        if (length != zone_length) {
            check_refused(
                [&](char* name, std::size_t size) { return write_owner(family, prefix, length, name, size); },
                EINVAL, room);
        }
    }
    check_refused(
        [&](char* name, std::size_t size) { return write_owner(other_family(control), prefix, zone_length, name, size); },
        EAFNOSUPPORT, room);
}

int chosen_parse_prefix_n(const char* text, std::size_t size, AddressBuffer& prefix, unsigned& length) {
    return (control & 2) != 0 ? addrtext_parse_prefix_n(text, size, &prefix, &length)
                              : addrtext::parse_prefix_n(text, size, prefix, length);
}

int chosen_parse_prefix(const char* text, AddressBuffer& prefix, unsigned& length) {
    return (control & 2) != 0 ? addrtext_parse_prefix(text, &prefix, &length)
                              : addrtext::parse_prefix(text, prefix, length);
}

int chosen_parse_zone_n(const char* text, std::size_t size, AddressBuffer& zone, unsigned& length) {
    return (control & 4) != 0 ? addrtext_parse_reverse_zone_n(text, size, &zone, &length)
                              : addrtext::parse_reverse_zone_n(text, size, zone, length);
}

int chosen_parse_zone(const char* text, AddressBuffer& zone, unsigned& length) {
    return (control & 4) != 0 ? addrtext_parse_reverse_zone(text, &zone, &length)
                              : addrtext::parse_reverse_zone(text, zone, length);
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
    FUZZ_CHECK(zone_count(family, length) == expected.size());
    const auto writer = [&](int zone_family, unsigned zone_length, std::size_t index) {
        return [&prefix, zone_family, zone_length, index](char* name, std::size_t size) {
            return write_zone(zone_family, prefix, zone_length, index, name, size);
        };
    };
    const unsigned width = family == AF_INET6 ? 128 : 32;
    const std::size_t room = control >> 3;
    check_refused(writer(family, length, expected.size()), EINVAL, room);
    check_refused(writer(family, width + 1 + control, 0), EINVAL, room);
    check_refused(writer(other_family(control), length, 0), EAFNOSUPPORT, room);
    errno = 0;
    FUZZ_CHECK(zone_count(family, width + 1 + control) == 0 && errno == EINVAL);
    errno = 0;
    FUZZ_CHECK(zone_count(other_family(control), length) == 0 && errno == EAFNOSUPPORT);
    const unsigned label = family == AF_INET6 ? 4 : 8;
    const unsigned zone_length = (length + label - 1) / label * label;
    check_records(family, prefix, length, zone_length);
    for (std::size_t index = 0; index < expected.size(); ++index) {
        char name[ADDRTEXT_REVERSE_NAME_SIZE + 8];
        std::memset(name, '~', sizeof name);
        const std::size_t size = write_zone(family, prefix, length, index, name, ADDRTEXT_REVERSE_NAME_SIZE);
        FUZZ_CHECK(std::string(name, size) == expected[index] && name[size] == '\0');
        check_sized(writer(family, length, index), expected[index],
                    drawn_size(static_cast<unsigned char>(room * 7 + index), size));
        for (std::size_t i = size + 1; i < sizeof name; ++i) {
            FUZZ_CHECK(name[i] == '~');
        }
        // The zone reads back as the prefix with the index's bits.
        AddressBuffer zone = filled();
        unsigned zone_read = 999;
        FUZZ_CHECK(chosen_parse_zone(name, zone, zone_read) == family);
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

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* input, std::size_t input_size) {
    control = input_size > 0 ? input[0] : 0;
    const std::uint8_t* const data = input + (input_size > 0 ? 1 : 0);
    const std::size_t size = input_size > 0 ? input_size - 1 : 0;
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
    const int family = chosen_parse_prefix_n(exact.get(), size, prefix, length);
    AddressBuffer viewed = filled();
    unsigned viewed_length = 999;
    FUZZ_CHECK(addrtext::parse_prefix(std::string_view(exact.get(), size), viewed, viewed_length) == family);
    FUZZ_CHECK(std::memcmp(viewed.bytes, prefix.bytes, 16) == 0 && viewed_length == length);
    AddressBuffer viewed_zone = filled();
    unsigned viewed_zone_length = 999;
    AddressBuffer bounded_zone = filled();
    unsigned bounded_zone_length = 999;
    FUZZ_CHECK(addrtext::parse_reverse_zone(std::string_view(exact.get(), size), viewed_zone, viewed_zone_length) ==
               addrtext::parse_reverse_zone_n(exact.get(), size, bounded_zone, bounded_zone_length));
    FUZZ_CHECK(std::memcmp(viewed_zone.bytes, bounded_zone.bytes, 16) == 0 &&
               viewed_zone_length == bounded_zone_length);
    FUZZ_CHECK(family == family_of(reference_family));
    const AddressBuffer expected = expected_bytes(reference_family, six, four);
    FUZZ_CHECK(std::memcmp(prefix.bytes, expected.bytes, 16) == 0);
    FUZZ_CHECK(length == reference_length);
    AddressBuffer from_terminated = filled();
    unsigned terminated_length = 999;
    const int terminated_family =
        chosen_parse_prefix(terminated.c_str(), from_terminated, terminated_length);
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
    FUZZ_CHECK(chosen_parse_zone_n(exact.get(), size, zone, zone_length) ==
               family_of(zone_reference));
    const AddressBuffer zone_expected = expected_bytes(zone_reference, six, four);
    FUZZ_CHECK(std::memcmp(zone.bytes, zone_expected.bytes, 16) == 0 && zone_length == zone_reference_length);
    if (terminated.size() == text.size()) {
        AddressBuffer again = filled();
        unsigned again_length = 999;
        FUZZ_CHECK(chosen_parse_zone(terminated.c_str(), again, again_length) ==
                   family_of(zone_reference));
        FUZZ_CHECK(std::memcmp(again.bytes, zone.bytes, 16) == 0 && again_length == zone_length);
    }
    return 0;
}
