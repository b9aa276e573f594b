// Names in the forms other software writes: lowercase, with the root's dot,
// or both. The plain writers make the name; this copies it in the style.

#include <cerrno>
#include <cstring>

#include "addrtext.h"

namespace addrtext {
namespace {

// The name of length bytes in plain at name, in the style: its length, as
// the plain writers return it (nothing written when size is at most it).
std::size_t put_styled(const char* plain, std::size_t length, unsigned style, char* name, std::size_t size) {
    if (length == 0) {
        return 0;  // errno set by the plain writer
    }
    const std::size_t styled = length + ((style & ADDRTEXT_ROOT_DOT) != 0 ? 1 : 0);
    if (size <= styled) {
        return styled;
    }
    if ((style & ADDRTEXT_LOWERCASE) != 0) {
        for (std::size_t i = 0; i < length; ++i) {
            const char c = plain[i];
            name[i] = c >= 'A' && c <= 'Z' ? static_cast<char>(c | 0x20) : c;
        }
    } else {
        std::memcpy(name, plain, length);
    }
    if (styled != length) {
        name[length] = '.';
    }
    name[styled] = '\0';
    return styled;
}

bool known(unsigned style) {
    if ((style & ~(ADDRTEXT_LOWERCASE | ADDRTEXT_ROOT_DOT)) != 0) {
        errno = EINVAL;
        return false;
    }
    return true;
}

}  // namespace

std::size_t reverse_name_styled(int family, const AddressBuffer& address, unsigned style, char* name,
                                std::size_t size) {
    if (!known(style)) {
        return 0;
    }
    char plain[ADDRTEXT_REVERSE_NAME_SIZE];
    return put_styled(plain, reverse_name(family, address, plain, sizeof plain), style, name, size);
}

std::size_t reverse_zone_styled(int family, const AddressBuffer& prefix, unsigned length, std::size_t index,
                                unsigned style, char* name, std::size_t size) {
    if (!known(style)) {
        return 0;
    }
    char plain[ADDRTEXT_REVERSE_NAME_SIZE];
    return put_styled(plain, reverse_zone(family, prefix, length, index, plain, sizeof plain), style, name, size);
}

}  // namespace addrtext

extern "C" std::size_t addrtext_reverse_name_styled(int family, const addrtext::AddressBuffer* address,
                                                    unsigned style, char* name, std::size_t size) {
    return addrtext::reverse_name_styled(family, *address, style, name, size);
}

extern "C" std::size_t addrtext_reverse_zone_styled(int family, const addrtext::AddressBuffer* prefix,
                                                    unsigned length, std::size_t index, unsigned style, char* name,
                                                    std::size_t size) {
    return addrtext::reverse_zone_styled(family, *prefix, length, index, style, name, size);
}
