// The family driver's analog-output group, built and registered only for a row with analog output:
// DACs, AO banks where the row groups its DACs in banks, timing, stream, single-point controller and
// windows.
#pragma once

#include "source/qxkavr/kdx3/tDrevokFamilyDriver.h"

namespace nQXVEXOR100 {

// Builds the DAC and bank pools first, then timing, stream, single-point controller and windows.
// The order matters to destroyAOPools, which runs it backwards. A board without the AO subsystem
// gets pools that hold null primitives.
template <class tTraits> void tDrevokFamilyDriver<tTraits>::createAOPools(nQXHLOG100::tStatus2& status) {
    if (status.isFatal()) return;
    if (layout() == nullptr) {
        report(status, nQXQuarl000::nStatusCode::kMissingObject, tTraits::kLines.aoLayout);
        return;
    }
    const nQXVEXORLP100::tAOCaps* const caps = getCaps()->analogOutput;
    // Without an analog-output caps entry the count is 0 and the DAC loop is skipped, while the
    // later pools are still built.
    const std::uint32_t dacs = caps != nullptr ? caps->dacCount : 0;
    auto* const ao = device_->aoTyped;
    for (std::uint32_t i = 0; i < dacs && status.isNotFatal(); ++i) {
        nQXVEXOP100::iAO_DACPrimitive* dac = ao != nullptr ? ao->getDAC(i, status) : nullptr;
        // A pool's position in the list is its DAC number, which registerAOPools uses as the
        // resource index. Pools must therefore be appended in order and without gaps; the loop
        // ends at the first error.
        append(dacPools_, make<tSingularResourcePool<nQXVEXOP100::iAO_DACPrimitive*>>(status, dac), status);
    }
    // Banks where the row groups its DACs in banks and the board's AO subsystem offers bank primitives.
    if constexpr (requires { ao->getAOBankPrimitive(0u, status); }) {
        // This block is compiled only where the AO type has getAOBankPrimitive. As with the DACs,
        // the position in bankPools_ becomes the registered bank index.
        const std::uint32_t banks = aoBankCount(caps);
        for (std::uint32_t j = 0; j < banks && status.isNotFatal(); ++j) {
            nQXVEXOP100::tAOBankPrimitive* bank = ao != nullptr ? ao->getAOBankPrimitive(j, status) : nullptr;
            append(bankPools_, make<tSingularResourcePool<nQXVEXOP100::tAOBankPrimitive*>>(status, bank), status);
        }
    }
    nQXVEXOP100::iOutputTimingControllerPrimitive* timing = ao != nullptr ? ao->getTimingController() : nullptr;
    aoTimingPool_ = make<tSingularResourcePool<nQXVEXOP100::iOutputTimingControllerPrimitive*>>(status, timing);
    // The first stream parameter of the bus is used, or 0 where the row has none. The bus entry
    // itself must exist.
    const std::uint16_t second =
        getCaps()->bus->streamParameters != nullptr ? (*getCaps()->bus->streamParameters)[0] : 0;
    // An AO block in the board FPGA streams through the FPGA's own stream circuit, number 0 there.
    aoStreamConfig_ = streamConfig(tTraits::kAOInBoardFpga ? 0 : nStreamChannel::kAnalogOutput,
                                   nStreamChannel::kAnalogOutput, second, 0, 4);
    // Unlike analog input, the notifier comes from the AO subsystem itself and not from its timing
    // controller.
    void* notifier = ao != nullptr ? static_cast<void*>(ao->getHardwareEventNotifier()) : nullptr;
    aoStream_ = makeStream(nStreamChannel::kAnalogOutput, aoStreamConfig_, notifier,
                           tTraits::aoStreamCircuit(*device_), status);
    nQXVEXOP100::tKDX3OutputHWTSPControllerPrimitive* hwtsp = ao != nullptr ? ao->getHWTSPController() : nullptr;
    aoHWTSPPool_ = make<tSingularResourcePool<nQXVEXOP100::tKDX3OutputHWTSPControllerPrimitive*>>(status, hwtsp);
    if constexpr (tTraits::kAOInBoardFpga) {
        // One window in the board FPGA serves as the AO window and the AO transfer window.
        const tMappedIOWindowRecord record{1, tTraits::kBoardFpgaAOWindowBase, 0x1000, 0, 0x1C, 1, 0xC00, 0x200};
        // Only aoWindow_ is set on this branch. registerAOPools has to know this and enters the
        // same window under both names.
        aoWindow_ = createMappedIOResource(record, 0, 0, 0, status);
    } else {
        // Here the two windows are separate resources, both placed from the layout's kdx3Offset.
        aoWindow_ = createMappedIOResource(windowRecord(kAOWindow), layout()->kdx3Offset, 0, 0, status);
        aoTransferWindow_ =
            createMappedIOResource(windowRecord(kAOTransferWindow), layout()->kdx3Offset, 0, 1, status);
    }
}

template <class tTraits> void tDrevokFamilyDriver<tTraits>::registerAOPools(nQXHLOG100::tStatus2& status) {
    if (status.isFatal()) return;
    nQXVEN100::tGeneralIdentifier identifier = identifierFor(nDriverResourceNames::kAODAC, status);
    // The list position is the index under which a bank is found, and likewise for the DACs below.
    // An empty list enters nothing.
    for (std::size_t j = 0; j < bankPools_.size(); ++j)
        enter(identifier, nDriverResourceNames::kAOBank, static_cast<std::uint32_t>(j), bankPools_.data()[j], status);
    for (std::size_t i = 0; i < dacPools_.size(); ++i)
        enter(identifier, nDriverResourceNames::kAODAC, static_cast<std::uint32_t>(i), dacPools_.data()[i], status);
    enter(identifier, nDriverResourceNames::kAOTiming, 0, aoTimingPool_, status);
    enter(identifier, nQXKDX3R100::nResourceNames::kKernelTransferResource, nStreamChannel::kAnalogOutput, aoStream_,
          status);
    enter(identifier, nDriverResourceNames::kOutputHWTSP, 0, aoHWTSPPool_, status);
    enter(identifier, nDriverResourceNames::kAOMappedIO, 0, aoWindow_, status);
    // The same trait that chose the window layout in createAOPools chooses the window here, so the
    // two places must change together. With the AO block in the board FPGA, the transfer entry
    // shares aoWindow_.
    enter(identifier, nQXKDX3R100::nResourceNames::kTransferMappedIO, nStreamChannel::kAnalogOutput,
          tTraits::kAOInBoardFpga ? aoWindow_ : aoTransferWindow_, status);
}

// Releases in exactly the reverse order of createAOPools, without testing the status first, so
// that a partly built group is also taken down. The transfer window is passed on even for rows
// that build only one window.
template <class tTraits> void tDrevokFamilyDriver<tTraits>::destroyAOPools(nQXHLOG100::tStatus2& status) {
    releaseWindow(aoTransferWindow_, status);
    releaseWindow(aoWindow_, status);
    destroy(aoHWTSPPool_);
    releaseStream(aoStream_, status);
    destroy(aoTimingPool_);
    clearList(bankPools_);
    clearList(dacPools_);
}

}  // namespace nQXVEXOR100
