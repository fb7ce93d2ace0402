// Base fixtures of the tests on one KDX3 block of a bound virtual board, and the block's accesses
// since the last call, with the reads of its flush register answered as 0 (what they read is the
// board's, not the code's).
//
// tKDX3BusTest: the board and a bus over it with the KDX3 layout, built in SetUp and deleted in
// TearDown after the access log stopped; tKDX3BusTestOn takes also a family's FPGA board and the
// family's bus class over it (the Quenta board and tDrevokQuentaBus).
// tWiredKDX3BusTest: the Zenk board device (or another family's) loaded up to its interrupt wiring
// (tWiredBoard), its board (the KDX3 board, or the family's FPGA board) and its bus in the same
// members, the wiring attached in SetUp unless the test clears attachInSetUp_; the device is deleted
// in TearDown after the access log stopped.
// Either runs over a base fixture of the test's choice (the leak check unless the test needs the
// module loaded).
#pragma once

#include "support/tLeakCheckedTest.h"
#include "support/tRegisterAccess.h"
#include "support/tWiredBoard.h"

#include "qxkdx3/tDrevokKDX3Bus.h"
#include "qxkdx3/tKDX3LayoutDescriptor.h"

#include <qx/bench/testbench.h>
#include <qx/hw/tVirtualFpgaBoards.h>
#include <qx/hw/tVirtualKDX3Board.h>

#include <gtest/gtest.h>

#include <cstdint>

namespace qxtest {

// The accesses to one block's window since the last call, flush-register reads as 0.
inline tAccessLog kdx3BlockAccesses(qxhw::tVirtualKDX3Board& board, std::uint64_t block, std::uint64_t window,
                                    std::uint64_t flush) {
    tAccessLog log = accessesIn(qxbench::takeAccessLog(), board.kdx3(block), window);
    for (tRegisterAccess& a : log)
        if (a.kind == qxbench::tAccess::kRead && a.offset == flush) a.value = 0;
    return log;
}

// The KDX3 board of a board: itself, or the KDX3 part of a family's FPGA board.
inline qxhw::tVirtualKDX3Board& kdx3BoardOf(qxhw::tVirtualKDX3Board& board) { return board; }
template <class tBoard> qxhw::tVirtualKDX3Board& kdx3BoardOf(tBoard& board) { return board.board(); }

template <class tBase, class tBoard = qxhw::tVirtualKDX3Board, class tBus = nQXKDX3100::tDrevokKDX3Bus>
class tKDX3BusTestOn : public tBase {
protected:
    tKDX3BusTestOn() {
        layouts_._insert(0, 1);
        layouts_.data()[0] = &nQXKDX3100::kKDX3Layout;
    }
    void SetUp() override {
        tBase::SetUp();
        nQXHLOG100::tStatus2 status;
        bus_ = new (status) tBus(0, kdx3BoardOf(board_).node(), &layouts_, nQXVUX100::tGUID(), status);
        ASSERT_EQ(status.getCode(), 0);
    }
    void TearDown() override {
        if (qxbench::accessLogActive()) qxbench::stopAccessLog();
        delete bus_;
        bus_ = nullptr;
        tBase::TearDown();
    }

    tAccessLog blockAccesses(std::uint64_t block, std::uint64_t window, std::uint64_t flush) {
        return kdx3BlockAccesses(kdx3BoardOf(board_), block, window, flush);
    }

    tBoard board_;
    nQXKDX3100::tDrevokKDX3Bus::tLayouts layouts_;
    tBus* bus_ = nullptr;
};
using tKDX3BusTest = tKDX3BusTestOn<tLeakCheckedTest>;

template <class tBase, class tBoard = qxhw::tVirtualKDX3Board> class tWiredKDX3BusTestOn : public tBase {
protected:
    explicit tWiredKDX3BusTestOn(tBoardFamily family = tBoardFamily::kZenk, const tBoardDeviceOptions& options = {})
        : wired_(family, options), board_(wired_.template boardAs<tBoard>()) {}

    void SetUp() override {
        tBase::SetUp();
        loadWiredBoard();
    }
    // The device loaded (and attached unless the test clears attachInSetUp_); nothing while loaded.
    void loadWiredBoard() {
        if (bus_ != nullptr) return;
        nQXHLOG100::tStatus2 status;
        wired_.load(status);
        if (attachInSetUp_) wired_.attach(status);
        ASSERT_EQ(status.getCode(), 0);
        bus_ = wired_.bus();
    }
    void TearDown() override {
        releaseWiredBoard();
        tBase::TearDown();
    }
    // The access log stopped, the wiring detached and the device deleted (with its bus); nothing the
    // second time. A test whose own objects must outlive the bus calls it first, and may load again.
    void releaseWiredBoard() {
        if (qxbench::accessLogActive()) qxbench::stopAccessLog();
        wired_.release();
        bus_ = nullptr;
    }

    tAccessLog blockAccesses(std::uint64_t block, std::uint64_t window, std::uint64_t flush) {
        return kdx3BlockAccesses(wired_.board().board(), block, window, flush);
    }
    // The family's own bus object.
    template <typename tFamilyBus> tFamilyBus* familyBus() const { return wired_.template familyBus<tFamilyBus>(); }

    tWiredBoard wired_;
    tBoard& board_;
    nQXKDX3100::tDrevokKDX3Bus* bus_ = nullptr;
    // False: the test attaches the wiring itself.
    bool attachInSetUp_ = true;
};
using tWiredKDX3BusTest = tWiredKDX3BusTestOn<tLeakCheckedTest>;

}  // namespace qxtest
