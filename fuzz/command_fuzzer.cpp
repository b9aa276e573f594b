// Fuzzes the command's argument loop: the input, split at its NUL bytes,
// is the argument list. The lines written must be the reference lines of the
// arguments up to the first that neither family accepts, and the status 1
// there, else 0.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "command.h"
#include "fuzz_check.h"
#include "reference.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::vector<std::string> arguments(1);
    for (std::size_t i = 0; i < size; ++i) {
        if (data[i] == 0) {
            arguments.emplace_back();
        } else {
            arguments.back() += static_cast<char>(data[i]);
        }
    }
    std::vector<const char*> argv{"revptr"};
    for (const std::string& argument : arguments) {
        argv.push_back(argument.c_str());
    }

    std::string expected;
    int expected_status = 0;
    for (const std::string& argument : arguments) {
        reference::Ipv6Bytes six{};
        reference::Ipv4Bytes four{};
        if (reference::parse_ipv6(argument, six)) {
            expected += reference::ipv6_name(six);
        } else if (reference::parse_ipv4(argument, four)) {
            expected += reference::ipv4_name(four);
        } else {
            expected_status = 1;
            break;
        }
    }

    char* written = nullptr;
    std::size_t length = 0;
    std::FILE* out = open_memstream(&written, &length);
    FUZZ_CHECK(out != nullptr);
    const int status = revptr::run(static_cast<int>(argv.size()), argv.data(), out);
    std::fclose(out);  // the status-1 path leaves the flush to the caller
    FUZZ_CHECK(status == expected_status);
    FUZZ_CHECK(std::string(written, length) == expected);
    std::free(written);
    return 0;
}
