/*
 * Moves bytes between a RAM image and a serial EEPROM behind an SPI port, and maintains the
 * checksums of the image's regions. open, enableWrites and close change state_; on real hardware,
 * leaving closed reserves port 0 and maps its window. Reads go from the chip into cache_ and from
 * there to the caller. Writes go into cache_, which calls back into the strategy form of commit to
 * program and compare the bytes. Transfers are refused while closed, and writes outside the
 * writing state.
 */
#include "source/qxkavp/kdx3/eeprom/tDrevokKDX3EEPROM.h"

#include "qxdub/timer/tTimerTimeout.h"
#include "qxkdx3/configPort/tConfigPortHelper.h"
#include "qxkdx3/iKDX3BusAccessor.h"
#include "qxkdx3/tDrevokConfigPortSPI.gen.h"
#include "qxquarl/status/statusCodes.h"
#include "qxquarl/status/tReportSource.h"

#include <cstring>

namespace nQXVEXOP100 {
namespace {

using nQXHLOG100::tStatus2;
using nQXKDX3100::tDrevokConfigPortSPI;
namespace nStatusCode = nQXQuarl000::nStatusCode;

constexpr nQXQuarl000::tReportSource kSource("source/qxkavp/kdx3/eeprom/tDrevokKDX3EEPROM");

// Positions handed to kSource with its reports. kCommitStateLine serves both forms of commit, and
// kStrategyBoundLine both the argument check and the bounds check of the strategy form, where only
// the status code tells them apart.
constexpr std::uint32_t kReadStateLine = 116;
constexpr std::uint32_t kReadBoundLine = 118;
constexpr std::uint32_t kReadBufferLine = 119;
constexpr std::uint32_t kWriteStateLine = 155;
constexpr std::uint32_t kWriteBoundLine = 157;
constexpr std::uint32_t kWriteDataLine = 158;
constexpr std::uint32_t kLoadStateLine = 199;
constexpr std::uint32_t kCommitStateLine = 218;
constexpr std::uint32_t kNoConfigPortLine = 380;
constexpr std::uint32_t kNoSPIPortLine = 384;
constexpr std::uint32_t kNoWindowLine = 392;
constexpr std::uint32_t kWindowMissingLine = 430;
constexpr std::uint32_t kStillBusyLine = 460;
constexpr std::uint32_t kStrategyBoundLine = 645;
constexpr std::uint32_t kReadBackLine = 663;
constexpr std::uint32_t kReadIntoCacheStateLine = 684;
constexpr std::uint32_t kReadIntoCacheBoundLine = 686;

constexpr std::uint8_t kPort = 0;
constexpr std::uint32_t kErased = 0xFFFF;

// SPI set-up: the bus timing, and the parts of the read and write modes that both directions share.
constexpr std::uint32_t kBusSettingsKept = 0x40000000;   // bit 30: not programmed
constexpr std::uint32_t kBusSettings = 0x0507440D;       // 7:0 0x0D, 13:8 4, 14, 21:16 7, 29:24 5
constexpr std::uint32_t kReadModeChanged = 0x00C0C0FF;   // 4:0, 5, 6, 7, 14, 15, 22, 23
constexpr std::uint32_t kReadModeSetUp = 0x0000C008;     // 4:0 8 (the command's bits), 14, 15
constexpr std::uint32_t kWriteModeChanged = 0x80C0FFE0;  // 5, 6, 7, 13:8, 14, 15, 22, 23, 31
constexpr std::uint32_t kWriteModeSetUp = 0x0000C000;    // 14, 15
constexpr std::uint32_t kDataBits = 8;

// The read-mode field (bits 8-13) that the two reading formats set besides the named ones.
constexpr std::uint32_t kFieldTiming = 5;
struct tReadFormat {
    std::uint32_t dataRead, addressBits, dataBits, timing, command;
};
constexpr tReadFormat kDataFormat{1, 16, 3, 5, 0x03};   // the byte at a 16-bit address
constexpr tReadFormat kStatusFormat{0, 0, 0, 8, 0x05};  // the status register

// Commands of a byte write.
constexpr std::uint8_t kWriteEnable = 0x06;
constexpr std::uint8_t kWrite = 0x02;
constexpr std::uint32_t kWriteAddressBits = 16;
constexpr std::uint8_t kBusyBit = 0x01;
constexpr std::uint32_t kMostSleeps = 50;

void programReading(tDrevokConfigPortSPI& port, const tReadFormat& format, tStatus2& status) {
    auto& mode = port.ReadModeRegister;
    mode.setField(mode.kDataReadField, format.dataRead, &status);
    mode.setField(mode.kAddressBitCountField, format.addressBits, &status);
    mode.setField(mode.kDataBitCountField, format.dataBits, &status);
    mode.setField(kFieldTiming, format.timing, &status);
    mode.flush(&status, false);
    port.PrefixRegister.writeReadCommandPrefix(format.command, &status, 0);
}

}  // namespace

// The port stays untouched until the first open or enableWrites. configPort is not owned and has
// to outlive this object, because the destructor may still release port 0 through it.
tDrevokKDX3EEPROM::tDrevokKDX3EEPROM(nQXKDX3100::tConfigPortHelper* configPort,
                                     const nQXVEXORLP100::tDeviceCaps* catalogRecord,
                                     const nQXVEXOR100::tDeviceInfoBlock* deviceInfo, std::uint32_t size,
                                     std::uint32_t, tStatus2& status)
    : tBaseKDX3EEPROM(catalogRecord, deviceInfo, size, 0, status, false), configPort_(configPort), spiPort_(nullptr),
      window_(nullptr) {}

// Inside a destructor the virtual call reaches this class's own close. close does nothing on an
// error status, hence the fresh one, whose outcome is dropped.
tDrevokKDX3EEPROM::~tDrevokKDX3EEPROM() {
    tStatus2 scratch;
    close(scratch);
}

// ---- Access states --------------------------------------------------------------------------------

void tDrevokKDX3EEPROM::setUpSPIPort(tStatus2& status) {
    // Acts only on a closed memory, so a change between reading and writing keeps the port and
    // window it has. Each failure below leaves both pointers null and state_ closed.
    if (status.isFatal() || state_ != kClosed) return;
    if (configPort_ == nullptr) {
        kSource.report(status, nStatusCode::kMissingObject, kNoConfigPortLine);
        return;
    }
    spiPort_ = configPort_->reserveSPIPort(kPort, 0, status);
    if (spiPort_ == nullptr) {
        kSource.report(status, nStatusCode::kMissingObject, kNoSPIPortLine);
        return;
    }
    window_ = configPort_->mapPortMemory(kPort, size_, status, 0);
    if (window_ == nullptr) {
        // The port's own report stands; a window refused without one gets this memory's.
        kSource.report(status, nStatusCode::kMissingObject, kNoWindowLine);
        // close does nothing while state_ is kClosed, so the reserved port has to be given back
        // here.
        tStatus2 local;
        configPort_->releasePort(kPort, local);
        status.assign(local);
        spiPort_ = nullptr;
        return;
    }
    auto& bus = spiPort_->BusSettingsRegister;
    // Bit 30 keeps its value and the others are replaced: a shadow of 0x40000000 gives 0x4507440D.
    bus.setRegister((bus.shadow & kBusSettingsKept) | kBusSettings, &status);
    auto& read = spiPort_->ReadModeRegister;
    // Bits 8 to 13 are outside the mask and stay until programReading sets them: a shadow of
    // 0x1500 becomes 0xD508.
    read.setRegister((read.shadow & ~kReadModeChanged) | kReadModeSetUp, &status);
    auto& write = spiPort_->WriteModeRegister;
    write.setRegister((write.shadow & ~kWriteModeChanged) | kWriteModeSetUp, &status);
    write.setDataBitCount(kDataBits, &status);
    bus.flush(&status, false);
    // A port that cannot be programmed is given back at once.
    if (status.isFatal()) releaseSPIPort(status);
}

void tDrevokKDX3EEPROM::releaseSPIPort(tStatus2& status) {
    // Undoes setUpSPIPort in reverse, the window before its port. Each step has its own status, so
    // neither an earlier error nor a failed unmapping keeps the port reserved. With spiPort_ null
    // afterwards, a second call does nothing.
    if (configPort_ == nullptr || spiPort_ == nullptr) return;
    tStatus2 unmapped;
    configPort_->unmapPortMemory(kPort, unmapped);
    status.assign(unmapped);
    tStatus2 released;
    configPort_->releasePort(kPort, released);
    status.assign(released);
    spiPort_ = nullptr;
    window_ = nullptr;
}

void tDrevokKDX3EEPROM::selectReading(tStatus2& status) { programReading(*spiPort_, kDataFormat, status); }

// While writing, window reads return the chip's status register, because waitWhileBusy polls
// through the same window. Data cannot be read until selectReading has run again.
void tDrevokKDX3EEPROM::selectWriting(tStatus2& status) {
    programReading(*spiPort_, kStatusFormat, status);
    auto& write = spiPort_->WriteModeRegister;
    write.setField(write.kPrefixBitCountField, 8, &status);
    write.flush(&status, false);
}

void tDrevokKDX3EEPROM::enterState(std::uint32_t state, tStatus2& status) {
    if (status.isFatal() || state_ == state) return;
    if (isSimulated()) {
        state_ = state;
        return;
    }
    setUpSPIPort(status);
    if (status.isFatal() && state_ == kClosed) return;
    if (state == kReading) {
        selectReading(status);
    } else {
        selectWriting(status);
    }
    // Recorded even if selecting the mode reported an error: the port is reserved by now, and
    // close releases it only when state_ is not kClosed.
    state_ = state;
}

void tDrevokKDX3EEPROM::open(tStatus2& status) { enterState(kReading, status); }

void tDrevokKDX3EEPROM::enableWrites(tStatus2& status) { enterState(kWriting, status); }

void tDrevokKDX3EEPROM::close(tStatus2& status) {
    // An error already in status makes this return with the memory still open. Callers that must
    // close after a failure therefore pass a fresh tStatus2 and merge it afterwards.
    if (status.isFatal() || state_ == kClosed) return;
    if (!isSimulated()) releaseSPIPort(status);
    state_ = kClosed;
}

// ---- Chip access ----------------------------------------------------------------------------------

bool tDrevokKDX3EEPROM::beyondMemory(std::uint32_t address, std::uint32_t length, std::uint32_t line,
                                     tStatus2& status) {
    // The 64-bit sum cannot wrap: address 0xFFFFFFFF with length 2 gives 0x100000001 and is
    // refused, where 32 bits would give 1. With size_ 2048, address 2040 and length 8 just fit.
    if (std::uint64_t{address} + length <= size_) return false;
    kSource.report(status, nStatusCode::kRegionOutOfBounds, line);
    return true;
}

bool tDrevokKDX3EEPROM::withoutWindow(tStatus2& status) {
    if (window_ != nullptr && spiPort_ != nullptr) return false;
    kSource.report(status, nStatusCode::kMissingObject, kWindowMissingLine);
    return true;
}

// Gives data only in the reading state. The 0 returned on failure is also a valid byte, so callers
// check status.
std::uint8_t tDrevokKDX3EEPROM::readDeviceByte(std::uint32_t address, tStatus2& status) {
    if (status.isFatal() || withoutWindow(status)) return 0;
    return window_->read8(address, &status);
}

// Sends two commands per byte. Writing 0xA5 to address 0x0010 first issues 0x06 without address
// bits, carried by a dummy write at offset 0, then 0x02 with 16 address bits and the byte itself.
// The enable is repeated for each byte because serial EEPROMs drop it once a write completes.
void tDrevokKDX3EEPROM::writeDeviceByte(std::uint32_t address, std::uint8_t value, tStatus2& status) {
    if (status.isFatal() || withoutWindow(status)) return;
    auto& write = spiPort_->WriteModeRegister;
    auto& prefix = spiPort_->PrefixRegister;
    write.setAddressBitCount(0, &status);
    write.flush(&status, false);
    prefix.writeWriteCommandPrefix(kWriteEnable, &status, 0);
    if (status.isNotFatal()) window_->write8(0, 0, &status);
    waitWhileBusy(status);
    write.setAddressBitCount(kWriteAddressBits, &status);
    write.flush(&status, false);
    prefix.writeWriteCommandPrefix(kWrite, &status, 0);
    if (status.isNotFatal()) window_->write8(address, value, &status);
    waitWhileBusy(status);
}

// Status reads at offset 0, a sleep of one millisecond between them; past 50 sleeps the report, and
// one last read after it.
void tDrevokKDX3EEPROM::waitWhileBusy(tStatus2& status) {
    if (isSimulated() || status.isFatal() || withoutWindow(status)) return;
    std::uint32_t sleeps = 0;
    for (;;) {
        const std::uint8_t chipStatus = window_->read8(0, &status);
        if ((chipStatus & kBusyBit) == 0 || status.isFatal()) return;
        ++sleeps;
        // A sleep that cannot take place shortens the wait only; the count still ends it.
        std::int32_t sleepCode = 0;
        tTimerTimeout<tTimerTimeWasterSleep, tTimerTimebaseEfficient> pause(1, kTimerTimeUnitMilliseconds, 1,
                                                                            &sleepCode);
        pause.waitForTimeout(&sleepCode);
        // A chip that stays busy is reported after the 51st sleep, the first count above
        // kMostSleeps.
        if (sleeps > kMostSleeps) {
            kSource.report(status, nStatusCode::kDeviceStillBusy, kStillBusyLine);
        }
    }
}

void tDrevokKDX3EEPROM::readIntoCache(std::uint32_t address, std::uint32_t count, tStatus2& status) {
    if (status.isFatal()) return;
    if (state_ == kClosed) {
        kSource.report(status, nStatusCode::kNotReadable, kReadIntoCacheStateLine);
        return;
    }
    // The bounds come before the simulated case, so a simulated memory refuses the same ranges. A
    // count of 0 leaves here, which keeps address + count - 1 below from wrapping.
    if (count == 0 || beyondMemory(address, count, kReadIntoCacheBoundLine, status) || isSimulated()) return;
    const bool wasWriting = state_ == kWriting;
    if (wasWriting) open(status);
    for (std::uint32_t i = 0; i < count && status.isNotFatal(); ++i) {
        const std::uint8_t byte = readDeviceByte(address + i, status);
        cache_.setByte(address + i, byte, status);
    }
    // After a full read, image and chip agree over this range, so nothing in it is left to commit.
    cache_.clearDirtyRange(address, address + count - 1, status);
    if (wasWriting) {
        // A fresh status lets the writing state come back even when the read failed.
        tStatus2 local;
        enableWrites(local);
        status.assign(local);
    }
}

// ---- Commit strategy ------------------------------------------------------------------------------

void tDrevokKDX3EEPROM::commit(const std::uint8_t* begin, const std::uint8_t* end, std::uint32_t address,
                               std::uint32_t length, nQXQuarl000::tStatusRef status) {
    // The callback through which commitRange and commitAll reach the chip. The bytes of one call
    // are all written before the first is read back, because reading data needs the other state.
    // Results gather in local and are merged into status at the end.
    if (status.isFatal() || isSimulated()) return;
    tStatus2 local;
    const std::uint32_t count = static_cast<std::uint32_t>(end - begin);
    if (state_ != kWriting) {
        kSource.report(local, nStatusCode::kNotWritable, kCommitStateLine);
    } else if (count != length || begin == nullptr) {
        kSource.report(local, nStatusCode::kMissingObject, kStrategyBoundLine);
    } else if (!beyondMemory(address, count, kStrategyBoundLine, local)) {
        for (std::uint32_t i = 0; i < count && local.isNotFatal(); ++i) writeDeviceByte(address + i, begin[i], local);
        open(local);
        for (std::uint32_t i = 0; i < count && local.isNotFatal(); ++i) {
            // A failed read returns 0; the second check keeps it from also being reported as a
            // mismatch.
            if (readDeviceByte(address + i, local) != begin[i] && local.isNotFatal())
                kSource.report(local, nStatusCode::kCalibrationDataInvalid, kReadBackLine);
        }
        tStatus2 writing;
        // Returns to writing after a failure too, since further calls for the same commit are
        // refused in another state.
        enableWrites(writing);
        local.assign(writing);
    }
    status.merge(local);
}

// ---- Transfers ------------------------------------------------------------------------------------

void tDrevokKDX3EEPROM::readDirect(std::uint32_t address, std::uint32_t length, std::uint8_t* buffer,
                                   tStatus2& status, std::uint32_t byteOrder) {
    if (status.isFatal()) return;
    if (state_ == kClosed) {
        kSource.report(status, nStatusCode::kNotReadable, kReadStateLine);
        return;
    }
    if (length == 0 || beyondMemory(address, length, kReadBoundLine, status)) return;
    if (buffer == nullptr) {
        kSource.report(status, nStatusCode::kMissingObject, kReadBufferLine);
        return;
    }
    if (isSimulated()) {
        std::memset(buffer, 0, length);
        return;
    }
    // Reads the chip even if the image already holds the range, so uncommitted changes there are
    // lost.
    readIntoCache(address, length, status);
    cache_.read(address, address + length - 1, buffer, status);
    verifyTouchedRegions(address, length, status);
    if (status.isNotFatal()) reverseBytes(buffer, length, byteOrder);
}

void tDrevokKDX3EEPROM::writeDirect(std::uint32_t address, std::uint32_t length, const std::uint8_t* data,
                                    tStatus2& status, std::uint32_t byteOrder) {
    if (status.isFatal()) return;
    if (state_ != kWriting) {
        kSource.report(status, nStatusCode::kNotReadable, kWriteStateLine);
        return;
    }
    if (length == 0 || beyondMemory(address, length, kWriteBoundLine, status)) return;
    if (data == nullptr) {
        kSource.report(status, nStatusCode::kMissingObject, kWriteDataLine);
        return;
    }
    if (isSimulated()) return;
    // Image, chip, then checksums: each checksum is computed only once the new bytes are in place.
    writeIntoCache(address, length, data, byteOrder, status);
    cache_.commitRange(*this, address, address + length - 1, status);
    rewriteTouchedChecksums(address, length, status);
}

void tDrevokKDX3EEPROM::load(tStatus2& status) {
    if (status.isFatal()) return;
    if (state_ != kReading) {
        kSource.report(status, nStatusCode::kNotReadable, kLoadStateLine);
        return;
    }
    if (!isSimulated()) readIntoCache(0, size_, status);
}

void tDrevokKDX3EEPROM::commit(tStatus2& status) {
    if (status.isFatal()) return;
    if (state_ != kWriting) {
        kSource.report(status, nStatusCode::kNotWritable, kCommitStateLine);
        return;
    }
    // The changed data goes out before the checksums of its regions are computed and written.
    cache_.commitAll(*this, status);
    if (!hasCalibrationRecord()) return;
    writeRegionChecksum(1, status);
    writeRegionChecksum(0, status);
    writeRegionChecksum(2, status);
}

// ---- Header and checksums -------------------------------------------------------------------------

void tDrevokKDX3EEPROM::readHeader(tStatus2& status) {
    if (status.isFatal() || isSimulated()) return;
    // Works in two open periods: the first fills the image, the second writes or verifies
    // checksums, and the base parses the header in between with the port released. From here on
    // each path ends closed, even if the caller had the memory open.
    open(status);
    readIntoCache(0, size_, status);
    {
        tStatus2 local;
        close(local);
        status.assign(local);
    }
    if (status.isFatal()) return;
    tBaseKDX3EEPROM::readHeader(status);
    open(status);
    if (hasCalibrationRecord()) initializeChecksums(status);
    tStatus2 local;
    close(local);
    status.assign(local);
}

// The stored checksum of region 1 alone decides whether all three regions are written or verified.
// It is taken from the image, which has to be filled first.
void tDrevokKDX3EEPROM::initializeChecksums(tStatus2& status) {
    if (status.isFatal() || !checksumsInUse()) return;
    const std::uint32_t at = regionChecksumAddress(1, status);
    // Low byte first, as writeRegionChecksum stores it: bytes 0x34 and 0x12 give 0x1234.
    const std::uint32_t stored = cache_.readByte(at, status) | std::uint32_t{cache_.readByte(at + 1, status)} << 8;
    if (status.isFatal()) return;
    if (stored == kErased) {
        tStatus2 closed;
        // The port passes through closed on the way to writing and back. If writing fails, the
        // last open does nothing and the memory stays closed; otherwise it ends up reading.
        // checksumsVerified_ is not set on this path.
        close(closed);
        status.assign(closed);
        enableWrites(status);
        writeRegionChecksum(1, status);
        writeRegionChecksum(0, status);
        writeRegionChecksum(2, status);
        tStatus2 closedAgain;
        close(closedAgain);
        status.assign(closedAgain);
        open(status);
        return;
    }
    verifyRegionChecksum(1, status);
    verifyRegionChecksum(0, status);
    verifyRegionChecksum(2, status);
    if (status.isNotFatal()) checksumsVerified_ = 1;
}

// Needs the writing state, because commitRange ends in the strategy form of commit, which refuses
// any other. The two bytes pass through the image, so image and chip receive the same checksum.
void tDrevokKDX3EEPROM::writeRegionChecksum(std::uint32_t region, tStatus2& status) {
    if (status.isFatal() || !checksumsInUse()) return;
    const std::uint16_t crc = computeRegionChecksum(region, status);
    const std::uint32_t at = regionChecksumAddress(region, status);
    if (status.isFatal()) return;
    const std::uint8_t bytes[2] = {static_cast<std::uint8_t>(crc), static_cast<std::uint8_t>(crc >> 8)};
    cache_.write(at, at + 1, bytes, status);
    cache_.commitRange(*this, at, at + 1, status);
}

void tDrevokKDX3EEPROM::rewriteTouchedChecksums(std::uint32_t address, std::uint32_t length, tStatus2& status) {
    std::uint32_t regions[kRegionCount];
    const std::uint32_t count = touchedRegions(address, length, regions);
    for (std::uint32_t i = 0; i < count; ++i) writeRegionChecksum(regions[i], status);
}

}  // namespace nQXVEXOP100
