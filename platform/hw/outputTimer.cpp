/*
 * Runs an output timer behind a register file: commands arm, load and start it, and moving the
 * clock makes updates fall due. Updates come from clockMoved(), triggerUpdate() or a
 * software-update command. In each case updateLocked() changes counters and takes samples under
 * the lock, partsLocked() copies the attached receivers, and deliver() calls them after the lock
 * is released. A start has no effect unless the timer has been armed first.
 */
#include <qx/bench/clock.h>
#include <qx/hw/outputTimer.h>
#include <qx/hw/statusPushEndpoint.h>

namespace qxhw {

tOutputTimer::tOutputTimer(qxbench::tRegisterFile& file, std::uint64_t base) {
    file.onRead(base + kStatus1, [this](std::uint64_t, std::uint8_t) -> std::uint64_t { return readStatus(); });
    file.onWrite(base + kCommand1, [this](std::uint64_t, std::uint8_t, std::uint64_t value) {
        writeCommand(static_cast<std::uint32_t>(value));
    });
    file.onWrite(
        base + kReset,
        [this](std::uint64_t, std::uint8_t, std::uint64_t value) { writeReset(static_cast<std::uint32_t>(value)); },
        2);
    file.onWrite(base + kMode2, [this, &file](std::uint64_t at, std::uint8_t width, std::uint64_t value) {
        file.poke(at, width, value);
        writeMode2(static_cast<std::uint32_t>(value));
    });
    // The loads, Mode_1 and Output_Control are kept as written; the engine reads them on whichever
    // thread moves the clock. A load that shares its offset with a save register is not stored, so
    // that a read answers the save register alone.
    struct tKept {
        std::uint64_t offset;
        std::uint32_t tOutputTimer::*word;
        std::uint8_t width;
        bool stored;
    };
    const tKept kept[] = {
        {kUILoadB, &tOutputTimer::uiLoadB_, 4, true}, {kUCLoadA, &tOutputTimer::ucLoadA_, 4, false},
        {kUCLoadB, &tOutputTimer::ucLoadB_, 4, true}, {kBCLoadA, &tOutputTimer::bcLoadA_, 4, false},
        {kMode1, &tOutputTimer::mode1_, 4, true},     {kOutputControl, &tOutputTimer::outputControl_, 2, true},
    };
    // Each handler copies its k, because the table is gone once the constructor returns.
    for (const tKept& k : kept) {
        file.onWrite(
            base + k.offset,
            [this, &file, k](std::uint64_t at, std::uint8_t width, std::uint64_t value) {
                if (k.stored) file.poke(at, width, value);
                std::lock_guard<std::mutex> guard(lock_);
                this->*k.word = static_cast<std::uint32_t>(value);
            },
            k.width);
    }
    // Written but without effect on the engine: UI_Load_A (its save register shares the offset).
    file.onWrite(base + kUILoadA, [](std::uint64_t, std::uint8_t, std::uint64_t) {});
    file.onRead(base + kUISave, [this](std::uint64_t, std::uint8_t) -> std::uint64_t {
        const std::uint64_t now = qxbench::clockNanoseconds();
        std::lock_guard<std::mutex> guard(lock_);
        // Also keeps the unsigned subtraction below from wrapping when the update is already due.
        if (!running_ || (mode1_ & kExternalUpdates) != 0 || nextUpdate_ <= now) return 0;
        // Ticks left, rounded up, less one, so a fresh interval reads back the load value. With a
        // 50 ns tick, 500 ns left gives 9 and 120 ns left gives 2.
        return static_cast<std::uint32_t>((nextUpdate_ - now + tick_ - 1) / tick_ - 1);
    });
    file.onRead(base + kUCSave, [this](std::uint64_t, std::uint8_t) -> std::uint64_t {
        std::lock_guard<std::mutex> guard(lock_);
        // While the hold bit is set both save registers answer from the values latched in
        // writeMode2(), so the two reads belong to the same moment.
        return (mode2_ & kHoldSaves) != 0 ? heldUC_ : uc_;
    });
    file.onRead(base + kBCSave, [this](std::uint64_t, std::uint8_t) -> std::uint64_t {
        std::lock_guard<std::mutex> guard(lock_);
        return (mode2_ & kHoldSaves) != 0 ? heldBC_ : bc_;
    });
    clockToken_ = qxbench::addClockListener([this](std::uint64_t now) { clockMoved(now); });
}

tOutputTimer::~tOutputTimer() { qxbench::removeClockListener(clockToken_); }

// The pointer is not owned. With none attached, any update that wants samples counts as an
// underflow.
void tOutputTimer::attachFifo(tOutputDataFifo* fifo) {
    std::lock_guard<std::mutex> guard(lock_);
    fifo_ = fifo;
}

// Without a sink, updates still count but take nothing from the FIFO and cannot underflow.
void tOutputTimer::attachSink(iOutputUpdateSink* sink) {
    std::lock_guard<std::mutex> guard(lock_);
    sink_ = sink;
}

void tOutputTimer::attachInterrupts(tKDX3Interrupts* interrupts, tKDX3Group group) {
    std::lock_guard<std::mutex> guard(lock_);
    interrupts_ = interrupts;
    group_ = group;
}

void tOutputTimer::attachStatusPush(tStatusPushEndpoint* endpoint, std::uint32_t group) {
    std::lock_guard<std::mutex> guard(lock_);
    endpoint_ = endpoint;
    pushGroup_ = group;
}

void tOutputTimer::setArmedAfterReads(std::uint32_t reads) {
    std::lock_guard<std::mutex> guard(lock_);
    delay_ = reads;
}

// From here on readStatus() reports these bits in place of the attached FIFO's real fill.
void tOutputTimer::setFIFOState(std::uint32_t bits) {
    std::lock_guard<std::mutex> guard(lock_);
    fifoState_ = bits & kFIFOStateBits;
    fifoStateForced_ = true;
}

// Periodic updates need the timer armed but not started. A period of 0 turns them off, and arming
// begins a new period.
void tOutputTimer::setUpdatePeriod(std::uint64_t nanoseconds) {
    std::lock_guard<std::mutex> guard(lock_);
    period_ = nanoseconds;
    nextPeriodic_ = qxbench::clockNanoseconds() + nanoseconds;
}

void tOutputTimer::onUpdate(std::function<void()> listener) {
    std::lock_guard<std::mutex> guard(lock_);
    listener_ = std::move(listener);
}

// Called on each update after the status push and before the interrupts are raised, whereas the
// onUpdate() listener comes last.
void tOutputTimer::attachFollower(std::function<void()> follower) {
    std::lock_guard<std::mutex> guard(lock_);
    follower_ = std::move(follower);
}

void tOutputTimer::setTickNanoseconds(std::uint64_t nanoseconds) {
    std::lock_guard<std::mutex> guard(lock_);
    // The UI save read divides by the tick, and a zero interval would keep clockMoved() looping,
    // so 0 becomes 1.
    tick_ = nanoseconds == 0 ? 1 : nanoseconds;
}

void tOutputTimer::setBusyTicks(std::uint64_t ticks) {
    std::lock_guard<std::mutex> guard(lock_);
    busyTicks_ = ticks;
}

void tOutputTimer::setUnderflowBit(std::uint32_t bit) {
    std::lock_guard<std::mutex> guard(lock_);
    // Any value other than 26 selects bit 25.
    underflowBit_ = bit == 26 ? kUnderflow26 : kUnderflow25;
}

bool tOutputTimer::armed() const {
    std::lock_guard<std::mutex> guard(lock_);
    return armed_;
}

bool tOutputTimer::running() const {
    std::lock_guard<std::mutex> guard(lock_);
    return running_;
}

std::uint32_t tOutputTimer::updates() const {
    std::lock_guard<std::mutex> guard(lock_);
    return updates_;
}

std::uint32_t tOutputTimer::underflows() const {
    std::lock_guard<std::mutex> guard(lock_);
    return underflows_;
}

std::uint32_t tOutputTimer::statusReads() const {
    std::lock_guard<std::mutex> guard(lock_);
    return statusReads_;
}

std::uint32_t tOutputTimer::lastCommand() const {
    std::lock_guard<std::mutex> guard(lock_);
    return lastCommand_;
}

std::uint32_t tOutputTimer::updateCounter() const {
    std::lock_guard<std::mutex> guard(lock_);
    return uc_;
}

std::uint32_t tOutputTimer::bufferCounter() const {
    std::lock_guard<std::mutex> guard(lock_);
    return bc_;
}

// The FIFO's lock is taken inside the timer's: the FIFO never calls back.
std::uint32_t tOutputTimer::readStatus() {
    const std::uint64_t now = qxbench::clockNanoseconds();
    std::lock_guard<std::mutex> guard(lock_);
    ++statusReads_;
    std::uint32_t status = fifoState_ | sticky_;
    if (fifo_ != nullptr && !fifoStateForced_) {
        const std::size_t size = fifo_->size();
        const std::size_t depth = fifo_->depth();
        if (size == 0) status |= kFIFOEmpty;
        // With a depth of 8, four samples set half-full, and eight set both half-full and full.
        if (2 * size >= depth && size != 0) status |= kFIFOHalfFull;
        if (size >= depth) status |= kFIFOFull;
    }
    if (busyTicks_ == kForever || now < busyUntil_) status |= kBusy;
    if (armed_) {
        // The armed bit is held back for delay_ status reads after arming: with a delay of 2 the
        // first two reads lack it and the third shows it. Reads made while disarmed do not count.
        if (delay_ != kNever && reads_ >= delay_) status |= kArmed;
        ++reads_;
    }
    return status;
}

// The load value counts from zero: 9 with a 50 ns tick gives 500 ns. Widening before the addition
// keeps 0xFFFFFFFF from wrapping to 0.
std::uint64_t tOutputTimer::intervalLocked() const { return (std::uint64_t{uiLoadB_} + 1) * tick_; }

void tOutputTimer::startLocked() {
    // A second start while running is ignored, so it cannot move the update already scheduled.
    if (!armed_ || running_) return;
    running_ = true;
    nextUpdate_ = qxbench::clockNanoseconds() + intervalLocked();
}

// The caller holds lock_ and passes the filled record to deliver() after releasing it.
void tOutputTimer::updateLocked(tUpdate& update) {
    ++updates_;
    update.direct = (mode2_ & kFIFOFeeds) == 0;
    if (sink_ != nullptr && !update.direct) {
        const std::size_t wanted = sink_->samplesPerUpdate(outputControl_);
        update.samples.resize(wanted);
        const std::size_t taken = fifo_ != nullptr ? fifo_->pop(update.samples.data(), wanted) : 0;
        // Trimmed to what the FIFO really held, so a short set still reaches the sink along with
        // the underflow.
        update.samples.resize(taken);
        if (taken < wanted) {
            ++underflows_;
            // Stays in the status until writeReset() clears it, even if later updates find enough
            // samples.
            sticky_ |= underflowBit_;
            update.sources.push_back(kUnderflowSource);
        }
    }
    // Each counter value n lasts n + 1 updates. With UC loaded to 2, BC to 1 and UC_Load_B at 3,
    // the terminal count falls on update (2 + 1) + (3 + 1) = 7.
    if (uc_ != 0) {
        --uc_;
    } else if (bc_ != 0) {
        --bc_;
        uc_ = ucLoadB_;
    } else {
        update.sources.push_back(kTerminalCountSource);
        uc_ = ucLoadA_;
        bc_ = bcLoadA_;
        // Only running_ is cleared here; the timer stays armed and can be started again without a
        // new arm command.
        if ((mode1_ & kStopAtTerminalCount) != 0) running_ = false;
    }
    update.sources.push_back(kUpdateSource);
}

tOutputTimer::tParts tOutputTimer::partsLocked() const {
    // Copies the callbacks too, so one replaced during delivery does not disturb the call in
    // progress.
    return {sink_, interrupts_, group_, endpoint_, pushGroup_, listener_, follower_};
}

// The samples reach the sink, the record its group and the sources the chip in the order a device
// would make them visible; none of it under the timer's lock, since each may read the timer's registers.
void tOutputTimer::deliver(const tUpdate& update, const tParts& parts) {
    if (parts.sink != nullptr && !update.samples.empty())
        parts.sink->update(update.samples.data(), update.samples.size());
    // When the FIFO does not feed the updates there are no samples to pass, and the sink is only
    // told that an update happened.
    if (parts.sink != nullptr && update.direct) parts.sink->directUpdate();
    if (parts.endpoint != nullptr) parts.endpoint->pushGroup(parts.pushGroup);
    if (parts.follower) parts.follower();
    if (parts.interrupts != nullptr)
        for (const std::uint32_t source : update.sources) parts.interrupts->raise(parts.group, source);
    if (parts.listener) parts.listener();
}

void tOutputTimer::writeCommand(std::uint32_t value) {
    tUpdate update;
    tParts parts;
    bool updated = false;
    {
        std::lock_guard<std::mutex> guard(lock_);
        lastCommand_ = value;
        // Only a write with no bit outside kArmBits arms. It also restarts the count of armed
        // reads and the periodic schedule.
        if ((value & ~kArmBits) == 0) {
            armed_ = true;
            reads_ = 0;
            nextPeriodic_ = qxbench::clockNanoseconds() + period_;
        }
        // The loads come before the software update, so a write asking for both counts down from
        // the fresh values.
        if ((value & kLoadUC) != 0) uc_ = ucLoadA_;
        if ((value & kLoadBC) != 0) bc_ = bcLoadA_;
        // Stop wins over start in the same write and also disarms, so the timer must be armed
        // again before the next start.
        if ((value & kStop) != 0) {
            running_ = armed_ = false;
        } else if ((value & kStart) != 0) {
            startLocked();
        }
        if ((value & kSoftwareUpdate) != 0) {
            updateLocked(update);
            parts = partsLocked();
            updated = true;
        }
    }
    if (updated) deliver(update, parts);
}

void tOutputTimer::writeReset(std::uint32_t value) {
    tOutputDataFifo* fifo = nullptr;
    {
        std::lock_guard<std::mutex> guard(lock_);
        if ((value & kResetAll) != 0) {
            running_ = armed_ = false;
            sticky_ = 0;
            busyUntil_ = 0;
        }
        if ((value & kResetFIFO) != 0) {
            sticky_ &= ~(kUnderflow25 | kUnderflow26);
            fifo = fifo_;
        }
    }
    // Cleared after the timer's lock is released, using the pointer copied under it. The load
    // registers and the counters survive either reset.
    if (fifo != nullptr) fifo->clear();
}

void tOutputTimer::writeMode2(std::uint32_t value) {
    const std::uint64_t now = qxbench::clockNanoseconds();
    std::lock_guard<std::mutex> guard(lock_);
    // Latches only when the hold bit goes from 0 to 1; writing it again keeps the first values.
    // The test needs the old mode2_, so the assignment has to stay at the end.
    if ((value & kHoldSaves) != 0 && (mode2_ & kHoldSaves) == 0) {
        heldUC_ = uc_;
        heldBC_ = bc_;
    }
    // Four busy ticks of 50 ns keep the busy bit set for 200 ns. The forever setting is left out
    // of the product and handled in readStatus().
    if ((value & kPreStartStrobe) != 0 && busyTicks_ != kForever) busyUntil_ = now + busyTicks_ * tick_;
    mode2_ = value;
}

void tOutputTimer::triggerStart() {
    std::lock_guard<std::mutex> guard(lock_);
    startLocked();
}

void tOutputTimer::triggerUpdate() {
    tUpdate update;
    tParts parts;
    {
        std::lock_guard<std::mutex> guard(lock_);
        // An external update before the start, or after a stop, is dropped and not remembered.
        if (!running_) return;
        updateLocked(update);
        parts = partsLocked();
    }
    deliver(update, parts);
}

// Each update is delivered before the next is taken, so that the FIFO a test fills between two
// updates (from the listener, say) feeds the second one.
void tOutputTimer::clockMoved(std::uint64_t now) {
    // A clock jump over several due times yields one update for each. With an interval of 500 ns,
    // a first update due at 500 and a jump to 1600, updates run for 500, 1000 and 1500, and the
    // next is due at 2000.
    for (;;) {
        tUpdate update;
        tParts parts;
        {
            std::lock_guard<std::mutex> guard(lock_);
            if (armed_ && period_ != 0 && now >= nextPeriodic_) {
                nextPeriodic_ += period_;
            } else if (running_ && (mode1_ & kExternalUpdates) == 0 && now >= nextUpdate_) {
                // Advances from the due time and not from now, so late clock movement causes no
                // drift. The interval is read afresh, so a load changed by the listener applies to
                // the next step.
                nextUpdate_ += intervalLocked();
            } else {
                return;
            }
            updateLocked(update);
            parts = partsLocked();
        }
        deliver(update, parts);
    }
}

}  // namespace qxhw
