// Fuzzes the commands' argument loops: the input, split at its NUL bytes,
// is the argument list of revptr, of revzone and of revaddr. The lines
// written must be the reference lines of the arguments up to the first
// that the command refuses, and the status 1 there, else 0; revaddr says
// the reference's reason for it, and revzone one line naming it.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "command.h"
#include "fuzz_check.h"
#include "reference.h"

namespace {

// Turns the input into one argument vector, drives three command loops with it, and compares the
// text captured from each with text built from the reference functions. The entry point splits the
// input and checks revptr::run itself, then passes the same strings and vector to
// check_zones_and_names for run_zones and run_names. The vector holds pointers into those strings,
// so they must stay unchanged until the last command has run; only slot 0, the command's name, is
// rewritten in between.
struct Run {
    std::string out;
    std::string err;
    int status;
};

template <class Command>
Run run(Command command) {
    char* written[2] = {nullptr, nullptr};
    std::size_t length[2] = {0, 0};
    std::FILE* out = open_memstream(&written[0], &length[0]);
    std::FILE* err = open_memstream(&written[1], &length[1]);
    FUZZ_CHECK(out != nullptr && err != nullptr);
    const int status = command(out, err);
    std::fclose(out);  // the status-1 path leaves the flush to the caller
    std::fclose(err);
    // Reads the buffers only after both fclose calls, since open_memstream settles the pointer and
    // length at a flush or close. Copying by length keeps any NUL byte written in the comparison.
    Run result{std::string(written[0], length[0]), std::string(written[1], length[1]), status};
    std::free(written[0]);
    std::free(written[1]);
    return result;
}

std::string prefix_text(const reference::Ipv6Bytes& six, const reference::Ipv4Bytes& four, int family,
                        unsigned length) {
    return (family == 6 ? reference::write_rfc5952(six) : reference::write_ipv4(four)) + "/" +
           std::to_string(length);
}

void check_zones_and_names(const std::vector<std::string>& arguments, std::vector<const char*>& argv) {
    std::string zones;
    std::string names;
    const std::string* refused_zone = nullptr;
    const std::string* refused_name = nullptr;
    for (const std::string& argument : arguments) {
        reference::Ipv6Bytes six{};
        reference::Ipv4Bytes four{};
        unsigned length = 0;
        // After the first refused prefix, family stays 0 and nothing more is added to zones, but
        // the loop goes on, because the names side stops at a refusal of its own.
        const int family = refused_zone == nullptr ? reference::parse_prefix(argument, six, four, length) : 0;
        if (family != 0) {
            for (const std::string& zone :
                 family == 6 ? reference::ipv6_zones(six, length) : reference::ipv4_zones(four, length)) {
                zones += zone + "\n";
            }
        } else if (refused_zone == nullptr) {
            refused_zone = &argument;
        }
        if (refused_name != nullptr) {
            continue;
        }
        // The zone parse below runs only when this one gives 0, so a text that both accept is
        // expected as a bare address, without a length.
        const int name = reference::parse_reverse_name(argument, six, four);
        if (name != 0) {
            names += (name == 6 ? reference::write_rfc5952(six) : reference::write_ipv4(four)) + "\n";
        } else if (const int zone = reference::parse_reverse_zone(argument, six, four, length); zone != 0) {
            names += prefix_text(six, four, zone, length) + "\n";
        } else {
            refused_name = &argument;
        }
    }
    argv[0] = "revzone";
    const Run zone_run = run([&](std::FILE* out, std::FILE* err) {
        return revptr::run_zones(static_cast<int>(argv.size()), argv.data(), out, err);
    });
    FUZZ_CHECK(zone_run.out == zones && zone_run.status == (refused_zone != nullptr ? 1 : 0));
    if (refused_zone != nullptr) {
        const std::string head = "revzone: " + reference::shown(*refused_zone) + ": ";
        // The head comparison fails on empty output, so back() is not reached then. The first line
        // feed being the last byte means exactly one line; the wording of the reason is left
        // unchecked.
        FUZZ_CHECK(zone_run.err.compare(0, head.size(), head) == 0 && zone_run.err.back() == '\n' &&
                   zone_run.err.find('\n') == zone_run.err.size() - 1);
    } else {
        FUZZ_CHECK(zone_run.err.empty());
    }
    argv[0] = "revaddr";
    const Run name_run = run([&](std::FILE* out, std::FILE* err) {
        return revptr::run_names(static_cast<int>(argv.size()), argv.data(), out, err);
    });
    FUZZ_CHECK(name_run.out == names && name_run.status == (refused_name != nullptr ? 1 : 0));
    FUZZ_CHECK(name_run.err == (refused_name == nullptr ? std::string()
                                                        : "revaddr: " + reference::shown(*refused_name) + ": " +
                                                              reference::name_reason(*refused_name) + "\n"));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // Starting with one empty string makes empty input a single empty argument, and n NUL bytes n
    // + 1 arguments: "a", NUL, NUL, "b" gives "a", "" and "b".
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
        // Pointers are taken only once splitting is over, as growing the vector could move the
        // strings.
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

    // This command takes no error stream, so the captured error text is not compared.
    const Run address_run = run([&](std::FILE* out, std::FILE*) {
        return revptr::run(static_cast<int>(argv.size()), argv.data(), out);
    });
    FUZZ_CHECK(address_run.status == expected_status);
    FUZZ_CHECK(address_run.out == expected);
    check_zones_and_names(arguments, argv);
    return 0;
}
