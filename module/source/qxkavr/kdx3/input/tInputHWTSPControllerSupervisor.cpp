/*
 * Supplies the input-specific steps that the shared template tHWTSPControllerSupervisor calls
 * around its own reserve, unreserve and mapping work. The stream circuit is taken first, then the
 * sample buffer is allocated and attached, and giving back runs in the opposite order. tTaken
 * carries what was obtained, so a partly failed reserve and a full unreserve can use the same
 * clean-up.
 */
#include "source/qxkavr/kdx3/input/tInputHWTSPControllerSupervisor.h"

#include "broker/classRegistration.h"
#include "source/qxkavr/kdx3/hwtspSupervisorSteps.h"

#include "qxquarl/status/tStatus2.h"

QX_REGISTER_BROKER_CLASS(nQXVEXOR100, tInputHWTSPControllerSupervisor)

namespace nQXVEXOR100 {

// The one instantiation that the extern template declaration in the header relies on. Without it
// the template's members would be missing at link time.
template class tHWTSPControllerSupervisor<tInputHWTSPControllerSupervisor, tInputHWTSPControllerTraits>;

namespace {

using nHWTSPSupervisorSteps::onScratch;

}  // namespace

tInputHWTSPControllerSupervisor::tInputHWTSPControllerSupervisor() : sampleBuffer_(), sampleMapping_() {}

tInputHWTSPControllerSupervisor::~tInputHWTSPControllerSupervisor() = default;

bool tInputHWTSPControllerSupervisor::extraMappingsConstructed(tStatus2& status) const {
    return sampleMapping_.checkConstructed(status);
}

tInputHWTSPControllerSupervisor::tTaken tInputHWTSPControllerSupervisor::takeStreamResources(tPrimitive& primitive,
                                                                                             tStatus2& status) {
    primitive.acquireStream(status);
    // Each flag is read right after its own step. If the circuit is acquired but the allocation
    // fails, the result is buffer false and stream true, and only the circuit is given back.
    const bool stream = status.isNotFatal();
    const std::uint32_t bytes = primitive.getTransferSize(status);
    sampleBuffer_.allocate(bytes, false, status, 0);
    const bool buffer = status.isNotFatal();
    primitive.attachBuffer(&sampleBuffer_, status);
    return tTaken{buffer, stream};
}

tInputHWTSPControllerSupervisor::tTaken tInputHWTSPControllerSupervisor::heldStreamResources() {
    // A held controller counts as holding both resources. The buffer is also counted when it has a
    // size but the controller is gone, so its pages still get freed.
    const bool held = getPrimitive() != nullptr;
    return tTaken{held || sampleBuffer_.getSize() != 0, held};
}

void tInputHWTSPControllerSupervisor::giveBackStreamResources(tPrimitive* primitive, const tTaken& taken,
                                                              tStatus2& status) {
    // The DMA map lets go of the pages before they are freed.
    if (taken.buffer && primitive != nullptr)
        onScratch(status, [&](tStatus2& local) { primitive->detachBuffer(local); });
    if (taken.buffer) onScratch(status, [&](tStatus2& local) { sampleBuffer_.destroy(local); });
    // The circuit goes last, after the buffer has been detached from it. Each step has its own
    // scratch status, so one failure does not keep the next from running.
    if (taken.stream && primitive != nullptr)
        onScratch(status, [&](tStatus2& local) { primitive->releaseStream(local); });
}

void tInputHWTSPControllerSupervisor::unmapExtra(bool& unmapped, tStatus2& status) {
    // The call stands on the left of the && so that it runs even when an earlier mapping has
    // already failed to unmap.
    onScratch(status, [&](tStatus2& local) { unmapped = sampleMapping_.unmapFromUser(local) && unmapped; });
}

void tInputHWTSPControllerSupervisor::setExtraPageLists(tStatus2& status) {
    sampleMapping_.setPageList(&sampleBuffer_, status);
}

void tInputHWTSPControllerSupervisor::mapExtra(nQXVEN100::iControlParameterBlock* out, std::int32_t& block,
                                               tStatus2& status) {
    void* address = nullptr;
    onScratch(status, [&](tStatus2& local) { address = sampleMapping_.mapToUser(local); });
    // The address is written even if mapping failed, then as zero, so the reply keeps its layout:
    // eight bytes of address followed by four bytes of size.
    out->writeU64(reinterpret_cast<std::uintptr_t>(address), block);
    out->writeU32(static_cast<std::uint32_t>(sampleMapping_.getSize()), block);
}

}  // namespace nQXVEXOR100
