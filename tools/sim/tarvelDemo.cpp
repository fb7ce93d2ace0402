#include "sim/tarvelDemo.h"

#include "qxkavrlp/vexory/tTarvel.gen.h"
#include "qxkdx3/tDrevokKDX3BusAccessor.h"

#include <qx/bench/testbench.h>
#include <qx/hw/outputTimer.h>
#include <qx/hw/tVirtualFpgaBoards.h>

#include <cstdio>
#include <vector>

namespace qxsim {
namespace {

using nQXHLOG100::tStatus2;
using qxhw::tTarvelFpga;

constexpr std::uint32_t kDacsPerBank = 4;
constexpr std::uint32_t kBanks = 2;
constexpr std::uint32_t kDacs = kDacsPerBank * kBanks;
constexpr std::uint32_t kUpdates = 5;
// The order the samples of an update follow: the second bank first.
const std::uint32_t kOrder[kDacs] = {4, 5, 6, 7, 0, 1, 2, 3};

// The code of DAC c at update n (n = 0: the direct data the strobe takes).
std::uint16_t code(std::uint32_t c, std::uint32_t n) { return static_cast<std::uint16_t>(0x1000 * (c + 1) + 0x10 * n); }

}  // namespace

bool runTarvelDemo() {
    const long long liveAtStart = qxbench::liveAllocations();
    std::printf("qxvexork-sim: a Tarvel board's eight DACs in two banks, single-point updates paced by the out-timer\n");
    bool ok = true;
    {
        qxhw::tVirtualTarvelBoard board({}, kDacsPerBank);
        tStatus2 status;
        nQXKDX3100::tDrevokKDX3BusAccessor fpga(board.fpgaWindow(), tTarvelFpga::kWindowSize,
                                                tTarvelFpga::kLatchedFifoCount, &status);
        nQXKDX3100::tDrevokKDX3BusAccessor aoBlock(board.board().kdx3(qxhw::tVirtualKDX3Board::kAOBlock), 0xAC, 0x58,
                                                   &status);
        nQXVEXORLP100::tTarvel map(&fpga, &status);

        // Direct data, then one strobe for both banks.
        for (std::uint32_t c = 0; c < kDacs; ++c) map.AO_Direct_Data_t[c].writeRegister(code(c, 0), &status);
        map.AO_SwUpdateStrobe_t[0].writeRegister((1u << kBanks) - 1, &status);
        // The channel order as the FIFO primitive loads it: FIFO clear, begin, one entry per channel, end.
        map.AO_Reset_Register.writeRegister(tTarvelFpga::kResetFifo, &status);
        map.AO_Reset_Register.writeRegister(tTarvelFpga::kBeginOrder, &status);
        for (const std::uint32_t c : kOrder) {
            map.AO_Order_Config_Data_Register.setAO_Waveform_Bitfield_Order(c, &status);
            map.AO_Order_Config_Data_Register.flush(&status, true);
        }
        map.AO_Reset_Register.writeRegister(tTarvelFpga::kEndOrder, &status);
        std::printf("  banks strobed (mask 0x%x) and an order of %u channels loaded: status %d\n", (1u << kBanks) - 1,
                    kDacs, static_cast<int>(status.getCode()));
        ok = status.getCode() == 0;

        for (std::uint32_t n = 0; n <= kUpdates; ++n) {
            if (n != 0) {
                for (const std::uint32_t c : kOrder)
                    map.DirectDataRegMap.SampleFifoDirectDataRegister.writeRegister(code(c, n), &status);
                aoBlock.write32(0x70, qxhw::tOutputTimer::kSoftwareUpdate, &status);  // Command_1: one update
            }
            std::printf("    %s %u:", n == 0 ? "strobe" : "update", n);
            bool right = true;
            for (std::uint32_t c = 0; c < kDacs; ++c) {
                const std::uint32_t value = map.AO_DacShadow_t[c].readField(1, &status);
                std::printf(" %04x", value);
                right = right && value == code(c, n) && board.fpga().output(c) == code(c, n);
            }
            std::printf("%s\n", right ? "" : "  (wrong)");
            ok = ok && right;
        }
        const std::uint32_t left = map.AO_Latched_Fifo_Count_Register.readField(1, &status);
        std::printf("  %u FPGA updates, %u out-timer updates, %u sample(s) left, %u underflow(s), status %d\n",
                    board.fpga().updates(), board.board().aoTimer().updates(), left, board.fpga().underflows(),
                    static_cast<int>(status.getCode()));
        ok = ok && left == 0 && board.fpga().updates() == kUpdates && board.fpga().underflows() == 0 &&
             status.getCode() == 0;
    }
    const long long left = qxbench::liveAllocations() - liveAtStart;
    std::printf("  %s, %lld allocation(s) left\n", ok ? "every DAC showed its codes at its update" : "codes missing or wrong",
                left);
    return ok && left == 0;
}

}  // namespace qxsim
