// The analog-input subsystem of the Solvander boards on a bound virtual Solvander board, built before
// the board's interrupt wiring attaches: what it builds (no single-point controller), the FPGA's
// overflow resolver at byte 24 of the pushed status (size 2) on the proxy, taken out before the
// subsystem goes, a build without a proxy, and every allocation of the build failed in turn.
#include "support/builtPrefix.h"
#include "support/catalogRecords.h"
#include "support/tAllocationFaultWalk.h"
#include "support/tKDX3BusTest.h"
#include "support/tLeakCheckedTest.h"
#include "support/tReport.h"

#include "qxkdx3/tKDX3LayoutDescriptor.h"
#include "source/qxkavp/kdx3/ai/tSolvanderAISubsystem.h"

#include <qx/bench/dubBench.h>
#include <qx/hw/tVirtualFpgaBoards.h>
#include <qx/wep/wepMemory.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace qxtest {
namespace {

using nQXHLOG100::tStatus2;
using nQXVEXOP100::tDrevokSolvanderBus;
using nQXVEXOP100::tSolvanderAISubsystem;

const char* const kFile = "source/qxkavp/kdx3/ai/tSolvanderAISubsystem";
// Where the board device has the FPGA's endpoint push its status word, behind the chip's.
constexpr std::uint32_t kPushedByte = 24;

struct tSubsystemDeleter {
    void operator()(tSolvanderAISubsystem* s) const { delete s; }
};
using tOwnedSubsystem = std::unique_ptr<tSolvanderAISubsystem, tSubsystemDeleter>;

std::vector<const void*> members(const tSolvanderAISubsystem& s) {
    return {s.translator, s.fifo, s.timingController, s.notifier, s.overflowResolver, s.frontEnd};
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

class tSolvanderAISubsystemTest : public tWiredKDX3BusTestOn<tLeakCheckedTest, qxhw::tVirtualSolvanderBoard> {
protected:
    tSolvanderAISubsystemTest() : tWiredKDX3BusTestOn(tBoardFamily::kSolvander) { attachInSetUp_ = false; }
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(tWiredKDX3BusTestOn::SetUp());
        bus_ = familyBus<tDrevokSolvanderBus>();
        ASSERT_FALSE(bus_->isFpgaAbsent());
        // The proxy's list grown once, before any count of live allocations.
        onStatusPush(&dummy_);
    }

    tOwnedSubsystem build(tStatus2& status, bool withProxy = true) {
        return tOwnedSubsystem(new (status) tSolvanderAISubsystem(&catalog::solvanderRow(), bus_, &wired_.ai(),
                                                                  withProxy ? &wired_.proxy() : nullptr, kPushedByte,
                                                                  &pll_, 0, status));
    }
    // Whether the proxy's status-push list holds the resolver: adding it again is refused as a
    // duplicate. The pointer is compared only, never followed.
    bool onStatusPush(nQXKDX3100::iInterruptResolver* resolver) {
        tStatus2 status;
        wired_.proxy().addStatusPushHandler(resolver, kPushedByte, 2, status);
        if (status.getCode() == 0) wired_.proxy().removeStatusPushHandler(resolver, status);
        return status.getCode() == -50004;
    }
    // The FPGA's endpoint pushes its status word at the byte given, as the board device programs it.
    void programFpgaEndpoint(std::uint32_t byte) {
        auto* fpga = static_cast<char*>(board_.board().bar().base()) + tDrevokSolvanderBus::kEndpointOffset;
        nQXWEP100_memoryWrite32(fpga + 0x2208, byte);
        nQXWEP100_memoryWrite32(fpga + 0x2204, 1);
    }

    tDrevokSolvanderBus* bus_ = nullptr;
    nQXKDX3R100::tPLLPrimitive pll_;
    tDummyResolver dummy_;
};

// Every member over the FPGA's map; the overflow resolver reads the pushed status from byte 24 on:
// an FPGA overflow pushed there reaches the notifier's observer through the attached wiring. The
// teardown takes the resolver off the proxy before deleting it.
TEST_F(tSolvanderAISubsystemTest, BuildsEveryMemberAndTheOverflowPushedAtByte24ReachesTheObserver) {
    const std::int64_t live = qxbench::liveAllocations();
    nQXKDX3100::iInterruptResolver* resolver = nullptr;
    {
        tStatus2 status;
        auto subsystem = build(status);
        ASSERT_EQ(reportOf(status), kClean);
        EXPECT_EQ(builtPrefix(members(*subsystem)), 6u);
        EXPECT_EQ(subsystem->timingController->getHardwareEventNotifier(), subsystem->notifier);
        resolver = subsystem->overflowResolver;
        EXPECT_TRUE(onStatusPush(resolver));

        programFpgaEndpoint(kPushedByte);
        wired_.attach(status);
        tErrorObserver observer;
        subsystem->notifier->addObserver(&observer, status);
        subsystem->fifo->arm(status);
        ASSERT_EQ(reportOf(status), kClean);
        board_.fpga().raiseOverflow();
        qxbench::deliverPendingInterrupts();
        EXPECT_EQ(observer.errors, std::vector<std::int32_t>{-200361});
        EXPECT_FALSE(board_.fpga().overflowPending());
        subsystem->fifo->disarm(status);
        subsystem->notifier->removeObserver(status);
        wired_.detach(status);
        EXPECT_EQ(reportOf(status), kClean);
    }
    EXPECT_FALSE(onStatusPush(resolver));
    EXPECT_EQ(pll_.observerCount(), 0u);
    EXPECT_EQ(qxbench::liveAllocations(), live);
}

// Without a proxy: translator, FIFO, timing controller and notifier, then -50004.
TEST_F(tSolvanderAISubsystemTest, WithoutAProxyOnlyTheFirstFourAreBuilt) {
    tStatus2 status;
    auto subsystem = build(status, false);
    expectReport(status, -50004, kFile, 88);
    EXPECT_EQ(builtPrefix(members(*subsystem)), 4u);
}

// A null catalog row or a null bus, each alone: -50004 at line 55 before anything is built.
TEST_F(tSolvanderAISubsystemTest, ANullRowOrANullBusAloneIsRefused) {
    for (const bool withRow : {false, true}) {
        SCOPED_TRACE(withRow ? "no bus" : "no row");
        tStatus2 status;
        tOwnedSubsystem subsystem(new (status) tSolvanderAISubsystem(withRow ? &catalog::solvanderRow() : nullptr,
                                                                     withRow ? nullptr : bus_, &wired_.ai(),
                                                                     &wired_.proxy(), kPushedByte, &pll_, 0, status));
        ASSERT_NE(subsystem, nullptr);
        expectReport(status, -50004, kFile, 55);
        EXPECT_EQ(builtPrefix(members(*subsystem)), 0u);
        EXPECT_EQ(pll_.observerCount(), 0u);
    }
}

// A resolver range that the proxy refuses (attached, or past the status area) leaves the resolver
// destroyed and null, and the front end unbuilt.
TEST_F(tSolvanderAISubsystemTest, ARefusedResolverIsDestroyedAndTheBuildStops) {
    struct tCase {
        const char* name;
        bool attached;
        std::uint32_t byte;
        std::uint32_t line;
    };
    for (const tCase& c :
         {tCase{"attached proxy", true, kPushedByte, 380}, tCase{"past the status area", false, 63, 277}}) {
        SCOPED_TRACE(c.name);
        tStatus2 status;
        if (c.attached) wired_.attach(status);
        tOwnedSubsystem subsystem(new (status) tSolvanderAISubsystem(&catalog::solvanderRow(), bus_, &wired_.ai(),
                                                                     &wired_.proxy(), c.byte, &pll_, 0, status));
        expectReport(status, -50150, "qxkdx3/tDrevokInterruptProxy", c.line);
        EXPECT_EQ(builtPrefix(members(*subsystem)), 4u);
        subsystem.reset();
        wired_.detach(status);
    }
}

// Each allocation of the build failed in turn: the members built before stay, the rest are null, the
// resolver is off the proxy once the subsystem is gone, and nothing is left. A failure of the
// subsystem's own allocations is reported at its line.
TEST_F(tSolvanderAISubsystemTest, EveryAllocationFailureKeepsWhatWasBuiltBefore) {
    std::vector<std::size_t> prefixes;
    std::vector<std::uint32_t> lines;
    for (tAllocationFaultWalk walk(300); walk.next();) {
        SCOPED_TRACE(walk.step());
        const std::int64_t live = qxbench::liveAllocations();
        nQXKDX3100::iInterruptResolver* resolver = nullptr;
        {
            tStatus2 status;
            auto subsystem = build(status);
            if (!walk.struck()) {
                EXPECT_EQ(reportOf(status), kClean);
                break;
            }
            const std::size_t prefix = subsystem != nullptr ? builtPrefix(members(*subsystem)) : 0;
            resolver = subsystem != nullptr ? subsystem->overflowResolver : nullptr;
            // The timing controller's Start2 event too: no failed allocation leaves a clean build.
            EXPECT_TRUE(status.code == -50352 || status.code == -52000) << reportOf(status);
            // The subsystem's own memory is reported at line 31, each member's at line 63.
            const tReport report = reportOf(status);
            if (report.file == kFile) {
                EXPECT_EQ(report, (tReport{-50352, kFile, subsystem != nullptr ? 63u : 31u}));
                lines.push_back(report.line);
            }
            prefixes.push_back(prefix);
        }
        if (resolver != nullptr) {
            EXPECT_FALSE(onStatusPush(resolver));
        }
        EXPECT_EQ(pll_.observerCount(), 0u);
        EXPECT_EQ(qxbench::liveAllocations(), live);
    }
    for (std::size_t step = 0; step < 6; ++step)
        EXPECT_NE(std::find(prefixes.begin(), prefixes.end(), step), prefixes.end()) << "step " << step;
    for (const std::uint32_t line : {31u, 63u})
        EXPECT_NE(std::find(lines.begin(), lines.end(), line), lines.end()) << "line " << line;
}

// A build that stopped before its resolver leaves the proxy's status-push list alone when it goes: a
// null entry someone else put there stays (the pointer is compared only, never called: no push runs).
TEST_F(tSolvanderAISubsystemTest, ASubsystemWithoutAResolverTakesNothingOffTheProxy) {
    tStatus2 status;
    wired_.proxy().addStatusPushHandler(nullptr, kPushedByte, 2, status);
    ASSERT_EQ(reportOf(status), kClean);
    {
        tStatus2 refused;
        tOwnedSubsystem subsystem(new (refused) tSolvanderAISubsystem(nullptr, bus_, &wired_.ai(), &wired_.proxy(),
                                                                      kPushedByte, &pll_, 0, refused));
        ASSERT_NE(subsystem, nullptr);
        ASSERT_EQ(subsystem->overflowResolver, nullptr);
    }
    EXPECT_TRUE(onStatusPush(nullptr));
    wired_.proxy().removeStatusPushHandler(nullptr, status);
    EXPECT_EQ(reportOf(status), kClean);
}

}  // namespace
}  // namespace qxtest
