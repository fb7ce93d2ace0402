// The analog-input subsystems of the Quenta and Malvora boards on a bound virtual Quenta board (the
// chip and the analog-input FPGA behind configuration port 1), built before the board's interrupt
// wiring attaches: what they build, the FPGA's overflow resolver on I/O line 0 of the proxy (taken
// out again at teardown), a build without a proxy, and every allocation of the build failed in turn.
#include "support/builtPrefix.h"
#include "support/catalogRecords.h"
#include "support/tAllocationFaultWalk.h"
#include "support/tKDX3BusTest.h"
#include "support/tLeakCheckedTest.h"
#include "support/tReport.h"

#include "qxkdx3/tKDX3LayoutDescriptor.h"
#include "source/qxkavp/kdx3/ai/tMalvoraAISubsystem.h"
#include "source/qxkavp/kdx3/ai/tQuentaAISubsystem.h"

#include <qx/bench/dubBench.h>
#include <qx/hw/tVirtualFpgaBoards.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace qxtest {
namespace {

using nQXHLOG100::tStatus2;
using nQXVEXOP100::tDrevokMalvoraBus;
using nQXVEXOP100::tMalvoraAISubsystem;
using nQXVEXOP100::tQuentaAISubsystem;

template <typename T> struct tDeleter {
    void operator()(T* object) const { delete object; }
};
template <typename T> using tOwned = std::unique_ptr<T, tDeleter<T>>;

// The members in build order.
template <typename tSubsystem> std::vector<const void*> members(const tSubsystem& s) {
    return {s.translator, s.fifo, s.timingController, s.notifier, s.overflowResolver, s.hwtspController, s.frontEnd};
}

class tDummyResolver : public nQXKDX3100::iInterruptResolver {
public:
    std::int32_t resolve(const std::uint16_t*, tStatus2&) override { return 0; }
};

class tErrorObserver : public nQXKDX3R100::iHardwareEventObserver {
public:
    void notifyError(std::int32_t code) override { errors.push_back(code); }
    void notifyStatus(std::int32_t) override {}
    std::vector<std::int32_t> errors;
};

// The Malvora bus over the virtual Quenta board (its FPGA answers both maps); the wiring detached.
class tQuentaAISubsystemTest : public tWiredKDX3BusTestOn<tLeakCheckedTest, qxhw::tVirtualQuentaBoard> {
protected:
    tQuentaAISubsystemTest() : tWiredKDX3BusTestOn(tBoardFamily::kMalvora) { attachInSetUp_ = false; }
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(tWiredKDX3BusTestOn::SetUp());
        bus_ = familyBus<tDrevokMalvoraBus>();
        // Line 0 registered and the proxy's list grown once, before any count of live allocations.
        onLineZero(&dummy_);
    }

    template <typename tSubsystem> tOwned<tSubsystem> build(tStatus2& status, bool withProxy = true) {
        const nQXVEXORLP100::tDeviceCaps* row =
            std::is_same_v<tSubsystem, tQuentaAISubsystem> ? &catalog::quentaRow() : &catalog::malvoraRow();
        return tOwned<tSubsystem>(new (status) tSubsystem(row, bus_, 512, 256, &wired_.ai(),
                                                          withProxy ? &wired_.proxy() : nullptr, &pll_, 0, status));
    }
    // Whether the proxy holds the resolver on I/O line 0: adding it again is refused as a duplicate.
    // The pointer is compared only, never followed.
    bool onLineZero(nQXKDX3100::iInterruptResolver* resolver) {
        tStatus2 status;
        wired_.proxy().addIOHandler(resolver, 0, status);
        if (status.getCode() == 0) wired_.proxy().removeIOHandler(resolver, status);
        return status.getCode() == -50004;
    }

    tDrevokMalvoraBus* bus_ = nullptr;
    nQXKDX3R100::tPLLPrimitive pll_;
    tDummyResolver dummy_;
};

