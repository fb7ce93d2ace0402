/*
 * Moves power-up states between records in memory and two tables of the calibration storage.
 * Writing and reading follow one path: check the status and the storage, enable writes or open,
 * pass each state through writeItem or readItem, then close, also when the first step failed.
 * Masks are inverted in both directions, and state 0 is treated as a port-wide word while the
 * others are cut to a byte. Reads fill the member records that callers get a pointer to, so a
 * later read changes what an earlier caller sees.
 */
#include "source/qxkavr/kdx3/dio/tZenkProgPowerupPrimitive.h"

#include "source/qxkavp/eeprom/tEEPROM.h"
#include "source/qxkavrlp/tDeviceCaps.h"

#include "qxquarl/status/statusCodes.h"
#include "qxquarl/status/tReportSource.h"
#include "qxquarl/status/tStatusRef.h"

namespace nQXVEXOR100 {

namespace {

using nQXHLOG100::tStatus2;
using namespace nQXQuarl000::nStatusCode;

constexpr nQXQuarl000::tReportSource kSource("qxkavr/kdx3/dio/tZenkProgPowerupPrimitive");

// Item 0 is a 32-bit word, the others one byte.
std::uint32_t itemSize(std::uint32_t index) { return index == 0 ? 4 : 1; }

}  // namespace

// Being noexcept, this may return null, and the new expression then skips the constructor and
// yields null. The caller has to test the pointer or the status before using the object.
void* tZenkProgPowerupPrimitive::operator new(std::size_t size, tStatus2& status) noexcept {
    if (status.isFatal()) return nullptr;
    std::int32_t code = 0;
    void* memory = _memNewUsingCRT(size, 0, &code);
    // A negative code from the allocator is kept as the more exact cause; otherwise out of memory
    // is merged, so a failed allocation is reported either way.
    if (memory == nullptr) nQXQuarl000::tStatusRef(status).merge(code < 0 ? code : kOutOfMemory);
    return memory;
}

// The clamped count bounds the read loop over states_, so it must not exceed kMaxStates. The
// storage and the caps row are only borrowed: the destructor frees neither, and both must outlive
// this object.
tZenkProgPowerupPrimitive::tZenkProgPowerupPrimitive(nQXVEXOP100::tEEPROM* eeprom,
                                                     const nQXVEXORLP100::tDeviceCaps* caps, std::int32_t count)
    : states_{}, count_(count < 0                                       ? 0
                        : count > static_cast<std::int32_t>(kMaxStates) ? kMaxStates
                                                                        : static_cast<std::uint32_t>(count)),
      eeprom_(eeprom), caps_(caps) {}

std::uint32_t tZenkProgPowerupPrimitive::portWidthMask() const {
    // A row without a digital port keeps every bit.
    std::uint32_t lines = 32;
    // Each pointer is tested before the next is followed. Port 0 alone matters, because only item
    // 0 is wider than a byte.
    if (caps_ != nullptr && caps_->digitalIO != nullptr && caps_->digitalIO->ports != nullptr &&
        caps_->digitalIO->ports[0] != nullptr)
        lines = caps_->digitalIO->ports[0]->lineCount;
    if (lines == 32) return 0xFFFFFFFFu;
    if (lines == 16) return 0xFFFFu;
    return 0xFFu;
}

void tZenkProgPowerupPrimitive::writeItem(std::uint32_t table, std::uint32_t index, std::uint32_t word,
                                          tStatus2& status) {
    // Little-endian, like all calibration data.
    const std::uint8_t bytes[4] = {static_cast<std::uint8_t>(word), static_cast<std::uint8_t>(word >> 8),
                                   static_cast<std::uint8_t>(word >> 16), static_cast<std::uint8_t>(word >> 24)};
    // For an index above 0 only bytes[0] is stored: the word 0x1234 at index 1 is written as 0x34.
    eeprom_->writeTableItem(table, index, bytes, itemSize(index), status);
}

std::uint32_t tZenkProgPowerupPrimitive::readItem(std::uint32_t table, std::uint32_t index, tStatus2& status) {
    // Zeroed first, because a one-byte item fills bytes[0] only; a stored 0xA5 then comes back as
    // 0x000000A5.
    std::uint8_t bytes[4] = {};
    eeprom_->readTableItem(table, index, bytes, itemSize(index), status);
    return static_cast<std::uint32_t>(bytes[0]) | static_cast<std::uint32_t>(bytes[1]) << 8 |
           static_cast<std::uint32_t>(bytes[2]) << 16 | static_cast<std::uint32_t>(bytes[3]) << 24;
}

void tZenkProgPowerupPrimitive::close(tStatus2& status) {
    // The storage is closed with a fresh status, so an error already in the caller's status is not
    // passed into the close; the outcome is handed over afterwards.
    tStatus2 local;
    eeprom_->close(local);
    status.assign(local);
}

void tZenkProgPowerupPrimitive::writePowerupStates(const nQXGYB000::tProgPowerupState* states, std::uint32_t count,
                                                   tStatus2& status) {
    if (status.isFatal()) return;
    if (eeprom_ == nullptr) {
        kSource.report(status, kMissingObject, kWriteWithoutStorageLine);
        return;
    }
    // The count comes from outside: never more states than the device has, nor than were given.
    if (count > count_ || (states == nullptr && count != 0)) {
        kSource.report(status, kInvalidArgument, kTooManyStatesLine);
        return;
    }
    eeprom_->enableWrites(status);
    if (status.isFatal()) {
        close(status);
        return;
    }
    const std::uint32_t width = portWidthMask();
    for (std::uint32_t i = 0; i < count; ++i) {
        const nQXGYB000::tProgPowerupState& state = states[i];
        // An absent state is skipped in both tables, so this call writes nothing over its stored
        // items.
        if (state.present == 0) continue;
        // With enableMask 0x0F, state 1 stores 0xF0, and reading inverts that back to 0x0F. The
        // cut after the inversion drops the high ones that ~ creates.
        const std::uint32_t mask = i == 0 ? ~state.enableMask & width : ~state.enableMask & 0xFFu;
        // State 0's value is stored uncut; readPowerupStates cuts it to the port width.
        const std::uint32_t value = i == 0 ? state.value : state.value & 0xFFu;
        writeItem(kMaskTable, i, mask, status);
        writeItem(kValueTable, i, value, status);
    }
    // Commit only when no item write failed; the close below runs in both cases.
    if (status.isNotFatal()) eeprom_->commit(status);
    close(status);
}

const nQXGYB000::tProgPowerupState* tZenkProgPowerupPrimitive::readPowerupStates(std::uint32_t* count,
                                                                                 tStatus2& status) {
    if (status.isFatal()) return nullptr;
    if (eeprom_ == nullptr) {
        kSource.report(status, kMissingObject, kReadWithoutStorageLine);
        return nullptr;
    }
    eeprom_->open(status);
    if (status.isFatal()) {
        close(status);
        // The records are returned as the last read left them and *count is not set, so the caller
        // must look at the status and not only at the pointer.
        return states_;
    }
    if (count != nullptr) *count = count_;
    const std::uint32_t width = portWidthMask();
    for (std::uint32_t i = 0; i < count_; ++i) {
        nQXGYB000::tProgPowerupState& state = states_[i];
        // Every record read is marked present, so the array can be handed back to
        // writePowerupStates without a state being skipped.
        state.present = 1;
        const std::uint32_t mask = readItem(kMaskTable, i, status);
        state.enableMask = i == 0 ? ~mask & width : ~mask & 0xFFu;
        const std::uint32_t value = readItem(kValueTable, i, status);
        state.value = i == 0 ? value & width : value;
    }
    close(status);
    return states_;
}

}  // namespace nQXVEXOR100
