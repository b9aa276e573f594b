// <windows.h> (which brings the older <winsock.h>) before the library's
// header, in another unit.
// The order is the point of this unit.
// clang-format off
#include <windows.h>
#include <addrtext.h>
// clang-format on

int parse_with_windows_first(const char* text) {
    addrtext::AddressBuffer buffer{};
    return addrtext::parse_address(AF_INET, text, buffer);
}
