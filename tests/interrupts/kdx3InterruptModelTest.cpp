// The virtual KDX3's interrupt side: what its interrupt registers do to a source, what its group
// status registers show, and when it pushes.
#include "interrupts/tBlockInterruptTest.h"

#include <qx/wep/wepMemory.h>

namespace qxtest {
namespace {

using qxhw::tKDX3Group;

using tKDX3InterruptModel = tBlockInterruptTest;

// Enable bits in the first register, disable bits in the second, acknowledge bits clear a pending
// source; the bus interface shows pending and enabled sources of enabled groups; nothing is pushed
// while MSI is off.
TEST_F(tKDX3InterruptModel, RegistersSteerSourcesAndTheGroupWordsShowThem) {
    auto& chip = board_.interrupts();
    auto write = [this](std::uint64_t offset, std::uint32_t value) {
        nQXWEP100_memoryWrite32(board_.kdx3(offset), value);
    };
    auto read16 = [this](std::uint64_t offset) { return nQXWEP100_memoryRead16(board_.kdx3(offset)); };

    write(0x3AC, 0x00081000); // counter 2, source 3: enable (with its acknowledge bit)
    EXPECT_TRUE(chip.enabled(tKDX3Group::kCounter2, 3));
    EXPECT_FALSE(chip.raise(tKDX3Group::kCounter2, 3)); // MSI off: no push
    EXPECT_TRUE(chip.pending(tKDX3Group::kCounter2, 3));
    EXPECT_EQ(read16(0x7A), 0u); // the group is not enabled yet
    write(0x78, 0x10);           // group 4 on
    EXPECT_EQ(read16(0x7A), 0x8u);
    EXPECT_EQ(read16(0x70), 0x10u);
    write(0x3AC, 0x00080000); // acknowledge
    EXPECT_FALSE(chip.pending(tKDX3Group::kCounter2, 3));
    EXPECT_EQ(read16(0x7A), 0u);
    write(0x3B0, 0x1000); // disable
    EXPECT_FALSE(chip.enabled(tKDX3Group::kCounter2, 3));

    // Change detection: all three operations in one register.
    write(0x554, 0x21);
    EXPECT_TRUE(chip.enabled(tKDX3Group::kDI, 0));
    write(0x554, 0x10);
    EXPECT_FALSE(chip.enabled(tKDX3Group::kDI, 0));

    write(0x78, 0x100000); // group 4 off
    EXPECT_FALSE(chip.groupEnabled(tKDX3Group::kCounter2));
    EXPECT_EQ(chip.pushCount(), 0u);
}

} // namespace
} // namespace qxtest
