// A board's BAR 0 with the parts the single-point controllers run on: the bridge with DMA channel 0
// and the interrupt manager behind it, and in the KDX3 window at 0x20000 the status-push endpoint
// and input stream circuit 0, each with the map the bus builds over its window; the status-push
// manager with its table attached. Interrupts the bridge raises are drained at once, at deferred
// level, as the platform's secondary callback would. Every suite over it runs twice: with the memory
// the device writes where the driver reads it, and on a 32-bit board whose pages lie above 4 GB, so
// that each DMA buffer is bounced and what the device wrote is visible only after a sync.
#pragma once

#include "support/makeFailed.h"
#include "support/tClockHook.h"
#include "support/tDeviceMemory.h"
#include "support/tLeakCheckedTest.h"
#include "support/tReport.h"

#include "qxadub/protons/DREVOK/tDREVOKBridgeWindow.h"
#include "qxadub/protons/dma/tDMAConfiguration.h"
#include "qxkdx3/tDrevokKDX3BusAccessor.h"
#include "qxkdx3/tKDX3InterruptManager.h"
#include "qxkdx3/tKDX3PageList.h"
#include "qxkdx3/tKDX3_DMAChannel.h"
#include "qxkdx3/tKdxEndpointRegMap.gen.h"
#include "qxkdx3/tStatusPushMemoryManager.h"
#include "qxkdx3/tStreamCircuitRegMap.gen.h"

#include <qx/bench/clock.h>
#include <qx/bench/executionLevel.h>
#include <qx/bench/kernelLayer.h>
#include <qx/bench/testbench.h>
#include <qx/dub/sync.h>
#include <qx/hw/bridgeDMAChannel.h>
#include <qx/hw/drevokBridge.h>
#include <qx/hw/inputStreamCircuit.h>
#include <qx/hw/statusPushEndpoint.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace qxtest {

class tHWTSPBoard : public tLeakCheckedTest, public testing::WithParamInterface<tDeviceMemory> {
public:
    static constexpr std::uint64_t kKdx3Base = 0x20000;
    static constexpr std::uint64_t kCircuitBase = kKdx3Base + 0x4000;
    static constexpr std::uint64_t kBarSize = 0x40000;
    static constexpr std::uint32_t kGroup = 3;
    static constexpr std::uint32_t kFifoBytes = 64;

protected:
    tHWTSPBoard()
        : bar_(kBarSize, "board BAR 0"), bridge_(bar_), window_{bar_.base(), kBarSize},
          endpointAccessor_(at(kKdx3Base), 0x2838, 0x2200, nullptr),
          circuitAccessor_(at(kCircuitBase), 0x1000, 0x800, nullptr), endpoint_(bar_, kKdx3Base),
          dmaChannel_(bar_, bridge_, 0), circuit_(bar_, kCircuitBase, dmaChannel_, kFifoBytes) {}

    void SetUp() override {
        tLeakCheckedTest::SetUp();
        using nQXVEXOR100::nQXADUB000::tDMAConfiguration;
        const bool bounced = GetParam() == tDeviceMemory::kBounced;
        configuration_.setAddressingMode(bounced ? tDMAConfiguration::kAddressing32Bit
                                                 : tDMAConfiguration::kAddressingFull);
        qxbench::setAddressableMemOver4G(bounced);
        qxbench::setPagesAbove4G(bounced);
        nQXHLOG100::tStatus2 status;
        nQXVEXOR100::nQXADUBS100::tStatus allocation(nQXVEXOR100::nQXADUBS100::tStatus::kExtended);
        interrupts_.reset(new (allocation)
                              nQXKDX3100::tKDX3InterruptManager(&window_, configuration_, 8, 3, false, 8, status));
        nQXVEXOR100::nQXADUBS100::convertToStatus2(allocation, status);
        bridge_.setInterruptCallback([this] {
            qxbench::tExecutionLevelScope level(qxbench::tExecutionLevel::kDeferred);
            interrupts_->handleSecondaryInterrupt();
        });
        channel_ = std::make_unique<nQXKDX3100::tKDX3_DMAChannel>(interrupts_.get(), &window_, 0);
        endpointMap_ = std::make_unique<nQXKDX3100::tKdxEndpointRegMap>(&endpointAccessor_, &status);
        circuitMap_ = std::make_unique<nQXKDX3100::tStreamCircuitRegMap>(&circuitAccessor_, &status);
        statusPush_.reset(new (status) nQXKDX3100::tStatusPushMemoryManager(true, endpointMap_.get(), status));
        table_ = std::make_unique<nQXKDX3100::tKDX3PageList>();
        table_->allocate(statusPush_->getTotalBytes(), false, status, 0);
        statusPush_->attach(table_.get(), status);
        std::int32_t code = 0;
        sampleWaiter_ = syncOpen(iSync::tParam{1, iSync::kEvent, 12, 0, 0, 0}, &code);
        ASSERT_EQ(status.getCode(), 0);
        ASSERT_NE(sampleWaiter_, nullptr);
        // The group's data word takes each sample's counter, as the chip pushes it; the owner's
        // interrupt handler signals the waiter.
        circuit_.onCounterPush([this](std::uint32_t word) {
            if (!endpoint_.pushWord(kGroup, word | pushedErrorBits_)) return;
            if (signalOnSample_) sampleWaiter_->signal(nullptr);
        });
    }
    void TearDown() override {
        syncClose(sampleWaiter_, nullptr);
        statusPush_.reset();
        table_.reset();
        circuitMap_.reset();
        endpointMap_.reset();
        channel_.reset();
        interrupts_.reset();
        tLeakCheckedTest::TearDown();
    }

    void* at(std::uint64_t offset) { return static_cast<std::uint8_t*>(bar_.base()) + offset; }
    std::uint32_t groupByteOffset() {
        nQXHLOG100::tStatus2 status;
        return statusPush_->getGroupByteOffset(kGroup, status);
    }

    qxbench::tRegisterFile bar_;
    qxhw::tDrevokBridge bridge_;
    nQXVEXOR100::nQXADUB000::tDREVOKBridgeWindow window_;
    nQXKDX3100::tDrevokKDX3BusAccessor endpointAccessor_;
    nQXKDX3100::tDrevokKDX3BusAccessor circuitAccessor_;
    qxhw::tStatusPushEndpoint endpoint_;
    qxhw::tBridgeDMAChannel dmaChannel_;
    qxhw::tInputStreamCircuit circuit_;
    nQXVEXOR100::nQXADUB000::tDMAConfiguration configuration_;
    std::unique_ptr<nQXKDX3100::tKDX3InterruptManager> interrupts_;
    std::unique_ptr<nQXKDX3100::tKDX3_DMAChannel> channel_;
    std::unique_ptr<nQXKDX3100::tKdxEndpointRegMap> endpointMap_;
    std::unique_ptr<nQXKDX3100::tStreamCircuitRegMap> circuitMap_;
    std::unique_ptr<nQXKDX3100::tStatusPushMemoryManager> statusPush_;
    std::unique_ptr<nQXKDX3100::tKDX3PageList> table_;
    iSync* sampleWaiter_ = nullptr;
    std::uint32_t pushedErrorBits_ = 0;
    bool signalOnSample_ = true;
};

}  // namespace qxtest
