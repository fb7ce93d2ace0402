// An input stream circuit of a virtual KDX3 running hardware-timed single-point acquisition, over
// the circuit's registers at its base in a register file (control and status at +0x800, additive
// transfer credit at +0x810, FIFO size at +0x814, read-only) and paired with its bridge DMA channel.
//
// Started (control 0x100 after 4 and 1), it takes one sample per period of the hand clock: its
// 24-bit counter steps down by one, the record (the scan's samples, then the counter word) enters the
// circuit's FIFO, and the counter word is pushed to whoever the board wired (the circuit's
// status-push group). Records leave the FIFO through the DMA channel while the driver's credit (in
// bytes, added at +0x810) covers them, a chosen lag after their sample clock. A FIFO that overflows
// drops the newest record. Control 0x800 stops the circuit: the status shows bit 10 and the DMA run
// ends, so the channel drops its active flag, unless the test asks it to stay active.
//
// Paired with its block's data FIFO and timing engine, the circuit takes what each sample clock of
// the engine put in the FIFO: streaming, it moves the FIFO's samples, at the FIFO's sample width,
// into the DMA channel as they arrive and as far as the credit covers them (no records, no counter
// words); otherwise, with no clock of its own (a period of 0), each engine clock makes one record
// whose samples are taken from the FIFO (0 for any the FIFO lacks).
#pragma once

#include <qx/bench/testbench.h>
#include <qx/hw/aiDataFifo.h>
#include <qx/hw/bridgeDMAChannel.h>

#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <vector>

namespace qxhw {

class tInputStreamCircuit {
public:
    static constexpr std::uint64_t kControlStatus = 0x800;
    static constexpr std::uint64_t kAdditiveTransferCount = 0x810;
    static constexpr std::uint64_t kFifoSize = 0x814;
    static constexpr std::uint32_t kStopped = 0x400;

    // The samples of record n (counted from 0 since the start): samplesPerRecord 32-bit words.
    using tSampleSource = std::function<void(std::uint64_t record, std::uint32_t* samples)>;

    tInputStreamCircuit(qxbench::tRegisterFile& file, std::uint64_t base, tBridgeDMAChannel& channel,
                        std::uint32_t fifoBytes);
    ~tInputStreamCircuit();
    tInputStreamCircuit(const tInputStreamCircuit&) = delete;
    tInputStreamCircuit& operator=(const tInputStreamCircuit&) = delete;

    // The scan: samples per record (the record adds one counter word), the sample period, the
    // counter's value before the first sample, and the samples (default: record n, sample i is
    // n << 8 | i).
    void setScan(std::uint32_t samplesPerRecord, std::uint64_t periodNanoseconds, std::uint32_t firstCounter);
    void setSampleSource(tSampleSource source);
    // Time between a sample clock and the earliest DMA of its record.
    void setDMALag(std::uint64_t nanoseconds);
    // Where each sample's counter word goes (the circuit's status-push group).
    void onCounterPush(std::function<void(std::uint32_t counterWord)> push);
    // A stop leaves the DMA channel reporting itself active.
    void keepChannelActiveOnStop(bool keep);
    // Takes one sample now, as a sample clock would.
    void sampleClock();
    // The block's data FIFO (null: none); it must outlive the circuit's use.
    void attachDataFifo(tAIDataFifo* fifo);
    // Streaming: the FIFO's samples go to the DMA channel as they are, not as records.
    void setStreaming(bool streaming);
    // The timing engine's sample clock has put samples in the data FIFO.
    void dataArrived();

    bool started() const;
    std::uint64_t samples() const;
    std::uint64_t credit() const;
    std::uint64_t droppedRecords() const;

private:
    struct tRecord {
        std::uint64_t due;
        std::vector<std::uint32_t> words;
    };

    void writeControl(std::uint32_t value);
    void addCredit(std::uint32_t bytes);
    std::uint32_t readStatus();
    void clockMoved(std::uint64_t now);
    // Takes the samples due by now; returns the counter words to push. Under the lock.
    void takeSamples(std::uint64_t now, std::vector<std::uint32_t>& pushes);
    // fromFifo: the record's samples come out of the data FIFO, else from the sample source.
    void takeOne(std::uint64_t when, std::vector<std::uint32_t>& pushes, bool fromFifo);
    // One record now (fromFifo: an engine clock, taken only when the circuit has no clock of its own).
    void recordNow(bool fromFifo);
    // Moves the records that are due and covered by credit into the channel; outside the lock.
    void drain(std::uint64_t now);
    std::uint32_t recordBytes() const { return 4 * (samplesPerRecord_ + 1); }
    // Moves the FIFO's samples that the credit covers into the channel; outside the lock.
    void stream();

    tBridgeDMAChannel& channel_;
    const std::uint32_t fifoBytes_;
    mutable std::mutex lock_;
    std::mutex streamLock_;  // taken before lock_
    std::uint32_t samplesPerRecord_ = 1;
    std::uint64_t period_ = 1000000;
    std::uint32_t firstCounter_ = 0;
    std::uint64_t lag_ = 0;
    tSampleSource source_;
    std::function<void(std::uint32_t)> push_;
    bool keepActive_ = false;
    bool enabled_ = false;
    bool started_ = false;
    bool stopped_ = false;
    std::uint32_t counter_ = 0;
    std::uint64_t taken_ = 0;
    std::uint64_t nextSample_ = 0;
    std::uint64_t credit_ = 0;
    std::uint64_t dropped_ = 0;
    std::deque<tRecord> fifo_;
    tAIDataFifo* data_ = nullptr;
    bool streaming_ = false;
    std::uint64_t clockToken_;
};

}  // namespace qxhw
