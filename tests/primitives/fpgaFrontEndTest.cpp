// The front ends whose channel list goes into the board FPGA (Quenta and Malvora over the 8-bit FPGA
// behind configuration port 1, Solvander over its FPGA window): their terminal tables, what the
// virtual FPGA gets, the settling delays commit waits (hand clock), the idle channel, the Malvora
// idle wait and bank selection, the Solvander calibration control and strobe, and what they do with
// a physical channel beyond their gain table or without one.
#include "vexory/tBoardFpgaFixture.h"
#include "vexory/tQuentaBoardFixture.h"

#include "source/qxkavp/kdx3/ai/tMalvoraAIScanningFrontEndPrimitive.h"
#include "source/qxkavp/kdx3/ai/tQuentaAIScanningFrontEndPrimitive.h"
#include "source/qxkavp/kdx3/ai/tSolvanderAIScanningFrontEndPrimitive.h"

#include "support/brokerObject.h"
#include "support/catalogRecords.h"
#include "support/makeFailed.h"
#include "support/frontEndChannels.h"
#include "support/tReport.h"
#include "support/voltRanges.h"

#include "qxkavrlp/vexory/tMalvora.gen.h"
#include "qxkavrlp/vexory/tQuenta.gen.h"
#include "qxkavrlp/vexory/tQuentaFPGARegisterAccessor.h"
#include "qxkavrlp/vexory/tSolvanderFpgaRegMap.gen.h"

#include <qx/bench/clock.h>
#include <qx/hw/solvanderFpga.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

namespace qxtest {
namespace {

using nQXHLOG100::tStatus2;
using nQXVEXOP100::tMalvoraAIScanningFrontEndPrimitive;
using nQXVEXOP100::tQuentaAIScanningFrontEndPrimitive;
using nQXVEXOP100::tSolvanderAIScanningFrontEndPrimitive;
using nQXVEXORLP100::tDeviceCaps;
using tList = nQXVEXOR100::tAIScanningFrontEndConfigList;
using tScanned = qxhw::tFpgaScanList::tChannel;
using tBytes = std::vector<std::uint8_t>;
using tWords = std::vector<std::uint32_t>;
namespace catalog = qxtest::catalog;

constexpr char kQuentaFile[] = "source/qxkavp/kdx3/ai/tQuentaAIScanningFrontEndPrimitive";
constexpr char kMalvoraFile[] = "source/qxkavp/kdx3/ai/tMalvoraAIScanningFrontEndPrimitive";
constexpr char kSolvanderFile[] = "source/qxkavp/kdx3/ai/tSolvanderAIScanningFrontEndPrimitive";

// Delays 0 to 3 (microseconds) all different, so that the largest one noted shows which changes asked.
constexpr nQXVEXORLP100::tAIFrontEndCaps::tSettlingDelays kDistinctDelays = {40000, 10000, 20000, 30000};
constexpr std::uint32_t kGainDelay = 40000;
constexpr std::uint32_t kCalibrationDelay = 10000;
constexpr std::uint32_t kPairDelay = 20000;
constexpr std::uint32_t kSourceDelay = 30000;

// A catalog row of the family with those delays, its channel count and calibration record as given.
struct tRow {
    nQXVEXORLP100::tAIFrontEndCaps frontEnd;
    nQXVEXORLP100::tAICaps::tFrontEndPair pair;
    nQXVEXORLP100::tAICaps ai;
    tDeviceCaps device;
    tRow(const tDeviceCaps& family, std::uint32_t channels, const nQXVEXORLP100::tCalibrationCaps* calibration)
        : frontEnd(*family.analogInput->frontEndCaps()), pair(*family.analogInput->frontEndPair),
          ai(*family.analogInput), device(family) {
        frontEnd.settlingDelays = &kDistinctDelays;
        pair.frontEnd = &frontEnd;
        ai.frontEndPair = &pair;
        ai.adcCount = channels;
        device.analogInput = &ai;
        device.calibration = calibration;
    }
    tRow(const tRow&) = delete;
};

std::uint64_t clockAround(const std::function<void()>& work) {
    const std::uint64_t before = qxbench::clockNanoseconds();
    work();
    return qxbench::clockNanoseconds() - before;
}

// A commit waits the settling time the front end noted (microseconds), and not much more.
template <class tFrontEnd> void expectCommitWaits(tFrontEnd& frontEnd, tStatus2& status, std::uint32_t settling) {
    const std::uint64_t waited = clockAround([&] { frontEnd.commit(status, 1); });
    EXPECT_EQ(frontEnd.getSettlingTime(), settling);
    EXPECT_GE(waited, std::uint64_t{settling} * 1000);
    EXPECT_LT(waited, std::uint64_t{settling} * 1000 + 200000);
}

// The 8-bit FPGA on configuration port 1 and its map over the accessor, as board composition builds them.
template <class tMap> class tPortFpgaTest : public tQuentaBoardTest {
protected:
    explicit tPortFpgaTest(const qxhw::tQuentaFpgaContents& contents) : tQuentaBoardTest(kBar0, contents) {}
    void SetUp() override {
        tQuentaBoardTest::SetUp();
        tStatus2 status;
        accessor_.emplace(helper_, disabled_, &status);
        map_.emplace(&*accessor_, &status);
        ASSERT_EQ(reportOf(status), kClean);
    }
    void TearDown() override {
        map_.reset();
        accessor_.reset();
        tQuentaBoardTest::TearDown();
    }

    std::uint32_t disabled_ = 0;
    std::optional<nQXVEXORLP100::tQuentaFPGARegisterAccessor> accessor_;
    std::optional<tMap> map_;
};

class tQuentaFrontEnd : public tPortFpgaTest<nQXVEXORLP100::tQuenta> {
protected:
    tQuentaFrontEnd() : tPortFpgaTest({}) {}
};

class tMalvoraFrontEnd : public tPortFpgaTest<nQXVEXORLP100::tMalvora> {
protected:
    tMalvoraFrontEnd() : tPortFpgaTest(qxhw::tQuentaFpgaContents::malvora()) {}
};

// The Solvander FPGA's window in a board BAR, and the composite map over it.
class tSolvanderFrontEnd : public tBoardFpgaTest {
protected:
    tSolvanderFrontEnd()
        : tBoardFpgaTest(qxhw::tSolvanderFpga::kWindowOffset + qxhw::tSolvanderFpga::kWindowSize,
                         qxhw::tSolvanderFpga::kWindowOffset, qxhw::tSolvanderFpga::kWindowSize, 0),
          fpga_(bar_) {}
    void SetUp() override {
        tBoardFpgaTest::SetUp();
        tStatus2 status;
        map_.emplace(&accessor_, &status);
        ASSERT_EQ(reportOf(status), kClean);
    }
    void TearDown() override {
        map_.reset();
        tBoardFpgaTest::TearDown();
    }

