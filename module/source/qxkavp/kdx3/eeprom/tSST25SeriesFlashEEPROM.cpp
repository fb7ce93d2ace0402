/*
 * Reads, programs and erases a serial flash through a one-page memory window, and fills the image
 * from it at start-up. readByte, programByte and eraseSector select the page, set the command and
 * then touch the window; that access is what runs the SPI transfer. currentPage_ and
 * currentCommand_ mirror the hardware, so code that moves the window or changes the command has to
 * go through selectWindow and setCommand. Programming and erasing need enableWrites first, while
 * initialize opens the memory itself and closes it again on success. Errors travel in the status,
 * and device steps are skipped once it is fatal.
 */
#include "source/qxkavp/kdx3/eeprom/tSST25SeriesFlashEEPROM.h"

#include "source/qxkavp/kdx3/allocateOrReport.h"
#include "source/qxkavp/kdx3/eeprom/tDrevokRootNode.h"
#include "source/qxkavp/kdx3/eeprom/tKDX3EEPROMDeviceSpecificNode.h"

#include "qxdub/timer/tTimerTimeout.h"
#include "qxkdx3/configPort/tConfigPortHelper.h"
#include "qxkdx3/iKDX3BusAccessor.h"
#include "qxkdx3/tDrevokConfigPortSPI.gen.h"
#include "qxquarl/status/statusCodes.h"
#include "qxquarl/status/tReportSource.h"

#include <qx/dub/memory.h>

#include <new>

