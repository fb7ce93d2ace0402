// Base fixture of the tests on one KDX3 block of a bound virtual board: the board, the bus over it
// with the KDX3 layout (built in SetUp, deleted in TearDown after the access log stopped), and the
// block's accesses since the last call, with the reads of its flush register answered as 0 (what
// they read is the board's, not the code's).
#pragma once

#include "support/tLeakCheckedTest.h"
#include "support/tRegisterAccess.h"

#include "qxkdx3/tDrevokKDX3Bus.h"
#include "qxkdx3/tKDX3LayoutDescriptor.h"

#include <qx/bench/testbench.h>
#include <qx/hw/tVirtualKDX3Board.h>

#include <gtest/gtest.h>

#include <cstdint>

namespace qxtest {

class tKDX3BusTest : public tLeakCheckedTest {
protected:
    tKDX3BusTest() {
        layouts_._insert(0, 1);
        layouts_.data()[0] = &nQXKDX3100::kKDX3Layout;
    }
    void SetUp() override {
        tLeakCheckedTest::SetUp();
        nQXHLOG100::tStatus2 status;
        bus_ = new (status) nQXKDX3100::tDrevokKDX3Bus(0, board_.node(), &layouts_, nQXVUX100::tGUID(), status);
        ASSERT_EQ(status.getCode(), 0);
    }
    void TearDown() override {
        if (qxbench::accessLogActive()) qxbench::stopAccessLog();
        delete bus_;
        bus_ = nullptr;
        tLeakCheckedTest::TearDown();
    }

    tAccessLog blockAccesses(std::uint64_t block, std::uint64_t window, std::uint64_t flush) {
        tAccessLog log = accessesIn(qxbench::takeAccessLog(), board_.kdx3(block), window);
        for (tRegisterAccess& a : log)
            if (a.kind == qxbench::tAccess::kRead && a.offset == flush) a.value = 0;
        return log;
    }

    qxhw::tVirtualKDX3Board board_;
    nQXKDX3100::tDrevokKDX3Bus::tLayouts layouts_;
    nQXKDX3100::tDrevokKDX3Bus* bus_ = nullptr;
};

}  // namespace qxtest
