// The trigger block's posted writes: each control-register write that must take effect at once (the
// parked source, the condition, the one-shot strobe of arm) is followed by a read of the block's
// flush register, on the Zenk trigger over the bound virtual KDX3 board.
#include "support/catalogRecords.h"
#include "support/tLeakCheckedTest.h"
#include "support/tRegisterAccess.h"
#include "support/tReport.h"

#include "qxkdx3/tDrevokKDX3Bus.h"
#include "qxkdx3/tKDX3LayoutDescriptor.h"
#include "source/qxkavp/kdx3/tZenkAnalogTriggerPrimitive.h"

#include <qx/bench/clock.h>
#include <qx/bench/testbench.h>
#include <qx/hw/tVirtualKDX3Board.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <vector>

namespace qxtest {
namespace {

using nQXHLOG100::tStatus2;
using nQXVEXOP100::iReferenceVoltagePrimitive;
using nQXVEXOP100::tZenkAnalogTriggerPrimitive;

// The trigger block at the start of the KDX3 window: its control register and its flush register.
constexpr std::uint64_t kTriggerBlock = qxhw::tVirtualKDX3Board::kKDX3Offset;
constexpr std::uint64_t kTriggerWindow = 0x107;
constexpr std::uint64_t kControl = 0xA0;
constexpr std::uint64_t kFlush = 0xDC;

class tSilentPWM : public iReferenceVoltagePrimitive {
public:
    void setValue(std::uint32_t, tStatus2&) override {}
};

// The board and the bus over it, built after the bench is reset and gone before the leak check.
struct tZenkBoard {
    tZenkBoard() {
        layouts._insert(0, 1);
        layouts.data()[0] = &nQXKDX3100::kKDX3Layout;
        tStatus2 status;
        bus = new (status) nQXKDX3100::tDrevokKDX3Bus(0, board.node(), &layouts, nQXVUX100::tGUID(), status);
        EXPECT_EQ(reportOf(status), kClean);
    }
    ~tZenkBoard() { delete bus; }
    qxhw::tVirtualKDX3Board board;
    nQXKDX3100::tDrevokKDX3Bus::tLayouts layouts;
    nQXKDX3100::tDrevokKDX3Bus* bus = nullptr;
};

class tBaseAnalogTriggerPrimitiveEdgeTest : public tLeakCheckedTest {
protected:
    void SetUp() override {
        tLeakCheckedTest::SetUp();
        qxbench::setWasteStep(1'000'000);  // the settle wait of a program passes on the hand clock
        rig_.emplace();
    }
    void TearDown() override {
        trigger_.reset();
        rig_.reset();
        tLeakCheckedTest::TearDown();
    }
    std::uint64_t control() { return rig_->board.bar().peek(kTriggerBlock + kControl, 2); }
    // The trigger block's accesses of a run, as offsets in the block.
    template <class tRun> tAccessLog triggerAccesses(tRun run) {
        qxbench::startAccessLog();
        run();
        return accessesIn(qxbench::stopAccessLog(), static_cast<char*>(rig_->board.bar().base()) + kTriggerBlock,
                          kTriggerWindow);
    }

    std::optional<tZenkBoard> rig_;
    tSilentPWM pwmA_, pwmB_;
    std::optional<tZenkAnalogTriggerPrimitive> trigger_;
};

TEST_F(tBaseAnalogTriggerPrimitiveEdgeTest, EachControlWriteThatActsIsFlushed) {
    tStatus2 status;
    const tAccessLog parking = triggerAccesses([&] {
        trigger_.emplace(&pwmA_, &pwmB_, catalog::zenkRow().analogInput->analogTrigger, rig_->bus, status);
    });
    ASSERT_EQ(reportOf(status), kClean);
    EXPECT_EQ(parking, (tAccessLog{wr(kControl, 2, 0x300), rd(kFlush, 4, 0)}));

    trigger_->sourceType = 2;
    trigger_->sourceChannel = 0;
    trigger_->condition = 3;
    const tAccessLog programming = triggerAccesses([&] { trigger_->program(status); });
    ASSERT_EQ(reportOf(status), kClean);
    ASSERT_GE(programming.size(), 2u);
    EXPECT_EQ(programming.back(), rd(kFlush, 4, 0)) << "the condition's write is flushed";
    EXPECT_EQ(programming[programming.size() - 2].offset, kControl);

    const std::uint64_t programmed = control();
    const tAccessLog arming = triggerAccesses([&] { trigger_->arm(status); });
    ASSERT_EQ(reportOf(status), kClean);
    EXPECT_EQ(arming, (tAccessLog{wr(kControl, 2, programmed | 0x20), rd(kFlush, 4, 0)}));
}

}  // namespace
}  // namespace qxtest
