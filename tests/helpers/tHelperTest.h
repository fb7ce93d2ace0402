// A block map over a register file standing for its window, as the bus builds it, with the block's
// programming helper and the virtual timing engine behind its timer registers. The map starts
// settled (every writable register flushed once), so each later write shows in the log alone.
#pragma once

#include "support/flushEveryWritable.h"
#include "support/makeFailed.h"
#include "support/tBenchTest.h"
#include "support/tRegisterAccess.h"
#include "support/tReport.h"

#include "qxkdx3/tDrevokKDX3BusAccessor.h"

#include <qx/bench/testbench.h>

#include <cstdint>
#include <memory>

namespace qxtest {

template <class tMapType, class tHelperType, class tTimerModel> class tHelperTest : public tBenchTest {
protected:
    tHelperTest(std::size_t window, std::uint32_t flushOffset, std::uint64_t timerBase)
        : file_(window, "block window"), accessor_(file_.base(), window, flushOffset, nullptr),
          map_(std::make_unique<tMapType>(&accessor_, nullptr)), helper_(map_.get()), timer_(file_, timerBase) {}

    void SetUp() override {
        tBenchTest::SetUp();
        settle();
    }
    void settle() { settleTimer(*map_); }
    template <class tM> void settleTimer(tM& m) {
        if constexpr (requires { m.InTimer; }) flushEveryWritable(m, m.InTimer);
        else flushEveryWritable(m, m.OutTimer);
    }

    void startLog() { qxbench::startAccessLog(); }
    tAccessLog log() { return accessesIn(qxbench::stopAccessLog(), file_.base(), file_.size()); }

    qxbench::tRegisterFile file_;
    nQXKDX3100::tDrevokKDX3BusAccessor accessor_;
    std::unique_ptr<tMapType> map_;
    tHelperType helper_;
    tTimerModel timer_;
};

}  // namespace qxtest
