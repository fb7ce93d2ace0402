// The analog-input subsystem of the Zenk and Tarvel boards on a bound virtual KDX3 board, the module
// loaded so that front ends are made by name: what it builds and wires, the front end the catalog row
// names (a Tarvel one through the Zenk cast, a class that is no Zenk front end, an unknown name), and
// every allocation of its build failed in turn.
#include "support/builtPrefix.h"
#include "support/catalogRecords.h"
#include "support/makeFailed.h"
#include "support/tAllocationFaultWalk.h"
#include "support/tKDX3BusTest.h"
#include "support/tLoadedModuleTest.h"
#include "support/tReport.h"

#include "qxkdx3/tKDX3LayoutDescriptor.h"
#include "source/qxkavp/kdx3/ai/tKDX3AISubsystem.h"
#include "source/qxkavp/kdx3/ai/tManyChannelZenkAIScanningFrontEndPrimitive.h"
#include "source/qxkavp/kdx3/ai/tTarvelAIScanningFrontEndPrimitive.h"

#include <qx/hw/tVirtualKDX3Board.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace qxtest {
namespace {

using nQXHLOG100::tStatus2;
using nQXVEXOP100::tKDX3AISubsystem;

const char* const kFile = "source/qxkavp/kdx3/ai/tKDX3AISubsystem";

struct tSubsystemDeleter {
    void operator()(tKDX3AISubsystem* subsystem) const { delete subsystem; }
};
using tOwnedSubsystem = std::unique_ptr<tKDX3AISubsystem, tSubsystemDeleter>;

// The members in build order.
std::vector<const void*> members(const tKDX3AISubsystem& s) {
    return {s.translator, s.fifo, s.timingController, s.notifier, s.hwtspController, s.frontEnd};
}

// A Zenk catalog row whose analog-input record names the given front-end class.
class tNamedRow {
public:
    explicit tNamedRow(const char* frontEndClass) : names_(*catalog::zenkRow().analogInput->classNames) {
        names_.names[nQXVEXORLP100::tAICaps::kFrontEndClassName] = frontEndClass;
        ai_.classNames = &names_;
        row_.analogInput = &ai_;
    }
    const nQXVEXORLP100::tDeviceCaps* row() const { return &row_; }

private:
    nQXVEXORLP100::tAICaps::tClassNames names_;
    nQXVEXORLP100::tAICaps ai_ = *catalog::zenkRow().analogInput;
    nQXVEXORLP100::tDeviceCaps row_ = catalog::zenkRow();
};

class tKDX3AISubsystemTest : public tWiredKDX3BusTestOn<tLoadedModuleTest> {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(tWiredKDX3BusTestOn::SetUp());
        tStatus2 status;
        ASSERT_EQ(status.getCode(), 0);
    }
    void TearDown() override { tWiredKDX3BusTestOn::TearDown(); }

    tOwnedSubsystem build(tStatus2& status, const nQXVEXORLP100::tDeviceCaps* row = &catalog::zenkRow()) {
        return tOwnedSubsystem(new (status) tKDX3AISubsystem(row, bus_, kFirstBridgeSize, kSecondBridgeSize,
                                                             &wired_.ai(), &pll_, status));
    }

    static constexpr std::uint32_t kFirstBridgeSize = 512;
    static constexpr std::uint16_t kSecondBridgeSize = 256;

    nQXKDX3R100::tPLLPrimitive pll_;
};

// Every primitive built and wired: the notifier is the timing controller's (its PLL adapter the one
// observer of the PLL), the front end works over the bus's analog-input block 0; teardown leaves the
// PLL without observer.
TEST_F(tKDX3AISubsystemTest, BuildsAndWiresEveryPrimitive) {
    tStatus2 status;
    auto subsystem = build(status);
    ASSERT_EQ(reportOf(status), kClean);
    EXPECT_EQ(builtPrefix(members(*subsystem)), 6u);
    EXPECT_EQ(subsystem->timingController->getHardwareEventNotifier(), subsystem->notifier);
    EXPECT_EQ(pll_.observerCount(), 1u);
    EXPECT_TRUE(subsystem->frontEnd->isUsable());
    EXPECT_EQ(subsystem->frontEnd->getAIProgrammer(), bus_->getAIHelper(0, status));
    subsystem.reset();
    EXPECT_EQ(pll_.observerCount(), 0u);
}

