// The analog-input front-end supervisor made by name over a Zenk front end on a whole virtual
// board: the road from initialize to unlink with the channel list reaching the analog-input block's
// configuration FIFO at commit, the participation switch, the two channel commands and their
// parameter blocks, settings of another class, and every allocation failed in turn.
#include "bus/tBusTest.h"

#include "support/brokerObject.h"
#include "support/catalogRecords.h"
#include "support/frontEndChannels.h"
#include "support/tAllocationFaultWalk.h"
#include "support/tFrameworkSide.h"
#include "support/tReport.h"
#include "support/voltRanges.h"

#include "broker/objectHelpers.h"
#include "source/qxkavp/kdx3/ai/tZenkAIScanningFrontEndPrimitive.h"
#include "source/qxkavr/ai/tBaseAIScanningFrontEndSupervisor.h"
#include "source/qxkavr/settings/primitiveKindNames.h"
#include "source/qxkavr/settings/tAIScanningFrontEndSettings.h"
#include "source/qxkavr/settings/tEEPROMSettings.h"
#include "yqMain/exitList.h"
#include "yqMain/yqMain.h"

#include <qx/ven/iControlParameterBlock.h>

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

namespace qxtest {
namespace {

using nQXHLOG100::tStatus2;
using nQXVEXOR100::tAIScanningFrontEndSettings;
using nQXVEXOR100::tBaseAIScanningFrontEndSupervisor;
using tFifo = qxhw::tAIConfigFifo;
namespace catalog = qxtest::catalog;

constexpr char kClassName[] = "nQXVEXOR100::tBaseAIScanningFrontEndSupervisor";
constexpr char kOwnFile[] = "qxkavr/ai/tBaseAIScanningFrontEndSupervisor";
constexpr char kPrimitiveFile[] = "source/qxkavp/ai/tBaseAIScanningFrontEndPrimitive";
constexpr char kHelperFile[] = "qxkavr/tParameterBlockValidateHelper";

// The golden four-channel list of the Zenk front end and what its commit writes: the bypass off, then
// one entry per channel.
const nQXVEXOR100::tAIScanningFrontEndConfigList kFourChannels = listOf({{20, 257, qxtest::kPlusMinus500mV},
                                                                         {0, 8, qxtest::kPlusMinus10V},
                                                                         {5, 274, qxtest::kPlusMinus5V, 0, 1},
                                                                         {261, 257, qxtest::kPlusMinus1V}});
const std::vector<tFifo::tWrite> kFourEntries = {tFifo::bypass(0), tFifo::entry(0x0AD4), tFifo::entry(0x0240),
                                                 tFifo::entry(0x4405), tFifo::entry(0x0805)};

// Little-endian words of a parameter block.
std::vector<std::uint8_t> block(std::initializer_list<std::uint32_t> words) {
    std::vector<std::uint8_t> bytes;
    for (const std::uint32_t w : words)
        for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<std::uint8_t>(w >> (8 * i)));
    return bytes;
}
// A range command: index, then low and high as mantissa, exponent and unit (1: volts).
std::vector<std::uint8_t> rangeBlock(std::int32_t index, std::int32_t low, std::int32_t high, std::int16_t exponent) {
    const std::uint32_t exponentAndUnit = static_cast<std::uint16_t>(exponent) | (1u << 16);
    return block({static_cast<std::uint32_t>(index), static_cast<std::uint32_t>(low), exponentAndUnit,
                  static_cast<std::uint32_t>(high), exponentAndUnit});
}

// The block without its last count bytes.
std::vector<std::uint8_t> cut(const std::vector<std::uint8_t>& bytes, std::size_t count) {
    const std::size_t kept = count < bytes.size() ? bytes.size() - count : 0;
    return std::vector<std::uint8_t>(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(kept));
}

bool sameRange(const nQXVEXORLP100::tInterval& a, const nQXVEXORLP100::tInterval& b) {
    const auto same = [](const nQXVEXORLP100::tPhysicalValue& x, const nQXVEXORLP100::tPhysicalValue& y) {
        return x.mantissa == y.mantissa && x.exponent == y.exponent && x.unit == y.unit;
    };
    return same(a.low, b.low) && same(a.high, b.high);
}

class tFrontEndSupervisor : public tBusTest {
protected:
    void SetUp() override {
        ASSERT_EQ(yqMain(0), 0);
        tBusTest::SetUp();
        tStatus2 status;
        bus_ = build(status);
        frontEnd_ = newObject<nQXVEXOP100::tZenkAIScanningFrontEndPrimitive>();
        frontEnd_->initialize(&catalog::zenkFrontEnd(), bus_.get(), status);
        std::int32_t code = 0;
        identifier_ = makeIdentifier(code);
        ASSERT_EQ(code, 0);
        pool_.emplace(frontEnd_.get());
        manager_.registerResource(identifier_, &*pool_, status);
        ASSERT_EQ(reportOf(status), kClean);
        manager_.clearCalls();
        bodyStart_ = qxbench::liveAllocations();
    }
    // The test body's own allocations are checked against the fixture's; the base's window also
    // spans the manager's registration bookkeeping and is taken where the fixture is torn down.
    // The fixture's front end keeps a copy of the last channel list it was handed (it outlives
    // every supervisor); an empty list frees that copy first, so that what is left live is only
    // what the body itself (supervisor, manager's reservation records) failed to give back.
    void TearDown() override {
        forgetList();
        EXPECT_EQ(qxbench::liveAllocations(), bodyStart_) << "the test body left allocations live";
        tStatus2 status;
        manager_.unregisterResource(identifier_, status, 0);
        pool_.reset();
        identifier_ = {};
        frontEnd_.reset();
        bus_.reset();
        live_ = qxbench::liveAllocations();
        tBusTest::TearDown();
        while (moduleLoadCount() > 0) yqMain(1);
    }

