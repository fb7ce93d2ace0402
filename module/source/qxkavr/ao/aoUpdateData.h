// How the software-timed analog-output transfers read the caller's update data: the 16-bit code at a
// byte offset, copied out (a stride need not keep the codes aligned).
#pragma once

#include <cstdint>
#include <cstring>

namespace nQXVEXOR100::nAOUpdateData {

inline std::int16_t codeAt(const void* data, std::uint64_t offset) {
    std::int16_t code = 0;
    std::memcpy(&code, static_cast<const unsigned char*>(data) + offset, sizeof(code));
    return code;
}

// Whether the settings ask for a software update after each update's values.
template <class tConfig> bool wantsUpdate(const tConfig& config) {
    return config.updateAfterWrite != 0 && config.updateSuppressed == 0;
}

}  // namespace nQXVEXOR100::nAOUpdateData
