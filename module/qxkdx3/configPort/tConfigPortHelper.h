// Owner and arbiter of the DREVOK bridge's configuration ports: reservation of a port in one of its
// five modes (handing out that mode's register map), memory windows in the page region of BAR 0
// through which a port's SPI device shows as memory, FPGA loading and an I2C master. One per bus;
// every public operation holds the helper's recursive mutex for its whole duration.
//
// The maps and accessors handed out stay owned by the helper; a user keeps them from reservation to
// release. Usual order: reserve, map, program the port's map, access the window (moving it with
// setPortMemoryTarget), unmap, release.
#pragma once

#include "qxadub/protons/DREVOK/tDREVOKBridgeWindow.h"
#include "qxquarl/status/tStatus2.h"

#include <cstddef>
#include <cstdint>

namespace nQXKDX3100 {

class iKDX3BusAccessor;
class tADUBMutex;
class tDrevokKDX3BusAccessor;
class tDrevokConfigPort;
class tDrevokConfigPortBitBanging;
class tDrevokConfigPortFPGA;
class tDrevokConfigPortI2C;
class tDrevokConfigPortParallel;
class tDrevokConfigPortSPI;

class tConfigPortHelper {
public:
    // The configuration-port block, the mode register and the window and target registers cover
    // this many ports; a bridge that reports more is served with these.
    static constexpr std::uint8_t kMaxPorts = 8;
    // A role marker that no port holds.
    static constexpr std::uint8_t kNoPort = 255;
    // Windows are made of pages of this many bytes.
    static constexpr std::uint32_t kPageSize = 256;

    // From the platform allocator: null at once when the status holds an error, -50352 when memory
    // is short. Objects made with it are destroyed with the ordinary delete.
    static void* operator new(std::size_t size, nQXHLOG100::tStatus2& status) noexcept;
    static void operator delete(void* memory) noexcept;

    // barBase: kernel address of the mapped BAR 0 (the base of every accessor the helper makes);
    // bridgeWindow: the bus's record of the mapped bridge registers; regionStart and regionEnd: byte
    // offsets in BAR 0 of the page region that windows are taken from (rounded inwards to pages).
    // Saves port 0's four SPI words, builds the port-block map and, per port, an accessor and the
    // five mode maps; the only registers written are the ports' memory targets (to 0). A null BAR
    // base, bridge window or window base reports -50004 and touches nothing. A partly built helper
    // (after an error) is deleted like a whole one.
    tConfigPortHelper(std::uint64_t barBase, const nQXVEXOR100::nQXADUB000::tDREVOKBridgeWindow* bridgeWindow,
                      std::uint32_t regionStart, std::uint32_t regionEnd, nQXHLOG100::tStatus2& status);
    // Takes no lock and does not look at reservations: removes every window (target and window
    // registers cleared), deletes every map and accessor and writes port 0's saved words back.
    ~tConfigPortHelper();
    tConfigPortHelper(const tConfigPortHelper&) = delete;
    tConfigPortHelper& operator=(const tConfigPortHelper&) = delete;

    // Reserve a free port that is capable of the mode, and switch it to that mode. Parallel, FPGA and
    // I2C are roles one port at a time holds; SPI is that role only when exclusive is non-zero. Null
    // and -50150 when the port cannot be had; a reservation whose register writes fail is undone.
    tDrevokConfigPortParallel* reserveParallelPort(std::uint8_t port, nQXHLOG100::tStatus2& status);
    tDrevokConfigPortFPGA* reserveFPGAPort(std::uint8_t port, nQXHLOG100::tStatus2& status);
    tDrevokConfigPortI2C* reserveI2CPort(std::uint8_t port, nQXHLOG100::tStatus2& status);
    tDrevokConfigPortSPI* reserveSPIPort(std::uint8_t port, std::uint32_t exclusive, nQXHLOG100::tStatus2& status);
    tDrevokConfigPortBitBanging* reserveBitBangingPort(std::uint8_t port, nQXHLOG100::tStatus2& status);
    // A reserved port without a window becomes free; its mode stays as it is in the bridge.
    void releasePort(std::uint8_t port, nQXHLOG100::tStatus2& status);

    // A window of at least size bytes (a power of two, 256 or more) at the first free place of the
    // region at or above lowestAddress, for a reserved port without one. Access at window offset x
    // reaches device address target + x. Null and -50150 when there is no room or the bridge does
    // not take the window.
    iKDX3BusAccessor* mapPortMemory(std::uint8_t port, std::uint32_t size, nQXHLOG100::tStatus2& status,
                                    std::uint32_t lowestAddress);
    // Removes the port's window (target and window registers cleared) and frees the pages it was
    // mapped on, as the helper recorded them: what the window register holds meanwhile (a reboot
    // clears it) does not matter.
    void unmapPortMemory(std::uint8_t port, nQXHLOG100::tStatus2& status);
    // Moves the window over the device: deviceAddress (a multiple of 256) shows at window offset 0.
    void setPortMemoryTarget(std::uint8_t port, std::uint32_t deviceAddress, nQXHLOG100::tStatus2& status);

