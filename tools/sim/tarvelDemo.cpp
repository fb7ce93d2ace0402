/*
 * Runs the analog-output subsystem of a virtual Tarvel board through five single-point updates and
 * checks all eight DAC outputs after each. The wired board supplies the bus, the FPGA window gets
 * its own register maps and status-push manager, and the subsystem is built over them. Its timing
 * controller paces the updates while the single-point controller takes the values, which must be
 * arranged in the FPGA's channel order. The result also depends on a clean teardown status and on
 * no allocation being left.
 */
#include "sim/tarvelDemo.h"

#include "support/catalogRecords.h"
#include "support/tWiredBoard.h"

#include "qxkavp/tRefCountingStatusPushMemManagerWrapper.h"
#include "qxkavrlp/vexory/tTarvel.gen.h"
#include "qxkdx3/tDrevokKDX3BusAccessor.h"
#include "qxkdx3/tKDX3LayoutDescriptor.h"
#include "qxkdx3/tKDX3PageList.h"
#include "qxkdx3/tKdxEndpointRegMap.gen.h"
#include "qxkdx3/tStatusPushMemoryManager.h"
#include "source/qxkavp/kdx3/output/iKDX3OutputTimingControllerPrimitive.h"
#include "source/qxkavp/tarvel/tAOBankPrimitive.h"
#include "source/qxkavp/tarvel/tTarvelAOSubsystem.h"
#include "source/qxkavp/tarvel/tTarvelAO_FIFOPrimitive.h"
#include "source/qxkavp/tarvel/tTarvelAO_HWTSPControllerPrimitive.h"

#include <qx/bench/testbench.h>
#include <qx/hw/tVirtualFpgaBoards.h>
#include <qx/kdx3r/tPLLPrimitive.h>

#include <cstdio>
#include <memory>
#include <vector>

