// Every kernel this CPU can run against the byte reader, on one input: each
// entry that has kernels, bounded (on a copy of exactly the input's bytes)
// and terminated (on a copy ended by a NUL), with the same result, the
// same bytes stored and left untouched, and the same errno. For the kernels'
// unit test and their fuzz target.
#ifndef REVPTR_TESTS_KERNEL_AGREEMENT_H
#define REVPTR_TESTS_KERNEL_AGREEMENT_H

#include <cerrno>
#include <cstddef>
#include <cstring>
#include <memory>
#include <string>

#include "addrtext.h"
#include "kernels.h"

namespace kernel_agreement {

using addrtext::AddressBuffer;
using addrtext::kernels::Kernel;

// One entry's call's outcome: what it gave, stored and set errno to.
struct Outcome {
    long result;
    unsigned char stored[ADDRTEXT_REVERSE_NAME_SIZE + 1];
    int error;

    bool operator==(const Outcome& other) const {
        return result == other.result && error == other.error &&
               std::memcmp(stored, other.stored, sizeof stored) == 0;
    }
};

template <class Call>
Outcome outcome(Call call) {
    Outcome out{};
    std::memset(out.stored, 0xA5, sizeof out.stored);  // to see what is left untouched
    errno = 12345;
    out.result = call(out.stored);
    out.error = errno;
    return out;
}

// Each call of the input through one kernel, in a fixed order.
template <class Each>
void each_call(const Kernel& kernel, const unsigned char* data, std::size_t size, Each each) {
    // Exactly the input's bytes, so that a sanitizer sees a read past them;
    // and the bytes up to the first NUL, terminated.
    const std::unique_ptr<char[]> exact(new char[size == 0 ? 1 : size]);
    if (size != 0) {
        std::memcpy(exact.get(), data, size);
    }
    const std::string terminated(reinterpret_cast<const char*>(data), size);
    const char* const text = exact.get();
    const char* const c_text = terminated.c_str();
    auto buffer = [](unsigned char* stored) -> AddressBuffer& {
        return *reinterpret_cast<AddressBuffer*>(stored);
    };
    for (int family : {AF_INET, AF_INET6, 0}) {
        each("parse_address",
             outcome([&](unsigned char* s) { return kernel.parse_address(family, c_text, buffer(s)); }));
        each("parse_address_n", outcome([&](unsigned char* s) {
                 return kernel.parse_address_n(family, text, size, buffer(s));
             }));
    }
    each("parse_any", outcome([&](unsigned char* s) { return kernel.parse_any(c_text, buffer(s)); }));
    each("parse_any_n", outcome([&](unsigned char* s) { return kernel.parse_any_n(text, size, buffer(s)); }));
    each("parse_reverse_name",
         outcome([&](unsigned char* s) { return kernel.parse_reverse_name(c_text, buffer(s)); }));
    each("parse_reverse_name_n",
         outcome([&](unsigned char* s) { return kernel.parse_reverse_name_n(text, size, buffer(s)); }));
    // The first 16 bytes as an address, into room of every size about a
    // name's length.
    AddressBuffer address{};
    std::memcpy(address.bytes, data, size < 16 ? size : 16);
    for (int family : {AF_INET6, AF_INET, 0}) {
        for (std::size_t room :
             {std::size_t{0}, std::size_t{1}, std::size_t{72}, std::size_t{73},
              std::size_t{ADDRTEXT_REVERSE_NAME_SIZE}, size % (ADDRTEXT_REVERSE_NAME_SIZE + 1)}) {
            each("reverse_name", outcome([&](unsigned char* s) {
                     return static_cast<long>(
                         kernel.reverse_name(family, address, reinterpret_cast<char*>(s), room));
                 }));
        }
    }
}

// Empty when every kernel this CPU has agrees with the byte reader on the
// input; else which kernel and entry differ.
inline std::string disagreement(const unsigned char* data, std::size_t size) {
    addrtext::kernels::Available kernels[8];
    const std::size_t count = addrtext::kernels::available(kernels, 8);
    Outcome expected[64];
    std::size_t calls = 0;
    each_call(addrtext::kernels::kByte, data, size,
              [&](const char*, const Outcome& got) { expected[calls++] = got; });
    for (std::size_t k = 0; k < count && k < 8; ++k) {
        if (!kernels[k].usable || kernels[k].kernel == &addrtext::kernels::kByte) {
            continue;
        }
        std::string found;
        std::size_t call = 0;
        each_call(*kernels[k].kernel, data, size, [&](const char* entry, const Outcome& got) {
            if (found.empty() && !(got == expected[call])) {
                found = std::string(kernels[k].kernel->name) + " differs from the byte reader in " + entry +
                        " (call " + std::to_string(call) + ")";
            }
            ++call;
        });
        if (!found.empty()) {
            return found;
        }
    }
    return {};
}

}  // namespace kernel_agreement

#endif
