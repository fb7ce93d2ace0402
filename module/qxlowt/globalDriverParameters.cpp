#include "qxlowt/globalDriverParameters.h"

#include "qxlowt/impl/tGlobalDriverParametersImpl.h"
#include "qxlowt/impl/tNoopDriverParametersDataProvider.h"
#include "qxlowt/tModuleObject.h"

namespace nQXLOWT100 {
namespace {

tModuleObject<tNoopDriverParametersDataProvider> gProvider;
tModuleObject<tGlobalDriverParametersImpl> gParameters;

constexpr char kFile[] = "qxlowt/globalDriverParameters";
constexpr std::int32_t kMissingObject = -50004;

// The module's cache, or null with -50004 when it is not built.
tGlobalDriverParametersImpl* parameters(nQXHLOG100::tStatus2& status) {
    tGlobalDriverParametersImpl* cache = gParameters.get();
    if (cache == nullptr) status.setCode(kMissingObject, nQXQuarl000::kComponentName, kFile, 0);
    return cache;
}

}  // namespace

void* constructNoopDriverParametersDataProvider() { return gProvider.construct(); }
void destroyNoopDriverParametersDataProvider(void*) { gProvider.destroy(); }
void* constructGlobalDriverParameters() { return gParameters.construct(gProvider.get()); }
void destroyGlobalDriverParameters(void*) { gParameters.destroy(); }

}  // namespace nQXLOWT100

void setGlobalDriverParameter(const wchar_t* name, std::int32_t value, nQXHLOG100::tStatus2& status) {
    if (status.isFatal()) return;
    if (auto* cache = nQXLOWT100::parameters(status)) cache->setParameter(name, value, status);
}

void getGlobalDriverParameter(const wchar_t* name, std::int32_t defaultValue, std::int32_t* value,
                              nQXHLOG100::tStatus2& status, bool refresh, void* context) {
    if (status.isFatal()) return;
    if (auto* cache = nQXLOWT100::parameters(status)) cache->getParameter(name, defaultValue, value, status, refresh, context);
}
