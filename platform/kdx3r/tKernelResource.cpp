// The chip resource library's and the stream library's resource factories, their release calls and
// the resource names, with the bench's count of the resources alive.
#include "../statusCodes.h"

#include <qx/bench/kdx3r.h>
#include <qx/kdx3r/tKernelResource.h>

#include <atomic>

namespace nQXKDX3R100 {

// Single definition of the class's static identity pointer, initially null.
void* tKernelResource::___classID = nullptr;

namespace {

constexpr char kComponent[] = "kdx3r";
constexpr char kFile[] = "kdx3r/tKernelResource";

// Raised by the constructor and lowered by the destructor, so it covers resources of every kind,
// however they were made.
std::atomic<std::uint32_t> liveResources{0};

// Writes only over success or a warning, so the first error in a chain of calls is the one the
// caller sees.
void report(nQXHLOG100::tStatus2& status, std::int32_t code, std::uint32_t line) {
    if (status.code < 0) return;
    nQXHLOG100::tStatus2::_setCode(&status, code, kComponent, kFile, line, nullptr);
}

// Common start of the factories below. It returns null on a fatal status or when allocation gives
// null, so each factory must test the result before it stores its parameters. The new resource
// belongs to the caller until the matching release call.
tKernelResource* make(tKernelResource::tKind kind, tSyncAtomicU32* counter, nQXHLOG100::tStatus2& status) {
    if (status.isFatal()) return nullptr;
    auto* resource = new tKernelResource(kind, counter);
    if (resource == nullptr) report(status, qxstatus::kOutOfMemory, 30);
    return resource;
}

// Common end of the release calls. The incoming status is not tested, so a resource is freed even
// when the caller is already carrying an error; null is ignored.
void releaseOfKind(tKernelResource::tKind kind, tKernelResource* resource, nQXHLOG100::tStatus2& status) {
    if (resource == nullptr) return;
    // A resource handed to another kind's release call stays: the library cannot free it as that kind.
    if (resource->kind != kind) {
        // Example: a kCounter resource given to releaseTriggerResource ends here with
        // kInvalidArgument, still alive and still counted in liveResources.
        report(status, qxstatus::kInvalidArgument, 38);
        return;
    }
    delete resource;
}

}  // namespace

// The reservation counter is borrowed: it may be null, and the destructor does not delete it.
// While it is set it must outlive the reserve and release calls.
tKernelResource::tKernelResource(tKind resourceKind, tSyncAtomicU32* reservationCounter)
    : kind(resourceKind), counter(reservationCounter) {
    liveResources.fetch_add(1);
}

tKernelResource::~tKernelResource() { liveResources.fetch_sub(1); }

// The strategy decides first and the shared counter rises only after it agrees, so a refused
// reservation leaves the count as it was.
bool tKernelResource::reserve(const nQXVEN100::iResourceIdentifier* identifier, nQXHLOG100::tStatus2& status) {
    if (!strategy_.reserve(identifier, status)) return false;
    if (counter != nullptr) counter->increment();
    return true;
}

// The counter falls only when this call takes the strategy from held to not held. With getHeld()
// going from 1 to 0 it is decremented; a further release finds 0 beforehand and leaves it alone,
// whatever error the strategy reports.
void tKernelResource::release(const nQXVEN100::iResourceIdentifier* identifier, nQXHLOG100::tStatus2& status) {
    const bool held = strategy_.getHeld() != 0;
    strategy_.release(identifier, status);
    if (held && strategy_.getHeld() == 0 && counter != nullptr) counter->decrement();
}

// Makes a transfer resource that carries its own copy of the stream configuration, so the caller's
// configuration need not outlive this call.
tKernelResource* makeKernelTransferResource(const tKernelTransferResourceParameter& parameter,
                                            nQXHLOG100::tStatus2& status) {
    tKernelResource* resource = make(tKernelResource::kTransfer, parameter.reservationCounter, status);
    if (resource == nullptr) return nullptr;
    // Copies the caller's config pointer along with the rest, so the redirection below has to come
    // after this line.
    resource->transfer = parameter;
    // Without a configuration, streamConfig keeps the state it was constructed with.
    if (parameter.config != nullptr) resource->streamConfig = *parameter.config;
    // From here on transfer.config is never null and points into the resource itself. Copying the
    // resource's members elsewhere would leave that pointer aimed at this object.
    resource->transfer.config = &resource->streamConfig;
    return resource;
}

// The counter goes to the constructor for reserve and release to use; the whole parameter is also
// kept for later readers of the resource. The parameter's values are not checked here, and a null
// result means that status was fatal or memory ran out.
tKernelResource* makeCounterResource(const tCounterResourceParameter& parameter, nQXHLOG100::tStatus2& status) {
    tKernelResource* resource = make(tKernelResource::kCounter, parameter.reservationCounter, status);
    if (resource != nullptr) resource->counterParameter = parameter;
    return resource;
}

tKernelResource* makeFREQOUTResource(const tFREQOUTResourceParameter& parameter, nQXHLOG100::tStatus2& status) {
    tKernelResource* resource = make(tKernelResource::kFREQOUT, parameter.reservationCounter, status);
    if (resource != nullptr) resource->freqOut = parameter;
    return resource;
}

tKernelResource* makeDigitalInputResource(const tDigitalInputResourceParameter& parameter,
                                          nQXHLOG100::tStatus2& status) {
    tKernelResource* resource = make(tKernelResource::kDigitalInput, parameter.reservationCounter, status);
    if (resource != nullptr) resource->digitalInput = parameter;
    return resource;
}

tKernelResource* makeTriggerResource(const tTriggerResourceParameter& parameter, nQXHLOG100::tStatus2& status) {
    tKernelResource* resource = make(tKernelResource::kTrigger, parameter.reservationCounter, status);
    if (resource != nullptr) resource->trigger = parameter;
    return resource;
}

// Passes no reservation counter, so reserving or releasing a mapped window involves its strategy
// alone.
tKernelResource* makeMappedIOResource(std::uintptr_t address, std::uint32_t size, std::uint32_t flagWord,
                                      std::uint32_t registerOffset, std::uint32_t registerBytes,
                                      std::uint32_t flushWord, std::uint32_t streamFlag,
                                      nQXHLOG100::tStatus2& status) {
    tKernelResource* resource = make(tKernelResource::kMappedIO, nullptr, status);
    // The braces fill window by position: the order of the values must follow the order of its
    // members. No range is checked here.
    if (resource != nullptr)
        resource->window = {address, size, flagWord, registerOffset, registerBytes, flushWord, streamFlag};
    return resource;
}

// Each public release call names the one kind it accepts, so it must be paired with the factory of
// the same kind.
void releaseKernelTransferResource(tKernelResource* resource, nQXHLOG100::tStatus2& status) {
    releaseOfKind(tKernelResource::kTransfer, resource, status);
}
void releaseCounterResource(tKernelResource* resource, nQXHLOG100::tStatus2& status) {
    releaseOfKind(tKernelResource::kCounter, resource, status);
}
void releaseFREQOUTResource(tKernelResource* resource, nQXHLOG100::tStatus2& status) {
    releaseOfKind(tKernelResource::kFREQOUT, resource, status);
}
void releaseDigitalInputResource(tKernelResource* resource, nQXHLOG100::tStatus2& status) {
    releaseOfKind(tKernelResource::kDigitalInput, resource, status);
}
void releaseTriggerResource(tKernelResource* resource, nQXHLOG100::tStatus2& status) {
    releaseOfKind(tKernelResource::kTrigger, resource, status);
}
void releaseMappedIOResource(tKernelResource* resource, nQXHLOG100::tStatus2& status) {
    releaseOfKind(tKernelResource::kMappedIO, resource, status);
}

namespace nResourceNames {
const char* const kDMAMappedIO = "DMAMappedIO";
const char* const kCounterResource = "CounterResource";
const char* const kFREQOUTResource = "FREQOUTResource";
const char* const kPLLResource = "PLLResource";
const char* const kKernelTransferResource = "KernelTransferResource";
const char* const kTransferMappedIO = "TransferMappedIO";
const char* const kDigitalInputResource = "DigitalInputResource";
const char* const kTriggerResource = "TriggerResource";
}  // namespace nResourceNames

}  // namespace nQXKDX3R100

namespace qxbench {

// liveResources sits in an unnamed namespace, so this reader has to stay in the same source file.
std::uint32_t liveKernelResources() { return nQXKDX3R100::liveResources.load(); }

}  // namespace qxbench
