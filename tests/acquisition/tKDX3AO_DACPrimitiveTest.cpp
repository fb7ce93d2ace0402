// The KDX3 analog-output DAC over the AO and AI block windows, and the DAC container: the select
// encodings of every value and channel, what construction writes (bank byte, calibration word, the
// coupled analog-input bit), commit with its undo, uncommit, the value and reference-ground writes,
// channels beyond the block, and the container's bounds.
#include "support/flushEveryWritable.h"
#include "support/makeFailed.h"
#include "support/tBenchTest.h"
#include "support/tRegisterAccess.h"
#include "support/tReport.h"

#include "qxkdx3/tDrevokKDX3BusAccessor.h"
#include "source/qxkavp/aoRefactor/tMultiAO_DACPrimitive.h"
#include "source/qxkavp/kdx3/ao/tKDX3AO_DACPrimitive.h"

#include <qx/bench/testbench.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

namespace qxtest {
namespace {

using nQXHLOG100::tStatus2;
using nQXVEXOP100::tKDX3AO_DACPrimitive;
using nQXVEXOR100::tAO_DACConfig;

const char* const kFile = "source/qxkavp/kdx3/ao/tKDX3AO_DACPrimitive";
const char* const kTranslators = "vexory/qxkavp/output/outputEnumTranslators";
constexpr std::int32_t kIncoming = -99;

constexpr std::uint32_t kAOWindow = 0xAC, kAOFlush = 0x58;
constexpr std::uint32_t kAIWindow = 0x90, kAIFlush = 0x04;
constexpr std::uint32_t kBank = 0x4C;             // + channel, 8 bits
constexpr std::uint32_t kCalibration = 0x69;      // 8 bits
constexpr std::uint32_t kAIStaticControl = 0x20;  // + 4 + channel, 8 bits

struct tDACDeleter {
    void operator()(tKDX3AO_DACPrimitive* dac) const { delete dac; }
};
using tOwnedDAC = std::unique_ptr<tKDX3AO_DACPrimitive, tDACDeleter>;

// The two block windows with their maps, settled so that each later write shows alone.
class tDACTest : public tBenchTest {
protected:
    tDACTest()
        : aoFile_(kAOWindow, "AO window"), aiFile_(kAIWindow, "AI window"),
          aoAccessor_(aoFile_.base(), kAOWindow, kAOFlush, nullptr),
          aiAccessor_(aiFile_.base(), kAIWindow, kAIFlush, nullptr),
          ao_(std::make_unique<nQXKDX3100::tAO>(&aoAccessor_, nullptr)),
          ai_(std::make_unique<nQXKDX3100::tAI>(&aiAccessor_, nullptr)) {}
    void SetUp() override {
        tBenchTest::SetUp();
        flushEveryWritable(*ao_, ao_->OutTimer, *ai_, ai_->InTimer);
    }

    tOwnedDAC make(std::uint32_t channel, std::uint32_t coupling, std::int16_t word, tStatus2& status) {
        return tOwnedDAC(new (status) tKDX3AO_DACPrimitive(ao_.get(), ai_.get(), channel, coupling, word, status));
    }
    void startLog() { qxbench::startAccessLog(); }
    // The accesses of the AO window, then those of the AI window.
    std::pair<tAccessLog, tAccessLog> log() {
        const auto all = qxbench::stopAccessLog();
        return {accessesIn(all, aoFile_.base(), kAOWindow), accessesIn(all, aiFile_.base(), kAIWindow)};
    }
    std::uint8_t bank(std::uint32_t channel) const { return ao_->AO_Config_Bank_t[channel].shadow; }

