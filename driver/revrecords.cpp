// revrecords [OPTION]... DIRECTORY PREFIX...: the records of every zone that
// the prefixes serve, from host lines, one file a zone in DIRECTORY: the PTR
// records alone (NAME.ptr, for a zone file of the user's to $INCLUDE), or,
// given the SOA's names, whole zone files (NAME.zone) that a name server
// loads as they are.
//
// The zones served are each prefix's reverse zones, as revzone names them,
// but that an IPv4 prefix of 25 to 31 bits is one classless (RFC 2317)
// child zone, FIRST/LENGTH.PARENT. A classless child or a /32 inside
// another classless child is refused: its parent's CNAMEs would collide.
// Lines follow revfile's rules (CRLF, blank and "#" lines skipped, fields
// split at blanks): an address, then the host its record points to; later
// fields, aliases or a comment, are ignored, as in hosts(5). A line's first
// two fields must lie within its first 64 KiB. Each address goes to the
// most specific zone served that holds it; one in none is named and left
// out.
//
// NAME.ptr (the zone's name, "/" written as "-") holds "$ORIGIN NAME." and
// then "OWNER IN PTR HOST." for each of its hosts, in address order. A
// classless child's parent gets NAME.cname beside it: "$ORIGIN PARENT." and
// "N IN CNAME N.FIRST/LENGTH" for every address of the block. NAME.zone
// holds $ORIGIN, $TTL, the SOA, the NS records, the delegation of each
// served zone right below it, the CNAMEs of each classless child whose /24
// name it holds, and the PTR records as above.
//
// A refused line (not an address, no host, a host that is not a domain
// name, an address already given) is named, and then no file is replaced.
// A file whose bytes would not change is left as it is; the others are
// written beside their final names and synced, and only once all are,
// renamed over the old ones, so a name server reading at any moment, even
// after a crash between two renames, sees each file whole, old or new. The
// zones whose files changed go to standard output. Runs into one directory
// take turns (a lock on it). A run that would remove more than 30% of a
// zone's PTR records (of 10 or more), or empty a zone, is refused unless
// forced. --plan writes the changes as nsupdate's input instead. Statuses:
// 0, 1 when a line or a change was refused, 2 for trouble (an option or a
// prefix refused, input unreadable, a file that could not be written).

#include <dirent.h>
#include <fcntl.h>
#include <getopt.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "addrtext.h"
#include "command.h"
#include "loop.h"
#include "reasons.h"

namespace revptr {
namespace {

constexpr std::size_t kWindow = 64 * 1024;      // where a line's two fields must lie
constexpr std::size_t kReadSize = kWindow + 2;  // and the blank, or the CR LF, after them
constexpr std::size_t kWriteSize = 64 * 1024;
constexpr std::size_t kShownField = 64;
constexpr char kPast[] = "the address and host are not within the line's first 65,536 bytes";
constexpr std::size_t kNameRoom = ADDRTEXT_REVERSE_NAME_SIZE;
constexpr std::size_t kLongestHost = 253;  // without its final dot
constexpr std::size_t kFileRoom = kNameRoom + 8;
constexpr std::size_t kTemporaryRoom = kFileRoom + 32;  // ".FILE.PID~"
constexpr std::uint32_t kNoZone = UINT32_MAX;
// The guard: a zone of at least kGuardedRecords PTRs may lose at most
// kGuardPercent of them in one run.
constexpr std::uint64_t kGuardedRecords = 10;
constexpr std::uint64_t kGuardPercent = 30;
// An UPDATE message's records, counted at their longest (no compression),
// stay below DNS's 65,535 bytes.
constexpr std::size_t kUpdateBytes = 60000;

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
        if (count != 0) {
            std::memcpy(static_cast<void*>(items_ + count_), items, count * sizeof(T));
        }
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
    const T* begin() const { return items_; }
    const T* end() const { return items_ + count_; }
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

// Texts kept one after another, each ended by a NUL, found by their offsets.
class Texts {
public:
    bool add(const char* text, std::size_t length) {
        const std::uint32_t at = static_cast<std::uint32_t>(bytes_.size());
        const char nul = '\0';
        return bytes_.size() < UINT32_MAX - length - 1 && bytes_.append(text, length) && bytes_.push(nul) &&
               offsets_.push(at);
    }
    std::size_t size() const { return offsets_.size(); }
    const char* operator[](std::size_t i) const { return bytes_.begin() + offsets_[i]; }
    // In byte order, for a merge with another such list.
    void sort() {
        const char* const base = bytes_.begin();
        std::sort(offsets_.begin(), offsets_.end(),
                  [base](std::uint32_t a, std::uint32_t b) { return std::strcmp(base + a, base + b) < 0; });
    }

private:
    List<char> bytes_;
    List<std::uint32_t> offsets_;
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
    std::uint32_t argument;  // the first prefix that serves it
    std::uint32_t parent;    // the served zone that delegates it, or kNoZone
    char name[kNameRoom];
};

bool is_classless(const ZoneKey& key) {
    return key.family == AF_INET && key.length > 24 && key.length < 32;
}

// One host line kept: its address, its zone (kNoZone for none), where it
// was read, and its host, without a final dot, in the hosts' text.
struct Record {
    Bits address;
    std::uint32_t zone;
    std::uint32_t line;
    std::uint32_t host;
    std::uint16_t source;
    std::uint8_t host_length;
    std::uint8_t family;
};

bool same_address(const Record& a, const Record& b) {
    return a.family == b.family && same(a.address, b.address);
}

bool read_before(const Record& a, const Record& b) {
    return a.source != b.source ? a.source < b.source : a.line < b.line;
}

// A later line with an address already given: both records.
struct Duplicate {
    std::uint32_t record;
    std::uint32_t first;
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

bool has_high_byte(const char* text, std::size_t length) {
    for (std::size_t i = 0; i < length; ++i) {
        if (static_cast<unsigned char>(text[i]) >= 0x80) {
            return true;
        }
    }
    return false;
}

// The file of a zone: its name, "/" written as "-", then the ending.
void file_name(const char* zone, const char* ending, char* file) {
    std::snprintf(file, kFileRoom, "%s%s", zone, ending);
    std::replace(file, file + std::strlen(file), '/', '-');
}

// RFC 1982: whether serial a comes before b.
bool serial_before(std::uint32_t a, std::uint32_t b) {
    return a != b && static_cast<std::uint32_t>(b - a) < 0x80000000u;
}

// The next serial after old: today's YYYYMMDD00 (UTC) where that is later,
// else old plus 1.
std::uint32_t next_serial(std::uint32_t old) {
    const std::time_t now = std::time(nullptr);
    std::tm day{};
    std::uint32_t today = 1;
    if (gmtime_r(&now, &day) != nullptr) {
        today = static_cast<std::uint32_t>((day.tm_year + 1900) * 1000000u + (day.tm_mon + 1) * 10000u +
                                           day.tm_mday * 100u);
    }
    return serial_before(old, today) ? today : old + 1;
}

// What the options set.
struct Settings {
    const char* directory = nullptr;
    bool check = false;
    bool plan = false;
    bool force = false;
    bool remove_stale = false;
    List<const char*> hosts;  // files of host lines, "-" for standard input
    // Whole zones: the SOA's names, each with its final dot, and the NS
    // names, one after another, each ended by a NUL.
    char primary[kLongestHost + 2] = {};
    char contact[2 * kLongestHost + 2] = {};
    List<char> servers;
    unsigned long ttl = 3600;
    // RFC 1912's ranges: refresh and retry of hours, expiry of weeks, and a
    // minimum (now the negative answers' TTL) of a day.
    unsigned long refresh = 7200;
    unsigned long retry = 900;
    unsigned long expire = 1209600;
    unsigned long minimum = 86400;

    bool whole_zones() const { return primary[0] != '\0'; }
};

// "revrecords: NAME: REASON", for a file, a directory or a stream.
void say_failure(std::FILE* err, const char* name, const char* reason) {
    Message message(err);
    message.put("revrecords: ");
    message.put_shown(name);
    message.put(": ");
    message.put(reason);
    message.put("\n");
    message.end();
}

// Where a file's bytes go as they are made: into a new file, or compared
// with an old one's, so that a file that would not change is never written;
// or into memory, or a stream (a plan, the names of the zones changed).
class Sink {
public:
    Sink(char* block, char* old) : block_(block), old_(old) {}

