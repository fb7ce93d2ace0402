/*
 * Appends batches of samples to one growing history under a lock and gives readers a copy that
 * later updates cannot change.
 */
#include <qx/hw/doPort.h>

namespace qxhw {

void tDOPort::update(const std::uint32_t* samples, std::size_t count) {
    const std::lock_guard guard(lock_);
    history_.insert(history_.end(), samples, samples + count);
}

std::vector<std::uint32_t> tDOPort::history() const {
    const std::lock_guard guard(lock_);
    return history_;
}

void tDOPort::clearHistory() {
    const std::lock_guard guard(lock_);
    history_.clear();
}

}  // namespace qxhw