    qxhw::tSolvanderFpga fpga_;
    std::optional<nQXVEXORLP100::tSolvanderFpgaRegMap> map_;
};

// ---- terminal tables ------------------------------------------------------------------------------

// D and X of each family's table; X stays as it was (99 here) for a channel pair.
// The last row: a negative channel is no pair, even where its bits would make one.
class tFpgaTerminalTables : public tLeakCheckedTest {};

TEST_F(tFpgaTerminalTables, EachFamilyMapsItsOwnTerminals) {
    enum tFamily { kQuenta, kMalvora, kSolvander };
    constexpr std::int32_t kPair = -1;
    struct tCase {
        tFamily family;
        std::int32_t positive;
        std::int32_t negative;
        std::int32_t source;  // kPair, a source code, or -50003
    } cases[] = {
        {kQuenta, 0, 8, kPair},         {kQuenta, 1, 9, kPair},         {kQuenta, 16, 24, kPair},
        {kQuenta, 55, 63, kPair},       {kQuenta, 8, 16, -50003},       {kQuenta, 9, 17, -50003},
        {kQuenta, 56, 64, -50003},      {kQuenta, 0, 274, -50003},      {kQuenta, 257, 257, 0},
        {kQuenta, 257, 274, 16},        {kQuenta, 257, 256, -50003},    {kQuenta, 261, 257, 1},
        {kQuenta, 261, 274, 17},        {kQuenta, 273, 257, 3},         {kQuenta, 273, 274, -50003},
        {kQuenta, 274, 8, 26},          {kQuenta, 274, 257, 2},         {kQuenta, 274, 0, 10},
        {kQuenta, 300, 256, 4},         {kQuenta, 301, 256, 5},         {kQuenta, 302, 256, 6},
        {kQuenta, 303, 256, 7},         {kQuenta, 302, 257, -50003},    {kMalvora, 0, 8, kPair},
        {kMalvora, 0, 274, 8},          {kMalvora, 0, 257, -50003},     {kMalvora, 8, 274, 9},
        {kMalvora, 8, 16, -50003},      {kMalvora, 1, 9, kPair},        {kMalvora, 9, 17, -50003},
        {kMalvora, 257, 257, 6},        {kMalvora, 257, 274, 7},        {kMalvora, 261, 257, 2},
        {kMalvora, 261, 274, 3},        {kMalvora, 273, 257, 1},        {kMalvora, 274, 257, 0},
        {kMalvora, 274, 8, -50003},     {kMalvora, 300, 256, 4},        {kMalvora, 301, 256, 5},
        {kMalvora, 302, 256, -50003},   {kMalvora, 303, 256, -50003},   {kSolvander, 0, 257, 7},
        {kSolvander, 0, 274, 15},       {kSolvander, 0, 8, kPair},      {kSolvander, 8, 257, 6},
        {kSolvander, 8, 274, 14},       {kSolvander, 17, 25, kPair},    {kSolvander, 9, 17, -50003},
        {kSolvander, 257, 257, 0},      {kSolvander, 257, 274, 8},      {kSolvander, 261, 257, 1},
        {kSolvander, 261, 274, 9},      {kSolvander, 273, 257, 3},      {kSolvander, 273, 274, 11},
        {kSolvander, 274, 257, 2},      {kSolvander, 274, 274, 10},     {kSolvander, 300, 256, 4},
        {kSolvander, 300, 274, 12},     {kSolvander, 301, 256, 5},      {kSolvander, 301, 274, 13},
        {kSolvander, 301, 257, -50003}, {kSolvander, 302, 256, -50003}, {kSolvander, 303, 256, -50003},
        {kQuenta, -16, -8, -50003},
    };
    tStatus2 status;
    tQuentaAIScanningFrontEndPrimitive quenta(&catalog::quentaRow(), nullptr, 1, status);
    tMalvoraAIScanningFrontEndPrimitive malvora(&catalog::malvoraRow(), nullptr, 1, status);
    tSolvanderAIScanningFrontEndPrimitive solvander(&catalog::solvanderRow(), nullptr, 1, status);
    ASSERT_EQ(reportOf(status), kClean);
    const char* files[] = {kQuentaFile, kMalvoraFile, kSolvanderFile};
    for (const tCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "family " << c.family << " P " << c.positive << " N " << c.negative);
        std::uint32_t differential = 7;
        std::uint8_t source = 99;
        const auto entry = entryOf({c.positive, c.negative});
        status.clear();
        if (c.family == kQuenta) quenta.mapTerminals(entry, &differential, &source, status);
        if (c.family == kMalvora) malvora.mapTerminals(entry, &differential, &source, status);
        if (c.family == kSolvander) solvander.mapTerminals(entry, &differential, &source, status);
        if (c.source == -50003) {
            EXPECT_EQ(status.getCode(), -50003);
            EXPECT_STREQ(status.description->getFileName(), files[c.family]);
            EXPECT_EQ(differential, 7u);
            EXPECT_EQ(source, 99u);
        } else {
            EXPECT_EQ(reportOf(status), kClean);
            EXPECT_EQ(differential, c.source == kPair ? 1u : 0u);
            EXPECT_EQ(source, c.source == kPair ? 99 : c.source);
        }
    }
}

// ---- Quenta ---------------------------------------------------------------------------------------

// A real board's construction puts the calibration source to 0 (the map's reset left the register
// dirty); commit writes channel order and gain per channel, the source, and waits the settling time.
TEST_F(tQuentaFrontEnd, CommitWritesChannelOrderAndGainsAndWaitsTheSettling) {
    tRow row(catalog::quentaRow(), 8, catalog::quentaRow().calibration);
    tStatus2 status;
    tQuentaAIScanningFrontEndPrimitive frontEnd(&row.device, &*map_, 0, status);
    EXPECT_EQ(fpga_.writesAt(0x16), tBytes{0});
    EXPECT_TRUE(frontEnd.isUsable());
    frontEnd.setConfiguration(listOf({{257, 274, qxtest::kPlusMinus5V, 2}, {257, 274, qxtest::kPlusMinus1V, 5}}),
                              status);
    expectCommitWaits(frontEnd, status, kGainDelay);
    EXPECT_EQ(reportOf(status), kClean);
    EXPECT_EQ(fpga_.scanList().channels(), (std::vector<tScanned>{{2, 0}, {5, 3}}));
    EXPECT_EQ(fpga_.writesAt(0x0F), tBytes{1});
    EXPECT_EQ(fpga_.writesAt(0x16), (tBytes{0, 16}));
    EXPECT_EQ(frontEnd.getLastSourceCode(), 16u);
    EXPECT_EQ(frontEnd.getState(), 2u);
    EXPECT_EQ(frontEnd.getGainTable().gain(5), 3u);

    frontEnd.uncommit(status);
    EXPECT_EQ(fpga_.writesAt(0x16), (tBytes{0, 16, 0}));
    EXPECT_EQ(frontEnd.getLastSourceCode(), 0u);
    EXPECT_EQ(frontEnd.getState(), 1u);
}

// A front end built over a map that still holds an earlier front end's source puts the source back
// to 0 at once.
TEST_F(tQuentaFrontEnd, ConstructionClearsTheSourceAnEarlierFrontEndLeft) {
    tRow row(catalog::quentaRow(), 8, catalog::quentaRow().calibration);
    tStatus2 status;
    {
        tQuentaAIScanningFrontEndPrimitive earlier(&row.device, &*map_, 0, status);
        earlier.setConfiguration(listOf({{257, 274, qxtest::kPlusMinus10V, 2}}), status);
        earlier.commit(status, 1);
    }
    ASSERT_EQ(reportOf(status), kClean);
    ASSERT_EQ(fpga_.writesAt(0x16), (tBytes{0, 16}));
    tQuentaAIScanningFrontEndPrimitive frontEnd(&row.device, &*map_, 0, status);
    EXPECT_EQ(reportOf(status), kClean);
    EXPECT_EQ(fpga_.writesAt(0x16), (tBytes{0, 16, 0}));
}

// Which changes of a programming ask for which delay, and what goes to the calibration registers: gain
// changed (delay 0), source changed (3: written), a channel pair with calibration bit 0 or 2 (2: 0x0A),
// an internal source with calibration bit 1 or 3 (1: 5). Commit waits the largest.
TEST_F(tQuentaFrontEnd, SettlingDelaysFollowTheChangesOfTheProgramming) {
    const tChannel special{257, 274, qxtest::kPlusMinus10V, 2};  // source 16
    const tChannel pair{0, 8, qxtest::kPlusMinus10V, 0};
    struct tCase {
        const char* what;
        std::vector<tChannel> before;  // committed first
        std::vector<tChannel> list;
        std::uint8_t calibrationStatus;
        tBytes calibrationWrites;
        tBytes sourceWrites;
        std::uint32_t settling;
    } cases[] = {
        {"fresh gains, new source", {}, {special}, 0, {}, {16}, kGainDelay},
        {"nothing changed", {special}, {special}, 0, {}, {}, 0},
        {"source: calibration bit 1", {special}, {special}, 0x02, {5}, {}, kCalibrationDelay},
        {"source: calibration bit 3", {special}, {special}, 0x08, {5}, {}, kCalibrationDelay},
        {"source: calibration bits 0 and 2 do not count", {special}, {special}, 0x05, {}, {}, 0},
        {"pair: calibration bit 0", {pair}, {pair}, 0x01, {0x0A}, {}, kPairDelay},
        {"pair: calibration bit 2", {pair}, {pair}, 0x04, {0x0A}, {}, kPairDelay},
        {"pair: calibration bits 1 and 3 do not count", {pair}, {pair}, 0x0A, {}, {}, 0},
        // After a pair the source is selected again (its register already holds it: no write).
        {"source after a pair", {special, pair}, {special}, 0, {}, {}, kSourceDelay},
        {"a new source", {special}, {{274, 0, qxtest::kPlusMinus10V, 2}}, 0, {}, {10}, kSourceDelay},
        {"all at once: the largest", {}, {special}, 0x02, {5}, {16}, kGainDelay},
    };
    for (const tCase& c : cases) {
        SCOPED_TRACE(c.what);
        tRow row(catalog::quentaRow(), 8, catalog::quentaRow().calibration);
        tStatus2 status;
        tQuentaAIScanningFrontEndPrimitive frontEnd(&row.device, &*map_, 0, status);
        fpga_.setReadSide(0x15, 0);
        for (const tChannel& channel : c.before) {
            frontEnd.setConfiguration(listOf({channel}), status);
            frontEnd.commit(status, 1);
        }
        const auto calibrationBefore = fpga_.writesAt(0x15).size();
        const auto sourceBefore = fpga_.writesAt(0x16).size();
        fpga_.setReadSide(0x15, c.calibrationStatus);
        tList list;
        for (const tChannel& channel : c.list) list.entries.append(entryOf(channel));
        frontEnd.setConfiguration(list, status);
        expectCommitWaits(frontEnd, status, c.settling);
        EXPECT_EQ(reportOf(status), kClean);
        const auto calibration = fpga_.writesAt(0x15);
        EXPECT_EQ(tBytes(calibration.begin() + static_cast<std::ptrdiff_t>(calibrationBefore), calibration.end()),
                  c.calibrationWrites);
        const auto sources = fpga_.writesAt(0x16);
        EXPECT_EQ(tBytes(sources.begin() + static_cast<std::ptrdiff_t>(sourceBefore), sources.end()), c.sourceWrites);
        frontEnd.uncommit(status);
    }
}

// The catalog row's own delays, which every FPGA front end shares: 20 ms after a gain change, 100 ms
// after a source or a pair calibration, 10 ms after a new source. Each case changes one thing only.
TEST_F(tQuentaFrontEnd, CommitWaitsTheCatalogRowsDelays) {
    const tChannel special{257, 274, qxtest::kPlusMinus10V, 2};  // source 16
    const tChannel pair{0, 8, qxtest::kPlusMinus10V, 0};
    struct tCase {
        const char* what;
        tChannel before;  // committed first
        tChannel channel;
        std::uint8_t calibrationStatus;
        std::uint32_t settling;
    } cases[] = {
        {"gain changed", special, {257, 274, qxtest::kPlusMinus1V, 2}, 0, 20000},
        {"source calibration", special, special, 0x02, 100000},
        {"pair calibration", pair, pair, 0x01, 100000},
        {"a new source", special, {274, 0, qxtest::kPlusMinus10V, 2}, 0, 10000},
    };
    for (const tCase& c : cases) {
        SCOPED_TRACE(c.what);
        tStatus2 status;
        tQuentaAIScanningFrontEndPrimitive frontEnd(&catalog::quentaRow(), &*map_, 0, status);
        fpga_.setReadSide(0x15, 0);
        frontEnd.setConfiguration(listOf({c.before}), status);
        frontEnd.commit(status, 1);
        fpga_.setReadSide(0x15, c.calibrationStatus);
        frontEnd.setConfiguration(listOf({c.channel}), status);
        expectCommitWaits(frontEnd, status, c.settling);
        EXPECT_EQ(reportOf(status), kClean);
        frontEnd.uncommit(status);
    }
}

// The idle channel: with the list's switch set, the lowest channel the list leaves free is appended
// with the gain it last had (0xFFFF & 3 before any); a channel listed twice is programmed twice.
TEST_F(tQuentaFrontEnd, IdleChannelIsTheLowestFreeOneWithItsLastGain) {
    tRow row(catalog::quentaRow(), 8, catalog::quentaRow().calibration);
    tStatus2 status;
    tQuentaAIScanningFrontEndPrimitive frontEnd(&row.device, &*map_, 0, status);
    struct tCase {
        tList list;
        std::vector<tScanned> scanned;
    } cases[] = {
        {listOf({{0, 8, qxtest::kPlusMinus10V, 0}, {1, 9, qxtest::kPlusMinus10V, 1}}, 0, 1),
         {{0, 1}, {1, 1}, {2, 3}}},
        {listOf({{2, 10, qxtest::kPlusMinus2V, 2}}), {{2, 2}}},
        {listOf({{0, 8, qxtest::kPlusMinus10V, 0}, {1, 9, qxtest::kPlusMinus10V, 1}}, 0, 1),
         {{0, 1}, {1, 1}, {2, 2}}},
        {listOf({{3, 11, qxtest::kPlusMinus5V, 3}, {3, 11, qxtest::kPlusMinus5V, 3}}, 0, 1),
         {{3, 0}, {3, 0}, {0, 1}}},
    };
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(i);
        frontEnd.setConfiguration(cases[i].list, status);
        frontEnd.commit(status, 1);
        EXPECT_EQ(reportOf(status), kClean);
        EXPECT_EQ(fpga_.scanList().channels(), cases[i].scanned);
    }
    // Every channel listed: nothing appended.
    tList all;
    for (std::uint32_t k = 0; k < 8; ++k) all.entries.append(entryOf({0, 8, qxtest::kPlusMinus10V, k}));
    all.extraChannel = 1;
    frontEnd.setConfiguration(all, status);
    frontEnd.commit(status, 1);
    EXPECT_EQ(fpga_.scanList().channels().size(), 8u);
}

