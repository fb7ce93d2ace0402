/*
 * Lends the bridge's configuration ports to one user at a time, maps the memory behind a port into
 * pages of a BAR region, and runs I2C transfers and FPGA loads. A caller reserves a port in one of
 * five modes and receives the register map of that mode; it may then map a window and set its
 * target, and must unmap the window before it releases the port. I2C and FPGA work is accepted
 * only for the port that holds the matching role marker. Reservations, markers and page flags are
 * shared, and between construction and destruction they change under one mutex. An operation
 * entered with a fatal status returns without touching the hardware.
 */
#include "qxkdx3/configPort/tConfigPortHelper.h"

#include "qxadub/protons/DREVOK/nDREVOKBridge.h"
#include "qxkdx3/platformObject.h"
#include "qxkdx3/tADUBMutex.h"
#include "qxkdx3/tDrevokConfigPort.gen.h"
#include "qxkdx3/tDrevokConfigPortBitBanging.gen.h"
#include "qxkdx3/tDrevokConfigPortFPGA.gen.h"
#include "qxkdx3/tDrevokConfigPortI2C.gen.h"
#include "qxkdx3/tDrevokConfigPortParallel.gen.h"
#include "qxkdx3/tDrevokConfigPortSPI.gen.h"
#include "qxkdx3/tDrevokKDX3BusAccessor.h"
#include "qxkdx3/tHardwarePollingTimer.h"
#include "qxkdx3/tStatusWrangler.h"
#include "qxquarl/status/statusCodes.h"
#include "qxquarl/status/tReportSource.h"

#include <qx/dub/memory.h>
#include <qx/hlog/tTrace.h>

#include <new>
#include <utility>

