// Named driver parameters: 32-bit values under wide-text names, fetched from a data provider and
// cached. Every lookup and update runs under a recursive lock, so a provider may call back in.
#pragma once

#include "qxlowt/iGlobalDriverParametersDataProvider.h"
#include "qxlowt/impl/tDriverParameterMap.h"
#include "qxadub/protons/status/tStatus.h"
#include "qxkdx3/tADUBMutex.h"

namespace nQXLOWT100 {

class tGlobalDriverParametersImpl {
public:
    // The provider is not owned. A lock that could not be built is reported by every later call.
    explicit tGlobalDriverParametersImpl(iGlobalDriverParametersDataProvider* provider);
    ~tGlobalDriverParametersImpl() = default;
    tGlobalDriverParametersImpl(const tGlobalDriverParametersImpl&) = delete;
    tGlobalDriverParametersImpl& operator=(const tGlobalDriverParametersImpl&) = delete;

    void setParameter(const wchar_t* name, std::int32_t value, nQXHLOG100::tStatus2& status);

    // *value gets the cached value, or, when there is none or refresh is asked for, the provider's
    // value, or the default when the provider has none. Only values that were set or that the
    // provider gave are cached: a default belongs to its caller.
    void getParameter(const wchar_t* name, std::int32_t defaultValue, std::int32_t* value,
                      nQXHLOG100::tStatus2& status, bool refresh, void* context);

private:
    // Steps common to both operations: false when the call must end here.
    bool enter(const wchar_t* name, const std::int32_t* value, nQXHLOG100::tStatus2& status, std::uint32_t line);
    void cache(const wchar_t* name, std::int32_t value, nQXHLOG100::tStatus2& status);

    // The cache's own record: a lock that could not be built leaves its -52000 here.
    nQXVEXOR100::nQXADUBS100::tStatus status_;
    nQXKDX3100::tADUBMutex lock_;
    iGlobalDriverParametersDataProvider* provider_;
    tDriverParameterMap cache_;
};

}  // namespace nQXLOWT100
