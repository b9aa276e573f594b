// Fuzzes revfile's loop: the input's first four bytes choose how its reads
// are cut (and whether one fails), and the rest is the file. What it writes
// on each stream must be what the reference's plain model of the line rules
// gives.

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
    const int status = reference::revfile_lines(text, "-", expected_out, expected_err, 64 * 1024);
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
