/*
 * Passes reservations and releases on to the pool in masked_ if there is one, and otherwise to
 * strategy_. An error already in the status ends either call before anything is forwarded, while a
 * warning does not. With neither target set, both calls report kNullArgument.
 */
#include "../statusCodes.h"

#include <qx/wof/tImmedDigResourcePool.h>

namespace nQXWOF100 {

// Casts are asked for by the address of this member, so its null value does not matter.
void* tImmedDigResourcePool::___classID = nullptr;

namespace {
constexpr char kFile[] = "wof/tImmedDigResourcePool";

void reportMissingStrategy(nQXHLOG100::tStatus2& status, std::uint32_t line) {
    if (status.code < 0) return;
    nQXHLOG100::tStatus2::_setCode(&status, qxstatus::kNullArgument, "wof", kFile, line, nullptr);
}
}  // namespace

bool tImmedDigResourcePool::reserve(const nQXVEN100::iResourceIdentifier* identifier, nQXHLOG100::tStatus2& status) {
    if (status.code < 0) return false;
    if (masked_ != nullptr) return masked_->reserve(identifier, status);
    if (strategy_ == nullptr) {
        reportMissingStrategy(status, 19);
        return false;
    }
    return static_cast<nQXVEN100::iReservationStrategy*>(strategy_)->reserve(identifier, status);
}

// A caller that must give a resource back after a failure has to pass a fresh status, since an
// error in it stops the release here.
void tImmedDigResourcePool::release(const nQXVEN100::iResourceIdentifier* identifier, nQXHLOG100::tStatus2& status) {
    if (status.code < 0) return;
    if (masked_ != nullptr) {
        masked_->release(identifier, status);
        return;
    }
    if (strategy_ == nullptr) {
        reportMissingStrategy(status, 28);
        return;
    }
    static_cast<nQXVEN100::iReservationStrategy*>(strategy_)->release(identifier, status);
}

}  // namespace nQXWOF100
