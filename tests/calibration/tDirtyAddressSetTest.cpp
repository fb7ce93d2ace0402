// The flash memories' set of dirty image addresses: ordered and without repeats whatever the order of
// the inserts, erase, the range question, clear, and a growth the platform refuses.
#include "source/qxkavp/kdx3/eeprom/tDirtyAddressSet.h"

#include "support/tLeakCheckedTest.h"

#include <cstdint>
#include <vector>

namespace qxtest {
namespace {

using nQXVEXOP100::tDirtyAddressSet;
using tDirtyAddressSetTest = tLeakCheckedTest;

// Every address of 0 .. 60 the set holds, in order.
std::vector<std::uint32_t> held(const tDirtyAddressSet& set) {
    std::vector<std::uint32_t> out;
    for (std::uint32_t a = 0; a <= 60; ++a)
        if (set.contains(a)) out.push_back(a);
    return out;
}

// Inserts below, between and above those held, and repeated ones: each address once, all found.
TEST_F(tDirtyAddressSetTest, InsertsInAnyOrderKeepEachAddressOnce) {
    tDirtyAddressSet set;
    for (const std::uint32_t a : {40u, 10u, 30u, 10u, 20u, 40u, 0u, 50u, 25u, 0u}) EXPECT_TRUE(set.insert(a)) << a;
    EXPECT_EQ(set.size(), 7u);
    EXPECT_EQ(held(set), (std::vector<std::uint32_t>{0, 10, 20, 25, 30, 40, 50}));
    EXPECT_FALSE(set.allocationFailed());

    set.erase(25);
    set.erase(26);  // not held: nothing happens
    set.erase(0);
    EXPECT_EQ(held(set), (std::vector<std::uint32_t>{10, 20, 30, 40, 50}));
    EXPECT_TRUE(set.insert(5));
    EXPECT_EQ(held(set), (std::vector<std::uint32_t>{5, 10, 20, 30, 40, 50}));

    set.clear();
    EXPECT_EQ(set.size(), 0u);
    EXPECT_EQ(held(set), std::vector<std::uint32_t>{});
}

// Whether any address of first .. last, both included, is held; a range ending before it begins
// holds none.
TEST_F(tDirtyAddressSetTest, ContainsAnyOfLooksAtBothEnds) {
    tDirtyAddressSet set;
    for (const std::uint32_t a : {20u, 10u, 30u}) set.insert(a);
    struct tCase {
        std::uint32_t first, last;
        bool any;
    } const cases[] = {
        {0, 9, false},   {0, 10, true},          {10, 10, true},          {11, 19, false}, {19, 20, true},
        {21, 29, false}, {30, 0xFFFFFFFF, true}, {31, 0xFFFFFFFF, false}, {20, 10, false},
    };
    for (const tCase& c : cases) EXPECT_EQ(set.containsAnyOf(c.first, c.last), c.any) << c.first << " .. " << c.last;
    EXPECT_FALSE(tDirtyAddressSet().containsAnyOf(0, 0xFFFFFFFF));
}

// A growth the platform refuses: false, the address is not held, the set is as it was, and the
// failure flag stays.
TEST_F(tDirtyAddressSetTest, ARefusedGrowthLeavesTheSetAsItWas) {
    tDirtyAddressSet set;
    qxbench::failNthAllocation(1);
    EXPECT_FALSE(set.insert(7));
    qxbench::clearAllocationFaults();
    EXPECT_EQ(set.size(), 0u);
    EXPECT_FALSE(set.contains(7));
    EXPECT_TRUE(set.allocationFailed());

    tDirtyAddressSet grown;
    grown.insert(3);  // room for one
    qxbench::failNthAllocation(1);
    EXPECT_FALSE(grown.insert(1));
    qxbench::clearAllocationFaults();
    EXPECT_EQ(held(grown), std::vector<std::uint32_t>{3});
    EXPECT_TRUE(grown.allocationFailed());
    EXPECT_TRUE(grown.insert(3)) << "an address already held needs no room";
}

// An erase of an address the set does not hold, above all it holds or in an empty set, changes
// nothing and reads no slot past the end.
TEST_F(tDirtyAddressSetTest, AnEraseAboveEveryAddressHeldChangesNothing) {
    tDirtyAddressSet empty;
    empty.erase(0);
    empty.erase(0xFFFFFFFF);
    EXPECT_EQ(empty.size(), 0u);

    tDirtyAddressSet set;
    for (const std::uint32_t a : {10u, 20u}) set.insert(a);
    set.erase(21);
    set.erase(0xFFFFFFFF);
    EXPECT_EQ(held(set), (std::vector<std::uint32_t>{10, 20}));
}

}  // namespace
}  // namespace qxtest
