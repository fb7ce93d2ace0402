// The Tarvel single-point output primitive: the chip side on the single-point board (its group 1,
// a recording timing controller and FIFO), the FPGA side on a virtual Tarvel FPGA whose own endpoint
// pushes into a status-push manager shared through the reference-counting wrapper. Commit's bound and
// its reference on the FPGA's group 1, the order of the 0-write and the samples when the previous
// update was or was not performed, the time-out, the count refusals, the late report and the masked
// expected value.
#include "tarvel/tTarvelFpgaWindow.h"

#include "source/qxkavp/kdx3/output/tOutputHardwareEventNotifier.h"
#include "source/qxkavp/tarvel/tTarvelAO_HWTSPControllerPrimitive.h"

#include "broker/objectHelpers.h"

#include "support/brokerObject.h"
#include "support/fakeOutputFIFO.h"
#include "support/fakeOutputTimingController.h"
#include "support/tClockHook.h"
#include "support/tHWTSPBoard.h"
#include "support/tLoadedModuleTest.h"
#include "support/tRegisterAccess.h"
#include "support/makeFailed.h"
#include "support/tReport.h"

#include "qxkavp/tRefCountingStatusPushMemManagerWrapper.h"
#include "qxkdx3/tKdxEndpointRegMap.gen.h"

#include <qx/hw/outputTimer.h>

#include <memory>
#include <random>
#include <vector>

namespace qxtest {
namespace {

using nQXHLOG100::tStatus2;
using nQXVEXOP100::tTarvelAO_HWTSPControllerPrimitive;
using tConfig = nQXVEXOR100::tOutputHWTSPControllerConfig;

constexpr const char* kFile = "source/qxkavp/tarvel/tTarvelAO_HWTSPControllerPrimitive";
constexpr const char* kController = "qxkdx3/tDrevokOutputHWTSPController";
constexpr std::uint32_t kPort = 0x4000;

struct tExpectedReport {
    std::int32_t code;
    const char* file;
    std::uint32_t line;
};

tConfig settings(std::uint32_t channels, std::uint32_t lateStart = 100) {
    tConfig config;
    config.updateWaitMode = 1;
    config.lateCheckStart = lateStart;
    for (std::uint32_t c = 0; c < channels; ++c) config.channelOrder.append(c);
    return config;
}

class tTarvelHWTSP : public tHWTSPBoard {
protected:
    static constexpr std::uint64_t kAOBase = kKdx3Base + 0x400;

