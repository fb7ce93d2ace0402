// The output single-point supervisor over the analog-output controller on the virtual board's AO
// block and status-push group 1: control without a controller, what a failed reserve gives back and
// the sink traffic the wait suppression allows, the ladder with its one is-done event, the
// status-push mapping and the wait's time-out.
#include "source/qxkavr/kdx3/output/tOutputHWTSPControllerSupervisor.h"
#include "source/qxkavr/settings/tInputHWTSPControllerSettings.h"

#include "source/qxkavp/kdx3/ao/tKDX3AO_HWTSPControllerPrimitive.h"
#include "source/qxkavp/kdx3/output/tOutputHardwareEventNotifier.h"

#include "support/brokerObject.h"
#include "support/tAllocationFaultWalk.h"
#include "support/fakeOutputFIFO.h"
#include "support/fakeOutputTimingController.h"
#include "support/tFrameworkSide.h"
#include "support/tHWTSPBoard.h"
#include "support/tPatternBlock.h"

#include "qxkdx3/tKDX3AOHelper.h"
#include "qxquarl/status/statusCodes.h"

#include <qx/bench/clock.h>
#include <qx/bench/processes.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace qxtest {
namespace {

using nQXHLOG100::tStatus2;
using tSupervisor = nQXVEXOR100::tOutputHWTSPControllerSupervisor;
using tPrimitive = nQXVEXOP100::tKDX3OutputHWTSPControllerPrimitive;
using tMappings = std::vector<qxbench::tUserMapping>;
using tCalls = std::vector<std::string>;
namespace nCode = nQXQuarl000::nStatusCode;

constexpr const char* kSource = "qxkavr/kdx3/output/tOutputHWTSPControllerSupervisor";
constexpr std::uint32_t kAOGroup = nQXVEXOP100::tKDX3AO_HWTSPControllerPrimitive::kStatusPushGroup;

nQXVUX100::tGUID device() {
    std::uint8_t bytes[16] = {0x6F, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15};
    return nQXVUX100::tGUID(bytes);
}

class tOutputHWTSPSupervisorTest : public tHWTSPBoard {
protected:
    static constexpr std::uint64_t kAOBase = kKdx3Base + 0x400;

    void SetUp() override {
        tHWTSPBoard::SetUp();
        ao_ = std::make_unique<nQXKDX3100::tAO>(&aoAccessor_, nullptr);
        notifier_ = std::make_unique<nQXVEXOP100::tOutputHardwareEventNotifier>(&timing_, nullptr);
        timing_.fifo = &fifo_;
        timing_.notifier = notifier_.get();
        tStatus2 status;
        primitive_ = newObject<nQXVEXOP100::tKDX3AO_HWTSPControllerPrimitive>(&timing_, &ao_->OutTimer, ao_.get(),
                                                                              statusPush_.get(), status);
        pool_.emplace(primitive_.get());
        manager_.emplace();
        std::int32_t code = 0;
        identifier_.emplace(device(), "OutputHWTSPControllerPrimitive", 0, code);
        manager_->registerResource(*identifier_, &*pool_, status);
        settings_.emplace(defaultSettings());
        ASSERT_EQ(status.getCode(), 0);
        // The first reservation of the process makes what the framework side keeps for later ones.
        reserve(status);
        supervisor_->unreserve(status);
        supervisor_.reset();
        ASSERT_EQ(status.getCode(), 0);
        manager_->clearCalls();
        ready_ = qxbench::liveAllocations();
    }
    void TearDown() override {
        supervisor_.reset();
        tStatus2 status;
        manager_->unregisterResource(nQXVEN100::tGUIDIdentifier(device()), status, 0);
        manager_.reset();
        settings_.reset();
        identifier_.reset();
        pool_.reset();
        primitive_.reset();
        notifier_.reset();
        ao_.reset();
        qxbench::setCurrentProcessId(qxbench::kDefaultProcessId);
        tHWTSPBoard::TearDown();
    }
    nQXVEXOR100::tOutputHWTSPControllerSettings defaultSettings() const {
        nQXVEXOR100::tOutputHWTSPControllerSettings settings;
        settings.params.identifier = *identifier_;
        settings.config.updateWaitMode = 2;  // yields: the hand clock moves while it waits
        for (std::uint32_t channel : {0u, 1u}) settings.config.channelOrder.append(channel);
        return settings;
    }
    void reserve(tStatus2& status) {
        supervisor_.emplace();
        supervisor_->initialize(&*settings_, &owner_, status);
        supervisor_->link(map_, status);
        supervisor_->reserve(status);
    }

