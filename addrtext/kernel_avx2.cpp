// The x86-64 kernel for AVX2 (with BMI1 and BMI2): the SSSE3 kernel's
// 16-byte work, compiled for the three-operand VEX forms, which spare it a
// register copy in most steps, and for BMI's bit scans and clears. Run only
// where cpuid says the CPU has them and xgetbv that the system keeps the
// AVX registers.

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
#pragma clang attribute push(__attribute__((target("avx2,bmi,bmi2,popcnt"))), apply_to = function)
#else
#pragma GCC push_options
#pragma GCC target("avx2,bmi,bmi2,popcnt")
#endif

namespace addrtext {
namespace kernels {
namespace avx2 {
namespace {

constexpr const char* kName = "avx2";

#define ADDRTEXT_SPLAT_TABLE 1
#include "sse_vectors.h"
#include "vector_kernel.h"

}  // namespace
}  // namespace avx2

const Kernel kAvx2 = avx2::kKernel;

}  // namespace kernels
}  // namespace addrtext

#if defined(__clang__)
#pragma clang attribute pop
#else
#pragma GCC pop_options
#endif

namespace addrtext {
namespace kernels {

bool avx2_usable() {
    unsigned eax = 0, ebx = 0, ecx = 0, edx = 0;
    if (__get_cpuid(1, &eax, &ebx, &ecx, &edx) == 0 || (ecx & bit_OSXSAVE) == 0 || (ecx & bit_AVX) == 0 ||
        (ecx & bit_POPCNT) == 0) {
        return false;
    }
    unsigned low = 0, high = 0;
    __asm__("xgetbv" : "=a"(low), "=d"(high) : "c"(0));  // what the system saves: SSE and AVX state both
    return (low & 6) == 6 && __get_cpuid_count(7, 0, &eax, &ebx, &ecx, &edx) != 0 && (ebx & bit_AVX2) != 0 &&
           (ebx & bit_BMI) != 0 && (ebx & bit_BMI2) != 0;
}

}  // namespace kernels
}  // namespace addrtext

#endif