    void SetUp() override {
        tHWTSPBoard::SetUp();
        ao_ = std::make_unique<nQXKDX3100::tAO>(&aoAccessor_, nullptr);
        notifier_ = std::make_unique<nQXVEXOP100::tOutputHardwareEventNotifier>(&timing_, nullptr);
        timing_.fifo = &fifo_;
        timing_.notifier = notifier_.get();
        tStatus2 status;
        fpgaEndpoint_ = std::make_unique<nQXKDX3100::tKdxEndpointRegMap>(&fpga_.accessor(), &status);
        fpgaPush_.reset(new (status) nQXKDX3100::tStatusPushMemoryManager(true, fpgaEndpoint_.get(), status));
        fpgaTable_ = std::make_unique<nQXKDX3100::tKDX3PageList>();
        fpgaTable_->allocate(fpgaPush_->getTotalBytes(), false, status, 0);
        fpgaPush_->attach(fpgaTable_.get(), status);
        wrapper_.reset(new (status) nQXVEXOP100::tRefCountingStatusPushMemManagerWrapper(
            fpgaPush_.get(), fpgaEndpoint_.get(), status));
        ASSERT_EQ(status.getCode(), 0);
    }
    void TearDown() override {
        drop();
        wrapper_.reset();
        fpgaPush_.reset();
        fpgaTable_.reset();
        fpgaEndpoint_.reset();
        notifier_.reset();
        ao_.reset();
        tHWTSPBoard::TearDown();
    }
    void drop() {
        if (!primitive_) return;
        tStatus2 stop;
        primitive_->stop(stop);
        tStatus2 uncommit;
        primitive_->uncommit(uncommit);
        primitive_.reset();
    }
    tTarvelAO_HWTSPControllerPrimitive& build(tStatus2& status) {
        drop();
        primitive_ = newObject<tTarvelAO_HWTSPControllerPrimitive>(
            &timing_, &ao_->OutTimer, ao_.get(), statusPush_.get(), &fpga_.map(), wrapper_.get(), status);
        EXPECT_NE(primitive_, nullptr);
        return *primitive_;
    }
    tTarvelAO_HWTSPControllerPrimitive& committed(const tConfig& config, tStatus2& status) {
        auto& p = build(status);
        p.setSettings(config, status);
        p.commit(status);
        return p;
    }
    tTarvelAO_HWTSPControllerPrimitive& running(const tConfig& config) {
        tStatus2 status;
        auto& p = committed(config, status);
        p.start(status);
        EXPECT_EQ(status.getCode(), 0);
        return p;
    }
    // True when the FPGA's group 1 was unreferenced (the acquire enabled it); gives it back.
    bool group1Free() {
        tStatus2 status;
        const bool enabled = wrapper_->acquireGroup(1, status);
        wrapper_->releaseGroup(1, status);
        EXPECT_EQ(status.getCode(), 0);
        return enabled;
    }
    std::uint32_t* pushedWord() {
        tStatus2 status;
        return wrapper_->getGroupEntriesAddress(1, status);
    }
    // The accesses of a run: the chip AO block's 0-writes (as "chip") and the FPGA's FIFO samples.
    struct tStep {
        bool chip;
        std::uint32_t value;
        bool operator==(const tStep&) const = default;
    };
    std::vector<tStep> steps(const std::function<void()>& run) {
        qxbench::startAccessLog();
        run();
        const auto log = qxbench::stopAccessLog();
        std::vector<tStep> out;
        const auto chip = reinterpret_cast<std::uintptr_t>(at(kAOBase)) + ao_->AO_Direct_Data_t[0].getOffset();
        const auto port = reinterpret_cast<std::uintptr_t>(fpga_.window()) + kPort;
        for (const qxbench::tAccess& a : log) {
            if (a.kind != qxbench::tAccess::kWrite) continue;
            if (a.address == chip) out.push_back({true, std::uint32_t(a.value)});
            if (a.address == port) out.push_back({false, std::uint32_t(a.value)});
        }
        return out;
    }

