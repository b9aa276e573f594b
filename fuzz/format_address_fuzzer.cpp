// Fuzzes the text writers both ways. The input's first byte chooses the
// entries, C or C++ (bit 0 for format_address, bit 1 for format_prefix),
// its second the size of one more buffer each text is written into, 0 to
// one past the text, checked against the full-size call, and its third a
// prefix length, 0 to 255. The rest is the input proper. Its first 16
// bytes, as an address of each family, must be written as the reference
// writes them, with nothing past the NUL, and read back as the same bytes;
// as a prefix of the length drawn, the same text and "/LENGTH", or EINVAL
// with nothing written for a length past the width or a bit set past the
// length; with a family that is neither, EAFNOSUPPORT. The whole
// input, when it is an address or a prefix, must be written as text that
// reads back as the same address or prefix, and that writes the same again.

#include <cstdint>
#include <cstring>
#include <string>

#include "addrtext.h"
#include "fuzz_check.h"
#include "reference.h"
#include "sized_buffer.h"

namespace {

bool c_address_writer = false;
bool c_prefix_writer = false;

std::size_t write_address(int family, const addrtext::AddressBuffer& address, char* text, std::size_t size) {
    return c_address_writer ? addrtext_format_address(family, &address, text, size)
                            : addrtext::format_address(family, address, text, size);
}

std::size_t write_prefix(int family, const addrtext::AddressBuffer& prefix, unsigned length, char* text,
                         std::size_t size) {
    return c_prefix_writer ? addrtext_format_prefix(family, &prefix, length, text, size)
                           : addrtext::format_prefix(family, prefix, length, text, size);
}

// Whether an address bit past the length is set, in the family's width.
bool bits_past(const addrtext::AddressBuffer& address, unsigned width, unsigned length) {
    for (unsigned bit = length; bit < width; ++bit) {
        if ((address.bytes[bit / 8] >> (7 - bit % 8) & 1) != 0) {
            return true;
        }
    }
    return false;
}

std::string written_address(int family, const addrtext::AddressBuffer& address) {
    char text[ADDRTEXT_ADDRESS_TEXT_SIZE + 4];
    std::memset(text, '#', sizeof text);
    const std::size_t length = write_address(family, address, text, ADDRTEXT_ADDRESS_TEXT_SIZE);
    FUZZ_CHECK(length > 0 && length < ADDRTEXT_ADDRESS_TEXT_SIZE && text[length] == '\0');
    for (std::size_t i = length + 1; i < sizeof text; ++i) {
        FUZZ_CHECK(text[i] == '#');
    }
    return std::string(text, length);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* whole, std::size_t whole_size) {
    const unsigned char control = whole_size > 0 ? whole[0] : 0;
    const unsigned char room = whole_size > 1 ? whole[1] : 0;
    const unsigned prefix_length = whole_size > 2 ? whole[2] : 0;
    c_address_writer = (control & 1) != 0;
    c_prefix_writer = (control & 2) != 0;
    const std::uint8_t* const data = whole + (whole_size < 3 ? whole_size : 3);
    const std::size_t size = whole_size < 3 ? 0 : whole_size - 3;

    addrtext::AddressBuffer address{};
    std::memcpy(address.bytes, data, size < 16 ? size : 16);
    for (const int family : {AF_INET6, AF_INET}) {
        const std::string text = written_address(family, address);
        reference::Ipv6Bytes six;
        std::memcpy(six.data(), address.bytes, 16);
        const std::string expected = family == AF_INET6
                                         ? reference::write_rfc5952(six)
                                         : reference::write_ipv4({address.bytes[0], address.bytes[1],
                                                                  address.bytes[2], address.bytes[3]});
        FUZZ_CHECK(text == expected);
        check_sized([&](char* out, std::size_t out_size) { return write_address(family, address, out, out_size); },
                    text, drawn_size(room, text.size()));
        const unsigned width = family == AF_INET6 ? 128 : 32;
        const auto prefix_writer = [&](char* out, std::size_t out_size) {
            return write_prefix(family, address, prefix_length, out, out_size);
        };
        if (prefix_length > width || bits_past(address, width, prefix_length)) {
            check_refused(prefix_writer, EINVAL, room % 60);
        } else {
            const std::string prefix = expected + "/" + std::to_string(prefix_length);
            check_sized(prefix_writer, prefix, drawn_size(room, prefix.size()));
        }
        const int other = other_family(control >> 2);
        check_refused([&](char* out, std::size_t out_size) { return write_address(other, address, out, out_size); },
                      EAFNOSUPPORT, room % 60);
        check_refused(
            [&](char* out, std::size_t out_size) { return write_prefix(other, address, prefix_length, out, out_size); },
            EAFNOSUPPORT, room % 60);
        addrtext::AddressBuffer back{};
        FUZZ_CHECK(addrtext::parse_any(text.c_str(), back) == family);
        FUZZ_CHECK(std::memcmp(back.bytes, address.bytes, family == AF_INET6 ? 16 : 4) == 0);
    }

    const std::string input(reinterpret_cast<const char*>(data), size);
    addrtext::AddressBuffer parsed{};
    const int family = addrtext::parse_any_n(input.data(), input.size(), parsed);
    if (family != 0) {
        const std::string text = written_address(family, parsed);
        addrtext::AddressBuffer again{};
        FUZZ_CHECK(addrtext::parse_any(text.c_str(), again) == family);
        FUZZ_CHECK(std::memcmp(again.bytes, parsed.bytes, family == AF_INET6 ? 16 : 4) == 0);
        FUZZ_CHECK(written_address(family, again) == text);
    }
    unsigned length = 0;
    const int prefix_family = addrtext::parse_prefix_n(input.data(), input.size(), parsed, length);
    if (prefix_family != 0) {
        char text[ADDRTEXT_PREFIX_TEXT_SIZE];
        FUZZ_CHECK(addrtext::format_prefix(prefix_family, parsed, length, text, sizeof text) > 0);
        addrtext::AddressBuffer again{};
        unsigned again_length = 0;
        FUZZ_CHECK(addrtext::parse_prefix(text, again, again_length) == prefix_family);
        FUZZ_CHECK(again_length == length);
        FUZZ_CHECK(std::memcmp(again.bytes, parsed.bytes, prefix_family == AF_INET6 ? 16 : 4) == 0);
    }
    return 0;
}