    nQXVEN100::tGeneralIdentifier makeIdentifier(std::int32_t& code) {
        const auto* kind = nQXVEXOR100::getPrimitiveKindName(nQXVEXOR100::tPrimitiveKind::kAIScanningFrontEnd);
        return nQXVEN100::tGeneralIdentifier(guid_, kind->c_str(), 0, code);
    }

    // Settings as the user-mode driver fills them: the identifier the pool is registered under.
    tAIScanningFrontEndSettings settings(std::uint32_t participation = 1) {
        tAIScanningFrontEndSettings s;
        std::int32_t code = 0;
        s.params.frontEndIdentifier = makeIdentifier(code);
        s.params.actionsRequired = participation;
        s.channelList = kFourChannels;
        return s;
    }

    // Made by name, initialized, linked, reserved, resources linked: state 40.
    tBaseAIScanningFrontEndSupervisor* ready(tAIScanningFrontEndSettings& s, tStatus2& status) {
        std::int32_t code = 0;
        auto* supervisor = nQXVUX100::createObject<tBaseAIScanningFrontEndSupervisor>(kClassName, code);
        EXPECT_EQ(code, 0);
        if (supervisor == nullptr) return nullptr;
        supervisor->initialize(&s, &owner_, status);
        supervisor->link(map_, status);
        supervisor->reserve(status);
        supervisor->linkResources(status);
        return supervisor;
    }
    void control(tBaseAIScanningFrontEndSupervisor& supervisor, std::uint32_t code, std::vector<std::uint8_t>* in,
                 tStatus2& status) {
        nQXVEN100::tControlParameterBlock block(in != nullptr ? in->data() : nullptr, in != nullptr ? in->size() : 0);
        supervisor.control(code, in != nullptr ? &block : nullptr, nullptr, status);
    }
    void destroy(tBaseAIScanningFrontEndSupervisor* supervisor) {
        std::int32_t code = 0;
        nQXVUX100::destroyObject(supervisor, code);
        EXPECT_EQ(code, 0);
    }
    // A supervisor made by name runs the ladder up to arm, as far as the status lets it, and back down
    // from the state it reached, each step down on a status of its own; then it is deleted. The
    // broker's code of the creation.
    std::int32_t ladder(tAIScanningFrontEndSettings& s, tStatus2& status) {
        std::int32_t code = 0;
        auto* supervisor = nQXVUX100::createObject<tBaseAIScanningFrontEndSupervisor>(kClassName, code);
        if (supervisor == nullptr) return code;
        supervisor->initialize(&s, &owner_, status);
        supervisor->link(map_, status);
        supervisor->reserve(status);
        supervisor->linkResources(status);
        control(*supervisor, 1, nullptr, status);
        control(*supervisor, 4100, nullptr, status);
        const auto down = [&](nQXLOWT100::tSupervisorState from, const std::function<void(tStatus2&)>& step) {
            tStatus2 own;
            if (supervisor->getState() >= from) step(own);
        };
        down(60, [&](tStatus2& own) { control(*supervisor, 4101, nullptr, own); });
        down(50, [&](tStatus2& own) { control(*supervisor, 4, nullptr, own); });
        down(40, [&](tStatus2& own) { supervisor->unlinkResources(own); });
        down(30, [&](tStatus2& own) { supervisor->unreserve(own); });
        down(20, [&](tStatus2& own) { supervisor->unlink(own); });
        destroy(supervisor);
        return code;
    }
    // The pooled front end outlives every supervisor with a copy of the last list: an empty list frees it.
    void forgetList() {
        tStatus2 status;
        frontEnd_->setConfiguration(nQXVEXOR100::tAIScanningFrontEndConfigList(), status);
    }

