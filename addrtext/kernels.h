// The kernels: the parsers and the IPv6 name writer done with the vector
// instructions a CPU has, chosen once, at the first call, in priority order.
// Internal: addrtext_kernel_name() is the one public trace of them.
//
// A vector kernel takes the common forms it can prove whole (an address
// of the usual length, a name of the usual form) and hands every other
// text to the byte reader, so that its results, to the byte, are the byte
// reader's: it accepts only what it has checked in full, and a refusal is
// always the byte reader's own. The byte reader is the kernel "byte", the
// one on a CPU without the instructions and on every other architecture.
//
// Each entry with kernels calls through its own pointer, set at the choice:
// one load and one jump, so that the byte reader's entries cost what they
// did before there were kernels.
//
// ADDRTEXT_KERNEL=NAME in the environment, read at the choice, picks the
// kernel of that name where the CPU has it (else the byte reader): for
// tests and benchmarks.
#ifndef ADDRTEXT_KERNELS_H
#define ADDRTEXT_KERNELS_H

#include <cstddef>
#if !defined(__GNUC__) && !defined(__clang__)
#include <atomic>
#endif

#include "addrtext.h"

// For the one read a kernel makes past a text's end: within the page of
// a terminated text's bytes (vector_kernel.h's find_end), which the
// address sanitizer would take for an overflow.
#if defined(__GNUC__) || defined(__clang__)
#define ADDRTEXT_NO_SANITIZE __attribute__((no_sanitize_address))
#else
#define ADDRTEXT_NO_SANITIZE
#endif

namespace addrtext {
namespace kernels {

// The entries a kernel has, as the public ones are.
struct Kernel {
    const char* name;
    int (*parse_address)(int family, const char* text, AddressBuffer& buffer);
    int (*parse_address_n)(int family, const char* text, std::size_t length, AddressBuffer& buffer);
    int (*parse_any)(const char* text, AddressBuffer& buffer);
    int (*parse_any_n)(const char* text, std::size_t length, AddressBuffer& buffer);
    int (*parse_reverse_name)(const char* name, AddressBuffer& buffer);
    int (*parse_reverse_name_n)(const char* name, std::size_t length, AddressBuffer& buffer);
    std::size_t (*reverse_name)(int family, const AddressBuffer& address, char* name, std::size_t size);
};

// A pointer that threads share, set once: loaded relaxed, as each entry's
// pointer stands alone, or with acquire and release, for the choice. With
// GCC and clang by their atomic builtins, not std::atomic: clang makes
// every user of <atomic>'s members name the C++ runtime's personality
// routine, and the commands link the C library alone.
template <class T>
class Shared {
public:
    constexpr explicit Shared(T value) : value_(value) {}
#if defined(__GNUC__) || defined(__clang__)
    T relaxed() const {
        return __atomic_load_n(&value_, __ATOMIC_RELAXED);
    }
    T acquired() const {
        return __atomic_load_n(&value_, __ATOMIC_ACQUIRE);
    }
    void set_relaxed(T value) {
        __atomic_store_n(&value_, value, __ATOMIC_RELAXED);
    }
    void release(T value) {
        __atomic_store_n(&value_, value, __ATOMIC_RELEASE);
    }

private:
    T value_;
#else
    T relaxed() const {
        return value_.load(std::memory_order_relaxed);
    }
    T acquired() const {
        return value_.load(std::memory_order_acquire);
    }
    void set_relaxed(T value) {
        value_.store(value, std::memory_order_relaxed);
    }
    void release(T value) {
        value_.store(value, std::memory_order_release);
    }

private:
    std::atomic<T> value_;
#endif
};

// The entries in use: before the choice, each chooses, then calls the one
// chosen. (Hidden, so that position-independent code reaches them in one
// load, not through the global offset table.)
struct Entries {
    Shared<decltype(Kernel::parse_address)> parse_address;
    Shared<decltype(Kernel::parse_address_n)> parse_address_n;
    Shared<decltype(Kernel::parse_any)> parse_any;
    Shared<decltype(Kernel::parse_any_n)> parse_any_n;
    Shared<decltype(Kernel::parse_reverse_name)> parse_reverse_name;
    Shared<decltype(Kernel::parse_reverse_name_n)> parse_reverse_name_n;
    Shared<decltype(Kernel::reverse_name)> reverse_name;
};
#if (defined(__GNUC__) || defined(__clang__)) && !defined(_WIN32)  // ELF's; PE has no such attribute
__attribute__((visibility("hidden")))
#endif
extern Entries entries;

template <class Entry>
inline Entry in_use(const Shared<Entry>& entry) {
    return entry.relaxed();
}

// The chosen kernel's name (the choice made if it is not yet).
const char* chosen_name();

// The kernels this build has, in priority order and the byte reader last,
// with whether this CPU can run each (for the tests).
struct Available {
    const Kernel* kernel;
    bool usable;
};
std::size_t available(Available* out, std::size_t size);

// The byte reader, which each vector kernel hands a text to where it does
// not take it itself.
namespace byte {
int parse_address(int family, const char* text, AddressBuffer& buffer);
int parse_address_n(int family, const char* text, std::size_t length, AddressBuffer& buffer);
int parse_any(const char* text, AddressBuffer& buffer);
int parse_any_n(const char* text, std::size_t length, AddressBuffer& buffer);
int parse_reverse_name(const char* name, AddressBuffer& buffer);
int parse_reverse_name_n(const char* name, std::size_t length, AddressBuffer& buffer);
std::size_t reverse_name(int family, const AddressBuffer& address, char* name, std::size_t size);
}  // namespace byte
extern const Kernel kByte;

// The kernels of this build's architecture, where it has one (written
// with GCC's and clang's vector intrinsics).
#if (defined(__x86_64__) || defined(_M_X64)) && (defined(__GNUC__) || defined(__clang__))
#define ADDRTEXT_X86_KERNELS 1
extern const Kernel kAvx2;
bool avx2_usable();
extern const Kernel kSsse3;
bool ssse3_usable();
#endif
#if defined(__aarch64__) && (defined(__GNUC__) || defined(__clang__)) && defined(__ORDER_LITTLE_ENDIAN__) && \
    __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__  // its masks and lanes take bytes in memory order
#define ADDRTEXT_NEON_KERNEL 1
extern const Kernel kNeon;
#endif

}  // namespace kernels
}  // namespace addrtext

#endif
