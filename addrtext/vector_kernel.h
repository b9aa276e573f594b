// The vector kernels' work, written once over a 16-byte vector type, and
// included by each kernel's file inside its own namespace, after it defines
// V (its operations, below) and within its target region. The grammars are
// the byte reader's (dotted_quad.cpp, ipv6_text.cpp, reverse_name.cpp).
//
// Each text is read in vectors into bit masks of its byte classes, bit i
// for byte i, and the form is judged on the masks. The kernel takes a text
// only when the masks prove it whole; anything else, a refusal included,
// goes to the byte reader, so the results are the byte reader's.
//
// V has: Vec; load (unaligned) and load_aligned; store; splat; halves
// (two 8-byte words, the first in bytes 0 to 7); eq and le (unsigned <=),
// both giving 0xFF or 0 a byte; and_, andnot (~a & b), or_, add, sub;
// max (unsigned); shr4; mask (bit i from byte i's top bit); lookup
// (table[index], 0 for an index of 0x80) and lookup16 (the same, 0 for any
// index of 16 and above); zip_low and zip_high (a0 b0 a1 b1 ..., of the low or high
// halves); evens (a0 a2 ... a14 b0 b2 ... b14); pairs (a0 | a1 << 4,
// a2 | a3 << 4, ..., then b's); and decimal_sums (for each 4 bytes h t u 0,
// 100h + 10t + u, as the four 16-bit fields of a word, the first lowest);
// and narrow (those four fields, each under 256, as four bytes in memory
// order).

// The most text that an address's kernel reads: an IPv6 text with a tail
// is at most 45 bytes.
constexpr std::size_t kMostText = 48;

// For a short text, the places of its bytes in the two words that hold
// it: for length 8 to 16, [0, 8) and [length - 8, length); for 4 to 7,
// [0, 4) and [length - 4, length) in bytes 0 to 7. Bytes past the text are
// zero, which is no class.
struct Gathers {
    unsigned char index[17][16];
};
constexpr Gathers make_gathers() {
    Gathers gathers{};
    for (unsigned length = 4; length <= 16; ++length) {
        const unsigned half = length >= 8 ? 8 : 4;
        for (unsigned i = 0; i < 16; ++i) {
            unsigned char at = 0x80;
            if (i < half) {
                at = static_cast<unsigned char>(i);
            } else if (i < length) {
                at = static_cast<unsigned char>(i - length + 2 * half);
            }
            gathers.index[length][i] = at;
        }
    }
    return gathers;
}
constexpr Gathers kGathers = make_gathers();

ADDRTEXT_INLINE std::uint64_t word8(const char* p) {
    std::uint64_t word;
    std::memcpy(&word, p, 8);
    return word;
}
ADDRTEXT_INLINE std::uint32_t word4(const char* p) {
    std::uint32_t word;
    std::memcpy(&word, p, 4);
    return word;
}

// A text of 4 to 16 bytes as one vector, read from [p, p + length) alone.
ADDRTEXT_INLINE V::Vec load_short(const char* p, std::size_t length) {
    V::Vec halves;
    if (length >= 8) {
        halves = V::halves(word8(p), word8(p + length - 8));
    } else {
        halves = V::halves(word4(p) | std::uint64_t{word4(p + length - 4)} << 32, 0);
    }
    return V::lookup(halves, V::load(kGathers.index[length]));
}

ADDRTEXT_INLINE unsigned lowest(std::uint64_t bits) {
    return static_cast<unsigned>(__builtin_ctzll(bits));
}

ADDRTEXT_INLINE unsigned count(std::uint64_t bits) {
    return static_cast<unsigned>(__builtin_popcountll(bits));
}

