// Test-facing side of the chip resource library's PLL factory. The module never includes this header.
#pragma once

#include <cstdint>

namespace qxbench {

// From now on the PLL factory reports the code and makes nothing; 0 ends that.
void failPLLFactory(std::int32_t code);
// From now on registering a (non-null) post-flush strategy reports the code and registers nothing;
// 0 ends that. Deregistering (a null strategy) always works.
void failPLLPostFlushRegistration(std::int32_t code);
// PLLs the factory made that are not yet released.
std::uint32_t livePLLPrimitives();
// Stream, window, counter, frequency-output, digital-input and trigger resources not yet released.
std::uint32_t liveKernelResources();

}  // namespace qxbench