// With the catalog's range-group flag the list's channels by channel / group size: one group selects it
// (16, and the group in bits 6-5 of the source selection), several (or none) give 32.
TEST_F(tQuentaFrontEnd, RangeGroupOfTheList) {
    // QN-4102: 16 converters, the flag set, groups of 8.
    tRow row(catalog::row("QN-4102"), 16, catalog::row("QN-4102").calibration);
    struct tCase {
        tList list;
        std::uint8_t calibration;
        std::uint8_t source;  // the source-selection byte written last
    } cases[] = {
        {listOf({{257, 274, qxtest::kPlusMinus10V, 2}, {257, 274, qxtest::kPlusMinus10V, 5}}), 16, 16},
        {listOf({{257, 274, qxtest::kPlusMinus10V, 2}, {257, 274, qxtest::kPlusMinus10V, 10}}), 32, 16},
        {listOf({}), 32, 0},
        {listOf({{257, 257, qxtest::kPlusMinus10V, 10}, {257, 257, qxtest::kPlusMinus10V, 12}}), 16, 0x20},
    };
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(i);
        tStatus2 status;
        tQuentaAIScanningFrontEndPrimitive frontEnd(&row.device, &*map_, 0, status);
        frontEnd.setConfiguration(cases[i].list, status);
        frontEnd.commit(status, 1);
        EXPECT_EQ(reportOf(status), kClean);
        ASSERT_FALSE(fpga_.writesAt(0x15).empty());
        EXPECT_EQ(fpga_.writesAt(0x15).back(), cases[i].calibration);
        const tBytes sources = fpga_.writesAt(0x16);
        EXPECT_EQ(sources.empty() ? 0 : sources.back(), cases[i].source);
        frontEnd.uncommit(status);
    }
    // A group size of 0 is refused, not divided by.
    nQXVEXORLP100::tCalibrationCaps noSize = *catalog::malvoraRow().calibration;
    noSize.rangeGroupSize = 0;
    tRow broken(catalog::quentaRow(), 8, &noSize);
    tStatus2 status;
    tQuentaAIScanningFrontEndPrimitive frontEnd(&broken.device, &*map_, 0, status);
    frontEnd.setConfiguration(listOf({{257, 274}}), status);
    frontEnd.commit(status, 1);
    EXPECT_EQ(reportOf(status), (tReport{-50150, kQuentaFile, 248}));
}

