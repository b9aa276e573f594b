// Prints, for each argument, its address's bytes in hexadecimal and its
// reverse-mapping name, or "refused"; the name must read back as the bytes.
#include <addrtext.h>

#include <cstdio>
#include <cstring>
#ifdef ADDRTEXT_STRING_VIEW
#include <string_view>
#endif

int main(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        addrtext::AddressBuffer address{};
        const int family = addrtext::parse_any(argv[i], address);
        if (family == 0) {
            std::puts("refused");
            continue;
        }
#ifdef ADDRTEXT_STRING_VIEW
        addrtext::AddressBuffer from_view{};
        if (addrtext::parse_any(std::string_view(argv[i]), from_view) != family) {
            return 1;
        }
#endif
        const int size = family == AF_INET6 ? 16 : 4;
        char name[ADDRTEXT_REVERSE_NAME_SIZE];
        addrtext::AddressBuffer back{};
        if (addrtext::reverse_name(family, address, name, sizeof name) == 0 ||
            addrtext::parse_reverse_name(name, back) != family ||
            std::memcmp(back.bytes, address.bytes, static_cast<std::size_t>(size)) != 0) {
            return 1;
        }
        for (int b = 0; b < size; ++b) {
            std::printf("%02x", address.bytes[b]);
        }
        std::printf(" %s\n", name);
    }
    return 0;
}
