// Runs every kernel this CPU has on the same input, each entry with
// kernels bounded and terminated, and stops where a kernel differs from
// the byte reader: in its result, a byte it stored or left, or errno.

#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "fuzz_check.h"
#include "kernel_agreement.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string differs = kernel_agreement::disagreement(data, size);
    if (!differs.empty()) {
        std::fprintf(stderr, "%s\n", differs.c_str());
    }
    FUZZ_CHECK(differs.empty());
    return 0;
}
