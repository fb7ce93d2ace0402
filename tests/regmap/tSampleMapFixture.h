// A sample map over a register file of the test bench, with the access log expressed in offsets of
// the map's window.
#pragma once

#include "support/flushEveryWritable.h"
#include "support/lockIsFree.h"
#include "support/makeFailed.h"
#include "support/tBenchTest.h"
#include "support/tRegisterAccess.h"

#include "qxkdx3/tDrevokKDX3BusAccessor.h"
#include "regmap/tSampleMap.gen.h"

#include <qx/bench/testbench.h>

#include <cstdint>
#include <memory>

namespace qxtest {

class tWindowTest : public tBenchTest {
protected:
    explicit tWindowTest(std::size_t size) : file_(size, "map window") {}

    void startLog() { qxbench::startAccessLog(); }
    // The accesses since startLog, as offsets of the window; the log stops.
    tAccessLog log() { return accessesIn(qxbench::stopAccessLog(), file_.base(), file_.size()); }

    qxbench::tRegisterFile file_;
};

class tSampleMapTest : public tWindowTest {
protected:
    static constexpr std::uint32_t kWindow = tSampleMap::kWindowSize;
    tSampleMapTest() : tWindowTest(kWindow), accessor_(file_.base(), kWindow, tSampleMap::kFlushOffset, nullptr) {}

    // Builds the map (reset reads the hardware of its read-reset registers).
    tSampleMap& build(nQXHLOG100::tStatus2* status = nullptr) {
        map_ = std::make_unique<tSampleMap>(&accessor_, status);
        return *map_;
    }
    // Writes every writable shadowed register of the map and its timer once, so that all of them are
    // clean (a shadow-only identifier has nothing to write: its mark is cleared).
    void settle(tSampleMap& m) { flushEveryWritable(m, m.Timer); }

    nQXKDX3100::tDrevokKDX3BusAccessor accessor_;
    std::unique_ptr<tSampleMap> map_;
};

}  // namespace qxtest
