// The one design of the five family drivers. A family driver binds one board of its family: it builds
// the board device (the board's object graph), turns the board's functions into resource pools and
// the chip resource library's resources, registers them with the resource manager under identifiers
// {device GUID, name, number}, and undoes all of it in reverse at unload. What a board has (analog
// output, AO banks, calibration storage, the accessory, correlated digital I/O) comes from its
// catalog row's capability records; the family's traits give only what is the family's own: the
// device class and where its board FPGA puts things, the report source and lines, the power-up
// states of kind 1, the self tests and the revision words. Each group's builders live in a file of
// their own under familyDriver/.
//
// Every builder returns at once on an error status, checks each allocation (-50352) and keeps what
// it built for the unload, which tears every group down whatever failed before. The driver takes no
// lock; the framework calls it from one thread at a time.
#pragma once

#include "source/qxkavr/kdx3/dio/tKDX3FrontConnectorDigReserver.h"
#include "source/qxkavr/kdx3/dio/tKDX3PFIDigReserver.h"
#include "source/qxkavr/kdx3/dio/tZenkProgPowerupPrimitive.h"
#include "source/qxkavr/kdx3/tVexorDriver.h"
#include "source/qxkavr/pools/tEEPROMResourcePool.h"
#include "source/qxkavr/pools/tGenericResourcePoolExtStrategy.h"
#include "source/qxkavr/pools/tInfiniteResourcePool.h"
#include "source/qxkavr/pools/tRefCountingResourcePoolWrapper.h"
#include "source/qxkavr/pools/tSingularResourcePool.h"

#include "broker/objectHelpers.h"
#include "qxadub/protons/containers/tVector.h"
#include "qxkdx3/platformObject.h"
#include "qxkdx3/tKDX3PageList.h"
#include "qxquarl/status/statusCodes.h"
#include "qxquarl/status/tReportSource.h"
#include "source/qxkavp/ai/tBaseAIScanningFrontEndPrimitive.h"
#include "source/qxkavp/aoRefactor/iAO_DACPrimitive.h"
#include "source/qxkavp/eeprom/tEEPROM.h"
#include "source/qxkavp/kdx3/ao/tKDX3AO_HWTSPControllerPrimitive.h"
#include "source/qxkavp/kdx3/cdio/iCommRoutingPrimitive.h"
#include "source/qxkavp/kdx3/cdio/iDigReserver.h"
#include "source/qxkavp/kdx3/cdio/iKDX3ImmedDigPrim.h"
#include "source/qxkavp/kdx3/cdio/tKDX3CDOTimingControllerPrimitive.h"
#include "source/qxkavp/kdx3/cdio/tKDX3DO_HWTSPControllerPrimitive.h"
#include "source/qxkavp/kdx3/cdio/tKDX3ImmedDigWriteRedirector.h"
#include "source/qxkavp/kdx3/input/tKDX3InputHWTSPControllerPrimitive.h"
#include "source/qxkavp/kdx3/iReferenceVoltagePrimitive.h"
#include "source/qxkavp/kdx3/iTemperatureSensorPrimitive.h"
#include "source/qxkavp/kdx3/output/iKDX3OutputTimingControllerPrimitive.h"
#include "source/qxkavp/kdx3/output/tOutputHardwareEventNotifier.h"
#include "source/qxkavp/kdx3/tBaseAnalogTriggerPrimitive.h"
#include "source/qxkavp/kdx3/tDrevokBoardDevice.h"
#include "source/qxkavp/tarvel/tAOBankPrimitive.h"
#include "source/qxkavr/kdx3/routeRegistration.h"
#include "source/qxkavr/kdx3/tRoutableSet.h"
#include "source/qxkavr/routing/iVexorRoutableRegistrar.h"
#include "source/qxkavrlp/tAICaps.h"
#include "source/qxkavrlp/tAOCaps.h"
#include "source/qxkavrlp/tBusCaps.h"
#include "source/qxkavrlp/tCounterCaps.h"
#include "source/qxkavrlp/tDIOCaps.h"
#include "source/qxkavrlp/tRoutingCaps.h"

#include <qx/dub/memory.h>
#include <qx/gyb/iProgPowerupPrim.h>
#include <qx/gyb/iWatchdogInterruptHandler.h>
#include <qx/gyb/iWatchdogPrim.h>
#include <qx/gyb/tGenericResourcePool.h>
#include <qx/gyb/tProgPowerupReservationStrategy.h>
#include <qx/gyb/tStaticDigitalMaskedReservationStrategy.h>
#include <qx/hej/iImmedDigPrim.h>
#include <qx/hej/iPRAXCommRoutingPrim.h>
#include <qx/hej/iPRAX_HWTimingController.h>
#include <qx/hej/iPRAX_SWTimingController.h>
#include <qx/kdx3r/tKernelResource.h>
#include <qx/kdx3r/tPLLPrimitive.h>
#include <qx/ven/tExclusiveReservationStrategy.h>
#include <qx/ven/tGUIDIdentifier.h>
#include <qx/ven/tGeneralIdentifier.h>
#include <qx/wof/tDigSingularResourcePool.h>
#include <qx/wof/tImmedDigResourcePool.h>
#include <qx/wof/tPRAXImmedDigResourcePool.h>

