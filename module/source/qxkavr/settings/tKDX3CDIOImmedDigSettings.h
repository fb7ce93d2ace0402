// The settings of the correlated digital port's immediate digital supervisor: the digital
// library's immediate settings and six values of its own, which travel before the base's part.
#pragma once

#include "source/qxkavr/settings/settingsFrame.h"

#include <qx/wof/tImmedDigSettings.h>

#include <cstdint>

namespace nQXVEXOR100 {

class tKDX3CDIOImmedDigSettings : public nQXWOF110::tImmedDigSettings {
    QX_BROKER_CLASS(tKDX3CDIOImmedDigSettings, ::nQXWOF110::tImmedDigSettings)

    tKDX3CDIOImmedDigSettings() = default;
    tKDX3CDIOImmedDigSettings(const tKDX3CDIOImmedDigSettings& other) : tKDX3CDIOImmedDigSettings() { *this = other; }
    // The six values, then the base part.
    tKDX3CDIOImmedDigSettings& operator=(const tKDX3CDIOImmedDigSettings& other);
    ~tKDX3CDIOImmedDigSettings() override = default;

    // Nothing that can fail to allocate.
    void checkAllocation(std::int32_t&) const {}
    nQXVUX100::iCloneable* clone(std::int32_t& status) const override;
    // The six values as U32, then the base's part; nothing under an error.
    void writeExternal(nQXVUX100::iDataWriter& writer, std::int32_t& status) const override;
    void readExternal(nQXVUX100::iDataReader& reader, std::int32_t& status) override;

    std::uint32_t modeKind = 0;        // port mode: 1, 2 or 4
    std::uint32_t modeValue = 0;       // the value that goes with the mode
    std::uint32_t identifierKind = 0;  // copied into the supervisor
    std::uint32_t value4 = 0xFFFFFFFF;
    std::uint32_t value5 = 0xFFFFFFFF;
    std::uint32_t value6 = 0;
};

}  // namespace nQXVEXOR100
