/*
 * Drives one bank through its registers in map_ and a counted reference on a shared status-push
 * group. setSettings only stores; commit turns the stored updateMode into the flag and, for mode
 * 0, a group reference; uncommit gives the reference back and clears the flag. holdsReference_
 * ties the two together and keeps repeated calls from counting twice. The map and wrapper are
 * borrowed and must outlive the calls that use them.
 */
#include "source/qxkavp/tarvel/tAOBankPrimitive.h"

#include "qxkdx3/helperSequences.h"
#include "qxquarl/status/statusCodes.h"
#include "qxquarl/status/tReportSource.h"
#include "source/qxkavp/kdx3/allocateOrReport.h"

#include <qx/dub/memory.h>

namespace nQXVEXOP100 {

using namespace nQXKDX3100::nHelperSequence;
namespace nCode = nQXQuarl000::nStatusCode;

namespace {

constexpr nQXQuarl000::tReportSource kSource("source/qxkavp/tarvel/tAOBankPrimitive");
constexpr std::uint32_t kAllocationLine = 24;
constexpr std::uint32_t kBadBankLine = 41;
constexpr std::uint32_t kMissingLine = 52;
constexpr std::uint32_t kStrobeMask = 0xFFFF;

}  // namespace

// The noexcept matters: a null result then makes the new expression skip the constructor and yield
// null.
void* tAOBankPrimitive::operator new(std::size_t size, tStatus2& status) noexcept {
    return allocateOrReport(size, 4, status, kSource, kAllocationLine);
}

void tAOBankPrimitive::operator delete(void* memory) noexcept { _memDelete(memory); }

tAOBankPrimitive::tAOBankPrimitive(nQXVEXORLP100::tTarvel* map, std::uint32_t bank,
                                   tRefCountingStatusPushMemManagerWrapper* wrapper, tStatus2& status)
    : map_(map), bank_(bank), settings_(), wrapper_(wrapper), holdsReference_(false) {
    if (status.isFatal()) return;
    if (bank_ >= kBanks) {
        kSource.report(status, nCode::kInvalidArgument, kBadBankLine);
        return;
    }
    if (!isUsable(status)) return;
    settings_.updateMode = 0;
    writeHardwareTimedFlag(status);
}

tAOBankPrimitive::~tAOBankPrimitive() = default;

// Asked again by the methods that touch the hardware, because an object whose constructor reported
// an error still exists; the bank test keeps the register index below 16.
bool tAOBankPrimitive::isUsable(tStatus2& status) const {
    if (map_ != nullptr && wrapper_ != nullptr && bank_ < kBanks) return true;
    kSource.report(status, nCode::kMissingObject, kMissingLine);
    return false;
}

void tAOBankPrimitive::setSettings(const nQXVEXOR100::tAOBankConfig& settings, tStatus2& status) {
    if (status.isFatal()) return;
    settings_ = settings;
}

void tAOBankPrimitive::writeHardwareTimedFlag(tStatus2& status) {
    if (status.isFatal() || !isUsable(status)) return;
    auto& flag = map_->AO_BankHwTimed_t[bank_];
    // Mode 0 gives flag 0 and mode 1 gives flag 1; another value also gives 0, but commit takes no
    // reference for it.
    storeAndForceOnChange(flag, settings_.updateMode == 1 ? 1u : 0u, &status);
}

void tAOBankPrimitive::commit(tStatus2& status) {
    if (status.isFatal()) return;
    writeHardwareTimedFlag(status);
    if (!status.isFatal() && isSoftwareTimed()) {
        if (!holdsReference_) {
            // On a clean status the wrapper counts the reference even when the enable fails, so
            // that the release below disables the group again.
            wrapper_->acquireGroup(kGroup, status);
            holdsReference_ = true;
        }
        wrapper_->setGroupControlBit(kGroup, status);
    }
    if (status.isFatal()) {
        // uncommit returns at once on a fatal status, so the undo needs its own; the caller keeps
        // the first error in status.
        tStatus2 local;
        uncommit(local);
    }
}

void tAOBankPrimitive::uncommit(tStatus2& status) {
    if (status.isFatal() || !isUsable(status)) return;
    if (holdsReference_) {
        // Cleared before the release, so a release that fails is not tried a second time.
        holdsReference_ = false;
        wrapper_->releaseGroup(kGroup, status);
        if (status.isFatal()) return;
    }
    storeAndForceOnChange(map_->AO_BankHwTimed_t[bank_], 0u, &status);
}

void tAOBankPrimitive::writeBankMask(std::uint32_t mask, tStatus2& status) {
    if (status.isFatal() || !isUsable(status)) return;
    map_->AO_SwUpdateStrobe_t[bank_].writeRegister(mask & kStrobeMask, &status);
}

nQXVEXORLP100::tTarvel* tAOBankPrimitive::getRegisterMap(tStatus2& status) const {
    return status.isFatal() ? nullptr : map_;
}

std::uint32_t* tAOBankPrimitive::getStatusPushData(tStatus2& status) const {
    if (status.isFatal() || !isUsable(status)) return nullptr;
    return wrapper_->getGroupEntriesAddress(kGroup, status);
}

nQXKDX3100::tKDX3PageList* tAOBankPrimitive::getStatusPushMemory(std::uint32_t* offset, tStatus2& status) const {
    if (status.isFatal() || !isUsable(status)) return nullptr;
    nQXKDX3100::tKDX3PageList* const table = wrapper_->getTableMemory(status);
    const std::uint32_t at = wrapper_->getGroupOffset(kGroup, status);
    // Tested once both values are fetched, so table and offset are handed out together or not at
    // all.
    if (status.isFatal()) return nullptr;
    if (offset != nullptr) *offset = at;
    return table;
}

}  // namespace nQXVEXOP100
