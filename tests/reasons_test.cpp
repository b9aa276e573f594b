// Why revaddr refuses a name, and revfile a field meant as one, against the
// reference's reasons, on near misses of every kind: each label position
// with each kind of bad label, every label count from 0 to 34, with and
// without the root dot, and the suffixes in every case and one letter off.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "addrtext.h"
#include "command.h"
#include "reference.h"

namespace {

// Two scratch files for every run, each read back to where the run left it.
std::FILE* scratch(int which) {
    static std::FILE* const files[2] = {std::tmpfile(), std::tmpfile()};
    std::rewind(files[which]);
    return files[which];
}

std::string written(std::FILE* stream) {
    const long length = std::ftell(stream);
    std::string text(static_cast<std::size_t>(length), '\0');
    std::rewind(stream);
    EXPECT_EQ(std::fread(&text[0], 1, text.size(), stream), text.size());
    return text;
}

// revaddr's status and standard error for the one argument.
std::pair<int, std::string> revaddr(const std::string& name) {
    const char* argv[] = {"revaddr", name.c_str()};
    std::FILE* const err = scratch(1);
    const int status = revptr::run_names(2, argv, scratch(0), err);
    return {status, written(err)};
}

struct Text {
    const std::string* text;
    bool read;
};

long read_once(void* context, char* into, std::size_t size) {
    auto& text = *static_cast<Text*>(context);
    if (text.read) {
        return 0;
    }
    text.read = true;
    std::memcpy(into, text.text->data(), std::min(size, text.text->size()));
    return static_cast<long>(std::min(size, text.text->size()));
}

// revfile's standard error for a file of the one line.
std::string revfile(const std::string& line) {
    const std::string text = line + "\n";
    Text source{&text, false};
    std::FILE* const err = scratch(1);
    revptr::run_lines(revptr::ByteSource{read_once, &source}, "-", scratch(0), err);
    return written(err);
}

bool accepted(const std::string& name) {
    addrtext::AddressBuffer buffer;
    unsigned length = 0;
    return addrtext::parse_reverse_name_n(name.data(), name.size(), buffer) != 0 ||
           addrtext::parse_reverse_zone_n(name.data(), name.size(), buffer, length) != 0;
}

// The near misses: labels before a suffix, one of them bad or all good.
std::vector<std::string> near_misses() {
    constexpr std::size_t kRightSuffixes = 4;
    const std::vector<std::string> suffixes = {
        "IP6.ARPA",     "Ip6.ArPa",      "in-addr.arpa", "In-Addr.Arpa", "ip6.arpa",    "IN-ADDR.ARPA",
        "IP7.ARPA",     "IP6.ARPB",      "IP.ARPA",      "IP6ARPA",      "IN-ADDR.ARP", "INADDR.ARPA",
        "IN_ADDR.ARPA", "IN-ADDR.ARPAA", "XIP6.ARPA",    "ARPA",         "IP6..ARPA"};
    // Good labels for each family, the ends of each range among them.
    const std::vector<std::string> good_nibbles = {"0", "f", "9", "A", "a", "F", "7"};
    const std::vector<std::string> good_octets = {"0", "9", "255", "10", "7"};
    const std::vector<std::string> bad = {"",   "g",          "10",   "x",  "-", "/",   "256", "01",
                                          "1-", "4294967296", "\x1b", "ff", " ", "0x1", "F."};
    std::vector<std::string> names;
    for (std::size_t s = 0; s < suffixes.size(); ++s) {
        const std::string upper = [&] {
            std::string text = suffixes[s];
            for (char& c : text) {
                c = static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
            }
            return text;
        }();
        const std::vector<std::string>& good = upper.find("IP") != std::string::npos ? good_nibbles : good_octets;
        // Every position of a bad label with the suffixes right; the first
        // and the last with the suffixes off.
        for (std::size_t count = 0; count <= 34; ++count) {
            for (const char* root : {"", ".", ".."}) {
                std::string all_good;
                for (std::size_t i = 0; i < count; ++i) {
                    all_good += good[i % good.size()] + ".";
                }
                names.push_back(all_good + suffixes[s] + root);
                for (std::size_t position = 0; position < count; ++position) {
                    if (s >= kRightSuffixes && position != 0 && position + 1 != count) {
                        continue;
                    }
                    for (const std::string& label : bad) {
                        std::string name;
                        for (std::size_t i = 0; i < count; ++i) {
                            name += (i == position ? label : good[i % good.size()]) + ".";
                        }
                        names.push_back(name + suffixes[s] + root);
                    }
                }
            }
        }
    }
    names.insert(names.end(), {"", ".", "..", "arpa", ".arpa", "x.arpa", "1IP6.ARPA", "IP6.ARPA.IP6.ARPA",
                               "b._dns-sd._udp.0.2.0.192.in-addr.arpa", "1.2.3.x.in-addr.arpa"});
    return names;
}

TEST(Reasons, EveryNearMissAsTheReferenceSaysIt) {
    for (const std::string& name : near_misses()) {
        if (accepted(name)) {
            continue;
        }
        const std::string reason = reference::name_reason(name);
        ASSERT_EQ(revaddr(name),
                  std::make_pair(1, "revaddr: " + reference::shown(name) + ": " + reason + "\n"))
            << name;
        // revfile's fields hold no blank; one meant as a name ends in .ARPA.
        if (name.find_first_of(" \t\n") != std::string::npos || name.empty()) {
            continue;
        }
        std::string body = name;
        if (body.back() == '.') {
            body.pop_back();
        }
        for (char& c : body) {
            c = static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
        }
        const bool meant = body.size() >= 5 && body.compare(body.size() - 5, 5, ".ARPA") == 0;
        const std::string shown = reference::shown(name.substr(0, 64)) + (name.size() > 64 ? "..." : "");
        ASSERT_EQ(revfile(name), "revfile: -:1: " + shown + ": " + (meant ? reason : "not an address") + "\n")
            << name;
    }
}

}  // namespace
