// The board's own watchdog guarding PFI lines against routes, end to end on a bound virtual Quenta:
// the test stands where the watchdog supervisor would (handler installed, expiration states
// programmed and published, the timer left to run out), the hand clock lets the board's watchdog
// expire, and the routing library plans routes onto the lines. While expired, a route onto a line
// the expiry acts on is refused by the triggers routable with the device's GUID and writes nothing;
// other lines route as before; once the expiry is cleared the guarded line routes too.
#include "support/tBoundFamilyDriver.h"
#include "support/tDeviceReport.h"
#include "support/tLoadedModuleTest.h"
#include "support/tReport.h"

#include "source/qxkavp/kdx3/dio/tVexorDIOSubsystem.h"
#include "source/qxkavr/kdx3/tDrevokQuentaDriver.h"

#include <qx/bench/clock.h>
#include <qx/bench/dubBench.h>
#include <qx/bench/testbench.h>
#include <qx/gox/routing.h>
#include <qx/hw/boardWatchdog.h>

#include <gtest/gtest.h>

#include <vector>

namespace qxtest {
namespace {

using nQXHLOG100::tStatus2;
using nQXVEXOP100::tWatchdogExpirationEntry;
using nQXVEXOR100::tVexorDriver;

constexpr std::uint32_t kTimeout = 200;  // watchdog counts

// PFI line n's output-select register, one byte each from PFI 0, in the BAR.
std::uint64_t pfiOutputSelect(std::uint32_t line) { return qxhw::tVirtualFamilyBoard::kdx3Offset(0xBA + line); }

bool wroteTo(const std::vector<qxbench::tAccess>& log, std::uintptr_t address) {
    for (const qxbench::tAccess& a : log)
        if (a.kind == qxbench::tAccess::kWrite && a.address == address) return true;
    return false;
}

class tWatchdogRoute : public tLoadedModuleTest {};

TEST_F(tWatchdogRoute, AnExpiredWatchdogRefusesRoutesOntoTheLinesItActsOnUntilCleared) {
    tBoundFamilyDriver bound(qxhw::tBoardFamily::kQuenta, 0x7420);
    tStatus2 status;
    bound.create(status);
    bound.operation(tVexorDriver::kOpLoad, status, {1});
    ASSERT_EQ(reportOf(status), kClean);
    nQXVEXOP100::tVexorDIOSubsystem* const dio =
        bound.as<nQXVEXOR100::tDrevokQuentaDriver>()->getDevice()->dioSubsystem;
    ASSERT_NE(dio, nullptr);
    nQXVEXOP100::tKDX3WatchdogInterruptHandler* const handler = dio->getWatchdogHandler();
    nQXGYB000::iWatchdogPrim* const watchdog = dio->getWatchdogPrimitive();

    // The expiry drives PFI line 3 low and leaves every other line alone (PFI action mask 0x0008).
    tWatchdogExpirationEntry entries[6] = {};
    entries[4].enabledLines = 0x08;
    entries[4].drivenLines = 0x08;
    handler->install(status);
    handler->enable(status);
    watchdog->setTimeout(kTimeout, status);
    watchdog->setExpirationStates(entries, 6, status);
    handler->publishLineMasks(entries, 6, status);
    watchdog->setRunning(true, status);
    ASSERT_EQ(reportOf(status), kClean);
    qxbench::advanceClock(kTimeout * qxhw::tBoardWatchdog::kDefaultTickNanoseconds);
    qxbench::deliverPendingInterrupts();
    ASSERT_EQ(watchdog->isExpired(status), 1u);

    const auto bar = reinterpret_cast<std::uintptr_t>(bound.board().board().bar().base());
    qxbench::startAccessLog();
    nQXGOX210::route(bound.guid(), "ctr2/Out", "PFI3", status);
    const std::vector<qxbench::tAccess> refused = qxbench::stopAccessLog();
    expectDeviceReport(status, -200681, "qxkavr/kdx3/tTriggersRoutable", 105, bound.guid());
    EXPECT_FALSE(wroteTo(refused, bar + pfiOutputSelect(3)));

    status.clear();
    qxbench::startAccessLog();
    nQXGOX210::route(bound.guid(), "ctr2/Out", "PFI2", status);
    EXPECT_EQ(reportOf(status), kClean);
    EXPECT_TRUE(wroteTo(qxbench::stopAccessLog(), bar + pfiOutputSelect(2)));

    handler->clearExpiration(status);
    ASSERT_EQ(watchdog->isExpired(status), 0u);
    qxbench::startAccessLog();
    nQXGOX210::route(bound.guid(), "ctr2/Out", "PFI3", status);
    EXPECT_EQ(reportOf(status), kClean);
    EXPECT_TRUE(wroteTo(qxbench::stopAccessLog(), bar + pfiOutputSelect(3)));

    watchdog->setRunning(false, status);
    handler->disable(status);
    handler->remove(status);
    EXPECT_EQ(reportOf(status), kClean);
    bound.destroy();
}

}  // namespace
}  // namespace qxtest
