// The family driver's board group: status-push memory, analog trigger, temperature sensor, DMA window
// and PLL; and the board's last steps at unload (line directions back to inputs, the joint reset).
#pragma once

#include "source/qxkavr/kdx3/tDrevokFamilyDriver.h"

namespace nQXVEXOR100 {

// Sets up the status-push memory before any pool, so a failure there leaves this group's pools
// unbuilt. The optional pools depend on the caps row or on what the device holds.
template <class tTraits> void tDrevokFamilyDriver<tTraits>::createBoardPools(nQXHLOG100::tStatus2& status) {
    if (status.isFatal() || fpgaTimedOut()) return;
    nQXKDX3100::tStatusPushMemoryManager* const manager = chip()->getStatusPushManager(0, status);
    if (status.isFatal()) return;
    // The manager tells how many bytes it needs, so it is fetched first, and the page list must be
    // allocated before it is attached. One status runs through both calls and is tested after
    // them.
    pageList_.allocate(manager->getTotalBytes(), false, status, 0);
    manager->attach(&pageList_, status);
    if (status.isFatal()) return;
    const nQXVEXORLP100::tAICaps* const ai = getCaps()->analogInput;
    // The caps row decides here, not the device pointer. registerBoardPools repeats this
    // condition, and the two must stay alike.
    if (ai != nullptr && ai->analogTrigger != nullptr)
        analogTriggerPool_ =
            make<tSingularResourcePool<nQXVEXOP100::tBaseAnalogTriggerPrimitive*>>(status, device_->analogTrigger);
    if constexpr (tTraits::kTemperatureSensor) {
        // Without a sensor the pool pointer is not set here, and registerBoardPools takes that
        // pointer as its test.
        if (device_->calSubsystem != nullptr && device_->calSubsystem->getTemperatureSensor() != nullptr)
            temperaturePool_ = make<tSingularResourcePool<nQXVEXOP100::iTemperatureSensorPrimitive*>>(
                status, device_->calSubsystem->getTemperatureSensor());
    }
    dmaWindow_ = createMappedIOResource(kDMAWindowRecord, 0, 0, 0, status);
    // The PLL pool is built here but entered by registerCounterPools, so this builder has to run
    // before that registration.
    if (device_->pll != nullptr)
        pllPool_ = make<tSingularResourcePool<nQXKDX3R100::tPLLPrimitive*>>(status, device_->pll);
}

// Like their builders, the board and analog-input registrations do nothing after an FPGA time-out:
// there is nothing to register.
template <class tTraits> void tDrevokFamilyDriver<tTraits>::registerBoardPools(nQXHLOG100::tStatus2& status) {
    if (status.isFatal() || fpgaTimedOut()) return;
    nQXVEN100::tGeneralIdentifier identifier = identifierFor(nDriverResourceNames::kAnalogTrigger, status);
    const nQXVEXORLP100::tAICaps* const ai = getCaps()->analogInput;
    if (ai != nullptr && ai->analogTrigger != nullptr)
        enter(identifier, nDriverResourceNames::kAnalogTrigger, 0, analogTriggerPool_, status);
    enter(identifier, nQXKDX3R100::nResourceNames::kDMAMappedIO, 0, dmaWindow_, status);
    if (temperaturePool_ != nullptr)
        enter(identifier, nDriverResourceNames::kTemperatureSensor, 0, temperaturePool_, status);
}

// Reverse order of createBoardPools, without a status test first. The PLL pool goes here although
// the counter group registered it.
template <class tTraits> void tDrevokFamilyDriver<tTraits>::destroyBoardPools(nQXHLOG100::tStatus2& status) {
    destroy(pllPool_);
    releaseWindow(dmaWindow_, status);
    destroy(temperaturePool_);
    destroy(analogTriggerPool_);
}

// The line levels ANDed into the direction shadows of the port and the PFI lines, each flushed
// when it changed.
template <class tTraits> void tDrevokFamilyDriver<tTraits>::restoreLineDirections(nQXHLOG100::tStatus2& status) {
    if (status.isFatal()) return;
    nQXKDX3100::tDO* const dout = chip()->getDO(0, status);
    nQXKDX3100::tDI* const di = chip()->getDI(0, status);
    if (status.isFatal()) return;
    // The levels are refreshed before they are combined, since the AND below uses the shadow and
    // not the lines directly.
    di->Static_Digital_Input_Register.refresh(&status);
    if (status.isFatal()) return;
    const std::uint32_t port = dout->DIO_Direction_Register.shadow & di->Static_Digital_Input_Register.shadow;
    if (port != dout->DIO_Direction_Register.shadow) {
        dout->DIO_Direction_Register.setRegister(port, &status);
        dout->DIO_Direction_Register.flush(&status, false);
    }
    nQXKDX3100::tTriggers* const triggers = chip()->getTriggers(0, status);
    // This test also catches an error from the port's write above, in which case the PFI lines are
    // left as they are.
    if (status.isFatal()) return;
    triggers->PFI_DI_Register.refresh(&status);
    if (status.isFatal()) return;
    // The same rule for the PFI lines, cut to 16 bits: directions 0x0003 with levels 0x0002 give
    // 0x0002.
    const auto pfi =
        static_cast<std::uint16_t>(triggers->PFI_Direction_Register.shadow & triggers->PFI_DI_Register.shadow);
    if (pfi != triggers->PFI_Direction_Register.shadow) {
        triggers->PFI_Direction_Register.setRegister(pfi, &status);
        triggers->PFI_Direction_Register.flush(&status, false);
    }
}

template <class tTraits> void tDrevokFamilyDriver<tTraits>::jointReset(nQXHLOG100::tStatus2& status) {
    // With an incoming error no reset is written, so a caller that wants the reset after a failed
    // step must pass a status that is not fatal.
    if (status.isFatal()) return;
    nQXKDX3100::tBrdServices* const brdServices = chip()->getBrdServices(0, status);
    if (status.isFatal()) return;
    brdServices->Joint_Reset_Register.writeRegister(1, &status);
}

}  // namespace nQXVEXOR100
