// Test-facing side of the object broker. The module never includes this header.
#pragma once

#include <string>
#include <vector>

namespace qxbench {

// Qualified names of the classes registered now, in the order of their registration.
std::vector<std::string> registeredClassNames();

}  // namespace qxbench
