// The one bus object of a board: maps the DREVOK bridge's register space (BAR 0), or puts a block of
// host memory in its place on a simulated device; checks the bridge's identity; builds the bridge
// interrupt manager, one DMA channel per bridge channel, and from the board's layout one accessor and
// register map per instance of every KDX3 block (with the timing-engine blocks' programming helpers),
// one status-push memory manager per KDX3 and the configuration-port helper. Everything else that
// talks to the board's bridge or KDX3 takes its object from here by index.
//
// The caller tests the status after construction and deletes a bus that reports an error; a partly
// built bus is consistent for its destructor.
#pragma once

#include "qxadub/protons/DREVOK/tDREVOKBridgeWindow.h"
#include "qxadub/protons/containers/tVector.h"
#include "qxadub/protons/dma/tDMAConfiguration.h"
#include "qxkdx3/iKDX3_DMAChannel.h"
#include "qxkdx3/tAI.gen.h"
#include "qxkdx3/tAO.gen.h"
#include "qxkdx3/tBrdServices.gen.h"
#include "qxkdx3/tBusInterface.gen.h"
#include "qxkdx3/tCounter.gen.h"
#include "qxkdx3/tDI.gen.h"
#include "qxkdx3/tDO.gen.h"
#include "qxkdx3/tGenericTimer.gen.h"
#include "qxkdx3/tKDX3LayoutDescriptor.h"
#include "qxkdx3/tKdxEndpointRegMap.gen.h"
#include "qxkdx3/tStreamCircuitRegMap.gen.h"
#include "qxkdx3/tSubsystem.h"
#include "qxkdx3/tSubsystemWithHelper.h"
#include "qxkdx3/tTriggers.gen.h"

#include <qx/dub/deviceHandle.h>
#include <qx/dub/deviceTree.h>
#include <qx/dub/memBlock.h>
#include <qx/hlog/tStatus2.h>
#include <qx/vux/tGUID.h>

#include <cstdint>

namespace nQXKDX3100 {

class tConfigPortHelper;
class tKDX3AIHelper;
class tKDX3AOHelper;
class tKDX3DIHelper;
class tKDX3DOHelper;
class tKDX3GenericTimerHelper;
class tKDX3InterruptManager;
class tStatusPushMemoryManager;

class tDrevokKDX3Bus {
public:
    using tLayouts = nQXVEXOR100::nQXADUB000::tVector<const tKDX3LayoutDescriptor*>;

    // The constructor exists in the complete-object form and the base-object form that the family
    // bus classes embedding a bus use; both behave alike. A bridge whose DMA channel blocks would lie
    // over its own registers, over each other, or whose first block lies outside its window reports
    // -50150 before anything is written to it.
    tDrevokKDX3Bus(std::uint32_t simulated, iDeviceNode* node, tLayouts* layouts, const nQXVUX100::tGUID& deviceGUID,
                   nQXHLOG100::tStatus2& status);
    // Tears everything down in reverse; reports nothing.
    ~tDrevokKDX3Bus();
    tDrevokKDX3Bus(const tDrevokKDX3Bus&) = delete;
    tDrevokKDX3Bus& operator=(const tDrevokKDX3Bus&) = delete;

    // From the platform allocator: null at once when the status holds an error, -50352 when memory
    // is short.
    static void* operator new(std::size_t size, nQXHLOG100::tStatus2& status) noexcept;
    static void operator delete(void* memory) noexcept;

    // An index at or beyond the number of instances reports -50150 and gives null; with an error in
    // the status they give null without a report.
    iKDX3_DMAChannel* getDMAChannel(std::uint32_t index, nQXHLOG100::tStatus2& status) const;
    tAI* getAI(std::uint8_t index, nQXHLOG100::tStatus2& status) const;
    tAO* getAO(std::uint8_t index, nQXHLOG100::tStatus2& status) const;
    tBrdServices* getBrdServices(std::uint8_t index, nQXHLOG100::tStatus2& status) const;
    tBusInterface* getBusInterface(std::uint8_t index, nQXHLOG100::tStatus2& status) const;
    tCounter* getCounter(std::uint8_t index, nQXHLOG100::tStatus2& status) const;
    tDI* getDI(std::uint8_t index, nQXHLOG100::tStatus2& status) const;
    tDO* getDO(std::uint8_t index, nQXHLOG100::tStatus2& status) const;
    tKdxEndpointRegMap* getKdxEndpoint(std::uint8_t index, nQXHLOG100::tStatus2& status) const;
    tStreamCircuitRegMap* getStreamCircuit(std::uint8_t index, nQXHLOG100::tStatus2& status) const;
    tTriggers* getTriggers(std::uint8_t index, nQXHLOG100::tStatus2& status) const;
    tKDX3AIHelper* getAIHelper(std::uint8_t index, nQXHLOG100::tStatus2& status) const;
    tKDX3AOHelper* getAOHelper(std::uint8_t index, nQXHLOG100::tStatus2& status) const;
    tKDX3DIHelper* getDIHelper(std::uint8_t index, nQXHLOG100::tStatus2& status) const;
    tKDX3DOHelper* getDOHelper(std::uint8_t index, nQXHLOG100::tStatus2& status) const;
    // Index: the KDX3.
    tStatusPushMemoryManager* getStatusPushManager(std::uint8_t index, nQXHLOG100::tStatus2& status) const;
    tConfigPortHelper* getConfigPortHelper() const { return configPortHelper_; }

