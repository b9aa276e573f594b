// Microbenchmarks of parsing and of writing one line, over one table of
// input shapes: on each kernel this CPU has, side by side in one run
// (KERNEL/ENTRY/SHAPE), and the C library's inet_pton on the same
// addresses, a black box for an anchor.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

#include "addrtext.h"
#include "kernels.h"

#if __has_include(<arpa/inet.h>)
#include <arpa/inet.h>
#define REVPTR_ANCHOR_INET_PTON 1
#endif

namespace {

struct Shape {
    const char* name;
    int family;
    std::string text;
};

const Shape kShapes[] = {
    {"ipv6/full", AF_INET6, "2001:0db8:85a3:0000:0000:8a2e:0370:7334"},
    {"ipv6/short-groups", AF_INET6, "2001:db8:85a3:0:0:8a2e:370:7334"},
    {"ipv6/compressed", AF_INET6, "2001:db8::1"},
    {"ipv6/loopback", AF_INET6, "::1"},
    {"ipv6/ipv4-tail", AF_INET6, "::ffff:192.0.2.128"},
    // What the command's first attempt sees for every IPv4 argument.
    {"ipv6/refused-dotted-quad", AF_INET6, "192.0.2.128"},
    {"ipv6/refused-fifth-digit", AF_INET6, "2001:db8:12345::"},
    {"ipv6/refused-ninth-group", AF_INET6, "1:2:3:4:5:6:7:8:9"},
    {"ipv6/refused-128KiB-of-colons", AF_INET6, std::string(128 * 1024 - 1, ':')},
    {"ipv6/refused-128KiB-of-digits", AF_INET6, std::string(128 * 1024 - 1, '1')},
    {"ipv4/dotted-quad", AF_INET, "192.0.2.128"},
    {"ipv4/short-parts", AF_INET, "1.2.3.4"},
    {"ipv4/refused-above-255", AF_INET, "192.0.2.256"},
    {"ipv4/refused-128KiB-of-dots", AF_INET, std::string(128 * 1024 - 1, '.')},
};

using addrtext::kernels::Kernel;

void parse(benchmark::State& state, const Kernel* kernel, const Shape& shape) {
    addrtext::AddressBuffer buffer{};
    for (auto _ : state) {
        benchmark::DoNotOptimize(kernel->parse_address(shape.family, shape.text.c_str(), buffer));
        benchmark::ClobberMemory();
    }
}

void parse_any(benchmark::State& state, const Kernel* kernel, const Shape& shape) {
    addrtext::AddressBuffer buffer{};
    for (auto _ : state) {
        benchmark::DoNotOptimize(kernel->parse_any_n(shape.text.data(), shape.text.size(), buffer));
        benchmark::ClobberMemory();
    }
}

#ifdef REVPTR_ANCHOR_INET_PTON
void inet(benchmark::State& state, const Shape& shape) {
    addrtext::AddressBuffer buffer{};
    for (auto _ : state) {
        benchmark::DoNotOptimize(inet_pton(shape.family, shape.text.c_str(), buffer.bytes));
        benchmark::ClobberMemory();
    }
}
#endif

void format(benchmark::State& state, const Kernel* kernel, int family, const char* text) {
    addrtext::AddressBuffer address{};
    addrtext::parse_address(family, text, address);
    char name[ADDRTEXT_REVERSE_NAME_SIZE];
    for (auto _ : state) {
        benchmark::DoNotOptimize(kernel->reverse_name(family, address, name, sizeof name));
        benchmark::ClobberMemory();
    }
}

void parse_name(benchmark::State& state, const Kernel* kernel, const char* name) {
    addrtext::AddressBuffer address{};
    for (auto _ : state) {
        benchmark::DoNotOptimize(kernel->parse_reverse_name(name, address));
        benchmark::ClobberMemory();
    }
}

const bool registered = [] {
    std::printf("kernel in use: %s\n", addrtext_kernel_name());
    addrtext::kernels::Available kernels[8];
    const std::size_t count = addrtext::kernels::available(kernels, 8);
    for (std::size_t k = 0; k < count && k < 8; ++k) {
        if (!kernels[k].usable) {
            continue;
        }
        const Kernel* kernel = kernels[k].kernel;
        const std::string at = std::string(kernel->name) + "/";
        for (const Shape& shape : kShapes) {
            benchmark::RegisterBenchmark((at + "parse/" + shape.name).c_str(), parse, kernel, shape);
        }
        for (const Shape& shape : kShapes) {
            benchmark::RegisterBenchmark((at + "parse_any_n/" + shape.name).c_str(), parse_any, kernel,
                                         shape);
        }
        benchmark::RegisterBenchmark((at + "reverse_name/ipv6").c_str(), format, kernel, AF_INET6,
                                     "2001:db8:85a3::8a2e:370:7334");
        benchmark::RegisterBenchmark((at + "reverse_name/ipv4").c_str(), format, kernel, AF_INET,
                                     "192.0.2.128");
        benchmark::RegisterBenchmark(
            (at + "parse_reverse_name/ipv6").c_str(), parse_name, kernel,
            "4.3.3.7.0.7.3.0.E.2.A.8.0.0.0.0.0.0.0.0.3.A.5.8.8.B.D.0.1.0.0.2.IP6.ARPA");
        benchmark::RegisterBenchmark((at + "parse_reverse_name/ipv4").c_str(), parse_name, kernel,
                                     "128.2.0.192.IN-ADDR.ARPA");
    }
#ifdef REVPTR_ANCHOR_INET_PTON
    for (const Shape& shape : kShapes) {
        benchmark::RegisterBenchmark((std::string("inet_pton/parse/") + shape.name).c_str(), inet, shape);
    }
#endif
    return true;
}();

}  // namespace

BENCHMARK_MAIN();