// Both families build every member over the Quenta map (the Malvora front end over its own map); the
// overflow resolver sits on I/O line 0 and an FPGA overflow reaches the notifier's observer through
// the attached wiring; after detach the subsystem's teardown takes the resolver off the line.
TEST_F(tQuentaAISubsystemTest, BuildsEveryMemberAndTheOverflowReachesTheObserverThroughLineZero) {
    for (bool malvora : {false, true}) {
        SCOPED_TRACE(malvora ? "Malvora" : "Quenta");
        tStatus2 status;
        nQXKDX3100::iInterruptResolver* resolver = nullptr;
        auto check = [&](auto& subsystem) {
            ASSERT_EQ(reportOf(status), kClean);
            EXPECT_EQ(builtPrefix(members(*subsystem)), 7u);
            EXPECT_EQ(subsystem->interruptProxy, &wired_.proxy());
            EXPECT_EQ(subsystem->timingController->getHardwareEventNotifier(), subsystem->notifier);
            EXPECT_EQ(subsystem->fifo->getFpga(), bus_->quenta);
            resolver = subsystem->overflowResolver;
            EXPECT_TRUE(onLineZero(resolver));

            wired_.attach(status);
            tErrorObserver observer;
            subsystem->notifier->addObserver(&observer, status);
            subsystem->fifo->arm(status);
            ASSERT_EQ(reportOf(status), kClean);
            board_.fpga().raiseOverflow();
            qxbench::deliverPendingInterrupts();
            EXPECT_EQ(observer.errors, std::vector<std::int32_t>{-200361});
            subsystem->fifo->disarm(status);
            subsystem->notifier->removeObserver(status);
            wired_.detach(status);
            EXPECT_EQ(reportOf(status), kClean);
        };
        if (malvora) {
            auto subsystem = build<tMalvoraAISubsystem>(status);
            check(subsystem);
        } else {
            auto subsystem = build<tQuentaAISubsystem>(status);
            check(subsystem);
        }
        EXPECT_FALSE(onLineZero(resolver));
        EXPECT_EQ(pll_.observerCount(), 0u);
    }
}

// Without a proxy: translator, FIFO, timing controller and notifier, then -50004 at the family's
// source; deleting the subsystem releases exactly those four.
TEST_F(tQuentaAISubsystemTest, WithoutAProxyOnlyTheFirstFourAreBuilt) {
    for (bool malvora : {false, true}) {
        SCOPED_TRACE(malvora ? "Malvora" : "Quenta");
        tStatus2 status;
        std::size_t built = 0;
        if (malvora) {
            built = builtPrefix(members(*build<tMalvoraAISubsystem>(status, false)));
            expectReport(status, -50004, "source/qxkavp/kdx3/ai/tMalvoraAISubsystem", 97);
        } else {
            built = builtPrefix(members(*build<tQuentaAISubsystem>(status, false)));
            expectReport(status, -50004, "source/qxkavp/kdx3/ai/tQuentaAISubsystem", 97);
        }
        EXPECT_EQ(built, 4u);
    }
}

// Each allocation of the build failed in turn: the members built before stay, the rest are null, the
// resolver is off the proxy's line once the subsystem is gone, and nothing is left. A failure of the
// subsystem's own allocations is reported at its family's line: its memory at 33, a primitive's at
// 66, the front end's at 131.
TEST_F(tQuentaAISubsystemTest, EveryAllocationFailureKeepsWhatWasBuiltBefore) {
    for (bool malvora : {false, true}) {
        SCOPED_TRACE(malvora ? "Malvora" : "Quenta");
        const char* const file =
            malvora ? "source/qxkavp/kdx3/ai/tMalvoraAISubsystem" : "source/qxkavp/kdx3/ai/tQuentaAISubsystem";
        std::vector<std::size_t> prefixes;
        std::vector<std::uint32_t> lines;
        for (tAllocationFaultWalk walk(300); walk.next();) {
            SCOPED_TRACE(walk.step());
            const std::int64_t live = qxbench::liveAllocations();
            nQXKDX3100::iInterruptResolver* resolver = nullptr;
            {
                tStatus2 status;
                tOwned<tQuentaAISubsystem> quenta;
                tOwned<tMalvoraAISubsystem> malvoraSubsystem;
                std::size_t prefix = 0;
                if (malvora) {
                    malvoraSubsystem = build<tMalvoraAISubsystem>(status);
                } else {
                    quenta = build<tQuentaAISubsystem>(status);
                }
                if (!walk.struck()) {
                    EXPECT_EQ(reportOf(status), kClean);
                    break;
                }
                if (quenta != nullptr) {
                    prefix = builtPrefix(members(*quenta));
                    resolver = quenta->overflowResolver;
                }
                if (malvoraSubsystem != nullptr) {
                    prefix = builtPrefix(members(*malvoraSubsystem));
                    resolver = malvoraSubsystem->overflowResolver;
                }
                // The timing controller's Start2 event too: no failed allocation leaves a clean build.
                EXPECT_TRUE(status.code == -50352 || status.code == -52000) << reportOf(status);
                const tReport report = reportOf(status);
                if (report.file == file) {
                    const bool built = quenta != nullptr || malvoraSubsystem != nullptr;
                    const std::uint32_t line = !built ? 33u : (prefix < 6 ? 66u : 131u);
                    EXPECT_EQ(report, (tReport{-50352, file, line}));
                    lines.push_back(report.line);
                }
                prefixes.push_back(prefix);
            }
            if (resolver != nullptr) {
                EXPECT_FALSE(onLineZero(resolver));
            }
            EXPECT_EQ(pll_.observerCount(), 0u);
            EXPECT_EQ(qxbench::liveAllocations(), live);
        }
        for (std::size_t step = 0; step < 7; ++step)
            EXPECT_NE(std::find(prefixes.begin(), prefixes.end(), step), prefixes.end()) << "step " << step;
        for (const std::uint32_t line : {33u, 66u, 131u})
            EXPECT_NE(std::find(lines.begin(), lines.end(), line), lines.end()) << "line " << line;
    }
}