// The life-cycle steps the FPGA does not need are taken silently by the FPGA front ends (where the
// KDX3 base refuses them): no report, no FPGA access, the state kept.
TEST_F(tQuentaFrontEnd, UnusedLifeCycleStepsDoNothing) {
    tStatus2 status;
    tQuentaAIScanningFrontEndPrimitive frontEnd(&catalog::quentaRow(), &*map_, 0, status);
    frontEnd.setConfiguration(listOf({{257, 274}}), status);
    ASSERT_EQ(reportOf(status), kClean);
    const std::uint64_t transfers = fpga_.transfers();
    frontEnd.auxOperation5(status);
    frontEnd.auxOperation7(status);
    frontEnd.auxOperation12(status);
    frontEnd.auxOperation14(status);
    EXPECT_EQ(reportOf(status), kClean);
    EXPECT_EQ(fpga_.transfers(), transfers);
    EXPECT_EQ(frontEnd.getState(), 1u);
}

// ---- all three: a physical channel beyond the gain table, and no gain table --------------------------

// The entry is refused with -50150 before its writes (those before it stay); the commit fails, the
// state returns to 1.
TEST_F(tQuentaFrontEnd, PhysicalChannelBeyondTheGainTableIsRefused) {
    tStatus2 status;
    tQuentaAIScanningFrontEndPrimitive frontEnd(&catalog::quentaRow(), &*map_, 0, status);
    frontEnd.setConfiguration(listOf({{257, 274, qxtest::kPlusMinus10V, 7}, {257, 274, qxtest::kPlusMinus10V, 8}}),
                              status);
    frontEnd.commit(status, 1);
    EXPECT_EQ(reportOf(status), (tReport{-50150, kQuentaFile, 171}));
    EXPECT_EQ(fpga_.writesAt(0x0D), tBytes{7});
    EXPECT_EQ(frontEnd.getState(), 1u);
}

TEST_F(tMalvoraFrontEnd, PhysicalChannelBeyondTheGainTableIsRefused) {
    tStatus2 status;
    tMalvoraAIScanningFrontEndPrimitive frontEnd(&catalog::malvoraRow(), &*map_, 0, status);
    frontEnd.setConfiguration(listOf({{257, 274, qxtest::kPlusMinus10V, 31}, {257, 274, qxtest::kPlusMinus10V, 32}}),
                              status);
    frontEnd.commit(status, 1);
    EXPECT_EQ(reportOf(status), (tReport{-50150, kMalvoraFile, 194}));
    EXPECT_EQ(fpga_.writesAt(0x0D), tBytes{31});
    EXPECT_EQ(frontEnd.getState(), 1u);
}

TEST_F(tSolvanderFrontEnd, PhysicalChannelBeyondTheGainTableIsRefused) {
    tStatus2 status;
    tSolvanderAIScanningFrontEndPrimitive frontEnd(&catalog::solvanderRow(), &*map_, 0, status);
    frontEnd.setConfiguration(listOf({{257, 274, qxtest::kPlusMinus10V, 1}, {257, 274, qxtest::kPlusMinus10V, 0x28}}),
                              status);
    frontEnd.commit(status, 1);
    EXPECT_EQ(reportOf(status), (tReport{-50150, kSolvanderFile, 164}));
    EXPECT_EQ(fpga_.scanList().channels(), (std::vector<tScanned>{{1, 3}}));
    EXPECT_EQ(frontEnd.getState(), 1u);
}

// Without front-end caps a commit codes no range: -50004 from the KDX3 front end, no channel written
// and the gain table as it was, so that the first commit with caps still waits the gain delay.
TEST_F(tQuentaFrontEnd, WithoutCapsACommitProgramsNoChannelAndKeepsTheGainTable) {
    tRow row(catalog::quentaRow(), 8, catalog::quentaRow().calibration);
    tStatus2 status;
    tQuentaAIScanningFrontEndPrimitive frontEnd(&row.device, &*map_, 0, status);
    frontEnd.setFrontEndCaps(nullptr, status);
    frontEnd.setConfiguration(listOf({{257, 274, qxtest::kPlusMinus5V, 2}}), status);
    ASSERT_EQ(reportOf(status), kClean);
    frontEnd.commit(status, 1);
    EXPECT_EQ(reportOf(status), (tReport{-50004, "source/qxkavp/kdx3/ai/tBaseKDX3AIScanningFrontEndPrimitive", 196}));
    EXPECT_EQ(fpga_.writesAt(0x0D), tBytes{});
    EXPECT_EQ(frontEnd.getGainTable().gain(2), 0xFFFFu);

    status.clear();
    frontEnd.setFrontEndCaps(&row.frontEnd, status);
    frontEnd.setConfiguration(listOf({{257, 274, qxtest::kPlusMinus5V, 2}}), status);
    expectCommitWaits(frontEnd, status, kGainDelay);
    EXPECT_EQ(reportOf(status), kClean);
    EXPECT_EQ(fpga_.scanList().channels(), (std::vector<tScanned>{{2, 0}}));
}

// Without its gain table (memory was short at construction) a front end is not usable, and its commit
// reports -50352 and programs no channel.
template <class tFrontEnd, class tMap>
void expectNothingWithoutAGainTable(const tDeviceCaps& row, tMap* map, const char* file,
                                    std::uint32_t constructionLine, std::uint32_t commitLine,
                                    const std::function<std::size_t()>& channelWrites) {
    tStatus2 status;
    // The object's memory comes first; the gain table is the next allocation.
    qxbench::failNthAllocation(2);
    tObjectPointer<tFrontEnd> frontEnd = newObject<tFrontEnd>(&row, map, 0u, status);
    qxbench::clearAllocationFaults();
    ASSERT_NE(frontEnd, nullptr);
    EXPECT_EQ(reportOf(status), (tReport{-50352, file, constructionLine}));
    EXPECT_EQ(frontEnd->getState(), 5u);
    EXPECT_FALSE(frontEnd->isUsable());
    status.clear();
    frontEnd->setConfiguration(listOf({{257, 274}}), status);
    const std::size_t writes = channelWrites();
    frontEnd->commit(status, 1);
    EXPECT_EQ(reportOf(status), (tReport{-50352, file, commitLine}));
    EXPECT_EQ(channelWrites(), writes);
}

