// parse_address() and parse_prefix() against the reference parser on every
// text up to a length, over an alphabet that holds every kind of byte each
// grammar tells apart.
//
// Each text is checked on its result, on the bytes of an acceptance, on a
// buffer left untouched by a refusal (and bytes 4 to 15 by any AF_INET
// parse), and on errno; parse_address_n() on the text's bytes must give the
// same, and parse_any() must give the family that IPv6 first and then IPv4
// gives. The lengths suit a test run; a longer run is
//   REVPTR_EXHAUSTIVE_LENGTH=11 unit_tests --gtest_filter='Exhaustive.*'
// which spreads the texts over REVPTR_EXHAUSTIVE_THREADS threads (default:
// every core) and prints the counts per length.

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "addrtext.h"
#include "guarded_text.h"
#include "reference.h"

namespace {

using addrtext::AddressBuffer;

constexpr unsigned char kFill = 0xA5;

struct Alphabet {
    int family;
    const char* symbols;
    int length;  // the longest text in a test run
};

// IPv6: hex digits of both cases, zero and not, a letter past f, and the two
// separators. IPv4: digits that make parts of 0, up to 255 and above it, the
// separator and a letter.
const Alphabet kIpv6 = {AF_INET6, "01fFg:.", 9};
const Alphabet kIpv4 = {AF_INET, "01259.a", 9};
// Prefixes (family 0 here): both families' separators and the slash, a zero
// and set bits, and lengths up to past either width (80, 181).
const Alphabet kPrefix = {0, "018:./", 10};

int configured(const char* name, int fallback) {
    const char* value = std::getenv(name);
    return value != nullptr && *value != '\0' ? std::atoi(value) : fallback;
}

// What one text does as a prefix against the reference; empty when they
// agree. Both entries are checked, on the result, the bytes and the length.
std::string prefix_disagreement(const std::string& text, bool& accepted) {
    AddressBuffer buffer;
    std::memset(buffer.bytes, kFill, sizeof buffer.bytes);
    unsigned length = 999;
    const int result = addrtext::parse_prefix(text.c_str(), buffer, length);
    reference::Ipv6Bytes six;
    reference::Ipv4Bytes four;
    unsigned expected_length = 999;
    const int expected = reference::parse_prefix(text, six, four, expected_length);
    accepted = expected != 0;
    if (result != (expected == 6 ? AF_INET6 : expected == 4 ? AF_INET : 0)) {
        return "result " + std::to_string(result) + ", the reference's " + std::to_string(expected);
    }
    unsigned char bytes[16];
    std::memset(bytes, kFill, sizeof bytes);
    if (expected == 6) {
        std::copy(six.begin(), six.end(), bytes);
    } else if (expected == 4) {
        std::copy(four.begin(), four.end(), bytes);
    }
    if (std::memcmp(bytes, buffer.bytes, sizeof bytes) != 0 || length != expected_length) {
        return "the address or length differs";
    }
    AddressBuffer bounded;
    std::memset(bounded.bytes, kFill, sizeof bounded.bytes);
    unsigned bounded_length = 999;
    if (addrtext::parse_prefix_n(text.data(), text.size(), bounded, bounded_length) != result ||
        std::memcmp(bounded.bytes, buffer.bytes, sizeof buffer.bytes) != 0 || bounded_length != length) {
        return "parse_prefix_n differs";
    }
    return {};
}

// What one text does against the reference; empty when they agree.
std::string disagreement(int family, const std::string& text, bool& accepted) {
    if (family == 0) {
        return prefix_disagreement(text, accepted);
    }
    AddressBuffer buffer;
    std::memset(buffer.bytes, kFill, sizeof buffer.bytes);
    errno = ERANGE;
    const int result = addrtext::parse_address(family, text.c_str(), buffer);
    if (errno != ERANGE) {
        return "errno changed";
    }
    std::size_t written = 0;
    unsigned char expected[16];
    if (family == AF_INET6) {
        reference::Ipv6Bytes bytes;
        accepted = reference::parse_ipv6(text, bytes);
        std::copy(bytes.begin(), bytes.end(), expected);
        written = 16;
    } else {
        reference::Ipv4Bytes bytes;
        accepted = reference::parse_ipv4(text, bytes);
        std::copy(bytes.begin(), bytes.end(), expected);
        written = 4;
    }
    if (result != (accepted ? 1 : 0)) {
        return "result " + std::to_string(result) + ", the reference " + (accepted ? "accepts" : "refuses");
    }
    for (std::size_t i = 0; i < 16; ++i) {
        const bool in_result = accepted && i < written;
        if (in_result ? buffer.bytes[i] != expected[i] : buffer.bytes[i] != kFill) {
            return "byte " + std::to_string(i) + (in_result ? " differs" : " was written");
        }
    }
    AddressBuffer bounded;
    std::memset(bounded.bytes, kFill, sizeof bounded.bytes);
    if (addrtext::parse_address_n(family, text.data(), text.size(), bounded) != result ||
        std::memcmp(bounded.bytes, buffer.bytes, sizeof buffer.bytes) != 0) {
        return "parse_address_n differs";
    }
    // The other family's answer, for parse_any().
    reference::Ipv4Bytes four;
    reference::Ipv6Bytes six;
    const bool is_six = family == AF_INET6 ? accepted : reference::parse_ipv6(text, six);
    const bool is_four = family == AF_INET ? accepted : !is_six && reference::parse_ipv4(text, four);
    const int any = addrtext::parse_any(text.c_str(), bounded);
    if (any != (is_six ? AF_INET6 : is_four ? AF_INET : 0)) {
        return "parse_any gives " + std::to_string(any);
    }
    return {};
}

// Added to by each slice once it is done, under the lock.
struct LengthCount {
    long long texts = 0;
    long long accepted = 0;
};

// Every text of exactly length symbols whose first symbols are those of
// prefix (an index into the first symbols, as a number in base k).
void check_slice(const Alphabet& alphabet, int length, int prefix_length, long long prefix,
                 LengthCount& count, std::mutex& lock, std::vector<std::string>& failures) {
    const std::string symbols = alphabet.symbols;
    const int k = static_cast<int>(symbols.size());
    std::vector<int> digits(static_cast<std::size_t>(length), 0);
    for (int i = prefix_length - 1; i >= 0; --i) {
        digits[static_cast<std::size_t>(i)] = static_cast<int>(prefix % k);
        prefix /= k;
    }
    std::string text(static_cast<std::size_t>(length), symbols[0]);
    for (int i = 0; i < length; ++i) {
        text[static_cast<std::size_t>(i)] =
            symbols[static_cast<std::size_t>(digits[static_cast<std::size_t>(i)])];
    }
    long long texts = 0;
    long long accepted = 0;
    // Every bounded entry reads these texts against guard pages too, up to
    // the length where that would cost more than the rest.
    GuardedText guarded;
    const bool guarded_length = length <= configured("REVPTR_GUARDED_LENGTH", 7);
    for (;;) {
        if (guarded_length) {
            guarded.check_bounded_reads(text);
        }
        bool reference_accepts = false;
        const std::string problem = disagreement(alphabet.family, text, reference_accepts);
        ++texts;
        accepted += reference_accepts;
        if (!problem.empty()) {
            const std::lock_guard<std::mutex> guard(lock);
            if (failures.size() < 20) {
                failures.push_back('"' + text + "\": " + problem);
            }
        }
        // The next text: an odometer over the symbols after the prefix.
        int position = length - 1;
        while (position >= prefix_length && digits[static_cast<std::size_t>(position)] == k - 1) {
            digits[static_cast<std::size_t>(position)] = 0;
            text[static_cast<std::size_t>(position)] = symbols[0];
            --position;
        }
        if (position < prefix_length) {
            break;
        }
        const int next = ++digits[static_cast<std::size_t>(position)];
        text[static_cast<std::size_t>(position)] = symbols[static_cast<std::size_t>(next)];
    }
    const std::lock_guard<std::mutex> guard(lock);
    count.texts += texts;
    count.accepted += accepted;
}

const char* name(const Alphabet& alphabet) {
    return alphabet.family == AF_INET6 ? "IPv6" : alphabet.family == AF_INET ? "IPv4" : "Prefixes";
}

void check_every_text(const Alphabet& alphabet) {
    const int longest = configured("REVPTR_EXHAUSTIVE_LENGTH", alphabet.length);
    const int threads = std::max(1, configured("REVPTR_EXHAUSTIVE_THREADS", 1));
    const int k = static_cast<int>(std::strlen(alphabet.symbols));
    std::mutex lock;
    std::vector<std::string> failures;
    long long all = 0;
    for (int length = 0; length <= longest && failures.empty(); ++length) {
        // Slices by the first symbols, enough of them to share out.
        const int prefix_length = std::min(length, 3);
        long long slices = 1;
        for (int i = 0; i < prefix_length; ++i) {
            slices *= k;
        }
        LengthCount count;
        std::atomic<int> next{0};  // slices are few: at most k^3
        const auto work = [&] {
            for (long long slice; (slice = next++) < slices;) {
                check_slice(alphabet, length, prefix_length, slice, count, lock, failures);
            }
        };
        std::vector<std::thread> pool;
        for (int t = 1; t < threads && t < slices; ++t) {
            pool.emplace_back(work);
        }
        work();
        for (std::thread& thread : pool) {
            thread.join();
        }
        all += count.texts;
        std::printf("%s length %2d: %lld texts, %lld accepted\n", name(alphabet), length, count.texts,
                    count.accepted);
    }
    std::printf("%s over \"%s\": %lld texts up to length %d\n", name(alphabet), alphabet.symbols, all,
                longest);
    for (const std::string& failure : failures) {
        ADD_FAILURE() << failure;
    }
}

TEST(Exhaustive, Ipv6) {
    check_every_text(kIpv6);
}

TEST(Exhaustive, Ipv4) {
    check_every_text(kIpv4);
}

TEST(Exhaustive, Prefixes) {
    check_every_text(kPrefix);
}

// format_address() on IPv4 addresses: the text must be the reference's and
// read back as the address, and the address's name, read back, must give
// the same text. The long run (REVPTR_EXHAUSTIVE_LENGTH of 11 or more) takes
// every address, over the threads; a test run takes every 4,099th (which
// meets every value of every octet) and every address that differs from
// 192.0.2.1 in one octet.
TEST(Exhaustive, Ipv4Text) {
    const bool every = configured("REVPTR_EXHAUSTIVE_LENGTH", 9) >= 11;
    const std::uint64_t step = every ? 1 : 4099;
    const int threads = std::max(1, configured("REVPTR_EXHAUSTIVE_THREADS", 1));
    std::atomic<int> failures{0};  // of a size every target has lock-free
    const auto check = [&failures](std::uint32_t value) {
        AddressBuffer address{};
        for (int i = 0; i < 4; ++i) {
            address.bytes[i] = static_cast<unsigned char>(value >> (24 - 8 * i));
        }
        char text[ADDRTEXT_ADDRESS_TEXT_SIZE];
        addrtext::format_address(AF_INET, address, text, sizeof text);
        AddressBuffer back{};
        char name[ADDRTEXT_REVERSE_NAME_SIZE];
        char again[ADDRTEXT_ADDRESS_TEXT_SIZE];
        addrtext::reverse_name(AF_INET, address, name, sizeof name);
        AddressBuffer from_name{};
        const bool good = addrtext::parse_any(text, back) == AF_INET &&
                          std::memcmp(back.bytes, address.bytes, 4) == 0 &&
                          addrtext::parse_reverse_name(name, from_name) == AF_INET &&
                          addrtext::format_address(AF_INET, from_name, again, sizeof again) != 0 &&
                          std::strcmp(again, text) == 0 &&
                          text == reference::write_ipv4({address.bytes[0], address.bytes[1], address.bytes[2],
                                                         address.bytes[3]});
        if (!good && failures++ < 5) {
            ADD_FAILURE() << "IPv4 text " << text;
        }
    };
    std::atomic<int> next{0};
    const auto work = [&] {
        for (int slice; (slice = next++) < 256;) {
            for (std::uint64_t low = static_cast<std::uint64_t>(slice) * step % (1u << 24); low < (1u << 24);
                 low += step) {
                check(static_cast<std::uint32_t>(slice) << 24 | static_cast<std::uint32_t>(low));
            }
        }
    };
    std::vector<std::thread> pool;
    for (int t = 1; t < threads; ++t) {
        pool.emplace_back(work);
    }
    work();
    for (std::thread& thread : pool) {
        thread.join();
    }
    for (int octet = 0; octet < 4; ++octet) {
        for (std::uint32_t value = 0; value < 256; ++value) {
            const std::uint32_t base = 0xC0000201u & ~(0xFFu << (24 - 8 * octet));
            check(base | value << (24 - 8 * octet));
        }
    }
    EXPECT_EQ(failures.load(), 0);
}

}  // namespace