    nQXKDX3100::tDrevokKDX3BusAccessor aoAccessor_{at(kAOBase), 0xAC, 0x58, nullptr};
    std::unique_ptr<nQXKDX3100::tAO> ao_;
    tFakeOutputTimingController timing_;
    tFakeOutputFIFO fifo_;
    std::unique_ptr<nQXVEXOP100::tOutputHardwareEventNotifier> notifier_;
    tObjectPointer<nQXVEXOP100::tKDX3AO_HWTSPControllerPrimitive> primitive_;
    std::optional<nQXVEXOR100::tSingularResourcePool<tPrimitive*>> pool_;
    std::optional<tRecordingResourceManager> manager_;
    std::optional<nQXVEN100::tGeneralIdentifier> identifier_;
    std::optional<nQXVEXOR100::tOutputHWTSPControllerSettings> settings_;
    tCheckingSink sink_;
    tRecordingOwner owner_{&sink_};
    tSupervisorMap map_;
    std::optional<tSupervisor> supervisor_;
    std::int64_t ready_ = 0;  // live allocations once the fixture is up
};

INSTANTIATE_TEST_SUITE_P(Memory, tOutputHWTSPSupervisorTest,
                         testing::Values(tDeviceMemory::kDirect, tDeviceMemory::kBounced), deviceMemoryName);

// The constructor, which has no status, makes the mapping's lock: when it could not, initialize fails
// with the handle's code and leaves the state at 0, and nothing is taken.
TEST_P(tOutputHWTSPSupervisorTest, ALockTheConstructorCouldNotMakeFailsInitialize) {
    tAllocationFaultWalk walk;
    for (; walk.next();) {
        SCOPED_TRACE(walk.step());
        supervisor_.emplace();
        if (!walk.struck()) break;
        {
            tStatus2 status;
            supervisor_->initialize(&*settings_, &owner_, status);
            expectReport(status, nCode::kALResourceFailure, "qxkdx3/tKDX3UserMemoryHandle", 45);
            EXPECT_EQ(supervisor_->getTracker().peekState(), 0u);
        }
        supervisor_.reset();
        EXPECT_EQ(sink_.users(), 0u);
        EXPECT_EQ(qxbench::liveAllocations(), ready_);
    }
    EXPECT_EQ(walk.failures(), 1u);
}

// Every allocation of initialize failed in turn is reported as -50352, at initialize or (a channel
// order that could not be copied) at reserve, which then takes nothing: a settings copy whose
// identifier could not be stored would otherwise go on to reserve by a cut identifier.
TEST_P(tOutputHWTSPSupervisorTest, EveryFailedAllocationOfInitializeIsReported) {
    tAllocationFaultWalk walk;
    for (std::optional<tSupervisor> supervisor(std::in_place); walk.next(); supervisor.emplace()) {
        SCOPED_TRACE(walk.step());
        tStatus2 status;
        supervisor->initialize(&*settings_, &owner_, status);
        if (!walk.struck()) {
            EXPECT_EQ(reportOf(status), kClean);
            break;
        }
        supervisor->link(map_, status);
        supervisor->reserve(status);
        EXPECT_EQ(reportOf(status), (tReport{-50352, "", 0}));
        EXPECT_LE(supervisor->getTracker().peekState(), 20u);
        EXPECT_EQ(supervisor->getPrimitive(), nullptr);
        EXPECT_EQ(sink_.users(), 0u);
    }
    EXPECT_GE(walk.failures(), 2u);
}

// Before reserve every code, commands included, reports -50004 from the class and leaves the state.
TEST_P(tOutputHWTSPSupervisorTest, ControlWithoutAControllerReportsAndLeavesTheState) {
    supervisor_.emplace();
    tStatus2 status;
    supervisor_->initialize(&*settings_, &owner_, status);
    ASSERT_EQ(status.getCode(), 0);
    for (const std::uint32_t code : {1u, 4100u, 400u, 401u, 259u, 260u, 77u}) {
        SCOPED_TRACE(code);
        tPatternBlock in = tPatternBlock::ofU32(5);
        tPatternBlock out(16);
        tStatus2 refused;
        supervisor_->control(code, &in, &out, refused);
        expectReport(refused, nCode::kMissingObject, kSource, 210);
        EXPECT_EQ(supervisor_->getTracker().peekState(), 10u);
        EXPECT_TRUE(out.untouched());
        EXPECT_EQ(in.reads, 0u);
    }
}

// Settings offered under an incoming error are not taken: the reserve after it configures the
// controller from the settings of initialize, and the wait suppression stays theirs.
TEST_P(tOutputHWTSPSupervisorTest, SettingsUnderAnIncomingErrorAreNotTaken) {
    supervisor_.emplace();
    tStatus2 status;
    supervisor_->initialize(&*settings_, &owner_, status);
    supervisor_->link(map_, status);
    ASSERT_EQ(status.getCode(), 0);
    nQXVEXOR100::tOutputHWTSPControllerSettings other = defaultSettings();
    other.params.noDoneNotification = 1;
    other.config.updateWaitMode = 9;  // a reserve with it would be refused
    other.config.channelOrder.clear();
    other.config.channelOrder.append(3);
    tStatus2 failed;
    failed.setCode(-7, "qxvexork", "test", 9);
    supervisor_->setSettings(&other, failed);
    expectReport(failed, -7, "test", 9);
    sink_.clearCalls();
    supervisor_->reserve(status);
    ASSERT_EQ(status.getCode(), 0);
    ASSERT_NE(supervisor_->getPrimitive(), nullptr);
    const auto& order = primitive_->getConfig().channelOrder;
    ASSERT_EQ(order.size(), 2u);
    EXPECT_EQ(order[0], 0u);
    EXPECT_EQ(order[1], 1u);
    EXPECT_EQ(primitive_->getConfig().updateWaitMode, 2);
    supervisor_->unreserve(status);
    EXPECT_EQ(status.getCode(), 0);
    EXPECT_EQ(sink_.calls(), (tCalls{"acquire 1", "release 1"})) << "the wait suppression of initialize";
}

// Settings that are missing or of another class are refused with -89000 without a location; the
// reserve after it configures the controller from the settings of initialize.
TEST_P(tOutputHWTSPSupervisorTest, SettingsOfNoneOrAnotherClassAreRefused) {
    nQXVEXOR100::tInputHWTSPControllerSettings otherClass;
    for (nQXVEN100::iPrimitiveSettings* offered : {static_cast<nQXVEN100::iPrimitiveSettings*>(nullptr),
                                                   static_cast<nQXVEN100::iPrimitiveSettings*>(&otherClass)}) {
        SCOPED_TRACE(offered == nullptr ? "none" : "another class");
        supervisor_.emplace();
        tStatus2 status;
        supervisor_->initialize(&*settings_, &owner_, status);
        supervisor_->link(map_, status);
        ASSERT_EQ(status.getCode(), 0);
        tStatus2 refused;
        supervisor_->setSettings(offered, refused);
        EXPECT_EQ(reportOf(refused), (tReport{nCode::kCastFailed, "", 0}));
        supervisor_->reserve(status);
        ASSERT_EQ(status.getCode(), 0);
        ASSERT_NE(supervisor_->getPrimitive(), nullptr);
        EXPECT_EQ(primitive_->getConfig().channelOrder.size(), 2u);
        EXPECT_EQ(primitive_->getConfig().updateWaitMode, 2);
        supervisor_->unreserve(status);
        EXPECT_EQ(status.getCode(), 0);
        supervisor_.reset();
    }
}

// A reserve that fails gives the controller back and leaves the sink balanced; with the wait
// suppression set neither reserve nor unreserve makes a sink call.
TEST_P(tOutputHWTSPSupervisorTest, AFailedReserveGivesBackAndTheSinkSeesOnlyWhatItShould) {
    struct tCase {
        std::uint32_t suppression;
        std::int32_t waitMode;
        std::int32_t code;
        tCalls sink;
    };
    const tCase cases[] = {
        {0, 9, nCode::kActionNotSupported, {}},
        {1, 9, nCode::kActionNotSupported, {}},
        {0, 2, 0, {"acquire 1", "release 1"}},
        {1, 2, 0, {}},
    };
    for (const tCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "suppression " << c.suppression << ", wait mode " << c.waitMode);
        sink_.clearCalls();
        settings_.emplace(defaultSettings());
        settings_->params.noDoneNotification = c.suppression;
        settings_->config.updateWaitMode = c.waitMode;
        {
            tStatus2 status;  // its report's description is an allocation of its own
            reserve(status);
            EXPECT_EQ(status.getCode(), c.code);
            EXPECT_EQ(supervisor_->getPrimitive() != nullptr, c.code == 0);
            supervisor_->unreserve(status);
        }
        EXPECT_EQ(supervisor_->getPrimitive(), nullptr);
        tStatus2 status;
        EXPECT_FALSE(pool_->isPartiallyReserved(status));
        EXPECT_EQ(sink_.calls(), c.sink);
        supervisor_.reset();
        EXPECT_EQ(qxbench::liveAllocations(), ready_);
    }
}

