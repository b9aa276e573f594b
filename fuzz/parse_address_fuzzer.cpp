// Fuzzes parse_address() and the C entry addrtext_parse_address() for both
// families and an unsupported one, and the bounded and either-family
// entries against them.
//
// The input becomes a text of exactly its length plus a terminator, and a
// copy of exactly its length without one, so that AddressSanitizer sees any
// read past the end. Accepted texts must agree with the reference parser
// and read back the same when written out again; refused texts must leave
// the buffer as it was; the C entry must give the same result, bytes and
// errno as the C++ one. The bounded entries on all the input's bytes agree
// with the reference on those bytes, NULs included; parse_any() and
// parse_any_n() agree with trying IPv6 and then IPv4.

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>

#include "addrtext.h"
#include "fuzz_check.h"
#include "reference.h"

namespace {

using addrtext::AddressBuffer;
using addrtext::parse_address;

constexpr unsigned char kFill = 0xA5;

AddressBuffer filled() {
    AddressBuffer buffer;
    std::memset(buffer.bytes, kFill, sizeof buffer.bytes);
    return buffer;
}

bool untouched(const AddressBuffer& buffer, std::size_t from) {
    for (std::size_t i = from; i < 16; ++i) {
        if (buffer.bytes[i] != kFill) {
            return false;
        }
    }
    return true;
}

template <std::size_t N>
bool same(const AddressBuffer& buffer, const std::array<unsigned char, N>& bytes) {
    return std::memcmp(buffer.bytes, bytes.data(), N) == 0;
}

// One family: the result agrees with the reference parser; a refusal leaves
// the buffer as it was; an acceptance writes N bytes, leaves the rest, and
// reads back the same from each of the given text forms.
bool same_buffers(const AddressBuffer& a, const AddressBuffer& b) {
    return std::memcmp(a.bytes, b.bytes, sizeof a.bytes) == 0;
}

template <std::size_t N>
void check_family(int family, const char* text, const std::string& view,
                  bool (*slow_parse)(std::string_view, std::array<unsigned char, N>&),
                  std::initializer_list<std::string (*)(const std::array<unsigned char, N>&)> forms) {
    AddressBuffer buffer = filled();
    errno = ERANGE;
    const int result = parse_address(family, text, buffer);
    FUZZ_CHECK(result == 0 || result == 1);
    FUZZ_CHECK(errno == ERANGE);
    AddressBuffer from_c = filled();
    FUZZ_CHECK(addrtext_parse_address(family, text, &from_c) == result);
    FUZZ_CHECK(errno == ERANGE);
    FUZZ_CHECK(std::memcmp(from_c.bytes, buffer.bytes, sizeof buffer.bytes) == 0);
    std::array<unsigned char, N> slow{};
    FUZZ_CHECK(slow_parse(view, slow) == (result == 1));
    if (result == 0) {
        FUZZ_CHECK(untouched(buffer, 0));
        return;
    }
    FUZZ_CHECK(same(buffer, slow));
    FUZZ_CHECK(untouched(buffer, N));
    for (const auto write : forms) {
        AddressBuffer again = filled();
        FUZZ_CHECK(parse_address(family, write(slow).c_str(), again) == 1);
        FUZZ_CHECK(same(again, slow));
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::unique_ptr<char[]> text(new char[size + 1]);
    std::memcpy(text.get(), data, size);
    text[size] = '\0';
    const std::string original(text.get(), size);
    const std::string view(text.get());  // the text ends at its first NUL

    check_family<16>(AF_INET6, text.get(), view, reference::parse_ipv6,
                     {reference::write_ipv6_full, reference::write_ipv6_compressed});
    check_family<4>(AF_INET, text.get(), view, reference::parse_ipv4, {reference::write_ipv4});

    AddressBuffer buffer = filled();
    errno = 0;
    FUZZ_CHECK(parse_address(AF_INET + AF_INET6 + 1, text.get(), buffer) == -1);
    FUZZ_CHECK(errno == EAFNOSUPPORT);
    FUZZ_CHECK(untouched(buffer, 0));
    errno = 0;
    FUZZ_CHECK(addrtext_parse_address(AF_INET + AF_INET6 + 1, text.get(), &buffer) == -1);
    FUZZ_CHECK(errno == EAFNOSUPPORT);
    FUZZ_CHECK(untouched(buffer, 0));

    // The bounded entries, on every byte of the input.
    const std::unique_ptr<char[]> exact(new char[size > 0 ? size : 1]);
    std::memcpy(exact.get(), data, size);
    reference::Ipv6Bytes six{};
    reference::Ipv4Bytes four{};
    const bool is_six = reference::parse_ipv6(original, six);
    const bool is_four = reference::parse_ipv4(original, four);
    AddressBuffer bounded6 = filled();
    AddressBuffer bounded4 = filled();
    errno = ERANGE;
    FUZZ_CHECK(addrtext::parse_address_n(AF_INET6, exact.get(), size, bounded6) == (is_six ? 1 : 0));
    FUZZ_CHECK(addrtext::parse_address_n(AF_INET, exact.get(), size, bounded4) == (is_four ? 1 : 0));
    FUZZ_CHECK(errno == ERANGE);
    FUZZ_CHECK(is_six ? same(bounded6, six) : untouched(bounded6, 0));
    FUZZ_CHECK(is_four ? same(bounded4, four) && untouched(bounded4, 4) : untouched(bounded4, 0));

    // Either family: what two attempts give, in one.
    AddressBuffer expected = filled();
    const int family = addrtext::parse_address(AF_INET6, text.get(), expected) == 1  ? AF_INET6
                       : addrtext::parse_address(AF_INET, text.get(), expected) == 1 ? AF_INET
                                                                                     : 0;
    AddressBuffer any = filled();
    FUZZ_CHECK(addrtext::parse_any(text.get(), any) == family);
    FUZZ_CHECK(same_buffers(any, expected));
    AddressBuffer any_bounded = filled();
    FUZZ_CHECK(addrtext_parse_any_n(exact.get(), size, &any_bounded) == (is_six    ? AF_INET6
                                                                         : is_four ? AF_INET
                                                                                   : 0));
    FUZZ_CHECK(same_buffers(any_bounded, is_six ? bounded6 : bounded4));
    FUZZ_CHECK(errno == ERANGE);

    // The other faces of the same entries: the C bounded address and
    // terminated either-family entries, and the C++ string_view overloads.
    const std::string_view bounded_view(exact.get(), size);
    for (const int each : {AF_INET6, AF_INET}) {
        AddressBuffer from_c = filled();
        AddressBuffer from_view = filled();
        const int result = each == AF_INET6 ? (is_six ? 1 : 0) : (is_four ? 1 : 0);
        FUZZ_CHECK(addrtext_parse_address_n(each, exact.get(), size, &from_c) == result);
        FUZZ_CHECK(addrtext::parse_address(each, bounded_view, from_view) == result);
        FUZZ_CHECK(same_buffers(from_c, each == AF_INET6 ? bounded6 : bounded4));
        FUZZ_CHECK(same_buffers(from_view, from_c));
    }
    AddressBuffer any_c = filled();
    FUZZ_CHECK(addrtext_parse_any(text.get(), &any_c) == family && same_buffers(any_c, expected));
    AddressBuffer any_view = filled();
    FUZZ_CHECK(addrtext::parse_any(bounded_view, any_view) == (is_six ? AF_INET6 : is_four ? AF_INET : 0));
    FUZZ_CHECK(same_buffers(any_view, any_bounded));

    FUZZ_CHECK(std::memcmp(text.get(), original.data(), size) == 0);
    return 0;
}