TEST_F(tQuentaFrontEnd, WithoutAGainTableNothingIsProgrammed) {
    expectNothingWithoutAGainTable<tQuentaAIScanningFrontEndPrimitive>(
        catalog::quentaRow(), &*map_, kQuentaFile, 67, 154, [&] { return fpga_.writesAt(0x0D).size(); });
}

TEST_F(tMalvoraFrontEnd, WithoutAGainTableNothingIsProgrammed) {
    expectNothingWithoutAGainTable<tMalvoraAIScanningFrontEndPrimitive>(
        catalog::malvoraRow(), &*map_, kMalvoraFile, 70, 176, [&] { return fpga_.writesAt(0x0D).size(); });
}

TEST_F(tSolvanderFrontEnd, WithoutAGainTableNothingIsProgrammed) {
    expectNothingWithoutAGainTable<tSolvanderAIScanningFrontEndPrimitive>(
        catalog::solvanderRow(), &*map_, kSolvanderFile, 64, 147, [&] { return fpga_.scanList().channels().size(); });
}

// Handed an error, a front end changes nothing: a commit leaves the configured state and the last
// source, and an uncommit or a change of caps leaves a committed front end committed.
template <class tFrontEnd, class tMap> void expectStepsHandedAnErrorChangeNothing(const tDeviceCaps& row, tMap* map) {
    tStatus2 failed;
    makeFailed(failed);
    tStatus2 status;
    tFrontEnd clean(&row, map, 0, status);

    clean.setConfiguration(listOf({{257, 274}}), status);
    ASSERT_EQ(reportOf(status), kClean);
    const std::uint32_t unprogrammed = clean.getLastSourceCode();
    clean.commit(failed, 1);
    EXPECT_EQ(clean.getState(), 1u);
    EXPECT_EQ(clean.getLastSourceCode(), unprogrammed);

    clean.commit(status, 1);
    ASSERT_EQ(reportOf(status), kClean);
    ASSERT_EQ(clean.getState(), 2u);
    const std::uint32_t source = clean.getLastSourceCode();
    clean.uncommit(failed);
    EXPECT_EQ(clean.getState(), 2u);
    EXPECT_EQ(clean.getLastSourceCode(), source);
    clean.setFrontEndCaps(nullptr, failed);
    EXPECT_EQ(clean.getState(), 2u);
    EXPECT_EQ(reportOf(failed), (tReport{kIncomingError, "test", 1}));
    clean.uncommit(status);
}

TEST_F(tQuentaFrontEnd, StepsHandedAnErrorChangeNothing) {
    expectStepsHandedAnErrorChangeNothing<tQuentaAIScanningFrontEndPrimitive>(catalog::quentaRow(), &*map_);
}

TEST_F(tMalvoraFrontEnd, StepsHandedAnErrorChangeNothing) {
    expectStepsHandedAnErrorChangeNothing<tMalvoraAIScanningFrontEndPrimitive>(catalog::malvoraRow(), &*map_);
}

TEST_F(tSolvanderFrontEnd, StepsHandedAnErrorChangeNothing) {
    expectStepsHandedAnErrorChangeNothing<tSolvanderAIScanningFrontEndPrimitive>(catalog::solvanderRow(), &*map_);
}

// Front-end caps without settling delays ask for none: a commit waits nothing.
TEST_F(tQuentaFrontEnd, CapsWithoutSettlingDelaysWaitNothing) {
    tRow row(catalog::quentaRow(), 8, catalog::quentaRow().calibration);
    row.frontEnd.settlingDelays = nullptr;
    tStatus2 status;
    tQuentaAIScanningFrontEndPrimitive frontEnd(&row.device, &*map_, 0, status);
    frontEnd.setConfiguration(listOf({{257, 274, qxtest::kPlusMinus5V, 2}}), status);
    expectCommitWaits(frontEnd, status, 0);
    EXPECT_EQ(reportOf(status), kClean);
    EXPECT_EQ(frontEnd.getState(), 2u);
}

// ---- Malvora --------------------------------------------------------------------------------------

// A real board's construction selects source 6 and clears the channel order; the FPGA is busy after
// each channel-list write for as many polls as it chose, and the front end waits that out.
TEST_F(tMalvoraFrontEnd, WaitsForTheFpgaAfterEachChannel) {
    fpga_.setBusyReads(3);
    tStatus2 status;
    tMalvoraAIScanningFrontEndPrimitive frontEnd(&catalog::malvoraRow(), &*map_, 0, status);
    EXPECT_EQ(fpga_.writesAt(0x16), tBytes{6});
    EXPECT_EQ(fpga_.writesAt(0x0F), tBytes{1});
    EXPECT_EQ(fpga_.busyReads(), 3u);
    frontEnd.setConfiguration(listOf({{257, 274, qxtest::kPlusMinus10V, 4}, {261, 257, qxtest::kPlusMinus2V, 9}}),
                              status);
    frontEnd.commit(status, 1);
    EXPECT_EQ(reportOf(status), kClean);
    EXPECT_EQ(fpga_.busyReads(), 3u + 3 * 3) << "after the clear and after each channel";
    EXPECT_EQ(fpga_.scanList().channels(), (std::vector<tScanned>{{4, 1}, {9, 2}}));
    EXPECT_EQ(fpga_.writesAt(0x16).back(), 2u);
    EXPECT_EQ(frontEnd.getState(), 2u);
    frontEnd.uncommit(status);
    EXPECT_EQ(fpga_.writesAt(0x16).back(), 6u);
    EXPECT_EQ(fpga_.writesAt(0x0F), (tBytes{1, 1, 1}));
    EXPECT_EQ(reportOf(status), kClean);
}

// The idle channel: with the list's switch set, the lowest channel the list leaves free goes last with
// the gain it last had (0xFFFF & 3 before any), and the front end waits for the FPGA after it too.
TEST_F(tMalvoraFrontEnd, IdleChannelIsTheLowestFreeOneWithItsLastGainAndIsWaitedFor) {
    fpga_.setBusyReads(2);
    tStatus2 status;
    tMalvoraAIScanningFrontEndPrimitive frontEnd(&catalog::malvoraRow(), &*map_, 0, status);
    struct tCase {
        tList list;
        std::vector<tScanned> scanned;
        std::uint32_t writes;  // channel-list writes the FPGA is busy after (the clear among them)
    } cases[] = {
        {listOf({{257, 274, qxtest::kPlusMinus10V, 0}, {257, 274, qxtest::kPlusMinus10V, 2}}, 0, 1),
         {{0, 1}, {2, 1}, {1, 3}},
         4},
        {listOf({{257, 274, qxtest::kPlusMinus2V, 1}}), {{1, 2}}, 2},
        {listOf({{257, 274, qxtest::kPlusMinus10V, 0}}, 0, 1), {{0, 1}, {1, 2}}, 3},
    };
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(i);
        const std::uint64_t busyBefore = fpga_.busyReads();
        frontEnd.setConfiguration(cases[i].list, status);
        frontEnd.commit(status, 1);
        EXPECT_EQ(reportOf(status), kClean);
        EXPECT_EQ(fpga_.scanList().channels(), cases[i].scanned);
        EXPECT_EQ(fpga_.busyReads() - busyBefore, 2u * cases[i].writes);
        frontEnd.uncommit(status);
    }
}