// Before the subsystem deletes the notifier (ahead of the timing controller) the adapter leaves the
// PLL, so that no PLL change can reach the deleted notifier in between.
TEST_F(tKDX3AISubsystemTest, TheNotifierIsReleasedFromThePLLBeforeItGoes) {
    tStatus2 status;
    auto subsystem = build(status);
    ASSERT_EQ(reportOf(status), kClean);
    ASSERT_EQ(pll_.observerCount(), 1u);
    subsystem->timingController->releaseHardwareEventNotifier();
    EXPECT_EQ(pll_.observerCount(), 0u);
    EXPECT_EQ(subsystem->timingController->getHardwareEventNotifier(), nullptr);
    EXPECT_EQ(pll_.notifyObservers(nQXKDX3R100::iPLLObserver::kLockLost), 0u);
}

// The class the row names is made by name and cast to the Zenk front end: its many-channel and Tarvel
// forms pass, a class that is no Zenk front end does not (-89000), an unknown name neither; either way
// the front end stays null and every other primitive exists.
TEST_F(tKDX3AISubsystemTest, TheFrontEndIsTheZenkFamilyClassTheCatalogRowNames) {
    struct tCase {
        const char* name;
        void* const* classID;  // null: no front end
        std::int32_t code;
    };
    const tCase cases[] = {
        {"nQXVEXOP100::tZenkAIScanningFrontEndPrimitive", &nQXVEXOP100::tZenkAIScanningFrontEndPrimitive::___classID,
         0},
        {"nQXVEXOP100::tManyChannelZenkAIScanningFrontEndPrimitive",
         &nQXVEXOP100::tManyChannelZenkAIScanningFrontEndPrimitive::___classID, 0},
        {"nQXVEXOP100::tTarvelAIScanningFrontEndPrimitive",
         &nQXVEXOP100::tTarvelAIScanningFrontEndPrimitive::___classID, 0},
        {"nQXVEXOP100::tKDX3InputHWTSPControllerPrimitive", nullptr, -89000},
        {"nQXVEXOP100::tBaseKDX3AIScanningFrontEndPrimitive", nullptr, -89000},
        {"nQXVEXOP100::tNoSuchFrontEndPrimitive", nullptr, nQXVUX100::kClassNotRegistered},
    };
    for (const tCase& c : cases) {
        SCOPED_TRACE(c.name);
        const tNamedRow row(c.name);
        tStatus2 status;
        auto subsystem = build(status, row.row());
        if (c.code == 0) {
            EXPECT_EQ(reportOf(status), kClean);
            ASSERT_NE(subsystem->frontEnd, nullptr);
            EXPECT_NE(subsystem->frontEnd->___TEXHUNDynamicCast(c.classID), nullptr);
            EXPECT_TRUE(subsystem->frontEnd->isUsable());
        } else {
            expectReport(status, c.code, kFile, 118);
            EXPECT_EQ(subsystem->frontEnd, nullptr);
        }
        EXPECT_EQ(builtPrefix(members(*subsystem)), c.code == 0 ? 6u : 5u);
    }
}

// An incoming error builds nothing; a missing row or bus is a missing object.
TEST_F(tKDX3AISubsystemTest, NothingIsBuiltOnAnErrorOrWithoutRowOrBus) {
    {
        tStatus2 status;
        makeFailed(status);
        tKDX3AISubsystem subsystem(&catalog::zenkRow(), bus_, 512, 256, &wired_.ai(), &pll_, status);
        EXPECT_EQ(status.getCode(), kIncomingError);
        EXPECT_EQ(builtPrefix(members(subsystem)), 0u);
    }
    for (bool withRow : {false, true}) {
        SCOPED_TRACE(withRow);
        tStatus2 status;
        tKDX3AISubsystem subsystem(withRow ? &catalog::zenkRow() : nullptr, withRow ? nullptr : bus_, 512, 256,
                                   &wired_.ai(), &pll_, status);
        expectReport(status, -50004, kFile, 52);
        EXPECT_EQ(builtPrefix(members(subsystem)), 0u);
    }
}

