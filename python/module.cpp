// addrtext._addrtext: the library's entries for Python, over str, bytes and
// the address and network objects of ipaddress and netaddr, and their batch
// forms over sequences.
//
// A batch call takes its elements a chunk at a time: with the GIL held it
// holds a reference to each and finds its text, then converts the chunk with
// the GIL released (a str or bytes never changes, and the references keep
// each alive whatever other threads do to the sequence), then makes the
// chunk's results and looks for a signal (Ctrl-C). A list that changes size
// meanwhile, by another thread or by an element's own attribute, is never
// read past its end: the call raises RuntimeError, as iteration over a dict
// does. Scalar and batch calls convert through the same routine, so element
// i of a batch is always the scalar call on element i.
//
// Only a str of ASCII characters and a bytes object are texts: a str with
// any other character is refused as a bad text, as a byte from 0x80 up is
// by the library. The messages are the commands' reasons, after the text
// shown as the commands show it.

#define PY_SSIZE_T_CLEAN
#include <Python.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <new>

#include "addrtext.h"
#include "reasons.h"

namespace {

constexpr std::size_t kRoom = ADDRTEXT_STYLED_NAME_SIZE;  // holds any name, address or prefix text
constexpr Py_ssize_t kChunk = 2048;
constexpr std::size_t kShown = 64;  // of a text in a message, then "..."

// A message: the commands' reasons, and the text they are about.
class Reason {
public:
    void put(const char* text) {
        for (; *text != '\0'; ++text) {
            put_byte(*text);
        }
    }
    void put(const char* text, std::size_t length) {
        for (std::size_t i = 0; i < length; ++i) {
            put_byte(text[i]);
        }
    }
    void put_number(unsigned long long value) {
        addrtext::reasons::put_decimal([this](char c) { put_byte(c); }, value);
    }
    // As the commands show a text, cut at kShown bytes.
    void put_shown(const char* text, std::size_t length) {
        addrtext::reasons::put_escaped([this](char c) { put_byte(c); }, text, std::min(length, kShown));
        if (length > kShown) {
            put("...");
        }
    }
    const char* text() {
        text_[used_] = '\0';
        return text_;
    }

private:
    void put_byte(char c) {
        if (used_ < sizeof text_ - 1) {
            text_[used_++] = c;
        }
    }
    char text_[512];
    std::size_t used_ = 0;
};

// What a call converts, and so what it takes and what it refuses with; and
// Zones, the prefixes that reverse_zones() and zone_of()'s zones take, which
// are never converted element by element.
enum class Job { ReverseName, Address, Prefix, ZoneOf, Zones };

// What an element is: a text, an address or prefix already parsed (an
// ipaddress or netaddr object), a str that holds a character outside ASCII,
// or, in a batch with errors="none", a value of a type the call does not
// take (None, NaN, pandas.NaT, an int), which gives None.
enum class Form : unsigned char { Text, Parsed, NotAscii, Untaken };

struct Item {
    PyObject* object;  // held while the GIL is released
    const char* text;
    std::size_t length;
    Form form;
    int family;  // for Parsed
    unsigned prefix_length;
    addrtext::AddressBuffer address;
};

// An object's packed bytes, 4 or 16, as an address: 1 when it has them, 0
// when it has not, -1 with an exception set.
int packed_address(PyObject* object, Item& item) {
    PyObject* const packed = PyObject_GetAttrString(object, "packed");
    if (packed == nullptr) {
        return -1;
    }
    int found = 0;
    if (PyBytes_Check(packed) && (PyBytes_GET_SIZE(packed) == 16 || PyBytes_GET_SIZE(packed) == 4)) {
        item.family = PyBytes_GET_SIZE(packed) == 16 ? AF_INET6 : AF_INET;
        std::memcpy(item.address.bytes, PyBytes_AS_STRING(packed), static_cast<std::size_t>(PyBytes_GET_SIZE(packed)));
        found = 1;
    }
    Py_DECREF(packed);
    return found;
}

// Whether the object is of one of the classes named of the module named:
// 1, 0, or -1 with an exception set. Where the module was never imported,
// no object is one.
int is_instance(PyObject* object, const char* module_name, const char* first, const char* second) {
    PyObject* const name = PyUnicode_FromString(module_name);
    if (name == nullptr) {
        return -1;
    }
    PyObject* const module = PyImport_GetModule(name);
    Py_DECREF(name);
    if (module == nullptr) {
        return PyErr_Occurred() != nullptr ? -1 : 0;
    }
    int found = 0;
    for (const char* class_name : {first, second}) {
        if (class_name == nullptr) {
            break;
        }
        PyObject* const type = PyObject_GetAttrString(module, class_name);
        if (type == nullptr) {
            found = -1;
            break;
        }
        found = PyObject_IsInstance(object, type);
        Py_DECREF(type);
        if (found != 0) {
            break;
        }
    }
    Py_DECREF(module);
    return found;
}

// The parsed address of an address object (ipaddress's, or netaddr's
// IPAddress), or the prefix of a network (ipaddress's, or netaddr's
// IPNetwork, whose address may have bits set past its length, as a text's
// may); no name or zone text (Address, Prefix) is such an object. 1, 0 for
// an object of another type, -1 with an exception set (an attribute raised).
int parsed_object(PyObject* object, Job job, Item& item) {
    if (job == Job::Address || job == Job::Prefix) {
        return 0;
    }
    const bool prefix = job == Job::Zones;
    int kind = prefix ? is_instance(object, "ipaddress", "IPv6Network", "IPv4Network")
                      : is_instance(object, "ipaddress", "IPv6Address", "IPv4Address");
    const char* address_attribute = "network_address";
    if (kind == 0) {
        kind = is_instance(object, "netaddr", prefix ? "IPNetwork" : "IPAddress", nullptr);
        address_attribute = "ip";
    }
    if (kind <= 0) {
        return kind;
    }
    if (!prefix) {
        return packed_address(object, item);
    }
    PyObject* const network = PyObject_GetAttrString(object, address_attribute);
    if (network == nullptr) {
        return -1;
    }
    const int found = packed_address(network, item);
    Py_DECREF(network);
    PyObject* const length = found == 1 ? PyObject_GetAttrString(object, "prefixlen") : nullptr;
    if (length == nullptr) {
        return found == 1 ? -1 : found;
    }
    const unsigned long bits = PyLong_AsUnsignedLong(length);
    Py_DECREF(length);
    if (bits == static_cast<unsigned long>(-1) && PyErr_Occurred() != nullptr) {
        return -1;
    }
    item.prefix_length = bits > 128 ? 129 : static_cast<unsigned>(bits);
    return 1;
}

const char* expected(Job job) {
    switch (job) {
    case Job::ReverseName:
    case Job::ZoneOf:
        return "str, bytes or an address of ipaddress or netaddr";
    case Job::Zones:
        return "str, bytes or a network of ipaddress or netaddr";
    default:
        return "str or bytes";
    }
}

// Finds what the object is for the job, holding a reference to it: 1; or 0
// with TypeError set for a type the job does not take; or -1 with another
// exception set, which the object's own code raised.
int take(PyObject* object, Job job, Item& item) {
    item = Item{};
    if (PyUnicode_Check(object)) {
#if PY_VERSION_HEX < 0x030C0000
        if (PyUnicode_READY(object) < 0) {
            return -1;
        }
#endif
        if (PyUnicode_IS_ASCII(object)) {
            item.form = Form::Text;
            item.text = static_cast<const char*>(PyUnicode_DATA(object));
            item.length = static_cast<std::size_t>(PyUnicode_GET_LENGTH(object));
        } else {
            item.form = Form::NotAscii;
        }
    } else if (PyBytes_Check(object)) {
        item.form = Form::Text;
        item.text = PyBytes_AS_STRING(object);
        item.length = static_cast<std::size_t>(PyBytes_GET_SIZE(object));
    } else {
        const int found = parsed_object(object, job, item);
        if (found < 0) {
            return -1;
        }
        if (found == 0) {
            PyErr_Format(PyExc_TypeError, "expected %s, not %.200s", expected(job), Py_TYPE(object)->tp_name);
            return 0;
        }
        item.form = Form::Parsed;
    }
    Py_INCREF(object);
    item.object = object;
    return 1;
}

// The zones that zone_of() places addresses in: each prefix's reverse zones,
// but that an IPv4 prefix of 25 to 31 bits is one classless child zone;
// sorted by family, address bits and length, each once, with the lengths of
// each family's zones, longest first.
struct Zone {
    int family;
    addrtext::AddressBuffer prefix;  // zeros past the length
    unsigned length;
    PyObject* name;
};

bool zone_before(const Zone& a, const Zone& b) {
    if (a.family != b.family) {
        return a.family < b.family;
    }
    const int order = std::memcmp(a.prefix.bytes, b.prefix.bytes, sizeof a.prefix.bytes);
    return order != 0 ? order < 0 : a.length < b.length;
}

addrtext::AddressBuffer masked(const addrtext::AddressBuffer& address, unsigned length) {
    addrtext::AddressBuffer out{};
    for (unsigned i = 0; i < 16 && i * 8 < length; ++i) {
        const unsigned bits = length - i * 8;
        out.bytes[i] = static_cast<unsigned char>(
            bits >= 8 ? address.bytes[i] : address.bytes[i] & (0xFF00u >> bits));
    }
    return out;
}

class Zones {
public:
    Zones() = default;
    Zones(const Zones&) = delete;
    Zones& operator=(const Zones&) = delete;
    ~Zones() {
        for (std::size_t i = 0; i < count_; ++i) {
            Py_XDECREF(zones_[i].name);
        }
        std::free(zones_);
    }

