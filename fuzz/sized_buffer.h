// Checks a writer of text into a caller's buffer at a size the input
// chose, against its full-size answer: into a heap buffer of exactly that
// many bytes (so that AddressSanitizer sees a byte written past it), or a
// null one for size 0. Where the text and its NUL fit, they are written and
// nothing after; where they do not, nothing is written and the length is
// still returned. A refused call returns 0, sets errno, and writes nothing.
#ifndef REVPTR_FUZZ_SIZED_BUFFER_H
#define REVPTR_FUZZ_SIZED_BUFFER_H

#include <cerrno>
#include <cstddef>
#include <cstring>
#include <memory>
#include <string>

#include "fuzz_check.h"

constexpr char kUnwritten = '~';

// The size drawn from a byte: 0 to one past the text and its NUL.
inline std::size_t drawn_size(unsigned char byte, std::size_t length) {
    return byte % (length + 3);
}

template <class Write>
void check_sized(Write write, const std::string& full, std::size_t size) {
    const std::unique_ptr<char[]> buffer(size != 0 ? new char[size] : nullptr);
    if (size != 0) {
        std::memset(buffer.get(), kUnwritten, size);
    }
    FUZZ_CHECK(write(buffer.get(), size) == full.size());
    const std::size_t written = size > full.size() ? full.size() + 1 : 0;
    if (written != 0) {
        FUZZ_CHECK(std::memcmp(buffer.get(), full.c_str(), written) == 0);
    }
    for (std::size_t i = written; i < size; ++i) {
        FUZZ_CHECK(buffer[i] == kUnwritten);
    }
}

template <class Write>
void check_refused(Write write, int error, std::size_t size) {
    const std::unique_ptr<char[]> buffer(size != 0 ? new char[size] : nullptr);
    if (size != 0) {
        std::memset(buffer.get(), kUnwritten, size);
    }
    errno = 0;
    FUZZ_CHECK(write(buffer.get(), size) == 0);
    FUZZ_CHECK(errno == error);
    for (std::size_t i = 0; i < size; ++i) {
        FUZZ_CHECK(buffer[i] == kUnwritten);
    }
}

// A family that is neither AF_INET nor AF_INET6, drawn from a byte.
inline int other_family(unsigned char byte) {
    const int others[] = {0, -1, AF_INET6 + AF_INET + 1, 0x7FFFFFFF};
    return others[byte % 4];
}

#endif
