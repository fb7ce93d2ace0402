// The path to the 8-bit board FPGA of the Quenta and Malvora boards: configuration port 1 of the
// bridge, reserved as an SPI port, whose 256-byte port-memory window turns each 8-bit load or store
// into one SPI transfer. The maps tQuenta and tMalvora reach it through their width policy
// tReg8IODirect32, which gives all ones under an error and otherwise calls read8 and write8 here.
//
// A simulated device builds it disabled: it then holds no port, reads give 0xCC and writes are
// dropped; so are they when the bridge did not enable the window.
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

    // Reserves configuration port 1 as an SPI port, maps its window and programs the SPI engine for
    // the FPGA's transfer format. Under an error, or disabled, it touches nothing.
    tQuentaFPGARegisterAccessor(nQXKDX3100::tConfigPortHelper* portHelper, std::uint32_t disabled,
                                nQXHLOG100::tStatus2* status);
    // Unmaps the window and releases the port, reporting nothing.
    ~tQuentaFPGARegisterAccessor();
    tQuentaFPGARegisterAccessor(const tQuentaFPGARegisterAccessor&) = delete;
    tQuentaFPGARegisterAccessor& operator=(const tQuentaFPGARegisterAccessor&) = delete;

    // One byte at FPGA address = window offset; the window takes no status. No handshake, no read-back.
    void write8(std::uint32_t address, std::uint8_t value, nQXHLOG100::tStatus2* status) {
        if ((status != nullptr && status->isFatal()) || disabled != 0 || window == nullptr) return;
        window->write8(address, value, nullptr);
    }
    std::uint8_t read8(std::uint32_t address, nQXHLOG100::tStatus2* status) {
        if (status != nullptr && status->isFatal()) return 0xFF;
        if (disabled != 0 || window == nullptr) return kNoDevice;
        return window->read8(address, nullptr);
    }

    nQXKDX3100::tDrevokConfigPortSPI* spiPort;  // owned by the helper
    nQXKDX3100::iKDX3BusAccessor* window;       // owned by the helper
    nQXKDX3100::tConfigPortHelper* portHelper;  // not owned
    std::uint32_t disabled;                     // nonzero: a simulated device

private:
    // What this accessor took, so that destruction gives back only that.
    bool reserved_;
    bool mapped_;
};

}  // namespace nQXVEXORLP100