// The shapes of a dotted quad: four parts of 1 to 3 digits, 81 in all,
// each told by its dots' places and its length, which a multiplication
// hashes to its own place of 256 (the multiplier found by a search; the
// table is built at compile time, and the build fails if two collide).
// Each shape holds where each part's digits go, 4 bytes a part: the
// hundreds, tens and units, right-aligned, and a zero byte; and the places
// where a part of two or three digits begins, which no 0 may hold.
struct QuadShape {
    unsigned char index[16];
    std::uint32_t key;  // the dots' places, and the length above them; 0 where no shape is
    std::uint32_t leads;
};
struct QuadShapes {
    QuadShape shape[256];
    bool collided;
};
constexpr std::uint32_t kQuadMultiplier = 0x1fd22efb;
constexpr unsigned quad_place(std::uint32_t key) {
    return (key * kQuadMultiplier) >> 24;
}
constexpr QuadShapes make_quad_shapes() {
    QuadShapes shapes{};
    for (unsigned lengths = 0; lengths < 81; ++lengths) {
        unsigned part_length[4] = {lengths % 3 + 1, lengths / 3 % 3 + 1, lengths / 9 % 3 + 1,
                                   lengths / 27 + 1};
        QuadShape shape{};
        unsigned start = 0;
        for (unsigned part = 0; part < 4; ++part) {
            const unsigned length = part_length[part];
            for (unsigned place = 0; place < 4; ++place) {
                const unsigned back = 3 - place;  // place 0, 1, 2: the digit 3, 2, 1 from the part's end
                shape.index[4 * part + place] =
                    place < 3 && back <= length ? static_cast<unsigned char>(start + length - back) : 0x80;
            }
            if (length > 1) {
                shape.leads |= 1u << start;
            }
            start += length + 1;
            if (part < 3) {
                shape.key |= 1u << (start - 1);
            }
        }
        shape.key |= (start - 1) << 16;
        QuadShape& place = shapes.shape[quad_place(shape.key)];
        shapes.collided |= place.key != 0;
        place = shape;
    }
    return shapes;
}
constexpr QuadShapes kQuadShapes = make_quad_shapes();
static_assert(!kQuadShapes.collided, "two shapes of a dotted quad hash to one place");

// A dotted quad of 7 to 15 bytes, v holding it and zeros after: its four
// bytes, or false where the byte reader must judge it.
ADDRTEXT_INLINE bool take_quad(V::Vec v, unsigned length, unsigned char* out) {
    const V::Vec decimal = V::sub(v, V::splat('0'));
    const std::uint32_t digit = V::mask(V::le(decimal, V::splat(9)));
    const std::uint32_t dot = V::mask(V::eq(v, V::splat('.')));
    const std::uint32_t key = dot | length << 16;
    const QuadShape& shape = kQuadShapes.shape[quad_place(key)];
    if ((digit | dot) != (1u << length) - 1 || shape.key != key ||
        (V::mask(V::eq(v, V::splat('0'))) & shape.leads) != 0) {
        return false;  // not a quad's shape, and 01.2.3.4
    }
    const std::uint64_t values = V::decimal_sums(V::lookup(decimal, V::load(shape.index)));
    if ((values & 0xFF00FF00FF00FF00u) != 0) {
        return false;  // 256 and above
    }
    const std::uint32_t bytes = V::narrow(values);
    std::memcpy(out, &bytes, 4);
    return true;
}

// One vector of an IPv6 text: its masks of hexadecimal digits and colons,
// and the digits' values (0 for any other byte).
struct Classes {
    unsigned hex;
    unsigned colon;
    V::Vec values;
};
ADDRTEXT_INLINE Classes classify(V::Vec v) {
    const V::Vec decimal = V::sub(v, V::splat('0'));
    const V::Vec digit = V::le(decimal, V::splat(9));
    const V::Vec letter = V::sub(V::or_(v, V::splat(0x20)), V::splat('a'));
    const V::Vec hex_letter = V::le(letter, V::splat(5));
    return {V::mask(V::or_(digit, hex_letter)), V::mask(V::eq(v, V::splat(':'))),
            V::or_(V::and_(digit, decimal), V::and_(hex_letter, V::add(letter, V::splat(10))))};
}

