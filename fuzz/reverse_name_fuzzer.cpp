// Fuzzes reverse-mapping names both ways.
//
// The input's first byte chooses the entries, C or C++ (bit 0 for the
// writer, bit 1 for the bounded parser, bit 2 for the terminated one), and
// its second the size of one more buffer the name is written into, 0 to
// one past the name, checked against the full-size call; a family that is
// neither is refused with nothing written. The rest is the input proper.
// Its first 16 bytes are an address: its name in each family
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
#include <string_view>

#include "addrtext.h"
#include "fuzz_check.h"
#include "reference.h"
#include "sized_buffer.h"

namespace {

using addrtext::AddressBuffer;

constexpr unsigned char kFill = 0xA5;

struct Choice {
    bool c_writer;
    bool c_bounded;
    bool c_terminated;
    unsigned char size;
};
Choice choice;

std::size_t write_name(int family, const AddressBuffer& address, char* name, std::size_t size) {
    return choice.c_writer ? addrtext_reverse_name(family, &address, name, size)
                           : addrtext::reverse_name(family, address, name, size);
}

std::string name_of(int family, const AddressBuffer& address) {
    char name[ADDRTEXT_REVERSE_NAME_SIZE + 8];
    std::memset(name, '~', sizeof name);
    const std::size_t length = write_name(family, address, name, ADDRTEXT_REVERSE_NAME_SIZE);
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

    const auto writer = [&address](int family) {
        return [&address, family](char* name, std::size_t size) { return write_name(family, address, name, size); };
    };
    check_sized(writer(AF_INET6), six, drawn_size(choice.size, six.size()));

    const std::string four = name_of(AF_INET, address);
    check_sized(writer(AF_INET), four, drawn_size(choice.size, four.size()));
    check_refused(writer(other_family(choice.size)), EAFNOSUPPORT, choice.size % 80);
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

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* input, std::size_t input_size) {
    const unsigned char control = input_size > 0 ? input[0] : 0;
    choice = Choice{(control & 1) != 0, (control & 2) != 0, (control & 4) != 0,
                    static_cast<unsigned char>(input_size > 1 ? input[1] : 0)};
    const std::uint8_t* const data = input + (input_size < 2 ? input_size : 2);
    const std::size_t size = input_size < 2 ? 0 : input_size - 2;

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
    const int bounded_result = choice.c_bounded ? addrtext_parse_reverse_name_n(exact.get(), size, &bounded)
                                                : addrtext::parse_reverse_name_n(exact.get(), size, bounded);
    check_name(bounded_result, bounded, std::string(exact.get(), size));
    AddressBuffer viewed;
    std::memset(viewed.bytes, kFill, sizeof viewed.bytes);
    FUZZ_CHECK(addrtext::parse_reverse_name(std::string_view(exact.get(), size), viewed) == bounded_result);
    FUZZ_CHECK(std::memcmp(viewed.bytes, bounded.bytes, 16) == 0);
    AddressBuffer whole;
    std::memset(whole.bytes, kFill, sizeof whole.bytes);
    const int whole_result = choice.c_terminated ? addrtext_parse_reverse_name(terminated.get(), &whole)
                                                 : addrtext::parse_reverse_name(terminated.get(), whole);
    check_name(whole_result, whole, std::string(terminated.get()));
    return 0;
}
