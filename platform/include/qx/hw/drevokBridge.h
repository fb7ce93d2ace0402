// The DREVOK bridge of a virtual board: its identity and DMA-channel capability registers (read-only:
// 0x00, 0x04, 0x0C, 0x10, 0x1C and 0x1090 keep their value when written), the interrupt-control
// register 0x5C and the interrupt word buffer in host memory. It lives in the board's BAR 0 register
// file; the driver binds it as real hardware.
//
// The interrupt is a level: it is asserted while an interrupt the bridge took into the word buffer
// is pending and the interrupt is enabled, so one taken while masked is raised when 0x5C enables it
// again. Each assertion is queued with the bench (qxbench::queueInterrupt) and reaches the callback
// when the queue is pumped, never inside the register access or the clock step that asserted it; an
// interrupt no longer asserted by then is not delivered.
#pragma once

#include <qx/bench/testbench.h>

#include <cstdint>
#include <functional>
#include <mutex>
#include <span>
#include <utility>
#include <vector>

namespace qxhw {

class tDrevokBridge {
public:
    static constexpr std::uint32_t kIdentity = 0xC0107AD0;
    // The DMA channels' register blocks start here, 256 bytes apart.
    static constexpr std::uint64_t kFirstChannelBlock = 0x2000;

    // Register offsets in BAR 0.
    static constexpr std::uint64_t kInterruptControl = 0x5C;
    static constexpr std::uint64_t kWordBufferControl = 0x3B4;
    static constexpr std::uint64_t kWordBufferAddress = 0x3B8;

    // Writes the identity and capability registers into the register file and hooks the interrupt
    // registers. dmaChannels is a power of two below 2^16. The file must not be accessed once the
    // bridge is gone.
    explicit tDrevokBridge(qxbench::tRegisterFile& bar, std::uint32_t dmaChannels = 8);
    // An assertion still queued is dropped.
    ~tDrevokBridge();
    tDrevokBridge(const tDrevokBridge&) = delete;
    tDrevokBridge& operator=(const tDrevokBridge&) = delete;

    std::uint32_t dmaChannelCount() const { return dmaChannels_; }

    // ---- Interrupt control, as the driver's writes of 0x5C left it ----
    bool interruptEnabled() const;
    // The sources switched on, as configureInterrupts names them: 0x200 (I/O line 0), 0x800 (line 1),
    // 0x01000000 and 0x02000000.
    std::uint32_t enabledSources() const;
    // An interrupt has been taken into the word buffer and the driver has not re-armed it since.
    bool interruptPending() const;
    // The interrupt line: pending while enabled.
    bool interruptAsserted() const;

    // ---- Interrupt word buffer ----
    // On once the driver wrote 0x3B4 with its enable bit; the bus address is the value it wrote to
    // the 64-bit register 0x3B8 before it did.
    bool wordBufferOn() const;
    std::uint64_t wordBufferAddress() const;
    std::uint32_t wordCount() const;
    std::uint32_t statusAreaBytes() const;
    // The driver has handed the buffer over (bit 0 of 0x5C) and not yet been given an interrupt in it.
    bool wordBufferArmed() const;

    // Called, on a thread that pumps the bench's interrupt queue (a test, or the module's thread
    // while it waits), for each assertion of the interrupt that is still asserted then. It never runs inside a register access of the driver,
    // so a driver that writes 0x5C under a lock is not re-entered.
    void setInterruptCallback(std::function<void()> callback);

    // Takes one interrupt: writes the interrupt words from the start of the word buffer and the
    // status words (the chip's group status words first) from the start of its status area, through
    // the bus; the interrupt is then pending, and asserted while enabled. False, with nothing
    // written, when the buffer is off or not armed (the buffer holds an interrupt the driver has not
    // handed back); a failure is recorded when the words do not fit the buffer's geometry.
    bool raiseInterrupt(std::span<const std::uint32_t> words, std::span<const std::uint16_t> statusWords);

    // Called after each write of 0x5C that hands the word buffer back, outside the bridge's lock, so
    // that an interrupt the bridge refused can now be taken. Removing one waits until no thread is
    // inside it; whoever adds one removes it before it goes.
    std::uint64_t addArmListener(std::function<void()> listener);
    void removeArmListener(std::uint64_t token);

private:
    void writeInterruptControl(std::uint32_t value);
    std::uint32_t readInterruptControl() const;
    void writeWordBufferControl(std::uint32_t value);
    void writeWordBufferAddress(std::uint64_t value);
    // Queues the delivery of an assertion (outside the lock).
    void assertLine();
    bool deliver();

    qxbench::tRegisterFile& bar_;
    const std::uint32_t dmaChannels_;
    mutable std::mutex lock_;
    bool enabled_ = false;
    std::uint32_t sources_ = 0;
    bool pending_ = false;
    bool armed_ = false;
    bool bufferOn_ = false;
    std::uint64_t storedAddress_ = 0;  // as last written to 0x3B8
    std::uint64_t bufferAddress_ = 0;
    std::uint32_t wordCount_ = 0;
    std::uint32_t statusBytes_ = 0;
    std::function<void()> callback_;
    std::recursive_mutex listenerLock_;  // held while the arm listeners run
    std::vector<std::pair<std::uint64_t, std::function<void()>>> armListeners_;
    std::uint64_t nextListener_ = 1;
};

}  // namespace qxhw