// The colons of eight groups of four digits, at 4, 9, ..., 34.
constexpr std::uint64_t full_colons() {
    std::uint64_t colons = 0;
    for (unsigned at = 4; at < 39; at += 5) {
        colons |= std::uint64_t{1} << at;
    }
    return colons;
}
constexpr std::uint64_t kFullColons = full_colons();

// Where the groups after a "::" go: for each count of groups before it
// (0 to 7) and of zero groups it stands for (1 to 8), each byte's source
// among the groups read in a row, 0x80 for a zero byte.
struct GapMoves {
    unsigned char index[8][9][16];
};
constexpr GapMoves make_gap_moves() {
    GapMoves moves{};
    for (unsigned before = 0; before < 8; ++before) {
        for (unsigned zeros = 0; zeros < 9; ++zeros) {
            for (unsigned byte = 0; byte < 16; ++byte) {
                moves.index[before][zeros][byte] = byte < 2 * before ? static_cast<unsigned char>(byte)
                                                   : byte < 2 * (before + zeros)
                                                       ? 0x80
                                                       : static_cast<unsigned char>(byte - 2 * zeros);
            }
        }
    }
    return moves;
}
constexpr GapMoves kGapMoves = make_gap_moves();

// The vectors of an IPv6 text's digit values, read where the text was:
// from byte 0, from byte 16 when the text is longer than 32, and ending at
// its end when it is longer than 16.
struct Values {
    V::Vec first;
    V::Vec second;
    V::Vec last;
    unsigned length;
};

// The groups of an IPv6 text in [0, length) of the masks, a colon after
// them allowed; or, with a tail, the groups before the tail's colon at
// `length`, six places in all: their bytes (the tail's left to the
// caller), or false where the byte reader must judge.
//
// Each group's last digit is found in the masks; then, in vectors, each
// group's four digit places take the values up to its last digit, less
// those at or before the colon after the group before it (whose value is
// 0), so that each group is four digits, right-aligned.
ADDRTEXT_INLINE bool take_groups(std::uint64_t hex, std::uint64_t colon, unsigned length, bool tail,
                                 const Values& values, V::Vec& bytes) {
    const std::uint64_t whole = (std::uint64_t{1} << length) - 1;
    hex &= whole;
    colon &= whole;
    if (tail) {
        colon |= std::uint64_t{1} << length;  // the tail's colon, which must follow a group or a "::"
    }
    const std::uint64_t pair = colon & colon >> 1;  // where a "::" begins
    if (((hex | colon) & whole) != whole || (pair & (pair >> 1 | (pair - 1))) != 0 ||
        ((colon & 1) != 0 && (pair & 1) == 0) || (hex & hex >> 1 & hex >> 2 & hex >> 3 & hex >> 4) != 0) {
        return false;  // :1, 1:::2, 1::2::3, 00001, and any other byte
    }
    const unsigned slots = tail ? 6 : 8;
    const std::uint64_t ends = hex & ~(hex >> 1);
    // Each group's last digit's place, plus 4 (so that the place before a
    // group at the start, -1, is 3, and no place less 3 is below 0), a
    // byte each, the first group's lowest.
    std::uint64_t last_digits = 0;
    unsigned shift = 0;
#pragma GCC unroll 9
    for (std::uint64_t left = ends; left != 0; left &= left - 1) {
        if (shift == 8 * slots) {
            return false;  // 1:2:3:4:5:6:7:8:9
        }
        last_digits |= std::uint64_t{lowest(left) + 4} << shift;
        shift += 8;
    }
    const unsigned groups = shift / 8;
    if (pair == 0 ? groups != slots : groups >= slots) {
        return false;  // 1:2:3, and a "::" that stands for no group
    }
    const std::uint64_t colons_after =
        (last_digits << 8 | 2) + 0x0101010101010101u;  // the place before each group's
    static const unsigned char kSpread[2][16] = {{0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2, 2, 3, 3, 3, 3},
                                                 {4, 4, 4, 4, 5, 5, 5, 5, 6, 6, 6, 6, 7, 7, 7, 7}};
    // A group's four places, as pairs of digits take them: low then high.
    static const unsigned char kBack[16] = {0xFE, 0xFD, 0, 0xFF, 0xFE, 0xFD, 0, 0xFF,
                                            0xFE, 0xFD, 0, 0xFF, 0xFE, 0xFD, 0, 0xFF};
    const V::Vec last_vector = V::halves(last_digits, 0);
    const V::Vec colon_vector = V::halves(colons_after, 0);
    // (Written out for each half, not left to an optimiser's choice of
    // unrolling a loop of two.)
    const auto gather = [&](const unsigned char* spread_table) {
        const V::Vec spread = V::load(spread_table);
        const V::Vec places =
            V::max(V::add(V::lookup(last_vector, spread), V::load(kBack)), V::lookup(colon_vector, spread));
        V::Vec found = V::lookup16(values.first, V::sub(places, V::splat(4)));
        if (values.length > 16) {
            found = V::or_(
                found,
                V::lookup16(values.last, V::sub(places, V::splat(static_cast<int>(values.length - 12)))));
        }
        if (values.length > 32) {
            found = V::or_(found, V::lookup16(values.second, V::sub(places, V::splat(20))));
        }
        return found;
    };
    const V::Vec nibbles[2] = {gather(kSpread[0]), gather(kSpread[1])};
    bytes = V::pairs(nibbles[0], nibbles[1]);
    if (pair != 0) {
        const unsigned before = count(ends & (pair - 1));
        bytes = V::lookup(bytes, V::load(kGapMoves.index[before][slots - groups]));
    }
    return true;
}

