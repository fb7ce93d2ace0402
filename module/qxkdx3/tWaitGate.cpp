#include "qxkdx3/tWaitGate.h"

namespace nQXKDX3100 {

// A wait counts itself in before it looks for a change, and a change marks itself before it looks
// for waits (all in one total order): either the wait sees the change and leaves at once, or the
// change sees the wait and wakes it.
bool tWaitGate::enter() {
    inside_.fetch_add(1, std::memory_order_seq_cst);
    if (changes_.load(std::memory_order_seq_cst) == 0) return true;
    leave();
    return false;
}

void tWaitGate::leave() { inside_.fetch_sub(1, std::memory_order_seq_cst); }

bool tWaitGate::close() {
    changes_.fetch_add(1, std::memory_order_seq_cst);
    return inside_.load(std::memory_order_seq_cst) != 0;
}

void tWaitGate::awaitEmpty() const {
    while (inside_.load(std::memory_order_seq_cst) != 0) {
    }
}

void tWaitGate::open() { changes_.fetch_sub(1, std::memory_order_seq_cst); }

}  // namespace nQXKDX3100
