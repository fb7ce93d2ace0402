// The virtual endpoint as the driver's register writes see it: which words a push writes for the
// entries a group has, when a group is pushed at all, and the writes the model refuses.
#include "statuspush/tStatusPushTest.h"

#include <qx/bench/kernelLayer.h>
#include <qx/wep/wepMemory.h>
#include <qx/wep/wepPageList.h>

namespace qxtest {
namespace {

using qxhw::tStatusPushEndpoint;

class tEndpointModel : public tEndpointWindowTest {
protected:
    void SetUp() override {
        tEndpointWindowTest::SetUp();
        list_ = nQXWEP220_tPageList_createFromAllocation(1, 0);
        table_ = static_cast<std::uint32_t*>(nQXWEP220_tPageList_mapToKernel(list_, 0, 1));
        nQXWEP220_tPageList_getPhysicalAddress(list_, 0, &bus_, nullptr);
        write(0x200C, static_cast<std::uint32_t>(bus_ >> 32));
        write(0x2008, static_cast<std::uint32_t>(bus_));
        write(0x2004, 0x1);
        for (std::uint32_t i = 0; i < 8; ++i) bar_.poke32(kKdx3Base + 0x300 + 4 * i, 0x300 + 4 * i);
    }
    void TearDown() override {
        nQXWEP220_tPageList_unmapFromKernel(list_, table_);
        nQXWEP220_tPageList_destroy(list_);
        tEndpointWindowTest::TearDown();
    }
    void write(std::uint64_t offset, std::uint32_t value) {
        nQXWEP100_memoryWrite32(static_cast<std::uint8_t*>(bar_.base()) + kKdx3Base + offset, value);
    }
    std::uint32_t read(std::uint64_t offset) {
        return nQXWEP100_memoryRead32(static_cast<std::uint8_t*>(bar_.base()) + kKdx3Base + offset);
    }
    void entry(std::uint32_t index, std::uint32_t kind, std::uint32_t address) {
        write(0x2400 + 4 * index, (kind << 30) | address);
    }
    std::vector<std::uint32_t> record(std::uint32_t group, std::uint32_t words) {
        return {table_ + group * 16, table_ + group * 16 + words};
    }

