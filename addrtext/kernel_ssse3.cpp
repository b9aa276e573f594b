// The x86-64 kernel for SSSE3 (with POPCNT, which all but the first SSSE3
// CPUs have): its byte shuffle is the table lookup that turns nibbles into
// digits and puts a short text's bytes in place, which the baseline's SSE2
// lacks. Compiled for those alone, in its own target region, and run only
// where cpuid says the CPU has both.

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "addrtext.h"
#include "kernels.h"
#include "parsers.h"

#if ADDRTEXT_X86_KERNELS
#include <cpuid.h>
#include <immintrin.h>

#if defined(__clang__)
#pragma clang attribute push(__attribute__((target("ssse3,popcnt"))), apply_to = function)
#else
#pragma GCC push_options
#pragma GCC target("ssse3,popcnt")
#endif

namespace addrtext {
namespace kernels {
namespace ssse3 {
namespace {

constexpr const char* kName = "ssse3";

#include "sse_vectors.h"
#include "vector_kernel.h"

}  // namespace
}  // namespace ssse3

const Kernel kSsse3 = ssse3::kKernel;

}  // namespace kernels
}  // namespace addrtext

#if defined(__clang__)
#pragma clang attribute pop
#else
#pragma GCC pop_options
#endif

namespace addrtext {
namespace kernels {

bool ssse3_usable() {
    unsigned eax = 0, ebx = 0, ecx = 0, edx = 0;
    return __get_cpuid(1, &eax, &ebx, &ecx, &edx) != 0 && (ecx & bit_SSSE3) != 0 && (ecx & bit_POPCNT) != 0;
}

}  // namespace kernels
}  // namespace addrtext

#endif
