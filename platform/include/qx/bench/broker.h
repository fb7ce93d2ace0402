// Test-facing side of the object broker. The module never includes this header.
#pragma once

#include <string>
#include <vector>

namespace qxbench {

// Qualified names of the classes registered now, in the order of their registration.
std::vector<std::string> registeredClassNames();

// Until showClass, a class handle built from this name finds nothing, as if the class were not
// registered (the registration itself stays).
void hideClass(const char* qualifiedName);
void showClass(const char* qualifiedName);

}  // namespace qxbench
