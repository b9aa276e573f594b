// The choice of kernel (see kernels.h): once, at the first call of an entry
// that has kernels, by asking the CPU. No ifunc and no target_clones, which
// only some C libraries and linkers have: pointers, set once.

#include "kernels.h"

#include <cstdlib>
#include <cstring>

#include "addrtext.h"

namespace addrtext {
namespace kernels {
namespace {

struct Candidate {
    const Kernel* kernel;
    bool (*usable)();
};

bool always() {
    return true;
}

// In priority order, the byte reader last.
const Candidate kCandidates[] = {
#if ADDRTEXT_X86_KERNELS
    {&kAvx2, avx2_usable},
    {&kSsse3, ssse3_usable},
#endif
#if ADDRTEXT_NEON_KERNEL
    {&kNeon, always},
#endif
    {&kByte, always},
};

// The first the CPU has, or the one asked for, if the CPU has it.
const Kernel& choose() {
    const char* const asked = std::getenv("ADDRTEXT_KERNEL");
    for (const Candidate& candidate : kCandidates) {
        if (asked != nullptr && *asked != '\0' && std::strcmp(asked, candidate.kernel->name) != 0) {
            continue;
        }
        if (candidate.usable()) {
            return *candidate.kernel;
        }
    }
    return kByte;
}

// The choice, once. Two threads that both come first choose alike, and
// store the same pointers.
Shared<const Kernel*> choice{nullptr};

const Kernel& chosen() {
    const Kernel* found = choice.acquired();
    if (found == nullptr) {
        found = &choose();
        entries.parse_address.set_relaxed(found->parse_address);
        entries.parse_address_n.set_relaxed(found->parse_address_n);
        entries.parse_any.set_relaxed(found->parse_any);
        entries.parse_any_n.set_relaxed(found->parse_any_n);
        entries.parse_reverse_name.set_relaxed(found->parse_reverse_name);
        entries.parse_reverse_name_n.set_relaxed(found->parse_reverse_name_n);
        entries.reverse_name.set_relaxed(found->reverse_name);
        choice.release(found);
    }
    return *found;
}

// The entries before the choice.
int choose_parse_address(int family, const char* text, AddressBuffer& buffer) {
    return chosen().parse_address(family, text, buffer);
}
int choose_parse_address_n(int family, const char* text, std::size_t length, AddressBuffer& buffer) {
    return chosen().parse_address_n(family, text, length, buffer);
}
int choose_parse_any(const char* text, AddressBuffer& buffer) {
    return chosen().parse_any(text, buffer);
}
int choose_parse_any_n(const char* text, std::size_t length, AddressBuffer& buffer) {
    return chosen().parse_any_n(text, length, buffer);
}
int choose_parse_reverse_name(const char* name, AddressBuffer& buffer) {
    return chosen().parse_reverse_name(name, buffer);
}
int choose_parse_reverse_name_n(const char* name, std::size_t length, AddressBuffer& buffer) {
    return chosen().parse_reverse_name_n(name, length, buffer);
}
std::size_t choose_reverse_name(int family, const AddressBuffer& address, char* name, std::size_t size) {
    return chosen().reverse_name(family, address, name, size);
}

}  // namespace

const Kernel kByte = {"byte",
                      byte::parse_address,
                      byte::parse_address_n,
                      byte::parse_any,
                      byte::parse_any_n,
                      byte::parse_reverse_name,
                      byte::parse_reverse_name_n,
                      byte::reverse_name};

Entries entries = {Shared<decltype(Kernel::parse_address)>{choose_parse_address},
                   Shared<decltype(Kernel::parse_address_n)>{choose_parse_address_n},
                   Shared<decltype(Kernel::parse_any)>{choose_parse_any},
                   Shared<decltype(Kernel::parse_any_n)>{choose_parse_any_n},
                   Shared<decltype(Kernel::parse_reverse_name)>{choose_parse_reverse_name},
                   Shared<decltype(Kernel::parse_reverse_name_n)>{choose_parse_reverse_name_n},
                   Shared<decltype(Kernel::reverse_name)>{choose_reverse_name}};

const char* chosen_name() {
    return chosen().name;
}

std::size_t available(Available* out, std::size_t size) {
    std::size_t count = 0;
    for (const Candidate& candidate : kCandidates) {
        if (count < size) {
            out[count] = {candidate.kernel, candidate.usable()};
        }
        ++count;
    }
    return count;
}

}  // namespace kernels

const char* kernel_name() {
    return kernels::chosen_name();
}

}  // namespace addrtext

extern "C" const char* addrtext_kernel_name(void) {
    return addrtext::kernel_name();
}
