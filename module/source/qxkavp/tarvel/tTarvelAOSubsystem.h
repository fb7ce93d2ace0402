// The analog-output subsystem of a Tarvel board: the DACs live in the board FPGA, the chip's AO
// out-timer paces them. It builds and owns the status-push wrapper over the FPGA's status-push memory
// (shared by the banks and the single-point controller), the chip's AO translator and FIFO (which only
// paces), the Tarvel FIFO, the output timing controller over it, the Tarvel single-point controller,
// one DAC per channel with its calibration word, and one bank primitive per bank. A build that fails
// keeps what it built before the failing object, which the destructor releases.
#pragma once

#include "qxkavp/tRefCountingStatusPushMemManagerWrapper.h"
#include "qxkavrlp/vexory/tTarvel.gen.h"
#include "qxadub/protons/containers/tVector.h"
#include "qxkdx3/interruptDispatchers/tKDX3OutTimerInterruptDispatcher.h"
#include "qxkdx3/tDrevokKDX3Bus.h"
#include "qxkdx3/tKdxEndpointRegMap.gen.h"
#include "qxkdx3/tStatusPushMemoryManager.h"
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

class tAOBankPrimitive;
class tKDX3AO_FIFOPrimitive;
class tKDX3OutputTimingControllerPrimitive;
class tTarvelAO_FIFOPrimitive;
class tTarvelAO_HWTSPControllerPrimitive;

class tTarvelAOSubsystem : public iKDX3AOSubsystem {
public:
    // The FPGA's bank registers.
    static constexpr std::uint32_t kMostBanks = 16;

    // From the platform allocator: null at once when the status holds an error, -50352 when short.
    static void* operator new(std::size_t size, nQXHLOG100::tStatus2& status) noexcept;
    static void operator delete(void* memory) noexcept;

    // Builds in this order, stopping at the first failure (the failing object destroyed): wrapper,
    // translator, chip FIFO, Tarvel FIFO, timing controller (initialised on the dispatcher),
    // single-point controller, the DAC container and DAC 0, 1, ... each with its calibration word
    // (0 without a facade), then the banks; last a software update of every bank and channel 0's
    // configuration bit. Nothing when the status holds an error or the row has no analog output; a
    // null row, bus or FPGA map is -50004; a DACs-per-bank value of 0, or a bank count of 0 or above
    // 16, is -50150 before any bank is built.
    tTarvelAOSubsystem(const nQXVEXORLP100::tDeviceCaps* catalog, nQXKDX3100::tDrevokKDX3Bus* bus,
                       nQXKDX3100::tKDX3OutTimerInterruptDispatcher* dispatcher, tEEPROM* eeprom,
                       nQXKDX3R100::tPLLPrimitive* pll, nQXVEXORLP100::tTarvel* tarvelMap,
                       nQXKDX3100::tStatusPushMemoryManager* statusPush, nQXKDX3100::tKdxEndpointRegMap* endpointMap,
                       nQXHLOG100::tStatus2& status);
    // Single-point controller, timing controller, Tarvel FIFO, chip FIFO, translator, wrapper, the
    // DACs in index order and their container, then the banks in order. Reports nothing.
    ~tTarvelAOSubsystem() override;
    tTarvelAOSubsystem(const tTarvelAOSubsystem&) = delete;
    tTarvelAOSubsystem& operator=(const tTarvelAOSubsystem&) = delete;

    iKDX3OutputTimingControllerPrimitive* getTimingController() override;
    // Without a DAC container every index is refused (-50150).
    iAO_DACPrimitive* getDAC(std::uint32_t index, nQXHLOG100::tStatus2& status) override;
    // The chip's AO single-point class is not the Tarvel one: null (getTarvelHWTSPController).
    tKDX3AO_HWTSPControllerPrimitive* getHWTSPController() override;
    tOutputHardwareEventNotifier* getHardwareEventNotifier() override;

    // The index-th bank; an index beyond the banks built is -50150.
    tAOBankPrimitive* getAOBankPrimitive(std::uint32_t index, nQXHLOG100::tStatus2& status) const;
    std::uint32_t getBankCount() const { return bankCount_; }
    // Bit 6 of the chip AO block's bank byte 0 set, forced, then the block flushed.
    void initializeChannelZero(nQXKDX3100::tDrevokKDX3Bus* bus, nQXHLOG100::tStatus2& status);

    tTarvelAO_HWTSPControllerPrimitive* getTarvelHWTSPController() const { return hwtspController_; }
    tTarvelAO_FIFOPrimitive* getTarvelFIFO() const { return tarvelFifo_; }
    tKDX3AO_FIFOPrimitive* getChipFIFO() const { return chipFifo_; }
    tKDX3AOTranslator* getTranslator() const { return translator_; }
    tMultiAO_DACPrimitive* getDACs() const { return dacs_; }
    tRefCountingStatusPushMemManagerWrapper* getStatusPushWrapper() const { return wrapper_; }

private:
    void buildDACs(const nQXVEXORLP100::tAOCaps& caps, tEEPROM* eeprom, nQXHLOG100::tStatus2& status);
    void buildBanks(const nQXVEXORLP100::tAOCaps& caps, nQXHLOG100::tStatus2& status);
    void destroyBanks();

    tMultiAO_DACPrimitive* dacs_;                                // owned, and every DAC in it
    nQXVEXOR100::nQXADUB000::tVector<tAOBankPrimitive*> banks_;  // owned, index = bank
    std::uint32_t bankCount_;
    tTarvelAO_FIFOPrimitive* tarvelFifo_;                     // owned
    tKDX3AO_FIFOPrimitive* chipFifo_;                         // owned
    tKDX3OutputTimingControllerPrimitive* timingController_;  // owned
    tKDX3AOTranslator* translator_;                           // owned
    tTarvelAO_HWTSPControllerPrimitive* hwtspController_;     // owned
    tRefCountingStatusPushMemManagerWrapper* wrapper_;        // owned
    nQXVEXORLP100::tTarvel* tarvelMap_;
};

}  // namespace nQXVEXOP100
