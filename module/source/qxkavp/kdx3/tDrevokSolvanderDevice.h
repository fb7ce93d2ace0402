// The Solvander board device: a KDX3 board whose board FPGA sits in the same BAR at 0x40000. Its bus
// waits for the FPGA and writes the outcome into the family driver's FPGA-absent flag; while the flag
// is set the device holds its bus and, where the row has its records, the calibration subsystem, and
// nothing else: attach, detach and the FPGA self test then do nothing.
#pragma once

#include "source/qxkavp/kdx3/ai/tSolvanderAISubsystem.h"
#include "source/qxkavp/kdx3/ao/tKDX3AOSubsystem.h"
#include "source/qxkavp/kdx3/eeprom/tSolvanderCalSubsystem.h"
#include "source/qxkavp/kdx3/tDrevokBoardDevice.h"
#include "source/qxkavp/kdx3/tDrevokSolvanderBus.h"

namespace nQXVEXOP100 {

struct tSolvanderDeviceTraits {
    using tBus = tDrevokSolvanderBus;
    using tAISubsystem = tSolvanderAISubsystem;
    using tCalSubsystem = tSolvanderCalSubsystem;
    using tAOSubsystem = tKDX3AOSubsystem;
    static constexpr nQXQuarl000::tReportSource kSource{"source/qxkavp/kdx3/tDrevokSolvanderDevice"};
    static const nQXKDX3100::tKDX3LayoutDescriptor& layout() { return nQXKDX3100::kKDX3LayoutSolvander; }
    static nQXKDX3100::tDrevokKDX3Bus* kdx3Bus(tBus* bus) { return &bus->bus; }
};

class tDrevokSolvanderDevice final : public tDrevokBoardDevice<tSolvanderDeviceTraits> {
public:
    // The second bridge size of every Solvander board (bridge register 0x10 is not read).
    static constexpr std::uint16_t kSecondBridgeSize = 256;
    // Where the FPGA's pushed status lands in the pushed block: after the chip's 22 bytes.
    static constexpr std::uint32_t kFpgaStatusOffset = 0x18;

    // fpgaAbsent: the family driver's flag, which the bus sets (not owned).
    tDrevokSolvanderDevice(std::uint32_t deviceNumber, const nQXVUX100::tGUID& identity,
                           nQXVEXOR100::tDeviceInfoBlock* deviceInfo, std::uint32_t* fpgaAbsent, tStatus2& status);
    ~tDrevokSolvanderDevice() override;

    void build(tStatus2& status) override;

    // Nothing while the FPGA is absent; otherwise as every family.
    void attachInterrupts(tStatus2& status);
    void detachInterrupts(tStatus2& status);
    // The board scratch test through the Solvander test template.
    void testBoardScratchRegister(tStatus2& status);
    // Nothing while the FPGA is absent; without a bus or an FPGA map -50004; otherwise the walking test
    // of the FPGA's 32-bit scratch register (FPGA offset 0x0C).
    void testFpgaScratchRegister(tStatus2& status);

    // The walking-ones and walking-zeros test of any 32-bit register with a shadow: -200020 at the
    // first value that reads back otherwise.
    template <class tRegister> void _validateScratchRegister(tRegister& reg, tStatus2& status) {
        walkScratchRegister(reg, tSolvanderDeviceTraits::kSource, kScratchLine, status);
    }

    std::uint32_t* fpgaAbsent;  // the driver's flag, not owned

private:
    static constexpr std::uint32_t kScratchLine = 188;
    static constexpr std::uint32_t kFpgaMissingLine = 171;

    bool isFpgaAbsent() const { return fpgaAbsent != nullptr && *fpgaAbsent != 0; }
    // The FPGA endpoint's MSI base address 0x18 and its MSI enabled.
    void programFpgaEndpoint(tStatus2& status);
};

}  // namespace nQXVEXOP100