    // What the board code reads directly: the bridge registers (capability words 0x0C and 0x10), the
    // interrupt manager, the device handle it registers interrupts with, the DMA-buffer allocator.
    const nQXVEXOR100::nQXADUB000::tDREVOKBridgeWindow* getBridgeWindow() const { return bridgeWindow_; }
    tKDX3InterruptManager* getInterruptManager() const { return interruptManager_; }
    iDeviceHandle* getDeviceHandle() const { return deviceHandle_; }
    nQXVEXOR100::nQXADUB000::tDMAConfiguration& getDMAConfiguration() { return dmaConfiguration_; }
    std::uint32_t getKDX3Count() const { return kdx3Count_; }
    std::uint32_t getDMAChannelCount() const { return static_cast<std::uint32_t>(dmaChannels_.size()); }
    std::uint32_t isSimulated() const { return simulated_; }
    void* getKDX3Base() const { return kdx3Base_; }
    // The device's GUID as given at construction, for the status descriptions of the primitives.
    const nQXVUX100::tGUID* getDeviceGUID() const { return &deviceGUID_; }

private:
    template <class tMap> using tPlain = nQXVEXOR100::nQXADUB000::tVector<tSubsystem<tMap>>;
    template <class tMap, class tHelper>
    using tWithHelper = nQXVEXOR100::nQXADUB000::tVector<tSubsystemWithHelper<tMap, tHelper>>;

    void mapRegisterSpace(nQXHLOG100::tStatus2& status);
    void initializeBridge(nQXHLOG100::tStatus2& status);
    void writeSimulatedBridgeIdentity(nQXHLOG100::tStatus2& status);
    void createDMAChannels(nQXHLOG100::tStatus2& status);
    void presetSimulatedFifoSizes(nQXHLOG100::tStatus2& status);
    void destroyDMAChannels(nQXHLOG100::tStatus2& status);
    void destroyInterruptManager(nQXHLOG100::tStatus2& status);
    void releaseRegisterSpace(nQXHLOG100::tStatus2& status);

    std::uint32_t readBridge(std::uint32_t offset) const;
    void writeBridge(std::uint32_t offset, std::uint32_t value) const;

    std::uint32_t kdx3Count_;
    const void* barResource_;
    void* barBase_;
    void* kdx3Base_;
    std::uint32_t mappedSize_;
    tLayouts* layouts_;
    std::uint32_t simulated_;
    tMemBlockReferenceBase hostBlock_;
    iDeviceHandle* deviceHandle_;
    iDeviceNode* deviceNode_;
    nQXVUX100::tGUID deviceGUID_;
    tBARMapping* barMapping_;
    nQXVEXOR100::nQXADUB000::tDREVOKBridgeWindow* bridgeWindow_;
    tKDX3InterruptManager* interruptManager_;
    nQXVEXOR100::nQXADUB000::tVector<iKDX3_DMAChannel*> dmaChannels_;
    tWithHelper<tAI, tKDX3AIHelper> ai_;
    tWithHelper<tAO, tKDX3AOHelper> ao_;
    tPlain<tBrdServices> brdServices_;
    tPlain<tBusInterface> busInterface_;
    tPlain<tCounter> counter_;
    tWithHelper<tDI, tKDX3DIHelper> di_;
    tWithHelper<tDO, tKDX3DOHelper> do_;
    tPlain<tKdxEndpointRegMap> kdxEndpoint_;
    tWithHelper<tGenericTimer, tKDX3GenericTimerHelper> genericTimer_;
    tPlain<tStreamCircuitRegMap> streamCircuit_;
    tPlain<tTriggers> triggers_;
    tConfigPortHelper* configPortHelper_;
    nQXVEXOR100::nQXADUB000::tVector<tStatusPushMemoryManager*> statusPushManagers_;
    nQXVEXOR100::nQXADUB000::tDMAConfiguration dmaConfiguration_;
};

}  // namespace nQXKDX3100