// Commit, start, stop and uncommit move the ladder; arm is not an action of the class; stop raises
// one is-done event, the controller's.
TEST_P(tOutputHWTSPSupervisorTest, TheLadderRaisesOneIsDoneEventAtStop) {
    tStatus2 status;
    reserve(status);
    supervisor_->linkResources(status);
    ASSERT_EQ(status.getCode(), 0);
    supervisor_->control(1, nullptr, nullptr, status);
    EXPECT_EQ(supervisor_->getTracker().peekState(), 50u);
    tStatus2 arm;
    supervisor_->control(4100, nullptr, nullptr, arm);
    expectReport(arm, nCode::kActionNotSupported, kSource, 317);
    EXPECT_EQ(supervisor_->getTracker().peekState(), 50u);
    supervisor_->control(2, nullptr, nullptr, status);
    EXPECT_EQ(supervisor_->getTracker().peekState(), 70u);
    sink_.clearCalls();
    supervisor_->control(3, nullptr, nullptr, status);
    EXPECT_EQ(sink_.calls(), (tCalls{"event isDone"}));
    supervisor_->control(4, nullptr, nullptr, status);
    EXPECT_EQ(supervisor_->getTracker().peekState(), 40u);
    EXPECT_EQ(status.getCode(), 0);
    supervisor_->unlinkResources(status);
    supervisor_->unreserve(status);
    EXPECT_EQ(status.getCode(), 0);
}

