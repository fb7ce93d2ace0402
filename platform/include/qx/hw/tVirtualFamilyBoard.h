// One family's whole board in one call: the family's virtual board (the KDX3 board for Zenk, the
// Quenta board for Quenta and Malvora, the Solvander and the Tarvel board), the family's calibration
// memory with its image on configuration port 0, the identity a catalog row is found by (PCI device
// id 0xC4C4 and the row's subsystem id), and the board services a board device reads: the signature
// (0x08050501 + k), a scratch pad that reads back what is written or holds some bits stuck at 0.
// A Solvander or Tarvel board's FPGA becomes ready at power-up unless a readiness says which of its
// signs never shows. A simulated device of a family is a device node marked simulated, with the same
// identity and no BAR.
#pragma once

#include <qx/hw/familyCalibrationImages.h>
#include <qx/hw/tVirtualDevice.h>
#include <qx/hw/tVirtualFpgaBoards.h>
#include <qx/hw/tVirtualKDX3Board.h>

#include <array>
#include <cstdint>
#include <memory>

namespace qxhw {

enum class tBoardFamily : std::uint8_t { kZenk, kQuenta, kMalvora, kSolvander, kTarvel };

const char* familyName(tBoardFamily family);
// The PCI subsystem id of the family's first catalog row that a board of the family carries unless
// the options give another.
std::uint32_t defaultSubsystemId(tBoardFamily family);

// Which of the board FPGA's ready signs never shows: the bridge's reboot state (first poll), the
// configured bit of the FPGA role's port (second poll), the boot-done byte behind the indirect
// configuration path (last poll).
enum class tFpgaReadiness : std::uint8_t { kReady, kNeverRebooted, kNeverConfigured, kNeverBooted };

struct tFamilyBoardOptions {
    std::uint32_t deviceNumber = 0;
    std::uint32_t subsystemId = 0;  // 0: the family's default
    std::uint32_t signature = 0x08050501;
    std::uint32_t scratchStuckBits = 0;  // board-services scratch-pad bits that always read 0
    tFpgaReadiness fpgaReadiness = tFpgaReadiness::kReady;
    // The device GUID the node carries (property 0x4944), by which a driver finds it.
    std::array<std::uint8_t, 16> guid{};
};

class tVirtualFamilyBoard {
public:
    static constexpr std::uint32_t kPCIDeviceId = 0xC4C4;
    static constexpr std::uint32_t kFirstSignature = 0x08050501;
    // Board services of KDX3 0, in its window.
    static constexpr std::uint64_t kBrdServicesScratchPad = 0x04;
    static constexpr std::uint64_t kBrdServicesUserModeAddressEnable = 0x38;
    static constexpr std::uint64_t kBrdServicesSignature = 0x60;
    // The bus interface's global interrupt enable, in the KDX3 window.
    static constexpr std::uint64_t kGlobalInterruptEnable = 0x78;

    explicit tVirtualFamilyBoard(tBoardFamily family, const tFamilyBoardOptions& options = {});
    ~tVirtualFamilyBoard();
    tVirtualFamilyBoard(const tVirtualFamilyBoard&) = delete;
    tVirtualFamilyBoard& operator=(const tVirtualFamilyBoard&) = delete;

    tBoardFamily family() const { return family_; }
    tVirtualKDX3Board& board() { return *board_; }
    iDeviceNode* node() const { return board_->node(); }
    std::uint32_t deviceNumber() const { return deviceNumber_; }
    // The family's FPGA board, null on another family.
    tVirtualQuentaBoard* quenta() { return quenta_.get(); }
    tVirtualSolvanderBoard* solvander() { return solvander_.get(); }
    tVirtualTarvelBoard* tarvel() { return tarvel_.get(); }
    // The calibration chip on port 0: the serial EEPROM (Zenk) or the SPI flash.
    tCalibrationEEPROM* eeprom() { return eeprom_.get(); }
    tCalibrationFlash* flash() { return flash_.get(); }

    // The board-services signature, and the scratch-pad bits that read 0 from now on.
    void setSignature(std::uint32_t signature);
    void setScratchStuckBits(std::uint32_t bits);
    // The Quenta FPGA's 8-bit scratch (offset 0x0C) keeps these bits at 0 (Quenta and Malvora only).
    void setFpgaScratchStuckBits(std::uint8_t bits);

    // Offset of a KDX3 register in the BAR.
    static std::uint64_t kdx3Offset(std::uint64_t offset) { return tVirtualKDX3Board::kKDX3Offset + offset; }

private:
    void makeFpgaNeverReady(tFpgaReadiness readiness, tFPGALoadSink& load);

    tBoardFamily family_;
    std::uint32_t deviceNumber_;
    std::unique_ptr<tVirtualKDX3Board> kdx3_;
    std::unique_ptr<tVirtualQuentaBoard> quenta_;
    std::unique_ptr<tVirtualSolvanderBoard> solvander_;
    std::unique_ptr<tVirtualTarvelBoard> tarvel_;
    tVirtualKDX3Board* board_ = nullptr;
    std::unique_ptr<tFPGALoadSink> tarvelLoad_;  // the Tarvel FPGA's configured sign on port 1
    std::unique_ptr<tCalibrationEEPROM> eeprom_;
    std::unique_ptr<tCalibrationFlash> flash_;
    std::uint32_t scratchStuckBits_ = 0;
};

// A simulated device of the family: a device node marked simulated (" sim" in property 2) with the
// identity a catalog row is found by, and no BAR; the module puts host memory in place of its
// registers.
class tSimulatedFamilyDevice {
public:
    explicit tSimulatedFamilyDevice(std::uint32_t deviceNumber, std::uint32_t subsystemId = 0);
    iDeviceNode* node() const { return device_.node(); }

private:
    tVirtualDevice device_;
};

}  // namespace qxhw
