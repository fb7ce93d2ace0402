// The slot order of the watchdog's faces: the static digital library's watchdog and interrupt handler,
// and the programming strategy behind them.
#include "support/virtualSlot.h"

#include "source/qxkavp/kdx3/cdio/iWatchdogProgrammingStrategy.h"

#include <qx/gyb/iWatchdogInterruptHandler.h>
#include <qx/gyb/iWatchdogPrim.h>

#include <gtest/gtest.h>

#include <cstddef>
#include <vector>

namespace qxtest {
namespace {

// Each list starts at slot 2, after the two destructors.
void expectSlotsFromTwo(const std::vector<std::ptrdiff_t>& slots) {
    // The index alone fixes the expected slot: entry 0 must sit in slot 2, entry 3 in slot 5. A
    // mismatch doesn't stop the loop, so one run reports each displaced method with its index in
    // the list.
    for (std::size_t i = 0; i < slots.size(); ++i) EXPECT_EQ(slots[i], static_cast<std::ptrdiff_t>(2 + i)) << i;
}

// A virtual call picks its target by slot number, so a caller built against another order would
// land in the wrong method. Inserting, removing or swapping a virtual shifts the slots behind it
// and fails here; one appended after the last listed method goes unnoticed until it is added to
// its list.
TEST(tWatchdogFaces, SlotsAreInTheirFixedOrder) {
    using nQXGYB000::iWatchdogInterruptHandler;
    using nQXGYB000::iWatchdogPrim;
    using nQXVEXOP100::iWatchdogProgrammingStrategy;
    // Ten methods, so reset must end up in slot 11.
    expectSlotsFromTwo({virtualSlot(&iWatchdogPrim::setRunning), virtualSlot(&iWatchdogPrim::setTimeout),
                        virtualSlot(&iWatchdogPrim::setExpirationStates), virtualSlot(&iWatchdogPrim::kick),
                        virtualSlot(&iWatchdogPrim::clearExpiration), virtualSlot(&iWatchdogPrim::isExpired),
                        virtualSlot(&iWatchdogPrim::setSelector), virtualSlot(&iWatchdogPrim::activateSelector),
                        virtualSlot(&iWatchdogPrim::deactivate), virtualSlot(&iWatchdogPrim::reset)});
    // Slots are counted per interface: clearExpiration is expected in slot 7 here but in slot 6 of
    // iWatchdogPrim.
    expectSlotsFromTwo(
        {virtualSlot(&iWatchdogInterruptHandler::install), virtualSlot(&iWatchdogInterruptHandler::remove),
         virtualSlot(&iWatchdogInterruptHandler::enable), virtualSlot(&iWatchdogInterruptHandler::disable),
         virtualSlot(&iWatchdogInterruptHandler::publishLineMasks),
         virtualSlot(&iWatchdogInterruptHandler::clearExpiration)});
    // notifyObservers comes first and takes slot 2, which puts setTimeout in slot 4 and kick in
    // slot 6, each one later than in iWatchdogPrim.
    expectSlotsFromTwo({virtualSlot(&iWatchdogProgrammingStrategy::notifyObservers),
                        virtualSlot(&iWatchdogProgrammingStrategy::setTimerRunning),
                        virtualSlot(&iWatchdogProgrammingStrategy::setTimeout),
                        virtualSlot(&iWatchdogProgrammingStrategy::programExpirationStates),
                        virtualSlot(&iWatchdogProgrammingStrategy::kick),
                        virtualSlot(&iWatchdogProgrammingStrategy::clear),
                        virtualSlot(&iWatchdogProgrammingStrategy::applySelector),
                        virtualSlot(&iWatchdogProgrammingStrategy::disable),
                        virtualSlot(&iWatchdogProgrammingStrategy::getEntryCount)});
}

}  // namespace
}  // namespace qxtest
