// The parsers read no byte after the one that refuses a text.
//
// Each text below is placed so that its last byte, the one that refuses it,
// is the last readable byte before an inaccessible page. There is no
// terminator: a parser that looked one byte further would fault.

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "addrtext.h"

#if __has_include(<sys/mman.h>) && __has_include(<unistd.h>)
#include <sys/mman.h>
#include <unistd.h>

namespace {

using addrtext::AddressBuffer;
using addrtext::parse_address;

class TextBeforeGuardPage : public ::testing::Test {
protected:
    void SetUp() override {
        page_ = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
        void* map = mmap(nullptr, 2 * page_, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        ASSERT_NE(map, MAP_FAILED);
        region_ = static_cast<char*>(map);
        ASSERT_EQ(mprotect(region_ + page_, page_, PROT_NONE), 0);
    }
    void TearDown() override {
        if (region_ != nullptr) {
            munmap(region_, 2 * page_);
        }
    }
    // The bytes of text, unterminated, ending at the guard page.
    const char* place(const std::string& text) {
        char* start = region_ + page_ - text.size();
        std::memcpy(start, text.data(), text.size());
        return start;
    }

    std::size_t page_ = 0;
    char* region_ = nullptr;
};

struct Unterminated {
    int family;
    const char* text;  // refused by its last byte
};

const Unterminated kRefusedByLastByte[] = {
    {AF_INET6, ":1"},                  // a single leading colon, seen at the second byte
    {AF_INET6, "00001"},               // a fifth digit
    {AF_INET6, "1:::"},                // a third colon
    {AF_INET6, "1::2::"},              // a second double colon
    {AF_INET6, "1:2:3:4:5:6:7:8:9:"},  // a ninth group at its colon
    {AF_INET6, "::1%"},                // a stray character
    {AF_INET6, "::1.2.3.4."},          // a dot after the tail's fourth part
    {AF_INET6, "::1.2.3.4:"},          // text after the tail
    {AF_INET6, "::01."},               // a leading zero, refused once the dot makes it a tail
    {AF_INET6, "1:2:3:4:5:6:7:1."},    // no room for a tail
    {AF_INET6, "1%"},                  // a stray byte after each count of digits
    {AF_INET6, "12%"},
    {AF_INET6, "123%"},
    {AF_INET6, "1234%"},
    {AF_INET6, "1::12345"},  // a fifth digit after a "::"
    {AF_INET, "."},          // a dot first
    {AF_INET, "01"},         // a leading zero
    {AF_INET, "256"},        // above 255
    {AF_INET, "1234"},       // a fourth digit
    {AF_INET, "1x"},         // a stray byte after each count of digits
    {AF_INET, "12x"},
    {AF_INET, "123x"},
    {AF_INET, "1.2.3.45x"},
    {AF_INET, "1.2.3.4."},    // a fourth dot
    {AF_INET, "1..2"},        // a dot after a dot
    {AF_INET, "1.2.3.4 "},    // white space
    {AF_INET, "1.2.3.\xff"},  // a byte above 0x7F
};

TEST_F(TextBeforeGuardPage, RefusalStopsAtTheRefusingByte) {
    for (const Unterminated& row : kRefusedByLastByte) {
        const std::string text = row.text;
        SCOPED_TRACE(text);
        AddressBuffer buffer{};
        EXPECT_EQ(parse_address(row.family, place(text), buffer), 0);
    }
}

}  // namespace
#endif