namespace qxsim {
namespace {

using nQXHLOG100::tStatus2;
using qxhw::tTarvelFpga;

constexpr std::uint32_t kDacsPerBank = 4;
constexpr std::uint32_t kBanks = 2;
// Eight in all. kOrder below is written out by hand, so a change to the banks needs a new order as
// well.
constexpr std::uint32_t kDacs = kDacsPerBank * kBanks;
constexpr std::uint32_t kUpdates = 5;
constexpr std::uint32_t kInterval = 1000;  // out-timer ticks per update
// The order the samples of an update follow: the second bank first.
const std::uint32_t kOrder[kDacs] = {4, 5, 6, 7, 0, 1, 2, 3};

// The code of DAC c at update n.
std::uint16_t code(std::uint32_t c, std::uint32_t n) {
    // DAC 2 at update 3 gives 0x3000 + 0x30 = 0x3030, so a wrong output shows both which DAC and
    // which update it came from. The largest code used, DAC 7 at update 5, is 0x8050 and fits in
    // 16 bits.
    return static_cast<std::uint16_t>(0x1000 * (c + 1) + 0x10 * n);
}

// A Tarvel row with eight DACs in banks of four.
struct tRow {
    // The output record is copied so that the catalog's own stays unchanged, and the row is
    // pointed at the copy. The row thus refers to a member of this same object, and a copied tRow
    // would still point into the one it was copied from.
    tRow() : ao(*qxtest::catalog::tarvelRow().analogOutput) {
        ao.dacCount = kDacs;
        ao.dacsPerBank = kDacsPerBank;
        row.analogOutput = &ao;
    }
    nQXVEXORLP100::tAOCaps ao;
    nQXVEXORLP100::tDeviceCaps row = qxtest::catalog::tarvelRow();
};

struct tSubsystemDeleter {
    void operator()(nQXVEXOP100::tTarvelAOSubsystem* subsystem) const { delete subsystem; }
};
template <class T> struct tPlatformDeleter {
    void operator()(T* object) const { nQXKDX3100::destroyPlatformObject(object); }
};

// Prints the eight DAC outputs; true when each shows its code of update n.
bool printOutputs(qxhw::tVirtualTarvelBoard& board, const char* what, std::uint32_t n, bool expectCodes) {
    std::printf("    %s %u:", what, n);
    bool right = true;
    for (std::uint32_t c = 0; c < kDacs; ++c) {
        const std::uint16_t value = board.fpga().output(c);
        std::printf(" %04x", value);
        // The expected code goes by DAC number, not by position in the order, so samples sent to
        // the wrong DAC are noticed. With expectCodes false the values are only printed.
        right = right && (!expectCodes || value == code(c, n));
    }
    std::printf("%s\n", right ? "" : "  (wrong)");
    return right;
}

}  // namespace

bool runTarvelDemo() {
    const long long liveAtStart = qxbench::liveAllocations();
    std::printf(
        "qxvexork-sim: a Tarvel board's analog-output subsystem: eight DACs in two banks, single-point updates\n");
    bool ok = true;
    {
        tStatus2 status;
        nQXKDX3100::tKDX3PageList chipTable;  // outlives the bus, whose manager points at it
        // The Tarvel board device up to its interrupt wiring, on the family board (four DACs a bank).
        qxtest::tWiredBoard wiring(qxtest::tBoardFamily::kTarvel);
        wiring.load(status);
        wiring.attach(status);
        nQXKDX3100::tDrevokKDX3Bus* const bus = wiring.bus();
        if (status.isFatal() || bus == nullptr) return false;
        qxhw::tVirtualTarvelBoard& board = *wiring.board().tarvel();
        // The chip's status-push memory, where the out-timer's group lands.
        if (nQXKDX3100::tStatusPushMemoryManager* chip = bus->getStatusPushManager(0, status)) {
            chipTable.allocate(chip->getTotalBytes(), false, status, 0);
            chip->attach(&chipTable, status);
        }
        // What the Tarvel board device builds over its FPGA: the AO map, and the second status-push
        // manager over the FPGA's own endpoint with its table.
        nQXKDX3100::tDrevokKDX3BusAccessor fpga(board.fpgaWindow(), tTarvelFpga::kWindowSize,
                                                tTarvelFpga::kLatchedFifoCount, &status);
        // Both register maps work through the one accessor declared above, which therefore has to
        // outlive them.
        nQXVEXORLP100::tTarvel map(&fpga, &status);
        nQXKDX3100::tKdxEndpointRegMap endpoint(&fpga, &status);
        std::unique_ptr<nQXKDX3100::tStatusPushMemoryManager> push(
            new (status) nQXKDX3100::tStatusPushMemoryManager(false, &endpoint, status));
        nQXKDX3100::tKDX3PageList table;
        if (push) {
            table.allocate(push->getTotalBytes(), false, status, 0);
            push->attach(&table, status);
        }
        nQXKDX3R100::tPLLPrimitive pll;
        tRow row;
        // The subsystem is given plain pointers to the row, maps, PLL and push manager; all of
        // them stay owned here and must live longer than it does.
        std::unique_ptr<nQXVEXOP100::tTarvelAOSubsystem, tSubsystemDeleter> ao(
            new (status) nQXVEXOP100::tTarvelAOSubsystem(&row.row, bus, &wiring.ao(), nullptr, &pll, &map, push.get(),
                                                         &endpoint, status));
        std::printf(
            "  subsystem built: %u DACs in %u banks, status %d; the first strobe (mask 0x%x) set every DAC:\n",
            ao ? ao->getDACs()->getCount() : 0, ao ? ao->getBankCount() : 0, static_cast<int>(status.getCode()),
            board.fpga().strobeWrites().empty() ? 0 : board.fpga().strobeWrites().front().second);
        ok = status.getCode() == 0 && ao && ao->getBankCount() == kBanks;
        // No codes have been written yet, so the outputs are shown without being compared.
        if (ok) printOutputs(board, "strobe", 0, false);

        // A failed build leaves both pointers null, which sends control to the branch that reports
        // failure without touching the subsystem.
        nQXVEXOP100::iKDX3OutputTimingControllerPrimitive* timing = ok ? ao->getTimingController() : nullptr;
        nQXVEXOP100::tTarvelAO_HWTSPControllerPrimitive* hwtsp = ok ? ao->getTarvelHWTSPController() : nullptr;
        if (timing != nullptr && hwtsp != nullptr) {
            // The timing controller paces without the FIFO; the Tarvel FIFO loads the FPGA's order.
            nQXVEXOR100::tOutputTimingControllerConfig pacing;
            pacing.updateInterval = kInterval;
            pacing.firstUpdateInterval = kInterval;
            pacing.fifoStartMode = 0;
            for (const std::uint32_t c : kOrder) pacing.channelOrder.append(c);
            timing->setSettings(pacing, status);
            timing->commit(status);
            timing->arm(status);
            // The FIFO takes the settings by address and must have them before it programs the
            // order from them.
            ao->getTarvelFIFO()->setSettingsPointer(&pacing, status);
            ao->getTarvelFIFO()->programChannelOrder(status);
            nQXVEXOR100::tOutputHWTSPControllerConfig config;
            config.updateWaitMode = 2;
            // A plain 0 to 7 here, because the values are already put in the FPGA's order before
            // each write; using kOrder again would reorder them twice.
            for (std::uint32_t i = 0; i < kDacs; ++i) config.channelOrder.append(i);
            hwtsp->setSettings(config, status);
            hwtsp->commit(status);
            // The single-point controller is running before the timing controller produces its
            // first update.
            hwtsp->start(status);
            timing->start(status);
            std::printf("  single-point controller started over the order 4 5 6 7 0 1 2 3: status %d\n",
                        static_cast<int>(status.getCode()));
            ok = status.getCode() == 0;
            // Each write takes effect at the next out-timer update: the DAC values of that update.
            for (std::uint32_t n = 1; n <= kUpdates && ok; ++n) {
                std::uint16_t values[kDacs];
                // Position j carries the code of DAC kOrder[j]: at update 1 the first value is
                // 0x5010 for DAC 4 and the fifth is 0x1010 for DAC 0.
                for (std::uint32_t j = 0; j < kDacs; ++j) values[j] = code(kOrder[j], n);
                const std::uint32_t written = hwtsp->write(1, 1000, values, nullptr, status);
                // The outputs change only at the update, so they are compared after this wait and
                // not straight after the write.
                hwtsp->waitForNextSampleClock(status);
                ok = written == 1 && status.getCode() == 0 && printOutputs(board, "update", n, true);
            }
            // A status of its own keeps teardown errors apart from those of the run, and both are
            // printed.
            tStatus2 down;
            hwtsp->stop(down);
            hwtsp->uncommit(down);
            timing->stop(down);
            timing->disarm(down);
            timing->uncommit(down);
            std::printf("  %u FPGA updates, %u underflow(s), status %d, teardown %d\n", board.fpga().updates(),
                        board.fpga().underflows(), static_cast<int>(status.getCode()),
                        static_cast<int>(down.getCode()));
            ok = ok && down.getCode() == 0;
        } else {
            ok = false;
        }
        // The subsystem goes first because it was given the push manager. The manager is then
        // released by hand because its page list was declared after it and would otherwise be
        // destroyed while still attached.
        ao.reset();
        push.reset();
    }
    const long long left = qxbench::liveAllocations() - liveAtStart;
    std::printf("  %s, %lld allocation(s) left\n",
                ok ? "every DAC showed its codes at its update" : "codes missing or wrong", left);
    return ok && left == 0;
}

}  // namespace qxsim
