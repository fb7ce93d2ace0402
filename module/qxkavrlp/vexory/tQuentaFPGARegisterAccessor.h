// The path to the 8-bit board FPGA of the Quenta and Malvora boards: configuration port 1 of the
// bridge, reserved as an SPI port, whose 256-byte port-memory window turns each 8-bit load or store
// into one SPI transfer. The maps tQuenta and tMalvora reach it through their width policy
// tReg8IODirect32, which gives all ones under an error and otherwise calls read8 and write8 here.
//
// A simulated device builds it disabled: it then holds no port, reads give 0xCC and writes are
// dropped; so are they when the bridge did not enable the window. One whose construction failed
// holds nothing either, and says so: its reads and writes report -50150.
#pragma once

#include "qxkdx3/iKDX3BusAccessor.h"
#include "qxquarl/status/tStatus2.h"

#include <cstdint>

namespace nQXKDX3100 {
class tConfigPortHelper;
class tDrevokConfigPortSPI;
}  // namespace nQXKDX3100

namespace nQXVEXORLP100 {

class tQuentaFPGARegisterAccessor {
public:
    static constexpr std::uint8_t kSPIPort = 1;
    static constexpr std::uint8_t kNoDevice = 0xCC;  // what a disabled accessor, or one without window, reads
    static constexpr std::uint8_t kAllOnes = 0xFF;   // what a read under an error, or a refused one, gives
    // The window's bytes: the FPGA addresses there are.
    static constexpr std::uint32_t kWindowBytes = 256;

    // Reserves configuration port 1 as an SPI port, maps its window and programs the SPI engine for
    // the FPGA's transfer format. Disabled, it touches nothing. Under an incoming error it touches
    // nothing and counts as failed; at an error of its own it gives back what it took (spiPort and
    // window then null) and is failed.
    tQuentaFPGARegisterAccessor(nQXKDX3100::tConfigPortHelper* portHelper, std::uint32_t disabled,
                                nQXHLOG100::tStatus2* status);
    // Unmaps the window and releases the port, reporting nothing.
    ~tQuentaFPGARegisterAccessor();
    tQuentaFPGARegisterAccessor(const tQuentaFPGARegisterAccessor&) = delete;
    tQuentaFPGARegisterAccessor& operator=(const tQuentaFPGARegisterAccessor&) = delete;

    // One byte at FPGA address = window offset; the window takes no status. No handshake, no read-back.
    // An address at or past the window's end, or a failed accessor, reports -50150 and touches
    // nothing; a refused read gives all ones.
    void write8(std::uint32_t address, std::uint8_t value, nQXHLOG100::tStatus2* status);
    std::uint8_t read8(std::uint32_t address, nQXHLOG100::tStatus2* status);

    nQXKDX3100::tDrevokConfigPortSPI* spiPort;  // owned by the helper
    nQXKDX3100::iKDX3BusAccessor* window;       // owned by the helper
    nQXKDX3100::tConfigPortHelper* portHelper;  // not owned
    std::uint32_t disabled;                     // nonzero: a simulated device

private:
    // Where an access goes: through the window, to no device (disabled, or no window), or nowhere
    // (an error in the status, or a refusal reported here).
    enum class tPath { kWindow, kNoDevice, kRefused };
    tPath pathOf(std::uint32_t address, nQXHLOG100::tStatus2* status) const;
    // Gives back the window and the port, as far as this accessor took them.
    void giveBack();

    // What this accessor took, so that destruction gives back only that.
    bool reserved_;
    bool mapped_;
    // Construction did not open the path (and the accessor is not disabled).
    bool failed_;
};

}  // namespace nQXVEXORLP100
