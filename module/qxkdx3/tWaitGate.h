// Lets the waits of a single-point controller run on one thread, without a lock, while its owner
// changes on another thread what they read (the ring, the status-push group, the counters). A wait
// passes the gate for its whole run; a change closes the gate, wakes the waits inside, waits until
// they have left, and opens it again when it is done. A wait that finds the gate closed, or sees it
// close while it runs, ends as an aborted wait does.
//
// Changes come from one thread at a time (the owner's), never from within a wait (an error resolver
// called by the wait would wait for itself). Neither side allocates, blocks or moves the clock: a
// change spins until the waits have left, which they do as soon as they are woken.
#pragma once

#include <atomic>
#include <cstdint>

namespace nQXKDX3100 {

class tWaitGate {
public:
    // A wait's passage: entered when no change was pending; left on destruction.
    class tPassage {
    public:
        explicit tPassage(tWaitGate& gate) : gate_(gate), entered_(gate.enter()) {}
        ~tPassage() {
            if (entered_) gate_.leave();
        }
        tPassage(const tPassage&) = delete;
        tPassage& operator=(const tPassage&) = delete;
        bool entered() const { return entered_; }

    private:
        tWaitGate& gate_;
        const bool entered_;
    };

    // A change: closes the gate, calls wake (once, when a wait is inside) so that blocked waits see
    // it, and returns once every wait has left; opens the gate on destruction.
    class tChange {
    public:
        template <typename tWake> tChange(tWaitGate& gate, tWake wake) : gate_(gate) {
            if (gate_.close()) wake();
            gate_.awaitEmpty();
        }
        ~tChange() { gate_.open(); }
        tChange(const tChange&) = delete;
        tChange& operator=(const tChange&) = delete;

    private:
        tWaitGate& gate_;
    };

    tWaitGate() : changes_(0), inside_(0) {}
    tWaitGate(const tWaitGate&) = delete;
    tWaitGate& operator=(const tWaitGate&) = delete;

    // True while a change is pending or under way: a wait inside must end.
    bool closing() const { return changes_.load(std::memory_order_seq_cst) != 0; }

private:
    bool enter();
    void leave();
    // True when a wait is inside and must be woken.
    bool close();
    void awaitEmpty() const;
    void open();

    std::atomic<std::uint32_t> changes_;
    std::atomic<std::uint32_t> inside_;
};

}  // namespace nQXKDX3100
