/*
 * Takes one scanning front end through its whole life on a virtual board: made by class name,
 * initialized with its caps and the bus, configured, committed, armed, disarmed, uncommitted and
 * destroyed. What the commit did is read from the writes recorded by the board's configuration
 * FIFO, which are split into bypass words and channel entries. printEntry unpacks each entry
 * beside the terminals that were asked for. The front end is destroyed before the bus it was
 * initialized with, and allocations are counted once the board is gone too.
 */
#include "sim/frontEndDemo.h"

#include "support/catalogRecords.h"
#include "support/frontEndChannels.h"
#include "support/voltRanges.h"

#include "broker/objectHelpers.h"
#include "qxkdx3/tDrevokKDX3Bus.h"
#include "source/qxkavp/kdx3/ai/tZenkAIScanningFrontEndPrimitive.h"

#include <qx/bench/clock.h>
#include <qx/bench/testbench.h>
#include <qx/hw/tVirtualKDX3Board.h>

#include <cstdio>
#include <vector>

namespace qxsim {
namespace {

using nQXHLOG100::tStatus2;
namespace catalog = qxtest::catalog;

// 2,000,000 ns is 2 ms, shown as 2000 us in the arm line below.
constexpr std::uint32_t kSettlingTime = 2000000;  // ns

// Names the three-bit type field of an entry; the values 4, 6 and 7 have no name here and show as
// "other".
const char* typeName(std::uint32_t type) {
    switch (type) {
    case 0: return "ground or internal";
    case 1: return "differential pair";
    case 2: return "against 262-265";
    case 3: return "against 257";
    case 5: return "internal pair";
    default: return "other";
    }
}

// One configuration-FIFO entry of the Zenk layout, field by field.
void printEntry(std::uint32_t word, const nQXVEXOP100::tAIScanningFrontEndConfig& channel) {
    // From the low end: bits 0-3 channel code, 4-5 bank, 6-8 type, 9-11 gain, 12 range flag, and
    // then bits 14 and 13, printed in that order. For example 0x1245 reads as channel code 5, bank
    // 0, type 1 (differential pair), gain 1, range flag 1, flags 0/0.
    std::printf("    P %3d  N %3d  -> entry 0x%04X: channel code %2u, bank %u, type %u (%s), gain %u, range flag %u, "
                "flags %u/%u\n",
                static_cast<int>(channel.positiveTerminal), static_cast<int>(channel.negativeTerminal), word,
                word & 0xFu, (word >> 4) & 0x3u, (word >> 6) & 0x7u, typeName((word >> 6) & 0x7u), (word >> 9) & 0x7u,
                (word >> 12) & 1u, (word >> 14) & 1u, (word >> 13) & 1u);
}

}  // namespace

bool runFrontEndDemo() {
    bool ok = true;
    const long long liveAtStart = qxbench::liveAllocations();
    std::printf("qxvexork-sim: an analog-input front end on a virtual board's configuration FIFO\n");
    {
        // The inner scope ends the board, the layouts and the lists before the live allocations
        // are counted below.
        qxhw::tVirtualKDX3Board board;
        nQXKDX3100::tDrevokKDX3Bus::tLayouts layouts;
        layouts._insert(0, 1);
        layouts.data()[0] = &nQXKDX3100::kKDX3Layout;
        tStatus2 status;
        auto* bus = new (status) nQXKDX3100::tDrevokKDX3Bus(0, board.node(), &layouts, nQXVUX100::tGUID(), status);
        // The bus is the one object here that has to be deleted by hand; the others go with the
        // scope.
        if (status.isFatal()) {
            delete bus;
            return false;
        }

        const char* className = catalog::zenkRow().analogInput->frontEndClassName();
        std::int32_t code = 0;
        // Making an object by name can fail, so frontEnd may be null from here on and each use is
        // guarded.
        auto* frontEnd = nQXVUX100::createObject<nQXVEXOP100::tZenkAIScanningFrontEndPrimitive>(className, code);
        std::printf("  %s made by name: status %d, state %u, %s\n", className, static_cast<int>(code),
                    frontEnd != nullptr ? frontEnd->getState() : 0u,
                    frontEnd != nullptr && frontEnd->isUsable() ? "usable" : "not usable yet");
        if (frontEnd != nullptr) {
            frontEnd->initialize(&catalog::zenkFrontEnd(), bus, status);
            std::printf("  initialized with the Zenk front-end caps and the bus: state %u, %s\n",
                        frontEnd->getState(), frontEnd->isUsable() ? "usable" : "NOT usable");
            // The order of this list matters: entry i of the FIFO is later printed against channel
            // i.
            const auto list = qxtest::listOf({{20, 257, qxtest::kPlusMinus500mV},
                                              {0, 8, qxtest::kPlusMinus10V},
                                              {5, 274, qxtest::kPlusMinus5V, 0, 1},
                                              {261, 257, qxtest::kPlusMinus1V}},
                                             kSettlingTime);
            frontEnd->setConfiguration(list, status);
            frontEnd->commit(status, 1);
            // The program the in-timer's Command 4 handed over: the bypass turned off (the map's reset
            // left it to be written), then one entry per channel.
            std::vector<std::uint32_t> entries;
            // Bypass words are kept out of entries, so that the number of entries can be compared
            // with the number of channels.
            for (const auto& write : board.aiConfigFifo().program()) {
                if (write.kind == qxhw::tAIConfigFifo::tWrite::kBypassWord)
                    std::printf("  bypass word 0x%08X written (bit 31 %s)\n", write.value,
                                (write.value >> 31) != 0 ? "on" : "off");
                else entries.push_back(write.value);
            }
            std::printf("  committed %zu channels: status %d, state %u; the AI block took %zu entries:\n",
                        list.entries.size(), static_cast<int>(status.code), frontEnd->getState(), entries.size());
            // Stops at the end of the shorter list. If the counts differ, the pairs that exist are
            // still printed and the check below fails.
            for (std::size_t i = 0; i < entries.size() && i < list.entries.size(); ++i)
                printEntry(entries[i], list.entries[i]);
            // Only arm is timed. The wait is printed for the reader and does not enter the result.
            const std::uint64_t before = qxbench::clockNanoseconds();
            frontEnd->arm(status);
            std::printf("  settling time %u us from the commit: arm waited %llu us on the hand clock; status %d\n",
                        kSettlingTime / 1000,
                        static_cast<unsigned long long>((qxbench::clockNanoseconds() - before) / 1000),
                        static_cast<int>(status.code));
            // Taken before the teardown, so an error up to this point counts whatever the teardown
            // reports.
            ok = status.code == 0 && entries.size() == list.entries.size();
            // A fresh status lets the disarm and the uncommit run even after an earlier error;
            // their outcome is then handed to status for the final check.
            tStatus2 undo;
            frontEnd->disarm(undo);
            frontEnd->uncommit(undo);
            status.assign(undo);
        }
        std::int32_t undo = 0;
        nQXVUX100::destroyObject(frontEnd, undo);
        // If the object could not be made, ok is still true at this point, and the null test is
        // what turns that into a failure.
        ok = ok && frontEnd != nullptr && undo == 0 && status.code == 0;
        delete bus;
    }
    const long long left = qxbench::liveAllocations() - liveAtStart;
    std::printf("  front end and bus torn down: %lld allocation(s) left\n", left);
    return ok && left == 0;
}

}  // namespace qxsim
