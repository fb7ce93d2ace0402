// One DAC of a Tarvel board's FPGA: a value goes at once, sign-extended, into the channel's
// direct-data register. Settings, the life cycle and the reference ground mean nothing here.
#pragma once

#include "qxkavrlp/vexory/tTarvel.gen.h"
#include "source/qxkavp/aoRefactor/iAO_DACPrimitive.h"

#include <cstddef>
#include <cstdint>

namespace nQXVEXOP100 {

class tTarvelAO_DACPrimitive : public iAO_DACPrimitive {
public:
    QX_CLASS_IDENTITY(tTarvelAO_DACPrimitive, iAO_DACPrimitive)

    // Through the platform allocator: null at once on an error status, -50352 when short.
    static void* operator new(std::size_t size, tStatus2& status) noexcept;
    static void operator delete(void* memory) noexcept;

    // Stores its arguments and, on a clean status, outputs the calibration word. A channel beyond the
    // FPGA's 64 DACs is -50150; a null map -50004.
    tTarvelAO_DACPrimitive(nQXVEXORLP100::tTarvel* map, std::uint32_t channel, std::int16_t calibrationWord,
                           tStatus2& status);
    ~tTarvelAO_DACPrimitive() override = default;
    tTarvelAO_DACPrimitive(const tTarvelAO_DACPrimitive&) = delete;
    tTarvelAO_DACPrimitive& operator=(const tTarvelAO_DACPrimitive&) = delete;

    // Nothing to set, step through or ground: each does nothing.
    void setSettings(const nQXVEXOR100::tAO_DACConfig&, tStatus2&) override {}
    void commit(tStatus2&) override {}
    void arm(tStatus2&) override {}
    void start(tStatus2&) override {}
    void stop(tStatus2&) override {}
    void disarm(tStatus2&) override {}
    void uncommit(tStatus2&) override {}
    void cancel(tStatus2&) override {}
    // The code, sign-extended to 32 bits, into the channel's direct-data register; 1 when written, 0
    // without writing on an error status or a null code.
    std::uint32_t writeValue(const std::int16_t* code, tStatus2& status) override;
    void setRefGround(std::uint32_t, tStatus2&) override {}

    std::uint32_t getChannel() const { return channel_; }

private:
    nQXVEXORLP100::tTarvel* map_;  // not owned
    std::uint32_t channel_;
    nQXVEXOR100::tAO_DACConfig settings_;
};

}  // namespace nQXVEXOP100