namespace nQXVEXOP100 {

using nQXHLOG100::tStatus2;
namespace nStatusCode = nQXQuarl000::nStatusCode;

namespace {
constexpr nQXQuarl000::tReportSource kSource("source/qxkavp/kdx3/eeprom/tSST25SeriesFlashEEPROM");
constexpr std::uint32_t kObjectMemoryLine = 60;
constexpr std::uint32_t kNoStrategyLine = 140;
constexpr std::uint32_t kTableGrowthLine = 152;
constexpr std::uint32_t kTableAreaInvalidLine = 166;
constexpr std::uint32_t kNodeMemoryLine = 131;
constexpr std::uint32_t kRecordPastImageLine = 175;
constexpr std::uint32_t kAreaAddressLine = 202;
constexpr std::uint32_t kAreaSizeLine = 215;
constexpr std::uint32_t kNoSPIPortLine = 271;
constexpr std::uint32_t kNoWindowLine = 276;
constexpr std::uint32_t kStillBusyLine = 464;
constexpr std::uint32_t kProgramNotWritingLine = 483;
constexpr std::uint32_t kReadBackLine = 506;
constexpr std::uint32_t kEraseNotWritingLine = 525;

// SPI commands.
constexpr std::uint32_t kWriteStatus = 0x01;
constexpr std::uint32_t kProgram = 0x02;
constexpr std::uint32_t kRead = 0x03;
constexpr std::uint32_t kReadStatus = 0x05;
constexpr std::uint32_t kWriteEnable = 0x06;
constexpr std::uint32_t kEraseSector = 0x20;
constexpr std::uint32_t kEnableStatusWrite = 0x50;
// Status register: bit 0 busy; block protection in bits 2-4.
constexpr std::uint8_t kBusy = 0x01;
constexpr std::uint8_t kNothingProtected = 0x00;
constexpr std::uint8_t kAllProtected = 0x1C;

// Address and data bit counts of each command; write commands go through the write mode.
struct tCommandFormat {
    std::uint32_t command;
    bool write;
    std::uint32_t addressBits;
    std::uint32_t dataBits;
};
// The read and write modes keep separate bit counts, so setCommand touches just the mode a command
// uses. With 0 data bits, the byte written to the window merely starts the transfer and is not
// sent.
constexpr tCommandFormat kCommands[] = {
    {kWriteStatus, true, 0, 8},       {kProgram, true, 24, 8},    {kRead, false, 24, 8},
    {kReadStatus, false, 0, 8},       {kWriteEnable, true, 0, 0}, {kEraseSector, true, 24, 0},
    {kEnableStatusWrite, true, 0, 0},
};

struct tFieldValue {
    std::uint32_t field;
    std::uint32_t value;
};
// The port's format at set-up, field by field in the order the registers are programmed; the read
// and write modes' bit counts are set per command.
constexpr tFieldValue kBusSettings[] = {{1, 0x10}, {2, 4}, {3, 1},    {4, 0}, {5, 4},
                                        {6, 0},    {7, 0}, {8, 0x14}, {10, 0}};
constexpr tFieldValue kTransferMode[] = {{1, 8}, {2, 0}, {3, 0}, {4, 0},  {5, 0},
                                         {6, 0}, {7, 1}, {9, 0}, {10, 0}, {12, 0}};

template <class tRegister, std::size_t kCount>
void program(tRegister& reg, const tFieldValue (&fields)[kCount], tStatus2& status) {
    for (const tFieldValue& f : fields) reg.setField(f.field, f.value, &status);
    reg.flush(&status, false);
}

std::uint32_t flashSizeOf(const nQXVEXORLP100::tDeviceCaps* record) {
    return record != nullptr && record->eeprom != nullptr ? record->eeprom->storageSize : 0;
}
// A value taken from the device-specific node: -50256 at the line, and 0, while the node lacks it.
std::uint32_t keyValue(std::uint32_t value, std::uint32_t line, tStatus2& status) {
    if (status.isFatal()) return 0;
    if (value == tSST25SeriesFlashEEPROM::kMissingValue) {
        kSource.report(status, nStatusCode::kActionNotSupported, line);
        return 0;
    }
    return value;
}

}  // namespace

void* tSST25SeriesFlashEEPROM::operator new(std::size_t size, tStatus2& status) noexcept {
    return allocateOrReport(size, 4, status, kSource, kObjectMemoryLine);
}

void tSST25SeriesFlashEEPROM::operator delete(void* memory) noexcept { _memDelete(memory); }

// The three key values start as missing, so getAreaAddress and getAreaSize report an error until
// initialize has read them. kNoCommand matches no entry of kCommands, which makes the first
// setCommand program the registers.
tSST25SeriesFlashEEPROM::tSST25SeriesFlashEEPROM(nQXKDX3100::tConfigPortHelper* configPort,
                                                 const nQXVEXORLP100::tDeviceCaps* catalogRecord,
                                                 std::uint32_t simulated, iFlashCachingStrategy* strategy,
                                                 tStatus2& status)
    : tBaseKDX3FlashEEPROM(flashSizeOf(catalogRecord), kPageBits, simulated, status), catalogRecord_(catalogRecord),
      currentCommand_(kNoCommand), currentPage_(0), configPort_(configPort), spiPort_(nullptr), window_(nullptr),
      strategy_(strategy), areaAddress_(kMissingValue), areaSize_(kMissingValue), key84Value_(kMissingValue) {
    if (simulated_ == 0) setUpSPIPort(status);
}

// Closing comes first because restoring the block protection still needs the port and the window.
// The strategy is called here too, so it must outlive this object. Each step has its own status,
// so a failure in one does not stop the next.
tSST25SeriesFlashEEPROM::~tSST25SeriesFlashEEPROM() {
    if (state_ != kClosed) {
        tStatus2 scratch;
        close(scratch);
    }
    if (strategy_ != nullptr) {
        tStatus2 scratch;
        strategy_->clearSectionTable(sections_, scratch);
    }
    freeImage();
    if (simulated_ == 0 && configPort_ != nullptr && spiPort_ != nullptr) {
        if (window_ != nullptr) {
            tStatus2 scratch;
            configPort_->unmapPortMemory(kPort, scratch);
        }
        tStatus2 scratch;
        configPort_->releasePort(kPort, scratch);
    }
    spiPort_ = nullptr;
    window_ = nullptr;
}

// ---- Port set-up and programming ----

void tSST25SeriesFlashEEPROM::setUpSPIPort(tStatus2& status) {
    if (status.isFatal()) return;
    if (configPort_ != nullptr) spiPort_ = configPort_->reserveSPIPort(kPort, 0, status);
    if (spiPort_ == nullptr) {
        if (status.isNotFatal()) kSource.report(status, nStatusCode::kMissingObject, kNoSPIPortLine);
        return;
    }
    window_ = configPort_->mapPortMemory(kPort, pageSize_, status, 0);
    // Relies on the window starting at flash address 0, since selectWindow does not set the target
    // for page 0 until another page has been used.
    currentPage_ = 0;
    if (window_ == nullptr) {
        // A window the bridge did not take: the port goes back, and the set-up fails with the
        // helper's code (or -50004 when it gave none).
        if (status.isNotFatal()) kSource.report(status, nStatusCode::kMissingObject, kNoWindowLine);
        tStatus2 scratch;
        configPort_->releasePort(kPort, scratch);
        // A null port keeps the destructor from releasing it a second time and makes hasWindow
        // fail.
        spiPort_ = nullptr;
        return;
    }
    program(spiPort_->BusSettingsRegister, kBusSettings, status);
    program(spiPort_->ReadModeRegister, kTransferMode, status);
    program(spiPort_->WriteModeRegister, kTransferMode, status);
}

// Loads the port with a command unless it is already there. Callers make sure beforehand that
// spiPort_ exists, as it is used here without a test.
void tSST25SeriesFlashEEPROM::setCommand(std::uint32_t command, tStatus2& status) {
    if (status.isFatal() || command == currentCommand_) return;
    for (const tCommandFormat& format : kCommands) {
        if (format.command != command) continue;
        if (format.write) {
            spiPort_->PrefixRegister.writeWriteCommandPrefix(command, &status, 0);
            spiPort_->WriteModeRegister.setAddressBitCount(format.addressBits, &status);
            spiPort_->WriteModeRegister.setDataBitCount(format.dataBits, &status);
            spiPort_->WriteModeRegister.flush(nullptr, false);
        } else {
            spiPort_->PrefixRegister.writeReadCommandPrefix(command, &status, 0);
            spiPort_->ReadModeRegister.setField(spiPort_->ReadModeRegister.kAddressBitCountField, format.addressBits,
                                                &status);
            spiPort_->ReadModeRegister.setField(spiPort_->ReadModeRegister.kDataBitCountField, format.dataBits,
                                                &status);
            spiPort_->ReadModeRegister.flush(nullptr, false);
        }
        break;
    }
    // Recorded only on success, so that after a failure the next call programs the registers again
    // instead of relying on a half-finished change.
    if (status.isNotFatal()) currentCommand_ = command;
}

// For address 0x2345 the page is 2 and the target 0x2000; the caller then reaches the byte at
// window offset 0x345. A failed move leaves currentPage_ as it was, so the next access to that
// page sets the target again.
void tSST25SeriesFlashEEPROM::selectWindow(std::uint32_t address, tStatus2& status) {
    if (status.isFatal()) return;
    const std::uint32_t page = address >> kPageBits;
    if (page == currentPage_) return;
    configPort_->setPortMemoryTarget(kPort, address & pageBaseMask_, status);
    if (status.isNotFatal()) currentPage_ = page;
}

bool tSST25SeriesFlashEEPROM::hasWindow(tStatus2& status) const {
    if (status.isFatal()) return false;
    if (window_ != nullptr && spiPort_ != nullptr) return true;
    kSource.report(status, nStatusCode::kMissingObject, kNoWindowLine);
    return false;
}

// Polls the status register without sleeping while the chip is busy, at most the time-out.
void tSST25SeriesFlashEEPROM::waitWhileBusy(tStatus2& status) {
    if (status.isFatal()) return;
    std::int32_t timerCode = 0;
    tTimerTimeout<tTimerTimeWasterSleep, tTimerTimebaseEfficient> timer(kBusyTimeout, kTimerTimeUnitMilliseconds, 1,
                                                                        &timerCode);
    setCommand(kReadStatus, status);
    if (status.isFatal()) return;
    // Ends when the busy bit clears, on a fatal status, on a negative timer code or at the
    // time-out. Which of these it was is not recorded, so the register is read once more below: a
    // chip that finished right at the deadline then counts as ready.
    while ((window_->read8(0, &status) & kBusy) != 0 && status.isNotFatal() && timerCode >= 0 &&
           !timer.isTimeout(&timerCode)) {
    }
    if (status.isFatal()) return;
    if ((window_->read8(0, &status) & kBusy) != 0)
        kSource.report(status, nStatusCode::kHardwareTimeout, kStillBusyLine);
}

// The enabling command has to come directly before the register write, since the chip accepts that
// write just after it. The 0 written first only triggers the enabling command.
void tSST25SeriesFlashEEPROM::writeStatusRegister(std::uint8_t value, tStatus2& status) {
    setCommand(kEnableStatusWrite, status);
    if (status.isNotFatal()) window_->write8(0, 0, &status);
    setCommand(kWriteStatus, status);
    if (status.isNotFatal()) window_->write8(0, value, &status);
}

// ---- Device operations ----

std::uint8_t tSST25SeriesFlashEEPROM::readByte(std::uint32_t address, tStatus2& status) {
    // A failed read answers 0, which is also a valid data byte, so callers must look at the
    // status. The access state is not checked here.
    if (!hasWindow(status)) return 0;
    selectWindow(address, status);
    setCommand(kRead, status);
    if (status.isFatal()) return 0;
    const std::uint8_t value = window_->read8(address & pageOffsetMask_, &status);
    return status.isFatal() ? 0 : value;
}

// Programs one byte and checks it by reading it back. Flash programming can turn bits from 1 to 0
// but not back: writing 0xF0 over an erased 0xFF gives 0xF0, while writing it over 0x0F gives 0x00
// and fails the comparison. The sector therefore has to be erased first.
void tSST25SeriesFlashEEPROM::programByte(std::uint32_t address, std::uint8_t value, tStatus2& status) {
    if (status.isFatal()) return;
    if (state_ != kWriting) {
        kSource.report(status, nStatusCode::kInvalidArgument, kProgramNotWritingLine);
        return;
    }
    if (!hasWindow(status)) return;
    const std::uint32_t offset = address & pageOffsetMask_;
    selectWindow(address, status);
    // The chip drops its write enable after each program or erase, so it is sent anew for every
    // byte.
    setCommand(kWriteEnable, status);
    if (status.isNotFatal()) window_->write8(offset, 0, &status);
    setCommand(kProgram, status);
    if (status.isNotFatal()) window_->write8(offset, value, &status);
    waitWhileBusy(status);
    const std::uint8_t readBack = readByte(address, status);
    if (status.isNotFatal() && readBack != value) {
        kSource.report(status, nStatusCode::kCalibrationDataInvalid, kReadBackLine);
    }
}

// The command carries an address but no data, so one write at window offset 0 starts it with the
// page base. A sector is as large as the window: address 0x2345 erases 0x2000 to 0x2FFF. For
// simulated memory the call does nothing, whatever the access state.
void tSST25SeriesFlashEEPROM::eraseSector(std::uint32_t address, tStatus2& status) {
    if (status.isFatal() || simulated_ != 0) return;
    if (state_ != kWriting) {
        kSource.report(status, nStatusCode::kInvalidArgument, kEraseNotWritingLine);
        return;
    }
    if (!hasWindow(status)) return;
    selectWindow(address, status);
    setCommand(kWriteEnable, status);
    if (status.isNotFatal()) window_->write8(0, 0, &status);
    setCommand(kEraseSector, status);
    if (status.isNotFatal()) window_->write8(0, 0, &status);
    waitWhileBusy(status);
}

// ---- Access states ----

void tSST25SeriesFlashEEPROM::open(tStatus2& status) {
    if (status.isFatal()) return;
    if (state_ != kWriting) state_ = kReading;
}

void tSST25SeriesFlashEEPROM::enableWrites(tStatus2& status) {
    if (status.isFatal() || state_ == kWriting) return;
    if (simulated_ == 0) {
        if (!hasWindow(status)) return;
        writeStatusRegister(kNothingProtected, status);
        if (status.isFatal()) return;
    }
    // Set last: if lifting the protection fails, programByte and eraseSector keep refusing.
    state_ = kWriting;
}

// Protection is restored only after writing, since reading never lifted it. A status that is fatal
// on entry leaves the memory in its present state, which is why the destructor and initialize pass
// a fresh one. The state ends as closed even when the register write fails.
void tSST25SeriesFlashEEPROM::close(tStatus2& status) {
    if (status.isFatal() || state_ == kClosed) return;
    if (state_ == kWriting && simulated_ == 0 && window_ != nullptr && spiPort_ != nullptr) {
        writeStatusRegister(kAllProtected, status);
    }
    state_ = kClosed;
}

std::uint32_t tSST25SeriesFlashEEPROM::getAreaAddress(tStatus2& status) const {
    return keyValue(areaAddress_, kAreaAddressLine, status);
}

std::uint32_t tSST25SeriesFlashEEPROM::getAreaSize(tStatus2& status) const {
    return keyValue(areaSize_, kAreaSizeLine, status);
}

// ---- Initialisation ----

void tSST25SeriesFlashEEPROM::initialize(tStatus2& status) {
    if (status.isFatal()) return;
    if (strategy_ == nullptr) {
        kSource.report(status, nStatusCode::kMissingObject, kNoStrategyLine);
        return;
    }
    // Simulated memory gets an image of the full size but no section table, since there is no
    // flash to read a layout from.
    if (simulated_ != 0) {
        allocateImage(strategy_->imageSize(catalogRecord_, status), status);
        return;
    }
    open(status);
    tKDX3EEPROMDeviceSpecificNode* node = nullptr;
    {
        // The root node is needed just to find the address of node 1; the inner block ends its
        // life before the new node's keys are read.
        tDrevokRootNode root(this, catalogRecord_, status, false);
        const std::uint32_t nodeAddress = root.findNode(1, status);
        if (status.isFatal()) return;
        void* memory = _memNewUsingCRT(sizeof(tKDX3EEPROMDeviceSpecificNode), 4, nullptr);
        if (memory == nullptr) {
            kSource.report(status, nStatusCode::kOutOfMemory, kNodeMemoryLine);
            return;
        }
        // Built by hand in memory from _memNewUsingCRT, so it is destroyed and freed by hand
        // below. The code in between must not return early, or the node would leak.
        node = new (memory) tKDX3EEPROMDeviceSpecificNode(nodeAddress, this, catalogRecord_, status, false);
    }
    if (status.isNotFatal()) {
        areaAddress_ = node->getValue(80, status);
        areaSize_ = node->getValue(81, status);
        key84Value_ = node->getValue(84, status);
        // A second initialisation starts from an empty table.
        tStatus2 clearing;
        strategy_->clearSectionTable(sections_, clearing);
        dirty_.clear();
        strategy_->buildSectionTable(sections_, *node, this, catalogRecord_, status);
        if (sections_.allocationFailed()) kSource.report(status, nStatusCode::kOutOfMemory, kTableGrowthLine);
        // The image must exist before loadSections, which checks every record against its size and
        // writes into it.
        allocateImage(strategy_->imageSize(catalogRecord_, status), status);
        loadSections(status);
    }
    node->~tKDX3EEPROMDeviceSpecificNode();
    _memDelete(node);
    // After an error the memory stays open; the destructor closes it.
    if (status.isFatal()) return;
    tStatus2 closing;
    close(closing);
    status.assign(closing);
}

void tSST25SeriesFlashEEPROM::loadSections(tStatus2& status) {
    if (status.isFatal()) return;
    tStatus2 scratch;
    std::uint32_t tableArea = strategy_->sectionIndex(3, scratch);
    if (scratch.isFatal()) tableArea = iFlashCachingStrategy::kNoSection;
    const std::size_t count = sections_.size();
    for (std::size_t i = 0; i < count; ++i) {
        const tCachedSection& section = sections_.data()[i];
        const std::uint32_t readCopy = chooseReadCopy(section, status);
        if (status.isFatal()) return;
        // A record takes 6 bytes more than its length: offset 200 and length 100 end at 306, so
        // bytes 200 to 305 are filled. The 64-bit sum cannot wrap, so an oversized length is
        // caught by the comparison.
        const std::uint64_t recordEnd = std::uint64_t{section.imageOffset} + section.length + 6;
        if (recordEnd > imageSize_) {
            kSource.report(status, nStatusCode::kHardwareTimeout, kRecordPastImageLine);
            return;
        }
        std::uint32_t from = section.imageOffset;
        std::uint32_t source = readCopy;
        if (status.getCode() == nStatusCode::kSingleCopyInvalid) {
            // An invalid single copy: its length comes from the table, and the table area's
            // warning becomes its own.
            if (i == tableArea) {
                status.clear();
                kSource.report(status, nStatusCode::kSingleCopyInvalidAtLoad, kTableAreaInvalidLine);
            }
            // Low byte first: a length of 0x0123 is laid out as 0x23, 0x01. Moving both from and
            // source past these two bytes keeps the loop below from overwriting them and keeps the
            // remaining bytes lined up.
            const std::uint8_t length[2] = {static_cast<std::uint8_t>(section.length),
                                            static_cast<std::uint8_t>(section.length >> 8)};
            writeCached(kImageAddress | from, 2, length, status, kHostByteOrder);
            from += 2;
            source += 2;
        }
        for (std::uint32_t x = from; x < recordEnd && status.isNotFatal(); ++x) {
            image_[x] = readByte(source + (x - from), status);
        }
        if (status.isFatal()) return;
    }
}

}  // namespace nQXVEXOP100
