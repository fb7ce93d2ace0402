// Assertion reporting of the abstraction layer: the report line on the module-wide trace, and the
// debug break that halts for every level but "warning".
#pragma once

#include <cstdint>

namespace nQXVEXOR100::nQXADUB000 {

// Level number of every assertion line.
inline constexpr std::uint32_t kAssertionLevelNumber = 105;

// "ASSERTION FAILED: " for level "default", "ASSERTION WARNING: " for "warning", otherwise
// "ASSERTION FAILED (<level>): ", then the message. Nothing while the module is not loaded.
void reportAssertion(const char* level, const char* component, std::uint32_t version, std::uint32_t line,
                     const char* file, const char* message);

// Halts with "ADUB debug break" unless the level is "warning".
void debugBreak(const char* level);

}  // namespace nQXVEXOR100::nQXADUB000