// An IPv6 text of 4 to kMostText bytes: its sixteen bytes stored at out,
// or false, with nothing stored, where the byte reader must judge it.
ADDRTEXT_INLINE bool take_ipv6(const char* p, unsigned length, unsigned char* out) {
    std::uint64_t hex;
    std::uint64_t colon;
    Values values{};
    values.length = length;
    if (length <= 16) {
        const Classes only = classify(load_short(p, length));
        values.first = only.values;
        hex = only.hex;
        colon = only.colon;
    } else {
        const Classes first = classify(V::load(p));
        const Classes last = classify(V::load(p + length - 16));
        values.first = first.values;
        values.last = last.values;
        hex = first.hex | std::uint64_t{last.hex} << (length - 16);
        colon = first.colon | std::uint64_t{last.colon} << (length - 16);
        if (length > 32) {
            const Classes second = classify(V::load(p + 16));
            values.second = second.values;
            hex |= std::uint64_t{second.hex} << 16;
            colon |= std::uint64_t{second.colon} << 16;
            if (length == 39 && colon == kFullColons && (hex | colon) == (std::uint64_t{1} << 39) - 1) {
                // Eight groups of four digits: their values in place by
                // fixed lookups, each pair of digits as one byte.
                static const unsigned char kPlaces[4][16] = {
                    {1, 0, 3, 2, 6, 5, 8, 7, 11, 10, 13, 12, 0x80, 15, 0x80, 0x80},  // bytes 0..15
                    {0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0, 0x80, 2, 1},
                    {5, 4, 7, 6, 10, 9, 12, 11, 15, 14, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80},  // 16..31
                    {0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 10, 9, 13, 12, 15,
                     14}};  // 23..38
                const V::Vec high = V::or_(V::lookup(first.values, V::load(kPlaces[0])),
                                           V::lookup(second.values, V::load(kPlaces[1])));
                const V::Vec low = V::or_(V::lookup(second.values, V::load(kPlaces[2])),
                                          V::lookup(last.values, V::load(kPlaces[3])));
                V::store(out, V::pairs(high, low));
                return true;
            }
        }
    }
    V::Vec bytes;
    if ((hex | colon) == (std::uint64_t{1} << length) - 1) {
        if (!take_groups(hex, colon, length, false, values, bytes)) {
            return false;
        }
        V::store(out, bytes);
        return true;
    }
    // A tail: the dotted quad after the last colon.
    if (colon == 0) {
        return false;
    }
    const unsigned last = 63 - static_cast<unsigned>(__builtin_clzll(colon));
    const unsigned tail = length - last - 1;
    if (tail < 7 || tail > 15 || !take_groups(hex, colon, last, true, values, bytes)) {
        return false;
    }
    unsigned char scratch[16];
    V::store(scratch, bytes);  // its first 12 bytes, and the quad's after them
    if (!take_quad(load_short(p + last + 1, tail), tail, scratch + 12)) {
        return false;
    }
    std::memcpy(out, scratch, 16);
    return true;
}

