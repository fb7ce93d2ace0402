// Base fixture of the output timing tests on a bound virtual KDX3 board: the bus, the interrupt
// wiring (attached), the analog-output out-timer seen through tOutTimerAccess, a recording block
// translator, a settings record, and a golden log that interleaves the out-timer's register accesses
// (and the bus interface's global interrupt enable) with the translator's calls, in the order made:
//     "w32 0x00 0x200000"   a 32-bit write at that offset from the timer's base
//     "r32 0x00"            a 32-bit read
//     "gie 0x20000"         a write of the global interrupt enable
//     "select1(0,0,1)"      a translator call
//     "flush"               a read of the AO block's flush register (only while logFlushes_ is set)
#pragma once

#include "support/fakeOutputTranslator.h"
#include "support/tKDX3BusTest.h"
#include "support/tLeakCheckedTest.h"
#include "support/tOutTimerAccess.h"

#include "qxkdx3/tDrevokKDX3Bus.h"
#include "qxkdx3/tKDX3LayoutDescriptor.h"
#include "source/qxkavr/settings/tOutputTimingControllerConfig.h"

#include <qx/bench/dubBench.h>
#include <qx/bench/testbench.h>
#include <qx/hw/tVirtualKDX3Board.h>

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace qxtest {

class tOutTimerTest : public tWiredKDX3BusTest {
protected:
    using tStatus2 = nQXHLOG100::tStatus2;
    using tData = nQXKDX3100::tKDX3OutTimerInterruptDispatcher::tData;

    // The analog-output out-timer in the KDX3 window, and the span of its registers.
    static constexpr std::uint64_t kTimer = 0x470;
    static constexpr std::uint64_t kTimerSpan = 0x38;
    static constexpr std::uint64_t kGlobalInterruptEnable = 0x78;
    // The AO block's flush register (block at 0x400, flush at 0x58 in it).
    static constexpr std::uint64_t kBlockFlush = 0x458;

    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(tWiredKDX3BusTest::SetUp());
        tStatus2 status;
        ao_ = bus_->getAO(0, status);
        busInterface_ = bus_->getBusInterface(0, status);
        ASSERT_EQ(status.getCode(), 0);
        access_ = std::make_unique<tOutTimerAccess>(ao_->OutTimer, status);
        ASSERT_EQ(status.getCode(), 0);
        translator_.listener = [this](const std::string& call) {
            drain();
            log_.push_back(call);
        };
    }
    void TearDown() override {
        if (qxbench::accessLogActive()) qxbench::stopAccessLog();
        access_.reset();
        tWiredKDX3BusTest::TearDown();
    }

    void startLog() {
        log_.clear();
        qxbench::startAccessLog();
    }
    std::vector<std::string> stopLog() {
        drain();
        qxbench::stopAccessLog();
        return log_;
    }

    nQXKDX3100::tKDX3OutTimerHelper& helper() { return access_->helper; }
    nQXKDX3100::tKDX3OutTimerInterruptDispatcher& dispatcher() { return wired_.ao(); }
    tData* record(std::uint32_t source) { return dispatcher().getInterruptData(source); }
    bool installed(std::uint32_t source) { return record(source)->loadPrimary() != nullptr; }
    bool enabled(std::uint32_t source) { return board_.interrupts().enabled(qxhw::tKDX3Group::kAO, source); }
    // The source pending on the board, then the bench's queue pumped.
    void raise(std::uint32_t source) {
        board_.interrupts().raise(qxhw::tKDX3Group::kAO, source);
        qxbench::deliverPendingInterrupts();
    }

    nQXKDX3100::tAO* ao_ = nullptr;
    nQXKDX3100::tBusInterface* busInterface_ = nullptr;
    std::unique_ptr<tOutTimerAccess> access_;
    tFakeOutputTranslator translator_;
    nQXVEXOR100::tOutputTimingControllerConfig settings_;
    // Set: the golden log shows the block's flushes too.
    bool logFlushes_ = false;

private:
    void drain() {
        if (!qxbench::accessLogActive()) return;
        const auto timer = reinterpret_cast<std::uintptr_t>(board_.kdx3(kTimer));
        const auto gie = reinterpret_cast<std::uintptr_t>(board_.kdx3(kGlobalInterruptEnable));
        const auto flush = reinterpret_cast<std::uintptr_t>(board_.kdx3(kBlockFlush));
        char text[64];
        for (const qxbench::tAccess& a : qxbench::takeAccessLog()) {
            const bool write = a.kind == qxbench::tAccess::kWrite;
            if (a.address == gie && write) {
                std::snprintf(text, sizeof text, "gie 0x%llx", static_cast<unsigned long long>(a.value));
            } else if (a.address == flush && !write) {
                if (!logFlushes_) continue;
                std::snprintf(text, sizeof text, "flush");
            } else if (a.address >= timer && a.address - timer < kTimerSpan) {
                const auto offset = static_cast<unsigned>(a.address - timer);
                if (write)
                    std::snprintf(text, sizeof text, "w%d 0x%02x 0x%llx", 8 * a.width, offset,
                                  static_cast<unsigned long long>(a.value));
                else std::snprintf(text, sizeof text, "r%d 0x%02x", 8 * a.width, offset);
            } else {
                continue;
            }
            log_.push_back(text);
        }
    }

    std::vector<std::string> log_;
};

}  // namespace qxtest
