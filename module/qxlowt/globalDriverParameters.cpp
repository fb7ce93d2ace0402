/*
 * Holds one parameter cache and its provider as module objects, built by the initialiser and
 * reached by both accessors through a single lookup that turns an absent cache into an error. A
 * status that is already fatal ends an accessor before the lookup.
 */
#include "qxlowt/globalDriverParameters.h"

#include "qxlowt/impl/tGlobalDriverParametersImpl.h"
#include "qxlowt/impl/tNoopDriverParametersDataProvider.h"
#include "qxquarl/status/statusCodes.h"
#include "yqMain/tModuleObject.h"

namespace nStatusCode = nQXQuarl000::nStatusCode;

namespace {

tModuleObject<nQXLOWT100::tNoopDriverParametersDataProvider> gProvider;
tModuleObject<nQXLOWT100::tGlobalDriverParametersImpl> gParameters;

constexpr char kFile[] = "qxlowt/globalDriverParameters";

// The module's cache, or null with -50004 when it is not built.
nQXLOWT100::tGlobalDriverParametersImpl* parameters(nQXHLOG100::tStatus2& status) {
    auto* cache = gParameters.get();
    if (cache == nullptr) status.setCode(nStatusCode::kMissingObject, nQXQuarl000::kComponentName, kFile, 0);
    return cache;
}

}  // namespace

void initGlobalDriverParameters() {
    // The provider has to exist first, because the cache is handed its pointer.
    gProvider.build();
    gParameters.build(gProvider.get());
}

void setGlobalDriverParameter(const wchar_t* name, std::int32_t value, nQXHLOG100::tStatus2& status) {
    if (status.isFatal()) return;
    if (auto* cache = parameters(status)) cache->setParameter(name, value, status);
}

void getGlobalDriverParameter(const wchar_t* name, std::int32_t defaultValue, std::int32_t* value,
                              nQXHLOG100::tStatus2& status, bool refresh, void* context) {
    if (status.isFatal()) return;
    // On a fatal status or an absent cache, *value is not written, not even with defaultValue.
    if (auto* cache = parameters(status)) cache->getParameter(name, defaultValue, value, status, refresh, context);
}