// Where a terminated text's NUL is, when it lies in its first `most`
// bytes; false when that is not known soon. The text is read in aligned
// vectors, which never cross a page: the first holds the text's first byte,
// and none is read that begins a page of its own, so no read can fault,
// though it may take bytes before the text and past its NUL, which are
// never used. (So the address sanitizer, which would see those bytes, is
// told not to look here.)
ADDRTEXT_NO_SANITIZE inline bool find_end(const char* p, std::size_t most, std::size_t& length) {
    const std::uintptr_t at = reinterpret_cast<std::uintptr_t>(p);
    std::uintptr_t block = at & ~std::uintptr_t{15};
    const unsigned skip = static_cast<unsigned>(at & 15);
    const V::Vec nul = V::splat(0);
    auto nuls = [&nul](std::uintptr_t from) -> std::uint64_t {
        return V::mask(V::eq(V::load_aligned(reinterpret_cast<const void*>(from)), nul));
    };
    const std::uint64_t first = nuls(block) >> skip;
    if (first != 0) {
        length = lowest(first);
        return length <= most;
    }
    std::size_t before = 16 - skip;  // the text's bytes before `block`, none a NUL
    block += 16;
    if (block % 4096 != 0 && block % 4096 <= 4096 - 48) {
        // The next three blocks at once, in the first's page: most texts
        // end in them.
        const std::uint64_t found = nuls(block) | nuls(block + 16) << 16 | nuls(block + 32) << 32;
        if (found != 0) {
            length = before + lowest(found);
            return length <= most;
        }
        before += 48;
        block += 48;
    }
    for (;; block += 16, before += 16) {
        if (before > most || block % 4096 == 0) {  // no page is smaller
            return false;
        }
        const std::uint64_t found = nuls(block);
        if (found != 0) {
            length = before + lowest(found);
            return length <= most;
        }
    }
}

// The suffix at p in either case: `lower` in lowercase, with `fold` 0x20
// at each of its letters (so "6" and "." are matched as they are).
ADDRTEXT_INLINE bool suffix8(const char* p, const char* lower, const char* fold) {
    return (word8(p) | word8(fold)) == word8(lower);
}