#include <cstdint>
#include <new>
#include <utility>

namespace nQXVEXOR100 {

// Names of the resources this driver's own pools are registered under.
namespace nDriverResourceNames {
inline constexpr const char* kAnalogTrigger = "AnalogTrigger";
inline constexpr const char* kTemperatureSensor = "TemperatureSensor";
inline constexpr const char* kAIScanningFrontEnd = "AIScanningFrontEnd";
inline constexpr const char* kAITimingController = "AITimingController";
inline constexpr const char* kInputHWTSP = "InputHWTSPControllerPrimitive";
inline constexpr const char* kAOBank = "AOBank";
inline constexpr const char* kAODAC = "AO_DAC";
inline constexpr const char* kAOTiming = "AOTiming";
inline constexpr const char* kOutputHWTSP = "OutputHWTSPControllerPrimitive";
inline constexpr const char* kAOMappedIO = "AOMappedIO";
inline constexpr const char* kEEPROM = "tEEPROM";
inline constexpr const char* kCalibrationPWM = "CalibrationPWM";
inline constexpr const char* kWriteRedirector = "ImmedDigWriteRedirector";
inline constexpr const char* kChangeDetection = "ChangeDetectionPrim";
inline constexpr const char* kPortPrimitive = "KDX3ImmedDigPrim";
inline constexpr const char* kLatchedPrimitive = "ImmedDigLatchedPrim";
inline constexpr const char* kCDITiming = "CDITiming";
inline constexpr const char* kCDOTiming = "CDOTiming";
inline constexpr const char* kDOMappedIO = "DOMappedIO";
// The digital libraries' names.
inline constexpr const char* kImmedDigPrimName = "ImmedDigPrim";
inline constexpr const char* kHWTimingControllerName = "PRAXHWTimingController";
inline constexpr const char* kSWTimingControllerName = "PRAXSWTimingController";
inline constexpr const char* kPRAXCommRoutingPrimName = "PRAXCommRoutingPrim";
inline constexpr const char* kWatchdogInterruptHandlerName = "WatchdogInterruptHandler";
inline constexpr const char* kWatchdogPrimName = "WatchdogPrim";
}  // namespace nDriverResourceNames

// Stream channels: stream circuit n of the chip is paired with bridge DMA channel n.
namespace nStreamChannel {
inline constexpr std::uint32_t kAnalogInput = 0;
inline constexpr std::uint32_t kCounters[4] = {1, 2, 3, 4};
inline constexpr std::uint32_t kCorrelatedInput = 5;
inline constexpr std::uint32_t kAnalogOutput = 6;
inline constexpr std::uint32_t kCorrelatedOutput = 7;
}  // namespace nStreamChannel

// A mapped register window: count, base offset, size, stride, flush word, flag word, register offset
// and register bytes.
struct tMappedIOWindowRecord {
    std::uint32_t count, base, size, stride, flush, flag, registerOffset, registerBytes;
};
inline constexpr tMappedIOWindowRecord kDMAWindowRecord{1, 0x400000, 0x1000, 0, 0, 0, 0, 0x1000};
// The window records of the layout descriptor (records 11 to 18 at indices 0 to 7).
enum tWindowRecord : std::uint32_t {
    kAITransferWindow = 0,
    kAOWindow = 1,
    kAOTransferWindow = 2,
    kCounterTransferWindow = 3,
    kCDITransferWindow = 4,
    kDOWindow = 5,
    kCDOTransferWindow = 6,
};

// The report lines of a family's builders.
struct tFamilyReportLines {
    std::uint32_t noRow, busKind, deviceMemory, noBus, selfTest, aiLayout, aoLayout, counterLayout, noCounters,
        digitalLayout;
};

// What a family's traits start from: a board device built from the driver's number, identity and row
// and then initialised, the chip's own AI window, no stream circuit of a board FPGA and no revision
// words; a family's traits derive from it and give only what is its own.
template <typename tDesignDevice> struct tFamilyDriverTraitsBase {
    using tDevice = tDesignDevice;
    static constexpr bool kBringUpWaitsForBoardFpga = false;
    static constexpr bool kAOInBoardFpga = false;
    static constexpr std::int32_t kKindOnePowerupStates = 0;
    static constexpr bool kInputHWTSP = true;
    static constexpr bool kChecksFpgaTimeout = false;
    static constexpr bool kEEPROMHook = false;
    static constexpr std::uint32_t kBoardFpgaAOWindowBase = 0;

    static tDevice* construct(void* memory, tVexorDriver& driver, nQXHLOG100::tStatus2& status) {
        return ::new (memory) tDevice(static_cast<std::uint32_t>(driver.getDeviceNumber()), driver.getIdentity(),
                                      driver.getDeviceInfo(), status);
    }
    static void initializeDevice(tDevice& device, tVexorDriver& driver, nQXHLOG100::tStatus2& status) {
        (void)driver;
        device.initialize(status);
    }
    static void* aiStreamCircuit(tDevice&) { return nullptr; }
    static std::uint32_t aiWindowOffset(const nQXKDX3100::tKDX3LayoutDescriptor& layout) { return layout.kdx3Offset; }
    static void* aoStreamCircuit(tDevice&) { return nullptr; }
    static std::uint32_t revisionWord(tDevice*, bool, nQXHLOG100::tStatus2&) { return 0; }

protected:
    // A board FPGA's revision word (or its oldest compatible revision) from its common map.
    template <typename tCommonMap>
    static std::uint32_t commonRevisionWord(tCommonMap& common, bool oldest, nQXHLOG100::tStatus2& status) {
        if (oldest) {
            common.OldestCompatibleRevisionReg.refresh(&status);
            return common.OldestCompatibleRevisionReg.shadow;
        }
        common.RevisionReg.refresh(&status);
        return common.RevisionReg.shadow;
    }
};

template <class tTraits> class tDrevokFamilyDriver : public tVexorDriver {
public:
    using tDevice = typename tTraits::tDevice;
    using tBus = typename tDevice::tBus;
    using tResource = nQXKDX3R100::tKernelResource;
    using tMaskedStrategy = nQXGYB000::tStaticDigitalMaskedReservationStrategy;
    using tPortPool = tGenericResourcePoolExtStrategy<nQXVEXOP100::iKDX3ImmedDigPrim, tMaskedStrategy>;
    using tLinePool = tGenericResourcePoolExtStrategy<nQXHEJ100::iImmedDigPrim, tMaskedStrategy>;
    using tLibraryPool = nQXWOF100::tImmedDigResourcePool;
    using tPowerupPool = tRefCountingResourcePoolWrapper<
        nQXGYB000::tGenericResourcePool<nQXGYB000::tProgPowerupReservationStrategy, nQXGYB000::iProgPowerupPrim>,
        nQXGYB000::iProgPowerupPrim*>;

    struct tCounterResourceCollection {
        std::int32_t index;
        tResource* counter;
        tResource* transfer;
        tResource* mappedIO;
    };

    // Unless the base saw a tear-down that nothing built again since: unregister and unload, errors
    // dropped. A bring-up whose board FPGA stayed down keeps the unloaded flag over a built board.
    ~tDrevokFamilyDriver() override {
        if (isUnloaded() == 0 || device_ != nullptr) {
            unregister(nullptr);
            unload(nullptr);
        }
    }

    // The base's initialize, then the row and its bus record (-50150), then a bus kind of 7 or 8.
    void initialize(const nQXVUX100::tGUID& identity, std::int32_t deviceNumber,
                    nQXHLOG100::tStatus2& status) override {
        if (status.isFatal()) return;
        if (routables_.watchdogObservers.allocationFailed()) {
            status.setCode(nQXQuarl000::nStatusCode::kOutOfMemory, "", "", 0);
            return;
        }
        tVexorDriver::initialize(identity, deviceNumber, status);
        if (status.isFatal()) return;
        const nQXVEXORLP100::tDeviceCaps* const row = getCaps();
        if (row == nullptr || row->bus == nullptr) {
            report(status, nQXQuarl000::nStatusCode::kInvalidArgument, tTraits::kLines.noRow);
            return;
        }
        const std::uint32_t kind = row->busKind();
        if (kind != nQXVEXORLP100::tBusCaps::kPlugIn && kind != nQXVEXORLP100::tBusCaps::kPXIExpress)
            report(status, nQXQuarl000::nStatusCode::kInvalidArgument, tTraits::kLines.busKind);
    }

    bool holdsBoard() const override { return device_ != nullptr; }

    // What the tests and the demo read.
    tDevice* getDevice() const { return device_; }
    const tRoutableSet& getRoutables() const { return routables_; }
    std::uint32_t getCounterCount() const { return counterCount_; }

    // The builders' groups, one bit each in load order: a set bit says the group holds something
    // built (what a failed load leaves behind until the unload).
    enum tGroup : std::uint32_t {
        kBoardGroup = 1u << 0,
        kAIGroup = 1u << 1,
        kAOGroup = 1u << 2,
        kCounterGroup = 1u << 3,
        kDIAndTriggerGroup = 1u << 4,
        kDigitalGroup = 1u << 5,
        kCalibrationGroup = 1u << 6,
    };
    std::uint32_t getBuiltGroups() const {
        const auto bit = [](bool built, tGroup group) { return built ? static_cast<std::uint32_t>(group) : 0u; };
        return bit(analogTriggerPool_ != nullptr || dmaWindow_ != nullptr || temperaturePool_ != nullptr ||
                       pllPool_ != nullptr,
                   kBoardGroup) |
               bit(aiFrontEndPool_ != nullptr || aiTimingPool_ != nullptr || aiHWTSPPool_ != nullptr ||
                       aiStream_ != nullptr || aiWindow_ != nullptr,
                   kAIGroup) |
               bit(dacPools_.size() != 0 || bankPools_.size() != 0 || aoTimingPool_ != nullptr ||
                       aoStream_ != nullptr || aoHWTSPPool_ != nullptr || aoWindow_ != nullptr ||
                       aoTransferWindow_ != nullptr,
                   kAOGroup) |
               bit(counters_.size() != 0 || freqOut_ != nullptr, kCounterGroup) |
               bit(digitalInput_ != nullptr || trigger_ != nullptr, kDIAndTriggerGroup) |
               bit(redirectorPool_ != nullptr || changeDetectionPool_ != nullptr || portStrategy_ != nullptr ||
                       portPool_ != nullptr,
                   kDigitalGroup) |
               bit(eepromPool_ != nullptr || calPWMPool_ != nullptr, kCalibrationGroup);
    }

    // The programmable power-up states a row's power-up kind gives: 3 for kind 2, the family's own
    // count for kind 1 (none where the family has no kind 1), none (no power-up primitive or pool)
    // otherwise.
    static std::int32_t powerupStateCount(std::uint32_t kind) {
        if (kind == 2) return 3;
        if (kind == 1) return tTraits::kKindOnePowerupStates;
        return 0;
    }

    // The route kind of the accessory's routing primitive that takes port and PFI lines.
    static constexpr std::uint32_t kFrontPanelRoute = 1;
    // The accessory's routing primitive takes its port and PFI lines through the two reservers:
    // handed over the port's first; taken back the PFI's first, each on a status of its own merged
    // into the caller's, so that a call that fails leaves no reserver behind. A front-panel route
    // still connected is disconnected first, so that it gives its lines back while it can: without
    // its reservers it could never release them, and PFI 10 would stay reserved for the GUID after
    // the device is gone. With no route connected this writes nothing.
    static void attachReservers(nQXVEXOP100::iCommRoutingPrimitive& routing, nQXVEXOP100::iDigReserver* port,
                                nQXVEXOP100::iDigReserver* pfi, nQXHLOG100::tStatus2& status) {
        if (status.isFatal()) return;
        routing.setPortReserver(port, status);
        routing.setPFIReserver(pfi, status);
    }
    static void detachReservers(nQXVEXOP100::iCommRoutingPrimitive& routing, nQXHLOG100::tStatus2& status) {
        nQXHLOG100::tStatus2 route;
        routing.disconnect(kFrontPanelRoute, route);
        status.assign(route);
        nQXHLOG100::tStatus2 pfi;
        routing.setPFIReserver(nullptr, pfi);
        nQXHLOG100::tStatus2 port;
        routing.setPortReserver(nullptr, port);
        status.assign(pfi);
        status.assign(port);
    }

protected:
    // ---------------------------------------------------------------- load and unload
    void load(nQXHLOG100::tStatus2& status) override {
        if (status.isFatal()) return;
        void* memory = _memNewUsingCRT(sizeof(tDevice), 0, nullptr);
        if (memory == nullptr) {
            device_ = nullptr;
            report(status, nQXQuarl000::nStatusCode::kOutOfMemory, tTraits::kLines.deviceMemory);
            return;
        }
        device_ = tTraits::construct(memory, *this, status);
        if (status.isFatal()) {
            deleteDevice();
            return;
        }
        tTraits::initializeDevice(*device_, *this, status);
        if (status.isFatal()) {
            deleteDevice();
            return;
        }
        bus_ = device_->bus;
        // A board whose bring-up waits for its FPGA may come up without a bus; over a load-failure pool
        // it keeps the device only.
        if constexpr (tTraits::kBringUpWaitsForBoardFpga) {
            if (bus_ == nullptr) {
                report(status, nQXQuarl000::nStatusCode::kHardwareTimeout, tTraits::kLines.noBus);
                return;
            }
            if (getLoadFailurePool() != nullptr) return;
        }
        createBoardPools(status);
        createAIPools(status);
        if (hasAnalogOutput()) createAOPools(status);
        createCounterPools(status);
        createDIAndTriggerResources(status);
        createDigitalPools(status);
        if (hasCalibrationStorage()) createCalibrationPools(status);
        createRoutables(status);
        if (status.isNotFatal()) setLoaded(1);
        device_->attachInterrupts(status);
    }

    void registerPools(nQXHLOG100::tStatus2& status) override {
        if (status.isFatal()) return;
        if (tTraits::kBringUpWaitsForBoardFpga && device_ == nullptr) return;
        registerBoardPools(status);
        registerAIPools(status);
        if (hasAnalogOutput()) registerAOPools(status);
        registerCounterPools(status);
        registerDIAndTriggerResources(status);
        registerDigitalPools(status);
        registerCalibrationPools(status);
        createRegistrar(status);
        if (getRoutingRegistrar() != nullptr) registerRoutes(status);
    }

    // The board's sub-block names, routables and own terminals handed to the routing library through
    // the registrar (Solvander: nothing after an FPGA time-out).
    void registerRoutes(nQXHLOG100::tStatus2& status) override;

    void unregister(nQXHLOG100::tStatus2* given) override {
        nQXHLOG100::tStatus2 own;
        nQXHLOG100::tStatus2& status = given != nullptr ? *given : own;
        if (status.isFatal()) return;
        // A front-panel route of the accessory still connected gives its lines back while the pools
        // they were reserved in are still registered (its error joins the caller's after them).
        nQXHLOG100::tStatus2 route;
        if (nQXVEXOP100::iCommRoutingPrimitive* const routing = accessoryRouting(); routing != nullptr)
            routing->disconnect(kFrontPanelRoute, route);
        if (getResourceManager() != nullptr) {
            const nQXVEN100::tGUIDIdentifier identifier(getIdentity());
            getResourceManager()->unregisterResource(identifier, status, 0);
        }
        status.assign(route);
        if (given == nullptr) status.clear();
        if (iVexorRoutableRegistrar* const registrar = getRoutingRegistrar(); registrar != nullptr) {
            // The node leaves whatever failed before, so a later bind of the GUID starts clean.
            nQXHLOG100::tStatus2 local;
            registrar->unregisterRoutes(getIdentity(), local);
            status.assign(local);
            if (given == nullptr) status.clear();
            std::int32_t code = 0;
            nQXVUX100::destroyObject(registrar, code);
            setRoutingRegistrar(nullptr);
            if (given != nullptr && code < 0) nQXQuarl000::tStatusRef(status).merge(code);
        }
        if (nQXVEXOP100::iCommRoutingPrimitive* const routing = accessoryRouting(); routing != nullptr) {
            detachReservers(*routing, status);
            if (given == nullptr) status.clear();
        }
    }

    void unload(nQXHLOG100::tStatus2* given) override {
        nQXHLOG100::tStatus2 own;
        nQXHLOG100::tStatus2& status = given != nullptr ? *given : own;
        if (status.isFatal()) return;
        if (device_ != nullptr) {
            nQXHLOG100::tStatus2 local;
            device_->detachInterrupts(local);
            status.assign(local);
        }
        routables_.destroy();
        destroyCalibrationPools();
        destroyDigitalPools(status);
        destroyDIAndTriggerResources(status);
        destroyCounterPools(status);
        destroyAOPools(status);
        destroyAIPools(status);
        destroyBoardPools(status);
        if (bus_ != nullptr) {
            if (status.isNotFatal()) {
                restoreLineDirections(status);
                jointReset(status);
            }
            bus_ = nullptr;
        }
        deleteDevice();
        // The page list outlives the device: the device's memory manager holds it and its chip
        // pushes into it until the device is gone.
        nQXHLOG100::tStatus2 pages;
        pageList_.destroy(pages);
        setLoaded(0);
    }

    void selfTest(nQXHLOG100::tStatus2& status) override {
        if (status.isFatal()) return;
        if (device_ == nullptr) {
            report(status, nQXQuarl000::nStatusCode::kInvalidArgument, tTraits::kLines.selfTest);
            return;
        }
        device_->testBoardScratchRegister(status);
        if constexpr (tTraits::kFpgaSelfTest) device_->testFpgaScratchRegister(status);
    }

    // The revision words of the board FPGA (Tarvel and Solvander), 0 elsewhere.
    std::uint32_t getHardwareWordA(nQXHLOG100::tStatus2& status) override {
        return tTraits::revisionWord(device_, true, status);
    }
    std::uint32_t getHardwareWordB(nQXHLOG100::tStatus2& status) override {
        return tTraits::revisionWord(device_, false, status);
    }
    nQXVEXOP100::tEEPROM* getEEPROM(nQXHLOG100::tStatus2& status) override {
        if constexpr (tTraits::kEEPROMHook) {
            if (status.isFatal() || device_ == nullptr || device_->calSubsystem == nullptr) return nullptr;
            return device_->calSubsystem->getEEPROM();
        } else {
            (void)status;
            return nullptr;
        }
    }

    void report(nQXHLOG100::tStatus2& status, std::int32_t code, std::uint32_t line) const {
        tTraits::kSource.report(status, code, line);
    }

private:
    // What the row's capability records say the board has; load and registration ask the same.
    bool hasAnalogOutput() const { return getCaps()->analogOutput != nullptr; }
    bool hasCalibrationStorage() const { return getCaps()->eeprom != nullptr; }
    // The AO banks of a row: its DACs grouped by the DACs per bank, none where a bank would hold one
    // DAC or none.
    static std::uint32_t aoBankCount(const nQXVEXORLP100::tAOCaps* caps) {
        return caps != nullptr && caps->dacsPerBank > 1 ? caps->dacCount / caps->dacsPerBank : 0;
    }

    // The accessory's routing primitive of a row with the accessory, null without one.
    nQXVEXOP100::iCommRoutingPrimitive* accessoryRouting() const {
        if (device_ == nullptr || device_->dioSubsystem == nullptr || getCaps() == nullptr ||
            getCaps()->digitalIO == nullptr || getCaps()->digitalIO->praxFlag == 0)
            return nullptr;
        return device_->dioSubsystem->getCommRoutingPrimitive();
    }
    nQXKDX3100::tDrevokKDX3Bus* chip() const { return device_ != nullptr ? device_->kdx3Bus() : nullptr; }
    bool fpgaTimedOut() { return tTraits::kChecksFpgaTimeout && *getFPGATimeoutFlag() != 0; }
    const nQXKDX3100::tKDX3LayoutDescriptor* layout() const {
        return device_->descriptors.size() != 0 ? device_->descriptors.data()[0] : nullptr;
    }

    // An object in memory of the platform allocator: null at once on an error, null with -50352
    // (stored alone) when memory is short.
    template <typename T, typename... tArgs> static T* make(nQXHLOG100::tStatus2& status, tArgs&&... args) {
        if (status.isFatal()) return nullptr;
        void* memory = _memNewUsingCRT(sizeof(T), 0, nullptr);
        if (memory == nullptr) {
            status.setCode(nQXQuarl000::nStatusCode::kOutOfMemory, "", "", 0);
            return nullptr;
        }
        return ::new (memory) T(std::forward<tArgs>(args)...);
    }
    // Destroys an object make built, if any, and clears the pointer.
    template <typename T> static void destroy(T*& object) { nQXKDX3100::destroyPlatformObject(object); }
    // Appends an object to a list that owns it; a list that cannot grow keeps its mark, -50352 is
    // stored and the object is destroyed (returns false then). The mark outlives the failure, so the
    // list's size tells whether this append grew it: a later load appends again once memory is back.
    template <typename T> static bool append(nQXADUB000::tVector<T*>& list, T* value, nQXHLOG100::tStatus2& status) {
        const std::size_t size = list.size();
        list._insert(size, 1);
        if (list.size() != size + 1) {
            status.setCode(nQXQuarl000::nStatusCode::kOutOfMemory, "", "", 0);
            destroy(value);
            return false;
        }
        list.data()[size] = value;
        return true;
    }
    template <typename T> static void clearList(nQXADUB000::tVector<T>& list) {
        while (list.size() != 0) {
            destroy(list.data()[list.size() - 1]);
            list._erase(list.size() - 1, 1);
        }
    }

    void deleteDevice() {
        if (device_ == nullptr) return;
        delete device_;
        device_ = nullptr;
    }

    // Registers pool under {identity, name, number}; the identifier is reused for every entry.
    void enter(nQXVEN100::tGeneralIdentifier& identifier, const char* name, std::uint32_t number,
               nQXVEN100::iLeafResourcePool* pool, nQXHLOG100::tStatus2& status) {
        identifier.setString(name, status);
        identifier.setNumber(number);
        if (status.isFatal()) return;
        nQXVEN100::iResourceManager* const manager = getResourceManager();
        if (manager == nullptr) {
            report(status, nQXQuarl000::nStatusCode::kMissingObject, tTraits::kLines.noRow);
            return;
        }
        manager->registerResource(identifier, pool, status);
    }
    nQXVEN100::tGeneralIdentifier identifierFor(const char* name, nQXHLOG100::tStatus2& status) {
        std::int32_t code = 0;
        nQXVEN100::tGeneralIdentifier identifier(getIdentity(), name, 0, code);
        if (code < 0) status.setCode(code, "", "", 0);
        return identifier;
    }

    // ---------------------------------------------------------------- streams and mapped windows (streamsAndWindows.h)
    nQXKDX3R100::tStreamChannelConfig streamConfig(std::uint32_t circuit, std::uint32_t dma, std::uint16_t second,
                                                   std::uint32_t input, std::uint8_t kind);
    tResource* makeStream(std::uint32_t channel, const nQXKDX3R100::tStreamChannelConfig& config, void* notifier,
                          void* circuitMap, nQXHLOG100::tStatus2& status);
    tResource* createMappedIOResource(const tMappedIOWindowRecord& record, std::uint32_t offset,
                                      std::uint32_t instance, std::uint32_t streamFlag, nQXHLOG100::tStatus2& status);
    tMappedIOWindowRecord windowRecord(tWindowRecord record) const;
    // Each gives the resource back on a fresh status merged afterwards, and forgets it.
    static void releaseStream(tResource*& resource, nQXHLOG100::tStatus2& status) {
        releaseResource(resource, &nQXKDX3R100::releaseKernelTransferResource, status);
    }
    static void releaseWindow(tResource*& resource, nQXHLOG100::tStatus2& status) {
        releaseResource(resource, &nQXKDX3R100::releaseMappedIOResource, status);
    }
    static void releaseResource(tResource*& resource, void (*release)(tResource*, nQXHLOG100::tStatus2&),
                                nQXHLOG100::tStatus2& status);

    // ---------------------------------------------------------------- board (boardGroup.h)
    void createBoardPools(nQXHLOG100::tStatus2& status);
    void registerBoardPools(nQXHLOG100::tStatus2& status);
    void destroyBoardPools(nQXHLOG100::tStatus2& status);
    void restoreLineDirections(nQXHLOG100::tStatus2& status);
    void jointReset(nQXHLOG100::tStatus2& status);

    // ---------------------------------------------------------------- analog input (analogInputGroup.h)
    void createAIPools(nQXHLOG100::tStatus2& status);
    void registerAIPools(nQXHLOG100::tStatus2& status);
    void destroyAIPools(nQXHLOG100::tStatus2& status);

    // ---------------------------------------------------------------- analog output (analogOutputGroup.h)
    void createAOPools(nQXHLOG100::tStatus2& status);
    void registerAOPools(nQXHLOG100::tStatus2& status);
    void destroyAOPools(nQXHLOG100::tStatus2& status);

    // ---------------------------------------------------------------- counters (counterGroup.h)
    void createCounterPools(nQXHLOG100::tStatus2& status);
    void appendCollection(tCounterResourceCollection collection, nQXHLOG100::tStatus2& status);
    static void releaseCollection(tCounterResourceCollection& collection, nQXHLOG100::tStatus2& status);
    void registerCounterPools(nQXHLOG100::tStatus2& status);
    void destroyCounterPools(nQXHLOG100::tStatus2& status);

    // ---------------------------------------------------------------- DI and trigger, digital (digitalGroup.h)
    struct tStrategyValues {
        std::uint32_t v[5];
    };
    using tWatchdogHandlerPool = nQXGYB000::tGenericResourcePool<nQXVEN100::tExclusiveReservationStrategy,
                                                                 nQXGYB000::iWatchdogInterruptHandler>;
    using tWatchdogPool =
        nQXGYB000::tGenericResourcePool<nQXVEN100::tExclusiveReservationStrategy, nQXGYB000::iWatchdogPrim>;
    void createDIAndTriggerResources(nQXHLOG100::tStatus2& status);
    void registerDIAndTriggerResources(nQXHLOG100::tStatus2& status);
    void destroyDIAndTriggerResources(nQXHLOG100::tStatus2& status);
    void createDigitalPools(nQXHLOG100::tStatus2& status);
    void createDigitalReservers(nQXHLOG100::tStatus2& status);
    tLibraryPool* makeLibraryPool(nQXVEN100::iLeafResourcePool* masked, nQXHEJ100::iImmedDigPrim* primitive,
                                  nQXHLOG100::tStatus2& status);
    void createPowerupPool(const nQXVEXOP100::iKDX3DIOSubsystem::tDigPrimitives& lines, nQXHLOG100::tStatus2& status);
    template <typename tPool, typename tPrimitive>
    tPool* makeMasked(tPrimitive* primitive, tMaskedStrategy*& strategy, tStrategyValues values,
                      nQXHLOG100::tStatus2& status);
    template <typename tDIO> static nQXGYB000::iWatchdogInterruptHandler* watchdogHandlerOf(tDIO& dio);
    void registerDigitalPools(nQXHLOG100::tStatus2& status);
    void destroyDigitalPools(nQXHLOG100::tStatus2& status);
    void destroyDigitalReservers();

    // ---------------------------------------------------------------- calibration (calibrationGroup.h)
    void createCalibrationPools(nQXHLOG100::tStatus2& status);
    void registerCalibrationPools(nQXHLOG100::tStatus2& status);
    void destroyCalibrationPools();

    // ---------------------------------------------------------------- routing (routingGroup.h)
    void createRoutables(nQXHLOG100::tStatus2& status);
    void createRegistrar(nQXHLOG100::tStatus2& status);

    // ---------------------------------------------------------------- fields
    tDevice* device_ = nullptr;
    tBus* bus_ = nullptr;
    // Board.
    tSingularResourcePool<nQXVEXOP100::tBaseAnalogTriggerPrimitive*>* analogTriggerPool_ = nullptr;
    tResource* dmaWindow_ = nullptr;
    tSingularResourcePool<nQXVEXOP100::iTemperatureSensorPrimitive*>* temperaturePool_ = nullptr;
    tSingularResourcePool<nQXKDX3R100::tPLLPrimitive*>* pllPool_ = nullptr;
    // Analog input.
    tSingularResourcePool<nQXVEXOP100::tBaseAIScanningFrontEndPrimitive*>* aiFrontEndPool_ = nullptr;
    tSingularResourcePool<nQXVEXOP100::iInputTimingControllerPrimitive*>* aiTimingPool_ = nullptr;
    tSingularResourcePool<nQXVEXOP100::tKDX3InputHWTSPControllerPrimitive*>* aiHWTSPPool_ = nullptr;
    nQXKDX3R100::tStreamChannelConfig aiStreamConfig_{};
    tResource* aiStream_ = nullptr;
    tResource* aiWindow_ = nullptr;
    // Analog output.
    nQXADUB000::tVector<tSingularResourcePool<nQXVEXOP100::iAO_DACPrimitive*>*> dacPools_;
    nQXADUB000::tVector<tSingularResourcePool<nQXVEXOP100::tAOBankPrimitive*>*> bankPools_;
    tSingularResourcePool<nQXVEXOP100::iOutputTimingControllerPrimitive*>* aoTimingPool_ = nullptr;
    nQXKDX3R100::tStreamChannelConfig aoStreamConfig_{};
    tResource* aoStream_ = nullptr;
    tSingularResourcePool<nQXVEXOP100::tKDX3OutputHWTSPControllerPrimitive*>* aoHWTSPPool_ = nullptr;
    tResource* aoWindow_ = nullptr;
    tResource* aoTransferWindow_ = nullptr;
    // Calibration.
    tEEPROMResourcePool<nQXVEXOP100::tEEPROM*>* eepromPool_ = nullptr;
    tSingularResourcePool<nQXVEXOP100::iReferenceVoltagePrimitive*>* calPWMPool_ = nullptr;
    // Counters.
    std::uint32_t counterCount_ = 0;
    nQXADUB000::tVector<tCounterResourceCollection> counters_;
    tResource* freqOut_ = nullptr;
    // DI and trigger.
    tResource* digitalInput_ = nullptr;
    tResource* trigger_ = nullptr;
    // Digital.
    tInfiniteResourcePool<nQXVEXOP100::iImmedDigWriteRedirector*>* redirectorPool_ = nullptr;
    tSingularResourcePool<nQXVEXOP100::tKDX3ChangeDetectionPrimitive*>* changeDetectionPool_ = nullptr;
    tMaskedStrategy* portStrategy_ = nullptr;
    tPortPool* portPool_ = nullptr;
    tMaskedStrategy* pfiStrategy_ = nullptr;
    tLinePool* pfiPool_ = nullptr;
    nQXADUB000::tVector<tMaskedStrategy*> latchedStrategies_;
    nQXADUB000::tVector<tLinePool*> latchedPools_;
    tLibraryPool* portLibraryPool_ = nullptr;
    tLibraryPool* pfiLibraryPool_ = nullptr;
    nQXADUB000::tVector<tLibraryPool*> latchedLibraryPools_;
    nQXWOF120::tDigSingularResourcePool<nQXHEJ100::iPRAX_HWTimingController*>* praxHWTimingPool_ = nullptr;
    nQXWOF120::tDigSingularResourcePool<nQXHEJ100::iPRAX_SWTimingController*>* praxSWTimingPool_ = nullptr;
    nQXWOF100::tPRAXImmedDigResourcePool* praxImmedDigPool_ = nullptr;
    nQXWOF120::tDigSingularResourcePool<nQXHEJ100::iPRAXCommRoutingPrim*>* praxRoutingPool_ = nullptr;
    nQXVEXOP100::iDigReserver* portReserver_ = nullptr;
    nQXVEXOP100::iDigReserver* pfiReserver_ = nullptr;
    tWatchdogHandlerPool* watchdogHandlerPool_ = nullptr;
    tWatchdogPool* watchdogPool_ = nullptr;
    tSingularResourcePool<nQXVEXOP100::iInputTimingControllerPrimitive*>* cdiTimingPool_ = nullptr;
    nQXKDX3R100::tStreamChannelConfig cdiStreamConfig_{};
    tResource* cdiStream_ = nullptr;
    tSingularResourcePool<nQXVEXOP100::tKDX3InputHWTSPControllerPrimitive*>* cdiHWTSPPool_ = nullptr;
    tSingularResourcePool<nQXVEXOP100::iOutputTimingControllerPrimitive*>* cdoTimingPool_ = nullptr;
    nQXKDX3R100::tStreamChannelConfig cdoStreamConfig_{};
    tResource* cdoStream_ = nullptr;
    tSingularResourcePool<nQXVEXOP100::tKDX3OutputHWTSPControllerPrimitive*>* cdoHWTSPPool_ = nullptr;
    tResource* cdiWindow_ = nullptr;
    tResource* doWindow_ = nullptr;
    tResource* cdoWindow_ = nullptr;
    tZenkProgPowerupPrimitive* powerupPrimitive_ = nullptr;
    tPowerupPool* powerupPool_ = nullptr;
    // The status-push table memory of the chip's memory manager; destroyed after the device.
    nQXKDX3100::tKDX3PageList pageList_;
    // Routing: the board's routables and its watchdog-observer list.
    tRoutableSet routables_;
};

}  // namespace nQXVEXOR100

// The builders of each group, in files of their own.
#include "source/qxkavr/kdx3/familyDriver/streamsAndWindows.h"
#include "source/qxkavr/kdx3/familyDriver/boardGroup.h"
#include "source/qxkavr/kdx3/familyDriver/analogInputGroup.h"
#include "source/qxkavr/kdx3/familyDriver/analogOutputGroup.h"
#include "source/qxkavr/kdx3/familyDriver/counterGroup.h"
#include "source/qxkavr/kdx3/familyDriver/digitalGroup.h"
#include "source/qxkavr/kdx3/familyDriver/calibrationGroup.h"
#include "source/qxkavr/kdx3/familyDriver/routingGroup.h"
