// Microbenchmarks of parsing and of writing one line, over one table of
// input shapes.

#include <benchmark/benchmark.h>

#include <string>

#include "addrtext.h"
#include "reverse_name.h"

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

void parse(benchmark::State& state, const Shape& shape) {
    addrtext::AddressBuffer buffer{};
    for (auto _ : state) {
        benchmark::DoNotOptimize(addrtext::parse_address(shape.family, shape.text.c_str(), buffer));
        benchmark::ClobberMemory();
    }
}

void format(benchmark::State& state, std::size_t (*format_name)(const addrtext::AddressBuffer&, char*),
            int family, const char* text) {
    addrtext::AddressBuffer address{};
    addrtext::parse_address(family, text, address);
    char line[revptr::kNameMaxLength];
    for (auto _ : state) {
        benchmark::DoNotOptimize(format_name(address, line));
        benchmark::ClobberMemory();
    }
}

const bool registered = [] {
    for (const Shape& shape : kShapes) {
        benchmark::RegisterBenchmark((std::string("parse/") + shape.name).c_str(), parse, shape);
    }
    benchmark::RegisterBenchmark("format/ipv6", format, revptr::format_ipv6_name, AF_INET6,
                                 "2001:db8:85a3::8a2e:370:7334");
    benchmark::RegisterBenchmark("format/ipv4", format, revptr::format_ipv4_name, AF_INET, "192.0.2.128");
    return true;
}();

}  // namespace

BENCHMARK_MAIN();
