/*
 * Serves named 32-bit values from a sorted cache, falling back to a provider and then to the
 * caller's default. Both public calls pass through enter, which settles the status and the
 * arguments before the lock is touched, and then hold the lock until they return, provider call
 * included. Set values and provider values reach the cache through the same helper.
 */
#include "qxlowt/impl/tGlobalDriverParametersImpl.h"

#include "qxadub/protons/synchronization/tAutoLock.h"
#include "qxquarl/status/statusCodes.h"

namespace nStatusCode = nQXQuarl000::nStatusCode;

namespace nQXLOWT100 {
namespace {

constexpr char kFile[] = "qxlowt/impl/tGlobalDriverParametersImpl";
constexpr std::uint32_t kSetLine = 66;
constexpr std::uint32_t kGetLine = 38;

using tHeldLock = nQXVEXOR100::nQXADUB000::tAutoLock<nQXKDX3100::tADUBMutex>;

}  // namespace

// status_ must stay declared ahead of lock_, whose constructor receives it.
tGlobalDriverParametersImpl::tGlobalDriverParametersImpl(iGlobalDriverParametersDataProvider* provider)
    : status_(), lock_(status_), provider_(provider), cache_() {}

void tGlobalDriverParametersImpl::setParameter(const wchar_t* name, std::int32_t value,
                                               nQXHLOG100::tStatus2& status) {
    if (!enter(name, &value, status, kSetLine)) return;
    tHeldLock held(lock_);
    cache(name, value, status);
}

void tGlobalDriverParametersImpl::getParameter(const wchar_t* name, std::int32_t defaultValue, std::int32_t* value,
                                               nQXHLOG100::tStatus2& status, bool refresh, void* context) {
    if (!enter(name, value, status, kGetLine)) return;
    tHeldLock held(lock_);
    if (!refresh) {
        if (const std::int32_t* cached = cache_.find(name)) {
            *value = *cached;
            return;
        }
    }
    if (provider_ != nullptr && provider_->getValue(context, name, value, status)) {
        // A value that comes with a fatal status is not cached; an older entry under the name, if
        // any, stays.
        if (status.isNotFatal()) cache(name, *value, status);
        return;
    }
    *value = defaultValue;
}

bool tGlobalDriverParametersImpl::enter(const wchar_t* name, const std::int32_t* value, nQXHLOG100::tStatus2& status,
                                        std::uint32_t line) {
    if (status.isFatal()) return false;
    // A code left from construction is passed on first; the call ends here only if that makes the
    // status fatal.
    if (status_.code != 0)
        status.setCode(static_cast<std::int32_t>(status_.code), nQXQuarl000::kComponentName, kFile, line);
    if (status.isFatal()) return false;
    // The name and the place for the value come from outside the module.
    if (name == nullptr || value == nullptr) {
        status.setCode(nStatusCode::kMissingObject, nQXQuarl000::kComponentName, kFile, line);
        return false;
    }
    return true;
}

void tGlobalDriverParametersImpl::cache(const wchar_t* name, std::int32_t value, nQXHLOG100::tStatus2& status) {
    // In getParameter *value is already filled by now, so a failed store costs the caller only the
    // cached copy.
    if (!cache_.store(name, value)) status.setCode(nStatusCode::kOutOfMemory, nQXQuarl000::kComponentName, "", 0);
}

}  // namespace nQXLOWT100
