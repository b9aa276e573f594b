// parse_address() against the reference parser on generated near-miss texts.

#include <gtest/gtest.h>

#include <random>
#include <string>

#include "addrtext.h"
#include "guarded_text.h"
#include "reference.h"

namespace {

using addrtext::AddressBuffer;
using addrtext::parse_address;

// One seeded engine feeds every draw, so the same seed and the same order of calls give the same
// texts on one standard library, and an added or removed pick() shifts everything after it.
// BoundedEntriesReadOnlyTheirText uses seeds 1 and 2 like the two tests below it, and so reads the
// same 20,000 texts of each kind.
class NearMisses {
public:
    explicit NearMisses(unsigned seed) : random_(seed) {}

    // Random tokens of the grammar, with a few that do not belong to it.
    std::string from_tokens() {
        std::string text;
        const int count = pick(1, 12);
        for (int i = 0; i < count; ++i) {
            switch (pick(0, 9)) {
                case 0:
                case 1:
                case 2: text += hex_group(); break;
                case 3:
                case 4: text += ':'; break;
                case 5: text += "::"; break;
                case 6: text += '.'; break;
                case 7: text += decimal(); break;
                case 8: text += decimal() + "." + decimal() + "." + decimal() + "." + decimal(); break;
                default: text += stray(); break;
            }
        }
        return text;
    }

    // A valid address in one of its forms, then changed in a place or two.
    std::string from_address() {
        reference::Ipv6Bytes bytes{};
        for (unsigned char& b : bytes) {
            // A third of the bytes are forced to zero, so about one group in nine is zero and the
            // compressed form has something to shorten.
            b = pick(0, 2) == 0 ? 0 : static_cast<unsigned char>(pick(0, 255));
        }
        std::string text;
        switch (pick(0, 3)) {
            case 0: text = reference::write_ipv6_full(bytes); break;
            case 1: text = reference::write_ipv6_compressed(bytes); break;
            case 2: text = reference::write_ipv6_with_ipv4_tail(bytes); break;
            default: text = reference::write_ipv4({bytes[0], bytes[1], bytes[2], bytes[3]}); break;
        }
        const int changes = pick(0, 2);
        // Erasing can empty a text, and pick(0, -1) would break the distribution's rule that low
        // is not above high, so an empty text ends the loop.
        for (int i = 0; i < changes && !text.empty(); ++i) {
            const std::size_t at = static_cast<std::size_t>(pick(0, static_cast<int>(text.size()) - 1));
            const std::string piece = pick(0, 1) == 0 ? std::string(1, ":.0fA"[pick(0, 4)]) : stray();
            switch (pick(0, 2)) {
                case 0: text.erase(at, 1); break;
                case 1: text.insert(at, piece); break;
                default: text.replace(at, 1, piece); break;
            }
        }
        return text;
    }

private:
    int pick(int low, int high) { return std::uniform_int_distribution<int>(low, high)(random_); }

    std::string hex_group() {
        std::string group;
        // No digits gives an empty group, and five is one more than a group may have.
        const int digits = pick(0, 5);
        for (int i = 0; i < digits; ++i) {
            group += "0123456789abcdefABCDEF"[pick(0, 21)];
        }
        return group;
    }

    std::string decimal() {
        // Values run past 255, and one in eight gets an extra zero in front: 7 becomes "07" and 0
        // becomes "00".
        const int value = pick(0, 300);
        std::string text = pick(0, 7) == 0 ? "0" : "";
        text += std::to_string(value);
        return text;
    }

    std::string stray() {
        static const char* const kStray[] = {" ", "\t", "%", "/", "[", "]",    "g",
                                             "G", "-",  "+", "x", ",", "\x80", "\xff"};
        // The upper bound must stay one less than the 14 entries. No entry holds a NUL, because
        // parse_address() gets c_str() and would see a shorter text than the reference does.
        return kStray[pick(0, 13)];
    }

    std::mt19937 random_;
};

// The reference alone decides what counts as accepted. A failed ASSERT leaves only this function,
// so the calling loops ask HasFatalFailure() to stop.
void expect_agreement(const std::string& text, int& accepted6, int& accepted4) {
    SCOPED_TRACE('"' + text + '"');
    AddressBuffer buffer{};
    reference::Ipv6Bytes six{};
    const bool slow6 = reference::parse_ipv6(text, six);
    ASSERT_EQ(parse_address(AF_INET6, text.c_str(), buffer), slow6 ? 1 : 0);
    if (slow6) {
        ++accepted6;
        for (std::size_t i = 0; i < 16; ++i) {
            ASSERT_EQ(buffer.bytes[i], six[i]) << "byte " << i;
        }
    }
    reference::Ipv4Bytes four{};
    const bool slow4 = reference::parse_ipv4(text, four);
    ASSERT_EQ(parse_address(AF_INET, text.c_str(), buffer), slow4 ? 1 : 0);
    if (slow4) {
        ++accepted4;
        for (std::size_t i = 0; i < 4; ++i) {
            ASSERT_EQ(buffer.bytes[i], four[i]) << "byte " << i;
        }
    }
}

// The same texts through every bounded entry against guard pages: none
// reads a byte before its text or after its length.
TEST(Differential, BoundedEntriesReadOnlyTheirText) {
    GuardedText guarded;
    if (!guarded.ready()) {
        GTEST_SKIP() << "no guard pages here";
    }
    NearMisses soup(1);
    NearMisses changed(2);
    for (int i = 0; i < 20000; ++i) {
        guarded.check_bounded_reads(soup.from_tokens());
        guarded.check_bounded_reads(changed.from_address());
    }
}

TEST(Differential, TokenSoup) {
    NearMisses texts(1);
    int accepted6 = 0;
    int accepted4 = 0;
    for (int i = 0; i < 20000 && !HasFatalFailure(); ++i) {
        expect_agreement(texts.from_tokens(), accepted6, accepted4);
    }
    // The generator must reach both sides of the grammar to prove anything.
    EXPECT_GT(accepted6, 100);
    // A dotted-quad token alone comes up about once in 120 texts (1/12 for the count, 1/10 for the
    // token), some 167 in 20,000, before octets above 255 thin them out, so the floor is low.
    EXPECT_GT(accepted4, 30);
}

TEST(Differential, ChangedAddresses) {
    NearMisses texts(2);
    int accepted6 = 0;
    int accepted4 = 0;
    for (int i = 0; i < 20000 && !HasFatalFailure(); ++i) {
        expect_agreement(texts.from_address(), accepted6, accepted4);
    }
    EXPECT_GT(accepted6, 1000);
    // A quarter of the texts start as IPv4 and a third of those stay unchanged, about 1,667, so
    // this floor does not depend on changed texts that happen to stay valid.
    EXPECT_GT(accepted4, 1000);
}

}  // namespace
