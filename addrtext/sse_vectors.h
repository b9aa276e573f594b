// The x86 kernels' vector operations, over SSSE3's 16-byte vectors (see
// vector_kernel.h), included by each x86 kernel inside its target region:
// compiled for SSSE3 they are its own instructions, and for AVX2 the same
// operations take the three-operand VEX forms, with no register copies.
#ifdef ADDRTEXT_SPLAT_TABLE
struct Splats {
    alignas(16) unsigned char vector[256][16];
};
constexpr Splats make_splats() {
    Splats splats{};
    for (unsigned byte = 0; byte < 256; ++byte) {
        for (unsigned char& b : splats.vector[byte]) {
            b = static_cast<unsigned char>(byte);
        }
    }
    return splats;
}
constexpr Splats kSplats = make_splats();
#endif

struct V {
    using Vec = __m128i;
    ADDRTEXT_INLINE static Vec load(const void* p) { return _mm_loadu_si128(static_cast<const __m128i*>(p)); }
    ADDRTEXT_NO_SANITIZE static Vec load_aligned(const void* p) {
        return _mm_load_si128(static_cast<const __m128i*>(p));
    }
    ADDRTEXT_INLINE static void store(void* p, Vec v) { _mm_storeu_si128(static_cast<__m128i*>(p), v); }
#ifdef ADDRTEXT_SPLAT_TABLE
    // From a table of every byte's vector: GCC makes each constant vector
    // of AVX2 code in three steps (a move, a move into a vector, a
    // broadcast), a table load takes one. (The table's address is hidden
    // from the optimiser, so that it cannot fold the load back into the
    // constant.)
    ADDRTEXT_INLINE static Vec splat(int byte) {
        const Splats* table = &kSplats;
        __asm__("" : "+r"(table));
        return _mm_load_si128(reinterpret_cast<const __m128i*>(table->vector[byte & 0xFF]));
    }
#else
    ADDRTEXT_INLINE static Vec splat(int byte) {
        return _mm_set1_epi8(static_cast<char>(byte));
    }
#endif
    ADDRTEXT_INLINE static Vec halves(std::uint64_t low, std::uint64_t high) {
        return _mm_set_epi64x(static_cast<long long>(high), static_cast<long long>(low));
    }
    ADDRTEXT_INLINE static Vec eq(Vec a, Vec b) {
        return _mm_cmpeq_epi8(a, b);
    }
    ADDRTEXT_INLINE static Vec le(Vec a, Vec b) {
        return _mm_cmpeq_epi8(_mm_min_epu8(a, b), a);
    }
    ADDRTEXT_INLINE static Vec and_(Vec a, Vec b) {
        return _mm_and_si128(a, b);
    }
    ADDRTEXT_INLINE static Vec andnot(Vec a, Vec b) {
        return _mm_andnot_si128(a, b);
    }
    ADDRTEXT_INLINE static Vec or_(Vec a, Vec b) {
        return _mm_or_si128(a, b);
    }
    ADDRTEXT_INLINE static Vec add(Vec a, Vec b) {
        return _mm_add_epi8(a, b);
    }
    ADDRTEXT_INLINE static Vec sub(Vec a, Vec b) {
        return _mm_sub_epi8(a, b);
    }
    ADDRTEXT_INLINE static Vec shr4(Vec v) {
        return _mm_and_si128(_mm_srli_epi16(v, 4), _mm_set1_epi8(0x0F));
    }
    ADDRTEXT_INLINE static unsigned mask(Vec v) {
        return static_cast<unsigned>(_mm_movemask_epi8(v));
    }
    ADDRTEXT_INLINE static Vec lookup(Vec table, Vec index) {
        return _mm_shuffle_epi8(table, index);
    }
    ADDRTEXT_INLINE static Vec max(Vec a, Vec b) {
        return _mm_max_epu8(a, b);
    }
    ADDRTEXT_INLINE static Vec lookup16(Vec table, Vec index) {
        return _mm_shuffle_epi8(table, _mm_adds_epu8(index, _mm_set1_epi8(0x70)));
    }
    ADDRTEXT_INLINE static Vec zip_low(Vec a, Vec b) {
        return _mm_unpacklo_epi8(a, b);
    }
    ADDRTEXT_INLINE static Vec zip_high(Vec a, Vec b) {
        return _mm_unpackhi_epi8(a, b);
    }
    ADDRTEXT_INLINE static Vec evens(Vec a, Vec b) {
        const __m128i low = _mm_set1_epi16(0x00FF);
        return _mm_packus_epi16(_mm_and_si128(a, low), _mm_and_si128(b, low));
    }
    ADDRTEXT_INLINE static std::uint64_t decimal_sums(Vec v) {
        const __m128i weights = _mm_set1_epi32(0x00010A64);  // 100, 10, 1, 0
        const __m128i sums = _mm_madd_epi16(_mm_maddubs_epi16(v, weights), _mm_set1_epi16(1));
        return static_cast<std::uint64_t>(_mm_cvtsi128_si64(_mm_packs_epi32(sums, sums)));
    }
    ADDRTEXT_INLINE static std::uint32_t narrow(std::uint64_t sums) {
        const __m128i wide = _mm_cvtsi64_si128(static_cast<long long>(sums));
        return static_cast<std::uint32_t>(_mm_cvtsi128_si32(_mm_packus_epi16(wide, wide)));
    }
    ADDRTEXT_INLINE static Vec pairs(Vec a, Vec b) {
        const __m128i weights = _mm_set1_epi16(0x1001);  // 1 for the low nibble, 16 for the high
        return _mm_packus_epi16(_mm_maddubs_epi16(a, weights), _mm_maddubs_epi16(b, weights));
    }
};