    void into(int fd) { start(fd, false); }
    void against(int fd) { start(fd, true); }
    // Into memory instead, for bytes that are few.
    void capture(List<char>* bytes) {
        start(-1, false);
        capture_ = bytes;
    }
    void onto(std::FILE* stream) {
        start(-1, false);
        stream_ = stream;
    }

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
    void put_number(unsigned long value) {
        char digits[24];
        put(digits, static_cast<std::size_t>(std::snprintf(digits, sizeof digits, "%lu", value)));
    }
    // Room for size bytes at the end of the block, written there by the
    // caller and then kept with wrote(size).
    char* room(std::size_t size) {
        if (kWriteSize - used_ < size) {
            flush();
        }
        return block_ + used_;
    }
    void wrote(std::size_t size) { used_ += size; }
    // Compared so far, the old file differs: the rest need not be made.
    bool differs() const { return differs_ || error_ != 0; }
    // The rest out: written, or compared and the old file's end checked.
    // True where it was written, or where the old bytes were the same.
    bool finish() {
        flush();
        if (comparing_ && !differs()) {
            char one;
            const long got = read_all(&one, 1);
            differs_ = got != 0;
        }
        return error_ == 0 && !differs_;
    }
    int error() const { return error_; }

    void flush();

private:
    void start(int fd, bool comparing) {
        fd_ = fd;
        capture_ = nullptr;
        stream_ = nullptr;
        comparing_ = comparing;
        differs_ = false;
        error_ = 0;
        used_ = 0;
    }
    long read_all(char* into, std::size_t size);

    char* block_;
    char* old_;
    List<char>* capture_ = nullptr;
    std::FILE* stream_ = nullptr;
    int fd_ = -1;
    bool comparing_ = false;
    bool differs_ = false;
    int error_ = 0;
    std::size_t used_ = 0;
};

// Up to size bytes of the old file, fewer only at its end; -1 on an error.
long Sink::read_all(char* into, std::size_t size) {
    std::size_t got = 0;
    while (got < size) {
        const long part = static_cast<long>(read(fd_, into + got, size - got));
        if (part < 0 && errno == EINTR) {
            continue;
        }
        if (part < 0) {
            error_ = errno;
            return -1;
        }
        if (part == 0) {
            break;
        }
        got += static_cast<std::size_t>(part);
    }
    return static_cast<long>(got);
}

void Sink::flush() {
    if (capture_ != nullptr) {
        if (error_ == 0 && !capture_->append(block_, used_)) {
            error_ = ENOMEM;
        }
    } else if (stream_ != nullptr) {
        if (error_ == 0 && ((used_ != 0 && std::fwrite(block_, 1, used_, stream_) != used_) ||
                            std::fflush(stream_) != 0 || std::ferror(stream_) != 0)) {
            error_ = errno != 0 ? errno : EIO;
        }
    } else if (comparing_) {
        if (!differs()) {
            const long got = read_all(old_, used_);
            differs_ = got != static_cast<long>(used_) || std::memcmp(old_, block_, used_) != 0;
        }
    } else {
        for (const char* p = block_; error_ == 0 && p != block_ + used_;) {
            const long wrote = static_cast<long>(write(fd_, p, static_cast<std::size_t>(block_ + used_ - p)));
            if (wrote < 0 && errno != EINTR) {
                error_ = errno;
            } else if (wrote > 0) {
                p += wrote;
            }
        }
    }
    used_ = 0;
}

// The lines of an old file of ours, each without its line feed.
class LineReader {
public:
    LineReader(int fd, char* buffer) : fd_(fd), buffer_(buffer) {}
    // The next line; false at the end, or on an error (error() says) or a
    // line longer than the buffer.
    bool next(const char*& line, std::size_t& length);
    int error() const { return error_; }

private:
    int fd_;
    char* buffer_;
    std::size_t start_ = 0;
    std::size_t held_ = 0;
    bool ended_ = false;
    int error_ = 0;
};

bool LineReader::next(const char*& line, std::size_t& length) {
    for (;;) {
        const char* const from = buffer_ + start_;
        const char* const feed = static_cast<const char*>(std::memchr(from, '\n', held_ - start_));
        if (feed != nullptr) {
            line = from;
            length = static_cast<std::size_t>(feed - from);
            start_ += length + 1;
            return true;
        }
        if (ended_) {
            if (start_ == held_) {
                return false;
            }
            line = from;
            length = held_ - start_;
            start_ = held_;
            return true;
        }
        std::memmove(buffer_, from, held_ - start_);
        held_ -= start_;
        start_ = 0;
        if (held_ == kWriteSize) {
            error_ = EFBIG;
            return false;
        }
        long got;
        do {
            got = static_cast<long>(read(fd_, buffer_ + held_, kWriteSize - held_));
        } while (got < 0 && errno == EINTR);
        if (got < 0) {
            error_ = errno;
            return false;
        }
        ended_ = got == 0;
        held_ += static_cast<std::size_t>(got);
    }
}

// A record line of ours, "OWNER IN TYPE DATA", in its parts.
struct RecordLine {
    const char* owner;
    std::size_t owner_length;
    const char* type;
    std::size_t type_length;
    const char* data;
    std::size_t data_length;
};

bool split_record(const char* line, std::size_t length, RecordLine& record) {
    const char* const end = line + length;
    const char* space = static_cast<const char*>(std::memchr(line, ' ', length));
    if (space == nullptr || space == line || end - space < 5 || std::memcmp(space, " IN ", 4) != 0) {
        return false;
    }
    record.owner = line;
    record.owner_length = static_cast<std::size_t>(space - line);
    record.type = space + 4;
    space = static_cast<const char*>(std::memchr(record.type, ' ', static_cast<std::size_t>(end - record.type)));
    if (space == nullptr || space == record.type || space + 1 == end) {
        return false;
    }
    record.type_length = static_cast<std::size_t>(space - record.type);
    record.data = space + 1;
    record.data_length = static_cast<std::size_t>(end - record.data);
    return true;
}

bool is_type(const RecordLine& record, const char* type) {
    return record.type_length == std::strlen(type) && std::memcmp(record.type, type, record.type_length) == 0;
}

// The kinds of file a zone has.
enum class Kind { kPtr, kCname, kZone };

const char* ending_of(Kind kind) {
    return kind == Kind::kPtr ? ".ptr" : kind == Kind::kCname ? ".cname" : ".zone";
}

// What a plan or the guard learns of one zone's change.
struct Change {
    std::uint64_t held = 0;     // PTR records in the old file
    std::uint64_t removed = 0;  // of them, at addresses the new list lacks
};

class Run {
public:
    Run(const Settings& settings, int in, std::FILE* out, std::FILE* err)
        : settings_(settings), in_(in), out_(out), err_(err) {}
    Run(const Run&) = delete;
    Run& operator=(const Run&) = delete;
    ~Run() {
        if (directory_fd_ >= 0) {
            close(directory_fd_);
        }
        std::free(block_);
    }

    int take_prefixes(int count, const char* const* prefixes);
    int lock_directory();
    int read_sources();
    int judge();
    int write_zones();
    int plan();

private:
    std::uint32_t place(int family, Bits address) const;
    bool is_served(const char* file, bool& ours) const;
    void find_parents();
    bool read_lines(int fd, std::uint16_t number);
    // The name of a source of host lines, as its messages give it.
    const char* source_name(std::uint16_t source) const {
        return settings_.hosts.size() == 0 ? "-" : settings_.hosts[source];
    }
    void take_line(const char* p, const char* end, bool whole);
    void keep(int family, Bits address, const char* host, std::size_t host_length);
    void say(const char* text, std::size_t length, const char* reason);
    void say_address(int family, Bits address);
    void say_file(const char* file, const char* reason);
    void say_errno(const char* file, int error) { say_file(file, std::strerror(error)); }
    bool say_out_of_memory();
    bool find_duplicates();
    bool group_records();

    // The bytes of a zone's file of that kind, with the serial given.
    void make(std::uint32_t z, Kind kind, std::uint32_t serial, Sink& sink);
    void make_head(std::uint32_t z, Sink& sink);
    void make_delegations(std::uint32_t z, Sink& sink);
    void make_ptrs(std::uint32_t z, Sink& sink);
    void make_cnames(std::uint32_t z, std::uint32_t child, bool absolute, Sink& sink);
    // The file of that kind of a zone, compared with its old one, which is
    // opened into old (-1 for none) with its serial read: 1 when they
    // differ, 0 when the same, -1 on an error, said.
    int compare(std::uint32_t z, Kind kind, const char* file, int& old, std::uint32_t& serial);
    // The old file's records walked beside the new ones: the counts, and,
    // for a plan, its update lines. False on an error, said.
    bool walk(std::uint32_t z, Kind kind, const char* file, int old, Change& change, bool planning);
    bool guard_holds(std::uint32_t z, const Change& change);
    void plan_line(const char* verb, std::uint32_t z, const RecordLine& record, bool with_ttl);
    bool plan_others(std::uint32_t z, Texts& old_others);
    void plan_send();
    bool name_stale(bool remove);
    // The blocks the files are made in, and a flag for each zone, clear,
    // for the zones whose files change: false once out of memory, said.
    bool begin_changes(List<std::uint8_t>& changed);

