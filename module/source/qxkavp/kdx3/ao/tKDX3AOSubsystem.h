// The analog-output subsystem of the Quenta, Malvora, Zenk and Solvander boards: it builds and owns
// the primitives of the KDX3's AO block (translator, AO FIFO, output timing controller, AO
// single-point controller, one DAC per channel with its calibration word) and hands them to the
// family driver. The board device builds it at load and deletes it at teardown. A build that fails
// keeps what it built before the failing object, which the destructor releases.
#pragma once

#include "qxkdx3/interruptDispatchers/tKDX3OutTimerInterruptDispatcher.h"
#include "qxkdx3/tDrevokKDX3Bus.h"
#include "source/qxkavp/aoRefactor/tMultiAO_DACPrimitive.h"
#include "source/qxkavp/eeprom/tEEPROM.h"
#include "source/qxkavp/kdx3/ao/iKDX3AOSubsystem.h"
#include "source/qxkavp/kdx3/ao/tKDX3AOTranslator.h"
#include "source/qxkavrlp/tDeviceCaps.h"

#include <qx/hlog/tStatus2.h>
#include <qx/kdx3r/tPLLPrimitive.h>

#include <cstddef>
#include <cstdint>

namespace nQXVEXOP100 {

class tKDX3AO_FIFOPrimitive;
class tKDX3OutputTimingControllerPrimitive;

class tKDX3AOSubsystem : public iKDX3AOSubsystem {
public:
    // The calibration item of DAC i: kind 10, side 2, index i, over [-10, 10] V, block 0, 4 bytes.
    static constexpr std::uint32_t kCalibrationItem = 10;
    static constexpr std::uint32_t kCalibrationSide = 2;
    static constexpr std::uint32_t kCalibrationSize = 4;

    // Builds translator, AO FIFO, timing controller (initialised on the dispatcher), single-point
    // controller, the DAC container, then DAC 0, 1, ... each with its calibration word, and last puts
    // the block's reference ground to 0 through DAC 0. At the first failure the failing object is
    // destroyed and the build stops. Nothing when the status holds an error or the catalog row has no
    // analog output; a null row or bus reports -50004, a bus without AO or AI block 0 -50150 (from
    // the bus). Without a facade every DAC starts from calibration word 0.
    tKDX3AOSubsystem(const nQXVEXORLP100::tDeviceCaps* catalog, nQXKDX3100::tDrevokKDX3Bus* bus,
                     nQXKDX3100::tKDX3OutTimerInterruptDispatcher* dispatcher, tEEPROM* eeprom,
                     nQXKDX3R100::tPLLPrimitive* pll, nQXHLOG100::tStatus2& status);
    // Single-point controller, timing controller, AO FIFO, translator, the DACs in index order, the
    // container. Reports nothing.
    ~tKDX3AOSubsystem() override;
    tKDX3AOSubsystem(const tKDX3AOSubsystem&) = delete;
    tKDX3AOSubsystem& operator=(const tKDX3AOSubsystem&) = delete;

    // From the platform allocator (flags 0): null at once when the status holds an error, -50352 when
    // memory is short.
    static void* operator new(std::size_t size, nQXHLOG100::tStatus2& status) noexcept;
    static void operator delete(void* memory) noexcept;

    iKDX3OutputTimingControllerPrimitive* getTimingController() override;
    // Without a DAC container every index is refused (-50150), as beyond a count of 0.
    iAO_DACPrimitive* getDAC(std::uint32_t index, nQXHLOG100::tStatus2& status) override;
    tKDX3AO_HWTSPControllerPrimitive* getHWTSPController() override;
    tOutputHardwareEventNotifier* getHardwareEventNotifier() override;
    tKDX3AO_FIFOPrimitive* getFIFO() const { return fifo_; }
    tKDX3AOTranslator* getTranslator() const { return translator_; }
    tMultiAO_DACPrimitive* getDACs() const { return dacs_; }

    // Calibration word of a DAC: the low 16 bits of its 4-byte item, as a signed word; 0 without a
    // facade (nothing reported) or when the read fails (its report in the status).
    static std::int16_t readCalibrationWord(tEEPROM* eeprom, std::uint32_t channel, nQXHLOG100::tStatus2& status);

private:
    void buildDACs(const nQXVEXORLP100::tAOCaps& caps, nQXKDX3100::tDrevokKDX3Bus& bus, tEEPROM* eeprom,
                   nQXHLOG100::tStatus2& status);

    tMultiAO_DACPrimitive* dacs_;                             // owned, and every DAC in it
    tKDX3AO_FIFOPrimitive* fifo_;                             // owned
    tKDX3OutputTimingControllerPrimitive* timingController_;  // owned
    tKDX3AOTranslator* translator_;                           // owned
    tKDX3AO_HWTSPControllerPrimitive* hwtspController_;       // owned
};

}  // namespace nQXVEXOP100
