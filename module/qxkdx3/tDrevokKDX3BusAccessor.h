// The register-window accessor over one window of the mapped bridge BAR (or of the host block that
// stands in for it on a simulated device), with the spin lock that serialises work on the block.
#pragma once

#include "qxkdx3/iKDX3BusAccessor.h"

#include <qx/wep/wepSync.h>

#include <cstdint>

namespace nQXKDX3100 {

class tDrevokKDX3BusAccessor final : public iKDX3BusAccessor {
public:
    // An error in the status leaves the accessor without a lock; allocation or lock creation failures
    // report -52000 with no component, file or line.
    tDrevokKDX3BusAccessor(void* windowBase, std::uint64_t windowSize, std::uint32_t flushOffset,
                           nQXHLOG100::tStatus2* status);
    ~tDrevokKDX3BusAccessor() override;

    // Offsets are not checked against the window size, which only records the block's extent.
    std::uint8_t read8(std::uint32_t offset, nQXHLOG100::tStatus2* status) override;
    std::uint16_t read16(std::uint32_t offset, nQXHLOG100::tStatus2* status) override;
    std::uint32_t read32(std::uint32_t offset, nQXHLOG100::tStatus2* status) override;
    std::uint64_t read64(std::uint32_t offset, nQXHLOG100::tStatus2* status) override;
    void write8(std::uint32_t offset, std::uint8_t value, nQXHLOG100::tStatus2* status) override;
    void write16(std::uint32_t offset, std::uint16_t value, nQXHLOG100::tStatus2* status) override;
    void write32(std::uint32_t offset, std::uint32_t value, nQXHLOG100::tStatus2* status) override;
    void write64(std::uint32_t offset, std::uint64_t value, nQXHLOG100::tStatus2* status) override;

    void runAtomicOperation(iAccessorAtomicOperation& operation, nQXHLOG100::tStatus2* status) override;
    bool lock(nQXHLOG100::tStatus2& status) override;
    void unlock(nQXHLOG100::tStatus2& status) override;
    std::uint32_t flush() override;

    std::uint64_t getWindowSize() const { return windowSize_; }

private:
    struct tSpinLockHolder {
        nQXWEP_tSpinLock* handle;
    };

    // The lock handle, or null when construction could not make one.
    nQXWEP_tSpinLock* spinLock() const { return holder_ != nullptr ? holder_->handle : nullptr; }
    void* at(std::uint32_t offset) const { return static_cast<char*>(windowBase_) + offset; }

    void* windowBase_;
    std::uint64_t windowSize_;
    std::uint32_t flushOffset_;
    tSpinLockHolder* holder_;
};

}  // namespace nQXKDX3100
