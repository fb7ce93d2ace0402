// The analog-input scanning front-end bases: the stored channel list and its setters, the state and
// usability, the slot order, the KDX3 base's generic channel programming (bypass rows, entries) and
// terminal table, and its settling timer on the hand clock. The hooks are seen through a front end
// that records what reaches them.
#include "source/qxkavp/kdx3/ai/tBaseKDX3AIScanningFrontEndPrimitive.h"
#include "source/qxkavp/kdx3/ai/tManyChannelZenkAIScanningFrontEndPrimitive.h"
#include "source/qxkavp/kdx3/ai/tQuentaAIScanningFrontEndPrimitive.h"
#include "source/qxkavp/kdx3/ai/tTarvelAIScanningFrontEndPrimitive.h"
#include "source/qxkavp/kdx3/ai/tZenkAIScanningFrontEndPrimitive.h"

#include "support/catalogRecords.h"
#include "support/frontEndChannels.h"
#include "support/makeFailed.h"
#include "support/tLeakCheckedTest.h"
#include "support/tReport.h"
#include "support/virtualSlot.h"
#include "support/voltRanges.h"

#include <qx/bench/clock.h>
#include <qx/bench/testbench.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <random>
#include <set>
#include <utility>
#include <vector>

namespace qxtest {
namespace {

using nQXHLOG100::tStatus2;
using nQXVEXOP100::tAIScanningFrontEndConfig;
using nQXVEXOP100::tBaseAIScanningFrontEndPrimitive;
using nQXVEXOP100::tBaseKDX3AIScanningFrontEndPrimitive;
using tList = nQXVEXOR100::tAIScanningFrontEndConfigList;
namespace catalog = qxtest::catalog;

constexpr char kBaseFile[] = "source/qxkavp/ai/tBaseAIScanningFrontEndPrimitive";
constexpr char kKDX3File[] = "source/qxkavp/kdx3/ai/tBaseKDX3AIScanningFrontEndPrimitive";

// The KDX3 base with hooks that record what reaches them, and its state at hand.
class tRecordingFrontEnd : public tBaseKDX3AIScanningFrontEndPrimitive {
public:
    using tBaseKDX3AIScanningFrontEndPrimitive::tBaseKDX3AIScanningFrontEndPrimitive;
    struct tCall {
        char hook;  // 'b' bypass, 'p' entry
        std::vector<std::uint32_t> values;
        bool operator==(const tCall&) const = default;
    };

    void programBypassEntry(std::uint32_t a1, std::uint32_t a2, std::uint32_t a3, std::uint32_t a4, std::uint32_t a5,
                            std::uint32_t a6, std::uint32_t f, std::uint32_t g, std::uint32_t a9,
                            tStatus2& status) override {
        if (!status.isFatal()) calls.push_back({'b', {a1, a2, a3, a4, a5, a6, f, g, a9}});
    }
    void pushChannelEntry(std::uint32_t flag1, std::uint32_t flag2, std::uint32_t f, std::uint32_t g,
                          std::uint32_t type, std::int32_t bank, std::uint16_t channel, tStatus2& status) override {
        if (!status.isFatal())
            calls.push_back({'p', {flag1, flag2, f, g, type, static_cast<std::uint32_t>(bank), channel}});
    }
    // The setters called directly (GCC's sanitizer builds misjudge calls through member pointers).
    void setState(std::uint32_t value) {
        switch (value) {
        case 0: state_.setState0(); break;
        case 1: state_.setState1(); break;
        case 2: state_.setState2(); break;
        case 3: state_.setState3(); break;
        case 4: state_.setState4(); break;
        default: state_.setState5(); break;
        }
    }

    using tBaseKDX3AIScanningFrontEndPrimitive::rangeCodes;
    using tBaseKDX3AIScanningFrontEndPrimitive::restartSettlingTimer;

