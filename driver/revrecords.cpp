// revrecords DIRECTORY PREFIX...: the PTR records of every zone that the
// prefixes serve, from the host lines of standard input, one file a zone in
// DIRECTORY, for the zone's own file to $INCLUDE beside its SOA and NS.
//
// The zones served are each prefix's reverse zones, as revzone names them,
// but that an IPv4 prefix of 25 to 31 bits is one classless (RFC 2317)
// child zone, FIRST/LENGTH.PARENT. Lines follow revfile's rules (CRLF,
// blank and "#" lines skipped, fields split at blanks): an address, then
// the host its record points to; later fields, aliases or a comment, are
// ignored, as in hosts(5). A line's first two fields must lie within its
// first 64 KiB. Each address goes to the most specific zone served that
// holds it; one in none is named and left out.
//
// Each zone's file is NAME.ptr (the zone's name, "/" written as "-"):
// "$ORIGIN NAME." and then "OWNER IN PTR HOST." for each of its hosts, in
// address order. A classless child's parent gets NAME.cname beside it:
// "$ORIGIN PARENT." and "N IN CNAME N.FIRST/LENGTH" for every address of
// the block, so that the child's hosts need nothing more of the parent.
//
// A refused line (not an address, no host, a host that is not a domain
// name, an address already given) is named, and then no file is replaced.
// Otherwise every file is written beside its final name and synced, and
// only once all are, renamed over the old ones: a name server reading at
// any moment, even after a crash between two renames, sees each file whole,
// old or new. Statuses: 0, 1 when a line was refused, 2 for trouble (a
// prefix refused, input unreadable, a file that could not be written).

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "addrtext.h"
#include "command.h"
#include "loop.h"
#include "reasons.h"

namespace revptr {
namespace {

constexpr std::size_t kReadSize = 64 * 1024;
constexpr std::size_t kWriteSize = 64 * 1024;
constexpr std::size_t kShownField = 64;
constexpr std::size_t kNameRoom = ADDRTEXT_REVERSE_NAME_SIZE;
constexpr std::size_t kLongestHost = 253;  // without its final dot
constexpr std::uint32_t kNoZone = UINT32_MAX;

// A list that grows as the lines come, each allocation checked. For
// trivially copyable items only: it moves them with realloc.
template <class T>
class List {
public:
    List() = default;
    List(const List&) = delete;
    List& operator=(const List&) = delete;
    ~List() { std::free(items_); }

    bool append(const T* items, std::size_t count) {
        if (count > capacity_ - count_ && !reserve(count_ + count)) {
            return false;
        }
        std::memcpy(static_cast<void*>(items_ + count_), items, count * sizeof(T));
        count_ += count;
        return true;
    }
    bool push(const T& item) { return append(&item, 1); }
    // count items, those past the ones held all zero bytes.
    bool resize(std::size_t count) {
        const std::size_t held = count_;
        if (count > held) {
            if (!reserve(count)) {
                return false;
            }
            std::memset(static_cast<void*>(items_ + held), 0, (count - held) * sizeof(T));
        }
        count_ = count;
        return true;
    }
    void shrink_to(std::size_t count) { count_ = count; }

    T* begin() { return items_; }
    T* end() { return items_ + count_; }
    T& operator[](std::size_t i) { return items_[i]; }
    const T& operator[](std::size_t i) const { return items_[i]; }
    std::size_t size() const { return count_; }

private:
    // Room for at least count items, growing by half at a time.
    bool reserve(std::size_t count) {
        if (count <= capacity_) {
            return true;
        }
        std::size_t capacity = capacity_ < 64 ? 64 : capacity_ + capacity_ / 2;
        capacity = capacity < count ? count : capacity;
        if (capacity > SIZE_MAX / sizeof(T)) {
            return false;
        }
        T* const grown = static_cast<T*>(std::realloc(static_cast<void*>(items_), capacity * sizeof(T)));
        if (grown == nullptr) {
            return false;
        }
        items_ = grown;
        capacity_ = capacity;
        return true;
    }

