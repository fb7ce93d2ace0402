/*
 * Builds a simulated board of one of five families around a common KDX3 board. The constructor
 * resolves the options, creates the family's own object, points board_ at the KDX3 board inside it
 * and connects calibration storage to that board's config ports. Solvander and Tarvel boards also
 * get their FPGA's signs of readiness, which can be held back one at a time. The signature and the
 * scratch-pad hook come last because they work through board_. A separate, smaller type provides
 * only a marked device node without BARs.
 */
#include <qx/bench/dubBench.h>
#include <qx/hw/tVirtualFamilyBoard.h>

namespace qxhw {

namespace {

constexpr std::uint32_t kSimulatedMarker = 0x2073696D;  // " sim"
constexpr std::uint32_t kFPGARolePort = 1;
constexpr std::uint32_t kFPGABootRoute = 2;
constexpr std::uint32_t kFPGABootRegister = 0;
constexpr std::uint32_t kFPGABootDone = 0xF0;
constexpr std::uint32_t kRebootStateReady = 2;
constexpr std::uint8_t kQuentaScratch = 0x0C;

tVirtualKDX3BoardOptions optionsFor(tBoardFamily family, const tFamilyBoardOptions& options) {
    tVirtualKDX3BoardOptions board;
    board.identity.deviceNumber = options.deviceNumber;
    board.identity.pciDeviceId = tVirtualFamilyBoard::kPCIDeviceId;
    // An id of 0 asks for the family's default: a Quenta board then gets 0x7420.
    board.identity.subsystemId = options.subsystemId != 0 ? options.subsystemId : defaultSubsystemId(family);
    board.identity.guid = options.guid;
    return board;
}

// The converter count of the catalog row a Quenta or Malvora board carries: its flash image holds one
// side-1 calibration record per converter, as the row's layout expects. Rows not listed have the
// family geometry's count.
std::uint32_t converterCount(std::uint32_t subsystemId, const tCalibrationGeometry& family) {
    switch (subsystemId) {
    case 0x7421: return 16;  // QN-4102
    case 0x8422: return 4;   // QN-4161
    case 0xB431: return 8;   // ML-5161
    default: return family.channels;
    }
}

// The flash a board of the row carries is as large as the row's calibration storage says: 1 MB on
// QN-4101 and QN-4161, 4 MB on every other flash row.
std::uint32_t flashSizeOf(std::uint32_t subsystemId) {
    switch (subsystemId) {
    case 0x7420:
    case 0x8422: return kQuentaFlashSize;
    default: return kTarvelFlashSize;
    }
}

tFlashCalibrationImage quentaFamilyImage(bool malvora, std::uint32_t subsystemId) {
    // A copy of the family's geometry, in which only the channel count is adapted to the row. For
    // 0x8422 the image has 4 channels and the size kQuentaFlashSize.
    tCalibrationGeometry geometry = malvora ? kMalvoraCalibrationGeometry : kQuentaCalibrationGeometry;
    geometry.channels = converterCount(subsystemId, geometry);
    return flashCalibrationImage(geometry, flashSizeOf(subsystemId), false, kDACWords);
}

}  // namespace

const char* familyName(tBoardFamily family) {
    switch (family) {
    case tBoardFamily::kZenk: return "Zenk";
    case tBoardFamily::kQuenta: return "Quenta";
    case tBoardFamily::kMalvora: return "Malvora";
    case tBoardFamily::kSolvander: return "Solvander";
    case tBoardFamily::kTarvel: return "Tarvel";
    }
    // Reached only by a value outside the enumerators.
    return "?";
}

std::uint32_t defaultSubsystemId(tBoardFamily family) {
    switch (family) {
    case tBoardFamily::kZenk: return 0x7410;
    case tBoardFamily::kQuenta: return 0x7420;
    case tBoardFamily::kMalvora: return 0x7430;
    case tBoardFamily::kSolvander: return 0x7450;
    case tBoardFamily::kTarvel: return 0x7440;
    }
    return 0;
}

tVirtualFamilyBoard::tVirtualFamilyBoard(tBoardFamily family, const tFamilyBoardOptions& options)
    : family_(family), deviceNumber_(options.deviceNumber) {
    // From here on the subsystem id is the resolved one, so the calibration image is built for the
    // same id that the device node carries.
    const tVirtualKDX3BoardOptions boardOptions = optionsFor(family, options);
    switch (family) {
    case tBoardFamily::kZenk:
        kdx3_ = std::make_unique<tVirtualKDX3Board>(boardOptions);
        // board_ does not own the board: it points into the family's object, which has to outlive
        // its use.
        board_ = kdx3_.get();
        eeprom_ = std::make_unique<tCalibrationEEPROM>(board_->configPorts(), zenkCalibrationImage().eeprom.image);
        break;
    // The two families share one board class and differ in the FPGA contents and the calibration
    // geometry.
    case tBoardFamily::kQuenta:
    case tBoardFamily::kMalvora: {
        const bool malvora = family == tBoardFamily::kMalvora;
        quenta_ = std::make_unique<tVirtualQuentaBoard>(
            malvora ? tQuentaFpgaContents::malvora() : tQuentaFpgaContents{}, boardOptions);
        board_ = &quenta_->board();
        flash_ = std::make_unique<tCalibrationFlash>(
            board_->configPorts(), quentaFamilyImage(malvora, boardOptions.identity.subsystemId).image);
        break;
    }
    case tBoardFamily::kSolvander:
        solvander_ = std::make_unique<tVirtualSolvanderBoard>(tSolvanderFpgaIdentity{}, boardOptions);
        board_ = &solvander_->board();
        flash_ = std::make_unique<tCalibrationFlash>(
            board_->configPorts(),
            flashCalibrationImage(kSolvanderCalibrationGeometry, flashSizeOf(boardOptions.identity.subsystemId), true,
                                  kDACWords)
                .image);
        makeFpgaNeverReady(options.fpgaReadiness, solvander_->fpgaLoad());
        break;
    case tBoardFamily::kTarvel:
        tarvel_ = std::make_unique<tVirtualTarvelBoard>(tTarvelFpgaIdentity{}, 4, boardOptions);
        board_ = &tarvel_->board();
        flash_ = std::make_unique<tCalibrationFlash>(board_->configPorts(), tarvelCalibrationImage().image);
        // The FPGA's ready signs as a Solvander board shows them.
        board_->reboot().setState(kRebootStateReady);
        tarvelLoad_ = std::make_unique<tFPGALoadSink>();
        tarvelLoad_->setConfiguredPolls(0);
        board_->configPorts().attach(kFPGARolePort, tarvelLoad_.get());
        board_->configAccessPath().setRemoteRegister(kFPGABootRoute, kFPGABootRegister, kFPGABootDone);
        makeFpgaNeverReady(options.fpgaReadiness, *tarvelLoad_);
        break;
    }
    setSignature(options.signature);
    // Stuck bits are cleared from the written value before it is stored: with a mask of 0x0F,
    // writing 0xFF leaves 0xF0. The hook reads the mask at each write, so it can be changed later
    // without a new hook.
    board_->bar().onWrite(kdx3Offset(kBrdServicesScratchPad),
                          [this](std::uint64_t offset, std::uint8_t width, std::uint64_t value) {
                              board_->bar().poke(offset, width, value & ~std::uint64_t{scratchStuckBits_});
                          });
    setScratchStuckBits(options.scratchStuckBits);
}

tVirtualFamilyBoard::~tVirtualFamilyBoard() {
    // The port was given a plain pointer to the sink, so the sink is detached before the members
    // are destroyed. Only a Tarvel board creates one here.
    if (tarvelLoad_) board_->configPorts().detach(kFPGARolePort);
}

// Runs for each readiness, kReady included. The first part decides what a later bridge reboot
// brings about; the switch then sets the one sign that is missing before any reboot.
void tVirtualFamilyBoard::makeFpgaNeverReady(tFpgaReadiness readiness, tFPGALoadSink& load) {
    // A bridge reboot reloads the FPGA: the bridge answers with the ready state and the FPGA boots
    // again, each unless the readiness holds that sign back.
    const std::uint32_t bootByte = readiness == tFpgaReadiness::kNeverBooted ? kFPGABootDone - 1 : kFPGABootDone;
    board_->reboot().setAnswer(readiness == tFpgaReadiness::kNeverRebooted ? 1 : kRebootStateReady, 0);
    // bootByte is captured by value because the callback runs after this method has returned.
    board_->reboot().onAnswer([this, bootByte] {
        board_->configAccessPath().setRemoteRegister(kFPGABootRoute, kFPGABootRegister, bootByte);
    });
    switch (readiness) {
    case tFpgaReadiness::kReady: return;
    // The state the board shows already is withdrawn too; otherwise the FPGA would look ready
    // until the first reboot.
    case tFpgaReadiness::kNeverRebooted: board_->reboot().setState(0); return;
    case tFpgaReadiness::kNeverConfigured: load.setConfiguredPolls(iPortDevice::kForever); return;
    case tFpgaReadiness::kNeverBooted:
        board_->configAccessPath().setRemoteRegister(kFPGABootRoute, kFPGABootRegister, kFPGABootDone - 1);
        return;
    }
}

void tVirtualFamilyBoard::setSignature(std::uint32_t signature) {
    board_->bar().poke32(kdx3Offset(kBrdServicesSignature), signature);
}

// Applies from the next write of the scratch pad; the value already stored there is not changed.
void tVirtualFamilyBoard::setScratchStuckBits(std::uint32_t bits) { scratchStuckBits_ = bits; }

// Has an effect only on Quenta and Malvora boards, the ones that create quenta_.
void tVirtualFamilyBoard::setFpgaScratchStuckBits(std::uint8_t bits) {
    if (!quenta_) return;
    tQuentaFpga& fpga = quenta_->fpga();
    fpga.onWrite(kQuentaScratch, [&fpga, bits](std::uint8_t value) {
        // The read side gets the written value without the stuck bits: with bits of 0x01, writing
        // 0x55 puts 0x54 there. Until the next write it keeps its old value.
        fpga.setReadSide(kQuentaScratch, static_cast<std::uint8_t>(value & ~bits));
    });
}

tSimulatedFamilyDevice::tSimulatedFamilyDevice(std::uint32_t deviceNumber, std::uint32_t subsystemId)
    : device_(tVirtualDeviceIdentity{.deviceNumber = deviceNumber,
                                     .pciDeviceId = tVirtualFamilyBoard::kPCIDeviceId,
                                     .subsystemId = subsystemId},
              {}) {
    // The device's constructor has already set this code to kOnTheBus, so the marker has to be set
    // after it.
    qxbench::setFourCharCodeProperty(device_.node(), kPropertyProductId, kSimulatedMarker);
}

}  // namespace qxhw
