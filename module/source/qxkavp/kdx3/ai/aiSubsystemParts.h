// What the four analog-input subsystems and the correlated-I/O subsystem share while they build and
// tear down their primitives: each primitive lives in memory of the platform allocator, and a
// primitive whose constructor reported an error is destroyed again at once, so that its member stays
// null.
#pragma once

#include "qxkdx3/platformObject.h"
#include "qxquarl/status/statusCodes.h"
#include "qxquarl/status/tReportSource.h"
#include "source/qxkavp/kdx3/allocateOrReport.h"

#include <qx/dub/memory.h>
#include <qx/hlog/tStatus2.h>

#include <cstddef>
#include <cstdint>
#include <utility>

namespace nQXVEXOP100::nAISubsystemParts {

// Null at once on an error status; null with -50352 (at the subsystem's source and line) when the
// allocator has no memory; null when the constructor reported an error, the object destroyed again.
template <typename T, typename... tArgs>
T* build(nQXHLOG100::tStatus2& status, const nQXQuarl000::tReportSource& source, std::uint32_t line,
         tArgs&&... args) {
    T* object = nQXKDX3100::makePlatformObject<T>(status, source, line, std::forward<tArgs>(args)...);
    if (object != nullptr && status.isFatal()) nQXKDX3100::destroyPlatformObject(object);
    return object;
}

// The start of a build: false on an error status, and false with -50004 (at the subsystem's source
// and line) without the catalog row or the bus.
template <typename tCatalog, typename tBus>
bool mayBuild(const tCatalog* catalog, const tBus* bus, const nQXQuarl000::tReportSource& source,
              std::uint32_t missingLine, nQXHLOG100::tStatus2& status) {
    if (status.isFatal()) return false;
    if (catalog == nullptr || bus == nullptr) {
        source.report(status, nQXQuarl000::nStatusCode::kMissingObject, missingLine);
        return false;
    }
    return true;
}

// The chip's single-point controller of an input block, built as build() builds: over the bus's
// status-push manager (taken by the caller) with the block's status-push group, the block's stream
// circuit and DMA channel, the bus's DMA configuration, and the block's timing controller as both of
// its timing faces.
template <typename tController, typename tBus, typename tStatusPush, typename tTiming, typename tResolver>
tController* buildHWTSPController(tBus* bus, tStatusPush* statusPush, std::uint32_t statusPushGroup,
                                  std::uint8_t streamCircuit, std::uint32_t dmaChannel, std::uint32_t firstBridgeSize,
                                  std::uint32_t secondBridgeSize, tTiming* timing, tResolver* errorResolver,
                                  const nQXQuarl000::tReportSource& source, std::uint32_t line,
                                  nQXHLOG100::tStatus2& status) {
    auto* const circuit = bus->getStreamCircuit(streamCircuit, status);
    auto* const channel = bus->getDMAChannel(dmaChannel, status);
    return build<tController>(status, source, line, statusPush, statusPushGroup, circuit, channel, firstBridgeSize,
                              secondBridgeSize, timing, timing, errorResolver, &bus->getDMAConfiguration(), status);
}

// A front end is a broker object: it goes through its deleting destructor.
template <typename T> void deleteFrontEnd(T*& frontEnd) {
    delete frontEnd;
    frontEnd = nullptr;
}

// An input chain goes in the reverse of its building: the timing controller lets go of its notifier,
// then the notifier, the timing controller, the FIFO and the translator are destroyed.
template <typename tTiming, typename tNotifier, typename tFIFO, typename tTranslator>
void destroyInputChain(tTiming*& timingController, tNotifier*& notifier, tFIFO*& fifo, tTranslator*& translator) {
    if (timingController != nullptr) timingController->releaseHardwareEventNotifier();
    nQXKDX3100::destroyPlatformObject(notifier);
    nQXKDX3100::destroyPlatformObject(timingController);
    nQXKDX3100::destroyPlatformObject(fifo);
    nQXKDX3100::destroyPlatformObject(translator);
}

// The subsystem's own memory (allocation flags 0): null at once on an error status, null with
// -50352 when memory is short.
inline void* allocate(std::size_t size, nQXHLOG100::tStatus2& status, const nQXQuarl000::tReportSource& source,
                      std::uint32_t line) {
    return allocateOrReport(size, 0, status, source, line);
}

// What every subsystem that derives from it is: an owner of what it builds, never copied, that lives
// in memory of the platform allocator (flags 0): null at once when the status holds an error, -50352
// when memory is short, reported under the subsystem's kSource at its kSubsystemLine.
template <class tSubsystem> class tSubsystemObject {
public:
    tSubsystemObject(const tSubsystemObject&) = delete;
    tSubsystemObject& operator=(const tSubsystemObject&) = delete;

    static void* operator new(std::size_t size, nQXHLOG100::tStatus2& status) noexcept {
        return allocate(size, status, tSubsystem::kSource, tSubsystem::kSubsystemLine);
    }
    static void operator delete(void* memory) noexcept { _memDelete(memory); }

protected:
    tSubsystemObject() = default;
    ~tSubsystemObject() = default;
};

}  // namespace nQXVEXOP100::nAISubsystemParts
