// The default custom-user-information record on the emulated chip: written to both copies only
// when neither holds a valid record, and a power cut between the two copies leaves copy A valid.
#include "calibration/tFlashTest.h"

#include "source/qxkavr/kdx3/cal/nCustomUserInformation.h"
#include "support/tAllocationFaultWalk.h"

namespace qxtest {
namespace {

using nQXVEXOP100::nCustomUserInformation::writeDefaults;
constexpr std::uint32_t kCopyA = 0xE000, kCopyB = 0xF000;
constexpr std::uint32_t kRecordSize = 22;

class tCustomUserDefaultsTest : public tFlashTest {
protected:
    void SetUp() override {
        tFlashTest::SetUp();
        strategy_ = &updatable_;
    }
    // The small layout; the custom-user copies as given (counter 0: erased).
    void loadWithCopies(std::uint32_t counterA, std::uint32_t counterB,
                        const std::vector<qxhw::tCalibrationKey>& keys = {}) {
        qxhw::tFlashLayout layout = smallLayout();
        layout.keys.insert(layout.keys.end(), keys.begin(), keys.end());
        const std::vector<std::uint8_t> data = {0x41, 0x55, 0x02, 0x00, 0x07, 0x00};
        if (counterA != 0) layout.records.push_back({kCopyA, data, counterA});
        if (counterB != 0) layout.records.push_back({kCopyB, data, counterB});
        loadChip(layout);
    }
    void writeDefaultsOnce(nQXHLOG100::tStatus2& status) {
        auto memory = flash(status, false);
        writeDefaults(*memory, &kSmallRow, 0, status);
        EXPECT_EQ(memory->getState(), nQXVEXOP100::tBaseKDX3FlashEEPROM::kClosed);
    }
};

TEST_F(tCustomUserDefaultsTest, NeitherCopyValidGetsTheDefaultRecordInBoth) {
    struct tCase {
        const char* name;
        std::vector<qxhw::tCalibrationKey> keys;
        std::uint32_t copyA;
        std::uint32_t copyB;
    };
    const tCase cases[] = {
        {"keys 82 and 83 missing", {}, kCopyA, kCopyB},
        {"keys 82 and 83 given", {{82, 0xA010}, {83, 0xB020}}, 0xA010, 0xB020},
    };
    const std::vector<std::uint8_t> expected = {0x0E, 0x00, 0x41, 0x55, 0x02, 0x00, 0x01, 0x00, 0x56, 0x53, 0x04,
                                                0x00, 0x00, 0xC0, 0x00, 0x01, 0x01, 0x00, 0x00, 0x00, 0xD4, 0x34};
    ASSERT_EQ(qxhw::defaultCustomUserRecord(), expected);
    for (const tCase& c : cases) {
        SCOPED_TRACE(c.name);
        loadWithCopies(0, 0, c.keys);
        // A byte that shares copy A's page survives its rewrite.
        chip().bytes()[(c.copyA & ~0xFFFu) + 0x800] = 0x3C;
        nQXHLOG100::tStatus2 status;
        writeDefaultsOnce(status);
        EXPECT_EQ(reportOf(status), kClean);
        EXPECT_EQ(chipRange(c.copyA, kRecordSize), expected);
        EXPECT_EQ(chipRange(c.copyB, kRecordSize), expected);
        EXPECT_EQ(chip().bytes()[(c.copyA & ~0xFFFu) + 0x800], 0x3C);
        EXPECT_EQ(chip().statusRegister(), qxhw::tSpiFlash::kProtectionBits);
    }
}

TEST_F(tCustomUserDefaultsTest, OneValidCopyIsLeftAlone) {
    for (const bool validA : {false, true}) {
        SCOPED_TRACE(validA ? "copy A valid" : "copy B valid");
        loadWithCopies(validA ? 3 : 0, validA ? 0 : 3);
        const auto before = chip().bytes();
        nQXHLOG100::tStatus2 status;
        chip().startLog();
        writeDefaultsOnce(status);
        EXPECT_EQ(reportOf(status), kClean);
        for (const auto& t : chip().stopLog()) EXPECT_FALSE(t.write) << "command 0x" << std::hex << int(t.command);
        EXPECT_EQ(chip().bytes(), before);
    }
}

TEST_F(tCustomUserDefaultsTest, ASimulatedDeviceIsNeitherOpenedNorWritten) {
    loadWithCopies(0, 0);
    const auto before = chip().bytes();
    nQXHLOG100::tStatus2 status;
    auto memory = flash(status, false, &kSmallRow, 1);
    writeDefaults(*memory, &kSmallRow, 1, status);
    EXPECT_EQ(reportOf(status), kClean);
    EXPECT_EQ(chip().transactions(), 0u);
    EXPECT_EQ(chip().bytes(), before);
}

TEST_F(tCustomUserDefaultsTest, APowerCutBetweenTheCopiesLeavesCopyAValid) {
    loadWithCopies(0, 0);
    // Copy A's page rewrite: one erase and the 22 bytes of the record (none of them 0xFF).
    chip().cutPowerAfter(1 + kRecordSize);
    nQXHLOG100::tStatus2 status;
    writeDefaultsOnce(status);
    chip().restorePower();
    EXPECT_TRUE(chipRecordValid(kCopyA, 14));
    EXPECT_EQ(chipRange(kCopyB, kRecordSize), std::vector<std::uint8_t>(kRecordSize, 0xFF));
    // The next start finds copy A valid and writes nothing more.
    const auto after = chip().bytes();
    nQXHLOG100::tStatus2 again;
    writeDefaultsOnce(again);
    EXPECT_EQ(reportOf(again), kClean);
    EXPECT_EQ(chip().bytes(), after);
}

// Each allocation of the defaults' write failing in turn: -50352 and the memory closed again; up to
// the record's own buffer (refused with the code only) neither copy is written. Once none fails both
// copies hold the record.
TEST_F(tCustomUserDefaultsTest, AFailedAllocationIsReportedAndUpToTheRecordWritesNeitherCopy) {
    const std::vector<std::uint8_t> erased(kRecordSize, 0xFF);
    const tReport recordRefused{-50352, "source/qxkavr/kdx3/cal/nCustomUserInformation", 0};
    bool pastRecord = false;
    tAllocationFaultWalk walk;
    while (walk.next()) {
        SCOPED_TRACE(walk.step());
        qxbench::clearAllocationFaults();
        loadWithCopies(0, 0);
        nQXHLOG100::tStatus2 status;
        auto memory = flash(status, false);
        ASSERT_EQ(reportOf(status), kClean);
        qxbench::failNthAllocation(walk.step());
        writeDefaults(*memory, &kSmallRow, 0, status);
        const bool struck = walk.struck();
        EXPECT_EQ(memory->getState(), nQXVEXOP100::tBaseKDX3FlashEEPROM::kClosed);
        if (!struck) {
            EXPECT_EQ(reportOf(status), kClean);
            EXPECT_TRUE(chipRecordValid(kCopyA, 14));
            EXPECT_TRUE(chipRecordValid(kCopyB, 14));
            break;
        }
        EXPECT_EQ(status.getCode(), -50352);
        if (pastRecord) continue;
        EXPECT_EQ(chipRange(kCopyA, kRecordSize), erased);
        EXPECT_EQ(chipRange(kCopyB, kRecordSize), erased);
        pastRecord = reportOf(status) == recordRefused;
    }
    EXPECT_TRUE(pastRecord) << "no step reached the record's buffer";
}

}  // namespace
}  // namespace qxtest
