// Fuzzes revfile's loop: the input's first four bytes choose how its reads
// are cut (and whether one fails), and the rest is the file. What it writes
// on each stream must be what a plain model of the line rules gives, with
// the reference's names: every line split, its carriage return, blanks,
// comment, field and rest read the simple way, one at a time.

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "command.h"
#include "fuzz_check.h"
#include "reference.h"

namespace {

struct Reads {
    const char* data;
    std::size_t size;
    std::size_t at;
    std::uint32_t state;
    int fail_after;  // the read that fails, counting from 1; 0 for none
    int reads;
};

long cut_read(void* context, char* into, std::size_t size) {
    auto& reads = *static_cast<Reads*>(context);
    if (++reads.reads == reads.fail_after) {
        errno = EIO;
        return -1;
    }
    reads.state = reads.state * 1103515245u + 12345u;
    std::size_t take = 1 + (reads.state >> 16) % ((reads.state & 1) != 0 ? 7 : 300);
    take = std::min({take, size, reads.size - reads.at});
    std::memcpy(into, reads.data + reads.at, take);
    reads.at += take;
    return static_cast<long>(take);
}

std::string shown(const std::string& field) {
    std::string text;
    for (std::size_t i = 0; i < field.size() && i < 64; ++i) {
        const auto byte = static_cast<unsigned char>(field[i]);
        char hex[5];
        std::snprintf(hex, sizeof hex, "\\x%02x", byte);
        text += byte >= 0x20 && byte <= 0x7E ? std::string(1, field[i]) : std::string(hex);
    }
    return field.size() > 64 ? text + "..." : text;
}

// The rules, one line at a time, on the whole of text.
int model(const std::string& text, std::string& out, std::string& err) {
    int status = 0;
    std::size_t number = 0;
    for (std::size_t at = 0; at < text.size();) {
        ++number;
        const std::size_t feed = text.find('\n', at);
        std::string line = text.substr(at, feed == std::string::npos ? std::string::npos : feed - at);
        at = feed == std::string::npos ? text.size() : feed + 1;
        if (feed != std::string::npos && !line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        const std::size_t start = line.find_first_not_of(" \t");
        if (start == std::string::npos || line[start] == '#') {
            continue;
        }
        const std::size_t end = std::min(line.find_first_of(" \t", start), line.size());
        const std::string field = line.substr(start, end - start);
        reference::Ipv6Bytes six{};
        reference::Ipv4Bytes four{};
        std::string name;
        if (reference::parse_ipv6(field, six)) {
            name = reference::ipv6_name(six);
        } else if (reference::parse_ipv4(field, four)) {
            name = reference::ipv4_name(four);
        } else {
            err += "revfile: -:" + std::to_string(number) + ": " + shown(field) + ": not an address\n";
            status = 1;
            continue;
        }
        name.pop_back();
        out += name + line.substr(end) + "\n";
    }
    return status;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 4) {
        return 0;
    }
    std::uint32_t seed = 0;
    std::memcpy(&seed, data, 4);
    Reads reads{reinterpret_cast<const char*>(data) + 4, size - 4, 0, seed, 0, 0};
    if ((seed & 0x80000000u) != 0) {
        reads.fail_after = 1 + static_cast<int>(seed >> 24 & 0x0F);
    }

    char* written[2] = {nullptr, nullptr};
    std::size_t length[2] = {0, 0};
    std::FILE* out = open_memstream(&written[0], &length[0]);
    std::FILE* err = open_memstream(&written[1], &length[1]);
    FUZZ_CHECK(out != nullptr && err != nullptr);
    const revptr::ReadOutcome outcome =
        revptr::run_lines(revptr::ByteSource{cut_read, &reads}, "-", out, err);
    std::fclose(out);
    std::fclose(err);

    // With a failed read, the lines whose line feed came before it stand,
    // and nothing of the line after them.
    std::string text(reinterpret_cast<const char*>(data) + 4, size - 4);
    const bool failed = reads.fail_after != 0 && reads.reads >= reads.fail_after;
    if (failed) {
        const std::size_t feed = text.rfind('\n', reads.at == 0 ? std::string::npos : reads.at - 1);
        text = reads.at == 0 || feed == std::string::npos ? std::string() : text.substr(0, feed + 1);
    }
    std::string expected_out;
    std::string expected_err;
    const int status = model(text, expected_out, expected_err);
    if (failed) {
        expected_err += std::string("revfile: -: ") + std::strerror(EIO) + "\n";
        FUZZ_CHECK(outcome == revptr::ReadOutcome::kUnreadable);
    } else {
        FUZZ_CHECK(outcome ==
                   (status == 0 ? revptr::ReadOutcome::kConverted : revptr::ReadOutcome::kRefused));
    }
    FUZZ_CHECK(std::string(written[0], length[0]) == expected_out);
    FUZZ_CHECK(std::string(written[1], length[1]) == expected_err);
    std::free(written[0]);
    std::free(written[1]);
    return 0;
}
