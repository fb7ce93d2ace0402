// The families' boards with their board FPGA, composed from the KDX3 board: a Quenta or Malvora board
// carries the 8-bit FPGA as a device on configuration port 1 of its bridge, its interrupt line wired
// to the bridge's I/O line 0 (raised with the chip's group words beside it); a Solvander board (the Solvander KDX3 layout) its FPGA window at BAR
// offset 0x40000, whose pushes go through the bridge behind the chip's group words. The module binds
// each as real hardware.
//
// A Solvander board's FPGA is ready at power-up unless the test says otherwise: the bridge's reboot
// state reads 2, the FPGA-loading status of port 1 shows the configured bit (fpgaLoad()), and route
// 2's register 0 on the indirect configuration path holds 0xF0.
//
// A Tarvel board (the standard KDX3 layout) carries its analog-output FPGA at BAR offset 0x38000, paced
// by the KDX3's analog-output out-timer: each update of that timer is also an update of the FPGA's
// DACs, and the FPGA's own status-push endpoint pushes its groups 0 and 1 into the memory the driver
// gives it.
#pragma once

#include <qx/hw/configPorts.h>
#include <qx/hw/fpgaLoadSink.h>
#include <qx/hw/quentaFpga.h>
#include <qx/hw/solvanderFpga.h>
#include <qx/hw/tarvelFpga.h>
#include <qx/hw/tVirtualKDX3Board.h>

#include <array>
#include <cstdint>

namespace qxhw {

class tVirtualQuentaBoard {
public:
    // The interrupt word of the bridge's I/O line 0.
    static constexpr std::uint32_t kIOLine0Word = 0x200;

    explicit tVirtualQuentaBoard(const tQuentaFpgaContents& fpga = {}, const tVirtualKDX3BoardOptions& options = {})
        : board_(options), fpga_(fpga) {
        board_.configPorts().attach(1, &fpga_);
        fpga_.setInterruptLine([this] { raiseLine(); });
        // A level: an interrupt the bridge refused is raised again once the buffer is handed back.
        armListener_ = board_.bridge().addArmListener([this] {
            if (fpga_.interruptAsserted()) raiseLine();
        });
    }
    ~tVirtualQuentaBoard() {
        board_.bridge().removeArmListener(armListener_);
        fpga_.setInterruptLine(nullptr);
        board_.configPorts().detach(1);
    }
    tVirtualQuentaBoard(const tVirtualQuentaBoard&) = delete;
    tVirtualQuentaBoard& operator=(const tVirtualQuentaBoard&) = delete;

    tVirtualKDX3Board& board() { return board_; }
    tConfigPorts& ports() { return board_.configPorts(); }
    tQuentaFpga& fpga() { return fpga_; }

private:
    // The bridge writes the chip's group words as they stand beside every interrupt it takes.
    void raiseLine() {
        const std::uint32_t word[] = {kIOLine0Word};
        std::array<std::uint16_t, kKDX3GroupCount> chip{};
        for (std::uint32_t g = 0; g < kKDX3GroupCount; ++g)
            chip[g] = board_.interrupts().groupWord(static_cast<tKDX3Group>(g));
        board_.bridge().raiseInterrupt(word, chip);
    }

    tVirtualKDX3Board board_;
    tQuentaFpga fpga_;
    std::uint64_t armListener_ = 0;
};

class tVirtualSolvanderBoard {
public:
    static constexpr std::uint32_t kFPGABootRoute = 2;
    static constexpr std::uint32_t kFPGABootRegister = 0;
    static constexpr std::uint32_t kFPGABootDone = 0xF0;

    explicit tVirtualSolvanderBoard(const tSolvanderFpgaIdentity& fpga = {}, tVirtualKDX3BoardOptions options = {})
        : board_((options.layout = tKDX3Layout::kSolvander, options)), fpga_(board_.bar(), fpga) {
        board_.reboot().setState(2);
        fpgaLoad_.setConfiguredPolls(0);
        board_.configPorts().attach(1, &fpgaLoad_);
        board_.configAccessPath().setRemoteRegister(kFPGABootRoute, kFPGABootRegister, kFPGABootDone);
        tKDX3Interrupts& chip = board_.interrupts();
        fpga_.connect(&board_.bridge(), [&chip] {
            std::array<std::uint16_t, kKDX3GroupCount> words{};
            for (std::uint32_t g = 0; g < kKDX3GroupCount; ++g) words[g] = chip.groupWord(static_cast<tKDX3Group>(g));
            return words;
        });
    }
    ~tVirtualSolvanderBoard() {
        fpga_.connect(nullptr);
        board_.configPorts().detach(1);
    }
    tVirtualSolvanderBoard(const tVirtualSolvanderBoard&) = delete;
    tVirtualSolvanderBoard& operator=(const tVirtualSolvanderBoard&) = delete;

    tVirtualKDX3Board& board() { return board_; }
    tSolvanderFpga& fpga() { return fpga_; }
    // The FPGA role's device on port 1: its configured bit is the second of the ready signs.
    tFPGALoadSink& fpgaLoad() { return fpgaLoad_; }

private:
    tVirtualKDX3Board board_;
    tSolvanderFpga fpga_;
    tFPGALoadSink fpgaLoad_;
};

class tVirtualTarvelBoard {
public:
    explicit tVirtualTarvelBoard(const tTarvelFpgaIdentity& fpga = {}, std::uint32_t dacsPerBank = 4,
                                 tVirtualKDX3BoardOptions options = {})
        : board_((options.layout = tKDX3Layout::kStandard, options)), fpga_(board_.bar(), fpga, dacsPerBank) {
        fpga_.follow(&board_.aoTimer());
    }
    ~tVirtualTarvelBoard() { fpga_.follow(nullptr); }
    tVirtualTarvelBoard(const tVirtualTarvelBoard&) = delete;
    tVirtualTarvelBoard& operator=(const tVirtualTarvelBoard&) = delete;

    tVirtualKDX3Board& board() { return board_; }
    tTarvelFpga& fpga() { return fpga_; }
    // The FPGA's endpoint, over which the board builds its second status-push memory manager.
    tStatusPushEndpoint& fpgaStatusPush() { return fpga_.statusPush(); }
    // Address of an offset of the FPGA window in host memory.
    void* fpgaWindow(std::uint64_t offset = 0) {
        return static_cast<char*>(board_.bar().base()) + tTarvelFpga::kWindowOffset + offset;
    }

private:
    tVirtualKDX3Board board_;
    tTarvelFpga fpga_;
};

}  // namespace qxhw
