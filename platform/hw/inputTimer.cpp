/*
 * Simulates an input timer driven by the bench clock. Command writes load the scan counter, arm
 * and start the timer; each due sample clock then makes one sample per scan-list entry, pushes
 * them to the data FIFO, raises interrupt sources and tells the stream circuit. The scan list is
 * copied at the start, so the program has to be in the configuration FIFO by then. Methods ending
 * in Locked expect lock_ to be held and hand back their sources, which are raised after the lock
 * is released.
 */
#include <qx/bench/clock.h>
#include <qx/hw/inputStreamCircuit.h>
#include <qx/hw/inputTimer.h>

namespace qxhw {

namespace {
// Mode_1 bits that decide how SC counts.
constexpr std::uint32_t kPreStartCount = 1u << 13;
// Ends the run at the terminal count, unless the continuous bit is set too.
constexpr std::uint32_t kOneShot = 1u << 16;
constexpr std::uint32_t kContinuous = 1u << 17;
constexpr std::uint32_t kAllOnes = 0xFFFFFFFF;
}  // namespace

tInputTimer::tInputTimer(qxbench::tRegisterFile& file, std::uint64_t base) {
    file.onRead(base + kStatus1, [this](std::uint64_t, std::uint8_t) -> std::uint64_t { return readStatus(); });
    file.onWrite(base + kCommand, [this](std::uint64_t, std::uint8_t, std::uint64_t value) {
        writeCommand(static_cast<std::uint32_t>(value));
    });
    file.onWrite(
        base + kReset,
        [this](std::uint64_t, std::uint8_t, std::uint64_t value) { writeReset(static_cast<std::uint32_t>(value)); },
        2);
    // The loads and Mode_1 are kept as written (and stored, as any written word): the engine reads
    // them on whichever thread moves the clock.
    for (std::uint32_t* word : {&mode1_, &siLoadB_, &scLoadA_, &scLoadB_}) {
        const std::uint64_t offset = word == &mode1_     ? kMode1
                                     : word == &siLoadB_ ? kSILoadB
                                     : word == &scLoadA_ ? kSCLoadA
                                                         : kSCLoadB;
        // The word pointer is captured by value, because the handler lives on after the loop
        // variable is gone.
        file.onWrite(base + offset, [this, &file, word](std::uint64_t at, std::uint8_t width, std::uint64_t value) {
            file.poke(at, width, value);
            std::lock_guard<std::mutex> guard(lock_);
            *word = static_cast<std::uint32_t>(value);
        });
    }
    file.onRead(base + kSCSave, [this](std::uint64_t, std::uint8_t) -> std::uint64_t { return scanCounter(); });
    file.onRead(base + kSCPreWaitCount,
                [this](std::uint64_t, std::uint8_t) -> std::uint64_t { return preWaitCount(); });
    clockToken_ = qxbench::addClockListener([this](std::uint64_t now) { clockMoved(now); });
}

tInputTimer::~tInputTimer() { qxbench::removeClockListener(clockToken_); }

void tInputTimer::setArmedAfterReads(std::uint32_t reads) {
    std::lock_guard<std::mutex> guard(lock_);
    delay_ = reads;
}

bool tInputTimer::armed() const {
    std::lock_guard<std::mutex> guard(lock_);
    return armed_;
}

std::uint32_t tInputTimer::readsSinceArm() const {
    std::lock_guard<std::mutex> guard(lock_);
    return reads_;
}

std::uint32_t tInputTimer::lastCommand() const {
    std::lock_guard<std::mutex> guard(lock_);
    return lastCommand_;
}

void tInputTimer::attachConfigFifo(tAIConfigFifo* fifo) {
    std::lock_guard<std::mutex> guard(lock_);
    fifo_ = fifo;
}

void tInputTimer::attachDataFifo(tAIDataFifo* fifo) {
    std::lock_guard<std::mutex> guard(lock_);
    data_ = fifo;
}

// With endOfScan set, each sample clock also raises kEndOfScanSource.
void tInputTimer::attachInterrupts(tKDX3Interrupts* interrupts, tKDX3Group group, bool endOfScan) {
    std::lock_guard<std::mutex> guard(lock_);
    interrupts_ = interrupts;
    group_ = group;
    endOfScan_ = endOfScan;
}

void tInputTimer::attachStreamCircuit(tInputStreamCircuit* circuit) {
    std::lock_guard<std::mutex> guard(lock_);
    circuit_ = circuit;
}

void tInputTimer::setTickNanoseconds(std::uint64_t nanoseconds) {
    std::lock_guard<std::mutex> guard(lock_);
    // A tick of 0 would make the interval 0, and the loop in clockMoved would not get past the
    // current time.
    tick_ = nanoseconds == 0 ? 1 : nanoseconds;
}

// The waveform runs under lock_, so it must not call this timer's methods. It receives the list
// entry, its position in the list and the index of the sample clock.
void tInputTimer::setWaveform(tWaveform waveform) {
    std::lock_guard<std::mutex> guard(lock_);
    waveform_ = std::move(waveform);
}

bool tInputTimer::running() const {
    std::lock_guard<std::mutex> guard(lock_);
    return running_;
}

std::uint64_t tInputTimer::sampleClocks() const {
    std::lock_guard<std::mutex> guard(lock_);
    return clocks_;
}

std::uint32_t tInputTimer::scanCounter() const {
    std::lock_guard<std::mutex> guard(lock_);
    return sc_;
}

std::uint32_t tInputTimer::preWaitCount() const {
    std::lock_guard<std::mutex> guard(lock_);
    return preWait_;
}

std::uint64_t tInputTimer::lostSamples() const {
    std::lock_guard<std::mutex> guard(lock_);
    return lost_;
}

// These bits stay set across status reads until a reset write clears them.
void tInputTimer::setStatusBits(std::uint32_t bits) {
    std::lock_guard<std::mutex> guard(lock_);
    sticky_ |= bits;
}

void tInputTimer::setPreWaitCount(std::uint32_t count) {
    std::lock_guard<std::mutex> guard(lock_);
    preWait_ = count;
}

// The data FIFO's lock is taken inside the timer's: the FIFO never calls back.
std::uint32_t tInputTimer::readStatus() {
    std::lock_guard<std::mutex> guard(lock_);
    std::uint32_t value = sticky_;
    if (data_ != nullptr && data_->empty()) value |= kFifoEmptyBit;
    if (!armed_) return value;
    // With a delay of 2, the first two reads after arming hide the armed bit and the third shows
    // it. Reads while unarmed are not counted, and kNever hides the bit for good.
    const bool shows = delay_ != kNever && reads_ >= delay_;
    ++reads_;
    return shows ? value | kArmed : value;
}

// A load of 999 with a 50 ns tick gives 1000 * 50 = 50000 ns. The sum is made in 64 bits, so a
// load of all ones does not wrap to 0.
std::uint64_t tInputTimer::intervalLocked() const { return (std::uint64_t{siLoadB_} + 1) * tick_; }

void tInputTimer::loadSCLocked() {
    preStart_ = (mode1_ & kPreStartCount) != 0;
    sc_ = preStart_ ? scLoadB_ : scLoadA_;
    preWait_ = 0;
}

void tInputTimer::startLocked(std::vector<std::uint32_t>& sources) {
    // A start is ignored unless the timer is armed, and a second start during a run leaves the
    // list and the clock count alone.
    if (!armed_ || running_) return;
    running_ = true;
    clocks_ = 0;
    list_.clear();
    // Takes the entry words and skips other kinds of write. Later changes to the program do not
    // reach the run in progress.
    if (fifo_ != nullptr)
        for (const tAIConfigFifo::tWrite& write : fifo_->program())
            if (write.kind == tAIConfigFifo::tWrite::kEntryWord) list_.push_back(write.value);
    // With no entries the run still makes one sample per clock, for entry 0.
    if (list_.empty()) list_.push_back(0);
    nextClock_ = qxbench::clockNanoseconds() + intervalLocked();
    sources.push_back(kStartSource);
}

void tInputTimer::sampleClockLocked(tClockResult& result) {
    const std::uint64_t index = clocks_++;
    for (std::uint32_t j = 0; j < list_.size(); ++j)
        result.samples.push_back(waveform_ ? waveform_(list_[j], j, index) : defaultSample(list_[j], index));
    if (preStart_) {
        // Before the second trigger SC counts through 0 to all ones and stays there. With load B
        // at 1, two clocks bring it to all ones, and the third is the first to count in preWait_.
        if (sc_ != kAllOnes) {
            --sc_;
        } else if (++preWait_ == 0) {
            // Reached when the 32-bit wait count itself wraps to 0.
            result.sources.push_back(kPreWaitRolloverSource);
        }
    } else if (sc_ == 0) {
        result.sources.push_back(kTerminalCountSource);
        // The terminal count falls on the clock that finds SC at 0, so a load A of 2 gives 3
        // scans. The reload prepares the next round whether or not the run ends here.
        sc_ = scLoadA_;
        if ((mode1_ & kOneShot) != 0 && (mode1_ & kContinuous) == 0) running_ = false;
    } else {
        --sc_;
    }
    if (endOfScan_) result.sources.push_back(kEndOfScanSource);
}

// Copies the target under the lock and raises without it, so an interrupt handler can reach the
// timer's registers. Does nothing while no interrupts are attached.
void tInputTimer::raise(const std::vector<std::uint32_t>& sources) {
    tKDX3Interrupts* interrupts = nullptr;
    tKDX3Group group = tKDX3Group::kAI;
    {
        std::lock_guard<std::mutex> guard(lock_);
        interrupts = interrupts_;
        group = group_;
    }
    if (interrupts == nullptr) return;
    for (std::uint32_t source : sources) interrupts->raise(group, source);
}

// Each sample clock's samples reach the FIFO before the next clock is taken, so that an overflow
// falls on the samples of the clock that found the FIFO full.
void tInputTimer::clockMoved(std::uint64_t now) {
    for (;;) {
        tClockResult result;
        tAIDataFifo* data = nullptr;
        tInputStreamCircuit* circuit = nullptr;
        {
            std::lock_guard<std::mutex> guard(lock_);
            // Checked again for each clock, so a stop written by a handler during a long clock
            // jump ends the run before the next sample clock.
            if (!running_ || now < nextClock_) return;
            const std::uint64_t at = nextClock_;
            sampleClockLocked(result);
            // Counts from the clock's own time, not from now, so late handling does not shift
            // later clocks. A changed SI load applies from the next interval.
            nextClock_ = at + intervalLocked();
            data = data_;
            circuit = circuit_;
        }
        if (data != nullptr) {
            const std::size_t taken = data->push(result.samples.data(), result.samples.size());
            // The FIFO may take fewer samples than offered; the rest are lost and counted. The
            // overflow source goes to the front, so it is raised before the others of this clock.
            if (taken < result.samples.size()) {
                std::lock_guard<std::mutex> guard(lock_);
                lost_ += result.samples.size() - taken;
                sticky_ |= kOverflowBit;
                result.sources.insert(result.sources.begin(), kOverflowSource);
            }
        }
        raise(result.sources);
        // Comes after the push, so the circuit finds the new samples in the data FIFO.
        if (circuit != nullptr) circuit->dataArrived();
    }
}

void tInputTimer::triggerStart() {
    std::vector<std::uint32_t> sources;
    {
        std::lock_guard<std::mutex> guard(lock_);
        startLocked(sources);
    }
    raise(sources);
}

void tInputTimer::triggerStart2() {
    {
        std::lock_guard<std::mutex> guard(lock_);
        // Acts only in a running timer that still waits for the second trigger; clearing preStart_
        // makes a repeated trigger harmless to the count.
        if (!running_ || !preStart_) return;
        preStart_ = false;
        // From here load A counts the remaining scans: a value of 9 gives 10 more clocks up to the
        // terminal count.
        sc_ = scLoadA_;
    }
    raise({kStart2Source});
}

void tInputTimer::raiseOverrun() {
    // The status bit is set before the interrupt is raised, so a handler that reads the status
    // sees the cause.
    setStatusBits(kOverrunBit);
    raise({kOverrunSource});
}

void tInputTimer::raiseScanOverrun() {
    setStatusBits(kScanOverrunBit);
    raise({kScanOverrunSource});
}

// The FIFO is told after the timer's own lock is released: it has a lock of its own.
void tInputTimer::writeCommand(std::uint32_t value) {
    tAIConfigFifo* fifo = nullptr;
    std::vector<std::uint32_t> sources;
    {
        std::lock_guard<std::mutex> guard(lock_);
        lastCommand_ = value;
        fifo = fifo_;
        // Load, arm and start are handled in this order, so a single write can carry all three.
        if ((value & kLoadSC) != 0) loadSCLocked();
        if ((value & kArmCommand) != 0) {
            armed_ = true;
            reads_ = 0;
        }
        // Stop wins over a start in the same write, and it disarms as well, so a new arm command
        // is needed before the next start.
        if ((value & kStopCommand) != 0) running_ = armed_ = false;
        else if ((value & kStartCommands) != 0) startLocked(sources);
    }
    if (fifo != nullptr && (value & kTakeProgram) != 0) fifo->takeStaged();
    raise(sources);
}

void tInputTimer::writeReset(std::uint32_t value) {
    tAIConfigFifo* fifo = nullptr;
    tAIDataFifo* data = nullptr;
    {
        std::lock_guard<std::mutex> guard(lock_);
        // Ends the run and clears the status bits, but leaves the load values, SC and the
        // lost-sample count as they are.
        if ((value & kResetAll) != 0) {
            running_ = armed_ = false;
            sticky_ = 0;
        }
        // Emptying the data FIFO also ends the overflow condition, without touching the other
        // status bits.
        if ((value & kClearDataFifo) != 0) sticky_ &= ~kOverflowBit;
        fifo = fifo_;
        data = data_;
    }
    if (fifo != nullptr && (value & kDiscardProgram) != 0) fifo->discardStaged();
    if (data != nullptr && (value & kClearDataFifo) != 0) data->clear();
}

}  // namespace qxhw
