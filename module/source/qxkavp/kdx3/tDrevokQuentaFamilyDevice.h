// What the Quenta and Malvora board devices share: both run exactly this code over their own bus,
// calibration and analog-input classes. The build follows the common sequence with a mandatory
// analog input and the PLL post-flush strategy after it; the board FPGA's scratch test goes through
// the Quenta map's 8-bit scratch register on either board.
#pragma once

#include "source/qxkavp/kdx3/ao/tKDX3AOSubsystem.h"
#include "source/qxkavp/kdx3/tDrevokBoardDevice.h"
#include "source/qxkavp/kdx3/tQuentaPLLPostFlushStrategy.h"

#include <cstdint>

namespace nQXVEXOP100 {

// Lines of the Quenta-family reports.
namespace nQuentaDeviceLine {
inline constexpr std::uint32_t kFpgaScratchMissing = 455;
inline constexpr std::uint32_t kFpgaScratchPatterns = 462;
inline constexpr std::uint32_t kFpgaScratchMismatch = 478;
}  // namespace nQuentaDeviceLine

template <class tTraits> class tDrevokQuentaFamilyDevice : public tDrevokBoardDevice<tTraits> {
    using tBase = tDrevokBoardDevice<tTraits>;

public:
    using tStatus2 = nQXHLOG100::tStatus2;

    // The FPGA scratch patterns, in the order they are written.
    static constexpr std::uint32_t kScratchPatternCount = 24;
    static constexpr std::uint8_t kScratchPatterns[kScratchPatternCount] = {
        0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
        0x55, 0xAA, 0xFF, 0x00, 0x01, 0x02, 0x04, 0x08, 0x10, 0x20, 0x40, 0x80};

    tDrevokQuentaFamilyDevice(std::uint32_t deviceNumber, const nQXVUX100::tGUID& identity,
                              nQXVEXOR100::tDeviceInfoBlock* deviceInfo, tStatus2& status)
        : tBase(deviceNumber, identity, deviceInfo, status), postFlushStrategy(nullptr) {}
    // Trigger, PWMs, change detection, DIO, CDIO, AO; the strategy taken from the PLL and deleted; AI,
    // PLL, calibration, interrupt wiring, bus; then the descriptor vector. Reports nothing.
    ~tDrevokQuentaFamilyDevice() override {
        this->releasePrimitives();
        releasePostFlushStrategy();
        this->releaseAnalogInputAndBelow();
    }

    void build(tStatus2& status) override {
        if (status.isFatal()) return;
        this->pushKDX3Descriptor(status);
        this->buildBus(status);
        this->readBridgeSizes(status);
        this->buildInterrupts(status);
        this->buildCalibration(status, this->bus, this->simulated());
        this->setUpPLL(status);
        this->buildAnalogInput(status, true, this->bus, this->firstBridgeSize, this->secondBridgeSize,
                               this->aiDispatcher, this->interruptProxy, this->pll, this->simulated());
        buildPostFlushStrategy(status);
        this->buildAnalogOutput(status);
        this->buildDigital(status);
        this->template buildAnalogTrigger<typename tTraits::tAnalogTrigger>(status, this->catalog, this->bus);
        this->enableUserModeAddresses(status);
    }

    // The 24 patterns through the Quenta map's scratch register (FPGA offset 0x0C), each stored when it
    // differs from the shadow, flushed, refreshed and compared: -50152 at the first read-back that
    // differs. Without a bus or a Quenta map -50004; a pattern list that cannot be allocated -50352.
    void testFpgaScratchRegister(tStatus2& status) {
        using namespace nQXQuarl000::nStatusCode;
        if (status.isFatal()) return;
        if (this->bus == nullptr || this->bus->quenta == nullptr) {
            this->report(status, kMissingObject, nQuentaDeviceLine::kFpgaScratchMissing);
            return;
        }
        auto* const patterns = static_cast<std::uint8_t*>(_memNewUsingCRT(kScratchPatternCount, 0, nullptr));
        if (patterns == nullptr) {
            this->report(status, kOutOfMemory, nQuentaDeviceLine::kFpgaScratchPatterns);
            return;
        }
        for (std::uint32_t i = 0; i < kScratchPatternCount; ++i) patterns[i] = kScratchPatterns[i];
        auto& scratch = this->bus->quenta->Scratch;
        for (std::uint32_t i = 0; i < kScratchPatternCount && !status.isFatal(); ++i) {
            scratch.setRegister(patterns[i], &status);
            scratch.flush(&status, false);
            scratch.refresh(&status);
            if (status.isFatal()) break;
            if (scratch.shadow != patterns[i])
                this->report(status, kHardwareTimeout, nQuentaDeviceLine::kFpgaScratchMismatch);
        }
        _memDelete(patterns);
    }

    // Owned; registered with the PLL from the build until the teardown.
    tQuentaPLLPostFlushStrategy* postFlushStrategy;

private:
    void buildPostFlushStrategy(tStatus2& status) {
        if (status.isFatal()) return;
        postFlushStrategy = this->template make<tQuentaPLLPostFlushStrategy>(
            0, status, this->simulated(), this->bus->quenta, this->aiSubsystem->fifo, status);
        if (status.isFatal()) return;
        // A failed registration keeps the strategy: the destructor takes it from the PLL and deletes it.
        this->pll->setPostFlushStrategy(postFlushStrategy, status);
    }
    void releasePostFlushStrategy() {
        if (this->pll != nullptr) {
            tStatus2 scratch;
            this->pll->setPostFlushStrategy(nullptr, scratch);
        }
        this->destroy(postFlushStrategy);
    }
};

}  // namespace nQXVEXOP100
