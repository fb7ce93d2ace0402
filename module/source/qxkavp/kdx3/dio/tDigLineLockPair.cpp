/*
 * Opens, pairs and closes the two locks; taking both either succeeds completely or leaves neither
 * held, so a false return needs no release.
 */
#include "source/qxkavp/kdx3/dio/tDigLineLockPair.h"

#include "qxquarl/status/statusCodes.h"
#include "qxquarl/status/tReportSource.h"

namespace nQXVEXOP100 {

namespace {

constexpr iSync::tParam kLockParameters{1, iSync::kLock, 0, 0, 0};

}  // namespace

tDigLineLockPair::~tDigLineLockPair() {
    syncClose(b_, nullptr);
    syncClose(a_, nullptr);
}

void tDigLineLockPair::open(nQXHLOG100::tStatus2& status) {
    std::int32_t code = 0;
    a_ = syncOpen(kLockParameters, &code);
    b_ = syncOpen(kLockParameters, &code);
    // Both opens share one code: a negative one is merged as it is, and a missing lock without one
    // counts as out of memory.
    if (a_ == nullptr || b_ == nullptr)
        nQXQuarl000::tStatusRef(status).merge(code < 0 ? code : nQXQuarl000::nStatusCode::kOutOfMemory);
}

bool tDigLineLockPair::acquireBoth() {
    if (!acquire(a_)) return false;
    if (acquire(b_)) return true;
    release(a_);
    return false;
}

void tDigLineLockPair::releaseBoth() {
    release(b_);
    release(a_);
}

}  // namespace nQXVEXOP100
