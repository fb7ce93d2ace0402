/*
 * Runs calibration subsystems on virtual boards, prints what they read and folds the outcomes into
 * one bool. Each check makes its own board, builds it before asking for a component, and gives up
 * on a null facade or memory or a non-zero status. The flash check goes furthest: it edits a byte
 * through the facade, commits it, compares the record headers from before and after, then builds
 * again over the same chip to see that the byte lasted. One status object runs through each check
 * and is tested again at its end.
 */
#include "sim/calibrationDemo.h"

#include "calibration/tCalSubsystemBoard.h"

#include "source/qxkavp/eeprom/iEEPROMContentMap.h"
#include "source/qxkavp/kdx3/iReferenceVoltagePrimitive.h"
#include "source/qxkavp/kdx3/iTemperatureSensorPrimitive.h"

#include <cstdio>

namespace qxsim {
namespace {

using nQXHLOG100::tStatus2;
using nQXVEXOP100::iEEPROMContentMap;
using nQXVEXOP100::tEEPROM;
using qxtest::tCalFamily;
using qxtest::tCalSubsystemBoard;

// Each entry gets a board of its own in runCalibrationDemo. A family left out of this list gets no
// subsystem run, and nothing reports the gap.
constexpr tCalFamily kFamilies[] = {tCalFamily::kQuenta, tCalFamily::kMalvora, tCalFamily::kZenk, tCalFamily::kTarvel,
                                    tCalFamily::kSolvander};

// The Zenk board's serial EEPROM as its subsystem loaded it: the three checksummed regions.
bool serialEEPROM() {
    std::printf("qxvexork-sim: the Zenk board's serial EEPROM on configuration port 0\n");
    tCalSubsystemBoard board(tCalFamily::kZenk);
    tStatus2 status;
    board.build(status);
    nQXVEXOP100::tDrevokKDX3EEPROM* eeprom = board.serialEEPROM();
    // The pointer is tested before anything is read through it, and a bad status stops here too,
    // so the region queries below run only on a subsystem that was built.
    if (eeprom == nullptr || status.getCode() != 0) {
        std::printf("  not built: status %d\n", static_cast<int>(status.getCode()));
        return false;
    }
    // Starts and lengths share an index: region r begins at starts[r] and holds lengths[r] bytes.
    // The print loop's bound of 3 has to change together with both arrays.
    const std::uint32_t starts[] = {eeprom->getRegion0Start(status), eeprom->getRegion1Start(status),
                                    eeprom->getRegion2Start(status)};
    const std::uint32_t lengths[] = {eeprom->getRegion0Length(status), eeprom->getRegion1Length(status),
                                     eeprom->getRegion2Length(status)};
    std::printf("  %zu bytes read in %llu SPI transactions, checksums %s\n", board.eepromChip()->bytes().size(),
                static_cast<unsigned long long>(board.memoryTransactions()),
                eeprom->checksumsVerified() ? "verified" : "not verified");
    for (std::uint32_t r = 0; r < 3; ++r)
        std::printf("  region %u: %4u bytes of data at 0x%03X\n", r, lengths[r], starts[r]);
    // Status is tested a second time because the region getters above report into it as well.
    return status.getCode() == 0 && eeprom->checksumsVerified();
}

// What the record header of one stored copy says. When valid is false the counter must not be used
// to choose between copies.
struct tCopyState {
    bool valid;
    std::uint32_t counter;
};

// Uses a status of its own, so a copy whose header can't be read comes back with valid false and
// leaves the caller's status alone. The counter starts at 0 and is returned in either case.
tCopyState copyState(nQXVEXOP100::tSST25SeriesFlashEEPROM& flash, std::uint32_t address) {
    tStatus2 status;
    std::uint32_t length = 0;
    std::uint32_t counter = 0;
    const bool valid = flash.readRecordHeader(address, length, counter, status);
    return {valid && status.getCode() == 0, counter};
}

// Works out the source copy again from the record headers instead of asking the flash which one it
// loaded, so the address printed is this function's own reckoning.
void printSections(nQXVEXOP100::tSST25SeriesFlashEEPROM& flash) {
    const nQXVEXOP100::tCachedSectionTable& sections = flash.getSections();
    for (std::size_t i = 0; i < sections.size(); ++i) {
        const nQXVEXOP100::tCachedSection& s = sections.data()[i];
        const tCopyState a = copyState(flash, s.copyA);
        // A section with a single copy leaves the loop here, before copyB is used as an address.
        if (s.dualCopy == 0) {
            std::printf("  section %zu: %4u bytes at image 0x%04X, one copy at 0x%05X (counter %u)\n", i, s.length,
                        s.imageOffset, s.copyA, a.counter);
            continue;
        }
        const tCopyState b = copyState(flash, s.copyB);
        // Copy B is taken only if it is valid and either A is not or B's counter is strictly
        // larger. With A at 4 and B at 5 the answer is B; with both at 5 it is A. If neither is
        // valid the result is A as well, so the printed address alone does not show that the copy
        // is good.
        const bool fromB = b.valid && (!a.valid || b.counter > a.counter);
        std::printf("  section %zu: %4u bytes at image 0x%04X, copies 0x%05X (counter %u) and 0x%05X (counter %u): "
                    "read from 0x%05X\n",
                    i, s.length, s.imageOffset, s.copyA, a.counter, s.copyB, b.counter, fromB ? s.copyB : s.copyA);
    }
}

// The Quenta board's flash: its sections, each read from its newest copy; one byte of area A changed
// through the facade and committed, which writes the other copy with the counter advanced; a fresh
// build over the same chip reads the change back from there.
bool flashCommit() {
    std::printf("qxvexork-sim: the Quenta board's SPI flash on configuration port 0\n");
    tCalSubsystemBoard board(tCalFamily::kQuenta);
    tStatus2 status;
    board.build(status);
    nQXVEXOP100::tSST25SeriesFlashEEPROM* flash = board.flashMemory();
    tEEPROM* facade = board.facade();
    if (flash == nullptr || facade == nullptr || status.getCode() != 0) {
        std::printf("  not built: status %d\n", static_cast<int>(status.getCode()));
        return false;
    }
    std::printf("  %u-byte flash, image of %u bytes loaded in %llu SPI transactions\n", flash->getFlashSize(),
                flash->getImageSize(), static_cast<unsigned long long>(board.memoryTransactions()));
    printSections(*flash);

    // Area A (layout 14693) is section 1; its header's first byte, through the facade.
    const nQXVEXOP100::tCachedSection areaA = flash->getSections().data()[1];
    // Both counters are taken before the edit, because the commit replaces one of the headers and
    // the final test needs the old numbers.
    const tCopyState beforeA = copyState(*flash, areaA.copyA);
    const tCopyState beforeB = copyState(*flash, areaA.copyB);
    std::uint8_t header[8] = {};
    facade->setLayout(tEEPROM::kLayoutA, status);
    // The whole 8-byte header is read and later written back, so the seven bytes after the first
    // keep their values.
    facade->readItem(iEEPROMContentMap::kItemHeader, header, sizeof header, status);
    // XOR with a non-zero constant gives a different byte whatever the flash holds: 0x00 becomes
    // 0xA5 and 0xA5 becomes 0x00. A fixed new value might equal the stored one, and reading it
    // back would then prove nothing.
    const std::uint8_t changed = static_cast<std::uint8_t>(header[0] ^ 0xA5);
    const std::uint8_t was = header[0];
    header[0] = changed;
    facade->writeItem(iEEPROMContentMap::kItemHeader, header, sizeof header, status);
    // Order matters: the item is set first, then writes are enabled, and only then does the commit
    // store the section.
    facade->enableWrites(status);
    facade->commit(status);
    facade->close(status);
    // The same two addresses are read again, so the commit is judged by what the chip now holds
    // and not by its status alone.
    const tCopyState afterA = copyState(*flash, areaA.copyA);
    const tCopyState afterB = copyState(*flash, areaA.copyB);
    std::printf("  commit of layout 14693's header byte 0x%02X -> 0x%02X: status %d\n", was, changed,
                static_cast<int>(status.getCode()));
    std::printf("    copy 0x%05X: counter %u -> %u (%s); copy 0x%05X: counter %u -> %u (%s)\n", areaA.copyA,
                beforeA.counter, afterA.counter, afterA.valid ? "valid" : "INVALID", areaA.copyB, beforeB.counter,
                afterB.counter, afterB.valid ? "valid" : "INVALID");

    // The facade is fetched anew after this second build; the pointers from the first build are
    // not used past this point. What carries over is the content of the chip.
    board.build(status);
    std::uint8_t again[8] = {};
    if (board.facade() != nullptr) {
        board.facade()->setLayout(tEEPROM::kLayoutA, status);
        board.facade()->readItem(iEEPROMContentMap::kItemHeader, again, sizeof again, status);
    }
    std::printf("  a fresh build over the chip reads the header byte 0x%02X (status %d)\n", again[0],
                static_cast<int>(status.getCode()));
    // Counts on copy B being the newer one at the start: the commit must land in A with B's
    // counter plus one, and B must stay as it was. With A at 1 and B at 2, A has to end at 3 and B
    // at 2. If A were the newer copy to begin with, this test would fail even for a correct
    // commit.
    const bool advanced =
        afterA.valid && afterB.valid && afterA.counter == beforeB.counter + 1 && afterB.counter == beforeB.counter;
    return status.getCode() == 0 && advanced && again[0] == changed;
}

// One family's subsystem on its virtual board: layout bases, the four DAC words, the temperature.
bool familySubsystem(tCalFamily family) {
    tCalSubsystemBoard board(family);
    // Set before the build, so the reading is in place if building touches the sensor. The word
    // read back later is printed but not compared.
    board.setTemperature(0x12, 0x34);
    tStatus2 status;
    board.build(status);
    tEEPROM* facade = board.facade();
    if (facade == nullptr || status.getCode() != 0) {
        std::printf("  %-9s not built: status %d\n", qxtest::familyName(family), static_cast<int>(status.getCode()));
        return false;
    }
    std::printf("  %-9s layout 14693 at 0x%08X (%u bytes), 14694 at 0x%08X (%u bytes)\n", qxtest::familyName(family),
                facade->getLayoutBase(tEEPROM::kLayoutA, status), facade->getLayoutSize(tEEPROM::kLayoutA, status),
                facade->getLayoutBase(tEEPROM::kLayoutB, status), facade->getLayoutSize(tEEPROM::kLayoutB, status));
    std::printf("            DAC words");
    bool wordsMatch = true;
    for (std::uint32_t channel = 0; channel < 4; ++channel) {
        std::uint8_t word[4] = {};
        facade->readCalibrationItem(iEEPROMContentMap::kDACWordItem, 2, channel, nullptr, 0, word, sizeof word,
                                    status);
        // Byte 0 is the lowest: bytes 34 12 00 00 give 0x1234. The top byte is widened to unsigned
        // before its shift, since a promoted int shifted by 24 would reach the sign bit from 0x80
        // up.
        const std::uint32_t value =
            word[0] | word[1] << 8 | word[2] << 16 | static_cast<std::uint32_t>(word[3]) << 24;
        // Once false this stays false, yet the loop carries on so that all four words are printed.
        wordsMatch = wordsMatch && value == tCalSubsystemBoard::dacWords()[channel];
        std::printf(" 0x%04X", value);
    }
    nQXVEXOP100::iTemperatureSensorPrimitive* sensor = board.sensor();
    // A missing sensor is reported but is not a failure; only the status and the DAC words decide
    // the result.
    if (sensor != nullptr) {
        std::int32_t temperature = 0;
        sensor->read(&temperature, family == tCalFamily::kMalvora ? 1 : 0, status);
        std::printf("; temperature word 0x%X\n", static_cast<unsigned>(temperature));
    } else {
        std::printf("; no temperature sensor\n");
    }
    // Nothing reads this value back. The write affects the result only through status, tested on
    // the next line.
    board.pwm()->setValue(0x800, status);
    return status.getCode() == 0 && wordsMatch;
}

}  // namespace

bool runCalibrationDemo() {
    bool ok = serialEEPROM();
    // The call stands to the left of && so that it runs even after an earlier failure; with ok
    // first, short-circuiting would skip the check and its printout. The family loop below does
    // the same.
    ok = flashCommit() && ok;
    std::printf("qxvexork-sim: each family's calibration subsystem on its virtual board\n");
    for (const tCalFamily family : kFamilies) ok = familySubsystem(family) && ok;
    return ok;
}

}  // namespace qxsim
