// <windows.h> (which brings the older <winsock.h>) before the library's
// header, in another unit.
#include <windows.h>
#include <addrtext.h>

int parse_with_windows_first(const char* text) {
    addrtext::AddressBuffer buffer{};
    return addrtext::parse_address(AF_INET, text, buffer);
}