// Each allocation of the build failed in turn (the platform allocator's -50352 or the kernel layer's
// -52000): the build reports it, the members built before the failure stay, the failing one and every
// later one are null, and deleting the subsystem leaves nothing. A failure of the subsystem's own
// allocations is reported at its line: its memory at 30, a primitive's at 61, the front end's making
// at 118.
TEST_F(tKDX3AISubsystemTest, EveryAllocationFailureKeepsWhatWasBuiltBefore) {
    std::vector<std::size_t> prefixes;
    std::vector<std::uint32_t> lines;
    for (tAllocationFaultWalk walk(200); walk.next();) {
        SCOPED_TRACE(walk.step());
        const std::int64_t live = qxbench::liveAllocations();
        {
            tStatus2 status;
            auto subsystem = build(status);
            if (!walk.struck()) {
                EXPECT_EQ(reportOf(status), kClean);
                break;
            }
            // The timing controller's Start2 event too: no failed allocation leaves a clean build.
            EXPECT_TRUE(status.code == -50352 || status.code == -52000) << reportOf(status);
            const std::size_t prefix = subsystem != nullptr ? builtPrefix(members(*subsystem)) : 0;
            const tReport report = reportOf(status);
            if (report.file == kFile) {
                const std::uint32_t line = subsystem == nullptr ? 30u : (prefix < 5 ? 61u : 118u);
                EXPECT_EQ(report, (tReport{-50352, kFile, line}));
                lines.push_back(report.line);
            }
            prefixes.push_back(prefix);
        }
        EXPECT_EQ(pll_.observerCount(), 0u);
        EXPECT_EQ(qxbench::liveAllocations(), live);
    }
    // Every build step failed at least once.
    for (std::size_t step = 0; step < 6; ++step)
        EXPECT_NE(std::find(prefixes.begin(), prefixes.end(), step), prefixes.end()) << "step " << step;
    for (const std::uint32_t line : {30u, 61u, 118u})
        EXPECT_NE(std::find(lines.begin(), lines.end(), line), lines.end()) << "line " << line;
}

// A primitive whose own constructor runs short of memory after its memory was allocated is destroyed
// again at once: a timing controller that cannot make its events leaves the translator and the FIFO
// built and itself null, a single-point controller that cannot open its event leaves the four before
// it and itself null; deleting the subsystem then leaves nothing.
TEST_F(tKDX3AISubsystemTest, APrimitiveWhoseConstructorFailsStaysNull) {
    const char* const timingFile = "source/qxkavp/kdx3/input/tKDX3InputTimingControllerPrimitive";
    const char* const singlePointFile = "qxkdx3/tDrevokInputHWTSPController";
    std::size_t timingFailures = 0, singlePointFailures = 0;
    for (tAllocationFaultWalk walk(200); walk.next();) {
        SCOPED_TRACE(walk.step());
        const std::int64_t live = qxbench::liveAllocations();
        {
            tStatus2 status;
            auto subsystem = build(status);
            if (!walk.struck()) break;
            if (subsystem == nullptr) continue;  // its own memory
            const tReport report = reportOf(status);
            // The controller's two events (112, 114); its PLL adapter (158) is set after the build.
            if (report.file == timingFile && (report.line == 112 || report.line == 114)) {
                ++timingFailures;
                EXPECT_EQ(subsystem->timingController, nullptr);
                EXPECT_EQ(builtPrefix(members(*subsystem)), 2u);
            } else if (report.file == singlePointFile) {
                ++singlePointFailures;
                EXPECT_EQ(subsystem->hwtspController, nullptr);
                EXPECT_EQ(builtPrefix(members(*subsystem)), 4u);
            }
        }
        EXPECT_EQ(qxbench::liveAllocations(), live);
    }
    EXPECT_EQ(timingFailures, 2u);
    EXPECT_GE(singlePointFailures, 1u);
}

}  // namespace
}  // namespace qxtest