    tStatusPushEndpoint endpoint_{bar_, kKdx3Base};
    nQXWEP_tPageList* list_ = nullptr;
    std::uint32_t* table_ = nullptr;
    std::uint64_t bus_ = 0;
};

// A group's walk ends after a kind-0 entry, at an entry never programmed, or after its last entry; a
// walk without a kind-0 entry closes with a 0 word. Records lie two words per entry apart.
TEST_F(tEndpointModel, TheRecordFollowsTheGroupsEntries) {
    struct tCase {
        const char* name;
        std::vector<std::uint32_t> kinds;  // of entries 0, 1, ... of group 2, at 0x300 + 4 i
        std::vector<std::uint32_t> data;
    };
    const tCase cases[] = {
        {"nothing programmed", {}, {0}},
        {"one kind-0 entry", {0}, {0x300}},
        {"two counted entries", {1, 3}, {0x300, 0x304, 0}},
        {"entries after a kind-0 entry are not pushed", {2, 0, 1}, {0x300, 0x304}},
        {"a full group", {1, 1, 1, 1, 1, 1, 1, 1}, {0x300, 0x304, 0x308, 0x30C, 0x310, 0x314, 0x318, 0x31C, 0}},
    };
    // Case g uses group g; a group's stale entries of an earlier use would lie beyond what it pushes.
    for (std::uint32_t g = 0; g < std::size(cases); ++g)
        for (std::uint32_t i = 0; i < cases[g].kinds.size(); ++i) entry(8 * g + i, cases[g].kinds[i], 0x300 + 4 * i);
    for (std::uint32_t g = 0; g < std::size(cases); ++g) write(0x2080 + 4 * g, 0x1);
    for (std::uint32_t w = 0; w < 1024; ++w) table_[w] = 0xEEEEEEEE;
    EXPECT_EQ(endpoint_.push(), std::size(cases));
    EXPECT_EQ(endpoint_.push(), std::size(cases));
    for (std::uint32_t g = 0; g < std::size(cases); ++g) {
        SCOPED_TRACE(cases[g].name);
        std::vector<std::uint32_t> expected{2};
        expected.insert(expected.end(), cases[g].data.begin(), cases[g].data.end());
        expected.push_back(2);
        expected.push_back(0xEEEEEEEE);  // the rest of the stride is left alone
        EXPECT_EQ(record(g, static_cast<std::uint32_t>(expected.size())), expected);
        EXPECT_EQ(endpoint_.pushCount(g), 2u);
    }
    EXPECT_EQ(table_[16 * std::size(cases)], 0xEEEEEEEEu);
}

// Only an active group below the geometry's count is pushed, and only while pushing is enabled; the
// capability register tells the geometry, and a group's control reads its active bit.
TEST_F(tEndpointModel, WhatIsPushedAndWhen) {
    EXPECT_EQ(read(0x2000), 0x0B08u);
    entry(8, 0, 0x300);
    EXPECT_FALSE(endpoint_.pushGroup(1));  // not active
    write(0x2084, 0x1);
    EXPECT_EQ(read(0x2084), 0x1u);
    write(0x2004, 0x2);
    EXPECT_FALSE(endpoint_.pushGroup(1));  // pushing disabled
    write(0x2004, 0x1);
    EXPECT_TRUE(endpoint_.pushGroup(1));
    EXPECT_EQ(record(1, 3), (std::vector<std::uint32_t>{1, 0x300, 1}));
    write(0x2084, 0x2);
    EXPECT_EQ(read(0x2084), 0x0u);
    EXPECT_FALSE(endpoint_.pushGroup(1));
    write(0x2084, 0x1);  // enabled again: the sequence starts over
    EXPECT_TRUE(endpoint_.pushGroup(1));
    EXPECT_EQ(record(1, 3), (std::vector<std::uint32_t>{1, 0x300, 1}));
    write(0x2084, 0x2);
    write(0x20A8, 0x1);  // group 10 of 11
    write(0x20AC, 0x1);  // group 11 lies beyond the geometry
    EXPECT_EQ(endpoint_.push(), 1u);
    EXPECT_EQ(endpoint_.pushCount(11), 0u);

    endpoint_.setGeometry(4, 16);
    EXPECT_EQ(read(0x2000), 0x0410u);
    EXPECT_EQ(endpoint_.push(), 0u);  // group 10 is now beyond it
    write(0x2084, 0x1);
    entry(16, 0, 0x304);
    EXPECT_TRUE(endpoint_.pushGroup(1));
    EXPECT_EQ(std::vector<std::uint32_t>(table_ + 32, table_ + 35), (std::vector<std::uint32_t>{1, 0x304, 1}));
    EXPECT_EQ(endpoint_.entry(16).kind, 0u);
    EXPECT_EQ(endpoint_.entry(16).address, 0x304u);
    EXPECT_TRUE(endpoint_.entry(16).programmed);
    EXPECT_FALSE(endpoint_.entry(17).programmed);
}

TEST_F(tEndpointModel, WritesTheModelRefusesAreRecorded) {
    write(0x2004, 0x3);
    write(0x2090, 0x3);
    auto failures = qxbench::takeFailures();
    ASSERT_EQ(failures.size(), 2u);
    EXPECT_NE(failures[0].find("status pushing enabled and disabled in one write"), std::string::npos);
    EXPECT_NE(failures[1].find("group 4 enabled and disabled in one write"), std::string::npos);

    // An entry naming a register beyond the board pushes 0; a table outside host memory is no DMA.
    write(0x2004, 0x1);
    write(0x2080, 0x1);
    entry(0, 0, 0x3FFFC);
    EXPECT_TRUE(endpoint_.pushGroup(0));
    EXPECT_EQ(record(0, 3), (std::vector<std::uint32_t>{1, 0, 1}));
    failures = qxbench::takeFailures();
    ASSERT_EQ(failures.size(), 1u);
    EXPECT_NE(failures[0].find("register 0x3fffc, outside the board"), std::string::npos);
    write(0x2008, 0x1000);
    write(0x200C, 0x0);
    EXPECT_TRUE(endpoint_.pushGroup(0));
    EXPECT_GE(qxbench::takeFailures().size(), 1u);
}

// Before the driver gives a table address (0) the endpoint has nowhere to push: nothing is written
// and nothing counted, and the sequence starts with the first record once the table is there.
TEST_F(tEndpointModel, NothingIsPushedToTableAddressZero) {
    entry(0, 0, 0x300);
    write(0x2080, 0x1);
    write(0x2008, 0);
    write(0x200C, 0);
    EXPECT_FALSE(endpoint_.pushGroup(0));
    EXPECT_EQ(endpoint_.push(), 0u);
    EXPECT_EQ(endpoint_.pushCount(0), 0u);
    write(0x200C, static_cast<std::uint32_t>(bus_ >> 32));
    write(0x2008, static_cast<std::uint32_t>(bus_));
    EXPECT_TRUE(endpoint_.pushGroup(0));
    EXPECT_EQ(record(0, 3), (std::vector<std::uint32_t>{1, 0x300, 1}));
}

}  // namespace
}  // namespace qxtest
