// Chip resource library and stream library: the resources a family driver gets from their factories
// (a stream per DMA stream, a mapped-I/O window per register window, a counter, the frequency output,
// the digital-input and trigger resources), and the names they are registered under.
//
// Each resource is a leaf pool that one holder reserves at a time; a granted reservation adds one to
// the reservation counter the parameter named (when there is one) and its release takes it off. The
// resource keeps a copy of what it was made from, so that a test reads what the driver handed over.
// Every factory returns null at once when the status holds an error; a resource goes back through the
// release call of its kind (null allowed). The library's objects live in memory of the platform
// allocator.
#pragma once

#include <qx/dub/atomic.h>
#include <qx/dub/memory.h>
#include <qx/hlog/tStatus2.h>
#include <qx/ven/iLeafResourcePool.h>
#include <qx/ven/tExclusiveReservationStrategy.h>

#include <cstddef>
#include <cstdint>

namespace nQXKDX3R100 {

class tPLLPrimitive;

// The configuration of one DMA stream, as the stream builder fills it.
struct tStreamChannelConfig {
    std::uint8_t streamCircuit;
    std::uint32_t reserved0;
    std::uint32_t dmaChannel;
    std::uint32_t reserved1;
    std::uint32_t reserved2;
    std::uint16_t bridgeValueB;
    std::uint16_t secondTransferValue;
    std::uint32_t inputFlag;
    std::uint32_t inputLimit;
    std::uint8_t streamKind;
    std::uint8_t reserved3;
};

// The parameters of the factories, in the order the caller fills them. The objects the library only
// hands on (register maps, DMA channel, notifier, dispatcher, bus) are opaque to it.
struct tKernelTransferResourceParameter {
    tSyncAtomicU32* reservationCounter = nullptr;
    std::uint32_t zeroed[4] = {};
    void* dmaChannel = nullptr;
    void* streamCircuit = nullptr;
    const tStreamChannelConfig* config = nullptr;
    std::uint32_t bridgeValueA = 0;
    void* notifier = nullptr;
    void* dmaConfiguration = nullptr;
    std::uint32_t zeroWord = 0;
    std::uint32_t tail[4] = {};
};

struct tCounterResourceParameter {
    tSyncAtomicU32* reservationCounter = nullptr;
    std::uint32_t counterIndex = 0;
    std::uint32_t zeroWord = 0;
    std::uint32_t zeroed[4] = {};
    tPLLPrimitive* pll = nullptr;
    void* bus = nullptr;
    void* interruptDispatcher = nullptr;
    std::uint32_t bridgeValueA = 0;
    tStreamChannelConfig config{};
};

struct tFREQOUTResourceParameter {
    std::uint32_t zeroed[4] = {};
    tSyncAtomicU32* reservationCounter = nullptr;
    void* triggers = nullptr;
    tPLLPrimitive* pll = nullptr;
    std::uint32_t tail[4] = {};
};

struct tDigitalInputResourceParameter {
    tSyncAtomicU32* reservationCounter = nullptr;
    std::uint32_t zeroed[4] = {};
    void* digitalInput = nullptr;
    std::uint32_t tail[4] = {};
};

struct tTriggerResourceParameter {
    tSyncAtomicU32* reservationCounter = nullptr;
    std::uint32_t zeroed[4] = {};
    void* triggers = nullptr;
    std::uint32_t zeroWord = 0;
};

// What a mapped-I/O window was made from.
struct tMappedIOWindow {
    std::uintptr_t address;
    std::uint32_t size;
    std::uint32_t flagWord;
    std::uint32_t registerOffset;
    std::uint32_t registerBytes;
    std::uint32_t flushWord;
    std::uint32_t streamFlag;
};

class tKernelResource : public nQXVEN100::iLeafResourcePool {
public:
    enum tKind : std::uint32_t { kTransfer, kMappedIO, kCounter, kFREQOUT, kDigitalInput, kTrigger };

    static void* ___classID;
    void* ___TEXHUNDynamicCast(void* const* classID) override {
        return classID == &___classID ? this : iLeafResourcePool::___TEXHUNDynamicCast(classID);
    }
    const void* ___TEXHUNDynamicCast(void* const* classID) const override {
        return classID == &___classID ? this : iLeafResourcePool::___TEXHUNDynamicCast(classID);
    }

    tKernelResource(tKind kind, tSyncAtomicU32* counter);
    ~tKernelResource() override;

    bool isPartiallyReserved(nQXHLOG100::tStatus2&) const override { return strategy_.getHeld() != 0; }
    bool reserve(const nQXVEN100::iResourceIdentifier* identifier, nQXHLOG100::tStatus2& status) override;
    void release(const nQXVEN100::iResourceIdentifier* identifier, nQXHLOG100::tStatus2& status) override;

    static void* operator new(std::size_t size) noexcept { return _memNewUsingCRT(size, 0, nullptr); }
    static void operator delete(void* memory) noexcept { _memDelete(memory); }

    tKind kind;
    tSyncAtomicU32* counter;
    // The copy of the parameter of its kind; the others stay zero.
    tKernelTransferResourceParameter transfer{};
    tStreamChannelConfig streamConfig{};  // the configuration the transfer parameter pointed to
    tCounterResourceParameter counterParameter{};
    tFREQOUTResourceParameter freqOut{};
    tDigitalInputResourceParameter digitalInput{};
    tTriggerResourceParameter trigger{};
    tMappedIOWindow window{};

private:
    nQXVEN100::tExclusiveReservationStrategy strategy_;
};

tKernelResource* makeKernelTransferResource(const tKernelTransferResourceParameter& parameter,
                                            nQXHLOG100::tStatus2& status);
tKernelResource* makeCounterResource(const tCounterResourceParameter& parameter, nQXHLOG100::tStatus2& status);
tKernelResource* makeFREQOUTResource(const tFREQOUTResourceParameter& parameter, nQXHLOG100::tStatus2& status);
tKernelResource* makeDigitalInputResource(const tDigitalInputResourceParameter& parameter,
                                          nQXHLOG100::tStatus2& status);
tKernelResource* makeTriggerResource(const tTriggerResourceParameter& parameter, nQXHLOG100::tStatus2& status);
// A window of size bytes at address (the other words are handed on to the window as given).
tKernelResource* makeMappedIOResource(std::uintptr_t address, std::uint32_t size, std::uint32_t flagWord,
                                      std::uint32_t registerOffset, std::uint32_t registerBytes,
                                      std::uint32_t flushWord, std::uint32_t streamFlag,
                                      nQXHLOG100::tStatus2& status);

// The release calls, one per kind; each takes null.
void releaseKernelTransferResource(tKernelResource* resource, nQXHLOG100::tStatus2& status);
void releaseCounterResource(tKernelResource* resource, nQXHLOG100::tStatus2& status);
void releaseFREQOUTResource(tKernelResource* resource, nQXHLOG100::tStatus2& status);
void releaseDigitalInputResource(tKernelResource* resource, nQXHLOG100::tStatus2& status);
void releaseTriggerResource(tKernelResource* resource, nQXHLOG100::tStatus2& status);
void releaseMappedIOResource(tKernelResource* resource, nQXHLOG100::tStatus2& status);

namespace nResourceNames {
extern const char* const kDMAMappedIO;
extern const char* const kCounterResource;
extern const char* const kFREQOUTResource;
extern const char* const kPLLResource;
extern const char* const kKernelTransferResource;
extern const char* const kTransferMappedIO;
extern const char* const kDigitalInputResource;
extern const char* const kTriggerResource;
}  // namespace nResourceNames

}  // namespace nQXKDX3R100
