/* A C99 caller of the C entry: each text's result and bytes, and an
 * untouched buffer on refusal. Exits 0 when every check holds. */
#include <addrtext.h>
#include <errno.h>
#include <stdio.h>
#include <string.h>

static int failures = 0;

static void check(int condition, const char *what) {
    if (!condition) {
        printf("failed: %s\n", what);
        ++failures;
    }
}

int main(void) {
    static const unsigned char ipv6[16] = {0x20, 0x01, 0x0d, 0xb8, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x01};
    static const unsigned char ipv4[4] = {192, 0, 2, 1};
    struct AddressBuffer buffer;
    struct AddressBuffer before;

    check(addrtext_parse_address(AF_INET6, "2001:db8::1", &buffer) == 1, "2001:db8::1 accepted");
    check(memcmp(buffer.bytes, ipv6, 16) == 0, "2001:db8::1 bytes");

    memset(buffer.bytes, 0xA5, sizeof buffer.bytes);
    check(addrtext_parse_address(AF_INET, "192.0.2.1", &buffer) == 1, "192.0.2.1 accepted");
    check(memcmp(buffer.bytes, ipv4, 4) == 0, "192.0.2.1 bytes");
    check(buffer.bytes[4] == 0xA5 && buffer.bytes[15] == 0xA5, "bytes 4 to 15 kept");

    before = buffer;
    errno = 0;
    check(addrtext_parse_address(AF_INET6, "192.0.2.1", &buffer) == 0, "a dotted quad is not IPv6");
    check(addrtext_parse_address(AF_INET, "1.2.3", &buffer) == 0, "1.2.3 refused");
    check(errno == 0, "errno untouched by a refusal");
    check(memcmp(&buffer, &before, sizeof buffer) == 0, "buffer untouched by a refusal");

    check(addrtext_parse_address(AF_INET + AF_INET6 + 1, NULL, &buffer) == -1, "unsupported family");
    check(errno == EAFNOSUPPORT, "EAFNOSUPPORT");
    check(memcmp(&buffer, &before, sizeof buffer) == 0, "buffer untouched by an unsupported family");

    if (failures == 0) {
        puts("C caller: every check holds");
    }
    return failures == 0 ? 0 : 1;
}