// 259 writes the status-push memory's address, its size and the group's offset; another process is
// refused and nothing is written; 260 releases.
TEST_P(tOutputHWTSPSupervisorTest, TheMapCommandWritesItsThreeValuesForTheProcessHoldingIt) {
    tStatus2 status;
    reserve(status);
    tPatternBlock out(16);
    supervisor_->control(tSupervisor::kMapToUser, nullptr, &out, status);
    ASSERT_EQ(status.getCode(), 0);
    const auto* pushed = reinterpret_cast<const void*>(out.u64(0));
    EXPECT_EQ(qxbench::userMappings(), (tMappings{{1, pushed, table_->getSize()}}));
    EXPECT_EQ(out.u32(8), table_->getSize());
    EXPECT_EQ(out.u32(12), statusPush_->getGroupByteOffset(kAOGroup, status));
    qxbench::setCurrentProcessId(3);
    tPatternBlock other(16);
    tStatus2 refused;
    supervisor_->control(tSupervisor::kMapToUser, nullptr, &other, refused);
    expectReport(refused, nCode::kInvalidArgument, kSource, 276);
    EXPECT_TRUE(other.untouched());
    qxbench::setCurrentProcessId(qxbench::kDefaultProcessId);
    supervisor_->control(tSupervisor::kUnmapFromUser, nullptr, nullptr, status);
    EXPECT_EQ(qxbench::userMappings(), tMappings{});
    supervisor_->unreserve(status);
    EXPECT_EQ(status.getCode(), 0);
}

// A block too short for the three values: the command ends with the block's refusal as an invalid
// argument, after writing what fits.
TEST_P(tOutputHWTSPSupervisorTest, TheMapCommandIntoAShortBlockIsAnInvalidArgument) {
    tStatus2 status;
    reserve(status);
    ASSERT_EQ(status.getCode(), 0);
    for (const std::size_t size : {0u, 12u}) {
        SCOPED_TRACE(size);
        tPatternBlock out(size);
        tStatus2 refused;
        supervisor_->control(tSupervisor::kMapToUser, nullptr, &out, refused);
        expectReport(refused, nCode::kInvalidArgument, "qxkavr/tParameterBlockValidateHelper", 61);
        if (size == 12) {
            EXPECT_EQ(out.u32(8), table_->getSize());
        }
        supervisor_->control(tSupervisor::kUnmapFromUser, nullptr, nullptr, status);
    }
    EXPECT_EQ(qxbench::userMappings(), tMappings{});
    supervisor_->unreserve(status);
    EXPECT_EQ(status.getCode(), 0);
}