// An IPv6 name of 72 bytes, or 73 with the root dot.
ADDRTEXT_INLINE bool take_ipv6_name(const char* p, std::size_t length, unsigned char* out) {
    if ((length == 73 && p[72] != '.') || !suffix8(p + 64, "ip6.arpa", "\x20\x20\0\0\x20\x20\x20\x20")) {
        return false;
    }
    static const unsigned char kLabelPlaces[16] = {0xFF, 0, 0xFF, 0, 0xFF, 0, 0xFF, 0,
                                                   0xFF, 0, 0xFF, 0, 0xFF, 0, 0xFF, 0};
    const V::Vec labels = V::load(kLabelPlaces);  // a digit's places; a dot's are the others
    V::Vec nibbles[4];
    unsigned all = 0xFFFF;
    for (int i = 0; i < 4; ++i) {
        const V::Vec v = V::load(p + 16 * i);
        const V::Vec decimal = V::sub(v, V::splat('0'));
        const V::Vec digit = V::le(decimal, V::splat(9));
        const V::Vec letter = V::sub(V::or_(v, V::splat(0x20)), V::splat('a'));
        const V::Vec hex_letter = V::le(letter, V::splat(5));
        const V::Vec dot = V::eq(v, V::splat('.'));
        const V::Vec digits = V::or_(digit, hex_letter);
        all &= V::mask(V::or_(V::and_(labels, digits), V::andnot(labels, dot)));
        nibbles[i] = V::or_(V::and_(digit, decimal), V::and_(hex_letter, V::add(letter, V::splat(10))));
    }
    if (all != 0xFFFF) {
        return false;
    }
    // The nibbles, the least significant first: byte 15 first, reversed.
    static const unsigned char kReversed[16] = {15, 14, 13, 12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0};
    const V::Vec bytes = V::pairs(V::evens(nibbles[0], nibbles[1]), V::evens(nibbles[2], nibbles[3]));
    V::store(out, V::lookup(bytes, V::load(kReversed)));
    return true;
}

// An IPv4 name: a dotted quad, its parts reversed, ".IN-ADDR.ARPA", and
// perhaps the root dot.
ADDRTEXT_INLINE bool take_ipv4_name(const char* p, std::size_t length, unsigned char* out) {
    const std::size_t named = length - (p[length - 1] == '.');  // without the root dot
    const std::size_t quad = named - 13;
    unsigned char parts[4];
    if (named < 20 || quad > 15 || p[quad] != '.' ||
        !suffix8(p + quad + 1, "in-addr.", "\x20\x20\0\x20\x20\x20\x20\0") ||
        (word4(p + named - 4) | 0x20202020u) != word4("arpa") ||
        !take_quad(load_short(p, quad), static_cast<unsigned>(quad), parts)) {
        return false;
    }
    const unsigned char bytes[4] = {parts[3], parts[2], parts[1], parts[0]};
    std::memcpy(out, bytes, 4);
    return true;
}

// The length that stands for a terminated text (no object is that long).
constexpr std::size_t kTerminated = static_cast<std::size_t>(-1);

// A text handed to the byte reader: an address of the family (AF_INET or
// AF_INET6, giving 1; or 0 for either, giving its family), or a name; bounded
// or terminated.
inline int byte_address(const char* p, std::size_t length, int family, AddressBuffer& buffer) {
    if (length == kTerminated) {
        return family == 0 ? byte::parse_any(p, buffer) : byte::parse_address(family, p, buffer);
    }
    return family == 0 ? byte::parse_any_n(p, length, buffer)
                       : byte::parse_address_n(family, p, length, buffer);
}
inline int byte_name(const char* p, std::size_t length, AddressBuffer& buffer) {
    return length == kTerminated ? byte::parse_reverse_name(p, buffer)
                                 : byte::parse_reverse_name_n(p, length, buffer);
}

// A bounded text that is not a dotted quad: kept apart, so that a quad's
// own path stays small.
ADDRTEXT_NOINLINE int parse_other(const char* p, std::size_t length, int family, AddressBuffer& buffer);

ADDRTEXT_INLINE int parse_text(const char* p, std::size_t length, int family, AddressBuffer& buffer) {
    if (length - 7 <= 15 - 7 && family != AF_INET6 &&
        take_quad(load_short(p, length), static_cast<unsigned>(length), buffer.bytes)) {
        return family == 0 ? AF_INET : 1;
    }
    return parse_other(p, length, family, buffer);
}

