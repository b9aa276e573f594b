// Fuzzes reverse-mapping names both ways.
//
// The first 16 bytes of the input are an address: its name in each family
// has the exact shape, and reads back to those bytes. The whole input is
// also a name: parse_reverse_name_n() on exactly its bytes (a copy with no
// terminator, so that AddressSanitizer sees any read past the end) agrees
// with the reference; parse_reverse_name() agrees on the text up to its
// first NUL; an accepted name, written out again, is its canonical form
// (uppercase, no root dot); a refused one leaves the buffer alone.

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>

#include "addrtext.h"
#include "fuzz_check.h"
#include "reference.h"

namespace {

using addrtext::AddressBuffer;

constexpr unsigned char kFill = 0xA5;

std::string name_of(int family, const AddressBuffer& address) {
    char name[ADDRTEXT_REVERSE_NAME_SIZE + 8];
    std::memset(name, '~', sizeof name);
    const std::size_t length = addrtext::reverse_name(family, address, name, ADDRTEXT_REVERSE_NAME_SIZE);
    FUZZ_CHECK(length < ADDRTEXT_REVERSE_NAME_SIZE && name[length] == '\0');
    for (std::size_t i = length + 1; i < sizeof name; ++i) {
        FUZZ_CHECK(name[i] == '~');
    }
    return std::string(name, length);
}

void check_round_trip(const AddressBuffer& address) {
    const std::string six = name_of(AF_INET6, address);
    FUZZ_CHECK(six.size() == 72);
    reference::Ipv6Bytes six_bytes{};
    FUZZ_CHECK(reference::decode_ipv6_name(six + "\n", six_bytes));
    FUZZ_CHECK(std::memcmp(six_bytes.data(), address.bytes, 16) == 0);

    const std::string four = name_of(AF_INET, address);
    FUZZ_CHECK(four.size() >= std::strlen("0.0.0.0.IN-ADDR.ARPA") && four.size() <= 28);
    reference::Ipv4Bytes four_bytes{};
    FUZZ_CHECK(reference::decode_ipv4_name(four + "\n", four_bytes));
    FUZZ_CHECK(std::memcmp(four_bytes.data(), address.bytes, 4) == 0);

    AddressBuffer back{};
    FUZZ_CHECK(addrtext::parse_reverse_name(six.c_str(), back) == AF_INET6);
    FUZZ_CHECK(std::memcmp(back.bytes, address.bytes, 16) == 0);
    std::memset(back.bytes, kFill, sizeof back.bytes);
    FUZZ_CHECK(addrtext::parse_reverse_name_n(four.data(), four.size(), back) == AF_INET);
    FUZZ_CHECK(std::memcmp(back.bytes, address.bytes, 4) == 0);
}

std::string canonical(std::string name) {
    if (!name.empty() && name.back() == '.') {
        name.pop_back();
    }
    for (char& c : name) {
        c = static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
    }
    return name;
}

// One entry's answer on a name, against the reference on the same bytes.
void check_name(int result, const AddressBuffer& buffer, const std::string& name) {
    reference::Ipv6Bytes six{};
    reference::Ipv4Bytes four{};
    const int slow = reference::parse_reverse_name(name, six, four);
    FUZZ_CHECK(result == (slow == 6 ? AF_INET6 : slow == 4 ? AF_INET : 0));
    const std::size_t written = result == AF_INET6 ? 16 : result == AF_INET ? 4 : 0;
    for (std::size_t i = written; i < 16; ++i) {
        FUZZ_CHECK(buffer.bytes[i] == kFill);
    }
    if (result != 0) {
        FUZZ_CHECK(std::memcmp(buffer.bytes, result == AF_INET6 ? six.data() : four.data(), written) == 0);
        FUZZ_CHECK(name_of(result, buffer) == canonical(name));
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    AddressBuffer address{};
    std::memcpy(address.bytes, data, size < 16 ? size : 16);
    check_round_trip(address);

    const std::unique_ptr<char[]> exact(new char[size > 0 ? size : 1]);
    std::memcpy(exact.get(), data, size);
    const std::unique_ptr<char[]> terminated(new char[size + 1]);
    std::memcpy(terminated.get(), data, size);
    terminated[size] = '\0';

    AddressBuffer bounded;
    std::memset(bounded.bytes, kFill, sizeof bounded.bytes);
    check_name(addrtext::parse_reverse_name_n(exact.get(), size, bounded), bounded,
               std::string(exact.get(), size));
    AddressBuffer whole;
    std::memset(whole.bytes, kFill, sizeof whole.bytes);
    check_name(addrtext_parse_reverse_name(terminated.get(), &whole), whole, std::string(terminated.get()));
    return 0;
}
