// Fixture of the block-interrupt tests: a virtual board's KDX3 with one accessor and map per
// interrupting block, placed as the bus places them, handlers that record their calls into one log,
// and the register writes of the KDX3 window as offsets.
#pragma once

#include "support/makeFailed.h"
#include "support/tBenchTest.h"
#include "support/tRegisterAccess.h"
#include "support/tReport.h"

#include "qxkdx3/iPrimaryInterruptHandler.h"
#include "qxkdx3/iSecondaryInterruptHandler.h"
#include "qxkdx3/tAI.gen.h"
#include "qxkdx3/tAO.gen.h"
#include "qxkdx3/tBrdServices.gen.h"
#include "qxkdx3/tCounter.gen.h"
#include "qxkdx3/tDI.gen.h"
#include "qxkdx3/tDO.gen.h"
#include "qxkdx3/tDrevokKDX3BusAccessor.h"
#include "qxkdx3/tKdxEndpointRegMap.gen.h"

#include <qx/bench/testbench.h>
#include <qx/hw/tVirtualKDX3Board.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace qxtest {

using tCallLog = std::vector<std::string>;

// A handler that notes "<name>" in the log and may run an action.
template <class tInterface> class tRecordingHandler : public tInterface {
public:
    tRecordingHandler(std::string name, tCallLog& log) : name_(std::move(name)), log_(log) {}
    void handleInterrupt() override {
        log_.push_back(name_);
        if (action) action();
    }
    std::function<void()> action;

private:
    std::string name_;
    tCallLog& log_;
};
using tPrimary = tRecordingHandler<nQXKDX3100::iPrimaryInterruptHandler>;
using tSecondary = tRecordingHandler<nQXKDX3100::iSecondaryInterruptHandler>;

// One block: its accessor over the board's KDX3 window and the map over it.
template <class tMap> struct tBlock {
    tBlock(qxhw::tVirtualKDX3Board& board, std::uint32_t base, std::uint32_t window, std::uint32_t flush)
        : accessor(board.kdx3(base), window, flush, nullptr), map(&accessor, nullptr) {}
    nQXKDX3100::tDrevokKDX3BusAccessor accessor;
    tMap map;
};

class tBlockInterruptTest : public tBenchTest {
protected:
    void SetUp() override {
        tBenchTest::SetUp();
        // The block bases, windows and flush registers of the board layout.
        ai_ = std::make_unique<tBlock<nQXKDX3100::tAI>>(board_, 0x270, 0x90, 0x04);
        ao_ = std::make_unique<tBlock<nQXKDX3100::tAO>>(board_, 0x400, 0xAC, 0x58);
        brd_ = std::make_unique<tBlock<nQXKDX3100::tBrdServices>>(board_, 0x000, 0x7D, 0x60);
        for (std::uint32_t i = 0; i < 4; ++i)
            counters_[i] = std::make_unique<tBlock<nQXKDX3100::tCounter>>(board_, 0x300 + 0x40 * i, 0x40, 0x0C);
        di_ = std::make_unique<tBlock<nQXKDX3100::tDI>>(board_, 0x530, 0x80, 0x04);
        do_ = std::make_unique<tBlock<nQXKDX3100::tDO>>(board_, 0x4AC, 0x84, 0x00);
        endpoint_ = std::make_unique<tBlock<nQXKDX3100::tKdxEndpointRegMap>>(board_, 0x000, 0x2838, 0x2200);
        qxbench::startAccessLog();
    }
    void TearDown() override {
        endpoint_.reset();
        do_.reset();
        di_.reset();
        for (auto& counter : counters_) counter.reset();
        brd_.reset();
        ao_.reset();
        ai_.reset();
        tBenchTest::TearDown();
    }

    // The accesses of the KDX3 window since the last call, as offsets in it.
    tAccessLog takeAccesses(bool writesOnly = true) {
        tAccessLog out;
        for (const tRegisterAccess& a : accessesIn(qxbench::takeAccessLog(), board_.kdx3(), 0x20000))
            if (!writesOnly || a.kind == qxbench::tAccess::kWrite) out.push_back(a);
        return out;
    }

    qxhw::tVirtualKDX3Board board_;
    std::unique_ptr<tBlock<nQXKDX3100::tAI>> ai_;
    std::unique_ptr<tBlock<nQXKDX3100::tAO>> ao_;
    std::unique_ptr<tBlock<nQXKDX3100::tBrdServices>> brd_;
    std::unique_ptr<tBlock<nQXKDX3100::tCounter>> counters_[4];
    std::unique_ptr<tBlock<nQXKDX3100::tDI>> di_;
    std::unique_ptr<tBlock<nQXKDX3100::tDO>> do_;
    std::unique_ptr<tBlock<nQXKDX3100::tKdxEndpointRegMap>> endpoint_;
    tCallLog log_;
};

}  // namespace qxtest