    using tPool = nQXVEXOR100::tSingularResourcePool<nQXVEXOP100::tBaseAIScanningFrontEndPrimitive*>;

    std::int64_t bodyStart_ = 0;
    tBusPointer bus_;
    tObjectPointer<nQXVEXOP100::tZenkAIScanningFrontEndPrimitive> frontEnd_;
    nQXVEN100::tGeneralIdentifier identifier_;
    std::optional<tPool> pool_;  // in place: pools are freed through the platform allocator
    tRecordingResourceManager manager_;
    tRecordingOwner owner_;
    tSupervisorMap map_;
};

TEST_F(tFrontEndSupervisor, TheRoadReservesCommitsTheChannelListAndGivesEverythingBack) {
    auto s = settings();
    tStatus2 status;
    std::vector<nQXLOWT100::tSupervisorState> ladder;
    std::int32_t code = 0;
    auto* supervisor = nQXVUX100::createObject<tBaseAIScanningFrontEndSupervisor>(kClassName, code);
    ASSERT_NE(supervisor, nullptr);
    const auto step = [&] { ladder.push_back(supervisor->getState()); };
    step();
    supervisor->initialize(&s, &owner_, status);
    step();
    EXPECT_EQ(supervisor->getParticipation(), 0x33u) << "commit, arm, disarm, uncommit";
    supervisor->link(map_, status);
    step();
    supervisor->reserve(status);
    step();
    ASSERT_EQ(supervisor->getPrimitive(), frontEnd_.get());
    EXPECT_EQ(frontEnd_->getChannelList(), kFourChannels);
    EXPECT_EQ(manager_.calls(), (std::vector<std::string>{"reserve AIScanningFrontEnd/0 owner"}));
    supervisor->linkResources(status);
    step();
    control(*supervisor, 1, nullptr, status);
    step();
    EXPECT_EQ(board_.aiConfigFifo().program(), kFourEntries);
    control(*supervisor, 4100, nullptr, status);
    step();
    control(*supervisor, 4101, nullptr, status);
    step();
    control(*supervisor, 4, nullptr, status);
    step();
    supervisor->unlinkResources(status);
    step();
    supervisor->unreserve(status);
    step();
    EXPECT_EQ(supervisor->getPrimitive(), nullptr);
    EXPECT_FALSE(pool_->isPartiallyReserved(status)) << "the reservation went back";
    supervisor->unlink(status);
    step();
    EXPECT_EQ(reportOf(status), kClean);
    EXPECT_EQ(ladder, (std::vector<nQXLOWT100::tSupervisorState>{0, 10, 20, 30, 40, 50, 60, 50, 40, 30, 20, 10}));
    EXPECT_EQ(manager_.calls(),
              (std::vector<std::string>{"reserve AIScanningFrontEnd/0 owner", "release AIScanningFrontEnd/0 owner"}));
    destroy(supervisor);
}

TEST_F(tFrontEndSupervisor, WithTheSwitchOffNoControlActionReachesThePrimitive) {
    auto s = settings(0);
    tStatus2 status;
    auto* supervisor = ready(s, status);
    ASSERT_EQ(reportOf(status), kClean);
    EXPECT_EQ(supervisor->getParticipation(), 0u);
    const std::uint32_t primitiveState = frontEnd_->getState();
    for (const std::uint32_t action : {1u, 4100u, 2u, 3u, 4101u, 4u}) {
        SCOPED_TRACE(action);
        qxbench::startAccessLog();
        tStatus2 refused;
        control(*supervisor, action, nullptr, refused);
        expectReport(refused, -50256, kOwnFile, 199);
        EXPECT_TRUE(qxbench::stopAccessLog().empty()) << "no register access";
        EXPECT_EQ(supervisor->getState(), 40);
    }
    EXPECT_EQ(frontEnd_->getState(), primitiveState);
    EXPECT_EQ(board_.aiConfigFifo().programsTaken(), 0u);
    supervisor->abort(status);
    supervisor->unreserve(status);
    EXPECT_EQ(reportOf(status), kClean);
    destroy(supervisor);
}

TEST_F(tFrontEndSupervisor, StartAndStopNeverTakePartAndLeaveTheStateWhereItWas) {
    auto s = settings(1);
    tStatus2 status;
    auto* supervisor = ready(s, status);
    control(*supervisor, 1, nullptr, status);
    control(*supervisor, 4100, nullptr, status);
    ASSERT_EQ(supervisor->getState(), 60);
    for (const std::uint32_t action : {2u, 3u, 5u, 255u}) {
        tStatus2 refused;
        control(*supervisor, action, nullptr, refused);
        expectReport(refused, -50256, kOwnFile, 199);
        EXPECT_EQ(supervisor->getState(), 60) << action;
    }
    // Abort from 60 disarms and uncommits.
    supervisor->abort(status);
    EXPECT_EQ(supervisor->getState(), 40);
    supervisor->unreserve(status);
    EXPECT_EQ(reportOf(status), kClean);
    destroy(supervisor);
}

// Cancel has nothing to pass on: an armed front end keeps its state, its supervisor's state and
// its registers, and an error stays as it was.
TEST_F(tFrontEndSupervisor, CancelLeavesAnArmedFrontEndAsItIs) {
    auto s = settings(1);
    tStatus2 status;
    auto* supervisor = ready(s, status);
    control(*supervisor, 1, nullptr, status);
    control(*supervisor, 4100, nullptr, status);
    ASSERT_EQ(reportOf(status), kClean);
    const std::uint32_t primitiveState = frontEnd_->getState();
    qxbench::startAccessLog();
    supervisor->cancel(status);
    EXPECT_TRUE(qxbench::stopAccessLog().empty()) << "no register access";
    EXPECT_EQ(reportOf(status), kClean);
    EXPECT_EQ(supervisor->getState(), 60);
    EXPECT_EQ(frontEnd_->getState(), primitiveState);
    tStatus2 failed;
    failed.code = -7;
    supervisor->cancel(failed);
    EXPECT_EQ(failed.code, -7);
    supervisor->abort(status);
    supervisor->unreserve(status);
    EXPECT_EQ(reportOf(status), kClean);
    destroy(supervisor);
}

TEST_F(tFrontEndSupervisor, TheChannelCommandsCheckTheirBlocksAndLeaveTheState) {
    auto s = settings(1);
    tStatus2 status;
    auto* supervisor = ready(s, status);
    control(*supervisor, 1, nullptr, status);
    ASSERT_EQ(supervisor->getState(), 50);
    const auto channel = [&](std::size_t i) { return frontEnd_->getChannelList().entries[i]; };

    auto range = rangeBlock(1, -2000, 2000, -3);
    control(*supervisor, 4103, &range, status);
    EXPECT_EQ(reportOf(status), kClean);
    EXPECT_TRUE(sameRange(channel(1).inputRange, {{-2000, -3, 1}, {2000, -3, 1}}));
    auto terminals = block({2, 6, 262});
    control(*supervisor, 4104, &terminals, status);
    EXPECT_EQ(reportOf(status), kClean);
    EXPECT_EQ(channel(2).positiveTerminal, 6);
    EXPECT_EQ(channel(2).negativeTerminal, 262);
    EXPECT_EQ(supervisor->getState(), 50) << "the commands are no unreserve or unlink";

    const auto before = frontEnd_->getChannelList();
    struct tCase {
        const char* what;
        std::uint32_t code;
        std::vector<std::uint8_t> in;
        bool nullBlock;
        tReport report;
    };
    const std::vector<tCase> cases = {
        {"range of the channel past the end", 4103, rangeBlock(4, -1, 1, 0), false, {-50150, kPrimitiveFile, 130}},
        {"negative range index", 4103, rangeBlock(-1, -1, 1, 0), false, {-50150, kPrimitiveFile, 130}},
        {"terminals past the end", 4104, block({4, 1, 2}), false, {-50150, kPrimitiveFile, 150}},
        {"empty range block: the index read fails", 4103, {}, false, {-50150, kHelperFile, 61}},
        {"range block cut in the high limit",
         4103,
         cut(rangeBlock(0, -1, 1, 0), 2),
         false,
         {-50150, kHelperFile, 61}},
        {"terminal block of two words", 4104, block({0, 1}), false, {-50150, kHelperFile, 61}},
        {"no range block", 4103, {}, true, {-50004, kHelperFile, 30}},
        {"no terminal block", 4104, {}, true, {-50004, kHelperFile, 30}},
    };
    for (tCase c : cases) {
        SCOPED_TRACE(c.what);
        tStatus2 failed;
        control(*supervisor, c.code, c.nullBlock ? nullptr : &c.in, failed);
        EXPECT_EQ(reportOf(failed), c.report);
        EXPECT_EQ(frontEnd_->getChannelList(), before) << "no channel changed";
        EXPECT_EQ(supervisor->getState(), 50);
    }
    control(*supervisor, 4, nullptr, status);
    supervisor->unreserve(status);
    EXPECT_EQ(reportOf(status), kClean);
    destroy(supervisor);
}

TEST_F(tFrontEndSupervisor, SettingsOfAnotherClassOrNoneChangeNothing) {
    auto s = settings(1);
    tStatus2 status;
    auto* supervisor = ready(s, status);
    nQXVEXOR100::tEEPROMSettings other;
    for (nQXVEN100::iPrimitiveSettings* wrong : {static_cast<nQXVEN100::iPrimitiveSettings*>(&other),
                                                 static_cast<nQXVEN100::iPrimitiveSettings*>(nullptr)}) {
        tStatus2 failed;
        supervisor->setSettings(wrong, failed);
        EXPECT_EQ(reportOf(failed), (tReport{-89000, "", 0}));
        EXPECT_EQ(supervisor->getParticipation(), 0x33u);
        EXPECT_EQ(supervisor->getSettings().channelList, kFourChannels);
    }
    // New settings while reserved reach the primitive at once; the switch follows them.
    auto two = settings(0);
    two.channelList = listOf({{3, 257}, {4, 257}});
    supervisor->setSettings(&two, status);
    EXPECT_EQ(reportOf(status), kClean);
    EXPECT_EQ(frontEnd_->getChannelList(), two.channelList);
    EXPECT_EQ(supervisor->getParticipation(), 0u);
    supervisor->unreserve(status);
    EXPECT_EQ(supervisor->getState(), 20);
    supervisor->unreserve(status);
    EXPECT_EQ(supervisor->getState(), 20) << "an unreserve without a reservation only moves the state";
    EXPECT_EQ(reportOf(status), kClean);
    destroy(supervisor);
}

// A reserve the manager refuses while a reservation is held reports the refusal and gives back
// nothing it did not take: the front end stays held until the unreserve.
TEST_F(tFrontEndSupervisor, ARefusedReserveKeepsTheReservationHeld) {
    auto s = settings(1);
    tStatus2 status;
    auto* supervisor = ready(s, status);
    ASSERT_EQ(reportOf(status), kClean);
    manager_.clearCalls();
    manager_.refuseReserve = -50103;
    tStatus2 refused;
    supervisor->reserve(refused);
    manager_.refuseReserve = 0;
    EXPECT_EQ(reportOf(refused), (tReport{-50103, "test/refusal", 1}));
    EXPECT_EQ(supervisor->getPrimitive(), frontEnd_.get());
    EXPECT_TRUE(pool_->isPartiallyReserved(status));
    EXPECT_EQ(supervisor->getState(), 40);
    supervisor->unreserve(status);
    EXPECT_EQ(reportOf(status), kClean);
    EXPECT_EQ(manager_.calls(), (std::vector<std::string>{"reserve AIScanningFrontEnd/0 owner -> -50103",
                                                          "release AIScanningFrontEnd/0 owner"}));
    destroy(supervisor);
}

// An unreserve entered with an error keeps the reservation and the state.
TEST_F(tFrontEndSupervisor, AnUnreserveEnteredWithAnErrorKeepsTheReservation) {
    auto s = settings(1);
    tStatus2 status;
    auto* supervisor = ready(s, status);
    ASSERT_EQ(reportOf(status), kClean);
    tStatus2 failed;
    failed.setCode(-7, "qxvexork", "test", 1);
    supervisor->unreserve(failed);
    EXPECT_EQ(reportOf(failed), (tReport{-7, "test", 1}));
    EXPECT_EQ(supervisor->getState(), 40);
    EXPECT_EQ(supervisor->getPrimitive(), frontEnd_.get());
    supervisor->unlinkResources(status);
    supervisor->unreserve(status);
    EXPECT_EQ(reportOf(status), kClean);
    destroy(supervisor);
}

TEST_F(tFrontEndSupervisor, WithoutAPrimitiveControlReportsAMissingObject) {
    auto s = settings(1);
    tStatus2 status;
    std::int32_t code = 0;
    auto* supervisor = nQXVUX100::createObject<tBaseAIScanningFrontEndSupervisor>(kClassName, code);
    supervisor->initialize(&s, &owner_, status);
    for (const std::uint32_t c : {1u, 4103u}) {
        tStatus2 failed;
        control(*supervisor, c, nullptr, failed);
        expectReport(failed, -50004, "qxlowt/tAutoController", 30);
        EXPECT_EQ(supervisor->getState(), 10);
    }
    destroy(supervisor);
}

// Every allocation of a whole ladder failed in turn: the failing ladder reports -50352 and gives its
// reservation back, nothing stays live, and the next ladder, with memory to spare, runs whole with the
// same front end from the pool (a failed copy of the channel list must not fail its next user).
TEST_F(tFrontEndSupervisor, EveryAllocationFailedInTurnFailsOnlyItsOwnLadder) {
    auto s = settings(1);
    const std::int64_t live = qxbench::liveAllocations();
    tAllocationFaultWalk walk;
    for (; walk.next();) {
        SCOPED_TRACE(walk.step());
        tStatus2 status;
        const std::int32_t code = ladder(s, status);
        const bool struck = walk.struck();
        tStatus2 check;
        EXPECT_FALSE(pool_->isPartiallyReserved(check)) << "no reservation left behind";
        if (!struck) {
            EXPECT_EQ(reportOf(status), kClean);
            break;
        }
        EXPECT_EQ(code < 0 ? code : status.getCode(), -50352);
        status.clear();  // its report's description is an allocation of its own
        // The front end is left as the failed ladder left it, its list included.
        const std::uint32_t taken = board_.aiConfigFifo().programsTaken();
        tStatus2 next;
        EXPECT_EQ(ladder(s, next), 0);
        EXPECT_EQ(reportOf(next), kClean) << "the next ladder";
        // The four entries (the bypass is written only when it was not off yet).
        EXPECT_EQ(board_.aiConfigFifo().programsTaken(), taken + 1);
        std::vector<tFifo::tWrite> entries = board_.aiConfigFifo().program();
        std::erase_if(entries, [](const tFifo::tWrite& w) { return w.kind == tFifo::tWrite::kBypassWord; });
        EXPECT_EQ(entries, std::vector<tFifo::tWrite>(kFourEntries.begin() + 1, kFourEntries.end()));
        next.clear();
        forgetList();
        EXPECT_EQ(qxbench::liveAllocations(), live) << "the failed ladder left allocations live";
    }
    EXPECT_GT(walk.failures(), 2u);
}

// Settings whose copy runs short of memory report the bare -50352 in place of a warning the status
// held (its location gone with it), and reach no primitive.
TEST_F(tFrontEndSupervisor, ASettingsCopyShortOfMemoryReplacesAWarningWithTheBareOutOfMemory) {
    auto s = settings(1);
    tStatus2 status;
    auto* supervisor = ready(s, status);
    ASSERT_EQ(reportOf(status), kClean);
    const auto held = frontEnd_->getChannelList();
    // More channels than the supervisor holds: the copy has to grow its list.
    auto two = settings(1);
    two.channelList = listOf({{0, 257}, {1, 257}, {2, 257}, {3, 257}, {4, 257}, {5, 257}});
    tStatus2 warned;
    warned.setCode(7, "qxvexork", "test", 1);
    qxbench::failNthAllocation(1);
    supervisor->setSettings(&two, warned);
    qxbench::clearAllocationFaults();
    EXPECT_EQ(reportOf(warned), (tReport{-50352, "", 0}));
    EXPECT_EQ(frontEnd_->getChannelList(), held);
    supervisor->unlinkResources(status);
    supervisor->unreserve(status);
    EXPECT_EQ(reportOf(status), kClean);
    destroy(supervisor);
}

}  // namespace
}  // namespace qxtest
