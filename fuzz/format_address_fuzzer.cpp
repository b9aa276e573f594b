// Fuzzes the text writers both ways. The input's first 16 bytes, as an
// address of each family, must be written as the reference writes them,
// with nothing past the NUL, and read back as the same bytes. The whole
// input, when it is an address or a prefix, must be written as text that
// reads back as the same address or prefix, and that writes the same again.

#include <cstdint>
#include <cstring>
#include <string>

#include "addrtext.h"
#include "fuzz_check.h"
#include "reference.h"

namespace {

std::string written_address(int family, const addrtext::AddressBuffer& address) {
    char text[ADDRTEXT_ADDRESS_TEXT_SIZE + 4];
    std::memset(text, '#', sizeof text);
    const std::size_t length = addrtext::format_address(family, address, text, ADDRTEXT_ADDRESS_TEXT_SIZE);
    FUZZ_CHECK(length > 0 && length < ADDRTEXT_ADDRESS_TEXT_SIZE && text[length] == '\0');
    for (std::size_t i = length + 1; i < sizeof text; ++i) {
        FUZZ_CHECK(text[i] == '#');
    }
    return std::string(text, length);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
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
