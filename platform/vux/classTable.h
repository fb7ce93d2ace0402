// Internal to the platform: the broker's table of registered classes, by qualified name.
#pragma once

#include <qx/vux/tClassImplementation.h>

#include <string>
#include <vector>

namespace nQXVUX100::detail {

// Adds a class under a copy of its name; on success *storedName points to the copy. Returns 0,
// qxstatus::kOutOfMemory when the entry cannot be allocated, or kClassNameTaken.
std::int32_t addClass(tClassImplementation* implementation, const char* qualifiedName, const char** storedName);
void removeClass(const tClassImplementation* implementation);
tClassImplementation* findClass(const char* qualifiedName);
std::vector<std::string> classNames();

}  // namespace nQXVUX100::detail
