/*
 * Maps the board's register space, or allocates host memory in its place when simulated, and
 * builds the bridge window, interrupt manager, DMA channels and register-block objects on top of
 * it. The constructor works in order of dependence: mapping, bridge check, channels, the blocks of
 * each layout, then the configuration-port helper. Errors travel in the status that is handed from
 * step to step, and a failed step leaves a partly built object that the destructor can still take
 * down. The getters hand out pointers by index into vectors that the bus keeps owning.
 */
#include "qxkdx3/tDrevokKDX3Bus.h"

#include "qxadub/protons/DREVOK/nDREVOKBridge.h"
#include "qxadub/protons/DREVOK/tDREVOKDMAChannel.h"
#include "qxkdx3/platformObject.h"
#include "qxkdx3/configPort/tConfigPortHelper.h"
#include "qxkdx3/tDrevokKDX3BusAccessor.h"
#include "qxkdx3/tKDX3AIHelper.h"
#include "qxkdx3/tKDX3AOHelper.h"
#include "qxkdx3/tKDX3DIHelper.h"
#include "qxkdx3/tKDX3DOHelper.h"
#include "qxkdx3/tKDX3GenericTimerHelper.h"
#include "qxkdx3/tKDX3InterruptManager.h"
#include "qxkdx3/tKDX3_DMAChannel.h"
#include "qxkdx3/tStatusPushMemoryManager.h"
#include "qxkdx3/tStatusWrangler.h"
#include "qxquarl/status/statusCodes.h"
#include "qxquarl/status/tReportSource.h"
#include "qxquarl/status/tStatusRef.h"

#include <qx/dub/memory.h>

#include <new>
#include <utility>