// An FPGA that stays busy: the wait ends after its second with -200621, the commit fails (state 1).
TEST_F(tMalvoraFrontEnd, AnFpgaThatStaysBusyTimesOut) {
    qxbench::setWasteStep(1000000);  // a millisecond per poll: the second passes quickly
    tStatus2 status;
    tMalvoraAIScanningFrontEndPrimitive frontEnd(&catalog::malvoraRow(), &*map_, 0, status);
    fpga_.setBusyReads(qxhw::tQuentaFpga::kBusyForever);
    frontEnd.setConfiguration(listOf({{257, 274}}), status);
    const std::uint64_t waited = clockAround([&] { frontEnd.commit(status, 1); });
    EXPECT_EQ(reportOf(status), (tReport{-200621, "qxkdx3/tHardwarePollingTimer", 62}));
    EXPECT_GE(waited, 1000000000u);
    EXPECT_TRUE(fpga_.writesAt(0x0D).empty()) << "no channel after the clear that timed out";
    EXPECT_EQ(frontEnd.getState(), 1u);
}

// The bank of the last entry selects one of bits 4-7 of the AI configuration (16 << bank), and its
// source goes to the low four bits of the sources register; a channel pair instead clears bits 4-7
// when they are set, and leaves the sources alone. Then a new gain alone waits the gain delay (20 ms).
TEST_F(tMalvoraFrontEnd, BankAndSourceOfTheLastEntry) {
    struct tCase {
        tChannel last;
        tBytes configuration;  // writes of the AI configuration by the commit
        tBytes sources;
        std::uint32_t settling;
    } cases[] = {
        {{300, 256, qxtest::kPlusMinus10V, 10}, {0x20}, {4}, 100000},
        {{257, 274, qxtest::kPlusMinus10V, 0}, {0x10}, {7}, 100000},
        {{273, 257, qxtest::kPlusMinus10V, 31}, {0x80}, {1}, 100000},
        {{1, 9, qxtest::kPlusMinus10V, 1}, {0x00}, {}, 100000},
        {{1, 9, qxtest::kPlusMinus10V, 1}, {}, {}, 0},
        {{1, 9, qxtest::kPlusMinus2V, 1}, {}, {}, 20000},
    };
    tStatus2 status;
    tMalvoraAIScanningFrontEndPrimitive frontEnd(&catalog::malvoraRow(), &*map_, 0, status);
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(i);
        const auto configurationBefore = fpga_.writesAt(0x15).size();
        const auto sourcesBefore = fpga_.writesAt(0x16).size();
        frontEnd.setConfiguration(listOf({cases[i].last}), status);
        expectCommitWaits(frontEnd, status, cases[i].settling);
        EXPECT_EQ(reportOf(status), kClean);
        const tBytes configuration = fpga_.writesAt(0x15);
        const tBytes sources = fpga_.writesAt(0x16);
        EXPECT_EQ(
            tBytes(configuration.begin() + static_cast<std::ptrdiff_t>(configurationBefore), configuration.end()),
            cases[i].configuration);
        EXPECT_EQ(tBytes(sources.begin() + static_cast<std::ptrdiff_t>(sourcesBefore), sources.end()),
                  cases[i].sources);
    }
}

// On a simulated board the accessor is built disabled: the front end touches no FPGA, finds nothing to
// wait for, and commits.
class tSimulatedMalvoraFrontEnd : public tMalvoraFrontEnd {
protected:
    tSimulatedMalvoraFrontEnd() { disabled_ = 1; }
};

TEST_F(tSimulatedMalvoraFrontEnd, CommitsWithoutTheFpga) {
    fpga_.setBusyReads(qxhw::tQuentaFpga::kBusyForever);
    tStatus2 status;
    tMalvoraAIScanningFrontEndPrimitive frontEnd(&catalog::malvoraRow(), &*map_, 1, status);
    frontEnd.setConfiguration(listOf({{257, 274, qxtest::kPlusMinus10V, 3}}), status);
    frontEnd.commit(status, 1);
    frontEnd.uncommit(status);
    EXPECT_EQ(reportOf(status), kClean);
    EXPECT_EQ(fpga_.transfers(), 0u);
    EXPECT_EQ(accessor_->window, nullptr) << "a disabled accessor maps no window";
}

// ---- Solvander ------------------------------------------------------------------------------------

// The clear-channel-order strobe is written 1 and is 0 again in the shadow; each channel's order and
// gain are forced out; the calibration source goes to the sources register.
TEST_F(tSolvanderFrontEnd, CommitProgramsTheAcquisitionMap) {
    tStatus2 status;
    tSolvanderAIScanningFrontEndPrimitive frontEnd(&catalog::solvanderRow(), &*map_, 0, status);
    EXPECT_TRUE(frontEnd.isUsable());
    frontEnd.setConfiguration(listOf({{0, 274, qxtest::kPlusMinus1V, 2}, {0, 274, qxtest::kPlusMinus1V, 2}}), status);
    frontEnd.commit(status, 1);
    EXPECT_EQ(reportOf(status), kClean);
    auto& fpga = map_->SolvanderKmioRegMap;
    EXPECT_EQ(fpga_.stored(qxhw::tSolvanderFpga::kClearChannelOrder), 1u);
    EXPECT_EQ(fpga.AiClearChannelOrder.shadow, 0u);
    EXPECT_EQ(fpga_.scanList().channels(), (std::vector<tScanned>{{2, 0}, {2, 0}}));
    EXPECT_EQ(fpga_.writesAt(qxhw::tSolvanderFpga::kChannelConfig), (tWords{0, 0}));
    EXPECT_EQ(fpga_.stored(0x1024), 15u);
    EXPECT_EQ(frontEnd.getLastSourceCode(), 15u);
    frontEnd.commit(status, 1);
    EXPECT_EQ(fpga_.scanList().clears(), 2u) << "the strobe goes out at every programming";
    frontEnd.uncommit(status);
    EXPECT_EQ(fpga_.stored(0x1024), 0u);
    EXPECT_EQ(frontEnd.getState(), 1u);
}