namespace nQXKDX3100 {
namespace {

using nQXHLOG100::tStatus2;
namespace nStatusCode = nQXQuarl000::nStatusCode;

constexpr nQXQuarl000::tReportSource kSource("qxkdx3/configPort/tConfigPortHelper");

// Report lines.
constexpr std::uint32_t kHelperMemoryLine = 96;
constexpr std::uint32_t kNoBridgeLine = 120;
constexpr std::uint32_t kPageFlagsMemoryLine = 131;
constexpr std::uint32_t kConfigPortMemoryLine = 138;
constexpr std::uint32_t kPortCountLine = 145;
constexpr std::uint32_t kPortArraysMemoryLine = 149;
// Shared by a port's accessor and its five maps, so a report with this line does not tell which of
// the six could not be built.
constexpr std::uint32_t kPortObjectsMemoryLine = 160;
constexpr std::uint32_t kNoAcknowledgeLine = 184;
constexpr std::uint32_t kReserveBitBangingLine = 339;
constexpr std::uint32_t kReserveSPILine = 377;
constexpr std::uint32_t kReserveParallelLine = 420;
constexpr std::uint32_t kReserveI2CLine = 460;
constexpr std::uint32_t kReserveFPGALine = 500;
constexpr std::uint32_t kReleaseLine = 527;
// The four lines of mapPortMemory tell its failures apart where the code does not: 570 is a port
// in the wrong state, 607 no free run of pages, 615 a window the bridge did not enable, 625 a
// failure to build the accessor.
constexpr std::uint32_t kMapStateLine = 570;
constexpr std::uint32_t kNoRoomLine = 607;
constexpr std::uint32_t kWindowRefusedLine = 615;
constexpr std::uint32_t kWindowMemoryLine = 625;
constexpr std::uint32_t kUnmapStateLine = 661;
constexpr std::uint32_t kPageNotInUseLine = 706;
constexpr std::uint32_t kTargetStateLine = 727;
constexpr std::uint32_t kTargetWindowLine = 735;
constexpr std::uint32_t kI2CWrite8Line = 760;
constexpr std::uint32_t kI2CWrite16Line = 791;
constexpr std::uint32_t kI2CRead8Line = 826;
constexpr std::uint32_t kI2CRead16Line = 865;
constexpr std::uint32_t kFPGALoadLine = 916;
constexpr std::uint32_t kFPGADataLine = 942;

// Bridge registers, from the bridge's description.
namespace nBridge = nQXVEXOR100::nQXADUB000::nDREVOKBridge;
constexpr std::uint32_t kPortCountRegister = nBridge::kPortCount;
constexpr std::uint32_t kWindowRegisters = nBridge::kPortMemoryWindow;  // + 4 * port
constexpr std::uint32_t kTargetRegisters = nBridge::kPortMemoryTarget;  // + 4 * port
constexpr std::uint32_t kConfigPortBlock = nBridge::kConfigPortBlock;
constexpr std::uint32_t kPortBlocks = nBridge::kPortBlocks;  // + 16 * port
// One size serves the five kinds of map, because a port has a single accessor over its block and
// its maps are all built on that accessor.
constexpr std::uint32_t kPortBlockSize = tDrevokConfigPortSPI::kWindowSize;
// A window register's value is the or of three parts: the size as a power of two, this enable bit
// and the window's offset. The parts must not overlap; the offset is a multiple of the page size,
// which keeps its low bits clear.
constexpr std::uint32_t kWindowEnabled = nBridge::kPortWindowEnabled;
constexpr std::uint32_t kWindowSizeBits = nBridge::kPortWindowSizeMask;
// As a power of two: 2^8 = 256 bytes, which is also what a request for 0 bytes or 1 byte gets.
constexpr std::uint32_t kSmallestWindowLog2 = 8;

// A port's capability field of each mode, its mode field, and the active-port fields of the roles.
using tCapabilities = tDrevokConfigPort::tConfigurationPortsCapabilityRegister;
using tPortModes = tDrevokConfigPort::tConfigurationPortsModeRegister;
using tActivePorts = tDrevokConfigPort::tConfigurationActivePortRegister;
// These are field positions within one port's share of the capability register; reserve combines
// them with the port number through portField.
constexpr std::uint32_t kParallelCapability = tCapabilities::kParallelInPort;
constexpr std::uint32_t kFPGACapability = tCapabilities::kFPGAInPort;
constexpr std::uint32_t kSPICapability = tCapabilities::kSPIInPort;
constexpr std::uint32_t kI2CCapability = tCapabilities::kI2CInPort;
constexpr std::uint32_t kBitBangingCapability = tCapabilities::kBitBangingInPort;

// The I2C status bits the master's steps test: the byte received, the acknowledge of the byte sent,
// busy.
using tI2CReadData = tDrevokConfigPort::tI2CReadDataStatusRegister;
constexpr std::uint32_t kI2CReceivedByte = tI2CReadData::fieldMask(tI2CReadData::kReceivedByteField);
constexpr std::uint32_t kI2CAcknowledged = tI2CReadData::fieldMask(tI2CReadData::kAcknowledgedField);
constexpr std::uint32_t kI2CBusy = tI2CReadData::fieldMask(tI2CReadData::kBusyField);
// A value sent is split into bytes; the device byte carries the read bit in a read phase.
constexpr std::uint32_t kByteBits = 0xFF;
// Or-ed into the device byte, so callers pass the address already in the upper seven bits with bit
// 0 clear: 0xA0 is sent as 0xA0 to write and as 0xA1 to read.
constexpr std::uint32_t kI2CReadBit = 1;

// The load status has no field of its own for its done bit (bit 2 of its field 1).
constexpr std::uint64_t kFPGALoadDone = 0x4;

// Objects of the helper come from the platform allocator, built in place.
template <typename T, typename... tArgs> T* make(tStatus2& status, std::uint32_t line, tArgs&&... args) {
    return makePlatformObject<T>(status, kSource, line, std::forward<tArgs>(args)...);
}

// Takes the pointer by reference. unmapPortMemory relies on finding it null afterwards, since a
// non-null entry in windowAccessors_ means that the port still has a window.
template <typename T> void destroy(T*& object) { destroyPlatformObject(object); }

// Zero-filled; null without a report for 0 entries.
template <typename T> T* makeArray(std::uint32_t count, bool& failed) {
    // The failure flag is sticky: once one allocation has failed the later calls allocate nothing,
    // so the constructor can make all its port arrays in a row and test the flag once.
    if (count == 0 || failed) return nullptr;
    T* entries = static_cast<T*>(_memNewUsingCRT(sizeof(T) * count, 4, nullptr));
    if (entries == nullptr) failed = true;
    return entries;
}

// Frees the storage of the array only. Objects that its entries point to must be destroyed first,
// which destroyPort does.
template <typename T> void freeArray(T*& entries) {
    _memDelete(entries);
    entries = nullptr;
}

}  // namespace

// What distinguishes the five kinds of reservation.
struct tConfigPortHelper::tReservation {
    // The value written to the port's mode field when the reservation succeeds.
    tMode mode;
    std::uint32_t capability;
    void (tActivePorts::*setActivePort)(std::uint32_t, tStatus2*);  // null: the kind has no active port
    // The marker that limits this kind to one port at a time; kNoRole leaves the number of ports
    // open.
    tRole role;
    // Reported when the reservation is refused, so the line names the kind that was asked for.
    std::uint32_t line;
};

// The mutex for the duration of a public operation. A helper whose construction failed may have no
// mutex; it serves no port, so its operations refuse before they touch anything shared.
class tConfigPortHelper::tHold {
public:
    explicit tHold(tADUBMutex* mutex) : mutex_(mutex) {
        if (mutex_ != nullptr) mutex_->lock();
    }
    ~tHold() {
        if (mutex_ != nullptr) mutex_->unlock();
    }
    tHold(const tHold&) = delete;
    tHold& operator=(const tHold&) = delete;

private:
    tADUBMutex* mutex_;
};

// Being noexcept, a null result makes the new expression skip the constructor and yield null. A
// caller with a fatal status therefore gets no helper, and nothing is built.
void* tConfigPortHelper::operator new(std::size_t size, tStatus2& status) noexcept {
    if (status.isFatal()) return nullptr;
    void* memory = _memNewUsingCRT(size, 4, nullptr);
    if (memory == nullptr) kSource.report(status, nStatusCode::kOutOfMemory, kHelperMemoryLine);
    return memory;
}

void tConfigPortHelper::operator delete(void* memory) noexcept { _memDelete(memory); }

// Builds in stages and returns at the first failure, leaving the rest null or zero for the
// destructor to cope with. portCount_ is set as the very last step, so after any failure it is
// still 0 and each port number fails the range test of the public operations.
tConfigPortHelper::tConfigPortHelper(std::uint64_t barBase,
                                     const nQXVEXOR100::nQXADUB000::tDREVOKBridgeWindow* bridgeWindow,
                                     std::uint32_t regionStart, std::uint32_t regionEnd, tStatus2& status)
    : savedPort0_{}, savedPort0Valid_(false), barBase_(barBase), bridgeWindow_(bridgeWindow),
      regionStart_(regionStart), regionEnd_(regionEnd), pageCount_(0), pageFlags_(nullptr),
      configPortAccessor_(nullptr), configPort_(nullptr), portCount_(0), portSlots_(0),
      reserved_(nullptr), markers_{kNoPort, kNoPort, kNoPort, kNoPort}, portAccessors_(nullptr),
      bitBangingMaps_(nullptr), spiMaps_(nullptr), parallelMaps_(nullptr), i2cMaps_(nullptr), fpgaMaps_(nullptr),
      windowAccessors_(nullptr), windowPages_(nullptr), mutex_(nullptr) {
    // savedPort0Valid_ is still false here, which keeps the destructor from writing to the bridge.
    if (status.isFatal()) return;
    // Without the bridge's registers there is nothing to arbitrate; the helper serves no port.
    if (barBase_ == 0 || bridgeWindow_ == nullptr || bridgeWindow_->base == nullptr) {
        kSource.report(status, nStatusCode::kMissingObject, kNoBridgeLine);
        return;
    }

    // The four words of port 0's register block are kept before anything here writes to the
    // bridge, so that the destructor can put them back.
    for (std::uint32_t i = 0; i < 4; ++i) savedPort0_[i] = readBridge(kPortBlocks + 4 * i);
    savedPort0Valid_ = true;

    // The region shrinks to whole pages: the start is rounded up, the end down. Were a page 0x1000
    // bytes, a region from 0x1234 to 0x5678 would become 0x2000 to 0x5000, or 3 pages. The sum is
    // 64 bits wide, so a start near the top of the 32-bit range does not wrap to 0.
    const std::uint64_t start = (std::uint64_t{regionStart} + kPageSize - 1) & ~std::uint64_t{kPageSize - 1};
    const std::uint64_t end = regionEnd & ~(kPageSize - 1);
    regionStart_ = static_cast<std::uint32_t>(start);
    regionEnd_ = static_cast<std::uint32_t>(end);
    // A region smaller than a page can end up with its end below its start; the comparison makes
    // that 0 pages instead of a huge unsigned difference.
    pageCount_ = end > start ? static_cast<std::uint32_t>((end - start) / kPageSize) : 0;
    bool failed = false;
    pageFlags_ = makeArray<std::uint32_t>(pageCount_, failed);
    if (failed) {
        pageCount_ = 0;
        kSource.report(status, nStatusCode::kOutOfMemory, kPageFlagsMemoryLine);
        return;
    }

    configPortAccessor_ =
        make<tDrevokKDX3BusAccessor>(status, kConfigPortMemoryLine, at(kConfigPortBlock),
                                     tDrevokConfigPort::kWindowSize, tDrevokConfigPort::kFlushOffset, &status);
    configPort_ = make<tDrevokConfigPort>(status, kConfigPortMemoryLine, configPortAccessor_, &status);
    if (status.isFatal() || configPort_ == nullptr) return;

    std::uint32_t count = readBridge(kPortCountRegister) >> nBridge::kPortCountShift;
    if (count > kMaxPorts) {
        nQXHLOG100::tTrace::getInstance()
            .startLine("warning", nQXQuarl000::kComponentName, kSource.getPath(), kPortCountLine,
                       nQXHLOG100::kTraceLinePlain)
            .putf("the bridge reports %u configuration ports; serving %u", count, kMaxPorts)
            .endl();
        count = kMaxPorts;
    }
    // A bridge that reports 0 ports gets null arrays and no failure; construction then completes
    // with a helper that serves no port.
    reserved_ = makeArray<std::uint32_t>(count, failed);
    portAccessors_ = makeArray<tDrevokKDX3BusAccessor*>(count, failed);
    bitBangingMaps_ = makeArray<tDrevokConfigPortBitBanging*>(count, failed);
    spiMaps_ = makeArray<tDrevokConfigPortSPI*>(count, failed);
    parallelMaps_ = makeArray<tDrevokConfigPortParallel*>(count, failed);
    i2cMaps_ = makeArray<tDrevokConfigPortI2C*>(count, failed);
    fpgaMaps_ = makeArray<tDrevokConfigPortFPGA*>(count, failed);
    windowAccessors_ = makeArray<tDrevokKDX3BusAccessor*>(count, failed);
    windowPages_ = makeArray<tWindowPages>(count, failed);
    if (failed) {
        kSource.report(status, nStatusCode::kOutOfMemory, kPortArraysMemoryLine);
        return;
    }
    // Set only once all the arrays exist, because the destructor visits this many entries in them.
    // It differs from portCount_, which counts the ports being served: a failure in the loop below
    // leaves portSlots_ at its full value and portCount_ at 0.
    portSlots_ = static_cast<std::uint8_t>(count);

    for (std::uint8_t p = 0; p < portSlots_; ++p) {
        // No port starts with a device address left over from earlier use.
        writeBridge(kTargetRegisters + 4 * p, 0);
        reserved_[p] = 0;
        void* block = at(kPortBlocks + kPortBlockSize * p);
        portAccessors_[p] = make<tDrevokKDX3BusAccessor>(status, kPortObjectsMemoryLine, block, kPortBlockSize,
                                                         tDrevokConfigPortSPI::kFlushOffset, &status);
        // The entries not yet reached are still null from makeArray, which is how destroyPort can
        // tell that they have no window.
        if (status.isFatal() || portAccessors_[p] == nullptr) return;
        tDrevokKDX3BusAccessor* accessor = portAccessors_[p];
        // The five maps are views of the same registers through one accessor. Only the one that
        // matches the reserved mode is handed out, so two of them are not in use on a port at
        // once.
        bitBangingMaps_[p] = make<tDrevokConfigPortBitBanging>(status, kPortObjectsMemoryLine, accessor, &status);
        spiMaps_[p] = make<tDrevokConfigPortSPI>(status, kPortObjectsMemoryLine, accessor, &status);
        parallelMaps_[p] = make<tDrevokConfigPortParallel>(status, kPortObjectsMemoryLine, accessor, &status);
        i2cMaps_[p] = make<tDrevokConfigPortI2C>(status, kPortObjectsMemoryLine, accessor, &status);
        fpgaMaps_[p] = make<tDrevokConfigPortFPGA>(status, kPortObjectsMemoryLine, accessor, &status);
        windowAccessors_[p] = nullptr;
        windowPages_[p] = tWindowPages{0, 0};
        if (status.isFatal() || bitBangingMaps_[p] == nullptr || spiMaps_[p] == nullptr ||
            parallelMaps_[p] == nullptr || i2cMaps_[p] == nullptr || fpgaMaps_[p] == nullptr)
            return;
    }

    // The abstraction layer's short record: a failure arrives without component, file or line.
    tStatusWrangler wrangler(&status);
    mutex_ = new (wrangler.record()) tADUBMutex(wrangler.record());
    if (wrangler.isFatal()) {
        // A mutex without its kernel mutex cannot be taken.
        delete mutex_;
        mutex_ = nullptr;
        return;
    }
    // Opens the helper for use: from here on port numbers below this count pass the range tests.
    portCount_ = portSlots_;
}

// No operation may be running or start later, as the mutex goes first and nothing below takes it.
// The order then runs from the ports to the configuration block, and the saved registers of port 0
// come last, when no object built over them remains.
tConfigPortHelper::~tConfigPortHelper() {
    delete mutex_;
    mutex_ = nullptr;
    portCount_ = 0;
    // The decrement sits in the test, so p runs from portSlots_ - 1 down to 0 and the loop ends
    // properly although p is unsigned; with 0 slots the body does not run.
    for (std::uint8_t p = portSlots_; p-- > 0;) destroyPort(p);
    freeArray(reserved_);
    freeArray(portAccessors_);
    freeArray(bitBangingMaps_);
    freeArray(spiMaps_);
    freeArray(parallelMaps_);
    freeArray(i2cMaps_);
    freeArray(fpgaMaps_);
    freeArray(windowAccessors_);
    freeArray(windowPages_);
    portSlots_ = 0;
    destroy(configPort_);
    destroy(configPortAccessor_);
    freeArray(pageFlags_);
    if (savedPort0Valid_) {
        for (std::uint32_t i = 0; i < 4; ++i) writeBridge(kPortBlocks + 4 * i, savedPort0_[i]);
    }
    bridgeWindow_ = nullptr;
}

// Takes down one port in the reverse order of its construction. The accessor goes last because the
// five maps were built on it. The window registers are written only if the port still has a
// window.
void tConfigPortHelper::destroyPort(std::uint8_t p) {
    if (windowAccessors_ != nullptr && windowAccessors_[p] != nullptr) {
        destroy(windowAccessors_[p]);
        writeBridge(kTargetRegisters + 4 * p, 0);
        // A window left enabled would keep showing the device over pages the helper no longer owns.
        writeBridge(kWindowRegisters + 4 * p, 0);
    }
    if (fpgaMaps_ != nullptr) destroy(fpgaMaps_[p]);
    if (i2cMaps_ != nullptr) destroy(i2cMaps_[p]);
    if (parallelMaps_ != nullptr) destroy(parallelMaps_[p]);
    if (spiMaps_ != nullptr) destroy(spiMaps_[p]);
    if (bitBangingMaps_ != nullptr) destroy(bitBangingMaps_[p]);
    if (portAccessors_ != nullptr) destroy(portAccessors_[p]);
}

// Gives the address of a register block or window for the accessors built over it. Single bridge
// registers do not go this way: readBridge and writeBridge use the base of bridgeWindow_.
void* tConfigPortHelper::at(std::uint32_t offset) const {
    return reinterpret_cast<void*>(static_cast<std::uintptr_t>(barBase_ + offset));
}

std::uint32_t tConfigPortHelper::readBridge(std::uint32_t offset) const {
    return nQXVEXOR100::nQXADUB000::nDREVOKBridge::read32(bridgeWindow_->base, offset);
}

void tConfigPortHelper::writeBridge(std::uint32_t offset, std::uint32_t value) const {
    nQXVEXOR100::nQXADUB000::nDREVOKBridge::write32(bridgeWindow_->base, offset, value);
}

// ---- Reservation ---------------------------------------------------------------------------------

template <class tMap>
tMap* tConfigPortHelper::reserveMap(std::uint8_t port, const tReservation& kind, std::uint32_t exclusive,
                                    tMap** tConfigPortHelper::*maps, tStatus2& status) {
    // One body serves the five kinds: the caller's member pointer selects the array of maps from
    // which the result is taken.
    if (status.isFatal()) return nullptr;
    tHold hold(mutex_);
    // The map is one of those built by the constructor and stays owned by the helper, so the
    // caller must not delete it. A refusal returns null with the reason in the status.
    return reserve(port, kind, exclusive, status) ? (this->*maps)[port] : nullptr;
}

// Decides whether the port can be taken and switches it over. The caller must hold the mutex,
// since the tests and the bookkeeping at the end have to be one step for other threads.
bool tConfigPortHelper::reserve(std::uint8_t port, const tReservation& kind, std::uint32_t exclusive,
                                tStatus2& status) {
    const bool exclusiveSPI = kind.mode == kSPI && exclusive != 0;
    // The range test comes first because the next one indexes reserved_ with the port. The status
    // is tested right after the capability read, so a read that failed refuses the port whatever
    // value it gave. An exclusive SPI request is turned away only by another exclusive one, not by
    // ordinary SPI reservations.
    if (port >= portCount_ || reserved_[port] != 0 || (kind.role != kNoRole && markers_[kind.role] != kNoPort) ||
        configPort_->ConfigurationPortsCapabilityRegister.readField(tCapabilities::portField(port, kind.capability),
                                                                    &status) == 0 ||
        status.isFatal() || (exclusiveSPI && markers_[kExclusiveSPIRole] != kNoPort)) {
        kSource.report(status, nStatusCode::kInvalidArgument, kind.line);
        return false;
    }

    configPort_->ConfigurationPortsModeRegister.writeField(tPortModes::portField(port, tPortModes::kModeInPort),
                                                           kind.mode, &status, false);
    // SPI and bit-banging have no active-port field; for the other three kinds the register must
    // also name the port that now plays the role.
    if (kind.setActivePort != nullptr) {
        auto& active = configPort_->ConfigurationActivePortRegister;
        (active.*kind.setActivePort)(port, &status);
        active.flush(&status, false);
    }
    configPortAccessor_->flush();
    // The port stays free when its switch-over failed.
    if (status.isFatal()) return false;

    // The bookkeeping changes only here, after the last step that can fail, so the failure return
    // above has nothing to undo in it.
    reserved_[port] = 1;
    if (kind.role != kNoRole) markers_[kind.role] = port;
    if (exclusiveSPI) markers_[kExclusiveSPIRole] = port;
    return true;
}

tDrevokConfigPortParallel* tConfigPortHelper::reserveParallelPort(std::uint8_t port, tStatus2& status) {
    // The role admits one parallel port at a time, in step with the single active-port field that
    // the setter fills.
    static constexpr tReservation kKind{kParallel, kParallelCapability, &tActivePorts::setParallelPort, kParallelRole,
                                        kReserveParallelLine};
    return reserveMap(port, kKind, 0, &tConfigPortHelper::parallelMaps_, status);
}

tDrevokConfigPortFPGA* tConfigPortHelper::reserveFPGAPort(std::uint8_t port, tStatus2& status) {
    static constexpr tReservation kKind{kFPGA, kFPGACapability, &tActivePorts::setFPGAPort, kFPGARole,
                                        kReserveFPGALine};
    return reserveMap(port, kKind, 0, &tConfigPortHelper::fpgaMaps_, status);
}

tDrevokConfigPortI2C* tConfigPortHelper::reserveI2CPort(std::uint8_t port, tStatus2& status) {
    static constexpr tReservation kKind{kI2C, kI2CCapability, &tActivePorts::setI2CPort, kI2CRole, kReserveI2CLine};
    return reserveMap(port, kKind, 0, &tConfigPortHelper::i2cMaps_, status);
}

tDrevokConfigPortSPI* tConfigPortHelper::reserveSPIPort(std::uint8_t port, std::uint32_t exclusive,
                                                        tStatus2& status) {
    // With no role, several ports can be SPI ports at once. Exclusive use is tracked separately,
    // by the marker that reserve sets when the argument is nonzero.
    static constexpr tReservation kKind{kSPI, kSPICapability, nullptr, kNoRole, kReserveSPILine};
    return reserveMap(port, kKind, exclusive, &tConfigPortHelper::spiMaps_, status);
}

tDrevokConfigPortBitBanging* tConfigPortHelper::reserveBitBangingPort(std::uint8_t port, tStatus2& status) {
    static constexpr tReservation kKind{kBitBanging, kBitBangingCapability, nullptr, kNoRole, kReserveBitBangingLine};
    return reserveMap(port, kKind, 0, &tConfigPortHelper::bitBangingMaps_, status);
}

// Changes only the bookkeeping: the port's mode and the active-port fields stay as they are in the
// bridge until a later reservation writes them.
void tConfigPortHelper::releasePort(std::uint8_t port, tStatus2& status) {
    if (status.isFatal()) return;
    tHold hold(mutex_);
    // A port with a window is refused. Were it released, unmapPortMemory would no longer accept
    // it, and the pages of the window would stay taken.
    if (port >= portCount_ || reserved_[port] == 0 || windowAccessors_[port] != nullptr) {
        kSource.report(status, nStatusCode::kInvalidArgument, kReleaseLine);
        return;
    }
    reserved_[port] = 0;
    for (std::uint8_t& marker : markers_) {
        if (marker == port) {
            marker = kNoPort;
            // A port holds at most one marker: the kinds with a role are never SPI, and only SPI
            // can set the exclusive marker.
            break;
        }
    }
}

// ---- Memory windows ------------------------------------------------------------------------------

iKDX3BusAccessor* tConfigPortHelper::mapPortMemory(std::uint8_t port, std::uint32_t size, tStatus2& status,
                                                   std::uint32_t lowestAddress) {
    if (status.isFatal()) return nullptr;
    tHold hold(mutex_);
    if (port >= portCount_ || reserved_[port] == 0 || windowAccessors_[port] != nullptr) {
        kSource.report(status, nStatusCode::kInvalidArgument, kMapStateLine);
        return nullptr;
    }

    // Rounds the size up to a power of two: 300 bytes give 9, a window of 512, and 256 or less
    // gives 8. The 64-bit shift lets the loop end for sizes above 2^31, where log2 reaches 32.
    std::uint32_t log2 = kSmallestWindowLog2;
    while ((std::uint64_t{1} << log2) < size) ++log2;
    const std::uint64_t windowSize = std::uint64_t{1} << log2;
    const std::uint64_t pages = windowSize / kPageSize;

    // The search counts pages from the start of the region, while lowestAddress is an offset of
    // the same kind as regionStart_, so it is converted and rounded up. Were a page 0x1000 bytes,
    // a region at 0x2000 and a lowest address of 0x3800 would give page 2, at 0x4000.
    std::uint64_t first = 0;
    if (regionStart_ < lowestAddress) {
        first = (std::uint64_t{lowestAddress} - regionStart_ + kPageSize - 1) / kPageSize;
        // A lowest address past the region leaves nothing to search, and the request ends as one
        // without room.
        if (first > pageCount_) first = pageCount_;
    }
    // First fit; the region's last page is never part of a window.
    bool found = false;
    // With 8 pages and a window of 4, the starts tried are 0 to 3, so the highest page used is 6.
    // A run that meets a taken page is dropped and the next start is one page further on.
    for (; first + pages < pageCount_; ++first) {
        found = true;
        for (std::uint64_t page = first; page < first + pages; ++page) {
            if (pageFlags_[page] != 0) {
                found = false;
                break;
            }
        }
        if (found) break;
    }
    if (!found) {
        kSource.report(status, nStatusCode::kInvalidArgument, kNoRoomLine);
        return nullptr;
    }

    const std::uint32_t windowOffset = regionStart_ + static_cast<std::uint32_t>(kPageSize * first);
    const std::uint32_t windowRegister = kWindowRegisters + 4u * port;
    writeBridge(windowRegister, (log2 & kWindowSizeBits) | kWindowEnabled | windowOffset);
    // The bridge decides whether the window opens, so the enable bit is read back. No page is
    // marked yet, and a refusal leaves the page flags as they were.
    if ((readBridge(windowRegister) & kWindowEnabled) == 0) {
        kSource.report(status, nStatusCode::kInvalidArgument, kWindowRefusedLine);
        return nullptr;
    }

    tDrevokKDX3BusAccessor* window =
        make<tDrevokKDX3BusAccessor>(status, kWindowMemoryLine, at(windowOffset), windowSize, 0, &status);
    if (status.isFatal()) {
        destroy(window);
        // Without an accessor nobody could use or unmap the window, so it is switched off again
        // before the pages are offered to others.
        writeBridge(windowRegister, 0);
        return nullptr;
    }
    // The pages are claimed only when the window is open and has its accessor; the returns above
    // therefore have no flags to clear.
    for (std::uint64_t page = first; page < first + pages; ++page) pageFlags_[page] = 1;
    windowAccessors_[port] = window;
    windowPages_[port] = tWindowPages{static_cast<std::uint32_t>(first), static_cast<std::uint32_t>(pages)};
    return window;
}

// The inverse of mapPortMemory. The window is closed in the bridge before its accessor is
// destroyed and its pages are freed, and the reservation of the port remains. The accessor that
// the caller got from mapPortMemory must not be used afterwards.
void tConfigPortHelper::unmapPortMemory(std::uint8_t port, tStatus2& status) {
    if (status.isFatal()) return;
    tHold hold(mutex_);
    if (port >= portCount_ || reserved_[port] == 0 || windowAccessors_[port] == nullptr) {
        kSource.report(status, nStatusCode::kInvalidArgument, kUnmapStateLine);
        return;
    }
    // The pages are those this helper took, whatever the window register holds now: a bridge reboot
    // clears it, and a range rebuilt from it would free another window's pages, or none.
    const tWindowPages pages = windowPages_[port];
    writeBridge(kTargetRegisters + 4u * port, 0);
    // The window goes too: its pages may next be mapped for another port, and the bridge must no
    // longer show this port's device there.
    writeBridge(kWindowRegisters + 4u * port, 0);
    destroy(windowAccessors_[port]);
    windowPages_[port] = tWindowPages{0, 0};
    for (std::uint64_t page = pages.first; page < std::uint64_t{pages.first} + pages.count; ++page) {
        // The flags are checked against the record, and the loop stops at the first page that does
        // not agree. The window and its accessor are gone by then, so the port can still be
        // released.
        if (page >= pageCount_ || pageFlags_[page] == 0) {
            kSource.report(status, nStatusCode::kInvalidArgument, kPageNotInUseLine);
            return;
        }
        pageFlags_[page] = 0;
    }
}

void tConfigPortHelper::setPortMemoryTarget(std::uint8_t port, std::uint32_t deviceAddress, tStatus2& status) {
    if (status.isFatal()) return;
    tHold hold(mutex_);
    // The device address must lie on a page boundary: any bit below the page size refuses the call
    // before the bridge is touched.
    if (port >= portCount_ || reserved_[port] == 0 || windowAccessors_[port] == nullptr ||
        (deviceAddress & (kPageSize - 1)) != 0) {
        kSource.report(status, nStatusCode::kInvalidArgument, kTargetStateLine);
        return;
    }
    // An accessor only shows that the window was opened once. The bridge can lose the register in
    // a reboot, so the enable bit is read from the hardware before a target is set.
    if ((readBridge(kWindowRegisters + 4u * port) & kWindowEnabled) == 0) {
        kSource.report(status, nStatusCode::kInvalidArgument, kTargetWindowLine);
        return;
    }
    writeBridge(kTargetRegisters + 4u * port, deviceAddress);
}

// ---- FPGA loading --------------------------------------------------------------------------------

bool tConfigPortHelper::isRoleHolder(std::uint32_t port, tRole role) const {
    // The range test matters for more than bad ports: without it a caller who passes kNoPort would
    // match the marker of a role that nobody holds.
    return port < portCount_ && markers_[role] == port;
}

void tConfigPortHelper::writeFPGAData(std::uint8_t port, std::uint64_t data, tStatus2& status) {
    if (status.isFatal()) return;
    tHold hold(mutex_);
    if (!isRoleHolder(port, kFPGARole)) {
        kSource.report(status, nStatusCode::kInvalidArgument, kFPGADataLine);
        return;
    }
    // Goes straight to the accessor as one 64-bit write, without passing through the register map
    // that startFPGALoad uses.
    configPortAccessor_->write64(tDrevokConfigPort::tFPGALoadingDataRegister::kOffset, data, &status);
}

void tConfigPortHelper::startFPGALoad(std::uint8_t port, std::uint32_t serial, std::uint32_t byteCount,
                                      tStatus2& status) {
    if (status.isFatal()) return;
    tHold hold(mutex_);
    if (!isRoleHolder(port, kFPGARole)) {
        kSource.report(status, nStatusCode::kInvalidArgument, kFPGALoadLine);
        return;
    }
    // The mode and the byte count are flushed before the start bit is written, because the load
    // must begin with both in place. The mutex stays held until the wait ends, so other operations
    // of the helper wait as well.
    tDrevokConfigPort& map = *configPort_;
    // Only bit 0 of the argument counts: 1 and 3 select serial loading, 2 does not.
    map.FPGALoadingModeRegister.setSerialFPGA(serial & 1, &status);
    map.FPGALoadingModeRegister.flush(&status, false);
    map.FPGALoadingByteCountRegister.setRegister(byteCount, &status);
    map.FPGALoadingByteCountRegister.flush(&status, false);
    map.FPGALoadingControlRegister.writeField(tDrevokConfigPort::tFPGALoadingControlRegister::kStartLoadField, 1,
                                              &status, false);
    if (status.isFatal()) return;
    tHardwarePollingTimer wait;
    wait.waitUntil(
        [&] {
            map.FPGALoadStatusRegister.refresh(&status);
            // The wait also ends when the status turns fatal; a register that cannot be read would
            // otherwise be polled again to no purpose.
            return status.isFatal() || (map.FPGALoadStatusRegister.shadow & kFPGALoadDone) != 0;
        },
        status);
}

// ---- I2C master ----------------------------------------------------------------------------------

namespace {

// A transfer whose start went out ends with a stop also when a step failed before the last command,
// which would have carried it: otherwise the bus stays held. The stop goes with the command that
// receives a byte, which after a byte the device did not acknowledge puts only the stop on the bus.
// On a fresh status, merged into the caller's, whose error stands.
template <typename tCommand> void endFailedTransfer(tConfigPortHelper& helper, tCommand& command, tStatus2& status) {
    // The caller's status is already fatal, and under it _i2cWaitForNotBusy would return at once,
    // so the stop would not be waited for.
    tStatus2 local;
    command.setRegister(0, &local);
    command.setSendStop(1, &local);
    command.flush(&local, true);
    // Takes no lock of its own, which is right here: i2cTransfer still holds the mutex.
    helper._i2cWaitForNotBusy(local);
    status.assign(local);
}

}  // namespace

// Polls until the master is idle. The caller must hold the mutex. The last refresh stays in the
// shadow of the read register, and i2cTransfer takes each received byte from there without reading
// again.
void tConfigPortHelper::_i2cWaitForNotBusy(tStatus2& status) {
    if (status.isFatal()) return;
    auto& readData = configPort_->I2CReadDataStatusRegister;
    tHardwarePollingTimer wait;
    wait.waitUntil(
        [&] {
            readData.refresh(&status);
            return status.isFatal() || (readData.shadow & kI2CBusy) == 0;
        },
        status);
}

// Sends one byte and requires its acknowledge. The caller prepares the command register first,
// clearing it and setting start or stop as needed; this adds the byte and the transmit bit. After
// an error it sends nothing, so the steps that follow a failed one in a transfer fall through.
void tConfigPortHelper::_i2cWriteCommand(std::uint32_t byte, tStatus2& status) {
    if (status.isFatal()) return;
    auto& command = configPort_->I2CCommandRegister;
    command.setByte(byte, &status);
    command.setTransmit(1, &status);
    command.flush(&status, true);
    _i2cWaitForNotBusy(status);
    if (status.isFatal()) return;
    auto& readData = configPort_->I2CReadDataStatusRegister;
    readData.refresh(&status);
    // The acknowledge bit is meaningful only once the master is idle, hence the wait before it. A
    // device that does not answer is reported as a hardware timeout.
    if ((readData.shadow & kI2CAcknowledged) == 0)
        kSource.report(status, nStatusCode::kHardwareTimeout, kNoAcknowledgeLine);
}

// Every I2C operation is one transfer: a start with the device byte, the register byte, then either
// the bytes written (the last one with a stop), or a repeated start with the read bit and the bytes
// received (each acknowledged but the last, which carries the stop). The bytes received are returned
// with the first in the high position.
std::uint32_t tConfigPortHelper::i2cTransfer(std::uint32_t port, std::uint32_t line, std::uint32_t device,
                                             std::uint32_t reg, const std::uint8_t* written, std::uint32_t writeCount,
                                             std::uint32_t readCount, tStatus2& status) {
    if (status.isFatal()) return 0;
    tHold hold(mutex_);
    if (!isRoleHolder(port, kI2CRole)) {
        kSource.report(status, nStatusCode::kInvalidArgument, line);
        return 0;
    }
    auto& command = configPort_->I2CCommandRegister;
    // For a 16-bit read of register 0x10 at device 0xA0 the bus carries start, 0xA0, 0x10, start
    // again, 0xA1, then two bytes from the device and a stop.
    command.setRegister(0, &status);
    command.setSendStart(1, &status);
    _i2cWriteCommand(device, status);
    // Clearing the command drops the start bit of the device byte; left set, it would put another
    // start before the register byte.
    command.setRegister(0, &status);
    _i2cWriteCommand(reg, status);
    bool failedBeforeStop = false;
    std::uint32_t received = 0;
    // Reading and writing exclude each other, and the one that applies needs a count of at least
    // 1, since the stop travels with the last byte. The callers below pass 1 or 2.
    if (readCount == 0) {
        for (std::uint32_t i = 0; i < writeCount; ++i) {
            const bool last = i + 1 == writeCount;
            // Sampled just before the command that carries the stop. An error from earlier means
            // this command will not go out, so a separate stop is needed; an error of the command
            // itself comes after its stop was sent, and a second one would be wrong.
            if (last) failedBeforeStop = status.isFatal();
            command.setRegister(0, &status);
            if (last) command.setSendStop(1, &status);
            _i2cWriteCommand(written[i], status);
        }
    } else {
        command.setRegister(0, &status);
        command.setSendStart(1, &status);
        _i2cWriteCommand(device | kI2CReadBit, status);
        auto& readData = configPort_->I2CReadDataStatusRegister;
        for (std::uint32_t i = 0; i < readCount; ++i) {
            const bool last = i + 1 == readCount;
            if (last) failedBeforeStop = status.isFatal();
            // A command without the transmit bit receives a byte.
            command.setRegister(0, &status);
            // In I2C the receiver leaves the last byte unacknowledged, which tells the device to
            // let go of the data line so that the master can form the stop.
            if (last) command.setSendStop(1, &status);
            else command.setAcknowledgeReceived(1, &status);
            command.flush(&status, true);
            _i2cWaitForNotBusy(status);
            // Bytes 0x12 and 0x34 give 0x12 after the first pass and 0x1234 after the second.
            // After an error the result has no meaning, and the caller must go by the status.
            received = received << 8 | (readData.shadow & kI2CReceivedByte);
        }
    }
    if (failedBeforeStop) endFailedTransfer(*this, command, status);
    return received;
}

void tConfigPortHelper::i2cWrite8(std::uint32_t port, std::uint32_t device, std::uint32_t reg, std::uint32_t value,
                                  tStatus2& status) {
    // Bits above the low eight are dropped: 0x1FF is sent as 0xFF.
    const std::uint8_t bytes[] = {static_cast<std::uint8_t>(value & kByteBits)};
    i2cTransfer(port, kI2CWrite8Line, device, reg, bytes, 1, 0, status);
}

void tConfigPortHelper::i2cWrite16(std::uint32_t port, std::uint32_t device, std::uint32_t reg, std::uint32_t value,
                                   tStatus2& status) {
    // The high byte goes first, matching the order in which i2cRead16 puts its bytes together:
    // 0x1234 is sent as 0x12, 0x34.
    const std::uint8_t bytes[] = {static_cast<std::uint8_t>((value >> 8) & kByteBits),
                                  static_cast<std::uint8_t>(value & kByteBits)};
    i2cTransfer(port, kI2CWrite16Line, device, reg, bytes, 2, 0, status);
}

std::uint8_t tConfigPortHelper::i2cRead8(std::uint32_t port, std::uint32_t device, std::uint32_t reg,
                                         tStatus2& status) {
    // The null buffer is not read, because a nonzero read count takes the receiving branch. One
    // byte was shifted in, so the cast loses nothing.
    return static_cast<std::uint8_t>(i2cTransfer(port, kI2CRead8Line, device, reg, nullptr, 0, 1, status));
}

std::uint16_t tConfigPortHelper::i2cRead16(std::uint32_t port, std::uint32_t device, std::uint32_t reg,
                                           tStatus2& status) {
    // Two bytes fill exactly 16 bits, with the first one received in the upper half.
    return static_cast<std::uint16_t>(i2cTransfer(port, kI2CRead16Line, device, reg, nullptr, 0, 2, status));
}

}  // namespace nQXKDX3100
