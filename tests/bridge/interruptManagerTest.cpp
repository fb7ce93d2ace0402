// The interrupt-control protocol of the base class, over a bare register file whose status and
// word registers the test answers.
#include "support/tBenchTest.h"
#include "support/tRegisterAccess.h"

#include "qxadub/protons/DREVOK/tDREVOKInterruptManager.h"

#include <qx/bench/testbench.h>

namespace {

using nQXVEXOR100::nQXADUB000::tDREVOKBridgeWindow;
using nQXVEXOR100::nQXADUB000::tDREVOKInterruptManager;

using qxtest::tAccessLog;
using qxtest::W;

// Runs a tDREVOKInterruptManager against a plain register file and compares the exact values it
// writes to 0x5C. A test sets status_ or word_ before it calls claimInterrupt or dequeueInterrupt,
// because reads of 0x60 and 0x68 return whatever those fields hold at that moment. takeWrites
// empties the access log, so a test calls it first to drop the accesses of construction; the
// lifecycle test skips that call because it expects construction's write.
class tInterruptManagerTest : public qxtest::tBenchTest {
protected:
    tInterruptManagerTest() : bar_(0x1000, "bridge registers"), window_{bar_.base(), 0x1000} {
        bar_.onRead(0x60, [this](std::uint64_t, std::uint8_t) { return status_; });
        bar_.onRead(0x68, [this](std::uint64_t, std::uint8_t) { return word_; });
    }
    void SetUp() override {
        tBenchTest::SetUp();
        qxbench::startAccessLog();
    }
    // Every access since the last call: the writes, and the number of reads.
    tAccessLog takeWrites(std::size_t* reads = nullptr) {
        tAccessLog writes;
        if (reads != nullptr) *reads = 0;
        for (const auto& a : qxtest::accessesIn(qxbench::takeAccessLog(), bar_.base(), bar_.size())) {
            if (a.kind == qxbench::tAccess::kWrite) writes.push_back(a);
            else if (reads != nullptr) ++*reads;
        }
        return writes;
    }

    // Must stay declared before window_, whose initializer takes bar_.base().
    qxbench::tRegisterFile bar_;
    tDREVOKBridgeWindow window_;
    std::uint64_t status_ = 0;
    std::uint64_t word_ = 0;
};

TEST_F(tInterruptManagerTest, ConfigureInterruptsWritesOneValueOfTheSourceFlags) {
    tDREVOKInterruptManager manager(&window_, false);
    takeWrites();
    struct tCase {
        std::uint32_t flags;
        std::uint32_t written;
    };
    // Each source has an off bit and an on bit: 0x100/0x200 for flag 0x200, 0x400/0x800 for 0x800,
    // 0x04000000/0x08000000 for 0x02000000, 0x10000000/0x20000000 for 0x01000000. The top adds
    // 0x80000000 to enable or 0x40000000 to disable, so flag 0x200 gives 0x80000000 + 0x14000000 +
    // 0x400 + 0x200 = 0x94000600.
    const tCase cases[] = {
        {0, 0x54000500},
        {0x200, 0x94000600},
        {0x800, 0x94000900},
        {0x200 | 0x800, 0x94000A00},
        {0x01000000, 0xA4000500},
        {0x02000000, 0x98000500},
        {0x01000000 | 0x02000000 | 0x200 | 0x800, 0xA8000A00},
        {0x00000001, 0x94000500},  // an unknown flag still enables, with every named source off
    };
    for (const tCase& c : cases) {
        SCOPED_TRACE(c.flags);
        manager.configureInterrupts(c.flags);
        EXPECT_EQ(takeWrites(), (tAccessLog{W(0x5C, c.written)}));
    }
}

TEST_F(tInterruptManagerTest, ClaimsOnlyAnAnsweringBridgeWithBit31AndMasksIt) {
    struct tCase {
        std::uint32_t status;
        bool claimed;
    };
    // 0xFFFFFFFF has bit 31 set but is refused: all ones is what reads of an absent device return.
    const tCase cases[] = {
        {0x80000000, true}, {0x80000001, true}, {0xFFFFFFFF, false}, {0x7FFFFFFF, false}, {0, false}};
    tDREVOKInterruptManager manager(&window_, false);
    for (const tCase& c : cases) {
        SCOPED_TRACE(c.status);
        status_ = c.status;
        takeWrites();
        std::size_t reads = 0;
        EXPECT_EQ(manager.claimInterrupt(), c.claimed);
        const tAccessLog mask{W(0x5C, 0x40000000)};
        EXPECT_EQ(takeWrites(&reads), c.claimed ? mask : tAccessLog());
        EXPECT_EQ(reads, 1u);
    }

    // Built with true, the manager claims without reading the status, and rearm writes nothing.
    tDREVOKInterruptManager always(&window_, true);
    takeWrites();
    std::size_t reads = 0;
    EXPECT_TRUE(always.claimInterrupt());
    always.rearm();
    EXPECT_TRUE(takeWrites(&reads).empty());
    EXPECT_EQ(reads, 0u);
}

TEST_F(tInterruptManagerTest, WordsComeFromTheWordRegisterAndAllOnesIsNone) {
    tDREVOKInterruptManager manager(&window_, false);
    for (std::uint32_t word : {0x50000003u, 0x00000A00u, 0u}) {
        word_ = word;
        EXPECT_EQ(manager.dequeueInterrupt(), word);
    }
    // The result is 0, the same as for an empty word, so a caller cannot tell the two apart.
    word_ = 0xFFFFFFFF;
    EXPECT_EQ(manager.dequeueInterrupt(), 0u);
}

TEST_F(tInterruptManagerTest, LifecycleWritesOfTheControlRegister) {
    {
        // The inner scope destroys the manager before the check, so the destructor's write is
        // logged too.
        tDREVOKInterruptManager manager(&window_, false);
        manager.rearm();
        manager.deactivate();
        manager.reactivate();
    }
    // In order: construction, rearm, deactivate, reactivate, destruction. Reactivation repeats
    // construction's value, which leaves the interrupt disabled with its sources off.
    EXPECT_EQ(takeWrites(), (tAccessLog{W(0x5C, 0x54000500), W(0x5C, 0x80000000), W(0x5C, 0x40000000),
                                        W(0x5C, 0x54000500), W(0x5C, 0x40000000)}));
}

}  // namespace
