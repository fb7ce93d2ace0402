// The resolver of the status words the KDX3 pushes behind the bridge's interrupt words: eleven 16-bit
// group status words (analog input, analog output, counters 0 to 3, digital input, digital output,
// input timers 0 and 1, general), each non-zero one handed to the resolver set for its group. Built
// over the board's first KDX3 endpoint map: building it enables the endpoint's MSI, destroying it
// disables it.
#pragma once

#include "qxkdx3/iInterruptResolver.h"
#include "qxkdx3/tKdxEndpointRegMap.gen.h"

#include <qx/hlog/tStatus2.h>

#include <atomic>
#include <cstdint>

namespace nQXKDX3100 {

class tStatusPushingInterruptResolver final : public iInterruptResolver {
public:
    static constexpr std::int32_t kGroupCount = 11;

    // Clears bits 0-7 of the MSI base address, sets the MSI enable strobe and reads the endpoint's
    // flush register; nothing when the status holds an error.
    tStatusPushingInterruptResolver(tKdxEndpointRegMap* endpoint, nQXHLOG100::tStatus2& status);
    // Sets the MSI disable strobe on a status of its own, which is dropped.
    ~tStatusPushingInterruptResolver();
    tStatusPushingInterruptResolver(const tStatusPushingInterruptResolver&) = delete;
    tStatusPushingInterruptResolver& operator=(const tStatusPushingInterruptResolver&) = delete;

    // The pushed block of eleven words. Each group's resolver reports into a fresh status merged into
    // the caller's afterwards, so an error in one group does not silence the later ones. Returns the
    // last non-zero result; 0, calling nothing, when the status already holds an error.
    std::int32_t resolve(const std::uint16_t* block, nQXHLOG100::tStatus2& status) override;

    // Slot index (0 to 10) := resolver, when the status holds no error; another index reports -50150.
    // Slots are set while the board is built, before interrupts are attached. A slot changed while
    // the drain may call resolve on another processor takes effect for the next block: the call
    // returns once no resolve that may still use the old resolver runs, so the caller may then
    // destroy it. Never called from within a resolve.
    void setResolver(iInterruptResolver* resolver, std::int32_t index, nQXHLOG100::tStatus2& status);
    // The resolver of a slot (null when empty or the index lies outside 0 to 10).
    iInterruptResolver* getResolver(std::int32_t index) const {
        return index >= 0 && index < kGroupCount ? resolvers_[index].load() : nullptr;
    }

private:
    // Written at thread level and read by the drain at deferred level.
    std::atomic<iInterruptResolver*> resolvers_[kGroupCount];
    // Resolves under way.
    std::atomic<std::uint32_t> resolving_;
    tKdxEndpointRegMap* endpoint_;
};

}  // namespace nQXKDX3100
