// Fuzzes revrecords: the input's lines up to the first empty one are the
// prefixes, the rest the host lines. The status, standard error and every
// file written must be what a plain model of the rules gives, with the
// reference's parsers, zones and names: the zones of each prefix (one
// classless child for an IPv4 prefix of 25 to 31 bits), each address in
// the longest zone that holds it, bit by bit, owners cut from its name.

#include <dirent.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "command.h"
#include "fuzz_check.h"
#include "reference.h"

namespace {

struct Address {
    int family = 0;  // 6 or 4
    unsigned char bytes[16] = {};
    bool operator<(const Address& other) const {
        return family != other.family ? family < other.family : std::memcmp(bytes, other.bytes, 16) < 0;
    }
    bool operator==(const Address& other) const {
        return family == other.family && std::memcmp(bytes, other.bytes, 16) == 0;
    }
};

struct Zone {
    Address prefix;
    unsigned length = 0;
    std::string name;
    bool classless = false;
};

std::string text_of(const Address& address) {
    reference::Ipv6Bytes six{};
    std::memcpy(six.data(), address.bytes, 16);
    return address.family == 6 ? reference::write_rfc5952(six)
                               : reference::write_ipv4({address.bytes[0], address.bytes[1], address.bytes[2],
                                                        address.bytes[3]});
}

std::vector<std::string> labels_of(const Address& address) {
    return reference::name_labels(address.family, address.bytes);
}

bool holds(const Zone& zone, const Address& address) {
    if (zone.prefix.family != address.family) {
        return false;
    }
    for (unsigned bit = 0; bit < zone.length; ++bit) {
        if (reference::bit_at(zone.prefix.bytes, bit) != reference::bit_at(address.bytes, bit)) {
            return false;
        }
    }
    return true;
}

std::string owner_of(const Zone& zone, const Address& address) {
    const std::vector<std::string> labels = labels_of(address);
    if (zone.classless) {
        return labels[0];
    }
    const unsigned label = address.family == 6 ? 4 : 8;
    const std::size_t count = labels.size() - zone.length / label;
    if (count == 0) {
        return "@";
    }
    std::string owner = labels[0];
    for (std::size_t i = 1; i < count; ++i) {
        owner += "." + labels[i];
    }
    return owner;
}

// A domain name, by splitting it at its dots.
bool is_host(std::string host) {
    if (!host.empty() && host.back() == '.') {
        host.pop_back();
    }
    if (host.empty() || host.size() > 253) {
        return false;
    }
    std::size_t start = 0;
    for (;;) {
        const std::size_t dot = std::min(host.find('.', start), host.size());
        const std::string label = host.substr(start, dot - start);
        if (label.empty() || label.size() > 63 ||
            label.find_first_not_of("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789-_") !=
                std::string::npos) {
            return false;
        }
        if (dot == host.size()) {
            return true;
        }
        start = dot + 1;
    }
}

std::string cut(const std::string& field) {
    return reference::shown(field.substr(0, 64)) + (field.size() > 64 ? "..." : "");
}

// The zones of a prefix, or false for one the commands refuse.
bool zones_of(const std::string& text, std::vector<Zone>& zones) {
    reference::Ipv6Bytes six{};
    reference::Ipv4Bytes four{};
    unsigned length = 0;
    const int family = reference::parse_prefix(text, six, four, length);
    if (family == 0) {
        return false;
    }
    if (family == 4 && length > 24 && length < 32) {
        Zone zone;
        zone.prefix.family = 4;
        std::memcpy(zone.prefix.bytes, four.data(), 4);
        zone.length = length;
        zone.classless = true;
        zone.name = std::to_string(four[3]) + "/" + std::to_string(length) + "." +
                    reference::ipv4_zones({four[0], four[1], four[2], 0}, 24)[0];
        zones.push_back(zone);
        return true;
    }
    for (const std::string& name :
         family == 6 ? reference::ipv6_zones(six, length) : reference::ipv4_zones(four, length)) {
        Zone zone;
        zone.name = name;
        reference::Ipv6Bytes zone_six{};
        reference::Ipv4Bytes zone_four{};
        zone.prefix.family = reference::parse_reverse_zone(name, zone_six, zone_four, zone.length);
        std::memcpy(zone.prefix.bytes, family == 6 ? zone_six.data() : zone_four.data(),
                    family == 6 ? 16 : 4);
        zones.push_back(zone);
    }
    return true;
}

struct Host {
    Address address;
    std::string host;
    std::size_t line;
    std::size_t zone;
};

std::string file_name(const std::string& zone, const char* ending) {
    std::string name = zone + ending;
    std::replace(name.begin(), name.end(), '/', '-');
    return name;
}

// The model: the status, standard error, standard output (every zone's
// name, the folder being empty before), and the files by name.
int model(const std::vector<std::string>& prefixes, const std::string& text, std::string& err, std::string& out,
          std::map<std::string, std::string>& files) {
    std::vector<Zone> zones;
    for (const std::string& prefix : prefixes) {
        if (!zones_of(prefix, zones)) {
            err = "refused";  // the reason is revzone's, tested there
            return 2;
        }
    }
    std::sort(zones.begin(), zones.end(), [](const Zone& a, const Zone& b) { return a.name < b.name; });
    zones.erase(std::unique(zones.begin(), zones.end(),
                            [](const Zone& a, const Zone& b) { return a.name == b.name; }),
                zones.end());
    // A classless child or a /32 inside a classless child is refused.
    for (const Zone& outer : zones) {
        for (const Zone& inner : zones) {
            if (outer.classless && inner.prefix.family == 4 && inner.length > outer.length &&
                holds(outer, inner.prefix)) {
                err = "refused";
                return 2;
            }
        }
    }
    std::vector<Host> hosts;
    bool refused = false;
    std::size_t number = 0;
    for (std::size_t at = 0; at < text.size();) {
        ++number;
        const std::size_t feed = text.find('\n', at);
        std::string line = text.substr(at, feed == std::string::npos ? std::string::npos : feed - at);
        at = feed == std::string::npos ? text.size() : feed + 1;
        if (feed != std::string::npos && !line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        std::vector<std::string> fields;
        for (std::size_t start = line.find_first_not_of(" \t");
             start != std::string::npos && fields.size() < 2; start = line.find_first_not_of(" \t", start)) {
            const std::size_t end = std::min(line.find_first_of(" \t", start), line.size());
            fields.push_back(line.substr(start, end - start));
            start = end;
        }
        if (fields.empty() || fields[0][0] == '#') {
            continue;
        }
        const std::string prefix = "revrecords: -:" + std::to_string(number) + ": ";
        Address address;
        reference::Ipv6Bytes six{};
        reference::Ipv4Bytes four{};
        if (reference::parse_ipv6(fields[0], six)) {
            address.family = 6;
            std::memcpy(address.bytes, six.data(), 16);
        } else if (reference::parse_ipv4(fields[0], four)) {
            address.family = 4;
            std::memcpy(address.bytes, four.data(), 4);
        } else {
            err += prefix + cut(fields[0]) + ": not an address\n";
            refused = true;
            continue;
        }
        if (fields.size() < 2 || fields[1][0] == '#') {
            err += prefix + "no host name\n";
            refused = true;
            continue;
        }
        if (!is_host(fields[1])) {
            const bool ascii = std::all_of(fields[1].begin(), fields[1].end(),
                                           [](char c) { return static_cast<unsigned char>(c) < 0x80; });
            err += prefix + cut(fields[1]) +
                   (ascii ? ": not a host name\n" : ": not ASCII: write the host's A-label (xn--) form\n");
            refused = true;
            continue;
        }
        std::size_t best = zones.size();
        for (std::size_t z = 0; z < zones.size(); ++z) {
            if (holds(zones[z], address) && (best == zones.size() || zones[z].length > zones[best].length)) {
                best = z;
            }
        }
        if (best == zones.size()) {
            err += prefix + text_of(address) + ": in no zone\n";  // and kept, for its repeats
        }
        std::string host = fields[1];
        if (host.back() == '.') {
            host.pop_back();
        }
        hosts.push_back({address, host, number, best});
    }
    std::map<Address, std::size_t> first;
    for (const Host& host : hosts) {
        const auto found = first.find(host.address);
        if (found != first.end()) {
            err += "revrecords: -:" + std::to_string(host.line) + ": " + text_of(host.address) +
                   ": also on line " + std::to_string(found->second) + "\n";
            refused = true;
        } else {
            first[host.address] = host.line;
        }
    }
    if (refused) {
        return 1;
    }
    std::sort(hosts.begin(), hosts.end(), [](const Host& a, const Host& b) { return a.address < b.address; });
    std::vector<const Zone*> in_order;
    for (const Zone& zone : zones) {
        in_order.push_back(&zone);
    }
    std::sort(in_order.begin(), in_order.end(), [](const Zone* a, const Zone* b) {
        return a->prefix < b->prefix || (a->prefix == b->prefix && a->length < b->length);
    });
    for (const Zone* zone : in_order) {
        out += zone->name + "\n";
    }
    for (std::size_t z = 0; z < zones.size(); ++z) {
        std::string& file = files[file_name(zones[z].name, ".ptr")];
        file = "$ORIGIN " + zones[z].name + ".\n";
        for (const Host& host : hosts) {
            if (host.zone == z) {  // never those in no zone
                file += owner_of(zones[z], host.address) + " IN PTR " + host.host + ".\n";
            }
        }
        if (zones[z].classless) {
            std::string& parent = files[file_name(zones[z].name, ".cname")];
            const std::string child = zones[z].name.substr(0, zones[z].name.find('.'));
            parent = "$ORIGIN " + zones[z].name.substr(zones[z].name.find('.') + 1) + ".\n";
            const unsigned first_octet = zones[z].prefix.bytes[3];
            for (unsigned n = first_octet; n < first_octet + (1u << (32 - zones[z].length)); ++n) {
                parent += std::to_string(n) + " IN CNAME " + std::to_string(n) + "." + child + "\n";
            }
        }
    }
    return 0;
}

std::string read_whole(const std::string& path) {
    std::string text;
    std::FILE* file = std::fopen(path.c_str(), "rb");
    FUZZ_CHECK(file != nullptr);
    char chunk[4096];
    for (std::size_t n; (n = std::fread(chunk, 1, sizeof chunk, file)) > 0;) {
        text.append(chunk, n);
    }
    std::fclose(file);
    return text;
}

std::map<std::string, std::string> files_in(const std::string& folder, bool remove);
// The folder the runs write into, emptied before each, and removed when the
// fuzzer ends (its name has no destructor, to outlast the handler).
const char* scratch() {
    static char folder[4096];
    if (folder[0] == '\0') {
        const char* const tmp = std::getenv("TMPDIR");
        std::snprintf(folder, sizeof folder, "%s/revrecords-fuzz.XXXXXX",
                      tmp != nullptr && *tmp != '\0' ? tmp : "/tmp");
        FUZZ_CHECK(mkdtemp(folder) != nullptr);
        std::atexit([] {
            files_in(folder, true);
            rmdir(folder);
        });
    }
    return folder;
}

std::map<std::string, std::string> files_in(const std::string& folder, bool remove) {
    std::map<std::string, std::string> files;
    DIR* dir = opendir(folder.c_str());
    FUZZ_CHECK(dir != nullptr);
    while (const dirent* entry = readdir(dir)) {
        const std::string name = entry->d_name;
        if (name == "." || name == "..") {
            continue;
        }
        files[name] = remove ? "" : read_whole(folder + "/" + name);
        if (remove) {
            unlink((folder + "/" + name).c_str());
        }
    }
    closedir(dir);
    return files;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string input(reinterpret_cast<const char*>(data), size);
    const std::size_t split = input.find("\n\n");
    if (split == std::string::npos || input.size() > 8192) {
        return 0;
    }
    std::vector<std::string> prefixes;
    for (std::size_t at = 0; at <= split && prefixes.size() < 6;) {
        const std::size_t end = input.find('\n', at);
        prefixes.push_back(input.substr(at, end - at));
        at = end + 1;
    }
    if (prefixes.empty() || prefixes[0].find('\0') != std::string::npos) {
        return 0;
    }
    // Wide prefixes make many files; a few are enough to place among.
    std::size_t zones = 0;
    for (const std::string& prefix : prefixes) {
        std::vector<Zone> each;
        if (prefix.find('\0') != std::string::npos) {
            return 0;
        }
        zones += zones_of(prefix, each) ? each.size() : 0;
    }
    if (zones > 40) {
        return 0;
    }
    const std::string text = input.substr(split + 2);

    int pipe_ends[2];
    FUZZ_CHECK(pipe(pipe_ends) == 0);
    FUZZ_CHECK(write(pipe_ends[1], text.data(), text.size()) == static_cast<ssize_t>(text.size()));
    close(pipe_ends[1]);
    files_in(scratch(), true);
    std::vector<const char*> argv{"revrecords", scratch()};
    for (const std::string& prefix : prefixes) {
        argv.push_back(prefix.c_str());
    }
    char* written = nullptr;
    std::size_t length = 0;
    std::FILE* err = open_memstream(&written, &length);
    FUZZ_CHECK(err != nullptr);
    char* named = nullptr;
    std::size_t named_length = 0;
    std::FILE* out = open_memstream(&named, &named_length);
    FUZZ_CHECK(out != nullptr);
    const int status = revptr::run_records(static_cast<int>(argv.size()), argv.data(), pipe_ends[0], out, err);
    std::fclose(err);
    std::fclose(out);
    close(pipe_ends[0]);
    const std::string messages(written, length);
    std::free(written);
    const std::string names(named, named_length);
    std::free(named);

    std::string expected_err;
    std::string expected_out;
    std::map<std::string, std::string> expected_files;
    const int expected = model(prefixes, text, expected_err, expected_out, expected_files);
    FUZZ_CHECK(status == expected);
    if (expected != 2) {
        FUZZ_CHECK(messages == expected_err);
    }
    FUZZ_CHECK(names == expected_out);
    FUZZ_CHECK(files_in(scratch(), false) == expected_files);
    return 0;
}
