/*
 * Holds the module's version texts and checks a caller's wanted version range against the served
 * one. The version words come from the header, while build date, time and configuration are fixed
 * by the preprocessor when this source is compiled. The check compares whole version words, merges
 * its result into the caller's status, and formats texts for a warning trace line only after a
 * failure.
 */
#include "objects/codegen/qxvexor/version.h"

#include "qxquarl/status/statusCodes.h"
#include "qxquarl/status/tMergeRule.h"

#include <qx/hlog/tTrace.h>

namespace nStatusCode = nQXQuarl000::nStatusCode;

namespace nQXVEXOR100 {
namespace {

#if defined(__SANITIZE_ADDRESS__)
// Tested before NDEBUG, so a sanitizer build that also defines NDEBUG is still named asan.
#define QXVEXOR_BUILD_CONFIGURATION "asan"
#elif defined(NDEBUG)
#define QXVEXOR_BUILD_CONFIGURATION "release"
#else
#define QXVEXOR_BUILD_CONFIGURATION "debug"
#endif
#define QXVEXOR_BUILD_DATE_TIME __DATE__ " " __TIME__

constexpr char kFile[] = "objects/codegen/qxvexor/version";
// Fixed numbers passed to evalCheck() with kFile. They do not follow the lines of this source, so
// edits here leave them unchanged.
constexpr std::uint32_t kLineWithoutComponent = 105;
constexpr std::uint32_t kLineWithComponent = 117;

constexpr const char* kVersionInformation[] = {
    "nQXVersion_CompanyName=qxvexork developers",
    "nQXVersion_LegalCopyright=Copyright qxvexork developers",
    "nQXVersion_ProductName=qxvexork",
    "nQXVersion_OriginalFilename=qxvexork.ko",
    "nQXVersion_FileDescription=kernel-mode runtime of the data-acquisition driver",
    "nQXVersion_ProductVersion=" QXVEXOR_VERSION_TEXT,
    "nQXVersion_FileVersion=" QXVEXOR_VERSION_TEXT,
    "nQXVersion_InternalName=qxvexork",
    "nQXVersion_Comments=built " QXVEXOR_BUILD_DATE_TIME ", " QXVEXOR_BUILD_CONFIGURATION,
    nullptr,
};

}  // namespace

const char kModuleBuildText[] =
    "qxvexork " QXVEXOR_VERSION_TEXT ", built " QXVEXOR_BUILD_DATE_TIME ", " QXVEXOR_BUILD_CONFIGURATION;

void getCurrentVersion(std::int32_t& version) { version = static_cast<std::int32_t>(kCurrentVersion.getWord()); }

void getOldestCompatibleVersion(std::int32_t& version) {
    version = static_cast<std::int32_t>(kOldestCompatibleVersion.getWord());
}

void compareVersion(const tYQVersion& upper, const tYQVersion& lower, std::int32_t& status, const char* component) {
    if (status < 0) return;
    std::int32_t result = 0;
    // The wanted range need only overlap the served one: with 2.0.0a0 to 2.0.0f0 served, a wish
    // for 1.0 to 3.0 passes, as its upper end is not too old and its lower end not too new. An
    // inverted range is caught first, so the later tests can rely on lower not exceeding upper.
    if (upper.getWord() < lower.getWord()) result = nStatusCode::kVersionOrder;
    else if (upper.getWord() < kOldestCompatibleVersion.getWord()) result = nStatusCode::kVersionTooOld;
    else if (lower.getWord() > kCurrentVersion.getWord()) result = nStatusCode::kVersionTooNew;
    if (nQXQuarl000::mayStoreCode(status, result)) status = result;
    if (result == 0) return;

    char upperText[tYQVersion::kTextSize], lowerText[tYQVersion::kTextSize];
    char currentText[tYQVersion::kTextSize], oldestText[tYQVersion::kTextSize];
    upper.toString(upperText);
    lower.toString(lowerText);
    kCurrentVersion.toString(currentText);
    kOldestCompatibleVersion.toString(oldestText);
    const std::uint32_t line = component != nullptr ? kLineWithComponent : kLineWithoutComponent;
    if (!nQXHLOG100::evalCheck("warning", nQXQuarl000::kComponentName, kFile, line,
                               "CHECK(dubStatusIsNonfatal(status))"))
        return;
    nQXHLOG100::tTrace& trace = nQXHLOG100::tTrace::getInstance();
    // The texts are passed lower before upper, the reverse of the parameter order, to fit the
    // "from - to" wording.
    if (component != nullptr)
        trace.putf("version check failed with status = %d. Component '%s' desires the range %s - %s however the "
                   "installed range is %s - %s",
                   status, component, lowerText, upperText, oldestText, currentText);
    else
        trace.putf("version check failed with status = %d. The calling component desires the range %s - %s "
                   "however the installed range is %s - %s",
                   status, lowerText, upperText, oldestText, currentText);
    trace.endl();
}

const char* const* getVersionInformation() { return kVersionInformation; }

}  // namespace nQXVEXOR100
