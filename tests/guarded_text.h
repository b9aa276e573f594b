// Texts placed against inaccessible pages, so that an entry that reads one
// byte past its text, or one byte before it, faults.
//
// check_bounded_reads(text) runs every bounded (_n) entry on the text twice:
// as a copy that ends right at a no-access page, and as one that starts
// right after one. Where there are no such pages (no mmap), it does nothing.
// room_before_guard(size) gives an output buffer that ends at such a page.
#ifndef REVPTR_TESTS_GUARDED_TEXT_H
#define REVPTR_TESTS_GUARDED_TEXT_H

#include <cstring>
#include <string>

#include "addrtext.h"

#if __has_include(<sys/mman.h>) && __has_include(<unistd.h>)
#include <sys/mman.h>
#include <unistd.h>
#define REVPTR_GUARD_PAGES 1
#endif

class GuardedText {
public:
#ifdef REVPTR_GUARD_PAGES
    // Three pages, the first and the last inaccessible. A text longer than
    // a page is not placed.
    GuardedText() {
        page_ = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
        void* map = mmap(nullptr, 3 * page_, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (map != MAP_FAILED) {
            region_ = static_cast<char*>(map);
            if (mprotect(region_, page_, PROT_NONE) != 0 ||
                mprotect(region_ + 2 * page_, page_, PROT_NONE) != 0) {
                munmap(region_, 3 * page_);
                region_ = nullptr;
            }
        }
    }
    ~GuardedText() {
        if (region_ != nullptr) {
            munmap(region_, 3 * page_);
        }
    }
    GuardedText(const GuardedText&) = delete;
    GuardedText& operator=(const GuardedText&) = delete;

    bool ready() const {
        return region_ != nullptr;
    }

    // Every bounded entry, at the end of the page and at its start.
    void check_bounded_reads(const std::string& text) {
        if (region_ == nullptr || text.size() > page_) {
            return;
        }
        char* const end = region_ + 2 * page_;
        char* const start = region_ + page_;
        for (char* p : {end - text.size(), start}) {
            std::memcpy(p, text.data(), text.size());
            run_bounded_entries(p, text.size());
        }
    }
    // size bytes that end right at the no-access page, for a writer that
    // must write nothing past its size; null where they cannot be had.
    char* room_before_guard(std::size_t size) {
        return region_ == nullptr || size > page_ ? nullptr : region_ + 2 * page_ - size;
    }
#else
    bool ready() const {
        return false;
    }
    void check_bounded_reads(const std::string&) {}
    char* room_before_guard(std::size_t) {
        return nullptr;
    }
#endif

    // The entries, each on exactly [text, text + length).
    static void run_bounded_entries(const char* text, std::size_t length) {
        addrtext::AddressBuffer buffer;
        unsigned prefix_length = 0;
        addrtext::parse_address_n(AF_INET6, text, length, buffer);
        addrtext::parse_address_n(AF_INET, text, length, buffer);
        addrtext::parse_any_n(text, length, buffer);
        addrtext::parse_reverse_name_n(text, length, buffer);
        addrtext::parse_prefix_n(text, length, buffer, prefix_length);
        addrtext::parse_reverse_zone_n(text, length, buffer, prefix_length);
    }

private:
#ifdef REVPTR_GUARD_PAGES
    std::size_t page_ = 0;
    char* region_ = nullptr;
#endif
};

#endif
