/*
 * Models a FIFO for configuration words. Writes to the entry and bypass registers are logged and
 * staged, and takeStaged() turns what is staged into the current program. One lock guards the
 * lists and counters, and the getters return copies taken under it.
 */
#include <qx/hw/aiConfigFifo.h>

namespace qxhw {

tAIConfigFifo::tAIConfigFifo(qxbench::tRegisterFile& file, std::uint64_t blockBase) {
    // The written words are stored as well, so that the file's contents show the last of each.
    file.onWrite(
        blockBase + kEntry,
        [this, &file](std::uint64_t offset, std::uint8_t width, std::uint64_t value) {
            file.poke(offset, width, value);
            record(entry(static_cast<std::uint32_t>(value)));
        },
        2);  // a 16-bit register
    file.onWrite(blockBase + kBypass, [this, &file](std::uint64_t offset, std::uint8_t width, std::uint64_t value) {
        file.poke(offset, width, value);
        record(bypass(static_cast<std::uint32_t>(value)));
    });
    file.onRead(blockBase + kStatus, [this](std::uint64_t, std::uint8_t) -> std::uint64_t { return status(); });
}

// Each write goes to two lists: writes_ is the lasting log, while staged_ is emptied when a
// program is taken or discarded.
void tAIConfigFifo::record(tWrite write) {
    const std::lock_guard guard(lock_);
    writes_.push_back(write);
    staged_.push_back(write);
}

void tAIConfigFifo::discardStaged() {
    const std::lock_guard guard(lock_);
    staged_.clear();
}

// Replaces the whole program, even with an empty one if nothing is staged. The status moves on by
// one with each program taken, which shows up in the status register.
void tAIConfigFifo::takeStaged() {
    const std::lock_guard guard(lock_);
    program_ = staged_;
    staged_.clear();
    ++taken_;
    ++status_;
}

std::vector<tAIConfigFifo::tWrite> tAIConfigFifo::writes() const {
    const std::lock_guard guard(lock_);
    return writes_;
}

std::vector<tAIConfigFifo::tWrite> tAIConfigFifo::staged() const {
    const std::lock_guard guard(lock_);
    return staged_;
}

std::vector<tAIConfigFifo::tWrite> tAIConfigFifo::program() const {
    const std::lock_guard guard(lock_);
    return program_;
}

std::uint32_t tAIConfigFifo::programsTaken() const {
    const std::lock_guard guard(lock_);
    return taken_;
}

std::uint32_t tAIConfigFifo::status() const {
    const std::lock_guard guard(lock_);
    return status_;
}

// The next takeStaged() counts on from this value.
void tAIConfigFifo::setStatus(std::uint32_t value) {
    const std::lock_guard guard(lock_);
    status_ = value;
}

}  // namespace qxhw
