// The analog-output out-timer of a virtual KDX3 board as an output primitive under test sees it: its
// own tOutTimer map and helper over a wrapping accessor, which can answer chosen 32-bit reads with
// chosen values (a status bit the virtual engine does not show, a save register mid-run), fail a
// chosen write, and notes how many spin locks the writing thread held at each 32-bit write.
#pragma once

#include "support/tForwardingAccessor.h"
#include "qxkdx3/iKDX3BusAccessor.h"
#include "qxkdx3/tKDX3OutTimerHelper.h"
#include "qxquarl/status/tReportSource.h"

#include "support/lockIsFree.h"

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

namespace qxtest {

class tOutTimerAccessor : public tForwardingAccessor {
public:
    using tStatus2 = nQXHLOG100::tStatus2;

    explicit tOutTimerAccessor(nQXKDX3100::iKDX3BusAccessor& inner) : tForwardingAccessor(inner) {}
    // The read is made (and logged) as always; an offset with an answer set returns the answer.
    std::uint32_t read32(std::uint32_t o, tStatus2* s) override {
        const std::uint32_t value = inner_.read32(o, s);
        std::lock_guard<std::mutex> hold(lock_);
        const auto answer = answers_.find(o);
        return answer != answers_.end() ? answer->second : value;
    }
    void write16(std::uint32_t o, std::uint16_t v, tStatus2* s) override {
        if (!faults(o, v, s)) inner_.write16(o, v, s);
    }
    void write32(std::uint32_t o, std::uint32_t v, tStatus2* s) override {
        {
            std::lock_guard<std::mutex> hold(lock_);
            writes_.push_back({o, v, spinLocksHeld()});
        }
        if (!faults(o, v, s)) inner_.write32(o, v, s);
    }

    // Reads at the window offset answer value from now on.
    void answer(std::uint32_t offset, std::uint32_t value) {
        std::lock_guard<std::mutex> hold(lock_);
        answers_[offset] = value;
    }
    void stopAnswering(std::uint32_t offset) {
        std::lock_guard<std::mutex> hold(lock_);
        answers_.erase(offset);
    }
    // The next write of value at the window offset is not made and reports code.
    void failWrite(std::uint32_t offset, std::uint32_t value, std::int32_t code) { fault_ = {offset, value, code}; }

    struct tWrite {
        std::uint32_t offset;
        std::uint32_t value;
        std::size_t spinLocksHeld;
    };
    std::vector<tWrite> writes() const {
        std::lock_guard<std::mutex> hold(lock_);
        return writes_;
    }

private:
    struct tFault {
        std::uint32_t offset = 0xFFFFFFFF;
        std::uint32_t value = 0;
        std::int32_t code = 0;
    };
    bool faults(std::uint32_t offset, std::uint32_t value, tStatus2* status) {
        if (fault_.code == 0 || offset != fault_.offset || value != fault_.value) return false;
        if (status != nullptr) kSource.report(*status, fault_.code, 1);
        fault_ = {};
        return true;
    }

    static constexpr nQXQuarl000::tReportSource kSource{"support/tOutTimerAccess"};
    mutable std::mutex lock_;
    std::map<std::uint32_t, std::uint32_t> answers_;
    std::vector<tWrite> writes_;
    tFault fault_;
};

// A tOutTimer over the wrapping accessor at the base of the block's own out-timer, and its helper.
class tOutTimerAccess {
public:
    tOutTimerAccess(const nQXKDX3100::tOutTimer& blockTimer, nQXHLOG100::tStatus2& status)
        : accessor(*blockTimer.accessor), base(blockTimer.baseOffset), timer(&status), helper(&timer) {
        timer.initialize(&accessor, base, &status);
    }
    tOutTimerAccess(const tOutTimerAccess&) = delete;
    tOutTimerAccess& operator=(const tOutTimerAccess&) = delete;

    // A 32-bit register of the timer (offset from its base) answers value.
    void answer(std::uint32_t offset, std::uint32_t value) { accessor.answer(base + offset, value); }
    void stopAnswering(std::uint32_t offset) { accessor.stopAnswering(base + offset); }
    void failWrite(std::uint32_t offset, std::uint32_t value, std::int32_t code) {
        accessor.failWrite(base + offset, value, code);
    }

    tOutTimerAccessor accessor;
    std::uint32_t base;
    nQXKDX3100::tOutTimer timer;
    nQXKDX3100::tKDX3OutTimerHelper helper;
};

}  // namespace qxtest
