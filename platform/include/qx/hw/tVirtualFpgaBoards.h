// The families' boards with their board FPGA, composed from the KDX3 board: a Quenta or Malvora board
// carries the 8-bit FPGA as a device on configuration port 1 of its bridge; a Solvander board (the
// Solvander KDX3 layout) its FPGA window at BAR offset 0x40000. The module binds each as real hardware.
#pragma once

#include <qx/hw/configPorts.h>
#include <qx/hw/quentaFpga.h>
#include <qx/hw/solvanderFpga.h>
#include <qx/hw/tVirtualKDX3Board.h>

namespace qxhw {

class tVirtualQuentaBoard {
public:
    explicit tVirtualQuentaBoard(const tQuentaFpgaContents& fpga = {}, const tVirtualKDX3BoardOptions& options = {})
        : board_(options), fpga_(fpga) {
        board_.configPorts().attach(1, &fpga_);
    }
    ~tVirtualQuentaBoard() { board_.configPorts().detach(1); }
    tVirtualQuentaBoard(const tVirtualQuentaBoard&) = delete;
    tVirtualQuentaBoard& operator=(const tVirtualQuentaBoard&) = delete;

    tVirtualKDX3Board& board() { return board_; }
    tConfigPorts& ports() { return board_.configPorts(); }
    tQuentaFpga& fpga() { return fpga_; }

private:
    tVirtualKDX3Board board_;
    tQuentaFpga fpga_;
};

class tVirtualSolvanderBoard {
public:
    explicit tVirtualSolvanderBoard(const tSolvanderFpgaIdentity& fpga = {}, tVirtualKDX3BoardOptions options = {})
        : board_((options.layout = tKDX3Layout::kSolvander, options)), fpga_(board_.bar(), fpga) {}

    tVirtualKDX3Board& board() { return board_; }
    tSolvanderFpga& fpga() { return fpga_; }

private:
    tVirtualKDX3Board board_;
    tSolvanderFpga fpga_;
};

}  // namespace qxhw