// Calibration control: a channel pair sets bits 3 and 1 when status bit 2 or 0 is set (delay 2); an
// internal source sets bits 2 and 0 unless status bits 2 and 0 are both set (delay 1).
TEST_F(tSolvanderFrontEnd, CalibrationControlFollowsTheStatus) {
    const tChannel special{301, 274, qxtest::kPlusMinus10V, 1};  // source 13
    const tChannel pair{0, 8, qxtest::kPlusMinus10V, 0};
    struct tCase {
        const char* what;
        tChannel channel;
        std::uint32_t calibrationStatus;
        tWords control;
        std::uint32_t settling;
    } cases[] = {
        {"pair, status clear", pair, 0, {}, 0},
        {"pair, status bit 2", pair, 4, {0x0A}, kPairDelay},
        {"pair, status bit 0", pair, 1, {0x0A}, kPairDelay},
        {"source, both bits", special, 5, {}, 0},
        {"source, bit 2 only", special, 4, {0x05}, kCalibrationDelay},
        {"source, bit 0 only", special, 1, {0x05}, kCalibrationDelay},
    };
    for (const tCase& c : cases) {
        SCOPED_TRACE(c.what);
        tRow row(catalog::solvanderRow(), 8, catalog::solvanderRow().calibration);
        tStatus2 status;
        tSolvanderAIScanningFrontEndPrimitive frontEnd(&row.device, &*map_, 0, status);
        frontEnd.setConfiguration(listOf({c.channel}), status);
        fpga_.setReadSide(qxhw::tSolvanderFpga::kCalibration, 5);
        frontEnd.commit(status, 1);  // the gains and the source are set now
        const auto before = fpga_.writesAt(qxhw::tSolvanderFpga::kCalibration).size();
        fpga_.setReadSide(qxhw::tSolvanderFpga::kCalibration, c.calibrationStatus);
        expectCommitWaits(frontEnd, status, c.settling);
        EXPECT_EQ(reportOf(status), kClean);
        const tWords control = fpga_.writesAt(qxhw::tSolvanderFpga::kCalibration);
        EXPECT_EQ(tWords(control.begin() + static_cast<std::ptrdiff_t>(before), control.end()), c.control);
        EXPECT_EQ(map_->SolvanderKmioRegMap.CalCtrl.shadow, 0u) << "the control bits are strobes";
    }
    // The first programming asks for the gains and the source as well: the largest delay.
    tRow row(catalog::solvanderRow(), 8, catalog::solvanderRow().calibration);
    tStatus2 status;
    tSolvanderAIScanningFrontEndPrimitive frontEnd(&row.device, &*map_, 0, status);
    frontEnd.setConfiguration(listOf({special}), status);
    fpga_.setReadSide(qxhw::tSolvanderFpga::kCalibration, 0);
    expectCommitWaits(frontEnd, status, kGainDelay);
    EXPECT_EQ(fpga_.stored(0x1024), 13u);
}

// ---- construction and terminals ------------------------------------------------------------------

// No catalog row, or a row without analog input: -50004 at the family's line, and the front end is
// not usable.
TEST_F(tFpgaTerminalTables, ARowWithoutAnalogInputOrNoneIsRefused) {
    tDeviceCaps noAnalogInput[] = {catalog::quentaRow(), catalog::malvoraRow(), catalog::solvanderRow()};
    for (tDeviceCaps& row : noAnalogInput) row.analogInput = nullptr;
    const char* files[] = {kQuentaFile, kMalvoraFile, kSolvanderFile};
    const std::uint32_t lines[] = {61, 64, 58};
    for (int family = 0; family < 3; ++family) {
        const tDeviceCaps* const rows[] = {nullptr, &noAnalogInput[family]};
        for (const tDeviceCaps* row : rows) {
            SCOPED_TRACE(testing::Message() << "family " << family << (row == nullptr ? ", no row" : ", no AI"));
            tStatus2 status;
            bool usable = true;
            std::uint32_t state = 0;
            auto check = [&](auto& frontEnd) {
                usable = frontEnd.isUsable();
                state = frontEnd.getState();
            };
            if (family == 0) {
                tQuentaAIScanningFrontEndPrimitive frontEnd(row, nullptr, 1, status);
                check(frontEnd);
            } else if (family == 1) {
                tMalvoraAIScanningFrontEndPrimitive frontEnd(row, nullptr, 1, status);
                check(frontEnd);
            } else {
                tSolvanderAIScanningFrontEndPrimitive frontEnd(row, nullptr, 1, status);
                check(frontEnd);
            }
            EXPECT_EQ(reportOf(status), (tReport{-50004, files[family], lines[family]}));
            EXPECT_FALSE(usable);
            EXPECT_EQ(state, 5u);
        }
    }
}

// Without its FPGA map a front end is not usable, and its commit reports -50004 at the family's line
// and goes back to state 1.
TEST_F(tFpgaTerminalTables, WithoutItsMapACommitIsRefused) {
    const char* files[] = {kQuentaFile, kMalvoraFile, kSolvanderFile};
    const std::uint32_t lines[] = {142, 139, 131};
    for (int family = 0; family < 3; ++family) {
        SCOPED_TRACE(files[family]);
        tStatus2 status;
        bool usable = true;
        std::uint32_t state = 0;
        auto commit = [&](auto& frontEnd) {
            usable = frontEnd.isUsable();
            frontEnd.setConfiguration(listOf({{257, 274}}), status);
            frontEnd.commit(status, 1);
            state = frontEnd.getState();
        };
        if (family == 0) {
            tQuentaAIScanningFrontEndPrimitive frontEnd(&catalog::quentaRow(), nullptr, 0, status);
            commit(frontEnd);
        } else if (family == 1) {
            tMalvoraAIScanningFrontEndPrimitive frontEnd(&catalog::malvoraRow(), nullptr, 0, status);
            commit(frontEnd);
        } else {
            tSolvanderAIScanningFrontEndPrimitive frontEnd(&catalog::solvanderRow(), nullptr, 0, status);
            commit(frontEnd);
        }
        EXPECT_FALSE(usable);
        EXPECT_EQ(reportOf(status), (tReport{-50004, files[family], lines[family]}));
        EXPECT_EQ(state, 1u);
    }
}

// Each row of a family's table takes only the negative terminals it lists: the listed positive
// terminal with negative terminal 0, which no row but Quenta's 274 lists, is refused.
TEST_F(tFpgaTerminalTables, EachRowRefusesANegativeTerminalItDoesNotList) {
    struct tCase {
        int family;
        std::vector<std::int32_t> positives;
    };
    const tCase cases[] = {
        {0, {257, 261, 273, 300, 301, 302, 303}},
        {1, {0, 8, 257, 261, 273, 274, 300, 301}},
        {2, {0, 8, 257, 261, 273, 274, 300, 301}},
    };
    const char* files[] = {kQuentaFile, kMalvoraFile, kSolvanderFile};
    const std::uint32_t lines[] = {163, 186, 156};
    tStatus2 built;
    tQuentaAIScanningFrontEndPrimitive quenta(&catalog::quentaRow(), nullptr, 1, built);
    tMalvoraAIScanningFrontEndPrimitive malvora(&catalog::malvoraRow(), nullptr, 1, built);
    tSolvanderAIScanningFrontEndPrimitive solvander(&catalog::solvanderRow(), nullptr, 1, built);
    ASSERT_EQ(reportOf(built), kClean);
    for (const tCase& c : cases) {
        for (const std::int32_t positive : c.positives) {
            SCOPED_TRACE(testing::Message() << "family " << c.family << " P " << positive << " N 0");
            std::uint32_t differential = 7;
            std::uint8_t source = 99;
            const auto entry = entryOf({positive, 0});
            tStatus2 status;
            if (c.family == 0) quenta.mapTerminals(entry, &differential, &source, status);
            if (c.family == 1) malvora.mapTerminals(entry, &differential, &source, status);
            if (c.family == 2) solvander.mapTerminals(entry, &differential, &source, status);
            EXPECT_EQ(reportOf(status), (tReport{-50003, files[c.family], lines[c.family]}));
            EXPECT_EQ(differential, 7u);
            EXPECT_EQ(source, 99u);
        }
    }
}