    nQXKDX3100::tDrevokKDX3BusAccessor aoAccessor_{at(kAOBase), 0xAC, 0x58, nullptr};
    std::unique_ptr<nQXKDX3100::tAO> ao_;
    tFakeOutputTimingController timing_;
    tFakeOutputFIFO fifo_;
    std::unique_ptr<nQXVEXOP100::tOutputHardwareEventNotifier> notifier_;
    tTarvelFpgaWindow fpga_;
    std::unique_ptr<nQXKDX3100::tKdxEndpointRegMap> fpgaEndpoint_;
    std::unique_ptr<nQXKDX3100::tStatusPushMemoryManager> fpgaPush_;
    std::unique_ptr<nQXKDX3100::tKDX3PageList> fpgaTable_;
    std::unique_ptr<nQXVEXOP100::tRefCountingStatusPushMemManagerWrapper> wrapper_;
    tObjectPointer<tTarvelAO_HWTSPControllerPrimitive> primitive_;
};

INSTANTIATE_TEST_SUITE_P(Memory, tTarvelHWTSP, testing::Values(tDeviceMemory::kDirect, tDeviceMemory::kBounced),
                         deviceMemoryName);

// 64 channels are taken, with one reference on the FPGA's group 1 (pushed once on request, so the
// commit's wait ends); 65 are refused before the base commit and the group stays untouched.
TEST_P(tTarvelHWTSP, CommitTakesUpTo64ChannelsAndOneReference) {
    tStatus2 refused;
    auto& big = committed(settings(65), refused);
    expectReport(refused, -50150, kFile, 168);
    EXPECT_FALSE(big.holdsReference());
    EXPECT_TRUE(group1Free());
    EXPECT_EQ(fpga_.fpga().statusPush().pushCount(1), 0u);

    tStatus2 status;
    auto& p = committed(settings(64), status);
    EXPECT_EQ(status.getCode(), 0);
    EXPECT_EQ(p.getChannelCount(), 64u);
    EXPECT_TRUE(p.holdsReference());
    EXPECT_EQ(fpga_.fpga().statusPush().pushCount(1), 1u);
    EXPECT_EQ(p.getStatusPushHelper()->mask, 1u);
    EXPECT_EQ(p.getStatusPushHelper()->expected, *pushedWord() & 1);
    p.uncommit(status);
    EXPECT_EQ(status.getCode(), 0);
    EXPECT_FALSE(p.holdsReference());
    EXPECT_EQ(p.getChannelCount(), 0u);
    EXPECT_TRUE(group1Free());
}

// An uncommit on a status that already holds an error keeps the reference on group 1: the next
// uncommit gives it back.
TEST_P(tTarvelHWTSP, AnUncommitUnderAnIncomingErrorKeepsTheReference) {
    tStatus2 status;
    auto& p = committed(settings(2), status);
    ASSERT_EQ(status.getCode(), 0);
    ASSERT_TRUE(p.holdsReference());
    tStatus2 failed;
    makeFailed(failed);
    p.uncommit(failed);
    EXPECT_EQ(failed.getCode(), kIncomingError);
    EXPECT_TRUE(p.holdsReference());
    EXPECT_FALSE(group1Free());
    p.uncommit(status);
    EXPECT_EQ(status.getCode(), 0);
    EXPECT_FALSE(p.holdsReference());
    EXPECT_TRUE(group1Free());
}

// An uncommit gives back only the reference its commit took: with another holder on group 1, an
// uncommit of a primitive never committed, and a second uncommit, leave that holder's reference.
TEST_P(tTarvelHWTSP, AnUncommitWithoutAReferenceLeavesTheOtherHoldersOfGroup1) {
    tStatus2 status;
    ASSERT_TRUE(wrapper_->acquireGroup(1, status));
    auto& fresh = build(status);
    fresh.uncommit(status);
    EXPECT_FALSE(group1Free());
    auto& p = committed(settings(2), status);
    ASSERT_TRUE(p.holdsReference());
    p.uncommit(status);
    p.uncommit(status);
    EXPECT_EQ(status.getCode(), 0);
    EXPECT_FALSE(group1Free());
    wrapper_->releaseGroup(1, status);
    EXPECT_TRUE(group1Free());
}

// A channel order whose copy could not be stored is refused by the commit before the group is
// referenced or the base commit runs.
TEST_P(tTarvelHWTSP, ACommitOfAnOrderWithoutStorageIsRefused) {
    tStatus2 status;
    auto& p = build(status);
    const tConfig config = settings(2);
    tStatus2 set;
    qxbench::failNthAllocation(1);
    p.setSettings(config, set);
    qxbench::clearAllocationFaults();
    ASSERT_TRUE(p.getConfig().channelOrder.allocationFailed());
    p.commit(status);
    expectReport(status, -50352, kFile, 162);
    EXPECT_FALSE(p.holdsReference());
    EXPECT_TRUE(group1Free());
    EXPECT_EQ(fpga_.fpga().statusPush().pushCount(1), 0u);
}

// Commit waits for its forced push against the header and trailer as they stood before it: once
// earlier records left both words nonzero, a push that never comes still times out (-200474), and
// the commit is undone.
TEST_P(tTarvelHWTSP, ACommitWhoseForcedPushNeverComesTimesOutAndIsUndone) {
    tStatus2 first;
    auto& p = committed(settings(2), first);
    p.uncommit(first);
    ASSERT_EQ(first.getCode(), 0);
    ASSERT_EQ(fpga_.fpga().statusPush().pushCount(1), 1u);
    // From now on the FPGA does not answer a push request.
    fpga_.fpga().statusPush().onPushRequest(nullptr);
    tStatus2 status;
    p.commit(status);
    expectReport(status, -200474, "source/qxkavp/tarvel/tTarvelStatusPushHelper", 78);
    EXPECT_FALSE(p.holdsReference());
    EXPECT_EQ(p.getChannelCount(), 0u);
    EXPECT_TRUE(group1Free());
}

// Performed: the 0-write, then the samples. Pending: the samples, the wait for the FPGA's update
// (which flips the bit), then the 0-write. Each write flips expected.
TEST_P(tTarvelHWTSP, TheZeroWriteComesFirstWhenReadyAndLastWhenNot) {
    auto& p = running(settings(3));
    const std::uint16_t first[] = {0x1111, 0x2222, 0x3333};
    const std::uint16_t second[] = {0x4444, 0x5555, 0x6666};
    tStatus2 status;
    const std::uint16_t before = p.getStatusPushHelper()->expected;
    std::uint32_t answer = 0;
    EXPECT_EQ(steps([&] { answer = p.write(1, 50, first, nullptr, status); }),
              (std::vector<tStep>{{true, 0}, {false, 0x1111}, {false, 0x2222}, {false, 0x3333}}));
    EXPECT_EQ(answer, 1u);
    EXPECT_EQ(p.getStatusPushHelper()->expected, before ^ 1);
    // The FPGA performs the update once all three samples are in.
    tClockHook update([&] { return fpga_.fpga().fifoSamples().size() == 6; }, [&] { fpga_.fpga().update(); });
    EXPECT_EQ(steps([&] { answer = p.write(1, 50, second, nullptr, status); }),
              (std::vector<tStep>{{false, 0x4444}, {false, 0x5555}, {false, 0x6666}, {true, 0}}));
    EXPECT_TRUE(update.done());
    EXPECT_EQ(answer, 1u);
    EXPECT_EQ(p.getStatusPushHelper()->expected, before);
    EXPECT_EQ(status.getCode(), 0);
}

// A pending update that never comes: the samples, the wait out, the 0-write, -200474, 1 and the flip.
TEST_P(tTarvelHWTSP, AWriteWhoseWaitTimesOutStillCompletesTheUpdate) {
    auto& p = running(settings(2));
    const std::uint16_t values[] = {7, 8};
    tStatus2 status;
    p.write(1, 50, values, nullptr, status);
    ASSERT_EQ(status.getCode(), 0);
    const std::uint16_t before = p.getStatusPushHelper()->expected;
    std::uint32_t answer = 0;
    EXPECT_EQ(steps([&] { answer = p.write(1, 5, values, nullptr, status); }),
              (std::vector<tStep>{{false, 7}, {false, 8}, {true, 0}}));
    EXPECT_EQ(answer, 1u);
    expectReport(status, -200474, kFile, 331);
    EXPECT_EQ(p.getStatusPushHelper()->expected, before ^ 1);
}

// A cancel found before the update's first register write writes nothing of it: the FIFO never
// holds a partial update, expected stays, and the answer is 0.
TEST_P(tTarvelHWTSP, AnUpdateGoesInWholeOrNotAtAll) {
    auto& p = running(settings(4));
    const std::uint16_t values[] = {1, 2, 3, 4};
    tStatus2 status;
    p.cancelWait(status);
    const std::uint16_t before = p.getStatusPushHelper()->expected;
    std::uint32_t answer = 1;
    EXPECT_EQ(steps([&] { answer = p.write(1, 50, values, nullptr, status); }), std::vector<tStep>{});
    EXPECT_EQ(answer, 0u);
    expectReport(status, -88709, kFile, 326);
    EXPECT_EQ(p.getStatusPushHelper()->expected, before);
    EXPECT_TRUE(fpga_.fpga().fifoSamples().empty());
}

// A write without its values is refused before any access.
TEST_P(tTarvelHWTSP, AWriteWithoutValuesIsAMissingObject) {
    auto& p = running(settings(2));
    tStatus2 status;
    std::uint32_t answer = 1;
    EXPECT_EQ(steps([&] { answer = p.write(1, 50, nullptr, nullptr, status); }), std::vector<tStep>{});
    EXPECT_EQ(answer, 0u);
    expectReport(status, -50004, kFile, 255);
    EXPECT_TRUE(fpga_.fpga().fifoSamples().empty());
}

// Count 0 writes nothing and answers 0; 2 or more are refused.
TEST_P(tTarvelHWTSP, OnlyOneUpdatePerWrite) {
    auto& p = running(settings(2));
    const std::uint16_t values[] = {1, 2, 3, 4};
    tStatus2 status;
    std::uint32_t answer = 1;
    EXPECT_EQ(steps([&] { answer = p.write(0, 50, values, nullptr, status); }), std::vector<tStep>{});
    EXPECT_EQ(answer, 0u);
    EXPECT_EQ(status.getCode(), 0);
    EXPECT_EQ(steps([&] { answer = p.write(2, 50, values, nullptr, status); }), std::vector<tStep>{});
    EXPECT_EQ(answer, 0u);
    expectReport(status, -209815, kFile, 261);
}

// A pending update is late once the controller has counted more writes than the late-check start.
TEST_P(tTarvelHWTSP, ALateUpdateIsReportedOnlyAfterTheLateCheckStart) {
    auto& p = running(settings(1, 2));
    const std::uint16_t value = 9;
    // No update comes: writes alternate between finding the previous one performed and pending.
    const tExpectedReport reports[] = {{0, "", 0}, {-200474, kFile, 331}, {0, "", 0}, {-200748, kController, 64}};
    for (std::size_t write = 0; write < std::size(reports); ++write) {
        SCOPED_TRACE(write);
        tStatus2 status;
        p.write(1, 1, &value, nullptr, status);
        expectReport(status, reports[write].code, reports[write].file, reports[write].line);
    }
    // The late error comes before the samples: nothing of that update was written.
    EXPECT_EQ(fpga_.fpga().fifoSamples().size(), 3u);
}

// Set to take a late update as a warning, the late write reports it at the controller's line and
// goes on: its sample goes out, and the update the FPGA then performs ends the write.
TEST_P(tTarvelHWTSP, ALateUpdateTakenAsAWarningStillWritesItsSample) {
    tConfig config = settings(1, 2);
    config.lateAsWarning = 1;
    auto& p = running(config);
    const std::uint16_t value = 9;
    for (int write = 0; write < 3; ++write) {
        tStatus2 status;
        p.write(1, 1, &value, nullptr, status);
    }
    ASSERT_EQ(fpga_.fpga().fifoSamples().size(), 3u);
    tClockHook update([&] { return fpga_.fpga().fifoSamples().size() == 4; }, [&] { fpga_.fpga().update(); });
    tStatus2 status;
    EXPECT_EQ(p.write(1, 1, &value, nullptr, status), 1u);
    EXPECT_TRUE(update.done());
    expectReport(status, +200033, kController, 60);
}

// A pending update is late only once the count of writes is past the late-check start, not when it
// equals it: with no update coming, each pending write up to the start (3) waits out its time and
// writes its sample, the first one past it is late and writes none.
TEST_P(tTarvelHWTSP, APendingUpdateAtTheLateCheckStartIsNotYetLate) {
    constexpr std::uint32_t kStart = 3;
    auto& p = running(settings(1, kStart));
    const std::uint16_t value = 9;
    // Writes alternate between finding the previous update performed and pending.
    for (std::uint32_t write = 0; write <= kStart + 2; ++write) {
        SCOPED_TRACE(write);
        tStatus2 status;
        p.write(1, 1, &value, nullptr, status);
        if (write % 2 == 0) expectReport(status, 0, "", 0);
        else if (write <= kStart) expectReport(status, -200474, kFile, 331);
        else expectReport(status, -200748, kController, 64);
    }
    EXPECT_EQ(fpga_.fpga().fifoSamples().size(), kStart + 2);
}

// Only bit 0 of the pushed word is followed: whatever the other bits, the 0-write comes first exactly
// when bit 0 equals expected.
TEST_P(tTarvelHWTSP, TheOtherPushedBitsDoNotMatter) {
    auto& p = running(settings(1));
    std::mt19937 random(25);
    const std::uint16_t value = 3;
    for (int round = 0; round < 20; ++round) {
        const std::uint32_t word = random();
        __atomic_store_n(pushedWord(), word, __ATOMIC_RELEASE);
        const bool ready = (word & 1) == p.getStatusPushHelper()->expected;
        SCOPED_TRACE(word);
        tStatus2 status;
        const auto log = steps([&] { p.write(1, 1, &value, nullptr, status); });
        EXPECT_EQ(log,
                  ready ? (std::vector<tStep>{{true, 0}, {false, 3}}) : (std::vector<tStep>{{false, 3}, {true, 0}}));
        EXPECT_EQ(status.getCode() == -200474, !ready);
        fpga_.fpga().emptyFifo();
    }
}

// Without the AO map, the FPGA map or the status-push wrapper the primitive is built but refused:
// nothing of the wrapper is asked for, and commit says so again at the same line.
TEST_P(tTarvelHWTSP, AMissingCollaboratorIsRefusedAtConstruction) {
    struct tCase {
        const char* name;
        bool ao, fpga, wrapper;
    };
    const tCase cases[] = {{"no AO map", false, true, true},
                           {"no FPGA map", true, false, true},
                           {"no status-push wrapper", true, true, false}};
    for (const tCase& c : cases) {
        SCOPED_TRACE(c.name);
        tStatus2 status;
        auto p = newObject<tTarvelAO_HWTSPControllerPrimitive>(&timing_, &ao_->OutTimer, c.ao ? ao_.get() : nullptr,
                                                               statusPush_.get(), c.fpga ? &fpga_.map() : nullptr,
                                                               c.wrapper ? wrapper_.get() : nullptr, status);
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(reportOf(status), (tReport{-50004, kFile, 150}));
        tStatus2 commit;
        p->setSettings(settings(2), commit);
        p->commit(commit);
        EXPECT_EQ(reportOf(commit), (tReport{-50004, kFile, 150}));
        EXPECT_TRUE(group1Free());
    }
}

// A primitive whose status-push helper could not be allocated (the last allocation of its
// construction) is refused at commit at the collaborators' line, without a reference on group 1.
TEST_P(tTarvelHWTSP, ACommitWithoutTheStatusPushHelperIsAMissingObject) {
    tStatus2 clean;
    qxbench::clearAllocationFaults();
    build(clean);
    const std::uint64_t allocations = qxbench::allocationAttempts();
    ASSERT_EQ(reportOf(clean), kClean);
    drop();
    tStatus2 status;
    qxbench::failNthAllocation(allocations);
    auto& p = build(status);
    qxbench::clearAllocationFaults();
    EXPECT_EQ(status.getCode(), -50352);
    ASSERT_EQ(p.getStatusPushHelper(), nullptr);
    tStatus2 commit;
    p.setSettings(settings(2), commit);
    p.commit(commit);
    EXPECT_EQ(reportOf(commit), (tReport{-50004, kFile, 150}));
    EXPECT_FALSE(p.holdsReference());
    EXPECT_TRUE(group1Free());
}

// Made by name the primitive has no controller: a write says so at the common primitive's line and
// writes nothing.
class tTarvelHWTSPBroker : public tLoadedModuleTest {};

TEST_F(tTarvelHWTSPBroker, AWriteWithoutControllerIsAMissingObject) {
    std::int32_t code = 0;
    auto* p = nQXVUX100::createObject<tTarvelAO_HWTSPControllerPrimitive>(
        "nQXVEXOP100::tTarvelAO_HWTSPControllerPrimitive", code);
    ASSERT_NE(p, nullptr);
    ASSERT_EQ(p->getController(), nullptr);
    const std::uint16_t values[2] = {1, 2};
    tStatus2 status;
    EXPECT_EQ(p->write(1, 50, values, nullptr, status), 0u);
    EXPECT_EQ(reportOf(status),
              (tReport{-50004, "source/qxkavp/kdx3/output/tKDX3OutputHWTSPControllerPrimitive", 70}));
    nQXVUX100::destroyObject(p, code);
    EXPECT_EQ(code, 0);
}

// A write before the commit has no registers to write through yet: -50004 before any access.
TEST_P(tTarvelHWTSP, AWriteBeforeTheCommitIsAMissingObject) {
    tStatus2 built;
    auto& p = build(built);
    ASSERT_EQ(built.getCode(), 0);
    const std::uint16_t values[] = {1, 2};
    tStatus2 status;
    std::uint32_t answer = 1;
    EXPECT_EQ(steps([&] { answer = p.write(1, 50, values, nullptr, status); }), std::vector<tStep>{});
    EXPECT_EQ(answer, 0u);
    expectReport(status, -50004, kFile, 255);
    EXPECT_TRUE(fpga_.fpga().fifoSamples().empty());
}

// A commit handed an error leaves a committed primitive as it is: its channels, its one reference on
// group 1 and the pushes of the FPGA's group, and the error.
TEST_P(tTarvelHWTSP, ACommitUnderAnIncomingErrorLeavesTheCommittedPrimitive) {
    tStatus2 status;
    auto& p = committed(settings(3), status);
    ASSERT_EQ(status.getCode(), 0);
    tStatus2 failed;
    makeFailed(failed);
    p.commit(failed);
    EXPECT_EQ(reportOf(failed), (tReport{kIncomingError, "test", 1}));
    EXPECT_EQ(p.getChannelCount(), 3u);
    EXPECT_TRUE(p.holdsReference());
    EXPECT_EQ(fpga_.fpga().statusPush().pushCount(1), 1u);
    p.uncommit(status);
    EXPECT_EQ(status.getCode(), 0);
    EXPECT_TRUE(group1Free()) << "the commit under the error took a second reference";
}

}  // namespace
}  // namespace qxtest
