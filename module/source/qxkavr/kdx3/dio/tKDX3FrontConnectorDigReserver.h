// Reserves lines of a KDX3 board's static port by mask, with no owner, in the port's masked
// immediate-digital pool: the signal-conditioning accessory's communication primitive takes its port
// lines through it, so a supervisor can no longer reserve them. Keeps nothing between calls: the mask
// given to releaseLines must be the one given to reserveLines.
#pragma once

#include "source/qxkavp/kdx3/cdio/iDigReserver.h"

#include "qxquarl/status/tStatus2.h"

#include <qx/dub/memory.h>
#include <qx/ven/tGeneralIdentifier.h>
#include <qx/vux/tGUID.h>

#include <cstddef>
#include <cstdint>

namespace nQXVEXOR100 {

class tKDX3FrontConnectorDigReserver : public nQXVEXOP100::iDigReserver {
public:
    // Copies the identity; the status is not used.
    tKDX3FrontConnectorDigReserver(const nQXVUX100::tGUID& device, nQXHLOG100::tStatus2& status);
    ~tKDX3FrontConnectorDigReserver() override = default;

    void reserveLines(std::uint32_t lineMask, nQXHLOG100::tStatus2& status) override;
    void releaseLines(std::uint32_t lineMask, nQXHLOG100::tStatus2& status) override;

    const nQXVUX100::tGUID& getDevice() const { return device_; }

    // In memory of the platform allocator; a failure reports -50352.
    static void* operator new(std::size_t size, nQXHLOG100::tStatus2& status) noexcept;
    static void operator delete(void* memory) noexcept { _memDelete(memory); }

private:
    // The port's identifier with the masked sub-identifier {mask, 1}.
    void portIdentifier(std::uint32_t mask, nQXVEN100::tGeneralIdentifier& identifier,
                        nQXHLOG100::tStatus2& status) const;

    nQXVUX100::tGUID device_;
};

}  // namespace nQXVEXOR100
