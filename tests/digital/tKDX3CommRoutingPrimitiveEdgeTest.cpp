// The accessory routing's disconnect when giving back the reserved lines fails: both reservers are
// still asked, the lines are forgotten, and the first error of the give-back reaches the caller.
#include "source/qxkavp/kdx3/dio/tKDX3CommRoutingPrimitive.h"

#include "support/flushEveryWritable.h"
#include "support/tBenchTest.h"
#include "support/tReport.h"

#include "qxkdx3/tDrevokKDX3BusAccessor.h"

#include <qx/bench/testbench.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace qxtest {
namespace {

using namespace nQXVEXOP100;
using nQXHLOG100::tStatus2;

// A port that takes every call.
class tQuietPort : public iKDX3ImmedDigPrim {
public:
    // Neither these calls nor the ones below touch the status, so an error seen by the test cannot
    // have started at the port.
    bool readLines(std::uint32_t, std::uint32_t*, tStatus2&) override { return true; }
    bool writeLines(std::uint32_t, std::uint32_t, tStatus2&) override { return true; }
    void setLineDirection(std::uint32_t, std::uint32_t, tStatus2&) override {}
    void applyLineStates(const tLineStateRecord*, bool, tStatus2&) override {}
    void setSampleWidth(std::uint32_t, std::uint32_t, std::uint32_t, tStatus2&) override {}
    void selectFullWidthOutput(tStatus2&) override {}
    void captureInputs(tStatus2&) override {}
};

// Reserves whatever it is asked; a release records its mask and reports the code it is given.
class tRefusingReleaser : public iDigReserver {
public:
    explicit tRefusingReleaser(std::int32_t releaseCode) : releaseCode_(releaseCode) {}
    void reserveLines(std::uint32_t, tStatus2&) override {}
    // A call that arrives with a fatal status leaves no record. A recorded mask therefore proves
    // that the routing asked with a status not yet fatal, even after the other reserver had
    // failed.
    void releaseLines(std::uint32_t mask, tStatus2& status) override {
        if (status.isFatal()) return;
        released.push_back(mask);
        // Code 0 leaves the status as it came, which makes that reserver's release succeed.
        if (releaseCode_ != 0) status.setCode(releaseCode_, "test", "release", 1);
    }
    std::vector<std::uint32_t> released;

private:
    std::int32_t releaseCode_;
};

class tKDX3CommRoutingPrimitiveEdgeTest : public tBenchTest {
protected:
    void SetUp() override {
        tBenchTest::SetUp();
        // The three windows lie at 0x000, 0x100 and 0x200 of this one file, and the accessors
        // below keep addresses inside it, so it is created first.
        file_ = std::make_unique<qxbench::tRegisterFile>(0x400, "board services, DO and trigger windows");
        std::uint8_t* const base = static_cast<std::uint8_t*>(file_->base());
        // The third argument is the offset of the window's flush register: 0x60 here, 0x00 for DO
        // and 0xDC for the triggers.
        brdAccessor_ = std::make_unique<nQXKDX3100::tDrevokKDX3BusAccessor>(base, 0x7D, 0x60, nullptr);
        doAccessor_ = std::make_unique<nQXKDX3100::tDrevokKDX3BusAccessor>(base + 0x100, 0x84, 0x00, nullptr);
        trgAccessor_ = std::make_unique<nQXKDX3100::tDrevokKDX3BusAccessor>(base + 0x200, 0x107, 0xDC, nullptr);
        brd_ = std::make_unique<nQXKDX3100::tBrdServices>(brdAccessor_.get(), nullptr);
        do_ = std::make_unique<nQXKDX3100::tDO>(doAccessor_.get(), nullptr);
        trg_ = std::make_unique<nQXKDX3100::tTriggers>(trgAccessor_.get(), nullptr);
        flushEveryWritable(*brd_, *do_, do_->OutTimer, *trg_);
    }
    void TearDown() override {
        // Ends the routing while the maps, port and lock it was built on still exist, and ahead of
        // the base class's teardown.
        routing_.reset();
        tBenchTest::TearDown();
    }
    // A routing over the two reservers with route type 1 (the front panel) connected.
    void connectFrontPanel(iDigReserver& port, iDigReserver& pfi) {
        tStatus2 status;
        routing_.emplace(brd_.get(), do_.get(), trg_.get(), &port_, lock_, status);
        // Both reservers have to be set before the connect, which refuses every route type while
        // one is missing.
        routing_->setPortReserver(&port, status);
        routing_->setPFIReserver(&pfi, status);
        routing_->connect(1, status);
        // The lines must really be held here, because a disconnect with nothing reserved releases
        // nothing and the test would have no failure to observe.
        ASSERT_EQ(reportOf(status), kClean);
        ASSERT_EQ(routing_->getReservedPortLines(), tKDX3CommRoutingPrimitive::kPortLines);
        ASSERT_EQ(routing_->getReservedPFILines(), tKDX3CommRoutingPrimitive::kPFILines);
    }

    std::unique_ptr<qxbench::tRegisterFile> file_;
    std::unique_ptr<nQXKDX3100::tDrevokKDX3BusAccessor> brdAccessor_, doAccessor_, trgAccessor_;
    std::unique_ptr<nQXKDX3100::tBrdServices> brd_;
    std::unique_ptr<nQXKDX3100::tDO> do_;
    std::unique_ptr<nQXKDX3100::tTriggers> trg_;
    tQuietPort port_;
    tStatus2 lockStatus_;
    // Built from lockStatus_, which must stay declared before it. routing_ comes last so that it
    // is destroyed before everything it refers to.
    tPRAXControlLock lock_{lockStatus_};
    std::optional<tKDX3CommRoutingPrimitive> routing_;
};

TEST_F(tKDX3CommRoutingPrimitiveEdgeTest, AFailedReleaseOfTheLinesReachesTheCaller) {
    struct tCase {
        const char* name;
        std::int32_t portCode, pfiCode;
        std::int32_t expected;
    };
    // In the third case the port reports -200022 and the PFI reserver is still asked; its -200023
    // does not replace the earlier code. The positive 7 is no error, yet it must come through as
    // well.
    const tCase cases[] = {
        {"the port's lines", -200022, 0, -200022},
        {"the PFI line", 0, -200023, -200023},
        {"both: the first one", -200022, -200023, -200022},
        {"a warning of the port", 7, 0, 7},
    };
    for (const tCase& c : cases) {
        SCOPED_TRACE(c.name);
        tRefusingReleaser port(c.portCode), pfi(c.pfiCode);
        connectFrontPanel(port, pfi);
        // A new status, separate from the connect's, so the report can only come from the
        // disconnect.
        tStatus2 status;
        routing_->disconnect(1, status);
        EXPECT_EQ(reportOf(status), (tReport{c.expected, "release", 1}));
        EXPECT_EQ(port.released, (std::vector<std::uint32_t>{tKDX3CommRoutingPrimitive::kPortLines}));
        EXPECT_EQ(pfi.released, (std::vector<std::uint32_t>{tKDX3CommRoutingPrimitive::kPFILines}));
        // The masks drop to zero although the release failed, so a later disconnect would not ask
        // for the same lines again.
        EXPECT_EQ(routing_->getReservedPortLines(), 0u);
        EXPECT_EQ(routing_->getReservedPFILines(), 0u);
        // port and pfi end with this iteration and the routing was given their addresses, so it
        // goes first.
        routing_.reset();
    }
}

}  // namespace
}  // namespace qxtest
