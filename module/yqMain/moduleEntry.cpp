#include "yqMain/moduleEntry.h"

#include "yqMain/yqMain.h"

#include <qx/dub/module.h>

namespace {

constexpr std::int32_t kOutOfMemory = -50352;
constexpr int kKernelOutOfMemory = -12;
constexpr int kKernelNoDevice = -19;

#if defined(__SANITIZE_ADDRESS__)
#define QX_BUILD_CONFIGURATION "asan"
#elif defined(NDEBUG)
#define QX_BUILD_CONFIGURATION "release"
#else
#define QX_BUILD_CONFIGURATION "debug"
#endif

constexpr char kFileName[] = "qxvexork.ko";
// One line: the module version, the build date and time, the build configuration.
constexpr char kBuildText[] = "qxvexork 2.0.0f0, built " __DATE__ " " __TIME__ ", " QX_BUILD_CONFIGURATION;
constexpr char kComponentName[] = "yqMain";

_tLibLinuxModuleInfo gModuleInfo;

}  // namespace

int nQXDUB100_cwepcbInitModule(void* firstArgument, void* secondArgument) {
    pkgModulePackageEventLog(0, kFileName, kBuildText, kComponentName, &yqMain);
    gModuleInfo.firstArgument = firstArgument;
    gModuleInfo.secondArgument = secondArgument;
    gModuleInfo.eventCallback = &yqMain;
    std::int32_t status = 0;
    libRegisterModuleWithQXDUB(&gModuleInfo, &status);
    if (status >= 0) return 0;
    return status == kOutOfMemory ? kKernelOutOfMemory : kKernelNoDevice;
}

void nQXDUB100_cwepcbCleanupModule(void) {
    std::int32_t status = 0;
    libUnregisterModuleWithQXDUB(&gModuleInfo, &status);
    pkgModulePackageEventLog(1, kFileName, kBuildText, kComponentName, &yqMain);
}
