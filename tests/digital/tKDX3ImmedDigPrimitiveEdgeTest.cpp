// The static port's reset to a line-state record after the correlated-output engine held lines: the
// engine lets go of them (mask enable written 0, not left at the lines it had), whatever the record.
#include "source/qxkavp/kdx3/dio/tKDX3ImmedDigPrimitive.h"

#include "support/fakeOutputFIFO.h"
#include "support/fakeOutputTimingController.h"
#include "support/flushEveryWritable.h"
#include "support/tBenchTest.h"
#include "support/tRegisterAccess.h"

#include "qxkdx3/tDrevokKDX3BusAccessor.h"

#include <qx/bench/testbench.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <optional>

namespace qxtest {
namespace {

using namespace nQXVEXOP100;
using nQXHLOG100::tStatus2;

// DO window at 0, DI window at 0x100 of one register file.
constexpr std::uint64_t kDOFlush = 0x00, kStaticOut = 0x04, kDirection = 0x08, kDOMask = 0x10;
// Both blocks share one register file, so the DI offsets carry this base and a single log can show
// the order of accesses across the two blocks.
constexpr std::uint64_t kDI = 0x100;
constexpr std::uint64_t kStaticIn = kDI + 0x00, kDIFlush = kDI + 0x04, kDIMask = kDI + 0x08;

class tKDX3ImmedDigPrimitiveEdgeTest : public tBenchTest {
protected:
    void SetUp() override {
        tBenchTest::SetUp();
        file_ = std::make_unique<qxbench::tRegisterFile>(0x200, "DO and DI windows");
        std::uint8_t* const base = static_cast<std::uint8_t*>(file_->base());
        doAccessor_ = std::make_unique<nQXKDX3100::tDrevokKDX3BusAccessor>(base, 0x84, 0x00, nullptr);
        diAccessor_ = std::make_unique<nQXKDX3100::tDrevokKDX3BusAccessor>(base + kDI, 0x80, 0x04, nullptr);
        do_ = std::make_unique<nQXKDX3100::tDO>(doAccessor_.get(), nullptr);
        di_ = std::make_unique<nQXKDX3100::tDI>(diAccessor_.get(), nullptr);
        flushEveryWritable(*do_, do_->OutTimer, *di_, di_->InTimer);
        // Needed before a correlated output format is programmed, because that step empties the
        // engine's FIFO.
        controller_.fifo = &fifo_;
        tStatus2 status;
        port_.emplace(di_.get(), do_.get(), guid_, status);
        port_->setCDOTimingController(&controller_, nullptr, status);
        // The width has to be stored before lines go to the engine: setLineDirection programs it
        // at that point and refuses the use without a valid one. Width 4 goes with lane 0 only.
        port_->setSampleWidth(4, 0, nLineUse::kCorrelatedOutput, status);
        ASSERT_EQ(status.getCode(), 0);
    }
    void TearDown() override {
        port_.reset();
        tBenchTest::TearDown();
    }

    std::unique_ptr<qxbench::tRegisterFile> file_;
    std::unique_ptr<nQXKDX3100::tDrevokKDX3BusAccessor> doAccessor_, diAccessor_;
    std::unique_ptr<nQXKDX3100::tDO> do_;
    std::unique_ptr<nQXKDX3100::tDI> di_;
    nQXVUX100::tGUID guid_;
    tFakeOutputFIFO fifo_;
    tFakeOutputTimingController controller_;
    std::optional<tKDX3ImmedDigPrimitive> port_;  // its class allocates from the platform
};

TEST_F(tKDX3ImmedDigPrimitiveEdgeTest, ALineStateResetTakesTheLinesFromTheCorrelatedOutputEngine) {
    struct tCase {
        const char* name;
        bool useRecord;
        std::uint32_t latch, direction;
    };
    const tLineStateRecord record{0, 0xFFFFFF0Fu, 0x000000A0u};
    const tCase cases[] = {
        {"the built-in record", false, 0x5A, 0},
        {"a record with outputs", true, 0xAA, 0xF0},
    };
    for (const tCase& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        tStatus2 status;
        port_->setLineDirection(0x3C, nLineUse::kCorrelatedOutput, status);
        ASSERT_EQ(status.getCode(), 0);
        ASSERT_EQ(file_->peek32(kDOMask), 0x3Cu);
        file_->poke(kStaticIn, 4, 0x5A);
        qxbench::startAccessLog();
        port_->applyLineStates(&record, c.useRecord, status);
        const tAccessLog log = accessesIn(qxbench::stopAccessLog(), file_->base(), file_->size());
        ASSERT_EQ(status.getCode(), 0);
        // The order matters: the levels are read before anything changes, and the latch is written
        // before the mask drops to 0, so lines leaving the engine fall back on a register that
        // already holds their level. The directions follow, and the DI mask comes last.
        EXPECT_EQ(log, (tAccessLog{rd(kStaticIn, 4, 0x5A), wr(kStaticOut, 4, c.latch), wr(kDOMask, 4, 0),
                                   wr(kDirection, 4, c.direction), rd(kDOFlush, 4, 0), wr(kDIMask, 4, 0),
                                   rd(kDIFlush, 4, 0)}));
        EXPECT_EQ(file_->peek32(kDOMask), 0u);
        EXPECT_EQ(port_->getCorrelatedOutputLines(), 0u);
    }
}

}  // namespace
}  // namespace qxtest
