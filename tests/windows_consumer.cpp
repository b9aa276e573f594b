// The library's header before <winsock2.h> and <windows.h>, which define the
// family codes again, alike. Built with warnings as errors.
// The order is the point of this unit.
// clang-format off
#include <addrtext.h>
#include <winsock2.h>
#include <windows.h>
// clang-format on

static_assert(AF_INET == 2 && AF_INET6 == 23, "Winsock's family codes");

int parse_with_windows_first(const char* text);

int main() {
    addrtext::AddressBuffer buffer{};
    const bool ok = addrtext::parse_address(AF_INET6, "::1", buffer) == 1 && buffer.bytes[15] == 1 &&
                    parse_with_windows_first("192.0.2.1") == 1;
    return ok ? 0 : 1;
}
