/*
 * Builds a virtual Quenta board and then a virtual Solvander board, constructs the family bus of
 * each on it, and uses the FPGA map that the bus made to read identity registers and to write and
 * read back a scratch register. Register accesses are recorded between startAccessLog and
 * stopAccessLog and printed only after the recording has ended. printTrace and nameIn turn the
 * recorded addresses into register names by way of each window's place in BAR 0. runFpgaDemo runs
 * the Solvander part only if the Quenta part succeeded, then compares the live allocations with
 * the count taken at the start.
 */
#include "sim/fpgaDemo.h"

#include "qxkavrlp/vexory/tQuenta.names.h"
#include "qxkavrlp/vexory/tSolvanderFpgaRegMap.names.h"
#include "qxkdx3/tDrevokConfigPortSPI.names.h"

#include "qxkdx3/tKDX3LayoutDescriptor.h"
#include "source/qxkavp/kdx3/tDrevokQuentaBus.h"
#include "source/qxkavp/kdx3/tDrevokSolvanderBus.h"

#include <qx/bench/testbench.h>
#include <qx/hw/tVirtualFpgaBoards.h>

#include <cstdio>
#include <span>
#include <string>
#include <vector>

namespace qxsim {
namespace {

using nQXHLOG100::tStatus2;

// A stretch of BAR 0 covered by one register map. The offsets in names count from the start of the
// window, so printTrace subtracts barOffset before it calls nameIn.
struct tNamedWindow {
    const char* map;
    std::uint64_t barOffset;
    std::uint64_t size;
    std::span<const qxregnames::tRegisterName> names;
};

// Width and direction must match as well as the offset, so registers that share an offset but
// differ in size or in being read or written keep their own names. The first matching row wins. An
// access that no row covers comes back as the map's name plus the hex offset.
std::string nameIn(const tNamedWindow& window, std::uint64_t offset, std::uint8_t width, bool write) {
    for (const auto& row : window.names) {
        if (row.width != width || (write ? !row.writable : !row.readable)) continue;
        // A row with 0 elements is a single register and still needs one pass. An array is tried
        // element by element, stride bytes apart: a row at 0x40 with 4 elements and stride 8
        // matches offset 0x50 as element 2.
        const std::uint32_t count = row.elements == 0 ? 1 : row.elements;
        for (std::uint32_t i = 0; i < count; ++i) {
            if (offset != row.offset + i * row.stride) continue;
            char text[160];
            // The index depends on elements and not on count, so an array of one element still
            // prints as name[0].
            if (row.elements == 0) std::snprintf(text, sizeof text, "%s.%s", window.map, row.name);
            else std::snprintf(text, sizeof text, "%s.%s[%u]", window.map, row.name, i);
            return text;
        }
    }
    char text[96];
    std::snprintf(text, sizeof text, "%s+0x%llX", window.map, static_cast<unsigned long long>(offset));
    return text;
}

// The accesses of the log inside the named windows of one board's BAR 0, each by its register's name.
void printTrace(const std::vector<qxbench::tAccess>& log, const void* bar, std::span<const tNamedWindow> windows) {
    const auto base = reinterpret_cast<std::uintptr_t>(bar);
    for (const qxbench::tAccess& a : log) {
        // Without this test the unsigned subtraction below would wrap to a huge offset for an
        // address under the BAR.
        if (a.address < base) continue;
        const std::uint64_t offset = a.address - base;
        for (const tNamedWindow& w : windows) {
            // The end of the window is exclusive. An access outside all the windows prints
            // nothing, and one inside two overlapping windows would print once for each, as the
            // loop goes on after a match.
            if (offset < w.barOffset || offset >= w.barOffset + w.size) continue;
            const bool write = a.kind == qxbench::tAccess::kWrite;
            // The width is in bytes. It is printed in bits and also sets the number of hex digits,
            // so a 4-byte access shows as 32 with 8 digits.
            std::printf("    %s%-2u %-52s %s 0x%0*llX\n", write ? "write" : "read ", 8u * a.width,
                        nameIn(w, offset - w.barOffset, a.width, write).c_str(), write ? "<-" : "->", 2 * a.width,
                        static_cast<unsigned long long>(a.value));
        }
    }
}

// Deleting null does nothing, so the board functions can call this on both the good and the failed
// path.
void deleteBus(nQXVEXOP100::tDrevokQuentaBus* bus) { delete bus; }
void deleteBus(nQXVEXOP100::tDrevokSolvanderBus* bus) { delete bus; }

bool quentaBoard() {
    std::printf("qxvexork-sim: a virtual Quenta board and its analog-input FPGA on configuration port 1\n");
    qxhw::tVirtualQuentaBoard quenta;
    nQXKDX3100::tDrevokKDX3Bus::tLayouts layouts;
    // The list needs its one element before data()[0] can be written.
    layouts._insert(0, 1);
    layouts.data()[0] = &nQXKDX3100::kKDX3Layout;
    tStatus2 status;
    // The family bus builds the FPGA path as board composition uses it: the accessor over the bus's
    // configuration-port helper (SPI port 1 programmed, its window mapped), the map over it.
    qxbench::startAccessLog();
    // The log is already running here, so the trace also shows the port setup done by the
    // constructor.
    auto* bus =
        new (status) nQXVEXOP100::tDrevokQuentaBus(0, quenta.board().node(), &layouts, nQXVUX100::tGUID(), status);
    bool ok = status.code == 0;
    if (ok) {
        nQXVEXORLP100::tQuenta& map = *bus->quenta;
        std::uint32_t dates[12];
        // Twelve consecutive register ids from kSignatureYear on: 0 to 3 make up the signature, 4
        // to 7 the revision and 8 to 11 the oldest compatible version, in the order in which they
        // are printed below.
        for (std::uint32_t id = 0; id < 12; ++id)
            dates[id] = map.reg[nQXVEXORLP100::tQuenta::kSignatureYear + id]->readField(1, &status);
        map.Scratch.setRegister(0xA5, &status);
        map.Scratch.flush(&status, false);
        // The refresh has to come last, so that shadow holds what the board answered. Without it
        // the comparison with 0xA5 would not depend on a read.
        map.Scratch.refresh(&status);
        const std::uint8_t scratch = map.Scratch.shadow;
        const auto log = qxbench::stopAccessLog();
        // The window's place is asked from the virtual port once the bus is built, so the trace
        // follows the mapping in use and not a fixed address.
        const std::uint64_t window = quenta.ports().windowOffset(1);
        const tNamedWindow windows[] = {{"tDrevokConfigPortSPI[1]", 0x590, 0x10, qxregnames::tDrevokConfigPortSPI},
                                        {"tQuenta", window, 0x100, qxregnames::tQuenta}};
        std::printf("  tDrevokQuentaBus: status %d, port 1 in SPI mode, window of %u bytes at BAR 0 + 0x%llX\n",
                    static_cast<int>(status.code), quenta.ports().windowSize(1),
                    static_cast<unsigned long long>(window));
        std::printf("  signature %02X-%02X-%02X %02Xh, revision %02X-%02X-%02X %02Xh, oldest compatible "
                    "%02X-%02X-%02X %02Xh\n",
                    dates[0], dates[1], dates[2], dates[3], dates[4], dates[5], dates[6], dates[7], dates[8],
                    dates[9], dates[10], dates[11]);
        std::printf("  scratch round trip: wrote 0xA5, read 0x%02X\n", scratch);
        std::printf("  register trace:\n");
        printTrace(log, quenta.board().bar().base(), windows);
        // The status gathers the construction and the register accesses. The FPGA's own count of
        // lost transfers must be zero too, even if the values read back are right.
        ok = status.code == 0 && scratch == 0xA5 && dates[0] == 0x24 && quenta.fpga().lostTransfers() == 0;
    } else {
        // Ends the recording started before the construction; its content is not needed on this
        // path.
        qxbench::stopAccessLog();
    }
    // The bus goes first: the virtual board whose node it was built on lives until the function
    // returns.
    deleteBus(bus);
    return ok;
}

bool solvanderBoard() {
    std::printf("qxvexork-sim: a virtual Solvander board and its FPGA at BAR 0 + 0x40000\n");
    qxhw::tVirtualSolvanderBoard solvander;
    nQXKDX3100::tDrevokKDX3Bus::tLayouts layouts;
    layouts._insert(0, 1);
    layouts.data()[0] = &nQXKDX3100::kKDX3LayoutSolvander;
    tStatus2 status;
    // The family bus waits for the FPGA's ready signs on the bridge, then builds the composite map over
    // BAR + 0x40000 (window 0x20000, flush offset 0), the FPGA's stream circuit and its endpoint.
    std::uint32_t fpgaAbsent = 1;
    qxbench::startAccessLog();
    auto* bus = new (status) nQXVEXOP100::tDrevokSolvanderBus(0, solvander.board().node(), &layouts,
                                                              nQXVUX100::tGUID(), &fpgaAbsent, status);
    const auto built = qxbench::stopAccessLog();
    // fpgaAbsent started at 1, so a 0 here means that the construction cleared it. The map is
    // tested as well because the block below dereferences it.
    bool ok = status.code == 0 && fpgaAbsent == 0 && bus->fpgaMap != nullptr;
    std::printf("  tDrevokSolvanderBus: status %d, FPGA-absent flag %u; the FPGA's ready signs on the bridge:\n",
                static_cast<int>(status.code), fpgaAbsent);
    const auto barBase = reinterpret_cast<std::uintptr_t>(solvander.board().bar().base());
    for (const qxbench::tAccess& a : built) {
        // For an address below the BAR this wraps to a huge value that matches none of the four
        // offsets; the test after the lookup skips it together with the unnamed registers.
        const std::uint64_t offset = a.address - barBase;
        const char* name = offset == 0x58    ? "reboot state"
                           : offset == 0x448 ? "FPGA-loading status"
                           : offset == 0x688 ? "indirect path command"
                           : offset == 0x68C ? "indirect path data"
                                             : nullptr;
        if (a.address < barBase || name == nullptr) continue;
        const bool write = a.kind == qxbench::tAccess::kWrite;
        std::printf("    %s32 bridge+0x%03llX %-38s %s 0x%08llX\n", write ? "write" : "read ",
                    static_cast<unsigned long long>(offset), name, write ? "<-" : "->",
                    static_cast<unsigned long long>(a.value));
    }
    if (ok) {
        // A second recording, apart from that of the construction, so this trace starts with the
        // accesses made through the finished map.
        qxbench::startAccessLog();
        auto& common = bus->fpgaMap->QxCommonRegMap;
        common.SignatureReg.refresh(&status);
        common.RevisionReg.refresh(&status);
        common.OldestCompatibleRevisionReg.refresh(&status);
        common.ScratchReg.setRegister(0x5AA55AA5, &status);
        common.ScratchReg.flush(&status, false);
        common.ScratchReg.refresh(&status);
        const auto log = qxbench::stopAccessLog();
        const tNamedWindow windows[] = {
            {"tSolvanderFpgaRegMap", qxhw::tSolvanderFpga::kWindowOffset, 0x2000, qxregnames::tSolvanderFpgaRegMap}};
        std::printf("  FPGA composite: status %d; signature 0x%08X, revision 0x%08X, oldest compatible 0x%08X\n",
                    static_cast<int>(status.code), common.SignatureReg.shadow, common.RevisionReg.shadow,
                    common.OldestCompatibleRevisionReg.shadow);
        std::printf("  scratch round trip: wrote 0x5AA55AA5, read 0x%08X\n", common.ScratchReg.shadow);
        std::printf("  register trace:\n");
        printTrace(log, solvander.board().bar().base(), windows);
        // The expected signature is that of a default-constructed identity, so the check relies on
        // the virtual board carrying the default one.
        ok = status.code == 0 && common.ScratchReg.shadow == 0x5AA55AA5 &&
             common.SignatureReg.shadow == qxhw::tSolvanderFpgaIdentity{}.signature;
    }
    deleteBus(bus);
    return ok;
}

}  // namespace

bool runFpgaDemo() {
    // Counted before either board exists. Boards, buses and logs are gone once the two functions
    // return, so the difference is what they left behind.
    const long long liveAtStart = qxbench::liveAllocations();
    const bool ok = quentaBoard() && solvanderBoard();
    const long long left = qxbench::liveAllocations() - liveAtStart;
    std::printf("  boards torn down: %lld allocation(s) left\n", left);
    return ok && left == 0;
}

}  // namespace qxsim
