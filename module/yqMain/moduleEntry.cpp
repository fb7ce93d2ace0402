/*
 * Ties the module's load and unload to the platform, with yqMain as the event callback. Both
 * entries share one static module record, which init fills and registers and cleanup hands back to
 * unregister.
 */
#include "yqMain/moduleEntry.h"

#include "objects/codegen/qxvexor/version.h"
#include "qxquarl/status/statusCodes.h"
#include "yqMain/yqMain.h"

#include <qx/dub/module.h>

namespace nStatusCode = nQXQuarl000::nStatusCode;

namespace {

// Negated Linux error numbers (ENOMEM and ENODEV), the form in which a module's init reports
// failure.
constexpr int kKernelOutOfMemory = -12;
constexpr int kKernelNoDevice = -19;

constexpr char kFileName[] = "qxvexork.ko";
// One line: the module version, the build date and time, the build configuration.
constexpr const char* kBuildText = nQXVEXOR100::kModuleBuildText;
constexpr char kComponentName[] = "yqMain";

_tLibLinuxModuleInfo gModuleInfo;

}  // namespace

int nQXDUB100_cwepcbInitModule(void* firstArgument, void* secondArgument) {
    pkgModulePackageEventLog(0, kFileName, kBuildText, kComponentName, &yqMain);
    gModuleInfo.firstArgument = firstArgument;
    gModuleInfo.secondArgument = secondArgument;
    // Set before registration, because registering already sends the load event.
    gModuleInfo.eventCallback = &yqMain;
    std::int32_t status = 0;
    libRegisterModuleWithQXDUB(&gModuleInfo, &status);
    // A positive status counts as success; only negative codes fail the load.
    if (status >= 0) return 0;
    return status == nStatusCode::kOutOfMemory ? kKernelOutOfMemory : kKernelNoDevice;
}

void nQXDUB100_cwepcbCleanupModule(void) {
    // Required by the call but not evaluated: cleanup returns nothing, and the unload event is
    // logged either way.
    std::int32_t status = 0;
    libUnregisterModuleWithQXDUB(&gModuleInfo, &status);
    pkgModulePackageEventLog(1, kFileName, kBuildText, kComponentName, &yqMain);
}
