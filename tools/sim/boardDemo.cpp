/*
 * Exercises the device layer below the drivers: first a bus built alone over a virtual board, then
 * a complete board device for each family. runBoardDemo calls bindBusAlone once and then runFamily
 * with a new device number each time. runFamily loads the device, prints its members and programs
 * its analog trigger if it has one, then tests the scratch registers and sends one counter
 * interrupt through the attached wiring to a counting handler. Access logs taken around the bind
 * and the interrupt are printed by printTrace. The pass ends with a check that no allocation is
 * left.
 */
#include "sim/boardDemo.h"

#include "sim/registerTrace.h"
#include "support/tBoardDevice.h"

#include "qxkdx3/configPort/tConfigPortHelper.h"
#include "qxkdx3/tDrevokKDX3Bus.h"
#include "qxkdx3/tKDX3InterruptManager.h"
#include "qxkdx3/tStatusPushMemoryManager.h"
#include "source/qxkavp/kdx3/iTemperatureSensorPrimitive.h"
#include "source/qxkavp/kdx3/tBaseAnalogTriggerPrimitive.h"

#include <qx/bench/dubBench.h>
#include <qx/bench/testbench.h>
#include <qx/hw/tVirtualKDX3Board.h>

#include <cstdio>
#include <vector>

namespace qxsim {
namespace {

using nQXHLOG100::tStatus2;
using qxtest::tBoardDevice;
using qxtest::tBoardFamily;

// Prints at most limit accesses that fall inside the board's BAR and sums up the rest: with a
// limit of 8 and 20 such accesses, 8 lines are followed by "12 more". Accesses elsewhere are
// neither shown nor counted.
void printTrace(const std::vector<qxbench::tAccess>& log, qxhw::tVirtualKDX3Board& board, std::size_t limit) {
    const auto base = reinterpret_cast<std::uintptr_t>(board.bar().base());
    std::size_t shown = 0;
    std::size_t inBar = 0;
    for (const qxbench::tAccess& a : log) {
        // The range is half open: the first address after the BAR is already outside.
        if (a.address < base || a.address >= base + board.barSize()) continue;
        ++inBar;
        // Goes on instead of leaving the loop, so that inBar still counts the accesses that are
        // not printed.
        if (shown == limit) continue;
        ++shown;
        const bool write = a.kind == qxbench::tAccess::kWrite;
        // Widths are logged in bytes and printed in bits, so 4 becomes 32.
        std::printf("    %s%-2u %-46s %s 0x%08llX\n", write ? "write" : "read ", 8u * a.width,
                    nameAccess(a.address - base, a.width, write).c_str(), write ? "<-" : "->",
                    static_cast<unsigned long long>(a.value));
    }
    if (inBar > shown) std::printf("    ... %zu more access(es)\n", inBar - shown);
}

// Stands in for a real interrupt client: the count shows whether an interrupt came through the
// dispatcher, and how often.
class tCountingHandler : public nQXKDX3100::iPrimaryInterruptHandler {
public:
    void handleInterrupt() override { ++calls; }
    unsigned calls = 0;
};

// The bus alone over a virtual board: its bind, its maps and its status-push manager.
bool bindBusAlone() {
    qxhw::tVirtualKDX3Board board;
    nQXKDX3100::tDrevokKDX3Bus::tLayouts layouts;
    // Inserting makes one slot at index 0, which the next line fills with the layout. Both must
    // happen before the bus is built from the list.
    layouts._insert(0, 1);
    layouts.data()[0] = &nQXKDX3100::kKDX3Layout;

    qxbench::startAccessLog();
    tStatus2 status;
    auto* bus = new (status) nQXKDX3100::tDrevokKDX3Bus(0, board.node(), &layouts, nQXVUX100::tGUID(), status);
    // Stopped straight after the constructor, so the log holds the accesses of the bind and not
    // those of the printing below.
    const auto bindLog = qxbench::stopAccessLog();
    std::printf("  bus built: status %d, bridge identity 0x%08X checked\n", static_cast<int>(status.code),
                board.bar().peek32(0x00));
    std::printf("  first register accesses of the bind:\n");
    printTrace(bindLog, board, 8);
    // After a fatal status the bus is not used any further; if none was allocated, deleting the
    // null pointer does nothing.
    if (status.isFatal()) {
        delete bus;
        return false;
    }
    tStatus2 query;
    std::printf("  DMA channels: %u, interrupt manager with %u channel handlers\n", bus->getDMAChannelCount(),
                bus->getInterruptManager()->getChannelCount());
    // Where counter 3's window lies: the address its accessor reads at offset 0.
    qxbench::startAccessLog();
    // The value read does not matter. The read leaves its address in the log, and subtracting the
    // chip's base from the last entry gives the window's offset; an empty log gives 0.
    bus->getCounter(3, query)->accessor->read32(0, nullptr);
    const auto probe = qxbench::stopAccessLog();
    const auto counter3 = probe.empty() ? 0 : probe.back().address - reinterpret_cast<std::uintptr_t>(board.kdx3());
    std::printf("  block maps: AI, AO, board services, bus interface, 4 counters (counter 3 at KDX3 + 0x%llX), DI, "
                "DO, endpoint, 8 stream circuits, triggers\n",
                static_cast<unsigned long long>(counter3));
    std::printf("  status-push manager: a table of %u bytes; configuration-port helper %s\n",
                bus->getStatusPushManager(0, query)->getTotalBytes(),
                bus->getConfigPortHelper() != nullptr ? "built" : "missing");
    tStatus2 beyond;
    // The board has counters 0 to 3, so 4 is the first index out of range. The resulting status
    // and its source line are printed but do not affect the return value.
    bus->getCounter(4, beyond);
    std::printf("  getCounter(4): status %d (line %u)\n", static_cast<int>(beyond.code),
                beyond.description != nullptr ? beyond.description->getLineNumber() : 0u);
    beyond.clear();
    delete bus;
    return true;
}

// Taking const void* lets one function accept pointers to the differently typed members.
const char* yesNo(const void* member) { return member != nullptr ? "yes" : "no"; }

// One family's board device over its virtual board, as the family driver loads, self-tests and
// unloads it. A step that fails ends the pass; the device is deleted in any case.
bool runFamily(tBoardFamily family, std::uint32_t deviceNumber) {
    tBoardDevice device(family, {.deviceNumber = deviceNumber, .catalogRow = true});
    tStatus2 status;
    device.load(status);
    const nQXVEXOP100::tVexorDevice* d = device.device();
    std::printf("  %s: load status %d", qxhw::familyName(family), static_cast<int>(status.code));
    if (d == nullptr || d->catalog == nullptr || status.isFatal()) {
        std::printf("\n");
        return false;
    }
    std::printf(", row \"%s\" (key 0x%08X, bus kind %u)\n", d->catalog->modelName, d->catalog->productKey,
                d->catalog->busKind());
    bool ok = true;
    // The generic lambda receives the device as its family's own type, which gives access to
    // members that the base pointer d does not offer.
    device.visit([&](auto& f) {
        std::printf("    bridge sizes %u and %u, PLL variant %u (signature 0x%08X)\n", f.firstBridgeSize,
                    unsigned{f.secondBridgeSize}, f.pllVariant, 0x08050501u);
        std::printf("    members: calibration %s, PLL %s, AI %s, AO %s, DIO %s, change detection %s, CDIO %s, "
                    "PWMs %s, trigger %s\n",
                    yesNo(f.calSubsystem), yesNo(f.pll), yesNo(f.aiSubsystem), yesNo(f.aoSubsystem),
                    yesNo(f.dioSubsystem), yesNo(f.changeDetection), yesNo(f.cdioSubsystem), yesNo(f.generalPWM0),
                    yesNo(f.analogTrigger));
        // The DAC 0 output: the calibration word the subsystem gave it at build.
        const unsigned dac0 =
            family == tBoardFamily::kTarvel
                ? unsigned{device.board()->tarvel()->fpga().output(0)}
                : static_cast<unsigned>(static_cast<std::uint16_t>(device.board()->board().aoChannels().code(0)));
        std::printf("    DAC 0 holds 0x%04X (calibration word 0x%04X)\n", dac0, unsigned{qxhw::kDACWords[0]});
        nQXVEXOP100::iTemperatureSensorPrimitive* sensor =
            f.calSubsystem != nullptr ? f.calSubsystem->getTemperatureSensor() : nullptr;
        if (sensor != nullptr) {
            // A reading on the board's sensor: the FPGA's data pair, or the Solvander's first sensor word.
            if (auto* quenta = device.board()->quenta()) quenta->fpga().setTemperature(0x19, 0x40);
            if (auto* solvander = device.board()->solvander()) solvander->fpga().setTemperatureWord(0, 0x234);
            std::int32_t reading = 0;
            tStatus2 read;
            sensor->read(&reading, family == tBoardFamily::kMalvora ? 1 : 0, read);
            std::printf("    temperature: %d (status %d)\n", static_cast<int>(reading), static_cast<int>(read.code));
        } else {
            std::printf("    temperature: no sensor on this family\n");
        }
    });

    // The analog trigger: condition 1 between two levels on source channel 0, programmed and let go.
    if (nQXVEXOP100::tBaseAnalogTriggerPrimitive* trigger = d->analogTrigger) {
        trigger->sourceType = nQXVEXOP100::tBaseAnalogTriggerPrimitive::kChannelSource;
        trigger->condition = 1;
        trigger->levelA = 0x0C00;
        trigger->levelB = 0x0400;
        tStatus2 programmed;
        trigger->program(programmed);
        // Read before unprogram, because the test below wants state 2 while the trigger is
        // programmed. A family without a trigger passes this part.
        const std::uint32_t state = trigger->state.getState();
        trigger->unprogram(programmed);
        std::printf("    analog trigger programmed: status %d, state %u, then state %u\n",
                    static_cast<int>(programmed.code), state, trigger->state.getState());
        ok = ok && programmed.code == 0 && state == 2;
    } else {
        std::printf("    analog trigger: none on this family\n");
    }

    tStatus2 scratch;
    device.testBoardScratchRegister(scratch);
    device.testFpgaScratchRegister(scratch);
    std::printf("    scratch tests: status %d\n", static_cast<int>(scratch.code));
    ok = ok && scratch.code == 0;

    device.attachInterrupts(status);
    // A counter interrupt through the device's own wiring, delivered as the processor takes it.
    tCountingHandler handler;
    auto* counter0 = device.visit([](auto& f) { return f.counterDispatchers[0]; });
    auto* record = counter0->getInterruptData(1);
    // The handler is set before the source is enabled, so the first interrupt already finds it.
    // Source 1 here matches the source raised below.
    record->setHandlers(&handler, nullptr);
    // Started before the enable, so the trace shows the enabling writes as well as the delivery.
    qxbench::startAccessLog();
    record->getController()->enable(true, &status);
    auto& board = device.board()->board();
    // Raising and delivering are separate steps: the first reports whether the interrupt was
    // pushed, the second how many were handled.
    const bool pushed = board.interrupts().raise(qxhw::tKDX3Group::kCounter0, 1);
    const std::size_t delivered = qxbench::deliverPendingInterrupts();
    const auto irqLog = qxbench::stopAccessLog();
    std::printf(
        "    attached; counter 0 source 1 raised: %s, %zu interrupt(s) delivered, handler called %u time(s)\n",
        pushed ? "pushed" : "not pushed", delivered, handler.calls);
    if (family == tBoardFamily::kZenk) {
        std::printf("    register trace of the interrupt:\n");
        printTrace(irqLog, board, 24);
    }
    // The handler is a local object and must be taken off the record before this function ends.
    record->clearHandlers(nullptr, nullptr, &status);
    device.detachInterrupts(status);
    std::printf("    detached: status %d\n", static_cast<int>(status.code));
    // Exact counts are required: a second delivery or a second handler call fails the family just
    // as a lost interrupt does.
    ok = ok && status.code == 0 && pushed && delivered == 1 && handler.calls == 1;
    // The difference is printed for information; the leak check is made once, in runBoardDemo.
    const long long before = qxbench::liveAllocations();
    device.destroy();
    std::printf("    torn down: %lld allocation(s) released\n", before - qxbench::liveAllocations());
    return ok;
}

}  // namespace

bool runBoardDemo() {
    const long long liveAtStart = qxbench::liveAllocations();
    std::printf("qxvexork-sim: binding a virtual board's bus\n");
    bool ok = bindBusAlone();
    std::printf("qxvexork-sim: the board device of each family on its virtual board\n");
    std::uint32_t deviceNumber = 40;
    // Numbers run upward from 40, so no two boards share one. runFamily stands on the left of the
    // && and so runs for the remaining families after a failure.
    for (tBoardFamily family : qxtest::kAllFamilies) ok = runFamily(family, deviceNumber++) && ok;
    const long long left = qxbench::liveAllocations() - liveAtStart;
    std::printf("  boards torn down: %lld allocation(s) left\n", left);
    return ok && left == 0;
}

}  // namespace qxsim
