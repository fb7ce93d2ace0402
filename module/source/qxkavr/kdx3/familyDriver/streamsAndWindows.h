// The family driver's imported chip resources: stream configurations, kernel transfer resources and
// mapped register windows, made and released for every group alike.
#pragma once

#include "source/qxkavr/kdx3/tDrevokFamilyDriver.h"

namespace nQXVEXOR100 {

// Turns channel numbers and layout records into the chip resources that the driver's groups hold:
// kernel transfer streams and mapped register windows. A stream takes two steps, as streamConfig
// fills a configuration and makeStream combines it with the channel's circuit, DMA channel and
// notifier. A window likewise starts from windowRecord, whose result createMappedIOResource turns
// into an address and size. releaseResource is the common way back, given the release function
// that fits the resource.
template <class tTraits>
nQXKDX3R100::tStreamChannelConfig tDrevokFamilyDriver<tTraits>::streamConfig(std::uint32_t circuit, std::uint32_t dma,
                                                                             std::uint16_t second,
                                                                             std::uint32_t input, std::uint8_t kind) {
    nQXKDX3R100::tStreamChannelConfig config{};
    config.streamCircuit = static_cast<std::uint8_t>(circuit);
    config.dmaChannel = dma;
    config.bridgeValueB = device_->secondBridgeSize;
    config.secondTransferValue = second;
    config.inputFlag = input;
    // The limit follows from the flag alone: any nonzero input flag gives 0xFFFFFFFF, and 0 gives
    // 0.
    config.inputLimit = input != 0 ? 0xFFFFFFFFu : 0;
    config.streamKind = kind;
    return config;
}

// The stream of a channel; circuitMap replaces the chip's circuit of that number when given.
template <class tTraits>
typename tDrevokFamilyDriver<tTraits>::tResource*
tDrevokFamilyDriver<tTraits>::makeStream(std::uint32_t channel, const nQXKDX3R100::tStreamChannelConfig& config,
                                         void* notifier, void* circuitMap, nQXHLOG100::tStatus2& status) {
    if (status.isFatal()) return nullptr;
    nQXKDX3R100::tKernelTransferResourceParameter parameter;
    parameter.reservationCounter = getReservationCounter();
    void* circuit = circuitMap;
    if (circuit == nullptr) circuit = chip()->getStreamCircuit(static_cast<std::uint8_t>(channel), status);
    parameter.dmaChannel = chip()->getDMAChannel(channel, status);
    parameter.streamCircuit = circuit;
    // Only the address of the caller's configuration is passed on, so it must be complete before
    // this call.
    parameter.config = &config;
    parameter.bridgeValueA = device_->firstBridgeSize;
    parameter.notifier = notifier;
    parameter.dmaConfiguration = &chip()->getDMAConfiguration();
    return nQXKDX3R100::makeKernelTransferResource(parameter, status);
}

// The window's address is the bridge window's base plus the offset, the record's base and one
// stride per instance. With a record base of 0x1000 and a stride of 0x100, instance 2 lies 0x1200
// past the offset.
template <class tTraits>
typename tDrevokFamilyDriver<tTraits>::tResource*
tDrevokFamilyDriver<tTraits>::createMappedIOResource(const tMappedIOWindowRecord& record, std::uint32_t offset,
                                                     std::uint32_t instance, std::uint32_t streamFlag,
                                                     nQXHLOG100::tStatus2& status) {
    if (status.isFatal()) return nullptr;
    const auto base = reinterpret_cast<std::uintptr_t>(chip()->getBridgeWindow()->base);
    tResource* const window = nQXKDX3R100::makeMappedIOResource(
        base + offset + record.base + instance * record.stride, record.size, record.flag, record.registerOffset,
        record.registerBytes, record.flush, streamFlag, status);
    return status.isFatal() ? nullptr : window;
}

// Copies the record's eight words in the order of the struct's fields, so the table and the struct
// must keep the same order. The layout is not tested here; createDigitalPools checks it before its
// first window.
template <class tTraits>
tMappedIOWindowRecord tDrevokFamilyDriver<tTraits>::windowRecord(tWindowRecord record) const {
    const std::uint32_t* const w = layout()->records[record];
    return {w[0], w[1], w[2], w[3], w[4], w[5], w[6], w[7]};
}

// The release runs on its own status, which is then merged, so an earlier error is not passed to
// it. The caller's pointer becomes null even when the release reports an error.
template <class tTraits>
void tDrevokFamilyDriver<tTraits>::releaseResource(tResource*& resource,
                                                   void (*release)(tResource*, nQXHLOG100::tStatus2&),
                                                   nQXHLOG100::tStatus2& status) {
    nQXHLOG100::tStatus2 local;
    release(resource, local);
    status.assign(local);
    resource = nullptr;
}

}  // namespace nQXVEXOR100