// A controller without its status-push memory: the map command reports the missing memory, maps
// nothing and writes nothing.
TEST_P(tOutputHWTSPSupervisorTest, TheMapCommandWritesNothingWithoutAStatusPushMemory) {
    tStatus2 status;
    auto bare = newObject<nQXVEXOP100::tKDX3AO_HWTSPControllerPrimitive>(&timing_, &ao_->OutTimer, ao_.get(), nullptr,
                                                                         status);
    nQXVEXOR100::tSingularResourcePool<tPrimitive*> pool(bare.get());
    std::int32_t code = 0;
    const nQXVEN100::tGeneralIdentifier identifier(device(), "OutputHWTSPControllerPrimitive", 1, code);
    manager_->registerResource(identifier, &pool, status);
    settings_->params.identifier = identifier;
    reserve(status);
    ASSERT_EQ(status.getCode(), 0);
    ASSERT_EQ(supervisor_->getPrimitive(), bare.get());
    tPatternBlock out(16);
    tStatus2 refused;
    supervisor_->control(tSupervisor::kMapToUser, nullptr, &out, refused);
    expectReport(refused, nCode::kMissingObject, "qxkdx3/tDrevokOutputHWTSPController", 100);
    EXPECT_TRUE(out.untouched());
    EXPECT_EQ(qxbench::userMappings(), tMappings{});
    supervisor_->unreserve(status);
    manager_->unregisterResource(identifier, status, 0);
    EXPECT_EQ(status.getCode(), 0);
}

// 401 with 5 and no update: -200474 once 5 ms (and less than 7) have passed on the hand clock.
TEST_P(tOutputHWTSPSupervisorTest, AWaitWithoutAnUpdateTimesOutAfterItsMilliseconds) {
    tStatus2 status;
    reserve(status);
    supervisor_->control(1, nullptr, nullptr, status);
    supervisor_->control(2, nullptr, nullptr, status);
    ASSERT_EQ(status.getCode(), 0);
    const std::uint64_t before = qxbench::clockNanoseconds();
    tPatternBlock five = tPatternBlock::ofU32(5);
    tStatus2 timedOut;
    supervisor_->control(tSupervisor::kSetTimeoutAndWait, &five, nullptr, timedOut);
    EXPECT_EQ(timedOut.getCode(), nCode::kWaitTimedOut);
    const std::uint64_t waited = qxbench::clockNanoseconds() - before;
    EXPECT_GE(waited, 5'000'000u);
    EXPECT_LT(waited, 7'000'000u);  // about 5 ms: the controller's timer may pass one more
    supervisor_->control(3, nullptr, nullptr, status);
    supervisor_->control(4, nullptr, nullptr, status);
    supervisor_->unreserve(status);
    EXPECT_EQ(status.getCode(), 0);
}

// The map command hands the reply block a clean status with each value it writes: a block that keeps
// a status it was given (rather than replacing it with its own report) would otherwise pass a stale
// code back through the command.
TEST_P(tOutputHWTSPSupervisorTest, TheMapCommandWritesEachValueOnACleanBlockStatus) {
    class tStatusRecordingBlock : public tPatternBlock {
    public:
        using tPatternBlock::tPatternBlock;
        void writeU32(std::uint32_t value, std::int32_t& status) override {
            seen.push_back(status);
            tPatternBlock::writeU32(value, status);
        }
        void writeU64(std::uint64_t value, std::int32_t& status) override {
            seen.push_back(status);
            tPatternBlock::writeU64(value, status);
        }
        std::vector<std::int32_t> seen;
    };
    tStatus2 status;
    reserve(status);
    tStatusRecordingBlock out(16);
    supervisor_->control(tSupervisor::kMapToUser, nullptr, &out, status);
    EXPECT_EQ(status.getCode(), 0);
    EXPECT_EQ(out.seen, (std::vector<std::int32_t>{0, 0, 0}));
    supervisor_->control(tSupervisor::kUnmapFromUser, nullptr, nullptr, status);
    supervisor_->unreserve(status);
    EXPECT_EQ(status.getCode(), 0);
}

}  // namespace
}  // namespace qxtest
