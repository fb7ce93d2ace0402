// Calibration storage on each family's virtual board ends where the memory it holds ends: the last
// byte reads and writes, the first byte past it is refused and touches nothing, through the storage
// itself and through operations 65 and 66 of the families whose drivers serve them.
#include "driver/driverFixture.h"

#include "support/tFamilyBoardTest.h"

#include "source/qxkavp/eeprom/tEEPROM.h"
#include "source/qxkavr/pools/tEEPROMResourcePool.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace qxtest::driver {
namespace {

// A report is compared as code, file and line together, so these names and the line numbers in the
// table must equal what the storage classes put into the status.
constexpr const char* kFlashFile = "source/qxkavp/kdx3/eeprom/tBaseKDX3FlashEEPROM";
constexpr const char* kSerialFile = "source/qxkavp/kdx3/eeprom/tDrevokKDX3EEPROM";

struct tStorageCase {
    const char* row;
    tBoardFamily family;
    std::uint32_t subsystemId;
    std::uint32_t size;      // the memory the row gives and the board carries
    bool throughOperations;  // operations 65 and 66 (after operation 67), else the storage itself
    // Expected for one byte at address size, the first past the end; reads and writes are refused
    // at different lines, so each has its own report.
    tReport readPast, writePast;
};

// TV-6101 and SV-7161 appear twice: through the storage the refusal is -50152 from the flash
// class, through the operations it is -50150 from the driver's file.
const tStorageCase kCases[] = {
    {"QN-4101", tBoardFamily::kQuenta, 0x7420, 1u << 20, false, {-50152, kFlashFile, 136}, {-50152, kFlashFile, 212}},
    {"ML-5101",
     tBoardFamily::kMalvora,
     0x7430,
     4u << 20,
     false,
     {-50152, kFlashFile, 136},
     {-50152, kFlashFile, 212}},
    {"ZK-3101", tBoardFamily::kZenk, 0x7410, 2048, false, {-50007, kSerialFile, 118}, {-50007, kSerialFile, 157}},
    {"TV-6101", tBoardFamily::kTarvel, 0x7440, 4u << 20, false, {-50152, kFlashFile, 136}, {-50152, kFlashFile, 212}},
    {"SV-7161",
     tBoardFamily::kSolvander,
     0x7450,
     4u << 20,
     false,
     {-50152, kFlashFile, 136},
     {-50152, kFlashFile, 212}},
    {"TV-6101",
     tBoardFamily::kTarvel,
     0x7440,
     4u << 20,
     true,
     {-50150, kDriverFile, 821},
     {-50150, kDriverFile, 778}},
    {"SV-7161",
     tBoardFamily::kSolvander,
     0x7450,
     4u << 20,
     true,
     {-50150, kDriverFile, 821},
     {-50150, kDriverFile, 778}},
};

class tCalibrationStorageBoundsTest : public tFamilyBoardTest {
protected:
    // Returns a reference, so the test can plant and inspect chip content past the driver. A board
    // without flash must carry an EEPROM, since that pointer is not checked.
    std::vector<std::uint8_t>& chipBytes() {
        return board_->flash() != nullptr ? board_->flash()->chip().bytes() : board_->eeprom()->chip().bytes();
    }
    std::uint64_t chipTransactions() {
        return board_->flash() != nullptr ? board_->flash()->chip().transactions()
                                          : board_->eeprom()->chip().transactions();
    }
    // The board's storage, as the EEPROM pool hands it to its supervisor.
    nQXVEXOP100::tEEPROM* storage() {
        using tPool = nQXVEXOR100::tEEPROMResourcePool<nQXVEXOP100::tEEPROM*>;
        tStatus2 status;
        // The reservation only serves to find the pool and is given back at once; the pool is
        // still used afterwards, so it must outlive the release.
        nQXVEN100::iLeafResourcePool* const pool = reserve("tEEPROM", 0, status);
        if (pool == nullptr) return nullptr;
        release("tEEPROM", 0, status);
        auto* const typed = static_cast<tPool*>(pool->___TEXHUNDynamicCast(&tPool::___classID));
        return typed != nullptr ? typed->getResource() : nullptr;
    }