    // FPGA loading through the port that holds the FPGA role: eight bytes of the image per data
    // write; the load of byteCount bytes is started and waited for (-50152 when it does not end).
    void writeFPGAData(std::uint8_t port, std::uint64_t data, nQXHLOG100::tStatus2& status);
    void startFPGALoad(std::uint8_t port, std::uint32_t serial, std::uint32_t byteCount,
                       nQXHLOG100::tStatus2& status);

    // I2C master over the port that holds the I2C role: the device byte is the device's address byte
    // (bit 0 clear); reads add the repeated start with bit 0 set.
    void i2cWrite8(std::uint32_t port, std::uint32_t device, std::uint32_t reg, std::uint32_t value,
                   nQXHLOG100::tStatus2& status);
    void i2cWrite16(std::uint32_t port, std::uint32_t device, std::uint32_t reg, std::uint32_t value,
                    nQXHLOG100::tStatus2& status);
    std::uint8_t i2cRead8(std::uint32_t port, std::uint32_t device, std::uint32_t reg, nQXHLOG100::tStatus2& status);
    std::uint16_t i2cRead16(std::uint32_t port, std::uint32_t device, std::uint32_t reg,
                            nQXHLOG100::tStatus2& status);
    // One byte sent from the command shadow as it stands (start and stop as set there), then the wait
    // and the acknowledge check (-50152 at line 184 without it). Callers hold the mutex.
    void _i2cWriteCommand(std::uint32_t byte, nQXHLOG100::tStatus2& status);
    // Waits while the I2C master is busy (-50152 from the polling wait).
    void _i2cWaitForNotBusy(nQXHLOG100::tStatus2& status);

    // The ports the helper serves (the bridge's count, at most kMaxPorts).
    std::uint8_t getPortCount() const { return portCount_; }

private:
    // Modes as the mode register holds them.
    enum tMode : std::uint32_t { kParallel = 0, kFPGA = 1, kBitBanging = 2, kI2C = 3, kSPI = 4 };
    enum tRole : std::uint8_t { kParallelRole, kI2CRole, kFPGARole, kExclusiveSPIRole, kRoleCount, kNoRole };

    struct tReservation;
    // The pages of the region a port's window was mapped on.
    struct tWindowPages {
        std::uint32_t first;
        std::uint32_t count;
    };
    class tHold;
    bool reserve(std::uint8_t port, const tReservation& kind, std::uint32_t exclusive, nQXHLOG100::tStatus2& status);
    // reserve under the lock, then the port's map of that kind (maps names the helper's array of
    // them); null when refused or entered with an error.
    template <class tMap>
    tMap* reserveMap(std::uint8_t port, const tReservation& kind, std::uint32_t exclusive,
                     tMap** tConfigPortHelper::*maps, nQXHLOG100::tStatus2& status);
    bool isRoleHolder(std::uint32_t port, tRole role) const;
    // The command sequence every I2C operation shares (line: the operation's report of a wrong port).
    std::uint32_t i2cTransfer(std::uint32_t port, std::uint32_t line, std::uint32_t device, std::uint32_t reg,
                              const std::uint8_t* written, std::uint32_t writeCount, std::uint32_t readCount,
                              nQXHLOG100::tStatus2& status);

    void* at(std::uint32_t offset) const;
    std::uint32_t readBridge(std::uint32_t offset) const;
    void writeBridge(std::uint32_t offset, std::uint32_t value) const;
    void destroyPort(std::uint8_t port);

    std::uint32_t savedPort0_[4];
    bool savedPort0Valid_;
    std::uint64_t barBase_;
    const nQXVEXOR100::nQXADUB000::tDREVOKBridgeWindow* bridgeWindow_;
    std::uint32_t regionStart_;
    std::uint32_t regionEnd_;
    std::uint32_t pageCount_;
    std::uint32_t* pageFlags_;
    tDrevokKDX3BusAccessor* configPortAccessor_;
    tDrevokConfigPort* configPort_;
    // Ports served: 0 until construction has ended without an error, so that the operations of a
    // partly built helper refuse every port.
    std::uint8_t portCount_;
    // Entries of the per-port arrays, as allocated (what the destructor walks).
    std::uint8_t portSlots_;
    std::uint32_t* reserved_;
    std::uint8_t markers_[kRoleCount];
    tDrevokKDX3BusAccessor** portAccessors_;
    tDrevokConfigPortBitBanging** bitBangingMaps_;
    tDrevokConfigPortSPI** spiMaps_;
    tDrevokConfigPortParallel** parallelMaps_;
    tDrevokConfigPortI2C** i2cMaps_;
    tDrevokConfigPortFPGA** fpgaMaps_;
    tDrevokKDX3BusAccessor** windowAccessors_;
    tWindowPages* windowPages_;
    tADUBMutex* mutex_;
};

}  // namespace nQXKDX3100
