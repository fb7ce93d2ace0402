// Fixture of the watchdog suites: a bus over a virtual KDX3 board with its board-services, DO and
// trigger maps settled (every writable register flushed once), the register accesses of the KDX3
// window as offsets in it, and expiration-state entries built from their four masks.
#pragma once

#include "bus/tBusTest.h"
#include "support/flushEveryWritable.h"
#include "support/tKDX3BusTest.h"
#include "support/tRegisterAccess.h"

#include "source/qxkavp/kdx3/cdio/tWatchdogExpirationEntry.h"

#include <qx/bench/testbench.h>
#include <qx/kdx3r/tWatchdogControlWords.h>

#include <cstdint>
#include <vector>

namespace qxtest {

// Offsets in the KDX3 window.
namespace nWatchdogOffsets {
inline constexpr std::uint64_t kBrdFlush = 0x60;
inline constexpr std::uint64_t kStatus = 0x68;
inline constexpr std::uint64_t kTimeout = 0x68;
inline constexpr std::uint64_t kConfiguration = 0x6C;
inline constexpr std::uint64_t kControl = 0x6E;
inline constexpr std::uint64_t kDO = 0x4AC;
inline constexpr std::uint64_t kDOFlush = kDO + 0x00;
inline constexpr std::uint64_t kPortSafe = kDO + 0x24;
inline constexpr std::uint64_t kPortModes1 = kDO + 0x28;
inline constexpr std::uint64_t kPortModes2 = kDO + 0x2C;
inline constexpr std::uint64_t kTriggersFlush = 0xDC;
inline constexpr std::uint64_t kPFISafe = 0xE2;
inline constexpr std::uint64_t kPFIModes = 0xE4;
}  // namespace nWatchdogOffsets

using tWords = nQXKDX3R100::tWatchdogControlWords;
using nQXVEXOP100::tWatchdogExpirationEntry;

// An entry with its four masks; the words and bytes nobody reads hold junk.
inline tWatchdogExpirationEntry entry(std::uint8_t enabled, std::uint8_t tristate, std::uint8_t driven,
                                      std::uint8_t high) {
    tWatchdogExpirationEntry e{};
    e.reserved0 = 0xDEADBEEF;
    e.enabledLines = enabled;
    e.unused5[0] = e.unused5[1] = e.unused5[2] = 0xFF;
    e.reserved8 = 0xFFFFFFFF;
    e.tristateLines = tristate;
    e.drivenLines = driven;
    e.highLines = high;
    e.unused15 = 0xFF;
    return e;
}

// The board-services, DO and trigger maps of the bus, each writable register flushed once.
inline void settleWatchdogMaps(nQXKDX3100::tDrevokKDX3Bus& bus, nQXKDX3100::tBrdServices*& brd,
                               nQXKDX3100::tDO*& dout, nQXKDX3100::tTriggers*& triggers,
                               nQXHLOG100::tStatus2& status) {
    brd = bus.getBrdServices(0, status);
    dout = bus.getDO(0, status);
    triggers = bus.getTriggers(0, status);
    if (status.isFatal()) return;
    flushEveryWritable(*brd, *dout, dout->OutTimer, *triggers);
}

class tWatchdogTest : public tBusTest {
protected:
    void SetUp() override {
        tBusTest::SetUp();
        nQXHLOG100::tStatus2 status;
        bus_ = build(status);
        ASSERT_EQ(status.code, 0);
        settleWatchdogMaps(*bus_, brd_, do_, triggers_, status);
        ASSERT_EQ(status.code, 0);
    }
    void TearDown() override {
        bus_.reset();
        tBusTest::TearDown();
    }

    void startLog() { qxbench::startAccessLog(); }
    // The accesses of the KDX3 window since startLog.
    tAccessLog log() { return accessesIn(qxbench::stopAccessLog(), board_.kdx3(), 0x20000); }

    tBusPointer bus_;
    nQXKDX3100::tBrdServices* brd_ = nullptr;
    nQXKDX3100::tDO* do_ = nullptr;
    nQXKDX3100::tTriggers* triggers_ = nullptr;
};

// The same maps over the Zenk board device loaded up to its interrupt wiring, for the suites on the
// watchdog's interrupt path.
class tWiredWatchdogTest : public tWiredKDX3BusTest {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(tWiredKDX3BusTest::SetUp());
        nQXHLOG100::tStatus2 status;
        settleWatchdogMaps(*bus_, brd_, do_, triggers_, status);
        ASSERT_EQ(status.code, 0);
    }

    void startLog() { qxbench::startAccessLog(); }
    // The accesses of the KDX3 window since startLog.
    tAccessLog log() { return accessesIn(qxbench::stopAccessLog(), board_.kdx3(), 0x20000); }

    nQXKDX3100::tBrdServices* brd_ = nullptr;
    nQXKDX3100::tDO* do_ = nullptr;
    nQXKDX3100::tTriggers* triggers_ = nullptr;
};

}  // namespace qxtest
