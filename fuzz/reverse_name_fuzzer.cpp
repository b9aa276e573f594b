// Fuzzes the two line formats: for any address bytes, the line has the
// format's exact shape and reads back to those bytes.

#include <cstdint>
#include <cstring>
#include <string>

#include "fuzz_check.h"
#include "reference.h"
#include "reverse_name.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    addrtext::AddressBuffer address{};
    std::memcpy(address.bytes, data, size < 16 ? size : 16);
    char line[revptr::kNameMaxLength];

    const std::size_t six_length = revptr::format_ipv6_name(address, line);
    FUZZ_CHECK(six_length == revptr::kIpv6NameLength);
    const std::string six(line, six_length);
    for (std::size_t label = 0; label < 32; ++label) {
        const char c = six[2 * label];
        FUZZ_CHECK((c >= '0' && c <= '9') || (c >= 'A' && c <= 'F'));
        FUZZ_CHECK(six[2 * label + 1] == '.');
    }
    FUZZ_CHECK(six.compare(64, std::string::npos, "IP6.ARPA\n") == 0);
    reference::Ipv6Bytes six_bytes{};
    FUZZ_CHECK(reference::decode_ipv6_name(six, six_bytes));
    FUZZ_CHECK(std::memcmp(six_bytes.data(), address.bytes, 16) == 0);

    const std::size_t four_length = revptr::format_ipv4_name(address, line);
    FUZZ_CHECK(four_length >= std::strlen("0.0.0.0.IN-ADDR.ARPA\n"));
    FUZZ_CHECK(four_length <= revptr::kIpv4NameMaxLength);
    const std::string four(line, four_length);
    reference::Ipv4Bytes four_bytes{};
    FUZZ_CHECK(reference::decode_ipv4_name(four, four_bytes));
    FUZZ_CHECK(std::memcmp(four_bytes.data(), address.bytes, 4) == 0);
    return 0;
}
