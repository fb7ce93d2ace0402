// The abstraction layer's string and byte vector under allocation failure, and the
// case-insensitive wide string's destructor.
#include "support/tLeakCheckedTest.h"

#include "qxadub/protons/containers/tBasicString.h"
#include "qxadub/protons/containers/tVector.h"
#include "qxpels/tCaseInsensitiveWString.h"

#include <qx/dub/memory.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {

using nQXVEXOR100::nQXADUB000::tString;
using nQXVEXOR100::nQXADUB000::tVector;
using nQXVEXOR100::nQXADUB000::tWString;

// The tests take live_ from this fixture as the baseline for the allocation count, so a buffer
// still held at a comparison shows up as a difference.
class tContainers : public qxtest::tLeakCheckedTest {};

// The range leaves out the literal's terminator, so the string has to add its own; "hello"
// therefore gives a length of 5, not 6.
void assign(tString& s, const char* text) { s.assign(text, text + std::strlen(text)); }

TEST_F(tContainers, StringReserveAssignClear) {
    tString s;
    EXPECT_STREQ(s.c_str(), "");
    s.reserve(0);
    EXPECT_EQ(qxbench::liveAllocations(), live_);  // nothing allocated for n = 0

    assign(s, "hello");
    EXPECT_STREQ(s.c_str(), "hello");
    EXPECT_EQ(s.length(), 5u);
    EXPECT_EQ(s.capacity(), 5u);  // exact length

    s.reserve(20);
    EXPECT_EQ(s.capacity(), 20u);
    EXPECT_STREQ(s.c_str(), "hello");
    s.reserve(3);  // within the capacity: nothing
    EXPECT_EQ(s.capacity(), 20u);

    // The fault is armed so that an allocation attempt would set the flag. "in place" has 8
    // characters and the capacity is 20, so a clear flag shows that the existing buffer was
    // reused.
    qxbench::failNthAllocation(1);
    assign(s, "in place");  // fits: no allocation
    EXPECT_FALSE(s.allocationFailed());
    EXPECT_STREQ(s.c_str(), "in place");
    // Source and destination overlap here: characters 3 to 7 of "in place" move to the front of
    // the same buffer, so the copy must cope with overlap and must not clear the string first.
    s.assign(s.c_str() + 3, s.c_str() + 8);  // a range of its own content
    EXPECT_STREQ(s.c_str(), "place");

    s.assign(s.c_str(), s.c_str());  // an empty range clears
    EXPECT_EQ(s.length(), 0u);
    EXPECT_STREQ(s.c_str(), "");

    assign(s, "abc");
    s.clear();
    EXPECT_EQ(s.length(), 0u);
    EXPECT_EQ(s.c_str()[0], '\0');
    EXPECT_EQ(s.capacity(), 20u);
}

TEST_F(tContainers, StringAllocationFailureSetsTheFlagAndKeepsTheContent) {
    struct tCase {
        const char* what;
        // Runs against a string that holds "old" while the next allocation is set to fail.
        std::function<void(tString&)> step;
        const char* content;  // what the string holds after the failed step
    };
    const char* longer = "a text longer than the capacity";
    const tCase cases[] = {
        {"assign that must grow", [&](tString& s) { assign(s, longer); }, "old"},
        {"reserve", [](tString& s) { s.reserve(100); }, "old"},
        {"resize", [](tString& s) { s.resize(100); }, "old"},
    };
    for (const auto& c : cases) {
        tString s;
        assign(s, "old");
        // Armed only after "old" is stored, so the failure hits the step's own allocation and not
        // the setup.
        qxbench::failNthAllocation(1);
        c.step(s);
        // Must come before the second assign below, which needs a working allocation to show that
        // the flag outlives a successful growth.
        qxbench::clearAllocationFaults();
        EXPECT_TRUE(s.allocationFailed()) << c.what;
        EXPECT_STREQ(s.c_str(), c.content) << c.what;
        // Still 3, the exact length of "old": a failed growth must leave the old buffer and its
        // recorded capacity together.
        EXPECT_EQ(s.capacity(), 3u) << c.what;
        // The flag stays once set, also when a later growth succeeds.
        assign(s, longer);
        EXPECT_STREQ(s.c_str(), longer) << c.what;
        EXPECT_TRUE(s.allocationFailed()) << c.what;
    }
}

TEST_F(tContainers, StringRangeConstructorAndWideForm) {
    const wchar_t text[] = L"wide \u00e9";
    {
        // Six characters are "wide " plus the accented letter; the terminator of the literal stays
        // outside the range.
        tWString w(text, text + 6);
        EXPECT_EQ(std::wstring(w.c_str()), L"wide \u00e9");
        EXPECT_FALSE(w.allocationFailed());
        // Shrinking to 2 sets up the next step: growing back to 4 stays below the 6 characters
        // already held, where the old 'd' and 'e' stood, so the zeros must be written by resize
        // and can't be left to a fresh buffer.
        w.resize(2);
        EXPECT_EQ(std::wstring(w.c_str()), L"wi");
        w.resize(4);  // new elements are zero
        EXPECT_EQ(w.length(), 4u);
        EXPECT_EQ(w.c_str()[2], L'\0');
        EXPECT_EQ(w.c_str()[3], L'\0');
    }
    // A constructor has no result to return, so a failed allocation shows only in the flag. The
    // object must still be usable: length 0 and a c_str() that reads as an empty string.
    qxbench::failNthAllocation(1);
    tWString failed(text, text + 6);
    EXPECT_TRUE(failed.allocationFailed());
    EXPECT_EQ(failed.length(), 0u);
    EXPECT_EQ(std::wstring(failed.c_str()), L"");
}

