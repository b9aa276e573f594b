// Prints the bytes of each argument's address in hexadecimal, or "refused".
#include <addrtext.h>

#include <cstdio>

int main(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        addrtext::AddressBuffer address{};
        int size = 16;
        if (addrtext::parse_address(AF_INET6, argv[i], address) != 1) {
            size = 4;
            if (addrtext::parse_address(AF_INET, argv[i], address) != 1) {
                std::puts("refused");
                continue;
            }
        }
        for (int b = 0; b < size; ++b) {
            std::printf("%02x", address.bytes[b]);
        }
        std::puts("");
    }
    return 0;
}
