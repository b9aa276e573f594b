// Fuzzes revfile's loop. The input's first four bytes choose how its reads
// are cut, and the next four where a read fails, if one does (bit 31: at a
// byte offset anywhere in the file, a long line's middle included) or
// whether the file goes through run_files and the descriptor reader instead
// (bit 30: a memory file opened by name, and standard output a memory
// file too, so that the blocks are of the size for a regular file). The
// rest is the file. What is
// written on each stream must be what the reference's plain model of the
// line rules gives. The build reads into a buffer of REVPTR_READ_SIZE bytes
// (1 KiB), so that short inputs hold lines longer than it.

#include <sys/mman.h>
#include <unistd.h>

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

constexpr std::uint32_t kFails = 0x80000000u;
constexpr std::uint32_t kByName = 0x40000000u;

struct Reads {
    const char* data;
    std::size_t size;
    std::size_t at;
    std::uint32_t state;
    bool fails;
    std::size_t fail_at;  // the first read at or past this offset fails
    bool failed;
};

long cut_read(void* context, char* into, std::size_t size) {
    auto& reads = *static_cast<Reads*>(context);
    if (reads.fails && reads.at >= reads.fail_at) {
        reads.failed = true;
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

struct Streams {
    char* written[2] = {nullptr, nullptr};
    std::size_t length[2] = {0, 0};
    std::FILE* out;
    std::FILE* err;
    Streams() {
        out = open_memstream(&written[0], &length[0]);
        err = open_memstream(&written[1], &length[1]);
        FUZZ_CHECK(out != nullptr && err != nullptr);
    }
    void check(const std::string& expected_out, const std::string& expected_err) {
        std::fclose(out);
        std::fclose(err);
        FUZZ_CHECK(std::string(written[0], length[0]) == expected_out);
        FUZZ_CHECK(std::string(written[1], length[1]) == expected_err);
        std::free(written[0]);
        std::free(written[1]);
    }
};

// The file through run_files: a memory file, named by its descriptor; and
// standard output another, a regular file, so that revfile writes 64 KiB
// blocks there (into the memory streams elsewhere, 4 KiB ones).
void check_by_name(const std::string& text, std::uint32_t seed) {
    const int fd = memfd_create("revfile-fuzz-in", 0);
    const int out_fd = memfd_create("revfile-fuzz-out", 0);
    FUZZ_CHECK(fd >= 0 && out_fd >= 0);
    FUZZ_CHECK(write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size()));
    const std::string name = "/proc/self/fd/" + std::to_string(fd);
    // With the seed's low bit, a file that is not there comes first.
    const char* const missing = "/proc/self/fd/-1";
    const char* const argv[] = {"revfile", (seed & 1) != 0 ? missing : name.c_str(), name.c_str()};
    const int argc = (seed & 1) != 0 ? 3 : 2;
    std::FILE* const out = fdopen(out_fd, "w+");
    FUZZ_CHECK(out != nullptr);
    std::setvbuf(out, nullptr, _IONBF, 0);
    Streams streams;
    const int status = revptr::run_files(argc, argv, out, streams.err);
    close(fd);
    std::string written(static_cast<std::size_t>(lseek(out_fd, 0, SEEK_END)), '\0');
    FUZZ_CHECK(pread(out_fd, &written[0], written.size(), 0) == static_cast<ssize_t>(written.size()));
    std::fclose(out);
    std::string expected_out;
    std::string expected_err = (seed & 1) != 0 ? std::string("revfile: ") + missing + ": " + std::strerror(ENOENT) + "\n" : "";
    const int lines_status = reference::revfile_lines(text, name, expected_out, expected_err, REVPTR_READ_SIZE);
    FUZZ_CHECK(status == ((seed & 1) != 0 ? 2 : lines_status));
    FUZZ_CHECK(written == expected_out);
    streams.check("", expected_err);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 8) {
        return 0;
    }
    std::uint32_t seed = 0;
    std::uint32_t failure = 0;
    std::memcpy(&seed, data, 4);
    std::memcpy(&failure, data + 4, 4);
    std::string text(reinterpret_cast<const char*>(data) + 8, size - 8);
    if ((failure & kFails) == 0 && (failure & kByName) != 0) {
        check_by_name(text, seed);
        return 0;
    }
    Reads reads{text.data(), text.size(), 0, seed, (failure & kFails) != 0,
                (failure & 0xFFFFFu) % (text.size() + 1), false};

    Streams streams;
    const revptr::ReadOutcome outcome =
        revptr::run_lines(revptr::ByteSource{cut_read, &reads}, "-", streams.out, streams.err);

    // With a failed read, the lines whose line feed came before it stand,
    // and so does what was read of a longer line after them, which was
    // already begun; a shorter one is left out.
    std::string expected_out;
    std::string expected_err;
    int status = 0;
    if (reads.failed) {
        reference::revfile_lines_until(text, reads.at, "-", expected_out, expected_err, REVPTR_READ_SIZE);
    } else {
        status = reference::revfile_lines(text, "-", expected_out, expected_err, REVPTR_READ_SIZE);
    }
    if (reads.failed) {
        expected_err += std::string("revfile: -: ") + std::strerror(EIO) + "\n";
        FUZZ_CHECK(outcome == revptr::ReadOutcome::kUnreadable);
    } else {
        FUZZ_CHECK(outcome ==
                   (status == 0 ? revptr::ReadOutcome::kConverted : revptr::ReadOutcome::kRefused));
    }
    streams.check(expected_out, expected_err);
    return 0;
}
