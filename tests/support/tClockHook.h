// A hook on the hand clock: work run once, on the first move of the clock at which a condition holds,
// on the thread that moved it. A module that spins or yields while it waits moves the clock, so the
// hook acts from inside that wait, without a second thread or a sleep.
#pragma once

#include <qx/bench/clock.h>

#include <cstdint>
#include <functional>
#include <utility>

namespace qxtest {

// Runs work once, on the first move of the hand clock at which when() holds.
class tClockHook {
public:
    tClockHook(std::function<bool()> when, std::function<void()> work)
        : when_(std::move(when)), work_(std::move(work)), token_(qxbench::addClockListener([this](std::uint64_t) {
              if (!done_ && when_()) {
                  done_ = true;
                  work_();
              }
          })) {}
    ~tClockHook() { qxbench::removeClockListener(token_); }
    tClockHook(const tClockHook&) = delete;
    tClockHook& operator=(const tClockHook&) = delete;
    bool done() const { return done_; }

private:
    std::function<bool()> when_;
    std::function<void()> work_;
    bool done_ = false;
    std::uint64_t token_;
};

}  // namespace qxtest