TEST_F(tContainers, VectorInsertOpensZeroBytes) {
    tVector<unsigned char> v;
    v._insert(0, 3);
    ASSERT_EQ(v.size(), 3u);
    EXPECT_EQ(v.capacity(), 3u);
    v.data()[0] = 1;
    v.data()[1] = 2;
    v.data()[2] = 3;

    // Size 3 plus 2 needs 5 bytes and twice the capacity is 6, so 6 wins. The 1 stays in front of
    // the gap, while 2 and 3 move up by two places.
    v._insert(1, 2);  // grows to the larger of twice the capacity and the new size
    EXPECT_EQ(v.capacity(), 6u);
    EXPECT_EQ(std::vector<unsigned char>(v.data(), v.data() + v.size()), (std::vector<unsigned char>{1, 0, 0, 2, 3}));

    // Position 5 equals the size, which is allowed and appends; the size becomes 6 and fills the
    // capacity exactly.
    v._insert(5, 1);  // fits
    EXPECT_EQ(v.capacity(), 6u);
    // Size 6 plus 10 needs 16, more than twice 6. The ten new bytes go in front, so the 1 moves
    // from index 0 to 10 and the 2 from index 3 to 13.
    v._insert(0, 10);  // twice the capacity is too small: the new size
    EXPECT_EQ(v.capacity(), 16u);
    EXPECT_EQ(v.size(), 16u);
    EXPECT_EQ(v.data()[10], 1);
    EXPECT_EQ(v.data()[13], 2);
    EXPECT_FALSE(v.allocationFailed());
}

TEST_F(tContainers, VectorRefusalsChangeNothingButTheFlag) {
    struct tCase {
        const char* what;
        std::size_t position;
        std::size_t count;
        bool failAllocation;
    };
    // Each vector starts with size and capacity 2. In the overflow rows the sum wraps: 2 +
    // SIZE_MAX gives 1 and 2 + (SIZE_MAX - 1) gives 0, both of which would seem to fit the
    // capacity, so the check can't rely on the plain sum.
    const tCase cases[] = {
        {"allocation fails", 1, 4, true},
        {"position beyond the size", 3, 1, false},
        {"size overflow", 0, SIZE_MAX, false},
        {"size overflow by one", 2, SIZE_MAX - 1, false},
    };
    for (const auto& c : cases) {
        tVector<unsigned char> v;
        v._insert(0, 2);
        v.data()[0] = 7;
        v.data()[1] = 8;
        // Kept to show below that a refused insert leaves the same buffer in place, not merely
        // equal content.
        const unsigned char* data = v.data();
        if (c.failAllocation) qxbench::failNthAllocation(1);
        v._insert(c.position, c.count);
        qxbench::clearAllocationFaults();
        EXPECT_TRUE(v.allocationFailed()) << c.what;
        EXPECT_EQ(v.size(), 2u) << c.what;
        EXPECT_EQ(v.capacity(), 2u) << c.what;
        EXPECT_EQ(v.data(), data) << c.what;
        EXPECT_EQ(v.data()[0], 7) << c.what;
        EXPECT_EQ(v.data()[1], 8) << c.what;
    }
}

// Erasing moves the later elements up and keeps the capacity; a range past the end is refused.
TEST_F(tContainers, VectorEraseClosesTheGap) {
    tVector<unsigned char> v;
    v._insert(0, 5);
    for (unsigned char i = 0; i < 5; ++i) v.data()[i] = i;
    v._erase(1, 2);
    EXPECT_EQ(std::vector<unsigned char>(v.data(), v.data() + v.size()), (std::vector<unsigned char>{0, 3, 4}));
    EXPECT_EQ(v.capacity(), 5u);
    // Erasing nothing at a position equal to the size is a valid empty range, so the flag stays
    // clear.
    v._erase(3, 0);
    EXPECT_FALSE(v.allocationFailed());
    // The range would end at 2 + 2 = 4 with only 3 elements left. It is refused as a whole and not
    // cut down to the one element that exists, so the size stays 3.
    v._erase(2, 2);
    EXPECT_TRUE(v.allocationFailed());
    EXPECT_EQ(v.size(), 3u);
}

TEST_F(tContainers, CaseInsensitiveWStringFreesItsBuffer) {
    { nQXPELS100::tCaseInsensitiveWString empty; }
    {
        nQXPELS100::tCaseInsensitiveWString name;
        // The buffer is set directly on the public member, so the destructor alone is responsible
        // for giving it back when the scope ends.
        name.buffer = static_cast<wchar_t*>(_memNewUsingCRT(8 * sizeof(wchar_t), 4, nullptr));
        ASSERT_NE(name.buffer, nullptr);
        EXPECT_EQ(qxbench::liveAllocations(), live_ + 1);
    }
    // The fixture checks that the buffer went back.
}

}  // namespace