    const Settings& settings_;
    int in_;
    std::FILE* out_;
    std::FILE* err_;
    int directory_fd_ = -1;
    List<Zone> zones_;
    // Per family (IPv6 first), the zone lengths served, longest first.
    unsigned lengths_[2][40] = {};
    unsigned length_count_[2] = {};
    List<Record> records_;
    List<char> hosts_;
    // The records of each zone in address order: order[starts[z]] on.
    List<std::uint32_t> starts_;
    List<std::uint32_t> order_;
    // The zones each zone delegates: children_[child_starts_[z]] on.
    List<std::uint32_t> child_starts_;
    List<std::uint32_t> children_;
    const char* source_name_ = "-";
    unsigned long long line_ = 1;  // the number of the line being read
    std::uint16_t source_ = 0;
    bool refused_ = false;
    bool refused_at_line_ = false;  // the long line being skipped
    bool ran_out_ = false;  // of memory, or of the 32 bits that count lines and hosts
    // Three blocks: the one made, an old file's, and the output's.
    char* block_ = nullptr;
    // A plan's message under way: its zone's name, and its records' bytes.
    Sink* plan_ = nullptr;
    std::uint32_t plan_zone_ = kNoZone;
    bool plan_open_ = false;
    std::size_t plan_bytes_ = 0;
};

// "revrecords: SOURCE:N: ", then the text shown, cut after 64 bytes, then ": " and the reason.
void Run::say(const char* text, std::size_t length, const char* reason) {
    Message message(err_);
    message.put("revrecords: ");
    message.put_shown(source_name_);
    message.put(":");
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

// "revrecords: DIRECTORY/FILE: REASON".
void Run::say_file(const char* file, const char* reason) {
    Message message(err_);
    message.put("revrecords: ");
    message.put_shown(settings_.directory);
    message.put("/");
    message.put_shown(file);
    message.put(": ");
    message.put(reason);
    message.put("\n");
    message.end();
}

bool Run::say_out_of_memory() {
    Message message(err_);
    message.put("revrecords: out of memory\n");
    message.end();
    return false;
}

bool Run::begin_changes(List<std::uint8_t>& changed) {
    if (block_ == nullptr) {
        block_ = static_cast<char*>(std::malloc(3 * kWriteSize));
    }
    return (block_ != nullptr && changed.resize(zones_.size())) || say_out_of_memory();
}

int Run::take_prefixes(int count, const char* const* prefixes) {
    for (int i = 0; i < count; ++i) {
        Zone zone{};
        addrtext::AddressBuffer prefix{};
        unsigned length = 0;
        zone.key.family = addrtext::parse_prefix(prefixes[i], prefix, length);
        zone.key.prefix = bits_of(prefix);
        zone.argument = static_cast<std::uint32_t>(i);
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
            Zone each = zone;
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
    // In order, a zone given twice kept once, under its first prefix.
    std::sort(zones_.begin(), zones_.end(), [](const Zone& a, const Zone& b) {
        return zone_before(a.key, b.key) || (!zone_before(b.key, a.key) && a.argument < b.argument);
    });
    Zone* const kept = std::unique(zones_.begin(), zones_.end(), [](const Zone& a, const Zone& b) {
        return !zone_before(a.key, b.key) && !zone_before(b.key, a.key);
    });
    zones_.shrink_to(static_cast<std::size_t>(kept - zones_.begin()));
    // A classless child, or a single address, inside another classless
    // child: the parent would need two CNAMEs at one owner, or a CNAME
    // beside a delegation, which no server loads. Those inside a zone come
    // right after it in order.
    for (std::size_t i = 0; i < zones_.size(); ++i) {
        const ZoneKey& outer = zones_[i].key;
        if (!is_classless(outer)) {
            continue;
        }
        for (std::size_t j = i + 1;
             j < zones_.size() && zones_[j].key.family == AF_INET && same(masked(zones_[j].key.prefix, outer.length), outer.prefix);
             ++j) {
            if (zones_[j].key.length > outer.length) {
                Message message(err_);
                message.put("revrecords: ");
                message.put_shown(prefixes[zones_[j].argument]);
                message.put(": inside the classless zone of ");
                message.put_shown(prefixes[zones_[i].argument]);
                message.put("\n");
                message.end();
                return 2;
            }
        }
    }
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
std::uint32_t Run::place(int family, Bits address) const {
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

// Each zone's parent: the most specific served zone above it that holds
// its name (for a classless child, that of its /24); then each zone's
// children, in order.
void Run::find_parents() {
    for (Zone& zone : zones_) {
        zone.parent = kNoZone;
        const int f = zone.key.family == AF_INET6 ? 0 : 1;
        const unsigned below = is_classless(zone.key) ? 25 : zone.key.length;
        for (unsigned i = 0; i < length_count_[f]; ++i) {
            const unsigned length = lengths_[f][i];
            if (length >= below || is_classless(ZoneKey{zone.key.family, Bits{}, length})) {
                continue;
            }
            const ZoneKey key{zone.key.family, masked(zone.key.prefix, length), length};
            const Zone* const found =
                std::lower_bound(zones_.begin(), zones_.end(), key,
                                 [](const Zone& z, const ZoneKey& k) { return zone_before(z.key, k); });
            if (found != zones_.end() && !zone_before(key, found->key)) {
                zone.parent = static_cast<std::uint32_t>(found - zones_.begin());
                break;
            }
        }
    }
}

bool Run::group_records() {
    // Each zone's first place in order, counted, then each record put at its
    // zone's next; those in no zone go last.
    const std::size_t count = zones_.size();
    List<std::uint32_t> next;
    if (!starts_.resize(count + 2) || !next.resize(count + 1) || !order_.resize(records_.size()) ||
        !child_starts_.resize(count + 2) || !children_.resize(count)) {
        return say_out_of_memory();
    }
    for (const Record& record : records_) {
        ++starts_[(record.zone == kNoZone ? count : record.zone) + 1];
    }
    for (std::size_t z = 0; z <= count; ++z) {
        starts_[z + 1] += starts_[z];
        next[z] = starts_[z];
    }
    for (std::size_t i = 0; i < records_.size(); ++i) {
        order_[next[records_[i].zone == kNoZone ? count : records_[i].zone]++] = static_cast<std::uint32_t>(i);
    }
    find_parents();
    for (const Zone& zone : zones_) {
        ++child_starts_[(zone.parent == kNoZone ? count : zone.parent) + 1];
    }
    for (std::size_t z = 0; z <= count; ++z) {
        child_starts_[z + 1] += child_starts_[z];
        next[z] = child_starts_[z];
    }
    for (std::size_t z = 0; z < count; ++z) {
        const std::uint32_t parent = zones_[z].parent;
        children_[next[parent == kNoZone ? count : parent]++] = static_cast<std::uint32_t>(z);
    }
    return true;
}

// One line, [p, end), without its line end; whole is false for the part of
// a line longer than the buffer that is held, from its start.
void Run::take_line(const char* p, const char* end, bool whole) {
    if (ran_out_) {
        return;
    }
    const char* const line = p;
    const auto within = [line](const char* q) { return static_cast<std::size_t>(q - line) <= kWindow; };
    const auto refuse = [this](const char* text, std::size_t length, const char* reason) {
        refused_ = true;
        say(text, length, reason);
    };
    while (p != end && is_blank(*p)) {
        ++p;
    }
    if (p == end && whole) {
        return;
    }
    if (p == end || !within(p + 1)) {
        return refuse(nullptr, 0, kPast);
    }
    if (*p == '#') {
        return;
    }
    const char* const field = p;
    p = next_blank(p, end);
    const auto field_length = static_cast<std::size_t>(p - field);
    if (!within(p) || (p == end && !whole)) {
        return refuse(nullptr, 0, kPast);
    }
    addrtext::AddressBuffer address{};
    const int family = addrtext::parse_any_n(field, field_length, address);
    if (family == 0) {
        return refuse(field, field_length, "not an address");
    }
    while (p != end && is_blank(*p)) {
        ++p;
    }
    if (p == end && whole) {
        return refuse(nullptr, 0, "no host name");
    }
    if (p == end || !within(p + 1)) {
        return refuse(nullptr, 0, kPast);
    }
    if (*p == '#') {
        return refuse(nullptr, 0, "no host name");
    }
    const char* const host = p;
    p = next_blank(p, end);
    const std::size_t host_length = static_cast<std::size_t>(p - host);
    if (!within(p) || (p == end && !whole)) {
        return refuse(nullptr, 0, kPast);
    }
    if (!is_host_name(host, host_length)) {
        return refuse(host, host_length,
            has_high_byte(host, host_length) ? "not ASCII: write the host's A-label (xn--) form"
                                             : "not a host name");
    }
    keep(family, bits_of(address), host, host_length);
}

// A host placed, or named as in no zone; kept either way, for its repeats.
void Run::keep(int family, Bits address, const char* host, std::size_t host_length) {
    Record record{};
    record.address = address;
    record.zone = place(family, address);
    if (record.zone == kNoZone) {
        say_address(family, address);
        host_length = 0;
    }
    if (host_length != 0 && host[host_length - 1] == '.') {
        --host_length;
    }
    record.family = static_cast<std::uint8_t>(family == AF_INET6 ? 6 : 4);
    record.line = static_cast<std::uint32_t>(line_);
    record.source = source_;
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
void Run::say_address(int family, Bits address) {
    char text[ADDRTEXT_ADDRESS_TEXT_SIZE];
    const std::size_t length = addrtext::format_address(family, address_of(address), text, sizeof text);
    say(text, length, "in no zone");
}

// The host lines of each --hosts file in turn, or of standard input.
int Run::read_sources() {
    const std::size_t count = settings_.hosts.size() == 0 ? 1 : settings_.hosts.size();
    if (count > UINT16_MAX) {
        Message message(err_);
        message.put("revrecords: more than 65,535 host files\n");
        message.end();
        return 2;
    }
    for (std::size_t i = 0; i < count; ++i) {
        const char* const name = source_name(static_cast<std::uint16_t>(i));
        const bool is_standard_input = std::strcmp(name, "-") == 0;
        const int fd = is_standard_input ? in_ : open(name, O_RDONLY | O_CLOEXEC);
        if (fd < 0) {
            say_failure(err_, name, std::strerror(errno));
            return 2;
        }
        const bool read = read_lines(fd, static_cast<std::uint16_t>(i));
        if (!is_standard_input) {
            close(fd);
        }
        if (!read) {
            return 2;
        }
    }
    return ran_out_ ? 2 : 0;
}

bool Run::read_lines(int fd, std::uint16_t number) {
    source_name_ = source_name(number);
    source_ = number;
    line_ = 1;
    char* const buffer = static_cast<char*>(std::malloc(kReadSize));
    if (buffer == nullptr) {
        ran_out_ = true;
        return say_out_of_memory();
    }
    std::size_t held = 0;
    bool skipping = false;  // the rest of a line longer than the buffer
    // Of a line longer than the buffer, whether all of it so far was blank
    // (so that it is judged at its end), and whether the last byte held was
    // a carriage return, which a line feed may end.
    bool blank = false;
    bool carriage_return = false;
    const auto rest_blank = [&](const char* from, const char* to, bool ends_line) {
        if (carriage_return && from != to) {
            blank = false;  // the return was inside the line
        }
        for (const char* q = from; blank && q != to; ++q) {
            blank = is_blank(*q) || (*q == '\r' && q + 1 == to);
        }
        carriage_return = blank && from != to && to[-1] == '\r' && !ends_line;
        if (!blank && skipping && !refused_at_line_) {
            refused_ = true;
            refused_at_line_ = true;
            say(nullptr, 0, kPast);
        }
    };
    for (;;) {
        long got;
        do {
            got = static_cast<long>(read(fd, buffer + held, kReadSize - held));
        } while (got < 0 && errno == EINTR);
        if (got < 0) {
            const int error = errno;
            std::free(buffer);
            say_failure(err_, source_name_, std::strerror(error));
            return false;
        }
        const char* p = buffer;
        const char* const last = buffer + held + got;
        for (const char* feed;
             (feed = static_cast<const char*>(std::memchr(p, '\n', static_cast<std::size_t>(last - p)))) !=
             nullptr;
             p = feed + 1, ++line_) {
            if (!skipping) {
                take_line(p, feed != p && feed[-1] == '\r' ? feed - 1 : feed, true);
            } else if (blank) {
                rest_blank(p, feed, true);
            }
            skipping = false;
        }
        if (got == 0) {
            if (p != last && !skipping) {
                take_line(p, last, true);  // the last line, without a line feed
            }
            break;
        }
        if (skipping) {
            if (blank) {
                rest_blank(p, last, false);
            }
            p = last;
        } else if (p == buffer && last == buffer + kReadSize) {
            // A line longer than the buffer: its fields from what is here,
            // or, if it is blank so far, from the rest of it.
            refused_at_line_ = false;
            blank = true;
            carriage_return = false;
            rest_blank(p, last, false);
            if (!blank) {
                take_line(p, last, false);
            }
            skipping = true;
            p = last;
        }
        held = static_cast<std::size_t>(last - p);
        std::memmove(buffer, p, held);
    }
    std::free(buffer);
    return true;
}

bool Run::find_duplicates() {
    std::sort(records_.begin(), records_.end(), [](const Record& a, const Record& b) {
        if (a.family != b.family) {
            return a.family < b.family;
        }
        return !same(a.address, b.address) ? before(a.address, b.address) : read_before(a, b);
    });
    List<Duplicate> duplicates;
    for (std::size_t i = 1, first = 0; i < records_.size(); ++i) {
        if (!same_address(records_[i], records_[first])) {
            first = i;
        } else if (!duplicates.push({static_cast<std::uint32_t>(i), static_cast<std::uint32_t>(first)})) {
            return say_out_of_memory();
        }
    }
    std::sort(duplicates.begin(), duplicates.end(), [this](const Duplicate& a, const Duplicate& b) {
        return read_before(records_[a.record], records_[b.record]);
    });
    for (const Duplicate& duplicate : duplicates) {
        const Record& record = records_[duplicate.record];
        const Record& first = records_[duplicate.first];
        char text[ADDRTEXT_ADDRESS_TEXT_SIZE];
        const int family = record.family == 6 ? AF_INET6 : AF_INET;
        addrtext::format_address(family, address_of(record.address), text, sizeof text);
        Message message(err_);
        message.put("revrecords: ");
        message.put_shown(source_name(record.source));
        message.put(":");
        message.put_number(record.line);
        message.put(": ");
        message.put(text);
        if (first.source == record.source) {
            message.put(": also on line ");
        } else {
            message.put(": also on ");
            message.put_shown(source_name(first.source));
            message.put(":");
        }
        message.put_number(first.line);
        message.put("\n");
        message.end();
        refused_ = true;
    }
    return true;
}

int Run::judge() {
    if (!find_duplicates()) {
        return 2;
    }
    if (refused_) {
        return 1;
    }
    return group_records() ? 0 : 2;
}

int Run::lock_directory() {
    directory_fd_ = open(settings_.directory, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    int error = directory_fd_ < 0 ? errno : 0;
    if (error == 0 && flock(directory_fd_, LOCK_EX | LOCK_NB) != 0) {
        if (errno == EWOULDBLOCK) {
            Message message(err_);
            message.put("revrecords: ");
            message.put_shown(settings_.directory);
            message.put(": waiting for another run into it\n");
            message.end();
            while (flock(directory_fd_, LOCK_EX) != 0 && errno == EINTR) {
            }
        } else {
            error = errno;
        }
    }
    if (error != 0) {
        say_failure(err_, settings_.directory, std::strerror(error));
        return 2;
    }
    return 0;
}

void Run::make_ptrs(std::uint32_t z, Sink& sink) {
    const Zone& zone = zones_[z];
    for (std::uint32_t k = starts_[z]; k != starts_[z + 1] && !sink.differs(); ++k) {
        const Record* const record = &records_[order_[k]];
        // "OWNER IN PTR HOST.", straight into the block.
        const char kType[] = " IN PTR ";
        char* const line = sink.room(kNameRoom + sizeof kType + kLongestHost + 2);
        const int family = record->family == 6 ? AF_INET6 : AF_INET;
        char* out = line + addrtext::owner_name(family, address_of(record->address), zone.key.length, line,
                                                kNameRoom);
        std::memcpy(out, kType, sizeof kType - 1);
        out += sizeof kType - 1;
        std::memcpy(out, hosts_.begin() + record->host, record->host_length);
        out += record->host_length;
        *out++ = '.';
        *out++ = '\n';
        sink.wrote(static_cast<std::size_t>(out - line));
    }
}

// The CNAMEs of a classless child, in the zone z that holds its /24 name:
// "N IN CNAME N.FIRST/LENGTH" relative to the /24 (its .cname file), or in
// a zone file, the owner relative to z and the target absolute.
void Run::make_cnames(std::uint32_t z, std::uint32_t c, bool absolute, Sink& sink) {
    const Zone& child = zones_[c];
    // The child's part of its name, "FIRST/LENGTH", and the /24's name.
    const char* const part = child.name;
    const std::size_t part_length = static_cast<std::size_t>(std::strchr(part, '.') - part);
    const char* const parent24 = part + part_length + 1;
    // The /24's labels before z's name: "" in the /24 itself.
    const std::size_t between = std::strlen(parent24) - std::strlen(zones_[z].name);
    const auto first = static_cast<unsigned>(child.key.prefix.high >> 32 & 0xFF);
    for (unsigned n = first; n < first + (1u << (32 - child.key.length)); ++n) {
        sink.put_number(n);
        if (absolute && between != 0) {
            sink.put(".");
            sink.put(parent24, between - 1);
        }
        sink.put(" IN CNAME ");
        sink.put_number(n);
        sink.put(".");
        if (absolute) {
            sink.put(child.name);
            sink.put(".\n");
        } else {
            sink.put(part, part_length);
            sink.put("\n");
        }
    }
}

// A zone file's NS records, and the delegations and CNAMEs of its children.
void Run::make_delegations(std::uint32_t z, Sink& sink) {
    const auto servers = [this, &sink](const char* owner, std::size_t length) {
        for (const char* server = settings_.servers.begin(); server != settings_.servers.end();
             server += std::strlen(server) + 1) {
            sink.put(owner, length);
            sink.put(" IN NS ");
            sink.put(server);
            sink.put("\n");
        }
    };
    servers("@", 1);
    for (std::uint32_t k = child_starts_[z]; k != child_starts_[z + 1]; ++k) {
        const Zone& child = zones_[children_[k]];
        servers(child.name, std::strlen(child.name) - std::strlen(zones_[z].name) - 1);
    }
    for (std::uint32_t k = child_starts_[z]; k != child_starts_[z + 1]; ++k) {
        if (is_classless(zones_[children_[k]].key)) {
            make_cnames(z, children_[k], true, sink);
        }
    }
}

void Run::make_head(std::uint32_t z, Sink& sink) {
    sink.put("$ORIGIN ");
    sink.put(zones_[z].name);
    sink.put(".\n");
}

void Run::make(std::uint32_t z, Kind kind, std::uint32_t serial, Sink& sink) {
    if (kind == Kind::kCname) {
        char parent[kNameRoom];
        addrtext::reverse_zone(AF_INET, address_of(zones_[z].key.prefix), 24, 0, parent, sizeof parent);
        sink.put("$ORIGIN ");
        sink.put(parent);
        sink.put(".\n");
        make_cnames(z, z, false, sink);
        return;
    }
    make_head(z, sink);
    if (kind == Kind::kZone) {
        sink.put("$TTL ");
        sink.put_number(settings_.ttl);
        sink.put("\n@ IN SOA ");
        sink.put(settings_.primary);
        sink.put(" ");
        sink.put(settings_.contact);
        sink.put(" ");
        sink.put_number(serial);
        for (unsigned long timer : {settings_.refresh, settings_.retry, settings_.expire, settings_.minimum}) {
            sink.put(" ");
            sink.put_number(timer);
        }
        sink.put("\n");
        make_delegations(z, sink);
    }
    make_ptrs(z, sink);
}

// The serial of an old zone file of ours: the third field after "@ IN SOA ".
bool read_serial(int fd, std::uint32_t& serial) {
    char head[2048];
    long got;
    do {
        got = static_cast<long>(pread(fd, head, sizeof head - 1, 0));
    } while (got < 0 && errno == EINTR);
    if (got < 0) {
        return false;
    }
    head[got] = '\0';
    const char* p = std::strstr(head, "\n@ IN SOA ");
    if (p == nullptr) {
        return false;
    }
    p += std::strlen("\n@ IN SOA ");
    for (int field = 0; field < 2; ++field) {
        p = std::strchr(p, ' ');
        if (p == nullptr) {
            return false;
        }
        ++p;
    }
    std::uint64_t value = 0;
    const char* const digits = p;
    for (; *p >= '0' && *p <= '9' && p - digits < 11; ++p) {
        value = value * 10 + static_cast<unsigned>(*p - '0');
    }
    if (p == digits || *p != ' ' || value > UINT32_MAX) {
        return false;
    }
    serial = static_cast<std::uint32_t>(value);
    return true;
}

int Run::compare(std::uint32_t z, Kind kind, const char* file, int& old, std::uint32_t& serial) {
    serial = 0;
    old = openat(directory_fd_, file, O_RDONLY | O_CLOEXEC);
    if (old < 0) {
        if (errno == ENOENT) {
            return 1;
        }
        say_errno(file, errno);
        return -1;
    }
    if (kind == Kind::kZone && !read_serial(old, serial)) {
        say_file(file, "no SOA serial as revrecords writes it");
        close(old);
        old = -1;
        return -1;
    }
    Sink sink(block_, block_ + kWriteSize);
    sink.against(old);
    make(z, kind, serial, sink);
    const bool unchanged = sink.finish();
    if (sink.error() != 0) {
        say_errno(file, sink.error());
        close(old);
        old = -1;
        return -1;
    }
    return unchanged ? 0 : 1;
}

bool Run::walk(std::uint32_t z, Kind kind, const char* file, int old, Change& change, bool planning) {
    const Zone& zone = zones_[z];
    Texts old_others;
    char* const reader_block = block_ + kWriteSize;
    LineReader reader(old, reader_block);
    if (old >= 0 && lseek(old, 0, SEEK_SET) != 0) {
        say_errno(file, errno);
        return false;
    }
    std::uint32_t k = starts_[z];
    const std::uint32_t end = starts_[z + 1];
    bool have_last = false;
    Bits last{0, 0};
    char owner[kNameRoom];
    char host[kLongestHost + 2];
    // A new record's line, for a plan.
    const auto add = [&](const Record& record) {
        if (!planning) {
            return;
        }
        const int family = record.family == 6 ? AF_INET6 : AF_INET;
        RecordLine line{};
        line.owner = owner;
        line.owner_length = addrtext::owner_name(family, address_of(record.address), zone.key.length, owner,
                                                 sizeof owner);
        line.type = "PTR";
        line.type_length = 3;
        std::memcpy(host, hosts_.begin() + record.host, record.host_length);
        host[record.host_length] = '.';
        line.data = host;
        line.data_length = record.host_length + 1u;
        plan_line("add", z, line, true);
    };
    const char* text = nullptr;
    std::size_t length = 0;
    while (old >= 0 && reader.next(text, length)) {
        if (length == 0 || text[0] == '$') {
            continue;
        }
        RecordLine line{};
        if (!split_record(text, length, line)) {
            say_file(file, "a line not as revrecords writes it");
            return false;
        }
        if (is_type(line, "SOA")) {
            continue;
        }
        if (!is_type(line, "PTR")) {
            if (kind == Kind::kZone && planning && !old_others.add(text, length)) {
                return say_out_of_memory();
            }
            continue;
        }
        // The owner's address: its labels before the zone's name.
        Bits address{0, 0};
        bool good = line.owner_length < kNameRoom;
        if (good && is_classless(zone.key)) {
            unsigned value = 0;
            for (std::size_t i = 0; i < line.owner_length; ++i) {
                good = good && line.owner[i] >= '0' && line.owner[i] <= '9' && i < 3;
                value = value * 10 + static_cast<unsigned>(line.owner[i] - '0');
            }
            address = zone.key.prefix;
            address.high |= static_cast<std::uint64_t>(value & 0xFF) << 32;
            good = good && value < 256 && same(masked(address, zone.key.length), zone.key.prefix);
        } else if (good && line.owner_length == 1 && line.owner[0] == '@') {
            address = zone.key.prefix;
        } else if (good) {
            char name[2 * kNameRoom];
            std::snprintf(name, sizeof name, "%.*s.%s", static_cast<int>(line.owner_length), line.owner, zone.name);
            addrtext::AddressBuffer buffer{};
            good = addrtext::parse_reverse_name(name, buffer) == zone.key.family;
            address = bits_of(buffer);
            good = good && same(masked(address, zone.key.length), zone.key.prefix);
        }
        if (!good || (have_last && !before(last, address))) {
            say_file(file, "a record not as revrecords writes it");
            return false;
        }
        have_last = true;
        last = address;
        ++change.held;
        while (k != end && before(records_[order_[k]].address, address)) {
            add(records_[order_[k++]]);
        }
        if (k != end && same(records_[order_[k]].address, address)) {
            const Record& record = records_[order_[k++]];
            const bool kept = record.host_length + 1u == line.data_length &&
                              std::memcmp(hosts_.begin() + record.host, line.data, record.host_length) == 0 &&
                              line.data[record.host_length] == '.';
            if (!kept && planning) {
                plan_line("delete", z, line, false);
                add(record);
            }
        } else {
            ++change.removed;
            if (planning) {
                plan_line("delete", z, line, false);
            }
        }
    }
    if (reader.error() != 0) {
        say_errno(file, reader.error());
        return false;
    }
    while (k != end) {
        add(records_[order_[k++]]);
    }
    if (kind == Kind::kZone && planning && !plan_others(z, old_others)) {
        return false;
    }
    return true;
}

bool Run::guard_holds(std::uint32_t z, const Change& change) {
    const bool emptied = change.held != 0 && starts_[z] == starts_[z + 1];
    const bool too_many = change.held >= kGuardedRecords && change.removed * 100 > change.held * kGuardPercent;
    if (settings_.force || (!emptied && !too_many)) {
        return true;
    }
    Message message(err_);
    message.put("revrecords: ");
    message.put(zones_[z].name);
    message.put(": would remove ");
    message.put_number(change.removed);
    message.put(" of ");
    message.put_number(change.held);
    message.put(" records\n");
    message.end();
    return false;
}

// The records of a zone file that are not PTRs (NS, delegations, CNAMEs):
// the old file's and the new, each in byte order, merged.
bool Run::plan_others(std::uint32_t z, Texts& old_others) {
    List<char> made;
    Sink sink(block_, nullptr);
    sink.capture(&made);
    make_delegations(z, sink);
    sink.finish();
    Texts new_others;
    for (const char* p = made.begin(); sink.error() == 0 && p != made.end();) {
        const char* const feed = static_cast<const char*>(std::memchr(p, '\n', static_cast<std::size_t>(made.end() - p)));
        if (!new_others.add(p, static_cast<std::size_t>(feed - p))) {
            return say_out_of_memory();
        }
        p = feed + 1;
    }
    if (sink.error() != 0) {
        return say_out_of_memory();
    }
    old_others.sort();
    new_others.sort();
    const auto plan = [this, z](const char* verb, const char* text) {
        RecordLine line{};
        if (split_record(text, std::strlen(text), line)) {
            plan_line(verb, z, line, verb[0] == 'a');
        }
    };
    std::size_t i = 0;
    std::size_t j = 0;
    while (i < old_others.size() || j < new_others.size()) {
        const int order = i == old_others.size()   ? 1
                          : j == new_others.size() ? -1
                                                   : std::strcmp(old_others[i], new_others[j]);
        if (order < 0) {
            plan("delete", old_others[i++]);
        } else if (order > 0) {
            plan("add", new_others[j++]);
        } else {
            ++i;
            ++j;
        }
    }
    return true;
}

// "update VERB OWNER. [TTL] IN TYPE DATA", in the message of zone z, which
// is begun where it is not under way or would grow past DNS's bound.
void Run::plan_line(const char* verb, std::uint32_t z, const RecordLine& record, bool with_ttl) {
    const Zone& zone = zones_[z];
    const bool apex = record.owner_length == 1 && record.owner[0] == '@';
    const std::size_t bytes = record.owner_length + std::strlen(zone.name) + record.data_length + 16;
    if (plan_open_ && (plan_zone_ != z || plan_bytes_ + bytes > kUpdateBytes)) {
        plan_send();
    }
    if (!plan_open_) {
        plan_->put("zone ");
        plan_->put(zone.name);
        plan_->put(".\n");
        plan_open_ = true;
        plan_zone_ = z;
        plan_bytes_ = 0;
    }
    plan_bytes_ += bytes;
    plan_->put("update ");
    plan_->put(verb);
    plan_->put(" ");
    if (!apex) {
        plan_->put(record.owner, record.owner_length);
        plan_->put(".");
    }
    plan_->put(zone.name);
    plan_->put(". ");
    if (with_ttl) {
        plan_->put_number(settings_.ttl);
        plan_->put(" ");
    }
    plan_->put("IN ");
    plan_->put(record.type, record.type_length);
    plan_->put(" ");
    plan_->put(record.data, record.data_length);
    plan_->put("\n");
}

void Run::plan_send() {
    if (plan_open_) {
        plan_->put("send\n");
        plan_open_ = false;
    }
}

// Whether the file name is one that revrecords writes (ours), and then
// whether its zone is served.
bool Run::is_served(const char* file, bool& ours) const {
    ours = false;
    char name[kFileRoom];
    const std::size_t length = std::strlen(file);
    Kind kind = Kind::kPtr;
    std::size_t base = 0;
    for (Kind each : {Kind::kPtr, Kind::kCname, Kind::kZone}) {
        const std::size_t ending = std::strlen(ending_of(each));
        if (length > ending && length - ending < kNameRoom && std::strcmp(file + length - ending, ending_of(each)) == 0) {
            kind = each;
            base = length - ending;
        }
    }
    if (base == 0) {
        return false;
    }
    std::memcpy(name, file, base);
    name[base] = '\0';
    // A classless child's first label is FIRST-LENGTH; no other has a "-"
    // before its suffix.
    char* const dot = std::strchr(name, '.');
    char* const dash = static_cast<char*>(std::memchr(name, '-', dot == nullptr ? base : static_cast<std::size_t>(dot - name)));
    if (dash != nullptr) {
        *dash = '/';
    }
    ZoneKey key{};
    addrtext::AddressBuffer buffer{};
    char again[kNameRoom];
    if (dash != nullptr) {
        unsigned first = 0;
        unsigned length_bits = 0;
        int used = 0;
        if (std::sscanf(name, "%3u/%2u.%n", &first, &length_bits, &used) != 2 || used == 0 || first > 255 ||
            addrtext::parse_reverse_zone(name + used, buffer, key.length) != AF_INET || key.length != 24) {
            return false;
        }
        buffer.bytes[3] = static_cast<unsigned char>(first);
        key.length = length_bits;
        if (addrtext::classless_zone(AF_INET, buffer, length_bits, again, sizeof again) == 0) {
            return false;
        }
    } else {
        key.family = addrtext::parse_reverse_zone(name, buffer, key.length);
        if (key.family == 0 || kind == Kind::kCname ||
            addrtext::reverse_zone(key.family, buffer, key.length, 0, again, sizeof again) == 0) {
            return false;
        }
    }
    if (std::strcmp(again, name) != 0) {
        return false;
    }
    ours = true;
    key.family = dash != nullptr ? AF_INET : key.family;
    key.prefix = bits_of(buffer);
    const Zone* const found = std::lower_bound(
        zones_.begin(), zones_.end(), key, [](const Zone& z, const ZoneKey& k) { return zone_before(z.key, k); });
    return found != zones_.end() && !zone_before(key, found->key);
}

// Names the files of zones no longer served, and those that an earlier
// run left at a temporary name; removes them when asked. False, said,
// where the directory could not be read.
bool Run::name_stale(bool remove) {
    const int fd = dup(directory_fd_);
    DIR* const directory = fd < 0 ? nullptr : fdopendir(fd);
    if (directory == nullptr) {
        const int error = errno;
        if (fd >= 0) {
            close(fd);
        }
        say_failure(err_, settings_.directory, std::strerror(error));
        return false;
    }
    // readdir tells its end from a failure by errno alone.
    for (const dirent* entry; (errno = 0, entry = readdir(directory)) != nullptr;) {
        const char* const name = entry->d_name;
        const std::size_t length = std::strlen(name);
        bool ours = false;
        const char* reason = nullptr;
        if (name[0] == '.' && length > 2 && name[length - 1] == '~') {
            // ".FILE.PID~"
            char file[kTemporaryRoom];
            const char* last_dot = name + length;
            while (last_dot != name && *last_dot != '.') {
                --last_dot;
            }
            const std::size_t file_length = static_cast<std::size_t>(last_dot - name) - 1;
            if (last_dot > name && file_length < sizeof file) {
                std::memcpy(file, name + 1, file_length);
                file[file_length] = '\0';
                is_served(file, ours);
            }
            reason = "left by an earlier run";
        } else if (!is_served(name, ours) && ours) {
            reason = "zone no longer served";
        } else {
            ours = false;
        }
        if (!ours) {
            continue;
        }
        if (remove && unlinkat(directory_fd_, name, 0) != 0) {
            say_errno(name, errno);
            continue;
        }
        Message message(err_);
        message.put("revrecords: ");
        message.put_shown(settings_.directory);
        message.put("/");
        message.put_shown(name);
        message.put(": ");
        message.put(reason);
        message.put(remove ? ": removed\n" : "\n");
        message.end();
    }
    const int error = errno;
    closedir(directory);
    if (error != 0) {
        say_failure(err_, settings_.directory, std::strerror(error));
        return false;
    }
    return true;
}

// A file to be renamed into place: its final name and its zone.
struct Pending {
    char file[kFileRoom];
    std::uint32_t zone;
};

// The temporary name of a file: ".FILE.PID~".
void temporary_name(const char* file, char* name, std::size_t size) {
    std::snprintf(name, size, ".%s.%ld~", file, static_cast<long>(getpid()));
}

// The files written but not renamed, removed whatever ends the run.
class Written {
public:
    explicit Written(int directory) : directory_(directory) {}
    Written(const Written&) = delete;
    Written& operator=(const Written&) = delete;
    ~Written() {
        for (std::size_t i = renamed_; i < files_.size(); ++i) {
            char name[kTemporaryRoom];
            temporary_name(files_[i].file, name, sizeof name);
            unlinkat(directory_, name, 0);
        }
    }
    List<Pending> files_;
    std::size_t renamed_ = 0;

private:
    int directory_;
};

int Run::write_zones() {
    List<std::uint8_t> changed;
    if (!begin_changes(changed)) {
        return 2;
    }
    Written written(directory_fd_);
    bool tripped = false;
    for (std::uint32_t z = 0; z < zones_.size(); ++z) {
        Kind kinds[2] = {settings_.whole_zones() ? Kind::kZone : Kind::kPtr, Kind::kCname};
        const int kind_count = !settings_.whole_zones() && is_classless(zones_[z].key) ? 2 : 1;
        for (int i = 0; i < kind_count; ++i) {
            const Kind kind = kinds[i];
            Pending pending{};
            pending.zone = z;
            file_name(zones_[z].name, ending_of(kind), pending.file);
            int old = -1;
            std::uint32_t serial = 0;
            const int differs = compare(z, kind, pending.file, old, serial);
            if (differs < 0) {
                return 2;
            }
            if (differs != 0) {
                changed[z] = 1;
                if (old >= 0 && kind != Kind::kCname && !settings_.force) {
                    Change change;
                    if (!walk(z, kind, pending.file, old, change, false)) {
                        close(old);
                        return 2;
                    }
                    tripped = !guard_holds(z, change) || tripped;
                }
            }
            const bool existed = old >= 0;
            if (existed) {
                close(old);
            }
            if (differs == 0 || tripped) {
                continue;
            }
            if (!written.files_.push(pending)) {
                say_out_of_memory();
                return 2;
            }
            // A new file, never one that is there (a link someone put in
            // its place is not followed); one left by an earlier run of the
            // same number goes. The umask decides its mode, as for any file.
            char name[kTemporaryRoom];
            temporary_name(pending.file, name, sizeof name);
            const int flags = O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC;
            int fd = openat(directory_fd_, name, flags, 0666);
            if (fd < 0 && errno == EEXIST && unlinkat(directory_fd_, name, 0) == 0) {
                fd = openat(directory_fd_, name, flags, 0666);
            }
            if (fd < 0) {
                say_errno(name, errno);
                written.files_.shrink_to(written.files_.size() - 1);
                return 2;
            }
            Sink sink(block_, nullptr);
            sink.into(fd);
            make(z, kind, kind != Kind::kZone ? 0 : existed ? next_serial(serial) : next_serial(0), sink);
            sink.finish();
            int error = sink.error();
            if (error == 0 && fsync(fd) != 0) {
                error = errno;
            }
            if (close(fd) != 0 && error == 0) {
                error = errno;
            }
            if (error != 0) {
                say_errno(name, error);
                return 2;
            }
        }
    }
    if (tripped) {
        return 1;
    }
    for (; written.renamed_ < written.files_.size(); ++written.renamed_) {
        const Pending& pending = written.files_[written.renamed_];
        char name[kTemporaryRoom];
        temporary_name(pending.file, name, sizeof name);
        if (renameat(directory_fd_, name, directory_fd_, pending.file) != 0) {
            say_errno(pending.file, errno);
            for (std::size_t i = 0; i < written.renamed_; ++i) {
                say_file(written.files_[i].file, "already replaced");
            }
            return 2;
        }
    }
    const bool listed = name_stale(settings_.remove_stale);
    // The renames and removals themselves reach the disk.
    fsync(directory_fd_);
    Sink output(block_ + 2 * kWriteSize, nullptr);
    output.onto(out_);
    for (std::uint32_t z = 0; z < zones_.size(); ++z) {
        if (changed[z] != 0) {
            output.put(zones_[z].name);
            output.put("\n");
        }
    }
    if (!output.finish()) {
        say_failure(err_, "standard output", std::strerror(output.error()));
        return 2;
    }
    return listed ? 0 : 2;
}

int Run::plan() {
    List<std::uint8_t> changed;
    if (!begin_changes(changed)) {
        return 2;
    }
    const Kind kind = settings_.whole_zones() ? Kind::kZone : Kind::kPtr;
    bool tripped = false;
    for (int pass = 0; pass < 2; ++pass) {
        // First each zone compared and judged; then, where none is refused,
        // the plan of each that changed.
        Sink output(block_ + 2 * kWriteSize, nullptr);
        output.onto(out_);
        plan_ = &output;
        for (std::uint32_t z = 0; z < zones_.size(); ++z) {
            if (pass == 1 && changed[z] == 0) {
                continue;
            }
            char file[kFileRoom];
            file_name(zones_[z].name, ending_of(kind), file);
            int old = -1;
            std::uint32_t serial = 0;
            const int differs = compare(z, kind, file, old, serial);
            if (differs < 0) {
                return 2;
            }
            Change change;
            bool walked = true;
            if (differs != 0 && (pass == 1 || (old >= 0 && !settings_.force))) {
                walked = walk(z, kind, file, old, change, pass == 1);
            }
            if (old >= 0) {
                close(old);
            }
            if (!walked) {
                return 2;
            }
            changed[z] = static_cast<std::uint8_t>(differs != 0);
            if (pass == 0 && differs != 0) {
                tripped = !guard_holds(z, change) || tripped;
            }
            plan_send();
        }
        if (tripped) {
            return 1;
        }
        if (pass == 1 && !output.finish()) {
            say_failure(err_, "standard output", std::strerror(output.error()));
            return 2;
        }
    }
    return 0;
}

const char kUsage[] = "revrecords: usage: revrecords [OPTION]... DIRECTORY PREFIX...\n";

const char kHelp[] =
    "Usage: revrecords [OPTION]... DIRECTORY PREFIX...\n"
    "  or:  revrecords --check [OPTION]... PREFIX...\n"
    "Write the PTR records of the reverse zones that the prefixes serve, from\n"
    "host lines (ADDRESS HOST), into DIRECTORY: NAME.ptr for each zone, or\n"
    "with --primary whole zone files, NAME.zone. Only files that change are\n"
    "replaced; the zones whose files changed go to standard output.\n"
    "\n"
    "      --hosts=FILE     read host lines from FILE (again for more; - is\n"
    "                       standard input, the default)\n"
    "      --check          read and judge the lines only; no DIRECTORY\n"
    "      --plan           write nothing: print the changes to the files in\n"
    "                       DIRECTORY as nsupdate's input, a message a zone\n"
    "      --force          allow a run that removes more than 30% of a zone's\n"
    "                       records (of 10 or more), or empties a zone\n"
    "      --remove-stale   remove the files of zones no longer served, and\n"
    "                       those an earlier run left behind\n"
    "      --primary=NAME   whole zone files, NAME the SOA's primary server\n"
    "      --contact=MAIL   the SOA's mailbox (user@example.com), with --primary\n"
    "      --ns=NAME        a name server of every zone (again for more;\n"
    "                       default: the primary)\n"
    "      --ttl=SECONDS    the zone files' $TTL and the plan's TTL (3600)\n"
    "      --refresh=SECONDS, --retry=SECONDS, --expire=SECONDS,\n"
    "      --minimum=SECONDS  the SOA's timers (7200, 900, 1209600, 86400)\n"
    "      --help           show this help and exit\n"
    "      --version        show the version and exit\n"
    "\n"
    "Exit status: 0; 1 when a line or a change was refused (nothing replaced);\n"
    "2 for trouble. See revrecords(1).\n";

// Seconds, as a TTL or an SOA timer takes them: 0 to 2^31 - 1.
bool parse_seconds(const char* text, unsigned long& value) {
    unsigned long long number = 0;
    const char* p = text;
    for (; *p >= '0' && *p <= '9' && number <= 0x7FFFFFFF; ++p) {
        number = number * 10 + static_cast<unsigned>(*p - '0');
    }
    if (p == text || *p != '\0' || number > 0x7FFFFFFF) {
        return false;
    }
    value = static_cast<unsigned long>(number);
    return true;
}

// A host name with its final dot.
bool take_name(const char* text, char* name, std::size_t size) {
    const std::size_t length = std::strlen(text);
    if (!is_host_name(text, length) || length + 2 > size) {
        return false;
    }
    std::snprintf(name, size, "%s%s", text, text[length - 1] == '.' ? "" : ".");
    return true;
}

// The SOA's mailbox as a name: user@example.com becomes
// user.example.com., a dot in the user part written as "\.".
bool take_mailbox(const char* text, char* name, std::size_t size) {
    const char* const at = std::strchr(text, '@');
    if (at == nullptr) {
        return take_name(text, name, size);
    }
    const std::size_t user = static_cast<std::size_t>(at - text);
    char domain[kLongestHost + 2];
    if (user == 0 || user > 63 || !take_name(at + 1, domain, sizeof domain)) {
        return false;
    }
    std::size_t used = 0;
    for (std::size_t i = 0; i < user; ++i) {
        const char c = text[i];
        if (c != '.' && !kLabelBytes.allowed[static_cast<unsigned char>(c)]) {
            return false;
        }
        if (c == '.') {
            name[used++] = '\\';
        }
        name[used++] = c;
    }
    std::snprintf(name + used, size - used, ".%s", domain);
    return true;
}

void say_option(std::FILE* err, const char* option, const char* text, const char* reason) {
    Message message(err);
    message.put("revrecords: --");
    message.put(option);
    if (text != nullptr) {
        message.put(" ");
        message.put_shown(text);
    }
    message.put(": ");
    message.put(reason);
    message.put("\n");
    message.end();
}

// The options into settings; the operands' place in arguments. 0, -1 for
// --help or --version (written), or 2 (said).
int take_options(List<char*>& arguments, Settings& settings, int& first_operand, std::FILE* out,
                 std::FILE* err) {
    enum {
        kCheck = 1,
        kPlan,
        kForce,
        kRemoveStale,
        kHosts,
        kPrimary,
        kContact,
        kServer,
        kTtl,
        kRefresh,
        kRetry,
        kExpire,
        kMinimum,
        kShowHelp,
        kShowVersion
    };
    static const option kOptions[] = {
        {"check", no_argument, nullptr, kCheck},
        {"plan", no_argument, nullptr, kPlan},
        {"force", no_argument, nullptr, kForce},
        {"remove-stale", no_argument, nullptr, kRemoveStale},
        {"hosts", required_argument, nullptr, kHosts},
        {"primary", required_argument, nullptr, kPrimary},
        {"contact", required_argument, nullptr, kContact},
        {"ns", required_argument, nullptr, kServer},
        {"ttl", required_argument, nullptr, kTtl},
        {"refresh", required_argument, nullptr, kRefresh},
        {"retry", required_argument, nullptr, kRetry},
        {"expire", required_argument, nullptr, kExpire},
        {"minimum", required_argument, nullptr, kMinimum},
        {"help", no_argument, nullptr, kShowHelp},
        {"version", no_argument, nullptr, kShowVersion},
        {nullptr, 0, nullptr, 0},
    };
    // The parser keeps its place between calls: each run starts it afresh.
#if defined(__GLIBC__)
    optind = 0;
#else
    optind = 1;
#endif
    opterr = 0;
    bool soa_given = false;
    const int count = static_cast<int>(arguments.size()) - 1;  // without the closing null
    for (;;) {
        int index = -1;
        const int got = getopt_long(count, arguments.begin(), ":", kOptions, &index);
        if (got == -1) {
            break;
        }
        const char* const value = optarg;
        unsigned long* timer = nullptr;
        switch (got) {
        case kCheck: settings.check = true; break;
        case kPlan: settings.plan = true; break;
        case kForce: settings.force = true; break;
        case kRemoveStale: settings.remove_stale = true; break;
        case kHosts:
            if (!settings.hosts.push(value)) {
                say_option(err, "hosts", nullptr, "out of memory");
                return 2;
            }
            break;
        case kPrimary:
            if (!take_name(value, settings.primary, sizeof settings.primary)) {
                say_option(err, "primary", value, "not a host name");
                return 2;
            }
            break;
        case kContact:
            soa_given = true;
            if (!take_mailbox(value, settings.contact, sizeof settings.contact)) {
                say_option(err, "contact", value, "not a mailbox (user@example.com)");
                return 2;
            }
            break;
        case kServer: {
            soa_given = true;
            char name[kLongestHost + 2];
            if (!take_name(value, name, sizeof name)) {
                say_option(err, "ns", value, "not a host name");
                return 2;
            }
            if (!settings.servers.append(name, std::strlen(name) + 1)) {
                say_option(err, "ns", nullptr, "out of memory");
                return 2;
            }
            break;
        }
        case kTtl: timer = &settings.ttl; break;
        case kRefresh: timer = &settings.refresh; soa_given = true; break;
        case kRetry: timer = &settings.retry; soa_given = true; break;
        case kExpire: timer = &settings.expire; soa_given = true; break;
        case kMinimum: timer = &settings.minimum; soa_given = true; break;
        case kShowHelp: {
            std::fputs(kHelp, out);
            std::fflush(out);
            return -1;
        }
        case kShowVersion: {
            std::fprintf(out, "revrecords (revptr) %d.%d.%d\n", ADDRTEXT_VERSION_MAJOR, ADDRTEXT_VERSION_MINOR,
                         ADDRTEXT_VERSION_PATCH);
            std::fflush(out);
            return -1;
        }
        default: {
            // The option as written: optopt for a short one, else the word.
            const char* const word = arguments[optind - 1];
            Message message(err);
            message.put("revrecords: ");
            message.put_shown(word);
            message.put(got == ':' ? ": needs a value\n" : ": unknown option\n");
            message.put(kUsage);
            message.end();
            return 2;
        }
        }
        if (timer != nullptr && !parse_seconds(value, *timer)) {
            say_option(err, kOptions[index].name, value, "not a number of seconds (0 to 2147483647)");
            return 2;
        }
    }
    const char* conflict = nullptr;
    if (settings.check && settings.plan) {
        conflict = "revrecords: --check and --plan do not go together\n";
    } else if (soa_given && !settings.whole_zones()) {
        conflict = "revrecords: --contact, --ns and the SOA's timers go with --primary\n";
    } else if (settings.whole_zones() && settings.contact[0] == '\0') {
        conflict = "revrecords: --primary needs --contact\n";
    }
    if (conflict != nullptr) {
        Message message(err);
        message.put(conflict);
        message.end();
        return 2;
    }
    if (settings.whole_zones() && settings.servers.size() == 0 &&
        !settings.servers.append(settings.primary, std::strlen(settings.primary) + 1)) {
        say_option(err, "ns", nullptr, "out of memory");
        return 2;
    }
    first_operand = optind;
    return 0;
}

}  // namespace

int run_records(int argc, const char* const* argv, int in, std::FILE* out, std::FILE* err) {
    // The parser reorders what it is given: a copy of the arguments.
    List<char*> arguments;
    for (int i = 0; i < argc; ++i) {
        if (!arguments.push(const_cast<char*>(argv[i]))) {
            Message message(err);
            message.put("revrecords: out of memory\n");
            message.end();
            return 2;
        }
    }
    char* const none = nullptr;
    if (argc == 0 || !arguments.push(none)) {
        return 2;
    }
    Settings settings;
    int first = 1;
    const int taken = take_options(arguments, settings, first, out, err);
    if (taken != 0) {
        return taken < 0 ? 0 : 2;
    }
    const int operands = argc - first;
    if (operands < (settings.check ? 1 : 2)) {
        Message message(err);
        message.put(kUsage);
        message.end();
        return 2;
    }
    if (!settings.check) {
        settings.directory = arguments[first++];
        if (settings.directory[0] == '\0') {
            Message message(err);
            message.put("revrecords: the directory's name is empty\n");
            message.end();
            return 2;
        }
    }
    Run run(settings, in, out, err);
    int status = run.take_prefixes(argc - first, arguments.begin() + first);
    if (status == 0 && !settings.check) {
        status = run.lock_directory();
    }
    if (status == 0) {
        status = run.read_sources();
    }
    if (status == 0) {
        status = run.judge();
    }
    if (status == 0 && !settings.check) {
        status = settings.plan ? run.plan() : run.write_zones();
    }
    return status;
}

}  // namespace revptr

#ifndef REVPTR_NO_MAIN
int main(int argc, char** argv) {
    revptr::prepare_output_streams();
    return revptr::run_records(argc, argv, 0, stdout, stderr);
}
#endif