    std::vector<tCall> calls;
};

class tFrontEndBase : public tLeakCheckedTest {
protected:
    // A copy of the list whose allocation failed, as a supervisor could hand it on.
    static tList failedCopyOf(const tList& list) {
        qxbench::failNthAllocation(1);
        tList copy(list);
        qxbench::clearAllocationFaults();
        return copy;
    }
};

// The slots the life cycle and the KDX3 base fix, and each family's setup call in slot 27.
TEST_F(tFrontEndBase, SlotOrder) {
    using B = tBaseAIScanningFrontEndPrimitive;
    using K = tBaseKDX3AIScanningFrontEndPrimitive;
    const std::vector<std::pair<std::ptrdiff_t, std::ptrdiff_t>> slots = {
        {virtualSlot(&B::setConfiguration), 4},
        {virtualSlot(&B::auxOperation5), 5},
        {virtualSlot(&B::commit), 6},
        {virtualSlot(&B::auxOperation7), 7},
        {virtualSlot(&B::arm), 8},
        {virtualSlot(&B::start), 9},
        {virtualSlot(&B::stop), 10},
        {virtualSlot(&B::disarm), 11},
        {virtualSlot(&B::auxOperation12), 12},
        {virtualSlot(&B::uncommit), 13},
        {virtualSlot(&B::auxOperation14), 14},
        {virtualSlot(&B::setFrontEndCaps), 15},
        {virtualSlot(&B::auxOperation16), 16},
        {virtualSlot(&B::isUsable), 17},
        {virtualSlot(&K::getClass), 18},
        {virtualSlot(&K::___VUXGetTObject), 19},
        {virtualSlot(&K::programChannelList), 20},
        {virtualSlot(&K::startSettlingTimer), 21},
        {virtualSlot(&K::beginChannelProgram), 22},
        {virtualSlot(&K::programBypassEntry), 23},
        {virtualSlot(&K::pushChannelEntry), 24},
        {virtualSlot(&K::endChannelProgram), 25},
        {virtualSlot(&K::mapChannelToConfigEntry), 26},
        {virtualSlot(&nQXVEXOP100::tZenkAIScanningFrontEndPrimitive::initialize), 27},
        {virtualSlot(&nQXVEXOP100::tQuentaAIScanningFrontEndPrimitive::noteSettlingTime), 27},
    };
    for (std::size_t i = 0; i < slots.size(); ++i) EXPECT_EQ(slots[i].first, slots[i].second) << "row " << i;
    // The setters are no slots.
    EXPECT_EQ(virtualSlot(&B::setChannelInterval), -1);
    EXPECT_EQ(virtualSlot(&K::awaitSettling), -1);
}

// Each class answers its own identity and its bases', and no other.
TEST_F(tFrontEndBase, ClassIdentityCastsFollowTheBases) {
    nQXVEXOP100::tTarvelAIScanningFrontEndPrimitive tarvel;
    const void* self = &tarvel;
    EXPECT_EQ(tarvel.___TEXHUNDynamicCast(&nQXVEXOP100::tTarvelAIScanningFrontEndPrimitive::___classID), self);
    EXPECT_EQ(tarvel.___TEXHUNDynamicCast(&nQXVEXOP100::tZenkAIScanningFrontEndPrimitive::___classID),
              static_cast<nQXVEXOP100::tZenkAIScanningFrontEndPrimitive*>(&tarvel));
    EXPECT_EQ(tarvel.___TEXHUNDynamicCast(&tBaseAIScanningFrontEndPrimitive::___classID),
              static_cast<tBaseAIScanningFrontEndPrimitive*>(&tarvel));
    EXPECT_EQ(tarvel.___TEXHUNDynamicCast(&nQXVUX100::tObject::___classID),
              static_cast<nQXVUX100::tObject*>(&tarvel));
    EXPECT_EQ(tarvel.___TEXHUNDynamicCast(&nQXVEXOP100::tManyChannelZenkAIScanningFrontEndPrimitive::___classID),
              nullptr);
    EXPECT_EQ(tarvel.___VUXGetTObject(), static_cast<nQXVUX100::tObject*>(&tarvel));
}

// The list is copied whatever its allocation gave, and the state is 1; a copy that failed to allocate
// is reported, and the next list, given with memory to spare, is taken without a report.
TEST_F(tFrontEndBase, SetConfigurationCopiesTheListAndSetsState1) {
    tStatus2 status;
    tRecordingFrontEnd frontEnd(&catalog::zenkFrontEnd(), status);
    const tList good = listOf({{20, 257}, {3, 274}}, 700);
    frontEnd.setState(2);
    frontEnd.setConfiguration(good, status);
    EXPECT_EQ(reportOf(status), kClean);
    EXPECT_TRUE(frontEnd.getChannelList() == good);
    EXPECT_EQ(frontEnd.getState(), 1u);

    // Given a failed list: reported, copied all the same, state 1.
    const tList failed = failedCopyOf(good);
    ASSERT_TRUE(failed.anyAllocationFailed());
    frontEnd.setState(2);
    frontEnd.setConfiguration(failed, status);
    EXPECT_EQ(reportOf(status), (tReport{-50352, kBaseFile, 88}));
    EXPECT_TRUE(frontEnd.getChannelList().anyAllocationFailed());
    EXPECT_EQ(frontEnd.getChannelList().entries.size(), 0u);
    EXPECT_EQ(frontEnd.getState(), 1u);

    // The copy itself fails: reported at the check after the copy.
    status.clear();
    tRecordingFrontEnd second(&catalog::zenkFrontEnd(), status);
    qxbench::failNthAllocation(1);
    second.setConfiguration(good, status);
    qxbench::clearAllocationFaults();
    EXPECT_EQ(reportOf(status), (tReport{-50352, kBaseFile, 97}));

    // A good list after each failed one starts clean: the stored failure is not reported again, and
    // the new copy is whole.
    for (tRecordingFrontEnd* failedBefore : {&frontEnd, &second}) {
        status.clear();
        failedBefore->setConfiguration(good, status);
        EXPECT_EQ(reportOf(status), kClean);
        EXPECT_FALSE(failedBefore->getChannelList().anyAllocationFailed());
        EXPECT_TRUE(failedBefore->getChannelList() == good);
    }
    frontEnd.programChannelList(status);
    EXPECT_EQ(reportOf(status), kClean);
    EXPECT_EQ(frontEnd.calls.size(), 2u);
}

// The two per-channel setters change only the channel they name, leave the state, and refuse an index
// beyond the list and a list without storage.
TEST_F(tFrontEndBase, ChannelSettersCheckTheIndexAndTheStorage) {
    struct tCase {
        const char* what;
        bool failedList;
        std::uint32_t index;
        tReport interval;
        tReport terminal;
    } cases[] = {
        {"first channel", false, 0, kClean, kClean},
        {"last channel", false, 1, kClean, kClean},
        {"index = length", false, 2, {-50150, kBaseFile, 130}, {-50150, kBaseFile, 150}},
        {"index far beyond", false, 0xFFFFFFFF, {-50150, kBaseFile, 130}, {-50150, kBaseFile, 150}},
        {"list without storage", true, 0, {-50352, kBaseFile, 126}, {-50352, kBaseFile, 146}},
    };
    const tList original = listOf({{1, 274}, {2, 274}});
    for (const tCase& c : cases) {
        SCOPED_TRACE(c.what);
        tStatus2 status;
        tRecordingFrontEnd frontEnd(&catalog::zenkFrontEnd(), status);
        const tList given = c.failedList ? failedCopyOf(original) : original;
        frontEnd.setConfiguration(given, status);
        status.clear();
        frontEnd.setState(2);
        frontEnd.setChannelInterval(c.index, &qxtest::kPlusMinus1V, status);
        EXPECT_EQ(reportOf(status), c.interval);
        status.clear();
        frontEnd.setChannelTerminal(c.index, 5, 13, status);
        EXPECT_EQ(reportOf(status), c.terminal);
        EXPECT_EQ(frontEnd.getState(), 2u);
        const auto& entries = frontEnd.getChannelList().entries;
        for (std::uint32_t i = 0; i < entries.size(); ++i) {
            const bool changed = c.interval == kClean && i == c.index;
            EXPECT_EQ(entries[i].positiveTerminal, changed ? 5 : original.entries[i].positiveTerminal) << i;
            EXPECT_EQ(entries[i].negativeTerminal, changed ? 13 : 274) << i;
            EXPECT_EQ(entries[i].inputRange.high.mantissa, changed ? 1 : 10) << i;
        }
    }
    // A null range changes nothing and is no error.
    tStatus2 status;
    tRecordingFrontEnd frontEnd(&catalog::zenkFrontEnd(), status);
    frontEnd.setConfiguration(original, status);
    frontEnd.setChannelInterval(0, nullptr, status);
    EXPECT_EQ(reportOf(status), kClean);
    EXPECT_EQ(frontEnd.getChannelList().entries[0].inputRange.high.mantissa, 10);
}

// Usable in states 1 to 4 with caps; built with caps the state is 1, broker-built 5; setFrontEndCaps
// sets 1 (and a list without storage is reported).
TEST_F(tFrontEndBase, UsableInStates1To4WithCaps) {
    for (std::uint32_t state = 0; state <= 5; ++state) {
        for (const bool withCaps : {false, true}) {
            SCOPED_TRACE(testing::Message() << "state " << state << (withCaps ? " with caps" : " without caps"));
            tStatus2 status;
            tRecordingFrontEnd frontEnd(withCaps ? &catalog::zenkFrontEnd() : nullptr, status);
            frontEnd.setState(state);
            EXPECT_EQ(frontEnd.isUsable(), withCaps && state >= 1 && state <= 4);
        }
    }
    tStatus2 status;
    tRecordingFrontEnd built(&catalog::zenkFrontEnd(), status);
    EXPECT_EQ(built.getState(), 1u);
    tRecordingFrontEnd brokerBuilt;
    EXPECT_EQ(brokerBuilt.getState(), 5u);
    EXPECT_FALSE(brokerBuilt.isUsable());
    brokerBuilt.setFrontEndCaps(&catalog::zenkFrontEnd(), status);
    EXPECT_EQ(brokerBuilt.getState(), 1u);
    EXPECT_TRUE(brokerBuilt.isUsable());
    brokerBuilt.setConfiguration(failedCopyOf(listOf({{1, 274}})), status);
    status.clear();
    brokerBuilt.setFrontEndCaps(&catalog::zenkFrontEnd(), status);
    EXPECT_EQ(reportOf(status), (tReport{-50352, kBaseFile, 112}));
    // Built under an error: state 5.
    makeFailed(status);
    tRecordingFrontEnd underError(&catalog::zenkFrontEnd(), status);
    EXPECT_EQ(underError.getState(), 5u);
}

// Every terminal-table row, the channel-number rules and the differential flag both ways.
TEST_F(tFrontEndBase, TerminalTableGivesTypeBankAndChannelCode) {
    struct tCase {
        std::int32_t positive;
        std::int32_t negative;
        std::int32_t code;  // 0: the entry below; else the report's code
        std::uint32_t type = 0;
        std::int32_t bank = 0;
        std::uint16_t channel = 0;
    } cases[] = {
        {257, 257, 0, 0, 0, 1},
        {257, 262, 0, 0, 0, 6},
        {257, 263, 0, 0, 0, 7},
        {257, 274, 0, 0, 0, 11},
        {257, 256, -50003},
        {261, 257, 0, 0, 0, 5},
        {261, 274, 0, 0, 0, 10},
        {261, 262, -50003},
        {266, 257, 0, 5, 0, 4},
        {266, 274, -50003},
        {267, 268, 0, 5, 0, 8},
        {267, 257, -50003},
        {269, 270, 0, 5, 0, 12},
        {269, 257, -50003},
        {271, 271, 0, 7, 0, 0},
        {271, 257, -50003},
        {272, 257, 0, 0, 0, 12},
        {272, 274, -50003},
        {273, 257, 0, 0, 0, 13},
        {273, 274, -50003},
        {274, 257, 0, 0, 0, 14},
        {274, 274, 0, 0, 0, 9},
        {274, 262, -50003},
        {300, 256, 0, 0, 0, 2},
        {300, 257, -50003},
        {301, 256, 0, 0, 0, 3},
        {302, 256, 0, 0, 1, 2},
        {303, 256, 0, 0, 1, 3},
        {303, 257, -50003},
        // Channel numbers: the type by the negative terminal, the bank from bits 4-7.
        {5, 257, 0, 3, 0, 5},
        {5, 262, 0, 2, 0, 5},
        {5, 265, 0, 2, 0, 5},
        {5, 274, 0, 0, 0, 5},
        {20, 28, 0, 1, 1, 20},
        {20, 27, -50003},
        {20, 266, -50003},
        {255, 263, 0, 2, 15, 255},
        {0, 8, 0, 1, 0, 0},
        {63, 71, 0, 1, 3, 63},
        // Terminal codes outside the table are channel numbers too.
        {258, 257, 0, 3, 0, 258},
        {270, 274, 0, 0, 0, 270},
        {304, 312, 0, 1, 3, 304},
        {-1, 257, 0, 3, 15, 0xFFFF},
    };
    for (const bool differential : {true, false}) {
        nQXVEXORLP100::tAIFrontEndCaps caps = catalog::zenkFrontEnd();
        caps.differential = differential ? 1 : 0;
        tStatus2 status;
        tRecordingFrontEnd frontEnd(&caps, status);
        for (const tCase& c : cases) {
            SCOPED_TRACE(testing::Message() << "P " << c.positive << " N " << c.negative
                                            << (differential ? " differential" : " single-ended"));
            const bool pair = c.code == 0 && c.type == 1;
            std::uint32_t type = 99;
            std::int32_t bank = 99;
            std::uint16_t channel = 99;
            status.clear();
            frontEnd.mapChannelToConfigEntry(entryOf({c.positive, c.negative}), &type, &bank, &channel, status);
            if (c.code == 0 && (!pair || differential)) {
                EXPECT_EQ(reportOf(status), kClean);
                EXPECT_EQ(type, c.type);
                EXPECT_EQ(bank, c.bank);
                EXPECT_EQ(channel, c.channel);
            } else {
                EXPECT_EQ(status.getCode(), -50003);
            }
        }
    }
    // Without a pair record the flag alone makes no pair.
    nQXVEXORLP100::tAIFrontEndCaps noPair = catalog::zenkFrontEnd();
    noPair.pair = nullptr;
    tStatus2 status;
    tRecordingFrontEnd frontEnd(&noPair, status);
    std::uint32_t type = 0;
    std::int32_t bank = 0;
    std::uint16_t channel = 0;
    frontEnd.mapChannelToConfigEntry(entryOf({20, 28}), &type, &bank, &channel, status);
    EXPECT_EQ(reportOf(status), (tReport{-50003, kKDX3File, 341}));
}

// Random terminal pairs: a pair the table lists maps, every other one is -50003 (by the rules as the
// table states them, set against the mapping).
TEST_F(tFrontEndBase, RandomTerminalPairsMapOrAreRefused) {
    const std::set<std::pair<std::int32_t, std::int32_t>> specials = {
        {257, 257}, {257, 262}, {257, 263}, {257, 274}, {261, 257}, {261, 274}, {266, 257}, {267, 268}, {269, 270},
        {271, 271}, {272, 257}, {273, 257}, {274, 257}, {274, 274}, {300, 256}, {301, 256}, {302, 256}, {303, 256}};
    const std::set<std::int32_t> specialPositives = {257, 261, 266, 267, 269, 271, 272, 273, 274, 300, 301, 302, 303};
    std::mt19937 random(20);
    std::uniform_int_distribution<std::int32_t> wide(-400, 700);
    std::uniform_int_distribution<std::int32_t> near(250, 310);
    tStatus2 status;
    tRecordingFrontEnd frontEnd(&catalog::zenkFrontEnd(), status);
    for (int i = 0; i < 4000; ++i) {
        const std::int32_t positive = i % 2 == 0 ? wide(random) : near(random);
        const std::int32_t negative = i % 3 == 0 ? positive + 8 : (i % 3 == 1 ? near(random) : wide(random));
        const bool accepted = specialPositives.count(positive) != 0
                                  ? specials.count({positive, negative}) != 0
                                  : (negative == 257 || (negative >= 262 && negative <= 265) || negative == 274 ||
                                     negative == positive + 8);
        std::uint32_t type = 0;
        std::int32_t bank = 0;
        std::uint16_t channel = 0;
        status.clear();
        frontEnd.mapChannelToConfigEntry(entryOf({positive, negative}), &type, &bank, &channel, status);
        ASSERT_EQ(status.getCode(), accepted ? 0 : -50003) << "P " << positive << " N " << negative;
    }
}

// A single-channel special input is the bypass word alone: a1..a6 of its row, the range flag, the gain
// code and 0; in a list of two it is refused before anything reaches a hook. Any other first entry
// (ground with channel 5 among them) is an ordinary entry.
TEST_F(tFrontEndBase, SpecialInputsAreTheBypassWordAlone) {
    using tCall = tRecordingFrontEnd::tCall;
    struct tCase {
        std::int32_t negative;
        std::int32_t positive;
        std::vector<std::uint32_t> a;
    } cases[] = {
        {274, 0, {0, 1, 2, 6, 7, 7}},
        {274, 8, {0, 1, 3, 6, 7, 7}},
        {274, 267, {0, 1, 0, 1, 7, 7}},
        {275, 257, {0, 0, 0, 6, 5, 7}},
    };
    for (const tCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "N " << c.negative << " P " << c.positive);
        tStatus2 status;
        tRecordingFrontEnd frontEnd(&catalog::zenkFrontEnd(), status);
        frontEnd.setConfiguration(listOf({{c.positive, c.negative, qxtest::kPlusMinus200mV}}), status);
        frontEnd.programChannelList(status);
        EXPECT_EQ(reportOf(status), kClean);
        std::vector<std::uint32_t> values = c.a;
        values.insert(values.end(), {0, 6, 0});  // F, G (+/-200 mV is gain code 6), a9
        EXPECT_EQ(frontEnd.calls, (std::vector<tCall>{{'b', values}}));

        frontEnd.calls.clear();
        frontEnd.setConfiguration(listOf({{c.positive, c.negative}, {1, 274}}), status);
        frontEnd.programChannelList(status);
        EXPECT_EQ(reportOf(status), (tReport{-200329, kKDX3File, 214}));
        EXPECT_TRUE(frontEnd.calls.empty());
    }
    // Ground with another channel, and a special input in second place: ordinary entries.
    tStatus2 status;
    tRecordingFrontEnd frontEnd(&catalog::zenkFrontEnd(), status);
    frontEnd.setConfiguration(
        listOf({{5, 274, qxtest::kPlusMinus5V, 0, 1, 0}, {8, 274, qxtest::kPlusMinus10V, 0, 0, 7}}), status);
    frontEnd.programChannelList(status);
    EXPECT_EQ(reportOf(status), kClean);
    EXPECT_EQ(frontEnd.calls, (std::vector<tCall>{{'p', {1, 0, 0, 2, 0, 0, 5}}, {'p', {0, 1, 0, 1, 0, 0, 8}}}));
}

// The loop stops writing at the first error: a range the caps lack, a refused terminal pair, a list
// without storage (nothing at all), an empty list (nothing, no error).
TEST_F(tFrontEndBase, ChannelProgrammingStopsAtTheFirstError) {
    struct tCase {
        const char* what;
        tList list;
        bool failedList;
        std::size_t entries;
        tReport report;
    } cases[] = {
        {"range not in the caps",
         listOf({{1, 274}, {2, 274, qxtest::volts(3)}, {3, 274}}),
         false,
         1,
         {-50150, "qxkavrlp/tAIFrontEndCaps", 55}},
        {"terminals refused", listOf({{1, 274}, {2, 11}, {3, 274}}), false, 1, {-50003, kKDX3File, 341}},
        {"list without storage", listOf({{1, 274}}), true, 0, {-50352, kKDX3File, 200}},
        {"empty list", listOf({}), false, 0, kClean},
    };
    for (tCase& c : cases) {
        SCOPED_TRACE(c.what);
        tStatus2 status;
        tRecordingFrontEnd frontEnd(&catalog::zenkFrontEnd(), status);
        frontEnd.setConfiguration(c.failedList ? failedCopyOf(c.list) : c.list, status);
        status.clear();
        frontEnd.programChannelList(status);
        EXPECT_EQ(reportOf(status), c.report);
        EXPECT_EQ(frontEnd.calls.size(), c.entries);
    }
    // Without caps nothing can be coded.
    tStatus2 status;
    tRecordingFrontEnd brokerBuilt;
    brokerBuilt.setConfiguration(listOf({{1, 274}}), status);
    brokerBuilt.programChannelList(status);
    EXPECT_EQ(reportOf(status), (tReport{-50004, kKDX3File, 196}));
}

// The settling timer on the hand clock: a wait takes what is left of the settling time, a later one
// nothing, and a restart the whole time again, however long the timer ran before.
TEST_F(tFrontEndBase, SettlingWaitsOnlyWhatIsLeft) {
    constexpr std::uint64_t kSettling = 800000;  // ns
    constexpr std::uint64_t kSlack = 10000;      // the clock reads' own steps and the timer's rounding
    tStatus2 status;
    tRecordingFrontEnd frontEnd(&catalog::zenkFrontEnd(), status);
    frontEnd.setConfiguration(listOf({}, kSettling), status);
    auto waited = [&] {
        const std::uint64_t before = qxbench::clockNanoseconds();
        frontEnd.awaitSettling(status);
        return qxbench::clockNanoseconds() - before;
    };
    EXPECT_LT(waited(), kSlack) << "not started: no wait";
    frontEnd.startSettlingTimer(status);
    qxbench::advanceClock(300000);
    const std::uint64_t rest = waited();
    EXPECT_GE(rest, kSettling - 300000);
    EXPECT_LT(rest, kSettling - 300000 + kSlack);
    EXPECT_LT(waited(), kSlack) << "elapsed: no second wait";
    qxbench::advanceClock(5000000);
    frontEnd.startSettlingTimer(status);
    const std::uint64_t again = waited();
    EXPECT_GE(again, kSettling);
    EXPECT_LT(again, kSettling + kSlack);
    // setFrontEndCaps stops it.
    frontEnd.startSettlingTimer(status);
    frontEnd.setFrontEndCaps(&catalog::zenkFrontEnd(), status);
    EXPECT_LT(waited(), kSlack);
    EXPECT_EQ(reportOf(status), kClean);
}

// A settling time in a unit the timer cannot convert is reported at the timer line, and the timer is
// left unstarted: the next wait takes nothing.
TEST_F(tFrontEndBase, ASettlingTimeInAnUnknownUnitIsReportedAndStartsNoTimer) {
    constexpr std::uint64_t kSlack = 10000;
    tStatus2 status;
    tRecordingFrontEnd frontEnd(&catalog::zenkFrontEnd(), status);
    frontEnd.restartSettlingTimer(800000, static_cast<tTimerTimeUnit>(0), status);
    EXPECT_EQ(reportOf(status), (tReport{-50150, kKDX3File, 270}));
    tStatus2 waitStatus;
    const std::uint64_t before = qxbench::clockNanoseconds();
    frontEnd.awaitSettling(waitStatus);
    EXPECT_LT(qxbench::clockNanoseconds() - before, kSlack);
    EXPECT_EQ(reportOf(waitStatus), kClean);
}

// Start and stop report -50256 on every front end; an incoming error is left alone.
TEST_F(tFrontEndBase, StartAndStopAreNotSupported) {
    tStatus2 status;
    nQXVEXOP100::tZenkAIScanningFrontEndPrimitive zenk;
    nQXVEXOP100::tQuentaAIScanningFrontEndPrimitive quenta(&catalog::quentaRow(), nullptr, 1, status);
    tRecordingFrontEnd kdx3(&catalog::zenkFrontEnd(), status);
    for (tBaseAIScanningFrontEndPrimitive* frontEnd :
         std::initializer_list<tBaseAIScanningFrontEndPrimitive*>{&zenk, &quenta, &kdx3}) {
        for (const bool start : {true, false}) {
            status.clear();
            start ? frontEnd->start(status) : frontEnd->stop(status);
            EXPECT_EQ(reportOf(status), (tReport{-50256, kKDX3File, start ? 144u : 150u}));
            status.clear();
            makeFailed(status);
            start ? frontEnd->start(status) : frontEnd->stop(status);
            EXPECT_EQ(status.getCode(), kIncomingError);
        }
    }
}

// The KDX3 base itself takes no life-cycle step and programs nothing: each operation reports -50256 at
// its own line and leaves the front end as it was; an incoming error is left alone.
TEST_F(tFrontEndBase, TheKDX3BaseRefusesEveryOperationAtItsOwnLine) {
    using tOperation = std::function<void(tBaseKDX3AIScanningFrontEndPrimitive&, tStatus2&)>;
    const std::pair<tOperation, std::uint32_t> cases[] = {
        {[](auto& f, auto& s) { f.auxOperation5(s); }, 120},
        {[](auto& f, auto& s) { f.commit(s, 1); }, 126},
        {[](auto& f, auto& s) { f.auxOperation7(s); }, 132},
        {[](auto& f, auto& s) { f.arm(s); }, 138},
        {[](auto& f, auto& s) { f.disarm(s); }, 156},
        {[](auto& f, auto& s) { f.auxOperation12(s); }, 162},
        {[](auto& f, auto& s) { f.uncommit(s); }, 168},
        {[](auto& f, auto& s) { f.auxOperation14(s); }, 174},
        {[](auto& f, auto& s) { f.beginChannelProgram(s); }, 240},
        {[](auto& f, auto& s) { f.programBypassEntry(1, 2, 3, 4, 5, 6, 7, 8, 9, s); }, 246},
        {[](auto& f, auto& s) { f.pushChannelEntry(1, 1, 1, 2, 3, 0, 5, s); }, 252},
        {[](auto& f, auto& s) { f.endChannelProgram(s); }, 258},
    };
    tStatus2 built;
    tBaseKDX3AIScanningFrontEndPrimitive frontEnd(&catalog::zenkFrontEnd(), built);
    frontEnd.setConfiguration(listOf({{1, 274}}), built);
    ASSERT_EQ(reportOf(built), kClean);
    for (const auto& [operation, line] : cases) {
        SCOPED_TRACE(line);
        tStatus2 status;
        operation(frontEnd, status);
        expectReport(status, -50256, kKDX3File, line);
        EXPECT_EQ(frontEnd.getState(), 1u);
        EXPECT_TRUE(frontEnd.isUsable());
        tStatus2 failed;
        makeFailed(failed);
        operation(frontEnd, failed);
        EXPECT_EQ(failed.getCode(), kIncomingError);
    }
}

// A front end over the base alone: the life-cycle slots every family overrides do nothing here.
class tPlainFrontEnd : public tBaseAIScanningFrontEndPrimitive {
public:
    void auxOperation5(tStatus2&) override {}
    void commit(tStatus2&, std::uint32_t) override {}
    void auxOperation7(tStatus2&) override {}
    void arm(tStatus2&) override {}
    void disarm(tStatus2&) override {}
    void auxOperation12(tStatus2&) override {}
    void uncommit(tStatus2&) override {}
    void auxOperation14(tStatus2&) override {}
};

// The base's own start and stop report -50256 at its lines; an incoming error is left alone.
TEST_F(tFrontEndBase, TheBaseRefusesStartAndStopAtItsOwnLines) {
    tPlainFrontEnd frontEnd;
    for (const bool start : {true, false}) {
        SCOPED_TRACE(start ? "start" : "stop");
        tStatus2 status;
        start ? frontEnd.start(status) : frontEnd.stop(status);
        EXPECT_EQ(reportOf(status), (tReport{-50256, kBaseFile, start ? 170u : 176u}));
        tStatus2 failed;
        makeFailed(failed);
        start ? frontEnd.start(failed) : frontEnd.stop(failed);
        EXPECT_EQ(failed.getCode(), kIncomingError);
    }
}

// Caps handed in with an error are not taken: the plain front end stays without caps, not usable.
TEST_F(tFrontEndBase, CapsHandedAnErrorAreNotTaken) {
    tPlainFrontEnd frontEnd;
    const std::uint32_t state = frontEnd.getState();
    tStatus2 failed;
    makeFailed(failed);
    frontEnd.setFrontEndCaps(&catalog::zenkFrontEnd(), failed);
    EXPECT_EQ(frontEnd.getState(), state);
    EXPECT_FALSE(frontEnd.isUsable());
    EXPECT_EQ(failed.getCode(), kIncomingError);
}

// Operation 16 is no front end's: -50256 at the base's line on every family; an incoming error is
// left alone.
TEST_F(tFrontEndBase, AuxOperation16IsNotSupported) {
    tStatus2 status;
    nQXVEXOP100::tZenkAIScanningFrontEndPrimitive zenk;
    nQXVEXOP100::tQuentaAIScanningFrontEndPrimitive quenta(&catalog::quentaRow(), nullptr, 1, status);
    tRecordingFrontEnd kdx3(&catalog::zenkFrontEnd(), status);
    for (tBaseAIScanningFrontEndPrimitive* frontEnd :
         std::initializer_list<tBaseAIScanningFrontEndPrimitive*>{&zenk, &quenta, &kdx3}) {
        status.clear();
        frontEnd->auxOperation16(3, status);
        EXPECT_EQ(reportOf(status), (tReport{-50256, kBaseFile, 190}));
        status.clear();
        makeFailed(status);
        frontEnd->auxOperation16(3, status);
        EXPECT_EQ(status.getCode(), kIncomingError);
    }
}

// The range codes of an entry are the caps' codes of its range; handed an error, the lookup answers
// false and leaves both codes and the error as they were.
TEST_F(tFrontEndBase, RangeCodesAreTheCapsCodesAndAnIncomingErrorGivesNone) {
    tStatus2 status;
    tRecordingFrontEnd frontEnd(&catalog::zenkFrontEnd(), status);
    const tList list = listOf({{1, 274}});
    const tAIScanningFrontEndConfig& entry = list.entries[0];
    std::uint16_t expectedGain = 0xAAAA;
    std::uint16_t expectedFlag = 0xAAAA;
    catalog::zenkFrontEnd().getRangeCodes(&entry.inputRange, &expectedGain, &expectedFlag,
                                          nQXQuarl000::tStatusRef(status));
    ASSERT_EQ(reportOf(status), kClean);
    ASSERT_NE(expectedGain, 0xAAAA);
    std::uint16_t gain = 0xAAAA;
    std::uint16_t flag = 0xAAAA;
    EXPECT_TRUE(frontEnd.rangeCodes(entry, &gain, &flag, status));
    EXPECT_EQ(reportOf(status), kClean);
    EXPECT_EQ(gain, expectedGain);
    EXPECT_EQ(flag, expectedFlag);
    tStatus2 failed;
    makeFailed(failed);
    gain = 0x5555;
    flag = 0x5555;
    EXPECT_FALSE(frontEnd.rangeCodes(entry, &gain, &flag, failed));
    EXPECT_EQ(failed.getCode(), kIncomingError);
    EXPECT_EQ(gain, 0x5555);
    EXPECT_EQ(flag, 0x5555);
}

}  // namespace
}  // namespace qxtest
