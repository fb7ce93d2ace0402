/*
 * Spreads reservations over a list of equal sub-pools. Reserving and releasing both cast the
 * identifier to its number form and then act through the index it carries. A walk over the
 * sub-pools writes that index, and release reads it back to find the sub-pool to free. The pool
 * itself keeps no record of holders, so the identifier that was reserved must also be the one
 * released.
 */
#include "source/qxkavr/pools/tInterchangeableResourcePool.h"

#include "source/qxkavr/tMutableNumberIdentifier.h"

#include "qxquarl/status/statusCodes.h"
#include "qxquarl/status/tReportSource.h"

namespace nQXVEXOR100 {
namespace {

constexpr nQXQuarl000::tReportSource kSource("qxkavr/pools/tInterchangeableResourcePool");
using namespace nQXQuarl000::nStatusCode;

}  // namespace

const tMutableNumberIdentifier*
tInterchangeableResourcePool::numberIdentifier(const nQXVEN100::iResourceIdentifier* identifier,
                                               nQXHLOG100::tStatus2& status) {
    std::int32_t code = 0;
    const auto* number = nQXTEXHUN110::dynamicCast<const tMutableNumberIdentifier>(identifier, code);
    if (number == nullptr) status.setCode(code, "", "", 0);
    return number;
}

nQXVEN100::iLeafResourcePool* tInterchangeableResourcePool::chosen(const tMutableNumberIdentifier& identifier,
                                                                   nQXHLOG100::tStatus2& status) const {
    const std::int32_t index = identifier.getChosenIndex();
    // With three sub-pools, 0 to 2 pass while 3 and -1 are refused. A null entry is an error here,
    // although the walk in reserve skips it.
    if (index < 0 || static_cast<std::uint32_t>(index) >= count_ || subPools_[index] == nullptr) {
        kSource.report(status, kOutOfRange, kLineBadIndex);
        return nullptr;
    }
    return subPools_[index];
}

bool tInterchangeableResourcePool::reserve(const nQXVEN100::iResourceIdentifier* identifier,
                                           nQXHLOG100::tStatus2& status) {
    if (status.isFatal()) return false;
    const tMutableNumberIdentifier* number = numberIdentifier(identifier, status);
    if (number == nullptr) return false;
    if (number->getChosenIndex() != -1) {
        nQXVEN100::iLeafResourcePool* pool = chosen(*number, status);
        return pool != nullptr && pool->reserve(identifier, status);
    }
    for (std::uint32_t i = 0; i < count_; ++i) {
        if (subPools_[i] == nullptr) continue;
        // A fresh status for each try keeps a refusal by one sub-pool out of the caller's status
        // when a later one grants.
        nQXHLOG100::tStatus2 local;
        if (subPools_[i]->reserve(identifier, local) && !local.isFatal()) {
            // Without the recorded index, release would find -1 and be refused. If sub-pool 0 is
            // reserved and 1 grants, the identifier now holds 1.
            number->setChosenIndex(static_cast<std::int32_t>(i));
            status.assign(local);
            return true;
        }
        if (local.getCode() != kResourceReserved) {
            status.assign(local);
            return false;
        }
    }
    // An empty list, or one with only null entries, ends here too.
    kSource.report(status, kResourceReserved, kLineAllReserved);
    return false;
}

void tInterchangeableResourcePool::release(const nQXVEN100::iResourceIdentifier* identifier,
                                           nQXHLOG100::tStatus2& status) {
    if (status.isFatal()) return;
    const tMutableNumberIdentifier* number = numberIdentifier(identifier, status);
    if (number == nullptr) return;
    if (nQXVEN100::iLeafResourcePool* pool = chosen(*number, status)) pool->release(identifier, status);
}

bool tInterchangeableResourcePool::isPartiallyReserved(nQXHLOG100::tStatus2& status) const {
    for (std::uint32_t i = 0; i < count_; ++i)
        if (subPools_[i] != nullptr && subPools_[i]->isPartiallyReserved(status)) return true;
    return false;
}

}  // namespace nQXVEXOR100