// The KDX3 configuration-FIFO hooks have no use where the FPGA holds the channel list: each refuses
// with -50256 at the family's own line.
TEST_F(tFpgaTerminalTables, TheConfigurationFifoHooksRefuseAtTheFamilysLines) {
    const char* files[] = {kQuentaFile, kMalvoraFile, kSolvanderFile};
    // Per family: the lines of the bypass entry, the pushed entry and the end of the program.
    const std::uint32_t lines[3][3] = {{301, 307, 313}, {311, 317, 323}, {251, 257, 263}};
    tStatus2 built;
    tQuentaAIScanningFrontEndPrimitive quenta(&catalog::quentaRow(), nullptr, 1, built);
    tMalvoraAIScanningFrontEndPrimitive malvora(&catalog::malvoraRow(), nullptr, 1, built);
    tSolvanderAIScanningFrontEndPrimitive solvander(&catalog::solvanderRow(), nullptr, 1, built);
    ASSERT_EQ(reportOf(built), kClean);
    nQXVEXOP100::tBaseKDX3AIScanningFrontEndPrimitive* frontEnds[] = {&quenta, &malvora, &solvander};
    for (int family = 0; family < 3; ++family) {
        SCOPED_TRACE(files[family]);
        auto* const frontEnd = frontEnds[family];
        const std::function<void(tStatus2&)> hooks[] = {
            [&](tStatus2& s) { frontEnd->programBypassEntry(0, 0, 0, 0, 0, 0, 0, 0, 0, s); },
            [&](tStatus2& s) { frontEnd->pushChannelEntry(0, 0, 0, 0, 0, 0, 0, s); },
            [&](tStatus2& s) { frontEnd->endChannelProgram(s); },
        };
        for (int hook = 0; hook < 3; ++hook) {
            SCOPED_TRACE(testing::Message() << "hook " << hook);
            tStatus2 status;
            hooks[hook](status);
            EXPECT_EQ(reportOf(status), (tReport{-50256, files[family], lines[family][hook]}));
        }
    }
}

// With a distinct delay per change, a Malvora commit waits the largest of those it made: a new gain, the
// source selection after the bank (the bank is written on every single-ended commit), the bank alone
// when a pair clears it.
TEST_F(tMalvoraFrontEnd, CommitWaitsTheLargestDelayOfItsChanges) {
    const tChannel special{257, 274, qxtest::kPlusMinus10V, 0};  // bank 0, source 7
    const tChannel pair{1, 9, qxtest::kPlusMinus10V, 1};
    struct tCase {
        const char* what;
        std::vector<tChannel> list;  // the last entry chooses bank and source
        std::uint32_t settling;
    } cases[] = {
        {"fresh gains", {pair, special}, kGainDelay},
        {"bank and source again", {pair, special}, kSourceDelay},
        {"a pair clears the bank", {special, pair}, kPairDelay},
        {"the bank already clear", {special, pair}, 0},
    };
    tRow row(catalog::malvoraRow(), catalog::malvoraRow().analogInput->adcCount, catalog::malvoraRow().calibration);
    tStatus2 status;
    tMalvoraAIScanningFrontEndPrimitive frontEnd(&row.device, &*map_, 0, status);
    for (const tCase& c : cases) {
        SCOPED_TRACE(c.what);
        tList list;
        for (const tChannel& channel : c.list) list.entries.append(entryOf(channel));
        frontEnd.setConfiguration(list, status);
        expectCommitWaits(frontEnd, status, c.settling);
        EXPECT_EQ(reportOf(status), kClean);
    }
}

// A live front end starts from the first calibration source: whatever the sources register held
// before, it reads 0 once the front end is built; a simulated one leaves the register alone.
TEST_F(tSolvanderFrontEnd, ConstructionSelectsTheFirstCalibrationSource) {
    for (const std::uint32_t simulated : {0u, 1u}) {
        SCOPED_TRACE(simulated);
        fpga_.setReadSide(0x1024, 0x1F);
        tStatus2 status;
        tSolvanderAIScanningFrontEndPrimitive frontEnd(&catalog::solvanderRow(), &*map_, simulated, status);
        EXPECT_EQ(reportOf(status), kClean);
        EXPECT_EQ(fpga_.stored(0x1024), simulated != 0 ? 0x1Fu : 0u);
    }
}

// A list whose copy lacked storage: -50352 at the family's line, and nothing reaches the scan list.
TEST_F(tSolvanderFrontEnd, AListWithoutStorageProgramsNothing) {
    const tList list = listOf({{0, 274, qxtest::kPlusMinus1V, 2}});
    qxbench::failNthAllocation(1);
    const tList failed(list);
    qxbench::clearAllocationFaults();
    ASSERT_TRUE(failed.anyAllocationFailed());
    tStatus2 status;
    tSolvanderAIScanningFrontEndPrimitive frontEnd(&catalog::solvanderRow(), &*map_, 0, status);
    frontEnd.setConfiguration(failed, status);
    status.clear();
    frontEnd.commit(status, 1);
    EXPECT_EQ(reportOf(status), (tReport{-50352, kSolvanderFile, 143}));
    EXPECT_TRUE(fpga_.scanList().channels().empty());
}

// A later list of the same source in another range group selects that group at once: the source is
// not written again, so the group reaches the source-selection register by its own write.
TEST_F(tQuentaFrontEnd, ANewRangeGroupOfTheSameSourceIsWritten) {
    tRow row(catalog::row("QN-4102"), 16, catalog::row("QN-4102").calibration);
    tStatus2 status;
    tQuentaAIScanningFrontEndPrimitive frontEnd(&row.device, &*map_, 0, status);
    frontEnd.setConfiguration(listOf({{257, 274, qxtest::kPlusMinus10V, 2}, {257, 274, qxtest::kPlusMinus10V, 5}}),
                              status);
    frontEnd.commit(status, 1);
    ASSERT_EQ(reportOf(status), kClean);
    ASSERT_EQ(fpga_.writesAt(0x16), (tBytes{0, 16}));
    frontEnd.setConfiguration(listOf({{257, 274, qxtest::kPlusMinus10V, 10}, {257, 274, qxtest::kPlusMinus10V, 12}}),
                              status);
    frontEnd.commit(status, 1);
    EXPECT_EQ(reportOf(status), kClean);
    EXPECT_EQ(fpga_.writesAt(0x15).back(), 16u);
    EXPECT_EQ(fpga_.writesAt(0x16), (tBytes{0, 16, 0x30}));
    EXPECT_EQ(frontEnd.getLastSourceCode(), 16u);
    frontEnd.uncommit(status);
}

// A list whose copy lacked storage, on the 8-bit FPGA front ends: -50352 at the family's line, and no
// channel byte reaches the FPGA.
template <class tFrontEnd, class tMap>
void expectNothingFromAListWithoutStorage(const tDeviceCaps& row, tMap* map, const char* file, std::uint32_t line,
                                          const std::function<std::size_t()>& channelWrites) {
    const tList list = listOf({{257, 274, qxtest::kPlusMinus5V, 2}});
    qxbench::failNthAllocation(1);
    const tList failed(list);
    qxbench::clearAllocationFaults();
    ASSERT_TRUE(failed.anyAllocationFailed());
    tStatus2 status;
    tFrontEnd frontEnd(&row, map, 0, status);
    frontEnd.setConfiguration(failed, status);
    status.clear();
    const std::size_t writes = channelWrites();
    frontEnd.commit(status, 1);
    EXPECT_EQ(reportOf(status), (tReport{-50352, file, line}));
    EXPECT_EQ(channelWrites(), writes);
}

TEST_F(tQuentaFrontEnd, AListWithoutStorageProgramsNothing) {
    expectNothingFromAListWithoutStorage<tQuentaAIScanningFrontEndPrimitive>(
        catalog::quentaRow(), &*map_, kQuentaFile, 150, [&] { return fpga_.writesAt(0x0D).size(); });
}

TEST_F(tMalvoraFrontEnd, AListWithoutStorageProgramsNothing) {
    expectNothingFromAListWithoutStorage<tMalvoraAIScanningFrontEndPrimitive>(
        catalog::malvoraRow(), &*map_, kMalvoraFile, 172, [&] { return fpga_.writesAt(0x0D).size(); });
}

}  // namespace
}  // namespace qxtest
