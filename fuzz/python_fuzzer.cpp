// Fuzzes the Python module's batch functions against its scalar ones,
// through the module's own C functions in an embedded interpreter (with
// Python's allocator off, so that AddressSanitizer sees every object).
//
// The input's first byte chooses the batch function (reverse_names,
// addresses, prefixes, zones_of) and its second which elements are bytes,
// which str (with bytes from 0x80 up as characters past ASCII) and which
// None. The rest is the elements, one a line; for zones_of, the first
// line holds the zones, split at blanks. Element i of a batch with
// errors="none" must be the scalar call on element i, or None wherever that
// raises (a bad text, or a type refused, such as None); with
// errors="raise", the batch raises what the first bad element's scalar call
// raises, named by its place, or gives the same list when none is bad.

#define PY_SSIZE_T_CLEAN
#include <Python.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "fuzz_check.h"

PyMODINIT_FUNC PyInit__addrtext();

// The interpreter's own caches are never freed: no leak report for them.
extern "C" int __lsan_is_turned_off() {
    return 1;
}

namespace {

PyObject* module = nullptr;

PyObject* function(const char* name) {
    PyObject* const found = PyObject_GetAttrString(module, name);
    FUZZ_CHECK(found != nullptr);
    return found;
}

// The exception raised, as "Type: message", cleared; or "" for none.
std::string raised() {
    if (PyErr_Occurred() == nullptr) {
        return "";
    }
    PyObject *type = nullptr, *value = nullptr, *traceback = nullptr;
    PyErr_Fetch(&type, &value, &traceback);
    PyErr_NormalizeException(&type, &value, &traceback);
    PyObject* const text = PyObject_Str(value);
    FUZZ_CHECK(text != nullptr);
    std::string answer = std::string(reinterpret_cast<PyTypeObject*>(type)->tp_name) + ": " +
                         PyUnicode_AsUTF8(text);
    Py_DECREF(text);
    Py_XDECREF(type);
    Py_XDECREF(value);
    Py_XDECREF(traceback);
    return answer;
}

PyObject* element(const std::string& line, unsigned kind) {
    if (kind == 0) {
        return PyBytes_FromStringAndSize(line.data(), static_cast<Py_ssize_t>(line.size()));
    }
    if (kind == 1 && !line.empty() && line[0] == '~') {
        Py_RETURN_NONE;
    }
    return PyUnicode_DecodeLatin1(line.data(), static_cast<Py_ssize_t>(line.size()), nullptr);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    setenv("PYTHONMALLOC", "malloc", 1);
    // Made as an import makes it (the module's init is in phases).
    FUZZ_CHECK(PyImport_AppendInittab("_addrtext", PyInit__addrtext) == 0);
    Py_InitializeEx(0);
    module = PyImport_ImportModule("_addrtext");
    FUZZ_CHECK(module != nullptr);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2) {
        return 0;
    }
    static const char* const batches[] = {"reverse_names", "addresses", "prefixes", "zones_of"};
    static const char* const scalars[] = {"reverse_name", "address", "prefix", "zone_of"};
    const unsigned job = data[0] % 4;
    const unsigned kinds = data[1];
    std::vector<std::string> lines(1);
    for (std::size_t i = 2; i < size && lines.size() <= 64; ++i) {
        if (data[i] == '\n') {
            lines.emplace_back();
        } else {
            lines.back() += static_cast<char>(data[i]);
        }
    }
    PyObject* zones = nullptr;
    if (job == 3) {
        zones = PyList_New(0);
        std::string zone;
        for (const char c : lines[0] + " ") {
            if (c != ' ') {
                zone += c;
                continue;
            }
            PyObject* const item = PyUnicode_DecodeLatin1(zone.data(), static_cast<Py_ssize_t>(zone.size()), nullptr);
            PyList_Append(zones, item);
            Py_DECREF(item);
            zone.clear();
        }
        lines.erase(lines.begin());
        if (lines.empty()) {
            lines.emplace_back("0.0.0.0");  // so that the zones are tried
        }
    }
    PyObject* const values = PyList_New(static_cast<Py_ssize_t>(lines.size()));
    for (std::size_t i = 0; i < lines.size(); ++i) {
        PyList_SET_ITEM(values, static_cast<Py_ssize_t>(i), element(lines[i], (kinds >> (i % 4 * 2)) & 3));
    }

    // The scalar calls, each an answer or what it raised.
    PyObject* const scalar = function(scalars[job]);
    std::vector<PyObject*> answers;
    std::vector<std::string> errors;
    std::string first_error;
    for (Py_ssize_t i = 0; i < PyList_GET_SIZE(values); ++i) {
        PyObject* const value = PyList_GET_ITEM(values, i);
        PyObject* const answer = zones != nullptr ? PyObject_CallFunctionObjArgs(scalar, value, zones, nullptr)
                                                  : PyObject_CallOneArg(scalar, value);
        answers.push_back(answer);
        errors.push_back(raised());
        if (first_error.empty() && !errors.back().empty()) {
            first_error = errors.back();
            first_error.insert(first_error.find(": ") + 2, "element " + std::to_string(i) + ": ");
        }
    }
    // A bad zone list is the call's error, the same in both forms: what a
    // call on an address that is always good raises. (Not told from an
    // element's error by its words: an element's text may begin "zone ".)
    std::string zones_error;
    if (zones != nullptr) {
        PyObject* const good = PyUnicode_FromString("0.0.0.0");
        Py_XDECREF(PyObject_CallFunctionObjArgs(scalar, good, zones, nullptr));
        zones_error = raised();
        Py_DECREF(good);
    }
    const bool zones_refused = !zones_error.empty();

    PyObject* const batch = function(batches[job]);
    PyObject* const arguments = zones != nullptr ? PyTuple_Pack(2, values, zones) : PyTuple_Pack(1, values);
    for (const char* mode : {"none", "raise"}) {
        PyObject* const keywords = Py_BuildValue("{ss}", "errors", mode);
        PyObject* const result = PyObject_Call(batch, arguments, keywords);
        const std::string error = raised();
        const bool none = mode[0] == 'n';
        if (zones_refused) {
            FUZZ_CHECK(result == nullptr && error == zones_error);
        } else if (!none && !first_error.empty()) {
            FUZZ_CHECK(result == nullptr && error == first_error);
        } else {
            FUZZ_CHECK(result != nullptr && PyList_Check(result) &&
                       PyList_GET_SIZE(result) == static_cast<Py_ssize_t>(answers.size()));
            for (std::size_t i = 0; i < answers.size(); ++i) {
                PyObject* const got = PyList_GET_ITEM(result, static_cast<Py_ssize_t>(i));
                if (answers[i] == nullptr) {
                    FUZZ_CHECK(got == Py_None);
                } else {
                    FUZZ_CHECK(PyObject_RichCompareBool(got, answers[i], Py_EQ) == 1);
                }
            }
        }
        Py_XDECREF(result);
        Py_DECREF(keywords);
    }
    Py_DECREF(arguments);
    Py_DECREF(batch);
    for (PyObject* answer : answers) {
        Py_XDECREF(answer);
    }
    Py_DECREF(scalar);
    Py_DECREF(values);
    Py_XDECREF(zones);
    return 0;
}
