/*
 * Simulates the circuit that moves input samples to a bridge DMA channel against byte credit.
 * Samples are packed into records with a trailing counter word, which wait in a FIFO until they
 * are due and paid for; in streaming mode bare samples go from the attached data FIFO to the
 * channel instead. Records are taken when the bench clock moves, when sampleClock is called or
 * when data arrives. Enable and start must be written before anything is taken. lock_ guards the
 * state and is released before transfers and counter pushes.
 */
#include <qx/bench/clock.h>
#include <qx/hw/inputStreamCircuit.h>

namespace qxhw {

namespace {
constexpr std::uint32_t kReset = 0x4;
constexpr std::uint32_t kEnable = 0x1;
constexpr std::uint32_t kStart = 0x100;
constexpr std::uint32_t kStop = 0x800;
constexpr std::uint32_t kCounterMask = 0xFFFFFF;
}  // namespace

tInputStreamCircuit::tInputStreamCircuit(qxbench::tRegisterFile& file, std::uint64_t base, tBridgeDMAChannel& channel,
                                         std::uint32_t fifoBytes)
    : channel_(channel), fifoBytes_(fifoBytes) {
    file.poke32(base + kFifoSize, fifoBytes);
    file.readOnly(base + kFifoSize);
    file.onWrite(base + kControlStatus, [this](std::uint64_t, std::uint8_t, std::uint64_t value) {
        writeControl(static_cast<std::uint32_t>(value));
    });
    file.onRead(base + kControlStatus, [this](std::uint64_t, std::uint8_t) -> std::uint64_t { return readStatus(); });
    // Writes add to the credit and do not replace it.
    file.onWrite(base + kAdditiveTransferCount, [this](std::uint64_t, std::uint8_t, std::uint64_t value) {
        addCredit(static_cast<std::uint32_t>(value));
    });
    // The default samples name their origin: sample 1 of record 2 is 0x201.
    source_ = [this](std::uint64_t record, std::uint32_t* samples) {
        for (std::uint32_t i = 0; i < samplesPerRecord_; ++i)
            samples[i] = static_cast<std::uint32_t>(record << 8 | i);
    };
    clockToken_ = qxbench::addClockListener([this](std::uint64_t now) { clockMoved(now); });
}

tInputStreamCircuit::~tInputStreamCircuit() { qxbench::removeClockListener(clockToken_); }

// The counter start is cut to 24 bits and takes effect at the next start command. A period of 0
// turns clock-driven records off, leaving sampleClock and dataArrived to take them.
void tInputStreamCircuit::setScan(std::uint32_t samplesPerRecord, std::uint64_t periodNanoseconds,
                                  std::uint32_t firstCounter) {
    std::lock_guard<std::mutex> guard(lock_);
    samplesPerRecord_ = samplesPerRecord;
    period_ = periodNanoseconds;
    firstCounter_ = firstCounter & kCounterMask;
}

// The source is called with lock_ held, so it must not call back into this circuit.
void tInputStreamCircuit::setSampleSource(tSampleSource source) {
    std::lock_guard<std::mutex> guard(lock_);
    source_ = std::move(source);
}

// The lag postpones when a record may be transferred, but not its counter push, so a counter can
// arrive before its data.
void tInputStreamCircuit::setDMALag(std::uint64_t nanoseconds) {
    std::lock_guard<std::mutex> guard(lock_);
    lag_ = nanoseconds;
}

void tInputStreamCircuit::onCounterPush(std::function<void(std::uint32_t)> push) {
    std::lock_guard<std::mutex> guard(lock_);
    push_ = std::move(push);
}

void tInputStreamCircuit::keepChannelActiveOnStop(bool keep) {
    std::lock_guard<std::mutex> guard(lock_);
    keepActive_ = keep;
}

bool tInputStreamCircuit::started() const {
    std::lock_guard<std::mutex> guard(lock_);
    return started_;
}

std::uint64_t tInputStreamCircuit::samples() const {
    std::lock_guard<std::mutex> guard(lock_);
    return taken_;
}

std::uint64_t tInputStreamCircuit::credit() const {
    std::lock_guard<std::mutex> guard(lock_);
    return credit_;
}

std::uint64_t tInputStreamCircuit::droppedRecords() const {
    std::lock_guard<std::mutex> guard(lock_);
    return dropped_;
}

// Bits are applied in the order reset, enable, start, stop. One write of 0x101 therefore enables
// and starts, while a start without enable is ignored.
void tInputStreamCircuit::writeControl(std::uint32_t value) {
    bool endRun = false;
    bool keep = false;
    {
        std::lock_guard<std::mutex> guard(lock_);
        if ((value & kReset) != 0) {
            enabled_ = started_ = stopped_ = false;
            fifo_.clear();
            credit_ = 0;
            taken_ = 0;
        }
        if ((value & kEnable) != 0) enabled_ = true;
        if ((value & kStart) != 0 && enabled_) {
            started_ = true;
            stopped_ = false;
            counter_ = firstCounter_;
            // The first record is due one full period after the start, not at the start itself.
            nextSample_ = qxbench::clockNanoseconds() + period_;
        }
        if ((value & kStop) != 0) {
            // Read before started_ is cleared, so a second stop does not end the channel's run
            // again.
            endRun = started_;
            keep = keepActive_;
            started_ = enabled_ = false;
            stopped_ = true;
            // Records that were still waiting for credit or for their due time are discarded.
            fifo_.clear();
        }
    }
    if (endRun) channel_.endRun(keep);
}

void tInputStreamCircuit::addCredit(std::uint32_t bytes) {
    {
        std::lock_guard<std::mutex> guard(lock_);
        credit_ += bytes;
    }
    // New credit can release either waiting records or waiting samples, so both paths are tried.
    drain(qxbench::clockNanoseconds());
    stream();
}

// The circuit keeps a plain pointer and does not own the FIFO, which must outlive its use here;
// null detaches it.
void tInputStreamCircuit::attachDataFifo(tAIDataFifo* fifo) {
    std::lock_guard<std::mutex> guard(lock_);
    data_ = fifo;
}

void tInputStreamCircuit::setStreaming(bool streaming) {
    std::lock_guard<std::mutex> guard(lock_);
    streaming_ = streaming;
}

// Without streaming, one call takes one record out of the data FIFO.
void tInputStreamCircuit::dataArrived() {
    bool streaming = false;
    {
        std::lock_guard<std::mutex> guard(lock_);
        streaming = streaming_;
    }
    if (streaming) stream();
    else recordNow(true);
}

// One stream at a time, so that the bytes reach the channel in the FIFO's order. Samples stay in the
// FIFO while the channel does not run or the credit does not cover them.
void tInputStreamCircuit::stream() {
    std::lock_guard<std::mutex> streaming(streamLock_);
    std::vector<std::uint8_t> bytes;
    {
        std::lock_guard<std::mutex> guard(lock_);
        if (!started_ || !streaming_ || data_ == nullptr || !channel_.running()) return;
        const std::uint32_t width = data_->sampleBytes();
        std::uint32_t sample = 0;
        // Credit is tested before pop, so a sample that cannot be paid for stays in the FIFO.
        while (credit_ >= width && data_->pop(sample)) {
            credit_ -= width;
            ++taken_;
            for (std::uint32_t i = 0; i < width; ++i) bytes.push_back(static_cast<std::uint8_t>(sample >> (8 * i)));
        }
    }
    // streamLock_ is still held here, which keeps batches from two threads in order, while lock_
    // is already free.
    if (!bytes.empty()) channel_.transfer(bytes.data(), bytes.size());
}

std::uint32_t tInputStreamCircuit::readStatus() {
    std::lock_guard<std::mutex> guard(lock_);
    return stopped_ ? kStopped : 0;
}

// The caller holds lock_. The counter is lowered first, so a start value of 10 puts 9 in the first
// record, and 0 wraps to 0xFFFFFF.
void tInputStreamCircuit::takeOne(std::uint64_t when, std::vector<std::uint32_t>& pushes, bool fromFifo) {
    counter_ = (counter_ - 1) & kCounterMask;
    tRecord record{when + lag_, std::vector<std::uint32_t>(samplesPerRecord_ + 1)};
    if (fromFifo) {
        // Samples missing from the FIFO become 0, so the record keeps its length and the counter
        // its place.
        for (std::uint32_t i = 0; i < samplesPerRecord_; ++i)
            if (!data_->pop(record.words[i])) record.words[i] = 0;
    } else if (source_) {
        source_(taken_, record.words.data());
    }
    record.words[samplesPerRecord_] = counter_;
    ++taken_;
    // A full FIFO loses the newest record whole. It still counts in taken_ and its counter is
    // still pushed, so the numbering runs on.
    if ((fifo_.size() + 1) * recordBytes() > fifoBytes_) ++dropped_;
    else fifo_.push_back(std::move(record));
    pushes.push_back(counter_);
}

void tInputStreamCircuit::takeSamples(std::uint64_t now, std::vector<std::uint32_t>& pushes) {
    if (!started_ || period_ == 0) return;
    // Catches up when the clock jumps: with a period of 100 and the next sample at 100, moving to
    // 350 takes records at 100, 200 and 300 and leaves 400 next.
    while (now >= nextSample_) {
        takeOne(nextSample_, pushes, false);
        nextSample_ += period_;
    }
}

void tInputStreamCircuit::sampleClock() { recordNow(false); }

void tInputStreamCircuit::recordNow(bool fromFifo) {
    std::vector<std::uint32_t> pushes;
    std::function<void(std::uint32_t)> push;
    const std::uint64_t now = qxbench::clockNanoseconds();
    {
        std::lock_guard<std::mutex> guard(lock_);
        // FIFO records are refused while streaming or while a period is set, because those modes
        // take the samples themselves.
        if (!started_ || (fromFifo && (streaming_ || period_ != 0 || data_ == nullptr))) return;
        takeOne(now, pushes, fromFifo);
        push = push_;
    }
    drain(now);
    if (push)
        for (std::uint32_t word : pushes) push(word);
}

// Takes one record per turn so that lock_ is free during the transfer. Records leave in order and
// whole: if the front one is not due or not covered by credit, those behind it wait too.
void tInputStreamCircuit::drain(std::uint64_t now) {
    for (;;) {
        tRecord record;
        {
            std::lock_guard<std::mutex> guard(lock_);
            if (!started_ || fifo_.empty() || fifo_.front().due > now || credit_ < recordBytes()) return;
            record = std::move(fifo_.front());
            fifo_.pop_front();
            credit_ -= recordBytes();
        }
        channel_.transfer(record.words.data(), record.words.size() * sizeof(std::uint32_t));
    }
}

// The records reach host memory before their counter is pushed, unless the DMA lags.
void tInputStreamCircuit::clockMoved(std::uint64_t now) {
    std::vector<std::uint32_t> pushes;
    std::function<void(std::uint32_t)> push;
    {
        std::lock_guard<std::mutex> guard(lock_);
        takeSamples(now, pushes);
        push = push_;
    }
    drain(now);
    stream();
    // The counters were gathered under the lock and are pushed without it, so the callback may
    // call into the circuit.
    if (push)
        for (std::uint32_t word : pushes) push(word);
}

}  // namespace qxhw