    // One byte at address: read into value (untouched on a refusal), or written from it.
    tReport transfer(const tStorageCase& c, nQXVEXOP100::tEEPROM& eeprom, bool write, std::uint32_t address,
                     std::uint8_t& value) {
        tStatus2 status;
        if (c.throughOperations) {
            // The out word starts as the caller's value, so a refused read that leaves the block
            // alone hands that value back: 0x33 stays 0x33.
            tWords out({value});
            if (write) {
                // The words are address, length and data; for the last byte of a 4 MiB board that
                // is {0x3FFFFF, 1, 0x5A}.
                tWords in({address, 1, value});
                driver_->control(tVexorDriver::kOpWriteEEPROM, &in.block, nullptr, status);
            } else {
                tWords in({address, 1});
                driver_->control(tVexorDriver::kOpReadEEPROM, &in.block, &out.block, status);
                value = static_cast<std::uint8_t>(out.words[0]);
            }
            return reportOf(status);
        }
        // Opening, transfer and closing each get their own status, so a refused transfer neither
        // stops the close nor mixes with its report.
        tStatus2 access;
        if (write) eeprom.enableWrites(access);
        else eeprom.open(access);
        EXPECT_EQ(reportOf(access), kClean);
        // Counted after opening and read again before closing, so only traffic of the transfer
        // itself shows as touched.
        const std::uint64_t before = chipTransactions();
        if (write) eeprom.writeDirect(address, &value, 1, status);
        else eeprom.readDirect(address, &value, 1, status);
        const bool touched = chipTransactions() != before;
        tStatus2 closed;
        eeprom.close(closed);
        EXPECT_EQ(reportOf(closed), kClean);
        // A refused transfer sends nothing to the chip.
        if (status.isFatal()) {
            EXPECT_FALSE(touched);
        }
        return reportOf(status);
    }
};

TEST_F(tCalibrationStorageBoundsTest, TheLastByteMovesAndTheFirstBytePastIsRefused) {
    for (const tStorageCase& c : kCases) {
        SCOPED_TRACE(std::string(c.row) +
                     (c.throughOperations ? " through operations 65 and 66" : " through its storage"));
        plugIn(c.family, c.subsystemId);
        // Also guards the direct indexing of the last byte below.
        ASSERT_EQ(chipBytes().size(), c.size);
        createAndBind();
        tStatus2 status;
        load(status);
        ASSERT_EQ(reportOf(status), kClean);
        nQXVEXOP100::tEEPROM* const eeprom = storage();
        ASSERT_NE(eeprom, nullptr);
        EXPECT_EQ(eeprom->getMemorySize(), c.size);
        // Operations 64 to 66 serve a device that failed to load.
        if (c.throughOperations) operation(tVexorDriver::kOpMarkFailed, status);
        ASSERT_EQ(reportOf(status), kClean);

        const std::uint32_t last = c.size - 1;
        // Differs from the 0 in read, so the check passes only if the byte really came from the
        // chip. For 2048 bytes, last is 2047.
        chipBytes()[last] = 0xA5;
        std::uint8_t read = 0;
        EXPECT_EQ(transfer(c, *eeprom, false, last, read), kClean);
        EXPECT_EQ(read, 0xA5);
        std::uint8_t written = 0x5A;
        EXPECT_EQ(transfer(c, *eeprom, true, last, written), kClean);
        EXPECT_EQ(chipBytes()[last], 0x5A);

        const std::uint64_t transactions = chipTransactions();
        read = 0x33;
        EXPECT_EQ(transfer(c, *eeprom, false, c.size, read), c.readPast);
        EXPECT_EQ(read, 0x33);
        written = 0x11;
        EXPECT_EQ(transfer(c, *eeprom, true, c.size, written), c.writePast);
        // Through the storage, opening and closing fall inside this count, so there transfer
        // checks the traffic instead.
        if (c.throughOperations) {
            EXPECT_EQ(chipTransactions(), transactions);
        }
        // An access clamped to the last byte would have left 0x11 here.
        EXPECT_EQ(chipBytes()[last], 0x5A);
        // The driver goes before the manager and board it was bound to, and the next row plugs in
        // a fresh board.
        destroyDriver();
        manager_.reset();
        unplug();
    }
}

}  // namespace
}  // namespace qxtest::driver
