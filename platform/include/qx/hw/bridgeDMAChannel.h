// One DMA channel of a virtual DREVOK bridge, over its register block in BAR 0: a start command
// (1 or 5 at +0x58) takes the first link's bus address (+0x48) and used bytes (+0x50) and sets the
// running bit 14 of the status register (+0x60); the board's stream circuit then hands the channel
// bytes, which it writes into host memory through the scatter-gather chain, following each link's
// header to the next link (around a loop for ever). A boundary command (0x02000000 at +0x58) takes
// the boundary (+0x90, bytes since the start): once the bytes written reach it, the channel raises
// its boundary event. The end of a run raises event 15. Events reach the driver as interrupt words
// (0x10000000 | events | channel) through the bridge, on the next move of the hand clock, one word
// per interrupt; a word the bridge refuses (its buffer not handed back yet) waits, and goes when the
// driver hands the buffer back or at a later move of the clock. The status (+0x60) and the current
// address (+0xA0, 64 bits) are read-only.
#pragma once

#include <qx/bench/testbench.h>
#include <qx/hw/drevokBridge.h>

#include <cstddef>
#include <cstdint>
#include <deque>
#include <mutex>

namespace qxhw {

class tBridgeDMAChannel {
public:
    static constexpr std::uint64_t kFirstLinkAddress = 0x48;
    static constexpr std::uint64_t kFirstLinkSize = 0x50;
    static constexpr std::uint64_t kCommand = 0x58;
    static constexpr std::uint64_t kStatus = 0x60;
    static constexpr std::uint64_t kBoundaryAddress = 0x90;
    static constexpr std::uint64_t kCurrentAddress = 0xA0;
    static constexpr std::uint32_t kRunning = 0x4000;
    static constexpr std::uint32_t kBoundaryEvent = 0x02000000;
    static constexpr std::uint32_t kEndOfRunEvent = 0x00008000;

    // The channel's register block is block of BAR 0 (the bridge's first block + 0x100 * channel).
    tBridgeDMAChannel(qxbench::tRegisterFile& bar, tDrevokBridge& bridge, std::uint32_t channel);
    ~tBridgeDMAChannel();
    tBridgeDMAChannel(const tBridgeDMAChannel&) = delete;
    tBridgeDMAChannel& operator=(const tBridgeDMAChannel&) = delete;

    // Writes the bytes at the chain's current place; false (nothing written) while not running or
    // when the chain ends or leaves host memory, which is then a recorded failure.
    bool transfer(const void* bytes, std::size_t count);
    // Ends the run as the channel's stream circuit does when it stops: raises event 15, unless
    // keepActive, when the driver then never sees the run end.
    void endRun(bool keepActive);

    bool running() const;
    std::uint64_t bytesWritten() const;
    std::uint64_t boundary() const;
    std::uint32_t channelNumber() const { return channel_; }

private:
    struct tEntry {
        std::uint64_t address;
        std::uint32_t bytes;
    };

    void writeCommand(std::uint32_t value);
    bool nextEntry();      // under the lock
    void checkBoundary();  // under the lock
    // Hands the waiting words to the bridge, one per interrupt, while it takes them.
    void deliverWords();

    qxbench::tRegisterFile& bar_;
    tDrevokBridge& bridge_;
    const std::uint32_t channel_;
    const std::uint64_t block_;
    mutable std::mutex lock_;
    std::mutex deliveryLock_;  // one delivery of words at a time: a word goes once
    bool running_ = false;
    std::uint64_t linkAddress_ = 0;
    std::uint32_t linkSize_ = 0;
    std::uint32_t entryOffset_ = 0;  // of the next entry within the link
    tEntry entry_{0, 0};             // the buffer entry being filled
    std::uint32_t entryUsed_ = 0;
    std::uint64_t written_ = 0;
    std::uint64_t boundary_ = 0;
    bool boundaryArmed_ = false;
    std::deque<std::uint32_t> pending_;
    std::uint64_t clockToken_;
    std::uint64_t armToken_;
};

}  // namespace qxhw