// The subsystem's own memory short: no subsystem, -50352 at the family's line 33, nothing built or
// registered.
TEST_F(tQuentaAISubsystemTest, ASubsystemWithoutMemoryIsReportedAtItsFamilysLine) {
    for (bool malvora : {false, true}) {
        SCOPED_TRACE(malvora ? "Malvora" : "Quenta");
        const std::int64_t live = qxbench::liveAllocations();
        tStatus2 status;
        qxbench::failNthAllocation(1);
        const bool built =
            malvora ? build<tMalvoraAISubsystem>(status) != nullptr : build<tQuentaAISubsystem>(status) != nullptr;
        qxbench::clearAllocationFaults();
        EXPECT_FALSE(built);
        expectReport(
            status, -50352,
            malvora ? "source/qxkavp/kdx3/ai/tMalvoraAISubsystem" : "source/qxkavp/kdx3/ai/tQuentaAISubsystem", 33);
        EXPECT_EQ(pll_.observerCount(), 0u);
        status.clear();  // its report's description
        EXPECT_EQ(qxbench::liveAllocations(), live);
    }
}

// A member's allocation short (the translator's, the first after the subsystem's own): -50352 at the
// family's line of the member allocations, nothing built and nothing left.
TEST_F(tQuentaAISubsystemTest, AMemberWithoutMemoryIsReportedAtItsFamilysMemberLine) {
    for (bool malvora : {false, true}) {
        SCOPED_TRACE(malvora ? "Malvora" : "Quenta");
        const std::int64_t live = qxbench::liveAllocations();
        {
            tStatus2 status;
            std::size_t built = 0;
            qxbench::failNthAllocation(2);
            if (malvora) {
                built = builtPrefix(members(*build<tMalvoraAISubsystem>(status)));
            } else {
                built = builtPrefix(members(*build<tQuentaAISubsystem>(status)));
            }
            qxbench::clearAllocationFaults();
            EXPECT_EQ(built, 0u);
            expectReport(status, -50352,
                         malvora ? "source/qxkavp/kdx3/ai/tMalvoraAISubsystem"
                                 : "source/qxkavp/kdx3/ai/tQuentaAISubsystem",
                         66);
            status.clear();  // its report's description
        }
        EXPECT_EQ(qxbench::liveAllocations(), live);
    }
}

// A null catalog row or a null bus, each alone, is -50004 at the family's source before anything is
// built or registered.
TEST_F(tQuentaAISubsystemTest, ANullRowOrANullBusAloneIsRefused) {
    struct tCase {
        const char* name;
        bool row;
        bool bus;
    };
    const tCase cases[] = {{"no row", false, true}, {"no bus", true, false}};
    for (bool malvora : {false, true}) {
        for (const tCase& c : cases) {
            SCOPED_TRACE(testing::Message() << (malvora ? "Malvora " : "Quenta ") << c.name);
            const std::int64_t live = qxbench::liveAllocations();
            const nQXVEXORLP100::tDeviceCaps* row = malvora ? &catalog::malvoraRow() : &catalog::quentaRow();
            if (!c.row) row = nullptr;
            tDrevokMalvoraBus* bus = c.bus ? bus_ : nullptr;
            tStatus2 status;
            std::size_t built = 0;
            if (malvora) {
                tOwned<tMalvoraAISubsystem> subsystem(new (status) tMalvoraAISubsystem(
                    row, bus, 512, 256, &wired_.ai(), &wired_.proxy(), &pll_, 0, status));
                ASSERT_NE(subsystem, nullptr);
                built = builtPrefix(members(*subsystem));
                expectReport(status, -50004, "source/qxkavp/kdx3/ai/tMalvoraAISubsystem", 58);
            } else {
                tOwned<tQuentaAISubsystem> subsystem(new (status) tQuentaAISubsystem(
                    row, bus, 512, 256, &wired_.ai(), &wired_.proxy(), &pll_, 0, status));
                ASSERT_NE(subsystem, nullptr);
                built = builtPrefix(members(*subsystem));
                expectReport(status, -50004, "source/qxkavp/kdx3/ai/tQuentaAISubsystem", 58);
            }
            EXPECT_EQ(built, 0u);
            EXPECT_EQ(pll_.observerCount(), 0u);
            status.clear();  // its report's description
            EXPECT_EQ(qxbench::liveAllocations(), live);
        }
    }
}

}  // namespace
}  // namespace qxtest