namespace nQXKDX3100 {
namespace {

using nQXHLOG100::tStatus2;
namespace nStatusCode = nQXQuarl000::nStatusCode;

constexpr nQXQuarl000::tReportSource kSource("qxkdx3/tDrevokKDX3Bus");

// Getter lines, by getter.
constexpr std::uint32_t kDMAChannelLine = 94;
// Many getters fail with the same code, so each passes its own number to elementAt: a bad index in
// getAI is reported with 107, in getAIHelper with 256.
constexpr std::uint32_t kAILine = 107;
constexpr std::uint32_t kAOLine = 120;
constexpr std::uint32_t kBrdServicesLine = 135;
constexpr std::uint32_t kBusInterfaceLine = 148;
constexpr std::uint32_t kCounterLine = 161;
constexpr std::uint32_t kDILine = 174;
constexpr std::uint32_t kDOLine = 187;
constexpr std::uint32_t kKdxEndpointLine = 202;
constexpr std::uint32_t kStreamCircuitLine = 230;
constexpr std::uint32_t kTriggersLine = 243;
constexpr std::uint32_t kAIHelperLine = 256;
constexpr std::uint32_t kAOHelperLine = 269;
constexpr std::uint32_t kDIHelperLine = 289;
constexpr std::uint32_t kDOHelperLine = 302;
constexpr std::uint32_t kStatusPushManagerLine = 329;
// Construction.
constexpr std::uint32_t kNoLayoutLine = 185;
constexpr std::uint32_t kLayoutsFailedLine = 190;
constexpr std::uint32_t kNoNodeLine = 380;
constexpr std::uint32_t kMapRefusedLine = 394;
constexpr std::uint32_t kNoBARLine = 426;
constexpr std::uint32_t kUnmapRefusedLine = 451;
constexpr std::uint32_t kBridgeWindowLine = 480;
constexpr std::uint32_t kIdentityLine = 506;
constexpr std::uint32_t kChannelGeometryLine = 512;
constexpr std::uint32_t kVectorLine = 560;
constexpr std::uint32_t kObjectLine = 570;
constexpr std::uint32_t kNoStreamAccessorLine = 647;

namespace nBridge = nQXVEXOR100::nQXADUB000::nDREVOKBridge;

// What a simulated bridge shows.
constexpr std::uint64_t kSimulatedWindowSize = 0x10000;
constexpr std::uint32_t kSimulatedCapabilityOneKDX3 = 0x50389030;  // eight DMA channels
constexpr std::uint32_t kSimulatedCapabilityTwoKDX3 = 0x50489030;  // sixteen
constexpr std::uint32_t kSimulatedPortCapability = 0x02090004;
constexpr std::uint32_t kSimulatedRevision = 0x08022918;
constexpr std::uint32_t kSimulatedFirstChannel = 0x2000;
// Indexed by stream circuit: presetSimulatedFifoSizes writes entry j to circuit j. Its limit of 8
// is the length of this table, so the two must change together.
constexpr std::uint32_t kSimulatedFifoSizes[] = {8190, 1020, 1020, 1020, 1020, 1023, 16382, 8191};
constexpr std::uint32_t kStreamFifoSizeRegister = 0x814;

// Platform calls of the mapping and the interrupt manager's construction.
constexpr std::uint32_t kMapAttributes = 0x40000003;
constexpr std::uint32_t kBAR0 = 1;
constexpr std::uint32_t kHostBlockFlags = 4;
constexpr std::uint32_t kHostBlockAttributes = 0x10;
constexpr std::uint32_t kInterruptOptionsProperty = 0x10000;
// Tested in the device node's option property by initializeBridge; the result is handed to the
// interrupt manager as claimAlways.
constexpr std::uint32_t kClaimAlwaysBit = 1u << 25;
constexpr std::uint32_t kWordBufferWords = 8;
constexpr std::uint32_t kWordBufferStatusWords = 3;

// The configuration ports' windows lie in the pages from here up to the KDX3.
constexpr std::uint32_t kConfigPortRegionStart = 0x5000;

// Objects of the bus come from the platform allocator, built in place.
template <typename T, typename... tArgs> T* make(tStatus2& status, tArgs&&... args) {
    // The status can turn fatal inside the constructor of T, after memory was obtained. Callers
    // therefore destroy the returned pointer on a fatal status instead of assuming that it is
    // null.
    return makePlatformObject<T>(status, kSource, kObjectLine, std::forward<tArgs>(args)...);
}

template <typename T> void destroy(T*& object) { destroyPlatformObject(object); }

// Room for count more elements, so that the appends of a block cannot fail.
template <typename T>
void reserveMore(nQXVEXOR100::nQXADUB000::tVector<T>& vector, std::size_t count, tStatus2& status) {
    if (status.isFatal()) return;
    const std::size_t size = vector.size();
    // Inserting and then erasing count elements leaves the size as it was and shows beforehand
    // whether the growth works. The erase is skipped after a failed growth, because the elements
    // to erase would not exist.
    vector._insert(size, count);
    if (!vector.allocationFailed()) vector._erase(size, count);
    if (vector.allocationFailed()) kSource.report(status, nStatusCode::kOutOfMemory, kVectorLine);
}

template <typename T> bool append(nQXVEXOR100::nQXADUB000::tVector<T>& vector, const T& element, tStatus2& status) {
    // The old size is the index of the new element, taken before the insertion changes it.
    const std::size_t size = vector.size();
    vector._insert(size, 1);
    if (vector.allocationFailed()) {
        kSource.report(status, nStatusCode::kOutOfMemory, kVectorLine);
        return false;
    }
    vector.data()[size] = element;
    return true;
}

void* offsetBy(void* base, std::uint64_t offset) { return static_cast<char*>(base) + offset; }

// Instance i of a block: its accessor and its map over it. False, with nothing left, on an error.
template <class tMap>
bool createInstance(void* kdx3Base, const tKDX3BlockDescriptor& record, std::uint32_t i,
                    tDrevokKDX3BusAccessor*& accessor, tMap*& map, tStatus2& status) {
    // Instance i starts at record.base + i * record.stride from the KDX3 base: base 0x1000 and
    // stride 0x100 put instance 2 at 0x1200. Widening i first makes the product a 64-bit one, so a
    // large stride cannot wrap it.
    accessor =
        make<tDrevokKDX3BusAccessor>(status, offsetBy(kdx3Base, record.base + std::uint64_t{i} * record.stride),
                                     std::uint64_t{record.window}, record.flush, &status);
    if (status.isFatal()) {
        destroy(accessor);
        return false;
    }
    map = make<tMap>(status, accessor, &status);
    // The map was given the accessor, so on an error it is destroyed first and the accessor after
    // it.
    if (status.isFatal()) {
        destroy(map);
        destroy(accessor);
        return false;
    }
    return true;
}

// One block without a helper: its accessors and maps, instance by instance.
template <class tMap>
void createBlock(void* kdx3Base, const tKDX3BlockDescriptor& record,
                 nQXVEXOR100::nQXADUB000::tVector<tSubsystem<tMap>>& vector, tStatus2& status) {
    // The space is reserved before the first instance is built, because an instance that could not
    // be appended would belong to no vector and destroyBlock would not find it. With a fatal
    // status on entry nothing is reserved and the loop does not run.
    reserveMore(vector, record.count, status);
    for (std::uint32_t i = 0; i < record.count && !status.isFatal(); ++i) {
        tDrevokKDX3BusAccessor* accessor = nullptr;
        tMap* map = nullptr;
        if (!createInstance(kdx3Base, record, i, accessor, map, status)) return;
        append(vector, tSubsystem<tMap>{accessor, map}, status);
    }
}

// One block with a programming helper over its map.
template <class tMap, class tHelper>
void createBlockWithHelper(void* kdx3Base, const tKDX3BlockDescriptor& record,
                           nQXVEXOR100::nQXADUB000::tVector<tSubsystemWithHelper<tMap, tHelper>>& vector,
                           tStatus2& status) {
    reserveMore(vector, record.count, status);
    for (std::uint32_t i = 0; i < record.count && !status.isFatal(); ++i) {
        tDrevokKDX3BusAccessor* accessor = nullptr;
        tMap* map = nullptr;
        if (!createInstance(kdx3Base, record, i, accessor, map, status)) return;
        // From here a failure must undo three objects. They go in the reverse of their
        // construction, since the helper was built over the map and the map over the accessor.
        tHelper* helper = make<tHelper>(status, map);
        if (status.isFatal()) {
            destroy(helper);
            destroy(map);
            destroy(accessor);
            return;
        }
        append(vector, tSubsystemWithHelper<tMap, tHelper>{accessor, map, helper}, status);
    }
}

template <class tElement> void destroyBlock(nQXVEXOR100::nQXADUB000::tVector<tElement>& vector) {
    // Walks from the last element to the first. The condition tests i and then lowers it, so the
    // body sees size - 1 down to 0, and an empty vector is left at once without an unsigned index
    // going below zero.
    for (std::size_t i = vector.size(); i-- > 0;) {
        tElement& element = vector.data()[i];
        // Decided at compile time: tSubsystemWithHelper elements have a helper member and destroy
        // it before the map it was built over, while for plain tSubsystem elements this statement
        // is dropped.
        if constexpr (requires { element.helper; }) destroy(element.helper);
        destroy(element.map);
        // The element's accessor is cast back to the type that createInstance made. destroy works
        // on this local pointer, so the element's own copy is cleared separately below.
        auto* accessor = static_cast<tDrevokKDX3BusAccessor*>(element.accessor);
        destroy(accessor);
        element.accessor = nullptr;
    }
    if (vector.size() != 0) vector._erase(0, vector.size());
}

// The element of a getter, or null with -50150 at the getter's line.
template <class tElement>
const tElement* elementAt(const nQXVEXOR100::nQXADUB000::tVector<tElement>& vector, std::uint32_t index,
                          std::uint32_t line, tStatus2& status) {
    // A status that is already fatal yields null without a new report, so a caller can chain
    // getters and test the status once at the end.
    if (status.isFatal()) return nullptr;
    if (index >= vector.size()) {
        kSource.report(status, nStatusCode::kInvalidArgument, line);
        return nullptr;
    }
    return &vector.data()[index];
}

// A platform code (no location of its own) into the status under the merge rule.
void mergeCode(tStatus2& status, std::int32_t code) { nQXQuarl000::tStatusRef(status).merge(code); }

}  // namespace

void* tDrevokKDX3Bus::operator new(std::size_t size, tStatus2& status) noexcept {
    // Being noexcept, this operator may return null, and the new expression then skips the
    // constructor. An earlier fatal status thus prevents the construction altogether, and the
    // caller receives a null pointer.
    if (status.isFatal()) return nullptr;
    void* memory = _memNewUsingCRT(size, 4, nullptr);
    if (memory == nullptr) kSource.report(status, nStatusCode::kOutOfMemory, kObjectLine);
    return memory;
}

void tDrevokKDX3Bus::operator delete(void* memory) noexcept { _memDelete(memory); }

tDrevokKDX3Bus::tDrevokKDX3Bus(std::uint32_t simulated, iDeviceNode* node, tLayouts* layouts,
                               const nQXVUX100::tGUID& deviceGUID, tStatus2& status)
    : kdx3Count_(0), barResource_(nullptr), barBase_(nullptr), kdx3Base_(nullptr), mappedSize_(0), layouts_(layouts),
      simulated_(simulated), hostBlock_(), deviceHandle_(nullptr), deviceNode_(node), deviceGUID_(deviceGUID),
      barMapping_(nullptr), bridgeWindow_(nullptr), interruptManager_(nullptr), configPortHelper_(nullptr) {
    // The configuration starts with its addressing mode unset; initializeBridge sets the full mode
    // once the bridge has been accepted and before the interrupt manager receives the
    // configuration.
    dmaConfiguration_.setAddressingMode(nQXVEXOR100::nQXADUB000::tDMAConfiguration::kAddressingUnset);
    if (status.isFatal()) return;
    // The first layout must exist because mappedSize_ and kdx3Base_ are both derived from it.
    // Later layouts are tested for null when the loop below reaches them.
    if (layouts_ == nullptr || layouts_->size() == 0 || layouts_->data()[0] == nullptr) {
        kSource.report(status, nStatusCode::kInvalidArgument, kNoLayoutLine);
        return;
    }
    const tKDX3LayoutDescriptor& first = *layouts_->data()[0];
    // The mapping runs from the start of the space to the end of the first layout's KDX3: offset
    // 0x80000 and size 0x80000 map 0x100000 bytes. Other layouts do not enlarge it, so their
    // blocks must lie inside this range too.
    mappedSize_ = first.kdx3Offset + first.kdx3Size;
    if (layouts_->allocationFailed()) {
        kSource.report(status, nStatusCode::kOutOfMemory, kLayoutsFailedLine);
        return;
    }
    // Set before the bridge is initialized, because writeSimulatedBridgeIdentity chooses the
    // simulated channel capability by this count.
    kdx3Count_ = static_cast<std::uint32_t>(layouts_->size());

    mapRegisterSpace(status);
    if (status.isFatal()) return;
    initializeBridge(status);
    if (status.isFatal()) return;
    createDMAChannels(status);

    // Instances of successive layouts are appended to the same vectors, so a getter's index runs
    // on across layouts: with two AI instances in the first layout, index 2 is the first AI of the
    // second. The block builders do nothing on a fatal status, which is why not every call is
    // followed by a check.
    for (std::uint32_t k = 0; k < kdx3Count_; ++k) {
        const tKDX3LayoutDescriptor* const layout = layouts_->data()[k];
        if (layout == nullptr) {
            kSource.report(status, nStatusCode::kInvalidArgument, kNoLayoutLine);
            return;
        }
        // Every descriptor's blocks lie relative to the first descriptor's KDX3 base.
        createBlockWithHelper(kdx3Base_, layout->blocks[tKDX3LayoutDescriptor::kAI], ai_, status);
        createBlockWithHelper(kdx3Base_, layout->blocks[tKDX3LayoutDescriptor::kAO], ao_, status);
        if (!status.isFatal()) {
            createBlock(kdx3Base_, layout->blocks[tKDX3LayoutDescriptor::kBrdServices], brdServices_, status);
            createBlock(kdx3Base_, layout->blocks[tKDX3LayoutDescriptor::kBusInterface], busInterface_, status);
            createBlock(kdx3Base_, layout->blocks[tKDX3LayoutDescriptor::kCounter], counter_, status);
        }
        createBlockWithHelper(kdx3Base_, layout->blocks[tKDX3LayoutDescriptor::kDI], di_, status);
        createBlockWithHelper(kdx3Base_, layout->blocks[tKDX3LayoutDescriptor::kDO], do_, status);
        if (status.isFatal()) return;
        createBlock(kdx3Base_, layout->blocks[tKDX3LayoutDescriptor::kKdxEndpoint], kdxEndpoint_, status);
        createBlockWithHelper(kdx3Base_, layout->blocks[tKDX3LayoutDescriptor::kGenericTimer], genericTimer_, status);
        createBlock(kdx3Base_, layout->blocks[tKDX3LayoutDescriptor::kStreamCircuit], streamCircuit_, status);
        createBlock(kdx3Base_, layout->blocks[tKDX3LayoutDescriptor::kTriggers], triggers_, status);
        if (status.isFatal()) return;
        // The index k runs over the whole endpoint vector, which by now holds the endpoints of the
        // layouts built so far. When it has no element k, no manager is made in this pass.
        if (k < kdxEndpoint_.size()) {
            // Reserving first means that the append after the construction has its room, so a
            // finished manager does not end up outside the vector that owns it.
            reserveMore(statusPushManagers_, 1, status);
            tStatusPushMemoryManager* manager =
                new (status) tStatusPushMemoryManager(simulated_ != 0, kdxEndpoint_.data()[k].map, status);
            if (status.isFatal()) {
                // The pointer is null when the allocation failed and a partly built manager when
                // its constructor reported the error; delete accepts both.
                delete manager;
                return;
            }
            append(statusPushManagers_, manager, status);
        }
    }

    // Kept whatever its construction reported: the destructor deletes a partly built helper.
    configPortHelper_ = new (status) tConfigPortHelper(reinterpret_cast<std::uint64_t>(barBase_), bridgeWindow_,
                                                       kConfigPortRegionStart, first.kdx3Offset, status);
    // Comes last because it writes through the stream circuits' accessors, which the loop above
    // has created.
    presetSimulatedFifoSizes(status);
}

tDrevokKDX3Bus::~tDrevokKDX3Bus() {
    // The teardown follows the dependences. The helper was given the bridge window and the base
    // address, and the status-push managers hold endpoint maps, so both go before those. The
    // channels go before the interrupt manager they were given, and the register space goes last.
    // After a failed construction the vectors may be empty and the pointers null.
    delete configPortHelper_;
    configPortHelper_ = nullptr;
    for (std::size_t i = 0; i < statusPushManagers_.size(); ++i) {
        delete statusPushManagers_.data()[i];
        statusPushManagers_.data()[i] = nullptr;
    }
    if (statusPushManagers_.size() != 0) statusPushManagers_._erase(0, statusPushManagers_.size());
    destroyBlock(triggers_);
    destroyBlock(streamCircuit_);
    destroyBlock(genericTimer_);
    destroyBlock(kdxEndpoint_);
    destroyBlock(do_);
    destroyBlock(di_);
    destroyBlock(counter_);
    destroyBlock(busInterface_);
    destroyBlock(brdServices_);
    destroyBlock(ao_);
    destroyBlock(ai_);
    {
        // Each of these steps gets a status of its own, so an error in one is not carried into the
        // next.
        tStatus2 local;
        destroyDMAChannels(local);
    }
    {
        tStatus2 local;
        destroyInterruptManager(local);
    }
    {
        tStatus2 local;
        releaseRegisterSpace(local);
    }
    // The vectors free their storage and the GUID copy goes with the object.
}

// Both accessors go through barBase_ and not through bridgeWindow_. They can be used as soon as
// the mapping exists, which initializeBridge needs for reading the window size before it has
// allocated the window.
std::uint32_t tDrevokKDX3Bus::readBridge(std::uint32_t offset) const { return nBridge::read32(barBase_, offset); }
void tDrevokKDX3Bus::writeBridge(std::uint32_t offset, std::uint32_t value) const {
    nBridge::write32(barBase_, offset, value);
}

void tDrevokKDX3Bus::mapRegisterSpace(tStatus2& status) {
    if (status.isFatal()) return;
    if (deviceNode_ == nullptr) {
        kSource.report(status, nStatusCode::kMissingObject, kNoNodeLine);
        return;
    }
    std::int32_t code = 0;
    // The platform reports through a plain integer code, which mergeCode folds into the status.
    // Without a handle there is nothing to undo yet, so the method can return directly.
    deviceHandle_ = deviceNode_->openHandle(&code);
    mergeCode(status, code);
    if (deviceHandle_ == nullptr) return;

    if (simulated_ != 0) {
        code = 0;
        hostBlock_.allocate(mappedSize_, kHostBlockFlags, kHostBlockAttributes, &code);
        // In the simulated case the same host block serves as both resource and base, so the null
        // tests below hold for both cases.
        void* const block = hostBlock_.getPageLockedPointer(&code);
        mergeCode(status, code);
        barResource_ = block;
        barBase_ = block;
    } else {
        // The query's own code is not merged; a refused query is noticed below by a null
        // barResource_.
        std::int32_t queryCode = 0;
        barResource_ = deviceHandle_->queryBAR(0, 1, 2, &queryCode);
        std::int32_t mapCode = 0;
        barMapping_ = deviceHandle_->mapBAR(kMapAttributes, kBAR0, 0, mappedSize_, &mapCode);
        if (barMapping_ == nullptr) kSource.report(status, mapCode, kMapRefusedLine);
        else barBase_ = barMapping_->kernelAddress;
    }
    // Offset 0x80000 puts the KDX3 base 0x80000 bytes above the mapped base. The bridge's
    // registers are addressed from barBase_, the layouts' blocks from kdx3Base_.
    if (barBase_ != nullptr) kdx3Base_ = offsetBy(barBase_, layouts_->data()[0]->kdx3Offset);

    if (barBase_ == nullptr || barResource_ == nullptr || status.isFatal()) {
        // Whatever was mapped goes before the handle does.
        std::int32_t local = 0;
        // The mapping is released through the handle, so the handle has to outlive it. The codes
        // go to a local variable, which keeps the original error in the status.
        if (barMapping_ != nullptr) deviceHandle_->unmapBAR(barMapping_, &local);
        barMapping_ = nullptr;
        hostBlock_.free(&local);
        deviceNode_->releaseHandle(deviceHandle_, &local);
        // Clearing the pointers keeps releaseRegisterSpace, which the destructor runs later, from
        // unmapping or releasing the same things again.
        deviceHandle_ = nullptr;
        barResource_ = nullptr;
        barBase_ = nullptr;
        kdx3Base_ = nullptr;
        // Covers a null base or resource that arrived without a fatal code. The constructor tests
        // only the status after this call, so the failure has to show there before it goes on to
        // read the bridge.
        if (!status.isFatal()) kSource.report(status, nStatusCode::kOutOfMemory, kNoBARLine);
    }
}

void tDrevokKDX3Bus::initializeBridge(tStatus2& status) {
    if (status.isFatal()) return;
    std::uint64_t windowSize =
        simulated_ != 0 ? kSimulatedWindowSize : nBridge::windowSize(readBridge(nBridge::kWindowSizeLog2));
    // The bridge's registers are reached only through the mapping: a window the bridge claims beyond
    // it would place DMA channel registers outside the mapped space.
    if (windowSize > mappedSize_) windowSize = mappedSize_;
    bridgeWindow_ = static_cast<nQXVEXOR100::nQXADUB000::tDREVOKBridgeWindow*>(
        _memNewUsingCRT(sizeof(nQXVEXOR100::nQXADUB000::tDREVOKBridgeWindow), 4, nullptr));
    if (bridgeWindow_ == nullptr) {
        kSource.report(status, nStatusCode::kOutOfMemory, kBridgeWindowLine);
        return;
    }
    // Base and size are filled in before the window is passed to locateChannelBlock, the interrupt
    // manager and the channels. With a claimed window of 0x10000 and 0xC000 mapped bytes, the size
    // stored here is 0xC000.
    bridgeWindow_->base = barBase_;
    bridgeWindow_->size = windowSize;
    // Has to precede the identity check, because the simulated registers are plain host memory and
    // would not show the expected value by themselves. The channel checks below also read what is
    // written here.
    if (simulated_ != 0) writeSimulatedBridgeIdentity(status);
    if (readBridge(nBridge::kIdentityRegister) != nBridge::kIdentity) {
        kSource.report(status, nStatusCode::kHardwareTimeout, kIdentityLine);
        return;
    }
    // Channel blocks over the bridge's own registers, over each other or outside its window would
    // turn the channels' resets into writes elsewhere: such a bridge is refused before anything is
    // written. Channels beyond the window's end merely get no block.
    void* firstChannelBlock = nullptr;
    std::uint64_t channelStride = 0;
    if (!nQXVEXOR100::nQXADUB000::tDREVOKDMAChannel::locateChannelBlock(bridgeWindow_, 0, firstChannelBlock,
                                                                        channelStride)) {
        kSource.report(status, nStatusCode::kInvalidArgument, kChannelGeometryLine);
        return;
    }
    // A node without the property claims only its own interrupts.
    std::int32_t propertyCode = 0;
    // The property counts only when its read returned code 0; the bit test is then made on a valid
    // value, and otherwise claimAlways stays false.
    const std::uint32_t options = deviceNode_->getU32Property(kInterruptOptionsProperty, &propertyCode);
    const bool claimAlways = propertyCode == 0 && (options & kClaimAlwaysBit) != 0;
    std::uint32_t channels = nBridge::channelCount(readBridge(nBridge::kChannelCapabilities));
    // The manager's source mask has room for 31 channels.
    if (channels > tKDX3InterruptManager::kMaximumChannels) channels = tKDX3InterruptManager::kMaximumChannels;

    // The configuration is completed before the manager is constructed with it.
    dmaConfiguration_.setAddressingMode(nQXVEXOR100::nQXADUB000::tDMAConfiguration::kAddressingFull);
    dmaConfiguration_.setDevice(nullptr);

    tStatusWrangler wrangler(&status, nQXVEXOR100::nQXADUBS100::tStatus::kExtended);
    interruptManager_ = new (wrangler.record()) tKDX3InterruptManager(
        bridgeWindow_, dmaConfiguration_, kWordBufferWords, kWordBufferStatusWords, claimAlways, channels, status);
    wrangler.isFatal();
}

void tDrevokKDX3Bus::writeSimulatedBridgeIdentity(tStatus2& status) {
    if (status.isFatal() || simulated_ == 0) return;
    writeBridge(nBridge::kIdentityRegister, nBridge::kIdentity);
    // One layout selects the first value and two or more the second. channelCount later derives
    // the number of DMA channels from this register, just as it does on real hardware.
    writeBridge(nBridge::kChannelCapabilities,
                kdx3Count_ < 2 ? kSimulatedCapabilityOneKDX3 : kSimulatedCapabilityTwoKDX3);
    writeBridge(nBridge::kPortCapabilities, kSimulatedPortCapability);
    writeBridge(nBridge::kRevisionRegister, kSimulatedRevision);
    // Tells where the channel blocks start in the simulated window; without it locateChannelBlock
    // would work from whatever the host block holds.
    writeBridge(nBridge::kFirstChannelBlock, kSimulatedFirstChannel);
}

void tDrevokKDX3Bus::createDMAChannels(tStatus2& status) {
    if (status.isFatal()) return;
    std::uint32_t channels = nBridge::channelCount(readBridge(nBridge::kChannelCapabilities));
    // The same cap as in initializeBridge, so the bus does not create a channel with an index
    // beyond the number that the interrupt manager was constructed for.
    if (channels > tKDX3InterruptManager::kMaximumChannels) channels = tKDX3InterruptManager::kMaximumChannels;
    reserveMore(dmaChannels_, channels, status);
    for (std::uint32_t i = 0; i < channels && !status.isFatal(); ++i) {
        // The channel receives the interrupt manager and the bridge window as they are now, which
        // is why the constructor calls this method after initializeBridge.
        tKDX3_DMAChannel* channel = make<tKDX3_DMAChannel>(status, interruptManager_, bridgeWindow_, i);
        if (status.isFatal()) {
            destroy(channel);
            break;
        }
        // Stored as the interface type that getDMAChannel returns; destroyDMAChannels casts it
        // back to the concrete class.
        append(dmaChannels_, static_cast<iKDX3_DMAChannel*>(channel), status);
    }
    // Read, combined and written back, so that bits already set in the register stay set.
    writeBridge(nBridge::kChannelSetup, readBridge(nBridge::kChannelSetup) | nBridge::kChannelSetupBits);
}


void tDrevokKDX3Bus::presetSimulatedFifoSizes(tStatus2& status) {
    if (status.isFatal() || simulated_ == 0) return;
    // The smaller of the circuit count and the table length: with three circuits entries 0 to 2
    // are written, and with ten the last two circuits get no preset.
    const std::size_t count = streamCircuit_.size() < 8 ? streamCircuit_.size() : 8;
    for (std::size_t j = 0; j < count; ++j) {
        iKDX3BusAccessor* const accessor = streamCircuit_.data()[j].map->accessor;
        if (accessor == nullptr) {
            kSource.report(status, nStatusCode::kMissingObject, kNoStreamAccessorLine);
            return;
        }
        // Circuit 5, for example, gets 1023 at register 0x814. A real board is not written here,
        // because the method returns at its top unless simulated_ is set.
        accessor->write32(kStreamFifoSizeRegister, kSimulatedFifoSizes[j], &status);
    }
}

void tDrevokKDX3Bus::destroyDMAChannels(tStatus2&) {
    for (std::size_t i = 0; i < dmaChannels_.size(); ++i) {
        // The downcast is valid because createDMAChannels is the one place that fills this vector,
        // and it stores tKDX3_DMAChannel objects.
        auto* channel = static_cast<tKDX3_DMAChannel*>(dmaChannels_.data()[i]);
        destroy(channel);
        dmaChannels_.data()[i] = nullptr;
    }
    if (dmaChannels_.size() != 0) dmaChannels_._erase(0, dmaChannels_.size());
}

void tDrevokKDX3Bus::destroyInterruptManager(tStatus2&) {
    // The manager was constructed with a pointer to the bridge window, so it is deleted before the
    // window's memory is freed.
    delete interruptManager_;
    interruptManager_ = nullptr;
    _memDelete(bridgeWindow_);
    bridgeWindow_ = nullptr;
}

void tDrevokKDX3Bus::releaseRegisterSpace(tStatus2& status) {
    std::int32_t code = 0;
    if (simulated_ != 0) {
        hostBlock_.free(&code);
    } else if (barMapping_ != nullptr && deviceHandle_ != nullptr) {
        // Unmapping is a call on the device handle and therefore comes before the handle's release
        // at the end. A refusal is reported, but the teardown goes on and the pointers are cleared
        // all the same.
        deviceHandle_->unmapBAR(barMapping_, &code);
        if (code != 0) kSource.report(status, code, kUnmapRefusedLine);
    }
    barMapping_ = nullptr;
    barBase_ = nullptr;
    kdx3Base_ = nullptr;
    barResource_ = nullptr;
    // The handle goes back to the node that opened it. After a failed mapping it is already null
    // and this step is skipped.
    if (deviceHandle_ != nullptr && deviceNode_ != nullptr) {
        std::int32_t releaseCode = 0;
        deviceNode_->releaseHandle(deviceHandle_, &releaseCode);
    }
    deviceHandle_ = nullptr;
}

// ---- Getters ----

iKDX3_DMAChannel* tDrevokKDX3Bus::getDMAChannel(std::uint32_t index, tStatus2& status) const {
    // The vector's elements are themselves channel pointers, so the element is dereferenced once,
    // where the block getters below pick a member of a structure.
    const auto* element = elementAt(dmaChannels_, index, kDMAChannelLine, status);
    return element != nullptr ? *element : nullptr;
}
// The returned map stays owned by the bus and is valid until the bus is destroyed. On a bad index
// or an already fatal status the result is null, so callers test before use.
tAI* tDrevokKDX3Bus::getAI(std::uint8_t index, tStatus2& status) const {
    const auto* element = elementAt(ai_, index, kAILine, status);
    return element != nullptr ? element->map : nullptr;
}
tAO* tDrevokKDX3Bus::getAO(std::uint8_t index, tStatus2& status) const {
    const auto* element = elementAt(ao_, index, kAOLine, status);
    return element != nullptr ? element->map : nullptr;
}
tBrdServices* tDrevokKDX3Bus::getBrdServices(std::uint8_t index, tStatus2& status) const {
    const auto* element = elementAt(brdServices_, index, kBrdServicesLine, status);
    return element != nullptr ? element->map : nullptr;
}
tBusInterface* tDrevokKDX3Bus::getBusInterface(std::uint8_t index, tStatus2& status) const {
    const auto* element = elementAt(busInterface_, index, kBusInterfaceLine, status);
    return element != nullptr ? element->map : nullptr;
}
tCounter* tDrevokKDX3Bus::getCounter(std::uint8_t index, tStatus2& status) const {
    const auto* element = elementAt(counter_, index, kCounterLine, status);
    return element != nullptr ? element->map : nullptr;
}
tDI* tDrevokKDX3Bus::getDI(std::uint8_t index, tStatus2& status) const {
    const auto* element = elementAt(di_, index, kDILine, status);
    return element != nullptr ? element->map : nullptr;
}
tDO* tDrevokKDX3Bus::getDO(std::uint8_t index, tStatus2& status) const {
    const auto* element = elementAt(do_, index, kDOLine, status);
    return element != nullptr ? element->map : nullptr;
}
tKdxEndpointRegMap* tDrevokKDX3Bus::getKdxEndpoint(std::uint8_t index, tStatus2& status) const {
    const auto* element = elementAt(kdxEndpoint_, index, kKdxEndpointLine, status);
    return element != nullptr ? element->map : nullptr;
}
tStreamCircuitRegMap* tDrevokKDX3Bus::getStreamCircuit(std::uint8_t index, tStatus2& status) const {
    const auto* element = elementAt(streamCircuit_, index, kStreamCircuitLine, status);
    return element != nullptr ? element->map : nullptr;
}
tTriggers* tDrevokKDX3Bus::getTriggers(std::uint8_t index, tStatus2& status) const {
    const auto* element = elementAt(triggers_, index, kTriggersLine, status);
    return element != nullptr ? element->map : nullptr;
}
// Reads the same vector as getAI, so equal indices belong together: the helper at index 2 was
// built over the map that getAI returns for 2. The other helper getters pair with their map
// getters in the same way.
tKDX3AIHelper* tDrevokKDX3Bus::getAIHelper(std::uint8_t index, tStatus2& status) const {
    const auto* element = elementAt(ai_, index, kAIHelperLine, status);
    return element != nullptr ? element->helper : nullptr;
}
tKDX3AOHelper* tDrevokKDX3Bus::getAOHelper(std::uint8_t index, tStatus2& status) const {
    const auto* element = elementAt(ao_, index, kAOHelperLine, status);
    return element != nullptr ? element->helper : nullptr;
}
tKDX3DIHelper* tDrevokKDX3Bus::getDIHelper(std::uint8_t index, tStatus2& status) const {
    const auto* element = elementAt(di_, index, kDIHelperLine, status);
    return element != nullptr ? element->helper : nullptr;
}
tKDX3DOHelper* tDrevokKDX3Bus::getDOHelper(std::uint8_t index, tStatus2& status) const {
    const auto* element = elementAt(do_, index, kDOHelperLine, status);
    return element != nullptr ? element->helper : nullptr;
}
// Managers were appended one per pass of the constructor's layout loop, so the valid indices are
// at most as many as the layouts.
tStatusPushMemoryManager* tDrevokKDX3Bus::getStatusPushManager(std::uint8_t index, tStatus2& status) const {
    const auto* element = elementAt(statusPushManagers_, index, kStatusPushManagerLine, status);
    return element != nullptr ? *element : nullptr;
}

}  // namespace nQXKDX3100
