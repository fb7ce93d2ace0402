// Static digital library: the identity under which a static digital supervisor is known to the
// library: two words the supervisor sets (0xFFFFFFFF and 0 until then) and the reservation owner
// the library's routine records at initialize.
#pragma once

#include <qx/hlog/tStatus2.h>
#include <qx/ven/iSupervisorOwner.h>

#include <cstdint>

namespace nQXGYB000 {

class tStaticDigitalIdentifier {
public:
    tStaticDigitalIdentifier() = default;
    ~tStaticDigitalIdentifier() = default;

    std::uint32_t word0 = 0xFFFFFFFF;
    std::uint32_t word1 = 0;
    // Recorded by initializeStaticDigitalIdentifier; null until then.
    nQXVEN100::iSupervisorOwner* owner = nullptr;
};

// Called by a static digital supervisor at initialize with the owner the framework gave it: records
// the owner in the identifier. Does nothing when the status holds an error.
void initializeStaticDigitalIdentifier(nQXVEN100::iSupervisorOwner* owner, tStaticDigitalIdentifier& identifier,
                                       nQXHLOG100::tStatus2& status);

}  // namespace nQXGYB000