// A terminated text: its length found, then as a bounded one (which gives
// what the terminated text gives).
ADDRTEXT_INLINE int parse_terminated(const char* p, int family, AddressBuffer& buffer) {
    std::size_t length = 0;
    if (!find_end(p, kMostText, length)) {
        return byte_address(p, kTerminated, family, buffer);
    }
    return parse_text(p, length, family, buffer);
}

int parse_other(const char* p, std::size_t length, int family, AddressBuffer& buffer) {
    if (family != AF_INET && length >= 4 && length <= kMostText &&
        take_ipv6(p, static_cast<unsigned>(length), buffer.bytes)) {
        return family == 0 ? AF_INET6 : 1;
    }
    return byte_address(p, length, family, buffer);
}

int parse_name(const char* p, std::size_t length, AddressBuffer& buffer) {
    const std::size_t given = length;
    if (length == kTerminated && !find_end(p, 80, length)) {
        return byte_name(p, given, buffer);
    }
    if (length == 72 || length == 73) {
        if (take_ipv6_name(p, length, buffer.bytes)) {
            return AF_INET6;
        }
    } else if (length >= 20 && length <= 30 && take_ipv4_name(p, length, buffer.bytes)) {
        return AF_INET;
    }
    return byte_name(p, given, buffer);
}

// Nibbles to digits by one lookup, each digit beside its dot.
ADDRTEXT_INLINE std::size_t ipv6_name(const unsigned char* address, char* name) {
    static const unsigned char kDigits[16] = {'0', '1', '2', '3', '4', '5', '6', '7',
                                              '8', '9', 'A', 'B', 'C', 'D', 'E', 'F'};
    static const unsigned char kReversed[16] = {15, 14, 13, 12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0};
    const V::Vec digits = V::load(kDigits);
    const V::Vec bytes = V::lookup(V::load(address), V::load(kReversed));  // byte 15 first
    const V::Vec low = V::and_(bytes, V::splat(0x0F));
    const V::Vec high = V::shr4(bytes);
    const V::Vec first = V::lookup(digits, V::zip_low(low, high));  // byte 15's low nibble first
    const V::Vec second = V::lookup(digits, V::zip_high(low, high));
    const V::Vec dots = V::splat('.');
    V::store(name, V::zip_low(first, dots));
    V::store(name + 16, V::zip_high(first, dots));
    V::store(name + 32, V::zip_low(second, dots));
    V::store(name + 48, V::zip_high(second, dots));
    std::memcpy(name + 64, "IP6.ARPA", 9);
    return 72;
}

// The entries.
int parse_address(int family, const char* text, AddressBuffer& buffer) {
    if (family != AF_INET && family != AF_INET6) {
        return byte::parse_address(family, text, buffer);  // its errno
    }
    return parse_terminated(text, family, buffer);
}
int parse_address_n(int family, const char* text, std::size_t length, AddressBuffer& buffer) {
    if (family != AF_INET && family != AF_INET6) {
        return byte::parse_address_n(family, text, length, buffer);
    }
    return parse_text(text, length, family, buffer);
}
int parse_any(const char* text, AddressBuffer& buffer) {
    return parse_terminated(text, 0, buffer);
}
int parse_any_n(const char* text, std::size_t length, AddressBuffer& buffer) {
    return parse_text(text, length, 0, buffer);
}
int parse_reverse_name(const char* name, AddressBuffer& buffer) {
    return parse_name(name, kTerminated, buffer);
}
int parse_reverse_name_n(const char* name, std::size_t length, AddressBuffer& buffer) {
    return parse_name(name, length, buffer);
}
std::size_t reverse_name(int family, const AddressBuffer& address, char* name, std::size_t size) {
    if (family != AF_INET6 || size <= 72) {
        return byte::reverse_name(family, address, name, size);
    }
    return ipv6_name(address.bytes, name);
}

constexpr Kernel kKernel = {kName,       parse_address,      parse_address_n,      parse_any,
                            parse_any_n, parse_reverse_name, parse_reverse_name_n, reverse_name};
