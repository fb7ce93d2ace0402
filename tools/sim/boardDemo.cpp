#include "sim/boardDemo.h"

#include "sim/registerTrace.h"
#include "support/tBoardInterruptWiring.h"

#include "qxkdx3/configPort/tConfigPortHelper.h"
#include "qxkdx3/tDrevokKDX3Bus.h"
#include "qxkdx3/tKDX3InterruptManager.h"
#include "qxkdx3/tStatusPushMemoryManager.h"

#include <qx/bench/dubBench.h>
#include <qx/bench/testbench.h>
#include <qx/hw/tVirtualKDX3Board.h>

#include <cstdio>
#include <vector>

namespace qxsim {
namespace {

using nQXHLOG100::tStatus2;

void printTrace(const std::vector<qxbench::tAccess>& log, qxhw::tVirtualKDX3Board& board, std::size_t limit) {
    const auto base = reinterpret_cast<std::uintptr_t>(board.bar().base());
    std::size_t shown = 0;
    std::size_t inBar = 0;
    for (const qxbench::tAccess& a : log) {
        if (a.address < base || a.address >= base + board.barSize()) continue;
        ++inBar;
        if (shown == limit) continue;
        ++shown;
        const bool write = a.kind == qxbench::tAccess::kWrite;
        std::printf("    %s%-2u %-46s %s 0x%08llX\n", write ? "write" : "read ", 8u * a.width,
                    nameAccess(a.address - base, a.width, write).c_str(), write ? "<-" : "->",
                    static_cast<unsigned long long>(a.value));
    }
    if (inBar > shown) std::printf("    ... %zu more access(es)\n", inBar - shown);
}

class tCountingHandler : public nQXKDX3100::iPrimaryInterruptHandler {
public:
    void handleInterrupt() override { ++calls; }
    unsigned calls = 0;
};

} // namespace

bool runBoardDemo() {
    bool ok = true;
    const long long liveAtStart = qxbench::liveAllocations();
    std::printf("qxvexork-sim: binding a virtual board's bus\n");
    {
        qxhw::tVirtualKDX3Board board;
        nQXKDX3100::tDrevokKDX3Bus::tLayouts layouts;
        layouts._insert(0, 1);
        layouts.data()[0] = &nQXKDX3100::kKDX3Layout;

        qxbench::startAccessLog();
        tStatus2 status;
        auto* bus =
            new (status) nQXKDX3100::tDrevokKDX3Bus(0, board.node(), &layouts, nQXVUX100::tGUID(), status);
        const auto bindLog = qxbench::stopAccessLog();
        std::printf("  bus built: status %d, bridge identity 0x%08X checked\n", static_cast<int>(status.code),
                    board.bar().peek32(0x00));
        std::printf("  first register accesses of the bind:\n");
        printTrace(bindLog, board, 8);
        if (status.isFatal()) {
            delete bus;
            return false;
        }
        tStatus2 query;
        std::printf("  DMA channels: %u, interrupt manager with %u channel handlers\n",
                    bus->getDMAChannelCount(), bus->getInterruptManager()->getChannelCount());
        // Where counter 3's window lies: the address its accessor reads at offset 0.
        qxbench::startAccessLog();
        bus->getCounter(3, query)->accessor->read32(0, nullptr);
        const auto probe = qxbench::stopAccessLog();
        const auto counter3 =
            probe.empty() ? 0 : probe.back().address - reinterpret_cast<std::uintptr_t>(board.kdx3());
        std::printf("  block maps: AI, AO, board services, bus interface, 4 counters (counter 3 at KDX3 + "
                    "0x%llX), DI, "
                    "DO, endpoint, 8 stream circuits, triggers\n",
                    static_cast<unsigned long long>(counter3));
        std::printf("  status-push manager: a table of %u bytes; configuration-port helper %s\n",
                    bus->getStatusPushManager(0, query)->getTotalBytes(),
                    bus->getConfigPortHelper() != nullptr ? "built" : "missing");
        tStatus2 beyond;
        bus->getCounter(4, beyond);
        std::printf("  getCounter(4): status %d (line %u)\n", static_cast<int>(beyond.code),
                    beyond.description != nullptr ? beyond.description->getLineNumber() : 0u);
        beyond.clear();

        // One pass, left early when the wiring fails: the wiring goes first, the bus after it.
        do {
            tStatus2 wiringStatus;
            qxtest::tBoardInterruptWiring wiring(*bus, wiringStatus);
            if (wiringStatus.isFatal()) {
                std::printf("  interrupt wiring failed: status %d\n", static_cast<int>(wiringStatus.code));
                ok = false;
                break;
            }
            tCountingHandler handler;
            auto* record = wiring.counter(0).getInterruptData(1);
            record->setHandlers(&handler, nullptr);
            qxbench::startAccessLog();
            record->getController()->enable(true, &wiringStatus);
            const bool pushed = board.interrupts().raise(qxhw::tKDX3Group::kCounter0, 1);
            // The processor takes the board's interrupt after the raise, as the bench delivers it.
            const std::size_t delivered = qxbench::deliverPendingInterrupts();
            const auto irqLog = qxbench::stopAccessLog();
            std::printf("  counter 0 source 1 enabled and raised: %s, %zu interrupt(s) delivered, handler called %u "
                        "time(s), source %s\n",
                        pushed ? "pushed" : "not pushed", delivered, handler.calls,
                        board.interrupts().pending(qxhw::tKDX3Group::kCounter0, 1) ? "still pending"
                                                                                   : "acknowledged");
            std::printf("  register trace of the interrupt:\n");
            printTrace(irqLog, board, 24);
            record->clearHandlers(nullptr, nullptr, &wiringStatus);
            ok = ok && wiringStatus.code == 0 && pushed && delivered == 1 && handler.calls == 1;
        } while (false);

        delete bus;
    }
    const long long left = qxbench::liveAllocations() - liveAtStart;
    std::printf("  bus torn down: %lld allocation(s) left\n", left);
    return ok && left == 0;
}

} // namespace qxsim