    qxbench::tRegisterFile aoFile_, aiFile_;
    nQXKDX3100::tDrevokKDX3BusAccessor aoAccessor_, aiAccessor_;
    std::unique_ptr<nQXKDX3100::tAO> ao_;
    std::unique_ptr<nQXKDX3100::tAI> ai_;
};

// ---- Select encodings ------------------------------------------------------------------------------

struct tCode {
    std::int32_t error;  // 0: the code is given
    std::uint32_t value;
};
constexpr tCode C(std::uint32_t code) { return {0, code}; }
constexpr tCode E(std::int32_t error, std::uint32_t line) { return {error, line}; }

// Values 0 to 12 on channels 0 to 3: the code, or the error with its line (the code is then 0).
TEST_F(tDACTest, SelectEncodingsOfEveryValueOnEveryChannel) {
    constexpr std::int32_t kH = -200153, kRef = -200268, kZero = -200269, kBare = -1;
    struct tRow {
        std::int32_t value;
        tCode high[4];
        tCode low[4];
    };
    const tRow rows[] = {
        {0, {C(0), C(0), C(0), C(0)}, {E(kZero, 361), E(kZero, 361), E(kZero, 361), E(kZero, 361)}},
        {1, {C(1), C(1), C(1), C(1)}, {C(1), C(1), C(1), C(1)}},
        {2,
         {E(kH, 245), E(kH, 245), E(kH, 245), E(kH, 245)},
         {E(kBare, 318), E(kBare, 318), E(kBare, 318), E(kBare, 318)}},
        {3, {C(2), C(2), C(2), C(2)}, {C(2), C(2), C(2), C(2)}},
        {4, {C(3), C(3), C(3), C(3)}, {C(3), C(3), C(3), C(3)}},
        {5, {C(0), C(0), C(0), C(0)}, {E(kRef, 315), E(kRef, 315), E(kRef, 315), E(kRef, 315)}},
        {6, {C(1), C(1), C(1), C(1)}, {E(kRef, 315), E(kRef, 315), E(kRef, 315), E(kRef, 315)}},
        {7, {E(kH, 292), E(kH, 292), E(kH, 292), E(kH, 292)}, {C(0), C(0), C(0), C(0)}},
        {8, {E(kH, 259), C(4), C(4), C(4)}, {E(kBare, 328), C(4), C(4), C(4)}},
        {9, {C(4), E(kH, 270), C(5), C(5)}, {C(4), E(kBare, 339), C(5), C(5)}},
        {10, {C(5), C(5), E(kH, 281), C(6)}, {C(5), C(5), E(kBare, 350), C(6)}},
        {11, {C(6), C(6), C(6), E(kH, 288)}, {C(6), C(6), C(6), E(kBare, 357)}},
        {12,
         {E(kH, 292), E(kH, 292), E(kH, 292), E(kH, 292)},
         {E(kBare, 364), E(kBare, 364), E(kBare, 364), E(kBare, 364)}},
    };
    for (std::uint32_t channel = 0; channel < 4; ++channel) {
        tStatus2 built;
        const tOwnedDAC dac = make(channel, 0, 0, built);
        ASSERT_EQ(reportOf(built), kClean);
        for (const tRow& row : rows) {
            SCOPED_TRACE(testing::Message() << "channel " << channel << ", value " << row.value);
            const auto check = [&](auto encode, const tCode& expected) {
                tStatus2 status;
                const std::uint32_t code = ((*dac).*encode)(row.value, status);
                if (expected.error == 0) {
                    EXPECT_EQ(reportOf(status), kClean);
                    EXPECT_EQ(code, expected.value);
                } else {
                    expectReport(status, expected.error, kFile, expected.value);
                    EXPECT_EQ(code, 0u);
                }
            };
            check(&tKDX3AO_DACPrimitive::encodeSelectHigh, row.high[channel]);
            check(&tKDX3AO_DACPrimitive::encodeSelectLow, row.low[channel]);
        }
    }
}

// ---- Construction ----------------------------------------------------------------------------------

// The defaults give bank byte 0x80, flushed with the block; the calibration word follows, sign-extended
// into the channel's direct-data word. A coupled DAC with the defaults leaves its analog-input bit at 0
// (nothing to write) and flushes the AI block.
TEST_F(tDACTest, ConstructionProgramsTheDefaultsAndOutputsTheCalibrationWord) {
    struct tCase {
        std::uint32_t channel;
        std::uint32_t coupling;
        std::int16_t word;
        std::uint32_t written;
    };
    const tCase cases[] = {
        {0, 0, 0x1234, 0x1234},
        {3, 0, -2, 0xFFFFFFFE},
        {7, 0, -32768, 0xFFFF8000},
        {2, 1, 0x7FFF, 0x7FFF},
    };
    for (const tCase& c : cases) {
        SCOPED_TRACE(c.channel);
        SetUp();
        tStatus2 status;
        startLog();
        const tOwnedDAC dac = make(c.channel, c.coupling, c.word, status);
        const auto [aoLog, aiLog] = log();
        ASSERT_EQ(reportOf(status), kClean);
        EXPECT_EQ(aoLog,
                  (tAccessLog{wr(kBank + c.channel, 1, 0x80), rd(kAOFlush, 4, 0), wr(4 * c.channel, 4, c.written)}));
        EXPECT_EQ(aiLog, c.coupling != 0 ? tAccessLog{rd(kAIFlush, 4, 0)} : tAccessLog{});
        const tAO_DACConfig& settings = dac->getSettings();
        EXPECT_EQ(settings.bit6Select, 0);
        EXPECT_EQ(settings.bit7Select, 1);
        EXPECT_EQ(settings.bits3to5Select, 0);
        EXPECT_EQ(settings.bits0to2Select, 7);
    }
}

// An incoming error builds the DAC without touching the hardware.
TEST_F(tDACTest, AnIncomingErrorWritesNothing) {
    tStatus2 status;
    makeFailed(status, kIncoming);
    tKDX3AO_DACPrimitive dac(ao_.get(), ai_.get(), 1, 1, 5, status);
    startLog();
    EXPECT_EQ(dac.writeValue(nullptr, status), 0u);
    const std::int16_t code = 3;
    EXPECT_EQ(dac.writeValue(&code, status), 0u);
    dac.commit(status);
    dac.uncommit(status);
    dac.setRefGround(1, status);
    EXPECT_EQ(log(), (std::pair<tAccessLog, tAccessLog>{}));
    EXPECT_EQ(status.getCode(), kIncoming);
}

// Without the AO map construction is refused, and so is every later call, each on its own status,
// without a write to either window.
TEST_F(tDACTest, WithoutTheAOMapEveryCallIsAMissingObject) {
    const tReport missing{-50004, kFile, 60};
    startLog();
    tStatus2 built;
    tKDX3AO_DACPrimitive dac(nullptr, ai_.get(), 1, 1, 5, built);
    EXPECT_EQ(reportOf(built), missing);
    const std::int16_t code = 3;
    tStatus2 write;
    EXPECT_EQ(dac.writeValue(&code, write), 0u);
    EXPECT_EQ(reportOf(write), missing);
    tStatus2 ground;
    dac.setRefGround(1, ground);
    EXPECT_EQ(reportOf(ground), missing);
    tStatus2 commit;
    dac.commit(commit);
    EXPECT_EQ(reportOf(commit), missing);
    tStatus2 uncommit;
    dac.uncommit(uncommit);
    EXPECT_EQ(reportOf(uncommit), missing);
    EXPECT_EQ(log(), (std::pair<tAccessLog, tAccessLog>{}));
}

// A coupled DAC without the analog-input map is refused before either window is written; an uncoupled
// one does not need that map.
TEST_F(tDACTest, ACoupledDACWithoutTheAIMapIsAMissingObject) {
    startLog();
    tStatus2 coupled;
    tKDX3AO_DACPrimitive refused(ao_.get(), nullptr, 1, 1, 5, coupled);
    EXPECT_EQ(log(), (std::pair<tAccessLog, tAccessLog>{}));
    EXPECT_EQ(reportOf(coupled), (tReport{-50004, kFile, 60}));
    tStatus2 uncoupled;
    tKDX3AO_DACPrimitive taken(ao_.get(), nullptr, 1, 0, 5, uncoupled);
    EXPECT_EQ(reportOf(uncoupled), kClean);
}

// A channel without its bank register (8 and above), or, coupled, without its analog-input element
// (4 and above), is refused by the map it does not fit before anything is written.
TEST_F(tDACTest, AChannelBeyondTheBlockIsRefusedBeforeAnyWrite) {
    struct tCase {
        std::uint32_t channel;
        std::uint32_t coupling;
        const char* map;
    };
    const tCase cases[] = {
        {8, 0, "qxkdx3/tAO"}, {31, 1, "qxkdx3/tAO"}, {4, 1, "qxkdx3/tAI"}, {0xFFFFFFFC, 1, "qxkdx3/tAO"}};
    for (const tCase& c : cases) {
        SCOPED_TRACE(c.channel);
        tStatus2 status;
        startLog();
        const tOwnedDAC dac = make(c.channel, c.coupling, 1, status);
        // A channel past the sixteen direct data registers has no value to write either.
        if (c.channel >= 16) {
            const std::int16_t code = 3;
            tStatus2 write;
            EXPECT_EQ(dac->writeValue(&code, write), 0u);
            expectReport(write, -50003, "qxkdx3/tAO", 80);
        }
        EXPECT_EQ(log(), (std::pair<tAccessLog, tAccessLog>{}));
        expectReport(status, -50003, c.map, 80);
    }
    tStatus2 status;
    const tOwnedDAC uncoupled = make(4, 0, 1, status);
    EXPECT_EQ(reportOf(status), kClean);
}

// ---- Commit, uncommit ------------------------------------------------------------------------------

// Commit programs the bank byte from the settings; a failing step keeps its report and the undo
// leaves bit 6 cleared (written when the failed steps had set it in the shadow). A coupled DAC selecting 5 or 6 in bits 3-5 sets its analog-input bit.
TEST_F(tDACTest, CommitProgramsTheBankByteAndUndoesAFailure) {
    struct tCase {
        const char* name;
        std::uint32_t channel;
        std::int32_t bit6, bit7, high, low;
        std::uint8_t bank;   // the shadow afterwards
        std::uint8_t aiBit;  // the coupled analog-input element afterwards
        tReport report;
    };
    const tCase cases[] = {
        {"defaults", 0, 0, 1, 0, 7, 0x80, 0, kClean},
        {"bit 6 from 2", 1, 2, 1, 0, 7, 0xC0, 0, kClean},
        {"bit 7 off, codes 3 and 2", 2, 0, 0, 4, 3, 0x1A, 0, kClean},
        {"other channels", 2, 1, 1, 8, 9, 0xE5, 0, kClean},
        {"high 5 drives the AI bit", 3, 0, 1, 5, 1, 0x81, 1, kClean},
        {"high 6 drives the AI bit", 0, 0, 1, 6, 7, 0x88, 1, kClean},
        {"bit 6 refused", 0, 3, 1, 0, 7, 0x80, 0, {-50150, kTranslators, 32}},
        {"bit 7 refused", 0, 1, 2, 0, 7, 0x80, 0, {-50150, kTranslators, 50}},
        {"high names itself", 1, 1, 1, 9, 7, 0x80, 0, {-200153, kFile, 270}},
        {"low names itself, bits 0-2 stay 0", 1, 1, 1, 4, 9, 0x98, 0, {-1, kFile, 339}},
        {"low 0", 2, 0, 1, 5, 0, 0x80, 0, {-200269, kFile, 361}},
    };
    for (const tCase& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        tStatus2 built;
        const tOwnedDAC dac = make(c.channel, 1, 0, built);
        ASSERT_EQ(reportOf(built), kClean);
        tAO_DACConfig settings;
        settings.bit6Select = c.bit6;
        settings.bit7Select = c.bit7;
        settings.bits3to5Select = c.high;
        settings.bits0to2Select = c.low;
        tStatus2 status;
        dac->setSettings(settings, status);
        ASSERT_EQ(reportOf(status), kClean);
        startLog();
        dac->commit(status);
        const auto [aoLog, aiLog] = log();
        EXPECT_EQ(reportOf(status), c.report);
        EXPECT_EQ(bank(c.channel), c.bank);
        EXPECT_EQ(aoFile_.peek(kBank + c.channel, 1), c.bank);
        EXPECT_EQ(aiFile_.peek(kAIStaticControl + 4 + c.channel, 1), c.aiBit);
        EXPECT_EQ(qxtest::dirtyIds(*ao_), std::vector<std::uint32_t>{});
        // Bank byte (when changed), block flush; the AI block only after a clean commit.
        ASSERT_FALSE(aoLog.empty());
        EXPECT_EQ(aoLog.back(), rd(kAOFlush, 4, 0));
        EXPECT_EQ(aiLog.empty(), c.report.code != 0);
    }
}

// Uncommit clears bit 6 alone.
TEST_F(tDACTest, UncommitClearsOnlyBit6) {
    tStatus2 status;
    const tOwnedDAC dac = make(5, 0, 0, status);
    tAO_DACConfig settings;
    settings.bit6Select = 1;
    settings.bits3to5Select = 4;
    settings.bits0to2Select = 3;
    dac->setSettings(settings, status);
    dac->commit(status);
    ASSERT_EQ(bank(5), 0xDA);
    startLog();
    dac->uncommit(status);
    EXPECT_EQ(log().first, (tAccessLog{wr(kBank + 5, 1, 0x9A), rd(kAOFlush, 4, 0)}));
    EXPECT_EQ(reportOf(status), kClean);
}

// ---- Values and reference ground --------------------------------------------------------------------

TEST_F(tDACTest, WriteValueAndRefGround) {
    tStatus2 status;
    const tOwnedDAC dac = make(6, 0, 0, status);
    const std::int16_t code = -1234;
    startLog();
    EXPECT_EQ(dac->writeValue(&code, status), 1u);
    EXPECT_EQ(dac->writeValue(nullptr, status), 0u);
    dac->setRefGround(3, status);  // flag & 1
    dac->setRefGround(1, status);  // unchanged: nothing written
    dac->setRefGround(2, status);
    EXPECT_EQ(log().first, (tAccessLog{wr(4 * 6, 4, 0xFFFFFB2E), wr(kCalibration, 1, 1), rd(kAOFlush, 4, 0),
                                       rd(kAOFlush, 4, 0), wr(kCalibration, 1, 0), rd(kAOFlush, 4, 0)}));
    EXPECT_EQ(reportOf(status), kClean);
}

// ---- The container -----------------------------------------------------------------------------------

TEST_F(tDACTest, TheContainerHoldsCountSlotsAndRefusesOthers) {
    const std::int64_t live = qxbench::liveAllocations();
    tStatus2 built;
    const tOwnedDAC dac = make(0, 0, 0, built);
    {
        tStatus2 status;
        nQXVEXOP100::tMultiAO_DACPrimitive dacs(3, status);
        EXPECT_EQ(dacs.getCount(), 3u);
        for (std::uint32_t i = 0; i < 3; ++i) EXPECT_EQ(dacs.getDAC(i, status), nullptr);
        dacs.setDAC(2, dac.get(), status);
        EXPECT_EQ(dacs.getDAC(2, status), dac.get());
        ASSERT_EQ(reportOf(status), kClean);
        dacs.setDAC(3, dac.get(), status);
        expectReport(status, -50150, "source/qxkavp/aoRefactor/tMultiAO_DACPrimitive", 64);
        tStatus2 get;
        EXPECT_EQ(dacs.getDAC(3, get), nullptr);
        expectReport(get, -50150, "source/qxkavp/aoRefactor/tMultiAO_DACPrimitive", 91);
    }
    {
        // Count 0 allocates nothing; every slot is refused.
        qxbench::clearAllocationFaults();
        tStatus2 status;
        nQXVEXOP100::tMultiAO_DACPrimitive empty(0, status);
        EXPECT_EQ(qxbench::allocationAttempts(), 0u);
        empty.setDAC(0, dac.get(), status);
        expectReport(status, -50150, "source/qxkavp/aoRefactor/tMultiAO_DACPrimitive", 64);
    }
    {
        // A failed allocation is reported at its line and leaves it empty.
        tStatus2 status;
        qxbench::failNthAllocation(1);
        nQXVEXOP100::tMultiAO_DACPrimitive failed(4, status);
        qxbench::clearAllocationFaults();
        expectReport(status, -50352, "source/qxkavp/aoRefactor/tMultiAO_DACPrimitive", 40);
        EXPECT_EQ(failed.getCount(), 0u);
        status.clear();
    }
    EXPECT_EQ(qxbench::liveAllocations(), live + 1);
}

// Settings handed in under an incoming error are not kept: a later clean commit programs the ones
// from before.
TEST_F(tDACTest, SettingsHandedInUnderAnErrorAreNotKept) {
    tStatus2 status;
    const tOwnedDAC dac = make(0, 1, 0, status);
    ASSERT_EQ(reportOf(status), kClean);
    tAO_DACConfig settings;
    settings.bit6Select = 1;
    settings.bits3to5Select = 4;
    settings.bits0to2Select = 3;
    tStatus2 failed;
    makeFailed(failed, kIncoming);
    dac->setSettings(settings, failed);
    EXPECT_EQ(failed.getCode(), kIncoming);
    dac->commit(status);
    EXPECT_EQ(reportOf(status), kClean);
    EXPECT_EQ(bank(0), 0x80);
}

// Under an incoming error the container stores no DAC and hands out none, and the error stays.
TEST_F(tDACTest, TheContainerUnderAnIncomingErrorStoresAndHandsOutNothing) {
    tStatus2 built;
    const tOwnedDAC dac = make(0, 0, 0, built);
    tStatus2 status;
    nQXVEXOP100::tMultiAO_DACPrimitive dacs(2, status);
    dacs.setDAC(0, dac.get(), status);
    ASSERT_EQ(reportOf(status), kClean);
    tStatus2 failed;
    makeFailed(failed, kIncoming);
    dacs.setDAC(1, dac.get(), failed);
    EXPECT_EQ(dacs.getDAC(0, failed), nullptr);
    EXPECT_EQ(failed.getCode(), kIncoming);
    EXPECT_EQ(dacs.getDAC(1, status), nullptr);
    EXPECT_EQ(dacs.getDAC(0, status), dac.get());
}

}  // namespace
}  // namespace qxtest
