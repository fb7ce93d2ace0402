// The serial EEPROM of the Zenk boards on SPI port 0 of the DREVOK bridge: the port's SPI engine
// programmed through the configuration-port helper, byte reads through the port's memory window,
// byte writes with write enable and busy polling, read-back of every byte written, and the access
// states closed, reading and writing. It is also the commit strategy of its own RAM image.
//
// Every transfer is checked against the memory's size before the chip is touched, and nothing
// reaches the window unless the memory is open with a window mapped.
#pragma once

#include "source/qxkavp/iMemoryCommitStrategy.h"
#include "source/qxkavp/kdx3/eeprom/tBaseKDX3EEPROM.h"

#include "qxquarl/status/tStatus2.h"
#include "qxquarl/status/tStatusRef.h"

#include <cstdint>

namespace nQXKDX3100 {
class iKDX3BusAccessor;
class tConfigPortHelper;
class tDrevokConfigPortSPI;
}  // namespace nQXKDX3100

namespace nQXVEXOP100 {

class tDrevokKDX3EEPROM : public iMemoryCommitStrategy, public tBaseKDX3EEPROM {
public:
    // The reserved argument is not used. The memory starts closed, its image filled with 0.
    tDrevokKDX3EEPROM(nQXKDX3100::tConfigPortHelper* configPort, const nQXVEXORLP100::tDeviceCaps* catalogRecord,
                      const nQXVEXOR100::tDeviceInfoBlock* deviceInfo, std::uint32_t size, std::uint32_t reserved,
                      nQXHLOG100::tStatus2& status);
    // Closes a memory left open: the window is unmapped and port 0 released.
    ~tDrevokKDX3EEPROM() override;

    // Writes and reads back each byte on the chip, one at a time (the image hands them over so).
    void commit(const std::uint8_t* begin, const std::uint8_t* end, std::uint32_t address, std::uint32_t length,
                nQXQuarl000::tStatusRef status) override;

    // The whole chip into the image, the base's parse, then the region checksums written or verified.
    void readHeader(nQXHLOG100::tStatus2& status) override;
    // Reading or writing; a transfer past the memory's end is refused (-50007) before any access.
    void readDirect(std::uint32_t address, std::uint32_t length, std::uint8_t* buffer, nQXHLOG100::tStatus2& status,
                    std::uint32_t byteOrder) override;
    // Writing only.
    void writeDirect(std::uint32_t address, std::uint32_t length, const std::uint8_t* data,
                     nQXHLOG100::tStatus2& status, std::uint32_t byteOrder) override;
    // Reading only: the whole chip into the image.
    void load(nQXHLOG100::tStatus2& status) override;
    // Writing only: every changed byte of the image, then the region checksums.
    void commit(nQXHLOG100::tStatus2& status) override;
    void open(nQXHLOG100::tStatus2& status) override;
    void enableWrites(nQXHLOG100::tStatus2& status) override;
    void close(nQXHLOG100::tStatus2& status) override;
    void initializeChecksums(nQXHLOG100::tStatus2& status) override;

    // count chip bytes from address into the image, whose marks there are cleared (pending changes
    // in the range are lost). Reading or writing; the state found is the state left.
    void readIntoCache(std::uint32_t address, std::uint32_t count, nQXHLOG100::tStatus2& status);

private:
    void setUpSPIPort(nQXHLOG100::tStatus2& status);
    // Unmaps the window and releases the port, each on a fresh status merged into status.
    void releaseSPIPort(nQXHLOG100::tStatus2& status);
    void selectReading(nQXHLOG100::tStatus2& status);
    void selectWriting(nQXHLOG100::tStatus2& status);
    // open's and enableWrites' one body: the port set up unless it is (a simulated memory only
    // changes state), then the port's mode for reading or writing.
    void enterState(std::uint32_t state, nQXHLOG100::tStatus2& status);
    std::uint8_t readDeviceByte(std::uint32_t address, nQXHLOG100::tStatus2& status);
    void writeDeviceByte(std::uint32_t address, std::uint8_t value, nQXHLOG100::tStatus2& status);
    void waitWhileBusy(nQXHLOG100::tStatus2& status);
    void writeRegionChecksum(std::uint32_t region, nQXHLOG100::tStatus2& status);
    void rewriteTouchedChecksums(std::uint32_t address, std::uint32_t length, nQXHLOG100::tStatus2& status);
    // -50007 when [address, address + length) passes the memory's end.
    bool beyondMemory(std::uint32_t address, std::uint32_t length, std::uint32_t line, nQXHLOG100::tStatus2& status);
    // -50004 when the memory has no window to reach the chip through.
    bool withoutWindow(nQXHLOG100::tStatus2& status);

    nQXKDX3100::tConfigPortHelper* configPort_;
    nQXKDX3100::tDrevokConfigPortSPI* spiPort_;
    nQXKDX3100::iKDX3BusAccessor* window_;
};

}  // namespace nQXVEXOP100