    // Takes every prefix of the iterable: 0, or -1 with an exception set.
    int take(PyObject* prefixes);

    std::size_t size() const { return count_; }

    // The most specific zone that holds the address, or null.
    const Zone* place(int family, const addrtext::AddressBuffer& address) const {
        const int f = family == AF_INET6 ? 0 : 1;
        for (unsigned i = 0; i < length_count_[f]; ++i) {
            Zone key{};
            key.family = family;
            key.length = lengths_[f][i];
            key.prefix = masked(address, key.length);
            const Zone* const found = std::lower_bound(zones_, zones_ + count_, key, zone_before);
            if (found != zones_ + count_ && !zone_before(key, *found)) {
                return found;
            }
        }
        return nullptr;
    }

private:
    int add(int family, const addrtext::AddressBuffer& prefix, unsigned length, const char* name,
            std::size_t name_length);

    Zone* zones_ = nullptr;
    std::size_t count_ = 0;
    std::size_t room_ = 0;
    unsigned lengths_[2][129] = {};
    unsigned length_count_[2] = {};
};

PyObject* ascii_string(const char* text, std::size_t length) {
    PyObject* const string = PyUnicode_New(static_cast<Py_ssize_t>(length), 127);
    if (string != nullptr) {
        std::memcpy(PyUnicode_DATA(string), text, length);
    }
    return string;
}

int Zones::add(int family, const addrtext::AddressBuffer& prefix, unsigned length, const char* name,
               std::size_t name_length) {
    if (count_ == room_) {
        const std::size_t room = room_ == 0 ? 16 : room_ * 2;
        void* const grown = std::realloc(zones_, room * sizeof(Zone));
        if (grown == nullptr) {
            PyErr_NoMemory();
            return -1;
        }
        zones_ = static_cast<Zone*>(grown);
        room_ = room;
    }
    Zone& zone = zones_[count_];
    zone.family = family;
    zone.prefix = prefix;
    zone.length = length;
    zone.name = ascii_string(name, name_length);
    if (zone.name == nullptr) {
        return -1;
    }
    ++count_;
    return 0;
}

// Whether an address has a bit set past the length.
bool bits_past(int family, const addrtext::AddressBuffer& address, unsigned length) {
    const addrtext::AddressBuffer kept = masked(address, length);
    return std::memcmp(kept.bytes, address.bytes, family == AF_INET6 ? 16 : 4) != 0;
}

// The text an element is shown by: its own, its UTF-8 bytes for a str past
// ASCII, or for a network object the prefix it holds: true, or false with
// an exception set.
bool put_element(Reason& reason, const Item& item) {
    if (item.form == Form::NotAscii) {
        PyObject* const bytes = PyUnicode_AsEncodedString(item.object, "utf-8", "surrogatepass");
        if (bytes == nullptr) {
            return false;
        }
        reason.put_shown(PyBytes_AS_STRING(bytes), static_cast<std::size_t>(PyBytes_GET_SIZE(bytes)));
        Py_DECREF(bytes);
    } else {
        reason.put_shown(item.text, item.length);
    }
    return true;
}

// A prefix refused: "TEXT: REASON" as revzone says it, after the context.
void refuse_prefix(const char* context, Py_ssize_t index, const Item& item) {
    Reason reason;
    if (context != nullptr) {
        reason.put(context);
        reason.put_number(static_cast<unsigned long long>(index));
        reason.put(": ");
    }
    char text[ADDRTEXT_PREFIX_TEXT_SIZE + 8];
    std::size_t length = item.length;
    const char* shown = item.text;
    if (item.form == Form::Parsed) {
        // A network object with bits set past its length, written as a text.
        length = addrtext::format_address(item.family, item.address, text, sizeof text);
        text[length++] = '/';
        addrtext::reasons::put_decimal([&](char c) { text[length++] = c; }, item.prefix_length);
        shown = text;
    }
    if (item.form == Form::NotAscii) {
        if (!put_element(reason, item)) {
            return;
        }
        reason.put(": not an address");
    } else {
        const char* detail = nullptr;
        reason.put_shown(shown, length);
        reason.put(": ");
        reason.put(addrtext::reasons::prefix_refusal(shown, length, detail));
        if (detail != nullptr) {
            reason.put(detail, static_cast<std::size_t>(shown + length - detail));
        }
    }
    PyErr_SetString(PyExc_ValueError, reason.text());
}

// The prefix of a taken item: its family, or 0 when it is refused.
int prefix_of(Item& item) {
    if (item.form == Form::Parsed) {
        return bits_past(item.family, item.address, item.prefix_length) ? 0 : item.family;
    }
    if (item.form != Form::Text) {
        return 0;
    }
    return addrtext::parse_prefix_n(item.text, item.length, item.address, item.prefix_length);
}

// The sequence's size unchanged since the call began: true, or false with
// RuntimeError set (another thread, or an element's own attribute, changed
// it; reading on would read past its end).
bool unchanged(PyObject* sequence, Py_ssize_t size) {
    if (PySequence_Fast_GET_SIZE(sequence) == size) {
        return true;
    }
    PyErr_SetString(PyExc_RuntimeError, "the list changed size during the call");
    return false;
}

// take() of element i of a sequence of size elements, held while it is
// looked at, since its own code (an attribute) may drop the sequence's
// reference to it. With none, a type refused is taken as Untaken (giving
// None) and 1 returned; -1 also when the sequence changed size.
int take_item(PyObject* sequence, Py_ssize_t size, Py_ssize_t i, Job job, bool none, Item& item) {
    if (!unchanged(sequence, size)) {
        return -1;
    }
    PyObject* const object = PySequence_Fast_GET_ITEM(sequence, i);
    Py_INCREF(object);
    const int taken = take(object, job, item);
    if (taken == 0 && none) {
        PyErr_Clear();
        item = Item{};
        item.form = Form::Untaken;
        item.object = object;  // the reference taken above
        return 1;
    }
    Py_DECREF(object);
    return taken;
}

int Zones::take(PyObject* prefixes) {
    PyObject* const all = PySequence_Fast(prefixes, "zones must be an iterable of prefixes");
    if (all == nullptr) {
        return -1;
    }
    const Py_ssize_t n = PySequence_Fast_GET_SIZE(all);
    int status = 0;
    for (Py_ssize_t i = 0; i < n && status == 0; ++i) {
        Item item;
        if (take_item(all, n, i, Job::Zones, false, item) != 1) {
            status = -1;
            break;
        }
        const int family = prefix_of(item);
        if (family == 0) {
            refuse_prefix("zone ", i, item);
            status = -1;
        } else if (family == AF_INET && item.prefix_length > 24 && item.prefix_length < 32) {
            char name[kRoom];
            const std::size_t length =
                addrtext::classless_zone(AF_INET, item.address, item.prefix_length, name, sizeof name);
            status = add(family, item.address, item.prefix_length, name, length);
        } else {
            const std::size_t count = addrtext::reverse_zone_count(family, item.prefix_length);
            for (std::size_t z = 0; z < count && status == 0; ++z) {
                char name[kRoom];
                const std::size_t length =
                    addrtext::reverse_zone(family, item.address, item.prefix_length, z, name, sizeof name);
                addrtext::AddressBuffer own{};  // the zone's own bits
                unsigned own_length = 0;
                addrtext::parse_reverse_zone_n(name, length, own, own_length);
                status = add(family, own, own_length, name, length);
            }
        }
        Py_DECREF(item.object);
    }
    Py_DECREF(all);
    if (status != 0) {
        return status;
    }
    std::sort(zones_, zones_ + count_, zone_before);
    std::size_t kept = 0;
    for (std::size_t i = 0; i < count_; ++i) {
        if (kept != 0 && !zone_before(zones_[kept - 1], zones_[i])) {
            Py_DECREF(zones_[i].name);  // the same zone again
            continue;
        }
        zones_[kept++] = zones_[i];
    }
    count_ = kept;
    for (std::size_t i = 0; i < count_; ++i) {
        const int f = zones_[i].family == AF_INET6 ? 0 : 1;
        unsigned* const lengths = lengths_[f];
        if (std::find(lengths, lengths + length_count_[f], zones_[i].length) == lengths + length_count_[f]) {
            lengths[length_count_[f]++] = zones_[i].length;
        }
    }
    for (int f = 0; f < 2; ++f) {
        std::sort(lengths_[f], lengths_[f] + length_count_[f], [](unsigned a, unsigned b) { return a > b; });
    }
    return 0;
}

// One element converted, with the GIL released or held: its text into out,
// and its length, or 0 for a text refused. For ZoneOf, out is the owner
// name and *zone the zone, or null for an address in none (then 1 is
// returned, and out is empty). A name is written in the style given.
std::size_t convert(Job job, unsigned style, Item& item, const Zones* zones, char* out, const Zone** zone) {
    if (item.form == Form::Untaken || item.form == Form::NotAscii) {
        return 0;
    }
    addrtext::AddressBuffer buffer{};
    int family = item.form == Form::Parsed ? item.family : 0;
    if (item.form == Form::Parsed) {
        buffer = item.address;
    }
    switch (job) {
    case Job::ReverseName:
    case Job::ZoneOf:
        if (family == 0) {
            family = addrtext::parse_any_n(item.text, item.length, buffer);
            if (family == 0) {
                return 0;
            }
        }
        if (job == Job::ReverseName) {
            return style == 0 ? addrtext::reverse_name(family, buffer, out, kRoom)
                              : addrtext::reverse_name_styled(family, buffer, style, out, kRoom);
        }
        *zone = zones->place(family, buffer);
        if (*zone == nullptr) {
            return 1;
        }
        return addrtext::owner_name(family, buffer, (*zone)->length, out, kRoom);
    case Job::Address:
        family = addrtext::parse_reverse_name_n(item.text, item.length, buffer);
        return family == 0 ? 0 : addrtext::format_address(family, buffer, out, kRoom);
    case Job::Prefix: {
        unsigned length = 0;
        family = addrtext::parse_reverse_zone_n(item.text, item.length, buffer, length);
        return family == 0 ? 0 : addrtext::format_prefix(family, buffer, length, out, kRoom);
    }
    case Job::Zones:
        break;
    }
    return 0;
}

// The ValueError for a refused element, with "element I: " before it in a
// batch (index >= 0).
void refuse(Job job, Py_ssize_t index, const Item& item) {
    Reason reason;
    if (index >= 0) {
        reason.put("element ");
        reason.put_number(static_cast<unsigned long long>(index));
        reason.put(": ");
    }
    if (!put_element(reason, item)) {
        return;
    }
    reason.put(": ");
    if (job == Job::ReverseName || job == Job::ZoneOf || item.form == Form::NotAscii) {
        reason.put("not an address");
    } else {
        addrtext::AddressBuffer buffer{};
        unsigned length = 0;
        const int family = addrtext::parse_reverse_zone_n(item.text, item.length, buffer, length);
        if (family != 0) {
            // A zone given for an address: a name with too few labels.
            reason.put(family == AF_INET6 ? "fewer than 32 labels" : "fewer than 4 labels");
        } else {
            addrtext::reasons::put_name_reason(reason, item.text, item.length);
        }
    }
    PyErr_SetString(PyExc_ValueError, reason.text());
}

// The result of a converted element: a str, or for ZoneOf a tuple (zone,
// owner) or None.
PyObject* result(Job job, const char* out, std::size_t length, const Zone* zone) {
    if (job != Job::ZoneOf) {
        return ascii_string(out, length);
    }
    if (zone == nullptr) {
        Py_RETURN_NONE;
    }
    PyObject* const owner = ascii_string(out, length);
    if (owner == nullptr) {
        return nullptr;
    }
    PyObject* const pair = PyTuple_Pack(2, zone->name, owner);
    Py_DECREF(owner);
    return pair;
}

// Scalar calls: one element, taken, converted and answered.
PyObject* one(Job job, unsigned style, PyObject* object, const Zones* zones) {
    Item item;
    if (take(object, job, item) != 1) {
        return nullptr;
    }
    char out[kRoom];
    const Zone* zone = nullptr;
    const std::size_t length = convert(job, style, item, zones, out, &zone);
    PyObject* const answer = length == 0 ? nullptr : result(job, out, length, zone);
    if (length == 0) {
        refuse(job, -1, item);
    }
    Py_DECREF(item.object);
    return answer;
}

// errors="raise" or "none": whether a bad element gives None.
int none_for_errors(PyObject* errors, bool& none) {
    none = false;
    if (errors == nullptr) {
        return 0;
    }
    if (PyUnicode_Check(errors) && PyUnicode_CompareWithASCIIString(errors, "raise") == 0) {
        return 0;
    }
    if (PyUnicode_Check(errors) && PyUnicode_CompareWithASCIIString(errors, "none") == 0) {
        none = true;
        return 0;
    }
    PyErr_SetString(PyExc_ValueError, "errors must be \"raise\" or \"none\"");
    return -1;
}

// The exception set, taken and cleared, to be raised again later.
struct Raised {
#if PY_VERSION_HEX >= 0x030C0000
    PyObject* exception = nullptr;
    void take() { exception = PyErr_GetRaisedException(); }
    void restore() {
        PyErr_SetRaisedException(exception);
        exception = nullptr;
    }
    void clear() { Py_CLEAR(exception); }
    PyObject* value() const { return exception; }
#else
    PyObject* type = nullptr;
    PyObject* value_ = nullptr;
    PyObject* traceback = nullptr;
    void take() {
        PyErr_Fetch(&type, &value_, &traceback);
        PyErr_NormalizeException(&type, &value_, &traceback);
    }
    void restore() {
        PyErr_Restore(type, value_, traceback);
        type = value_ = traceback = nullptr;
    }
    void clear() {
        Py_CLEAR(type);
        Py_CLEAR(value_);
        Py_CLEAR(traceback);
    }
    PyObject* value() const { return value_; }
#endif
};

// The TypeError taken, raised again with "element I: " before its message.
void raise_for_element(Raised& raised, Py_ssize_t index) {
    PyObject* const message = PyObject_Str(raised.value());
    raised.clear();
    if (message != nullptr) {
        PyErr_Format(PyExc_TypeError, "element %zd: %U", index, message);
        Py_DECREF(message);
    }
}

struct Chunk {
    Item items[kChunk];
    std::size_t lengths[kChunk];
    const Zone* zones[kChunk];
    char out[kChunk][kRoom];
};

void release(Chunk& chunk, Py_ssize_t count) {
    for (Py_ssize_t i = 0; i < count; ++i) {
        Py_DECREF(chunk.items[i].object);
    }
}

// A sequence of values, never a str or bytes (whose characters a caller
// never means): a new reference, or null with TypeError set.
PyObject* values_of(PyObject* values) {
    if (PyUnicode_Check(values) || PyBytes_Check(values) || PyByteArray_Check(values)) {
        PyErr_Format(PyExc_TypeError, "expected an iterable of values, not %.200s", Py_TYPE(values)->tp_name);
        return nullptr;
    }
    return PySequence_Fast(values, "expected an iterable of values");
}

// Batch calls: every element of the iterable, a chunk at a time, into a
// new list. With errors="none" an element that gives no result, whatever
// its type, gives None; an exception of an element's own code (an
// attribute that raises) is raised as it is.
PyObject* batch(Job job, unsigned style, PyObject* values, PyObject* errors, const Zones* zones) {
    bool none = false;
    if (none_for_errors(errors, none) < 0) {
        return nullptr;
    }
    PyObject* const all = values_of(values);
    if (all == nullptr) {
        return nullptr;
    }
    const Py_ssize_t n = PySequence_Fast_GET_SIZE(all);
    PyObject* list = PyList_New(n);
    auto* const chunk = list == nullptr ? nullptr : static_cast<Chunk*>(std::malloc(sizeof(Chunk)));
    if (list != nullptr && chunk == nullptr) {
        PyErr_NoMemory();
        Py_CLEAR(list);
    }
    for (Py_ssize_t start = 0; list != nullptr && start < n; start += kChunk) {
        const Py_ssize_t count = std::min(kChunk, n - start);
        Py_ssize_t taken = 0;
        int outcome = 1;
        for (; taken < count; ++taken) {
            outcome = take_item(all, n, start + taken, job, none, chunk->items[taken]);
            if (outcome != 1) {
                break;
            }
        }
        // What stopped the taking is raised after the elements before it
        // are converted: one of them may be the first bad element.
        Raised raised;
        if (outcome != 1) {
            raised.take();
        }
        Py_BEGIN_ALLOW_THREADS
        for (Py_ssize_t i = 0; i < taken; ++i) {
            chunk->zones[i] = nullptr;
            chunk->lengths[i] = convert(job, style, chunk->items[i], zones, chunk->out[i], &chunk->zones[i]);
        }
        Py_END_ALLOW_THREADS
        for (Py_ssize_t i = 0; i < taken && list != nullptr; ++i) {
            PyObject* answer = nullptr;
            if (chunk->lengths[i] != 0) {
                answer = result(job, chunk->out[i], chunk->lengths[i], chunk->zones[i]);
            } else if (none) {
                answer = Py_None;
                Py_INCREF(answer);
            } else {
                refuse(job, start + i, chunk->items[i]);
            }
            if (answer == nullptr) {
                Py_CLEAR(list);
                break;
            }
            PyList_SET_ITEM(list, start + i, answer);
        }
        release(*chunk, taken);
        if (outcome != 1) {
            if (list == nullptr) {
                raised.clear();  // an earlier element's refusal is raised
            } else if (outcome == 0) {
                raise_for_element(raised, start + taken);
            } else {
                raised.restore();
            }
            Py_CLEAR(list);
        } else if (list != nullptr && PyErr_CheckSignals() < 0) {
            Py_CLEAR(list);  // Ctrl-C, between chunks
        }
    }
    std::free(chunk);
    Py_DECREF(all);
    return list;
}

// The keyword flags of a call: lower and root_dot, each True or False,
// into a style; positional arguments given, exactly expected of them.
// 0, or -1 with TypeError set.
int style_of(const char* function, Py_ssize_t given, Py_ssize_t expected_count, PyObject* names,
             PyObject* const* flags, unsigned& style) {
    style = 0;
    if (given != expected_count) {
        PyErr_Format(PyExc_TypeError, "%s() takes %zd positional argument%s (%zd given)", function, expected_count,
                     expected_count == 1 ? "" : "s", given);
        return -1;
    }
    const Py_ssize_t count = names == nullptr ? 0 : PyTuple_GET_SIZE(names);
    for (Py_ssize_t i = 0; i < count; ++i) {
        PyObject* const name = PyTuple_GET_ITEM(names, i);
        unsigned bit = 0;
        if (PyUnicode_CompareWithASCIIString(name, "lower") == 0) {
            bit = ADDRTEXT_LOWERCASE;
        } else if (PyUnicode_CompareWithASCIIString(name, "root_dot") == 0) {
            bit = ADDRTEXT_ROOT_DOT;
        } else {
            PyErr_Format(PyExc_TypeError, "%s() got an unexpected keyword argument '%U'", function, name);
            return -1;
        }
        const int on = PyObject_IsTrue(flags[i]);
        if (on < 0) {
            return -1;
        }
        style = on != 0 ? style | bit : style & ~bit;
    }
    return 0;
}

// The functions.

PyObject* reverse_name(PyObject*, PyObject* const* args, Py_ssize_t nargs, PyObject* names) {
    unsigned style = 0;
    if (style_of("reverse_name", PyVectorcall_NARGS(nargs), 1, names, args + PyVectorcall_NARGS(nargs), style) < 0) {
        return nullptr;
    }
    return one(Job::ReverseName, style, args[0], nullptr);
}

PyObject* address(PyObject*, PyObject* name) {
    return one(Job::Address, 0, name, nullptr);
}

PyObject* prefix(PyObject*, PyObject* zone) {
    return one(Job::Prefix, 0, zone, nullptr);
}

PyObject* reverse_zones(PyObject*, PyObject* const* args, Py_ssize_t nargs, PyObject* names) {
    unsigned style = 0;
    if (style_of("reverse_zones", PyVectorcall_NARGS(nargs), 1, names, args + PyVectorcall_NARGS(nargs), style) <
        0) {
        return nullptr;
    }
    Item item;
    if (take(args[0], Job::Zones, item) != 1) {
        return nullptr;
    }
    const int family = prefix_of(item);
    PyObject* list = nullptr;
    if (family == 0) {
        refuse_prefix(nullptr, 0, item);
    } else {
        const std::size_t count = addrtext::reverse_zone_count(family, item.prefix_length);
        list = PyList_New(static_cast<Py_ssize_t>(count));
        for (std::size_t i = 0; list != nullptr && i < count; ++i) {
            char name[kRoom];
            const std::size_t length =
                addrtext::reverse_zone_styled(family, item.address, item.prefix_length, i, style, name, sizeof name);
            PyObject* const string = ascii_string(name, length);
            if (string == nullptr) {
                Py_CLEAR(list);
                break;
            }
            PyList_SET_ITEM(list, static_cast<Py_ssize_t>(i), string);
        }
    }
    Py_DECREF(item.object);
    return list;
}

PyObject* parse_address(PyObject*, PyObject* object) {
    Item item;
    if (take(object, Job::ReverseName, item) != 1) {
        return nullptr;
    }
    int family = item.family;
    if (item.form == Form::Text) {
        family = addrtext::parse_any_n(item.text, item.length, item.address);
    } else if (item.form != Form::Parsed) {
        family = 0;
    }
    PyObject* answer = nullptr;
    if (family == 0) {
        refuse(Job::ReverseName, -1, item);
    } else {
        answer = Py_BuildValue("(iy#)", family, reinterpret_cast<const char*>(item.address.bytes),
                               static_cast<Py_ssize_t>(family == AF_INET6 ? 16 : 4));
    }
    Py_DECREF(item.object);
    return answer;
}

PyObject* format_address(PyObject*, PyObject* const* args, Py_ssize_t nargs) {
    if (nargs != 2) {
        PyErr_Format(PyExc_TypeError, "format_address() takes 2 arguments (%zd given)", nargs);
        return nullptr;
    }
    const long family = PyLong_AsLong(args[0]);
    if (family == -1 && PyErr_Occurred() != nullptr) {
        return nullptr;
    }
    Py_buffer view;
    if (PyObject_GetBuffer(args[1], &view, PyBUF_SIMPLE) < 0) {
        return nullptr;
    }
    PyObject* answer = nullptr;
    const Py_ssize_t width = family == AF_INET6 ? 16 : family == AF_INET ? 4 : 0;
    if (width == 0) {
        PyErr_Format(PyExc_ValueError, "family %ld is neither AF_INET (%d) nor AF_INET6 (%d)", family, AF_INET,
                     AF_INET6);
    } else if (view.len != width) {
        PyErr_Format(PyExc_ValueError, "an %s address is %zd bytes, not %zd", width == 16 ? "IPv6" : "IPv4",
                     width, view.len);
    } else {
        addrtext::AddressBuffer buffer{};
        std::memcpy(buffer.bytes, view.buf, static_cast<std::size_t>(width));
        char text[ADDRTEXT_ADDRESS_TEXT_SIZE];
        answer = ascii_string(text, addrtext::format_address(static_cast<int>(family), buffer, text, sizeof text));
    }
    PyBuffer_Release(&view);
    return answer;
}

PyObject* zone_of(PyObject*, PyObject* const* args, Py_ssize_t nargs) {
    if (nargs != 2) {
        PyErr_Format(PyExc_TypeError, "zone_of() takes 2 arguments (%zd given)", nargs);
        return nullptr;
    }
    Zones zones;
    if (zones.take(args[1]) < 0) {
        return nullptr;
    }
    return one(Job::ZoneOf, 0, args[0], &zones);
}

// The batch entries: (values, errors) and, for zones_of, the zones between;
// reverse_names takes the flags of reverse_name too.
PyObject* batch_call(Job job, PyObject* args, PyObject* kwargs) {
    static const char* const plain[] = {"values", "errors", nullptr};
    static const char* const named[] = {"values", "errors", "lower", "root_dot", nullptr};
    static const char* const placed[] = {"values", "zones", "errors", nullptr};
    PyObject* values = nullptr;
    PyObject* zone_list = nullptr;
    PyObject* errors = nullptr;
    if (job == Job::ZoneOf) {
        if (!PyArg_ParseTupleAndKeywords(args, kwargs, "OO|O:zones_of", const_cast<char**>(placed), &values,
                                         &zone_list, &errors)) {
            return nullptr;
        }
        Zones zones;
        if (zones.take(zone_list) < 0) {
            return nullptr;
        }
        return batch(job, 0, values, errors, &zones);
    }
    if (job == Job::ReverseName) {
        int lower = 0;
        int root_dot = 0;
        if (!PyArg_ParseTupleAndKeywords(args, kwargs, "O|O$pp:reverse_names", const_cast<char**>(named), &values,
                                         &errors, &lower, &root_dot)) {
            return nullptr;
        }
        const unsigned style = (lower != 0 ? ADDRTEXT_LOWERCASE : 0u) | (root_dot != 0 ? ADDRTEXT_ROOT_DOT : 0u);
        return batch(job, style, values, errors, nullptr);
    }
    if (!PyArg_ParseTupleAndKeywords(args, kwargs, job == Job::Address ? "O|O:addresses" : "O|O:prefixes",
                                     const_cast<char**>(plain), &values, &errors)) {
        return nullptr;
    }
    return batch(job, 0, values, errors, nullptr);
}

PyObject* reverse_names(PyObject*, PyObject* args, PyObject* kwargs) {
    return batch_call(Job::ReverseName, args, kwargs);
}
PyObject* addresses(PyObject*, PyObject* args, PyObject* kwargs) {
    return batch_call(Job::Address, args, kwargs);
}
PyObject* prefixes(PyObject*, PyObject* args, PyObject* kwargs) {
    return batch_call(Job::Prefix, args, kwargs);
}
PyObject* zones_of(PyObject*, PyObject* args, PyObject* kwargs) {
    return batch_call(Job::ZoneOf, args, kwargs);
}

// Zones: a set of zones taken once, for many placements. The prefixes are
// kept as given, so that the set pickles (to Dask's workers) by them.
struct ZonesObject {
    PyObject_HEAD
    Zones zones;
    PyObject* prefixes;  // a tuple
};

PyObject* zones_new(PyTypeObject* type, PyObject* args, PyObject* kwargs) {
    static const char* const keywords[] = {"prefixes", nullptr};
    PyObject* prefixes = nullptr;
    if (!PyArg_ParseTupleAndKeywords(args, kwargs, "O:Zones", const_cast<char**>(keywords), &prefixes)) {
        return nullptr;
    }
    if (PyUnicode_Check(prefixes) || PyBytes_Check(prefixes)) {
        PyErr_Format(PyExc_TypeError, "expected an iterable of prefixes, not %.200s", Py_TYPE(prefixes)->tp_name);
        return nullptr;
    }
    PyObject* const kept = PySequence_Tuple(prefixes);
    if (kept == nullptr) {
        return nullptr;
    }
    auto* const self = reinterpret_cast<ZonesObject*>(type->tp_alloc(type, 0));
    if (self == nullptr) {
        Py_DECREF(kept);
        return nullptr;
    }
    new (&self->zones) Zones();
    self->prefixes = kept;
    if (self->zones.take(kept) < 0) {
        Py_DECREF(self);
        return nullptr;
    }
    return reinterpret_cast<PyObject*>(self);
}

void zones_dealloc(PyObject* object) {
    auto* const self = reinterpret_cast<ZonesObject*>(object);
    PyTypeObject* const type = Py_TYPE(object);
    self->zones.~Zones();
    Py_XDECREF(self->prefixes);
    type->tp_free(object);
    Py_DECREF(type);
}

PyObject* zones_place(PyObject* object, PyObject* address) {
    return one(Job::ZoneOf, 0, address, &reinterpret_cast<ZonesObject*>(object)->zones);
}

PyObject* zones_places(PyObject* object, PyObject* args, PyObject* kwargs) {
    static const char* const keywords[] = {"values", "errors", nullptr};
    PyObject* values = nullptr;
    PyObject* errors = nullptr;
    if (!PyArg_ParseTupleAndKeywords(args, kwargs, "O|O:places", const_cast<char**>(keywords), &values, &errors)) {
        return nullptr;
    }
    return batch(Job::ZoneOf, 0, values, errors, &reinterpret_cast<ZonesObject*>(object)->zones);
}

PyObject* zones_reduce(PyObject* object, PyObject*) {
    return Py_BuildValue("(O(O))", reinterpret_cast<PyObject*>(Py_TYPE(object)),
                         reinterpret_cast<ZonesObject*>(object)->prefixes);
}

Py_ssize_t zones_length(PyObject* object) {
    return static_cast<Py_ssize_t>(reinterpret_cast<ZonesObject*>(object)->zones.size());
}

PyDoc_STRVAR(reverse_name_doc,
             "reverse_name(address, /, *, lower=False, root_dot=False)\n--\n\n"
             "The reverse-mapping (PTR) name of an address: its nibbles (IPv6) or octets\n"
             "(IPv4) in reverse order, then IP6.ARPA or IN-ADDR.ARPA.\n\n"
             "address is IPv6 or IPv4 text (str or bytes), or an address object of\n"
             "ipaddress or netaddr. Raises ValueError for a text that is neither. The\n"
             "name is in uppercase without the root's dot; lower=True and root_dot=True\n"
             "give the form of ipaddress's reverse_pointer and of DNS software.\n\n"
             ">>> reverse_name('192.0.2.1')\n'1.2.0.192.IN-ADDR.ARPA'\n"
             ">>> reverse_name('192.0.2.1', lower=True, root_dot=True)\n'1.2.0.192.in-addr.arpa.'\n");
PyDoc_STRVAR(reverse_zones_doc,
             "reverse_zones(prefix, /, *, lower=False, root_dot=False)\n--\n\n"
             "The reverse zones that cover a prefix exactly, in ascending address order:\n"
             "one zone for a prefix on a label boundary, else one for each value of the\n"
             "bits up to the next boundary.\n\n"
             "prefix is ADDRESS/LENGTH text (str or bytes), or a network object of\n"
             "ipaddress or netaddr. Raises ValueError, with the reason, for a prefix\n"
             "refused (host bits set, say). lower and root_dot as for reverse_name().\n\n"
             ">>> reverse_zones('192.0.2.0/23')\n['2.0.192.IN-ADDR.ARPA', '3.0.192.IN-ADDR.ARPA']\n");
PyDoc_STRVAR(address_doc,
             "address(name, /)\n--\n\n"
             "The address of a reverse-mapping name, in RFC 5952 text. Either case and a\n"
             "root dot are taken.\n\n"
             "Raises ValueError, with the reason, for a text that is no address's name.\n\n"
             ">>> address('1.2.0.192.in-addr.arpa.')\n'192.0.2.1'\n");
PyDoc_STRVAR(prefix_doc,
             "prefix(zone, /)\n--\n\n"
             "The prefix of a reverse zone name, ADDRESS/LENGTH in RFC 5952 text.\n\n"
             "Raises ValueError, with the reason, for a text that is no zone's name.\n\n"
             ">>> prefix('8.B.D.0.1.0.0.2.IP6.ARPA')\n'2001:db8::/32'\n");
PyDoc_STRVAR(parse_address_doc,
             "parse_address(text, /)\n--\n\n"
             "The family (AF_INET6 or AF_INET) and the bytes (16 or 4) of an address.\n\n"
             ">>> parse_address('192.0.2.1') == (AF_INET, bytes([192, 0, 2, 1]))\nTrue\n");
PyDoc_STRVAR(format_address_doc,
             "format_address(family, packed, /)\n--\n\n"
             "The RFC 5952 text of an address: family AF_INET6 with 16 bytes or AF_INET\n"
             "with 4.\n\n"
             ">>> format_address(AF_INET6, bytes.fromhex('20010db8' + '00' * 11 + '01'))\n'2001:db8::1'\n");
PyDoc_STRVAR(zone_of_doc,
             "zone_of(address, zones, /)\n--\n\n"
             "The most specific of the zones served that holds the address, and the\n"
             "address's owner name relative to it: a tuple (zone, owner), or None for\n"
             "an address in none of them. The zones are taken again on every call;\n"
             "Zones(zones).place(address) takes them once.\n\n"
             "zones are prefixes: each stands for its reverse zones, but an IPv4 prefix\n"
             "of 25 to 31 bits for one classless (RFC 2317) child zone, whose owner\n"
             "names are the last octet; a /32 or /128 zone's owner is '@'.\n\n"
             ">>> zone_of('192.0.2.70', ['192.0.2.0/24', '192.0.2.64/26'])\n"
             "('64/26.2.0.192.IN-ADDR.ARPA', '70')\n");
PyDoc_STRVAR(batch_doc, "The batch form over a list or other iterable: see the addrtext package.");
PyDoc_STRVAR(zones_doc,
             "Zones(prefixes)\n--\n\n"
             "A set of zones served, taken once from prefixes as zone_of() takes them,\n"
             "for placing many addresses: place(address) is zone_of(address, prefixes).\n\n"
             ">>> zones = Zones(['192.0.2.0/24', '192.0.2.64/26'])\n"
             ">>> zones.place('192.0.2.70'), len(zones)\n"
             "(('64/26.2.0.192.IN-ADDR.ARPA', '70'), 2)\n");
PyDoc_STRVAR(zones_place_doc,
             "place($self, address, /)\n--\n\n"
             "The zone and owner name of the address, as zone_of() gives them, or None.");
PyDoc_STRVAR(zones_places_doc,
             "places($self, values, errors='raise')\n--\n\n"
             "place() of each address of the iterable, as zones_of() gives them.");

PyMethodDef methods[] = {
    {"reverse_name", reinterpret_cast<PyCFunction>(reinterpret_cast<void (*)()>(reverse_name)),
     METH_FASTCALL | METH_KEYWORDS, reverse_name_doc},
    {"reverse_zones", reinterpret_cast<PyCFunction>(reinterpret_cast<void (*)()>(reverse_zones)),
     METH_FASTCALL | METH_KEYWORDS, reverse_zones_doc},
    {"address", address, METH_O, address_doc},
    {"prefix", prefix, METH_O, prefix_doc},
    {"parse_address", parse_address, METH_O, parse_address_doc},
    {"format_address", reinterpret_cast<PyCFunction>(reinterpret_cast<void (*)()>(format_address)),
     METH_FASTCALL, format_address_doc},
    {"zone_of", reinterpret_cast<PyCFunction>(reinterpret_cast<void (*)()>(zone_of)), METH_FASTCALL,
     zone_of_doc},
    {"reverse_names", reinterpret_cast<PyCFunction>(reinterpret_cast<void (*)()>(reverse_names)),
     METH_VARARGS | METH_KEYWORDS, batch_doc},
    {"addresses", reinterpret_cast<PyCFunction>(reinterpret_cast<void (*)()>(addresses)),
     METH_VARARGS | METH_KEYWORDS, batch_doc},
    {"prefixes", reinterpret_cast<PyCFunction>(reinterpret_cast<void (*)()>(prefixes)),
     METH_VARARGS | METH_KEYWORDS, batch_doc},
    {"zones_of", reinterpret_cast<PyCFunction>(reinterpret_cast<void (*)()>(zones_of)),
     METH_VARARGS | METH_KEYWORDS, batch_doc},
    {nullptr, nullptr, 0, nullptr},
};

PyMethodDef zones_methods[] = {
    {"place", zones_place, METH_O, zones_place_doc},
    {"places", reinterpret_cast<PyCFunction>(reinterpret_cast<void (*)()>(zones_places)),
     METH_VARARGS | METH_KEYWORDS, zones_places_doc},
    {"__reduce__", zones_reduce, METH_NOARGS, nullptr},
    {nullptr, nullptr, 0, nullptr},
};

PyType_Slot zones_slots[] = {
    {Py_tp_new, reinterpret_cast<void*>(zones_new)},
    {Py_tp_dealloc, reinterpret_cast<void*>(zones_dealloc)},
    {Py_tp_methods, zones_methods},
    {Py_tp_doc, const_cast<char*>(zones_doc)},
    {Py_sq_length, reinterpret_cast<void*>(zones_length)},
    {Py_mp_length, reinterpret_cast<void*>(zones_length)},
    {0, nullptr},
};

PyType_Spec zones_type = {
    "addrtext._addrtext.Zones",
    sizeof(ZonesObject),
    0,
    Py_TPFLAGS_DEFAULT | Py_TPFLAGS_BASETYPE,
    zones_slots,
};

#define ADDRTEXT_STRING(x) #x
#define ADDRTEXT_VERSION(major, minor, patch) ADDRTEXT_STRING(major) "." ADDRTEXT_STRING(minor) "." ADDRTEXT_STRING(patch)

// The module's contents, made for each interpreter that imports it (PEP
// 489): it keeps no state of its own, and its one type is each module's.
int exec_module(PyObject* module) {
    if (PyModule_AddIntConstant(module, "AF_INET", AF_INET) < 0 ||
        PyModule_AddIntConstant(module, "AF_INET6", AF_INET6) < 0 ||
        PyModule_AddStringConstant(
            module, "__version__",
            ADDRTEXT_VERSION(ADDRTEXT_VERSION_MAJOR, ADDRTEXT_VERSION_MINOR, ADDRTEXT_VERSION_PATCH)) < 0) {
        return -1;
    }
    PyObject* const type = PyType_FromModuleAndSpec(module, &zones_type, nullptr);
    if (type == nullptr) {
        return -1;
    }
    const int added = PyModule_AddType(module, reinterpret_cast<PyTypeObject*>(type));
    Py_DECREF(type);
    return added;
}

PyModuleDef_Slot module_slots[] = {
    {Py_mod_exec, reinterpret_cast<void*>(exec_module)},
#if PY_VERSION_HEX >= 0x030C0000
    {Py_mod_multiple_interpreters, Py_MOD_PER_INTERPRETER_GIL_SUPPORTED},
#endif
    {0, nullptr},
};

PyModuleDef module_definition = {
    PyModuleDef_HEAD_INIT, "addrtext._addrtext", "The addrtext library's entries; see the addrtext package.", 0,
    methods, module_slots, nullptr, nullptr, nullptr,
};

}  // namespace

// Exported whatever visibility the build hides the rest with (Python 3.8's
// PyMODINIT_FUNC did not say it).
#if defined(__GNUC__) && !defined(_WIN32)
extern "C" __attribute__((visibility("default"))) PyObject* PyInit__addrtext(void);
#endif
PyMODINIT_FUNC PyInit__addrtext(void) {
    return PyModuleDef_Init(&module_definition);
}