    T* items_ = nullptr;
    std::size_t count_ = 0;
    std::size_t capacity_ = 0;
};

// An address's bits as two numbers, the most significant first (IPv4's 32
// at the top of high), so that addresses compare and mask as integers.
struct Bits {
    std::uint64_t high;
    std::uint64_t low;
};

Bits bits_of(const addrtext::AddressBuffer& address) {
    Bits bits{0, 0};
    for (int i = 0; i < 8; ++i) {
        bits.high = bits.high << 8 | address.bytes[i];
        bits.low = bits.low << 8 | address.bytes[8 + i];
    }
    return bits;
}

addrtext::AddressBuffer address_of(Bits bits) {
    addrtext::AddressBuffer address;
    for (int i = 7; i >= 0; --i, bits.high >>= 8, bits.low >>= 8) {
        address.bytes[i] = static_cast<unsigned char>(bits.high);
        address.bytes[8 + i] = static_cast<unsigned char>(bits.low);
    }
    return address;
}

// The first length bits, zeros past them.
Bits masked(Bits bits, unsigned length) {
    if (length <= 64) {
        return {length == 0 ? 0 : bits.high & ~std::uint64_t{0} << (64 - length), 0};
    }
    return {bits.high, length == 128 ? bits.low : bits.low & ~std::uint64_t{0} << (128 - length)};
}

bool before(Bits a, Bits b) {
    return a.high != b.high ? a.high < b.high : a.low < b.low;
}

bool same(Bits a, Bits b) {
    return a.high == b.high && a.low == b.low;
}

// What orders the zones and finds one: its family, its address bits (zeros
// past its length), and its length, on a label boundary or, for a classless
// child, 25 to 31.
struct ZoneKey {
    int family;
    Bits prefix;
    unsigned length;
};

bool zone_before(const ZoneKey& a, const ZoneKey& b) {
    if (a.family != b.family) {
        return a.family < b.family;
    }
    return !same(a.prefix, b.prefix) ? before(a.prefix, b.prefix) : a.length < b.length;
}

struct Zone {
    ZoneKey key;
    char name[kNameRoom];
};

bool is_classless(const Zone& zone) {
    return zone.key.family == AF_INET && zone.key.length > 24 && zone.key.length < 32;
}

// One host line kept: its address, its zone, its line number, and its host,
// without a final dot, in the hosts' text.
struct Record {
    Bits address;
    std::uint32_t zone;
    std::uint32_t line;
    std::uint32_t host;
    std::uint8_t host_length;
    std::uint8_t family;
};

bool same_address(const Record& a, const Record& b) {
    return a.family == b.family && same(a.address, b.address);
}

// A later line with an address already given.
struct Duplicate {
    std::uint32_t line;
    std::uint32_t first;
    std::uint32_t record;
};

bool is_blank(char c) {
    return c == ' ' || c == '\t';
}

// The first blank from p on, or end. Whole words of 8 bytes are searched
// first for their lowest byte below 0x21, which a borrow cannot hide (the
// flags above it may be wrong); one that is not a blank is the field's.
const char* next_blank(const char* p, const char* end) {
    while (end - p >= 8) {
        std::uint64_t word = 0;
        for (int i = 0; i < 8; ++i) {
            word |= static_cast<std::uint64_t>(static_cast<unsigned char>(p[i])) << (8 * i);
        }
        std::uint64_t low = (word - 0x2121212121212121u) & ~word & 0x8080808080808080u;
        if (low == 0) {
            p += 8;
            continue;
        }
        int byte = 0;
        while ((low & 0x80) == 0) {
            low >>= 8;
            ++byte;
        }
        p += byte;
        if (is_blank(*p)) {
            return p;
        }
        ++p;
    }
    while (p != end && !is_blank(*p)) {
        ++p;
    }
    return p;
}

// The bytes a host's label may hold: letters, digits, "-" and "_"; built
// from the strings, for any character set.
struct LabelBytes {
    bool allowed[256];
};

constexpr LabelBytes make_label_bytes() {
    LabelBytes table{};
    const char bytes[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789-_";
    for (std::size_t i = 0; i + 1 < sizeof bytes; ++i) {
        table.allowed[static_cast<unsigned char>(bytes[i])] = true;
    }
    return table;
}

constexpr LabelBytes kLabelBytes = make_label_bytes();

// A domain name: labels of 1 to 63 letters, digits, "-" or "_", joined by
// dots, at most 253 bytes, then at most one final dot.
bool is_host_name(const char* host, std::size_t length) {
    if (length != 0 && host[length - 1] == '.') {
        --length;
    }
    if (length == 0 || length > kLongestHost) {
        return false;
    }
    std::size_t label = 0;
    for (std::size_t i = 0; i < length; ++i) {
        const char c = host[i];
        if (c == '.') {
            if (label == 0) {
                return false;
            }
            label = 0;
            continue;
        }
        if (!kLabelBytes.allowed[static_cast<unsigned char>(c)] || ++label > 63) {
            return false;
        }
    }
    return label != 0;
}

class Records {
public:
    explicit Records(std::FILE* err) : err_(err) {}

    int take_prefixes(int count, const char* const* prefixes);
    int read_lines(int fd);
    bool refused() const { return refused_; }
    bool ran_out() const { return ran_out_; }
    bool find_duplicates();
    int write_files(const char* directory);

private:
    std::uint32_t place(int family, Bits address);
    void take_line(const char* p, const char* end);
    void say(const char* text, std::size_t length, const char* reason);
    void say_address(int family, Bits address);
    bool say_out_of_memory();

    std::FILE* err_;
    List<Zone> zones_;
    // Per family (IPv6 first), the zone lengths served, longest first.
    unsigned lengths_[2][40] = {};
    unsigned length_count_[2] = {};
    List<Record> records_;
    List<char> hosts_;
    unsigned long long line_ = 1;  // the number of the line being read
    bool refused_ = false;
    bool ran_out_ = false;  // of memory, or of the 32 bits that count lines and hosts
};

// "revrecords: -:N: ", then the text shown, cut after 64 bytes, then ": " and the reason.
void Records::say(const char* text, std::size_t length, const char* reason) {
    Message message(err_);
    message.put("revrecords: -:");
    message.put_number(line_);
    message.put(": ");
    if (text != nullptr) {
        message.put_shown(text, length < kShownField ? length : kShownField);
        message.put(length > kShownField ? "...: " : ": ");
    }
    message.put(reason);
    message.put("\n");
    message.end();
}

bool Records::say_out_of_memory() {
    Message message(err_);
    message.put("revrecords: -: ");
    message.put(std::strerror(ENOMEM));
    message.put("\n");
    message.end();
    return false;
}

int Records::take_prefixes(int count, const char* const* prefixes) {
    for (int i = 0; i < count; ++i) {
        Zone zone{};
        addrtext::AddressBuffer prefix{};
        unsigned length = 0;
        zone.key.family = addrtext::parse_prefix(prefixes[i], prefix, length);
        zone.key.prefix = bits_of(prefix);
        if (zone.key.family == 0) {
            const char* detail = "";
            const char* const reason = prefix_refusal(prefixes[i], detail);
            say_refused(err_, "revrecords", prefixes[i], reason, detail);
            return 2;
        }
        if (zone.key.family == AF_INET && length > 24 && length < 32) {
            zone.key.length = length;
            addrtext::classless_zone(AF_INET, prefix, length, zone.name, sizeof zone.name);
            if (!zones_.push(zone)) {
                say_out_of_memory();
                return 2;
            }
            continue;
        }
        const std::size_t zones = addrtext::reverse_zone_count(zone.key.family, length);
        for (std::size_t z = 0; z < zones; ++z) {
            Zone each{};
            each.key.family = zone.key.family;
            addrtext::reverse_zone(zone.key.family, prefix, length, z, each.name, sizeof each.name);
            addrtext::AddressBuffer own{};  // the zone's own bits
            addrtext::parse_reverse_zone(each.name, own, each.key.length);
            each.key.prefix = bits_of(own);
            if (!zones_.push(each)) {
                say_out_of_memory();
                return 2;
            }
        }
    }
    std::sort(zones_.begin(), zones_.end(),
              [](const Zone& a, const Zone& b) { return zone_before(a.key, b.key); });
    Zone* const kept = std::unique(zones_.begin(), zones_.end(), [](const Zone& a, const Zone& b) {
        return !zone_before(a.key, b.key) && !zone_before(b.key, a.key);
    });
    zones_.shrink_to(static_cast<std::size_t>(kept - zones_.begin()));
    for (const Zone& zone : zones_) {
        const int f = zone.key.family == AF_INET6 ? 0 : 1;
        unsigned* const lengths = lengths_[f];
        if (std::find(lengths, lengths + length_count_[f], zone.key.length) == lengths + length_count_[f]) {
            lengths[length_count_[f]++] = zone.key.length;
        }
    }
    for (int f = 0; f < 2; ++f) {
        std::sort(lengths_[f], lengths_[f] + length_count_[f], [](unsigned a, unsigned b) { return a > b; });
    }
    return 0;
}

// The most specific zone served that holds the address, or kNoZone.
std::uint32_t Records::place(int family, Bits address) {
    const int f = family == AF_INET6 ? 0 : 1;
    for (unsigned i = 0; i < length_count_[f]; ++i) {
        const ZoneKey key{family, masked(address, lengths_[f][i]), lengths_[f][i]};
        const Zone* const found =
            std::lower_bound(zones_.begin(), zones_.end(), key,
                             [](const Zone& zone, const ZoneKey& k) { return zone_before(zone.key, k); });
        if (found != zones_.end() && !zone_before(key, found->key)) {
            return static_cast<std::uint32_t>(found - zones_.begin());
        }
    }
    return kNoZone;
}

// One line, [p, end), without its line end.
void Records::take_line(const char* p, const char* end) {
    if (ran_out_) {
        return;
    }
    while (p != end && is_blank(*p)) {
        ++p;
    }
    if (p == end || *p == '#') {
        return;
    }
    const char* const field = p;
    p = next_blank(p, end);
    const auto field_length = static_cast<std::size_t>(p - field);
    addrtext::AddressBuffer address{};
    const int family = addrtext::parse_any_n(field, field_length, address);
    if (family == 0) {
        refused_ = true;
        say(field, field_length, "not an address");
        return;
    }
    while (p != end && is_blank(*p)) {
        ++p;
    }
    if (p == end || *p == '#') {
        refused_ = true;
        say(nullptr, 0, "no host name");
        return;
    }
    const char* const host = p;
    p = next_blank(p, end);
    std::size_t host_length = static_cast<std::size_t>(p - host);
    if (!is_host_name(host, host_length)) {
        refused_ = true;
        say(host, host_length, "not a host name");
        return;
    }
    Record record{};
    record.address = bits_of(address);
    record.zone = place(family, record.address);
    if (record.zone == kNoZone) {
        say_address(family, record.address);
        return;
    }
    if (host[host_length - 1] == '.') {
        --host_length;
    }
    record.family = static_cast<std::uint8_t>(family == AF_INET6 ? 6 : 4);
    record.line = static_cast<std::uint32_t>(line_);
    record.host = static_cast<std::uint32_t>(hosts_.size());
    record.host_length = static_cast<std::uint8_t>(host_length);
    // Lines and hosts are counted in 32 bits; past them, as past memory,
    // the run ends replacing nothing.
    if (line_ > UINT32_MAX || hosts_.size() > UINT32_MAX - kLongestHost ||
        !hosts_.append(host, host_length) || !records_.push(record)) {
        say_out_of_memory();
        ran_out_ = true;
    }
}

// "ADDRESS: in no zone", the address in RFC 5952 text.
void Records::say_address(int family, Bits address) {
    char text[ADDRTEXT_ADDRESS_TEXT_SIZE];
    const std::size_t length = addrtext::format_address(family, address_of(address), text, sizeof text);
    say(text, length, "in no zone");
}

int Records::read_lines(int fd) {
    char* const buffer = static_cast<char*>(std::malloc(kReadSize));
    if (buffer == nullptr) {
        say_out_of_memory();
        return 2;
    }
    std::size_t held = 0;
    bool skipping = false;  // the rest of a line longer than the buffer
    for (;;) {
        long got;
        do {
            got = static_cast<long>(read(fd, buffer + held, kReadSize - held));
        } while (got < 0 && errno == EINTR);
        if (got < 0) {
            const int error = errno;
            std::free(buffer);
            Message message(err_);
            message.put("revrecords: -: ");
            message.put(std::strerror(error));
            message.put("\n");
            message.end();
            return 2;
        }
        const char* p = buffer;
        const char* const last = buffer + held + got;
        for (const char* feed;
             (feed = static_cast<const char*>(std::memchr(p, '\n', static_cast<std::size_t>(last - p)))) !=
             nullptr;
             p = feed + 1, ++line_) {
            if (!skipping) {
                take_line(p, feed != p && feed[-1] == '\r' ? feed - 1 : feed);
            }
            skipping = false;
        }
        if (got == 0) {
            if (p != last && !skipping) {
                take_line(p, last);  // the last line, without a line feed
            }
            break;
        }
        if (skipping) {
            p = last;
        } else if (p == buffer && last == buffer + kReadSize) {
            // A line longer than the buffer: its fields from what is here.
            take_line(p, last);
            skipping = true;
            p = last;
        }
        held = static_cast<std::size_t>(last - p);
        std::memmove(buffer, p, held);
    }
    std::free(buffer);
    return 0;
}

bool Records::find_duplicates() {
    std::sort(records_.begin(), records_.end(), [](const Record& a, const Record& b) {
        if (a.family != b.family) {
            return a.family < b.family;
        }
        return !same(a.address, b.address) ? before(a.address, b.address) : a.line < b.line;
    });
    List<Duplicate> duplicates;
    for (std::size_t i = 1, first = 0; i < records_.size(); ++i) {
        if (!same_address(records_[i], records_[first])) {
            first = i;
        } else if (!duplicates.push(
                       {records_[i].line, records_[first].line, static_cast<std::uint32_t>(i)})) {
            return say_out_of_memory();
        }
    }
    std::sort(duplicates.begin(), duplicates.end(),
              [](const Duplicate& a, const Duplicate& b) { return a.line < b.line; });
    for (const Duplicate& duplicate : duplicates) {
        const Record& record = records_[duplicate.record];
        char text[ADDRTEXT_ADDRESS_TEXT_SIZE];
        const int family = record.family == 6 ? AF_INET6 : AF_INET;
        addrtext::format_address(family, address_of(record.address), text, sizeof text);
        Message message(err_);
        message.put("revrecords: -:");
        message.put_number(duplicate.line);
        message.put(": ");
        message.put(text);
        message.put(": also on line ");
        message.put_number(duplicate.first);
        message.put("\n");
        message.end();
        refused_ = true;
    }
    return true;
}

// The files of a run: each written beside its final name (".NAME.PID~"),
// synced and closed, and all renamed at the end; on trouble, the ones
// written so far are removed and the old ones stand.
class Files {
public:
    Files(const char* directory, std::FILE* err)
        : directory_(directory), err_(err), block_(static_cast<char*>(std::malloc(kWriteSize))) {}
    Files(const Files&) = delete;
    Files& operator=(const Files&) = delete;
    ~Files() {
        for (std::size_t i = committed_; i < names_.size(); ++i) {
            char path[kPathRoom];
            temporary_path(i, path);
            unlink(path);
        }
        if (fd_ >= 0) {
            close(fd_);
        }
        std::free(block_);
    }

    // Starts the file NAME plus ending, "/" in NAME written as "-".
    bool begin(const char* name, const char* ending);
    void put(const char* text, std::size_t length) {
        while (length != 0) {
            if (used_ == kWriteSize) {
                flush();
            }
            const std::size_t part = std::min(length, kWriteSize - used_);
            std::memcpy(block_ + used_, text, part);
            used_ += part;
            text += part;
            length -= part;
        }
    }
    void put(const char* text) { put(text, std::strlen(text)); }
    // Room for size bytes at the end of the block, written there by the
    // caller and then kept with wrote(size).
    char* room(std::size_t size) {
        if (kWriteSize - used_ < size) {
            flush();
        }
        return block_ + used_;
    }
    void wrote(std::size_t size) { used_ += size; }
    bool finish();
    bool commit();

private:
    static constexpr std::size_t kFileRoom = kNameRoom + 8;
    static constexpr std::size_t kPathRoom = 4096 + kFileRoom + 32;

    struct Name {
        char file[kFileRoom];
    };

    void flush();
    bool fail(const char* file, int error);
    bool final_path(std::size_t i, char* path) const;
    void temporary_path(std::size_t i, char* path) const;

    const char* directory_;
    std::FILE* err_;
    List<Name> names_;
    std::size_t committed_ = 0;
    int fd_ = -1;
    int error_ = 0;
    std::size_t used_ = 0;
    char* block_;
};

bool Files::final_path(std::size_t i, char* path) const {
    const int written = std::snprintf(path, kPathRoom, "%s/%s", directory_, names_[i].file);
    return written > 0 && static_cast<std::size_t>(written) < kPathRoom;
}

void Files::temporary_path(std::size_t i, char* path) const {
    std::snprintf(path, kPathRoom, "%s/.%s.%ld~", directory_, names_[i].file, static_cast<long>(getpid()));
}

bool Files::fail(const char* file, int error) {
    Message message(err_);
    message.put("revrecords: ");
    message.put_shown(directory_);
    message.put("/");
    message.put_shown(file);
    message.put(": ");
    message.put(std::strerror(error));
    message.put("\n");
    message.end();
    return false;
}

bool Files::begin(const char* name, const char* ending) {
    Name each{};
    std::snprintf(each.file, sizeof each.file, "%s%s", name, ending);
    std::replace(each.file, each.file + std::strlen(each.file), '/', '-');
    if (block_ == nullptr || !names_.push(each)) {
        return fail(each.file, ENOMEM);
    }
    char path[kPathRoom];
    if (!final_path(names_.size() - 1, path)) {
        names_.shrink_to(names_.size() - 1);
        return fail(each.file, ENAMETOOLONG);
    }
    temporary_path(names_.size() - 1, path);
    // A new file, never one that is there (a link someone put in its place
    // is not followed); one left by an earlier run of the same number goes.
    // The umask decides its mode, as for any file.
    const int flags = O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC;
    fd_ = open(path, flags, 0666);
    if (fd_ < 0 && errno == EEXIST && unlink(path) == 0) {
        fd_ = open(path, flags, 0666);
    }
    if (fd_ < 0) {
        const int error = errno;
        names_.shrink_to(names_.size() - 1);
        return fail(each.file, error);
    }
    error_ = 0;
    used_ = 0;
    return true;
}

void Files::flush() {
    for (const char* p = block_; error_ == 0 && p != block_ + used_;) {
        const long wrote = static_cast<long>(write(fd_, p, static_cast<std::size_t>(block_ + used_ - p)));
        if (wrote < 0 && errno != EINTR) {
            error_ = errno;
        } else if (wrote > 0) {
            p += wrote;
        }
    }
    used_ = 0;
}

bool Files::finish() {
    flush();
    if (error_ == 0 && fsync(fd_) != 0) {
        error_ = errno;
    }
    if (close(fd_) != 0 && error_ == 0) {
        error_ = errno;
    }
    fd_ = -1;
    return error_ == 0 || fail(names_[names_.size() - 1].file, error_);
}

bool Files::commit() {
    for (; committed_ < names_.size(); ++committed_) {
        char from[kPathRoom];
        char to[kPathRoom];
        temporary_path(committed_, from);
        final_path(committed_, to);
        if (std::rename(from, to) != 0) {
            return fail(names_[committed_].file, errno);
        }
    }
    // The renames themselves reach the disk.
    const int fd = open(directory_, O_RDONLY | O_CLOEXEC);
    if (fd >= 0) {
        fsync(fd);
        close(fd);
    }
    return true;
}

int Records::write_files(const char* directory) {
    // The records, in address order, grouped by zone: each zone's first
    // place in order, counted, then each record put at its zone's next.
    List<std::uint32_t> starts;
    List<std::uint32_t> next;
    List<std::uint32_t> order;
    if (!starts.resize(zones_.size() + 1) || !next.resize(zones_.size()) || !order.resize(records_.size())) {
        say_out_of_memory();
        return 2;
    }
    for (const Record& record : records_) {
        ++starts[record.zone + 1];
    }
    for (std::size_t z = 0; z < zones_.size(); ++z) {
        starts[z + 1] += starts[z];
        next[z] = starts[z];
    }
    for (std::size_t i = 0; i < records_.size(); ++i) {
        order[next[records_[i].zone]++] = static_cast<std::uint32_t>(i);
    }
    Files files(directory, err_);
    for (std::uint32_t z = 0; z < zones_.size(); ++z) {
        const Zone& zone = zones_[z];
        if (!files.begin(zone.name, ".ptr")) {
            return 2;
        }
        files.put("$ORIGIN ");
        files.put(zone.name);
        files.put(".\n");
        for (std::uint32_t k = starts[z]; k != starts[z + 1]; ++k) {
            const Record* const record = &records_[order[k]];
            // "OWNER IN PTR HOST.", straight into the block.
            const char kType[] = " IN PTR ";
            char* const line = files.room(kNameRoom + sizeof kType + kLongestHost + 2);
            const int family = record->family == 6 ? AF_INET6 : AF_INET;
            char* out = line + addrtext::owner_name(family, address_of(record->address), zone.key.length,
                                                    line, kNameRoom);
            std::memcpy(out, kType, sizeof kType - 1);
            out += sizeof kType - 1;
            std::memcpy(out, hosts_.begin() + record->host, record->host_length);
            out += record->host_length;
            *out++ = '.';
            *out++ = '\n';
            files.wrote(static_cast<std::size_t>(out - line));
        }
        if (!files.finish()) {
            return 2;
        }
        if (is_classless(zone)) {
            char parent[kNameRoom];
            addrtext::reverse_zone(AF_INET, address_of(zone.key.prefix), 24, 0, parent, sizeof parent);
            if (!files.begin(zone.name, ".cname")) {
                return 2;
            }
            files.put("$ORIGIN ");
            files.put(parent);
            files.put(".\n");
            // The child's part of its name: "FIRST/LENGTH".
            const char* const child = zone.name;
            const std::size_t child_length = static_cast<std::size_t>(std::strchr(child, '.') - child);
            const auto first = static_cast<unsigned>(zone.key.prefix.high >> 32 & 0xFF);
            for (unsigned n = first; n < first + (1u << (32 - zone.key.length)); ++n) {
                char number[4];
                const int digits = std::snprintf(number, sizeof number, "%u", n);
                files.put(number, static_cast<std::size_t>(digits));
                files.put(" IN CNAME ");
                files.put(number, static_cast<std::size_t>(digits));
                files.put(".");
                files.put(child, child_length);
                files.put("\n");
            }
            if (!files.finish()) {
                return 2;
            }
        }
    }
    return files.commit() ? 0 : 2;
}

}  // namespace

int run_records(int argc, const char* const* argv, int in, std::FILE* err) {
    if (argc < 3) {
        Message message(err);
        message.put("revrecords: usage: revrecords DIRECTORY PREFIX...\n");
        message.end();
        return 2;
    }
    Records records(err);
    int status = records.take_prefixes(argc - 2, argv + 2);
    if (status == 0) {
        status = records.read_lines(in);
    }
    if (status == 0 && records.ran_out()) {
        status = 2;
    }
    if (status == 0 && !records.find_duplicates()) {
        status = 2;
    }
    if (status == 0 && records.refused()) {
        status = 1;
    }
    if (status == 0) {
        status = records.write_files(argv[1]);
    }
    return status;
}

}  // namespace revptr

#ifndef REVPTR_NO_MAIN
int main(int argc, char** argv) {
    revptr::prepare_output_streams();
    return revptr::run_records(argc, argv, 0, stderr);
}
#endif
