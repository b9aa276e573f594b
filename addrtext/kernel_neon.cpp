// The aarch64 kernel: NEON is in the baseline there, so it is compiled in
// and always usable. Its table lookup does what SSSE3's shuffle does; a
// mask of a vector's bytes is four pairwise additions of weighted bits.

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "addrtext.h"
#include "kernels.h"
#include "parsers.h"

#if ADDRTEXT_NEON_KERNEL
#include <arm_neon.h>

namespace addrtext {
namespace kernels {
namespace neon {
namespace {

// Supplies the 16-byte operations and the name that vector_kernel.h, included below them in the
// same unnamed namespace, builds on. The resulting kKernel leaves the file only as kNeon, which
// the choice in kernels.cpp can pick.
constexpr const char* kName = "neon";

struct V {
    using Vec = uint8x16_t;
    static Vec load(const void* p) { return vld1q_u8(static_cast<const std::uint8_t*>(p)); }
    // An aligned 16-byte load cannot cross a page, so it may run past a text's end without a
    // fault. vld1q_u8 does not check alignment: that is the caller's part.
    ADDRTEXT_NO_SANITIZE static Vec load_aligned(const void* p) {
        return vld1q_u8(static_cast<const std::uint8_t*>(p));
    }
    static void store(void* p, Vec v) { vst1q_u8(static_cast<std::uint8_t*>(p), v); }
    static Vec splat(int byte) { return vdupq_n_u8(static_cast<std::uint8_t>(byte)); }
    static Vec halves(std::uint64_t low, std::uint64_t high) {
        return vreinterpretq_u8_u64(vcombine_u64(vcreate_u64(low), vcreate_u64(high)));
    }
    static Vec eq(Vec a, Vec b) { return vceqq_u8(a, b); }
    static Vec le(Vec a, Vec b) { return vcleq_u8(a, b); }
    static Vec and_(Vec a, Vec b) { return vandq_u8(a, b); }
    // Complements a, not b; vbicq_u8 complements its second operand, hence the swap.
    static Vec andnot(Vec a, Vec b) { return vbicq_u8(b, a); }
    static Vec or_(Vec a, Vec b) { return vorrq_u8(a, b); }
    static Vec add(Vec a, Vec b) { return vaddq_u8(a, b); }
    static Vec sub(Vec a, Vec b) { return vsubq_u8(a, b); }
    static Vec shr4(Vec v) { return vshrq_n_u8(v, 4); }
    // Expects bytes of 0 or 0xFF, as eq and le give. Bytes 0, 2 and 9 set leave sums of 1 + 4 and
    // 2, so 0x0205.
    static unsigned mask(Vec v) {
        static const std::uint8_t kWeights[16] = {1, 2, 4, 8, 16, 32, 64, 128, 1, 2, 4, 8, 16, 32, 64, 128};
        const uint8x16_t bits = vandq_u8(v, vld1q_u8(kWeights));
        const uint8x16_t fours = vpaddq_u8(bits, bits);
        const uint8x16_t eights = vpaddq_u8(fours, fours);
        const uint8x16_t sums = vpaddq_u8(eights, eights);  // bytes 0 to 7, then 8 to 15
        return vgetq_lane_u8(sums, 0) | static_cast<unsigned>(vgetq_lane_u8(sums, 1)) << 8;
    }
    // An index above 15 gives 0.
    static Vec lookup(Vec table, Vec index) { return vqtbl1q_u8(table, index); }
    static Vec max(Vec a, Vec b) { return vmaxq_u8(a, b); }
    static Vec lookup16(Vec table, Vec index) { return vqtbl1q_u8(table, index); }
    static Vec zip_low(Vec a, Vec b) { return vzip1q_u8(a, b); }
    static Vec zip_high(Vec a, Vec b) { return vzip2q_u8(a, b); }
    static Vec evens(Vec a, Vec b) { return vuzp1q_u8(a, b); }
    // Each four bytes are hundreds, tens, ones and one ignored: 1, 9, 2, x gives 192. The four
    // sums are 16 bits wide, the first lowest, so 999 still shows as too large.
    static std::uint64_t decimal_sums(Vec v) {
        static const std::uint8_t kWeights[8] = {100, 10, 1, 0, 100, 10, 1, 0};
        const uint8x8_t weights = vld1_u8(kWeights);
        const uint16x8_t low = vmull_u8(vget_low_u8(v), weights);
        const uint16x8_t high = vmull_u8(vget_high_u8(v), weights);
        const uint16x8_t pairs = vpaddq_u16(low, high);
        return vgetq_lane_u64(vreinterpretq_u64_u16(vpaddq_u16(pairs, pairs)), 0);
    }
    // Keeps each sum's low byte, so 256 would become 0: any range check must come before.
    static std::uint32_t narrow(std::uint64_t sums) {
        return vget_lane_u32(vreinterpret_u32_u8(vmovn_u16(vcombine_u16(vcreate_u16(sums), vcreate_u16(0)))),
                             0);
    }
    // Even bytes give the low nibbles, odd ones the high: 0x0F, 0x0E becomes 0xEF. Even bytes must
    // be at most 15, as nothing masks them.
    static Vec pairs(Vec a, Vec b) { return vorrq_u8(vuzp1q_u8(a, b), vshlq_n_u8(vuzp2q_u8(a, b), 4)); }
};

#include "vector_kernel.h"

}  // namespace
}  // namespace neon

const Kernel kNeon = neon::kKernel;

}  // namespace kernels
}  // namespace addrtext

#endif
