// The kernels: the one asked for is the one in use, and each that this CPU
// has agrees with the byte reader, to the byte, on texts made to sit on
// their edges. (The other unit tests run once per kernel: see
// CMakeLists.txt.)

#include "kernels.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <random>
#include <string>

#include "addrtext.h"
#include "kernel_agreement.h"
#include "reference.h"

namespace {

using addrtext::kernels::Available;

TEST(Kernels, TheOneAskedForIsInUse) {
    Available kernels[8];
    const std::size_t count = addrtext::kernels::available(kernels, 8);
    ASSERT_GE(count, 1u);
    ASSERT_STREQ(kernels[count - 1].kernel->name, "byte");
    const char* const asked = std::getenv("ADDRTEXT_KERNEL");
    const std::string in_use = addrtext_kernel_name();
    std::printf("kernel in use: %s\n", in_use.c_str());
    if (asked == nullptr || *asked == '\0') {
        // The first this CPU has.
        std::size_t best = 0;
        while (!kernels[best].usable) {
            ++best;
        }
        EXPECT_EQ(in_use, kernels[best].kernel->name);
        return;
    }
    for (std::size_t k = 0; k < count; ++k) {
        if (std::strcmp(kernels[k].kernel->name, asked) == 0) {
            if (!kernels[k].usable) {
                GTEST_SKIP() << "kernel not on this CPU: " << asked;
            }
            EXPECT_EQ(in_use, asked);
            return;
        }
    }
    FAIL() << "this build has no kernel " << asked;
}

// Texts of every form the kernels take, at their lengths' edges, and near
// misses of them.
class EdgeTexts {
public:
    explicit EdgeTexts(unsigned seed) : random_(seed) {}

    std::string next() {
        std::string text;
        switch (pick(0, 6)) {
            case 0: text = reference::write_ipv6_full(bytes()); break;
            case 1: text = groups(); break;
            case 2: text = reference::write_ipv6_compressed(bytes()); break;
            case 3: text = reference::write_ipv6_with_ipv4_tail(bytes()); break;
            case 4: text = quad(); break;
            case 5: text = name(AF_INET6); break;
            default: text = name(AF_INET); break;
        }
        if (pick(0, 3) == 0) {
            for (char& c : text) {
                c = pick(0, 1) == 0 ? static_cast<char>(std::tolower(c)) : static_cast<char>(std::toupper(c));
            }
        }
        const int changes = pick(0, 2);
        for (int i = 0; i < changes && !text.empty(); ++i) {
            const std::size_t at = static_cast<std::size_t>(pick(0, static_cast<int>(text.size()) - 1));
            // The bytes on each side of every class's range, and the others.
            static const char kBytes[] = "/0129:;.-@AFGafg` \xff\x80\x2e\x2f";
            const char piece = pick(0, 9) == 0 ? '\0' : kBytes[pick(0, sizeof kBytes - 2)];
            switch (pick(0, 3)) {
                case 0: text.erase(at, 1); break;
                case 1: text.insert(at, 1, piece); break;
                case 2: text.resize(at); break;
                default: text[at] = piece; break;
            }
        }
        return text;
    }

private:
    int pick(int low, int high) { return std::uniform_int_distribution<int>(low, high)(random_); }

    reference::Ipv6Bytes bytes() {
        reference::Ipv6Bytes b{};
        for (unsigned char& byte : b) {
            byte = pick(0, 2) == 0 ? 0 : static_cast<unsigned char>(pick(0, 255));
        }
        return b;
    }

    // Eight groups of 1 to 4 digits, leading zeros and all, a "::" among them
    // at times.
    std::string groups() {
        std::string text;
        const int gap = pick(-1, 8);
        const int count = gap < 0 ? 8 : pick(0, 7);
        for (int g = 0; g < count; ++g) {
            if (g == gap) {
                text += g == 0 ? "::" : ":";
            } else if (g > 0) {
                text += ':';
            }
            const int digits = pick(1, 4);
            for (int d = 0; d < digits; ++d) {
                text += "0123456789abcdef"[pick(0, 15)];
            }
        }
        if (gap >= count) {
            text += "::";
        }
        if (pick(0, 5) == 0) {
            text += ':';  // the colon a group may end with
        }
        return text;
    }

    std::string part() {
        std::string text = pick(0, 9) == 0 ? "0" : "";  // a leading zero at times
        text += std::to_string(pick(0, 300));
        return text;
    }

    std::string quad() { return part() + "." + part() + "." + part() + "." + part(); }

    std::string name(int family) {
        addrtext::AddressBuffer address{};
        const reference::Ipv6Bytes b = bytes();
        std::memcpy(address.bytes, b.data(), 16);
        char out[ADDRTEXT_REVERSE_NAME_SIZE];
        addrtext::kernels::kByte.reverse_name(family, address, out, sizeof out);
        std::string text = out;
        if (pick(0, 2) == 0) {
            text += '.';
        }
        return text;
    }

    std::mt19937 random_;
};

TEST(Kernels, AgreeWithTheByteReader) {
    EdgeTexts texts(39);
    for (int i = 0; i < 60000; ++i) {
        const std::string text = texts.next();
        const std::string differs =
            kernel_agreement::disagreement(reinterpret_cast<const unsigned char*>(text.data()), text.size());
        ASSERT_EQ(differs, "") << '"' << text << '"';
    }
}

}  // namespace
