// The module's version record: its version word and text, the version checks it exports, and the
// version-information texts.
#pragma once

#include <qx/yq/tYQVersion.h>

#include <cstdint>

namespace nQXVEXOR100 {

// 2.0.0f0: the final release of 2.0.0. The text below must match the word.
inline constexpr tYQVersion kCurrentVersion = tYQVersion::make(2, 0, 0, 3, 0);
#define QXVEXOR_VERSION_TEXT "2.0.0f0"
// The oldest version whose callers this module still serves: 2.0.0a0.
inline constexpr tYQVersion kOldestCompatibleVersion = tYQVersion(0x02004000);

// The build text of the load and unload events: version, build date and time, build configuration.
extern const char kModuleBuildText[];

void getCurrentVersion(std::int32_t& version);
void getOldestCompatibleVersion(std::int32_t& version);

// Checks that the range lower..upper a caller wants is served by oldest compatible..current.
// Codes, the first that applies: -50000 upper below lower, -50253 upper below the oldest
// compatible version, -50252 lower above the current version. A failure goes into the status under
// the merge rule and, as the status then holds an error, is explained in one warning trace line.
void compareVersion(const tYQVersion& upper, const tYQVersion& lower, std::int32_t& status, const char* component);

// Nine "nQXVersion_<key>=<value>" texts (company, legal notice, product name, file name, file
// description, product version, file version, internal name, comments), then a null pointer.
const char* const* getVersionInformation();

}  // namespace nQXVEXOR100
