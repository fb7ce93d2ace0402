// What the Quenta and Malvora boards add to each flush of the PLL's programming: the analog-input
// FPGA's clock manager is restarted over the new clock (two strobes of tQuenta::tDcmCtrlStat), its
// lock (bit 7) awaited for up to 100 ms, and then the analog-input FIFO is cleared, since samples taken
// while the clock moved are no good. A simulated device, or a flush that did not change the
// programming, skips all of it.
//
// Registered with the PLL by the board device from its build until its teardown; runs on the thread
// that flushes the PLL, sleeps and yields while it polls and takes no lock.
#pragma once

#include "qxkavrlp/vexory/tQuenta.gen.h"
#include "source/qxkavp/kdx3/ai/tQuentaAI_FIFOPrimitive.h"

#include <qx/hlog/tStatus2.h>
#include <qx/kdx3r/iPLLPostFlushStrategy.h>

#include <cstddef>
#include <cstdint>

namespace nQXVEXOP100 {

class tQuentaPLLPostFlushStrategy : public nQXKDX3R100::iPLLPostFlushStrategy {
public:
    static inline void* ___classID = nullptr;

    // The FPGA's clock-manager register, its strobes and its lock bit.
    static constexpr std::uint32_t kDcmCtrlStat = 0x1C;
    static constexpr std::uint8_t kRestartStrobe = 0x10;
    static constexpr std::uint8_t kReleaseStrobe = 0x20;
    static constexpr std::uint8_t kLocked =
        nQXVEXORLP100::tQuenta::tDcmCtrlStat::fieldMask(nQXVEXORLP100::tQuenta::tDcmCtrlStat::kLockedField);
    static constexpr std::uint64_t kLockTimeoutMs = 100;

    void* ___TEXHUNDynamicCast(void* const* classID) override {
        return classID == &___classID ? this : iPLLPostFlushStrategy::___TEXHUNDynamicCast(classID);
    }
    const void* ___TEXHUNDynamicCast(void* const* classID) const override {
        return classID == &___classID ? this : iPLLPostFlushStrategy::___TEXHUNDynamicCast(classID);
    }

    // Neither pointer is owned. The status is not used: construction cannot fail.
    tQuentaPLLPostFlushStrategy(std::uint32_t simulated, nQXVEXORLP100::tQuenta* fpga,
                                tQuentaAI_FIFOPrimitive* target, nQXHLOG100::tStatus2& status);
    ~tQuentaPLLPostFlushStrategy() override;
    tQuentaPLLPostFlushStrategy(const tQuentaPLLPostFlushStrategy&) = delete;
    tQuentaPLLPostFlushStrategy& operator=(const tQuentaPLLPostFlushStrategy&) = delete;

    // From the platform allocator (flags 0): null at once when the status holds an error, -50352 when
    // memory is short.
    static void* operator new(std::size_t size, nQXHLOG100::tStatus2& status) noexcept;
    static void operator delete(void* memory) noexcept;
    static void operator delete(void* memory, nQXHLOG100::tStatus2&) noexcept;

    // The handshake, then the FIFO clear; -201015 when the lock does not come in time (no clear then),
    // -88709 without a FIFO to clear.
    void onPostFlush(bool programmed, nQXHLOG100::tStatus2& status) override;

    std::uint32_t simulated;
    nQXVEXORLP100::tQuenta* fpga;     // not owned
    tQuentaAI_FIFOPrimitive* target;  // not owned
};

}  // namespace nQXVEXOP100
