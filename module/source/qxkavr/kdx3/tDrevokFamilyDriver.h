// The one design of the five family drivers. A family driver binds one board of its family: it builds
// the board device (the board's object graph), turns the board's functions into resource pools and
// the chip resource library's resources, registers them with the resource manager under identifiers
// {device GUID, name, number}, and undoes all of it in reverse at unload. The family's traits give
// the device class, the report source and lines, and the few places where the families differ
// (temperature sensor, input single-point controller, AO banks, FPGA time-out, stream circuits,
// self tests and the revision hooks).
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

template <class tTraits>
class tDrevokFamilyDriver : public tVexorDriver {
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
            status.setCode(kOutOfMemory, "", "", 0);
            return;
        }
        tVexorDriver::initialize(identity, deviceNumber, status);
        if (status.isFatal()) return;
        const nQXVEXORLP100::tDeviceCaps* const row = getCaps();
        if (row == nullptr || row->bus == nullptr) {
            report(status, nQXQuarl000::nStatusCode::kInvalidArgument, tTraits::kLineNoRow);
            return;
        }
        const std::uint32_t kind = row->busKind();
        if (kind != nQXVEXORLP100::tBusCaps::kPlugIn && kind != nQXVEXORLP100::tBusCaps::kPXIExpress)
            report(status, nQXQuarl000::nStatusCode::kInvalidArgument, tTraits::kLineBusKind);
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
                       pllPool_ != nullptr, kBoardGroup) |
               bit(aiFrontEndPool_ != nullptr || aiTimingPool_ != nullptr || aiHWTSPPool_ != nullptr ||
                       aiStream_ != nullptr || aiWindow_ != nullptr, kAIGroup) |
               bit(dacPools_.size() != 0 || bankPools_.size() != 0 || aoTimingPool_ != nullptr ||
                       aoStream_ != nullptr || aoHWTSPPool_ != nullptr || aoWindow_ != nullptr ||
                       aoTransferWindow_ != nullptr, kAOGroup) |
               bit(counters_.size() != 0 || freqOut_ != nullptr, kCounterGroup) |
               bit(digitalInput_ != nullptr || trigger_ != nullptr, kDIAndTriggerGroup) |
               bit(redirectorPool_ != nullptr || changeDetectionPool_ != nullptr || portStrategy_ != nullptr ||
                       portPool_ != nullptr, kDigitalGroup) |
               bit(eepromPool_ != nullptr || calPWMPool_ != nullptr, kCalibrationGroup);
    }

    // The programmable power-up states a row's power-up kind gives: 3 for kind 2, 2 for the Tarvel's
    // kind 1, none (no power-up primitive or pool) otherwise.
    static std::int32_t powerupStateCount(std::uint32_t kind) {
        if (kind == 2) return 3;
        if (tTraits::kTarvel && kind == 1) return 2;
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
            report(status, nQXQuarl000::nStatusCode::kOutOfMemory, tTraits::kLineDeviceMemory);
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
        if constexpr (tTraits::kTarvel) {
            if (bus_ == nullptr) {
                report(status, nQXQuarl000::nStatusCode::kHardwareTimeout, tTraits::kLineNoBus);
                return;
            }
            if (getLoadFailurePool() != nullptr) return;
        }
        createBoardPools(status);
        createAIPools(status);
        if (tTraits::kTarvel || getCaps()->analogOutput != nullptr) createAOPools(status);
        createCounterPools(status);
        createDIAndTriggerResources(status);
        createDigitalPools(status);
        if (tTraits::kTarvel || getCaps()->eeprom != nullptr) createCalibrationPools(status);
        createRoutables(status);
        if (status.isNotFatal()) setLoaded(1);
        device_->attachInterrupts(status);
    }

    void registerPools(nQXHLOG100::tStatus2& status) override {
        if (status.isFatal()) return;
        if (tTraits::kTarvel && device_ == nullptr) return;
        registerBoardPools(status);
        registerAIPools(status);
        if (getCaps()->analogOutput != nullptr) registerAOPools(status);
        registerCounterPools(status);
        registerDIAndTriggerResources(status);
        registerDigitalPools(status);
        registerCalibrationPools(status);
        createRegistrar(status);
        if (getRoutingRegistrar() != nullptr) registerRoutes(status);
    }

    // The board's sub-block names, routables and own terminals handed to the routing library through
    // the registrar (Solvander: nothing after an FPGA time-out).
    void registerRoutes(nQXHLOG100::tStatus2& status) override {
        if (status.isFatal()) return;
        const nQXVEXORLP100::tDeviceCaps* const row = getCaps();
        const nQXVEXORLP100::tAICaps* const ai = row->analogInput;
        nRouteRegistration::tRegistration registration{};
        registration.driverFile = tTraits::kSource.getPath();
        registration.noBoardLine = tTraits::kRoutableSource->noBoardLine;
        registration.solvander = tTraits::kRoutableSource->solvander;
        registration.fpgaTimedOut = *getFPGATimeoutFlag() != 0;
        registration.hasBoardDevice = device_ != nullptr;
        registration.busKind = row->busKind();
        registration.device = &getIdentity();
        registration.deviceTreeNode = getDeviceNode();
        registration.bus = chip();
        registration.pll = nullptr;  // the PLL primitive is no routable here
        registration.registrar = getRoutingRegistrar();
        registration.conditions.hasAOCaps = row->analogOutput != nullptr;
        registration.conditions.hasAnalogTriggerCaps = ai != nullptr && ai->analogTrigger != nullptr;
        registration.conditions.apfi0 = isAnalogTriggerSourceTerminal("APFI0") || isAOReferenceTerminal("APFI0");
        registration.conditions.apfi1 = isAnalogTriggerSourceTerminal("APFI1") || isAOReferenceTerminal("APFI1");
        registration.routables = &routables_;
        nRouteRegistration::registerRoutes(registration, status);
    }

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
            report(status, nQXQuarl000::nStatusCode::kInvalidArgument, tTraits::kLineSelfTest);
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
    static constexpr std::int32_t kOutOfMemory = nQXQuarl000::nStatusCode::kOutOfMemory;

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
            status.setCode(kOutOfMemory, "", "", 0);
            return nullptr;
        }
        return ::new (memory) T(std::forward<tArgs>(args)...);
    }
    template <typename T> static void destroy(T*& object) {
        if (object == nullptr) return;
        object->~T();
        _memDelete(object);
        object = nullptr;
    }
    // Appends an object to a list that owns it; a list that cannot grow keeps its mark, -50352 is
    // stored and the object is destroyed (returns false then). The mark outlives the failure, so the
    // list's size tells whether this append grew it: a later load appends again once memory is back.
    template <typename T> static bool append(nQXADUB000::tVector<T*>& list, T* value, nQXHLOG100::tStatus2& status) {
        const std::size_t size = list.size();
        list._insert(size, 1);
        if (list.size() != size + 1) {
            status.setCode(kOutOfMemory, "", "", 0);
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
            report(status, nQXQuarl000::nStatusCode::kMissingObject, tTraits::kLineNoRow);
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

    // ---------------------------------------------------------------- imported resources
    nQXKDX3R100::tStreamChannelConfig streamConfig(std::uint32_t circuit, std::uint32_t dma,
                                                   std::uint16_t second, std::uint32_t input, std::uint8_t kind) {
        nQXKDX3R100::tStreamChannelConfig config{};
        config.streamCircuit = static_cast<std::uint8_t>(circuit);
        config.dmaChannel = dma;
        config.bridgeValueB = device_->secondBridgeSize;
        config.secondTransferValue = second;
        config.inputFlag = input;
        config.inputLimit = input != 0 ? 0xFFFFFFFFu : 0;
        config.streamKind = kind;
        return config;
    }
    // The stream of a channel; circuitMap replaces the chip's circuit of that number when given.
    tResource* makeStream(std::uint32_t channel, const nQXKDX3R100::tStreamChannelConfig& config, void* notifier,
                          void* circuitMap, nQXHLOG100::tStatus2& status) {
        if (status.isFatal()) return nullptr;
        nQXKDX3R100::tKernelTransferResourceParameter parameter;
        parameter.reservationCounter = getReservationCounter();
        void* circuit = circuitMap;
        if (circuit == nullptr) circuit = chip()->getStreamCircuit(static_cast<std::uint8_t>(channel), status);
        parameter.dmaChannel = chip()->getDMAChannel(channel, status);
        parameter.streamCircuit = circuit;
        parameter.config = &config;
        parameter.bridgeValueA = device_->firstBridgeSize;
        parameter.notifier = notifier;
        parameter.dmaConfiguration = &chip()->getDMAConfiguration();
        return nQXKDX3R100::makeKernelTransferResource(parameter, status);
    }
    tResource* createMappedIOResource(const tMappedIOWindowRecord& record, std::uint32_t offset,
                                      std::uint32_t instance, std::uint32_t streamFlag,
                                      nQXHLOG100::tStatus2& status) {
        if (status.isFatal()) return nullptr;
        const auto base = reinterpret_cast<std::uintptr_t>(chip()->getBridgeWindow()->base);
        tResource* const window = nQXKDX3R100::makeMappedIOResource(
            base + offset + record.base + instance * record.stride, record.size, record.flag,
            record.registerOffset, record.registerBytes, record.flush, streamFlag, status);
        return status.isFatal() ? nullptr : window;
    }
    tMappedIOWindowRecord windowRecord(tWindowRecord record) const {
        const std::uint32_t* const w = layout()->records[record];
        return {w[0], w[1], w[2], w[3], w[4], w[5], w[6], w[7]};
    }
    static void releaseStream(tResource*& resource, nQXHLOG100::tStatus2& status) {
        nQXHLOG100::tStatus2 local;
        nQXKDX3R100::releaseKernelTransferResource(resource, local);
        status.assign(local);
        resource = nullptr;
    }
    static void releaseWindow(tResource*& resource, nQXHLOG100::tStatus2& status) {
        nQXHLOG100::tStatus2 local;
        nQXKDX3R100::releaseMappedIOResource(resource, local);
        status.assign(local);
        resource = nullptr;
    }

    // ---------------------------------------------------------------- board pools
    void createBoardPools(nQXHLOG100::tStatus2& status) {
        if (status.isFatal() || fpgaTimedOut()) return;
        nQXKDX3100::tStatusPushMemoryManager* const manager = chip()->getStatusPushManager(0, status);
        if (status.isFatal()) return;
        pageList_.allocate(manager->getTotalBytes(), false, status, 0);
        manager->attach(&pageList_, status);
        if (status.isFatal()) return;
        const nQXVEXORLP100::tAICaps* const ai = getCaps()->analogInput;
        if (ai != nullptr && ai->analogTrigger != nullptr)
            analogTriggerPool_ =
                make<tSingularResourcePool<nQXVEXOP100::tBaseAnalogTriggerPrimitive*>>(status, device_->analogTrigger);
        if constexpr (tTraits::kTemperatureSensor) {
            if (device_->calSubsystem != nullptr && device_->calSubsystem->getTemperatureSensor() != nullptr)
                temperaturePool_ = make<tSingularResourcePool<nQXVEXOP100::iTemperatureSensorPrimitive*>>(
                    status, device_->calSubsystem->getTemperatureSensor());
        }
        dmaWindow_ = createMappedIOResource(kDMAWindowRecord, 0, 0, 0, status);
        if (device_->pll != nullptr)
            pllPool_ = make<tSingularResourcePool<nQXKDX3R100::tPLLPrimitive*>>(status, device_->pll);
    }
    // Like their builders, the board and analog-input registrations do nothing after an FPGA time-out:
    // there is nothing to register.
    void registerBoardPools(nQXHLOG100::tStatus2& status) {
        if (status.isFatal() || fpgaTimedOut()) return;
        nQXVEN100::tGeneralIdentifier identifier = identifierFor(nDriverResourceNames::kAnalogTrigger, status);
        const nQXVEXORLP100::tAICaps* const ai = getCaps()->analogInput;
        if (ai != nullptr && ai->analogTrigger != nullptr)
            enter(identifier, nDriverResourceNames::kAnalogTrigger, 0, analogTriggerPool_, status);
        enter(identifier, nQXKDX3R100::nResourceNames::kDMAMappedIO, 0, dmaWindow_, status);
        if (temperaturePool_ != nullptr)
            enter(identifier, nDriverResourceNames::kTemperatureSensor, 0, temperaturePool_, status);
    }
    void destroyBoardPools(nQXHLOG100::tStatus2& status) {
        destroy(pllPool_);
        releaseWindow(dmaWindow_, status);
        destroy(temperaturePool_);
        destroy(analogTriggerPool_);
    }

    // ---------------------------------------------------------------- analog input
    void createAIPools(nQXHLOG100::tStatus2& status) {
        if (status.isFatal() || fpgaTimedOut()) return;
        if (layout() == nullptr) {
            report(status, nQXQuarl000::nStatusCode::kMissingObject, tTraits::kLineAILayout);
            return;
        }
        auto* const ai = device_->aiSubsystem;
        nQXVEXOP100::tBaseAIScanningFrontEndPrimitive* frontEnd = nullptr;
        nQXVEXOP100::iInputTimingControllerPrimitive* timing = nullptr;
        nQXVEXOP100::tKDX3InputHWTSPControllerPrimitive* hwtsp = nullptr;
        void* notifier = nullptr;
        if (ai != nullptr) {
            frontEnd = ai->frontEnd;
            timing = ai->timingController;
            if (timing != nullptr) notifier = ai->timingController->getHardwareEventNotifier();
            if constexpr (tTraits::kInputHWTSP) hwtsp = ai->hwtspController;
        }
        aiFrontEndPool_ = make<tSingularResourcePool<nQXVEXOP100::tBaseAIScanningFrontEndPrimitive*>>(status, frontEnd);
        aiTimingPool_ = make<tSingularResourcePool<nQXVEXOP100::iInputTimingControllerPrimitive*>>(status, timing);
        if constexpr (tTraits::kInputHWTSP)
            aiHWTSPPool_ = make<tSingularResourcePool<nQXVEXOP100::tKDX3InputHWTSPControllerPrimitive*>>(status, hwtsp);
        aiStreamConfig_ = streamConfig(nStreamChannel::kAnalogInput, nStreamChannel::kAnalogInput,
                                       device_->secondBridgeSize, 1, 0);
        aiStream_ = makeStream(nStreamChannel::kAnalogInput, aiStreamConfig_, notifier,
                               tTraits::aiStreamCircuit(*device_), status);
        aiWindow_ = createMappedIOResource(windowRecord(kAITransferWindow), tTraits::aiWindowOffset(*layout()), 0, 1,
                                           status);
    }
    void registerAIPools(nQXHLOG100::tStatus2& status) {
        if (status.isFatal() || fpgaTimedOut()) return;
        nQXVEN100::tGeneralIdentifier identifier = identifierFor(nDriverResourceNames::kAIScanningFrontEnd, status);
        enter(identifier, nDriverResourceNames::kAIScanningFrontEnd, 0, aiFrontEndPool_, status);
        enter(identifier, nDriverResourceNames::kAITimingController, 0, aiTimingPool_, status);
        enter(identifier, nQXKDX3R100::nResourceNames::kKernelTransferResource, nStreamChannel::kAnalogInput,
              aiStream_, status);
        if constexpr (tTraits::kInputHWTSP) enter(identifier, nDriverResourceNames::kInputHWTSP, 0, aiHWTSPPool_, status);
        enter(identifier, nQXKDX3R100::nResourceNames::kTransferMappedIO, nStreamChannel::kAnalogInput, aiWindow_,
              status);
    }
    void destroyAIPools(nQXHLOG100::tStatus2& status) {
        releaseWindow(aiWindow_, status);
        releaseStream(aiStream_, status);
        destroy(aiHWTSPPool_);
        destroy(aiTimingPool_);
        destroy(aiFrontEndPool_);
    }

    // ---------------------------------------------------------------- analog output
    void createAOPools(nQXHLOG100::tStatus2& status) {
        if (status.isFatal()) return;
        if (layout() == nullptr) {
            report(status, nQXQuarl000::nStatusCode::kMissingObject, tTraits::kLineAOLayout);
            return;
        }
        const nQXVEXORLP100::tAOCaps* const caps = getCaps()->analogOutput;
        const std::uint32_t dacs = caps != nullptr ? caps->dacCount : 0;
        auto* const ao = device_->aoTyped;
        for (std::uint32_t i = 0; i < dacs && status.isNotFatal(); ++i) {
            nQXVEXOP100::iAO_DACPrimitive* dac = ao != nullptr ? ao->getDAC(i, status) : nullptr;
            append(dacPools_, make<tSingularResourcePool<nQXVEXOP100::iAO_DACPrimitive*>>(status, dac), status);
        }
        if constexpr (tTraits::kTarvel) {
            // A row without banks (0 DACs per bank) has none rather than a division by zero.
            const std::uint32_t banks = caps != nullptr && caps->dacsPerBank != 0 ? dacs / caps->dacsPerBank : 0;
            for (std::uint32_t j = 0; j < banks && status.isNotFatal(); ++j) {
                nQXVEXOP100::tAOBankPrimitive* bank = ao != nullptr ? ao->getAOBankPrimitive(j, status) : nullptr;
                append(bankPools_, make<tSingularResourcePool<nQXVEXOP100::tAOBankPrimitive*>>(status, bank), status);
            }
        }
        nQXVEXOP100::iOutputTimingControllerPrimitive* timing = ao != nullptr ? ao->getTimingController() : nullptr;
        aoTimingPool_ = make<tSingularResourcePool<nQXVEXOP100::iOutputTimingControllerPrimitive*>>(status, timing);
        const std::uint16_t second = getCaps()->bus->streamParameters != nullptr ? (*getCaps()->bus->streamParameters)[0] : 0;
        aoStreamConfig_ = streamConfig(tTraits::kTarvel ? 0 : nStreamChannel::kAnalogOutput,
                                       nStreamChannel::kAnalogOutput, second, 0, 4);
        void* notifier = ao != nullptr ? static_cast<void*>(ao->getHardwareEventNotifier()) : nullptr;
        aoStream_ = makeStream(nStreamChannel::kAnalogOutput, aoStreamConfig_, notifier,
                               tTraits::aoStreamCircuit(*device_), status);
        nQXVEXOP100::tKDX3OutputHWTSPControllerPrimitive* hwtsp = ao != nullptr ? ao->getHWTSPController() : nullptr;
        aoHWTSPPool_ = make<tSingularResourcePool<nQXVEXOP100::tKDX3OutputHWTSPControllerPrimitive*>>(status, hwtsp);
        if constexpr (tTraits::kTarvel) {
            const tMappedIOWindowRecord record{1, tTraits::kTarvelAOWindowBase, 0x1000, 0, 0x1C, 1, 0xC00, 0x200};
            aoWindow_ = createMappedIOResource(record, 0, 0, 0, status);
        } else {
            aoWindow_ = createMappedIOResource(windowRecord(kAOWindow), layout()->kdx3Offset, 0, 0, status);
            aoTransferWindow_ =
                createMappedIOResource(windowRecord(kAOTransferWindow), layout()->kdx3Offset, 0, 1, status);
        }
    }
    void registerAOPools(nQXHLOG100::tStatus2& status) {
        if (status.isFatal()) return;
        nQXVEN100::tGeneralIdentifier identifier = identifierFor(nDriverResourceNames::kAODAC, status);
        for (std::size_t j = 0; j < bankPools_.size(); ++j)
            enter(identifier, nDriverResourceNames::kAOBank, static_cast<std::uint32_t>(j), bankPools_.data()[j], status);
        for (std::size_t i = 0; i < dacPools_.size(); ++i)
            enter(identifier, nDriverResourceNames::kAODAC, static_cast<std::uint32_t>(i), dacPools_.data()[i], status);
        enter(identifier, nDriverResourceNames::kAOTiming, 0, aoTimingPool_, status);
        enter(identifier, nQXKDX3R100::nResourceNames::kKernelTransferResource, nStreamChannel::kAnalogOutput,
              aoStream_, status);
        enter(identifier, nDriverResourceNames::kOutputHWTSP, 0, aoHWTSPPool_, status);
        enter(identifier, nDriverResourceNames::kAOMappedIO, 0, aoWindow_, status);
        enter(identifier, nQXKDX3R100::nResourceNames::kTransferMappedIO, nStreamChannel::kAnalogOutput,
              tTraits::kTarvel ? aoWindow_ : aoTransferWindow_, status);
    }
    void destroyAOPools(nQXHLOG100::tStatus2& status) {
        releaseWindow(aoTransferWindow_, status);
        releaseWindow(aoWindow_, status);
        destroy(aoHWTSPPool_);
        releaseStream(aoStream_, status);
        destroy(aoTimingPool_);
        clearList(bankPools_);
        clearList(dacPools_);
    }

    // ---------------------------------------------------------------- counters
    void createCounterPools(nQXHLOG100::tStatus2& status) {
        if (status.isFatal() || fpgaTimedOut()) return;
        if (layout() == nullptr) {
            report(status, nQXQuarl000::nStatusCode::kMissingObject, tTraits::kLineCounterLayout);
            return;
        }
        counterCount_ = layout()->blocks[nQXKDX3100::tKDX3LayoutDescriptor::kCounter].count;
        if (counterCount_ == 0) {
            report(status, nQXQuarl000::nStatusCode::kTimerWrongState, tTraits::kLineNoCounters);
            return;
        }
        // The channel table has four entries: a layout with more counters builds four.
        const std::uint32_t count = counterCount_ < 4 ? counterCount_ : 4;
        const nQXVEXORLP100::tCounterCaps* const caps = getCaps()->counters;
        const std::uint16_t second = caps != nullptr && caps->block != nullptr ? caps->block->streamParameter : 0;
        for (std::uint32_t i = 0; i < count && status.isNotFatal(); ++i) {
            const std::uint32_t channel = nStreamChannel::kCounters[i];
            const nQXKDX3R100::tStreamChannelConfig config = streamConfig(channel, channel, second, 1, 2);
            nQXKDX3R100::tCounterResourceParameter parameter;
            parameter.reservationCounter = getReservationCounter();
            parameter.counterIndex = i;
            parameter.pll = device_->pll;
            parameter.bus = chip();
            parameter.interruptDispatcher = i < device_->counterCount ? device_->counterDispatchers[i] : nullptr;
            parameter.bridgeValueA = device_->firstBridgeSize;
            parameter.config = config;
            tCounterResourceCollection collection{static_cast<std::int32_t>(i), nullptr, nullptr, nullptr};
            collection.counter = nQXKDX3R100::makeCounterResource(parameter, status);
            collection.transfer = makeStream(channel, collection.counter != nullptr
                                                          ? collection.counter->counterParameter.config
                                                          : config,
                                             nullptr, nullptr, status);
            collection.mappedIO = createMappedIOResource(windowRecord(kCounterTransferWindow),
                                                         layout()->kdx3Offset, i, 1, status);
            appendCollection(collection, status);
        }
        if (status.isFatal()) return;
        nQXKDX3100::tTriggers* const triggers = chip()->getTriggers(0, status);
        if (status.isFatal()) return;
        nQXKDX3R100::tFREQOUTResourceParameter parameter;
        parameter.reservationCounter = getReservationCounter();
        parameter.triggers = triggers;
        parameter.pll = device_->pll;
        freqOut_ = nQXKDX3R100::makeFREQOUTResource(parameter, status);
    }
    // A collection that cannot be kept is released at once, so nothing it holds is lost.
    void appendCollection(tCounterResourceCollection collection, nQXHLOG100::tStatus2& status) {
        const std::size_t size = counters_.size();
        counters_._insert(size, 1);
        if (counters_.size() == size + 1) {
            counters_.data()[size] = collection;
            return;
        }
        status.setCode(kOutOfMemory, "", "", 0);
        releaseCollection(collection, status);
    }
    static void releaseCollection(tCounterResourceCollection& collection, nQXHLOG100::tStatus2& status) {
        releaseWindow(collection.mappedIO, status);
        releaseStream(collection.transfer, status);
        nQXHLOG100::tStatus2 local;
        nQXKDX3R100::releaseCounterResource(collection.counter, local);
        collection.counter = nullptr;
        status.assign(local);
    }
    void registerCounterPools(nQXHLOG100::tStatus2& status) {
        if (status.isFatal() || fpgaTimedOut()) return;
        nQXVEN100::tGeneralIdentifier identifier;
        identifier.setDevice(getIdentity());
        for (std::size_t k = 0; k < counters_.size(); ++k) {
            const tCounterResourceCollection& c = counters_.data()[k];
            const auto i = static_cast<std::uint32_t>(c.index);
            enter(identifier, nQXKDX3R100::nResourceNames::kCounterResource, i, c.counter, status);
            enter(identifier, nQXKDX3R100::nResourceNames::kKernelTransferResource, i + 1, c.transfer, status);
            enter(identifier, nQXKDX3R100::nResourceNames::kTransferMappedIO, i + 1, c.mappedIO, status);
        }
        enter(identifier, nQXKDX3R100::nResourceNames::kFREQOUTResource, 0, freqOut_, status);
        // A board without a PLL has no PLL resource to offer.
        if (pllPool_ != nullptr) enter(identifier, nQXKDX3R100::nResourceNames::kPLLResource, 0, pllPool_, status);
    }
    void destroyCounterPools(nQXHLOG100::tStatus2& status) {
        nQXHLOG100::tStatus2 local;
        nQXKDX3R100::releaseFREQOUTResource(freqOut_, local);
        freqOut_ = nullptr;
        status.assign(local);
        while (counters_.size() != 0) {
            releaseCollection(counters_.data()[counters_.size() - 1], status);
            counters_._erase(counters_.size() - 1, 1);
        }
        counterCount_ = 0;
    }

    // ---------------------------------------------------------------- DI and trigger
    void createDIAndTriggerResources(nQXHLOG100::tStatus2& status) {
        if (status.isFatal() || fpgaTimedOut()) return;
        nQXKDX3100::tTriggers* const triggers = chip()->getTriggers(0, status);
        nQXKDX3100::tDI* const di = chip()->getDI(0, status);
        if (status.isFatal()) return;
        nQXKDX3R100::tDigitalInputResourceParameter input;
        input.reservationCounter = getReservationCounter();
        input.digitalInput = di;
        digitalInput_ = nQXKDX3R100::makeDigitalInputResource(input, status);
        nQXKDX3R100::tTriggerResourceParameter trigger;
        trigger.reservationCounter = getReservationCounter();
        trigger.triggers = triggers;
        trigger_ = nQXKDX3R100::makeTriggerResource(trigger, status);
    }
    void registerDIAndTriggerResources(nQXHLOG100::tStatus2& status) {
        if (status.isFatal() || fpgaTimedOut()) return;
        nQXVEN100::tGeneralIdentifier identifier =
            identifierFor(nQXKDX3R100::nResourceNames::kDigitalInputResource, status);
        enter(identifier, nQXKDX3R100::nResourceNames::kDigitalInputResource, 0, digitalInput_, status);
        enter(identifier, nQXKDX3R100::nResourceNames::kTriggerResource, 0, trigger_, status);
    }
    void destroyDIAndTriggerResources(nQXHLOG100::tStatus2& status) {
        nQXHLOG100::tStatus2 local;
        nQXKDX3R100::releaseTriggerResource(trigger_, local);
        nQXKDX3R100::releaseDigitalInputResource(digitalInput_, local);
        trigger_ = nullptr;
        digitalInput_ = nullptr;
        status.assign(local);
    }

    // ---------------------------------------------------------------- digital
    void createDigitalPools(nQXHLOG100::tStatus2& status) {
        if (status.isFatal() || fpgaTimedOut()) return;
        if (layout() == nullptr) {
            report(status, nQXQuarl000::nStatusCode::kMissingObject, tTraits::kLineDigitalLayout);
            return;
        }
        auto* const dio = device_->dioSubsystem;
        auto* const cdio = device_->cdioSubsystem;
        if (getCaps()->correlatedDigitalIO != nullptr) {
            nQXVEXOP100::iImmedDigWriteRedirector* redirector = nullptr;
            if (dio != nullptr && cdio != nullptr) redirector = cdio->getImmedDigWriteRedirector(status);
            redirectorPool_ = make<tInfiniteResourcePool<nQXVEXOP100::iImmedDigWriteRedirector*>>(status, redirector);
        }
        changeDetectionPool_ = make<tSingularResourcePool<nQXVEXOP100::tKDX3ChangeDetectionPrimitive*>>(
            status, device_->changeDetection);
        if (dio != nullptr) {
            const auto& lines = dio->getImmedDigPrimitives();
            if (lines.size() > 0) {
                portPool_ = makeMasked<tPortPool>(lines.data()[0], portStrategy_, {0, 32, 1, 0, 0}, status);
                portLibraryPool_ = makeLibraryPool(portPool_, lines.data()[0], status);
            }
            if (lines.size() > 1) {
                pfiPool_ = makeMasked<tLinePool>(lines.data()[1], pfiStrategy_, {1, 8, 2, 1, 0}, status);
                pfiLibraryPool_ = makeLibraryPool(pfiPool_, lines.data()[1], status);
            }
            const auto& latched = dio->getLatchedDigPrimitives();
            for (std::uint32_t i = 0; i < latched.size() && status.isNotFatal(); ++i) {
                tMaskedStrategy* strategy = nullptr;
                tLinePool* pool = makeMasked<tLinePool>(latched.data()[i], strategy, {i, i > 0 ? 1u : 0u, 0, 1, 1}, status);
                tLibraryPool* library = makeLibraryPool(pool, latched.data()[i], status);
                if (status.isFatal()) {
                    destroy(library);
                    destroy(pool);
                    destroy(strategy);
                    return;
                }
                if (!append(latchedStrategies_, strategy, status)) {
                    destroy(library);
                    destroy(pool);
                    return;
                }
                if (!append(latchedPools_, pool, status)) {
                    destroy(library);
                    return;
                }
                if (!append(latchedLibraryPools_, library, status)) return;
            }
            createPowerupPool(lines, status);
            if (getCaps()->digitalIO != nullptr && getCaps()->digitalIO->praxFlag != 0) {
                praxHWTimingPool_ = make<nQXWOF120::tDigSingularResourcePool<nQXHEJ100::iPRAX_HWTimingController*>>(
                    status, dio->getHWTimingController());
                praxSWTimingPool_ = make<nQXWOF120::tDigSingularResourcePool<nQXHEJ100::iPRAX_SWTimingController*>>(
                    status, dio->getSWTimingController());
                // The digital library's pool of the accessory's lines, counting in the reservation count.
                praxImmedDigPool_ = make<nQXWOF100::tPRAXImmedDigResourcePool>(
                    status, dio->getPRAXImmedDigPrimitive(), getReservationCounter());
                // The digital library's pool class, which its signal-conditioning supervisors reserve.
                praxRoutingPool_ = make<nQXWOF120::tDigSingularResourcePool<nQXHEJ100::iPRAXCommRoutingPrim*>>(
                    status, dio->getCommRoutingPrimitive());
                createDigitalReservers(status);
            }
            watchdogHandlerPool_ = make<tWatchdogHandlerPool>(status, watchdogHandlerOf(*dio), nullptr);
            watchdogPool_ = make<tWatchdogPool>(status, dio->getWatchdogPrimitive(), nullptr);
        }
        if (cdio == nullptr) return;
        cdiTimingPool_ = make<tSingularResourcePool<nQXVEXOP100::iInputTimingControllerPrimitive*>>(
            status, cdio->getInputTiming(status));
        cdiStreamConfig_ = streamConfig(nStreamChannel::kCorrelatedInput, nStreamChannel::kCorrelatedInput,
                                        device_->secondBridgeSize, 1, 0);
        cdiStream_ = makeStream(nStreamChannel::kCorrelatedInput, cdiStreamConfig_, cdio->getInputEventNotifier(status),
                                nullptr, status);
        cdiHWTSPPool_ = make<tSingularResourcePool<nQXVEXOP100::tKDX3InputHWTSPControllerPrimitive*>>(
            status, cdio->getCDIHWTSPController(status));
        nQXVEXOP100::iOutputTimingControllerPrimitive* cdoTiming = cdio->getOutputTiming(status);
        cdoTimingPool_ = make<tSingularResourcePool<nQXVEXOP100::iOutputTimingControllerPrimitive*>>(status, cdoTiming);
        const std::uint16_t second = getCaps()->bus->streamParameters != nullptr ? (*getCaps()->bus->streamParameters)[1] : 0;
        cdoStreamConfig_ = streamConfig(nStreamChannel::kCorrelatedOutput, nStreamChannel::kCorrelatedOutput, second, 0, 4);
        cdoStream_ = makeStream(nStreamChannel::kCorrelatedOutput, cdoStreamConfig_,
                                static_cast<void*>(cdio->getOutputEventNotifier(status)), nullptr, status);
        nQXVEXOP100::tKDX3OutputHWTSPControllerPrimitive* cdoHWTSP = cdio->getCDOHWTSPController(status);
        cdoHWTSPPool_ = make<tSingularResourcePool<nQXVEXOP100::tKDX3OutputHWTSPControllerPrimitive*>>(status, cdoHWTSP);
        cdiWindow_ = createMappedIOResource(windowRecord(kCDITransferWindow), layout()->kdx3Offset, 0, 0, status);
        doWindow_ = createMappedIOResource(windowRecord(kDOWindow), layout()->kdx3Offset, 0, 1, status);
        cdoWindow_ = createMappedIOResource(windowRecord(kCDOTransferWindow), layout()->kdx3Offset, 0, 1, status);
    }

    // The front-connector and PFI reservers of the accessory rows, both or neither: a reserver that
    // cannot be made or reports takes the other with it.
    void createDigitalReservers(nQXHLOG100::tStatus2& status) {
        if (status.isFatal()) return;
        tKDX3FrontConnectorDigReserver* port = make<tKDX3FrontConnectorDigReserver>(status, getIdentity(), status);
        tKDX3PFIDigReserver* pfi = make<tKDX3PFIDigReserver>(status, getIdentity(), nullptr, 16, status);
        if (status.isFatal()) {
            destroy(pfi);
            destroy(port);
            return;
        }
        portReserver_ = port;
        pfiReserver_ = pfi;
    }

    // The digital library's pool over a masked pool and its primitive: null at once on an error or
    // without a masked pool; one that reports is destroyed.
    tLibraryPool* makeLibraryPool(nQXVEN100::iLeafResourcePool* masked, nQXHEJ100::iImmedDigPrim* primitive,
                                  nQXHLOG100::tStatus2& status) {
        if (status.isFatal() || masked == nullptr) return nullptr;
        tLibraryPool* pool = make<tLibraryPool>(status, masked, primitive, status, 0u);
        if (status.isFatal()) destroy(pool);
        return pool;
    }

    // The power-up primitive over the board's calibration storage and its pool, which counts in the
    // reservation count; then the stored states become the lines' state: the port takes the first
    // record, the PFI lines the second (PFI 0-7) and third (PFI 8-15). A state enables the lines that
    // drive its value; every other line stays an input, so erased storage leaves all lines inputs.
    void createPowerupPool(const nQXVEXOP100::iKDX3DIOSubsystem::tDigPrimitives& lines, nQXHLOG100::tStatus2& status) {
        const nQXVEXORLP100::tDIOCaps* const dioCaps = getCaps()->digitalIO;
        const std::int32_t count = powerupStateCount(dioCaps != nullptr ? dioCaps->powerUpKind : 0);
        if (status.isFatal() || count == 0) return;
        auto* const cal = device_->calSubsystem;
        powerupPrimitive_ =
            make<tZenkProgPowerupPrimitive>(status, cal != nullptr ? cal->getEEPROM() : nullptr, getCaps(), count);
        powerupPool_ = make<tPowerupPool>(status, getReservationCounter(), powerupPrimitive_, getReservationCounter());
        if (status.isFatal()) return;
        std::uint32_t read = 0;
        const nQXGYB000::tProgPowerupState* const states = powerupPrimitive_->readPowerupStates(&read, status);
        if (status.isFatal() || states == nullptr) return;
        nQXVEXOP100::tLineStateRecord records[tZenkProgPowerupPrimitive::kMaxStates];
        for (std::uint32_t i = 0; i < tZenkProgPowerupPrimitive::kMaxStates; ++i) {
            const std::uint32_t inputs = i == 0 ? ~states[i].enableMask : ~states[i].enableMask & 0xFFu;
            records[i] = {states[i].present, inputs, states[i].value};
        }
        if (lines.size() > 0) lines.data()[0]->applyLineStates(&records[0], true, status);
        if (lines.size() > 1) lines.data()[1]->applyLineStates(&records[1], true, status);
    }

    struct tStrategyValues {
        std::uint32_t v[5];
    };
    // The masked strategy with the five values and the masked pool over primitive with it, counting in
    // the driver's reservation count. A strategy that reports is destroyed and nothing is kept.
    template <typename tPool, typename tPrimitive>
    tPool* makeMasked(tPrimitive* primitive, tMaskedStrategy*& strategy, tStrategyValues values,
                      nQXHLOG100::tStatus2& status) {
        strategy = make<tMaskedStrategy>(status, getIdentity(), values.v[0], values.v[1], values.v[2], values.v[3],
                                         values.v[4], status);
        if (status.isFatal()) {
            destroy(strategy);
            return nullptr;
        }
        return make<tPool>(status, primitive, strategy, getReservationCounter());
    }

    using tWatchdogHandlerPool =
        nQXGYB000::tGenericResourcePool<nQXVEN100::tExclusiveReservationStrategy, nQXGYB000::iWatchdogInterruptHandler>;
    using tWatchdogPool = nQXGYB000::tGenericResourcePool<nQXVEN100::tExclusiveReservationStrategy, nQXGYB000::iWatchdogPrim>;
    template <typename tDIO> static nQXGYB000::iWatchdogInterruptHandler* watchdogHandlerOf(tDIO& dio) {
        return dio.getWatchdogHandler();
    }

    void registerDigitalPools(nQXHLOG100::tStatus2& status) {
        namespace n = nDriverResourceNames;
        if (status.isFatal() || fpgaTimedOut()) return;
        nQXVEN100::tGeneralIdentifier identifier = identifierFor(n::kWriteRedirector, status);
        const bool prax = getCaps()->digitalIO != nullptr && getCaps()->digitalIO->praxFlag != 0;
        if (getCaps()->correlatedDigitalIO != nullptr) enter(identifier, n::kWriteRedirector, 0, redirectorPool_, status);
        enter(identifier, n::kChangeDetection, 0, changeDetectionPool_, status);
        if (portPool_ != nullptr) enter(identifier, n::kPortPrimitive, 0, portPool_, status);
        // One running number over the port's and the PFI lines' library pools.
        std::uint32_t number = 0;
        if (portLibraryPool_ != nullptr) enter(identifier, n::kImmedDigPrimName, number++, portLibraryPool_, status);
        if (pfiLibraryPool_ != nullptr) enter(identifier, n::kImmedDigPrimName, number++, pfiLibraryPool_, status);
        for (std::size_t i = 0; i < latchedLibraryPools_.size(); ++i)
            enter(identifier, n::kLatchedPrimitive, static_cast<std::uint32_t>(i), latchedLibraryPools_.data()[i], status);
        if (prax) {
            enter(identifier, n::kHWTimingControllerName, 2, praxHWTimingPool_, status);
            enter(identifier, n::kSWTimingControllerName, 2, praxSWTimingPool_, status);
            enter(identifier, n::kImmedDigPrimName, 2, praxImmedDigPool_, status);
            enter(identifier, n::kPRAXCommRoutingPrimName, 2, praxRoutingPool_, status);
            nQXVEXOP100::iCommRoutingPrimitive* const routing =
                device_->dioSubsystem != nullptr ? device_->dioSubsystem->getCommRoutingPrimitive() : nullptr;
            if (routing != nullptr && portReserver_ != nullptr && pfiReserver_ != nullptr)
                attachReservers(*routing, portReserver_, pfiReserver_, status);
        }
        if (watchdogHandlerPool_ != nullptr)
            enter(identifier, n::kWatchdogInterruptHandlerName, 0, watchdogHandlerPool_, status);
        if (watchdogPool_ != nullptr) enter(identifier, n::kWatchdogPrimName, 0, watchdogPool_, status);
        const bool cdio = device_->cdioSubsystem != nullptr;
        if (cdio) {
            enter(identifier, n::kCDITiming, 0, cdiTimingPool_, status);
            enter(identifier, nQXKDX3R100::nResourceNames::kKernelTransferResource, nStreamChannel::kCorrelatedInput,
                  cdiStream_, status);
            enter(identifier, n::kInputHWTSP, 1, cdiHWTSPPool_, status);
            enter(identifier, n::kCDOTiming, 0, cdoTimingPool_, status);
            enter(identifier, nQXKDX3R100::nResourceNames::kKernelTransferResource, nStreamChannel::kCorrelatedOutput,
                  cdoStream_, status);
            enter(identifier, n::kOutputHWTSP, 1, cdoHWTSPPool_, status);
        }
        if (powerupPool_ != nullptr) enter(identifier, nQXGYB000::kProgPowerupPrimName, 0, powerupPool_, status);
        if (!cdio) return;
        enter(identifier, nQXKDX3R100::nResourceNames::kTransferMappedIO, nStreamChannel::kCorrelatedInput, cdiWindow_,
              status);
        enter(identifier, n::kDOMappedIO, 0, doWindow_, status);
        enter(identifier, nQXKDX3R100::nResourceNames::kTransferMappedIO, nStreamChannel::kCorrelatedOutput,
              cdoWindow_, status);
    }
    void destroyDigitalPools(nQXHLOG100::tStatus2& status) {
        releaseWindow(cdoWindow_, status);
        releaseWindow(doWindow_, status);
        releaseWindow(cdiWindow_, status);
        destroy(cdoHWTSPPool_);
        releaseStream(cdoStream_, status);
        destroy(cdoTimingPool_);
        destroy(cdiHWTSPPool_);
        releaseStream(cdiStream_, status);
        destroy(cdiTimingPool_);
        destroy(watchdogPool_);
        destroy(watchdogHandlerPool_);
        destroyDigitalReservers();
        destroy(praxRoutingPool_);
        destroy(praxImmedDigPool_);
        destroy(praxSWTimingPool_);
        destroy(praxHWTimingPool_);
        destroy(powerupPool_);
        destroy(powerupPrimitive_);
        clearList(latchedLibraryPools_);
        clearList(latchedPools_);
        clearList(latchedStrategies_);
        destroy(pfiLibraryPool_);
        destroy(pfiPool_);
        destroy(pfiStrategy_);
        destroy(portLibraryPool_);
        destroy(portPool_);
        destroy(portStrategy_);
        destroy(changeDetectionPool_);
        destroy(redirectorPool_);
    }

    // The reservers, taken back from the routing primitive first should no unregister have run.
    void destroyDigitalReservers() {
        if (portReserver_ == nullptr && pfiReserver_ == nullptr) return;
        if (device_ != nullptr && device_->dioSubsystem != nullptr) {
            nQXVEXOP100::iCommRoutingPrimitive* const routing = device_->dioSubsystem->getCommRoutingPrimitive();
            nQXHLOG100::tStatus2 dropped;
            if (routing != nullptr) detachReservers(*routing, dropped);
        }
        destroy(pfiReserver_);
        destroy(portReserver_);
    }

    // ---------------------------------------------------------------- calibration
    void createCalibrationPools(nQXHLOG100::tStatus2& status) {
        if (status.isFatal()) return;
        auto* const cal = device_->calSubsystem;
        eepromPool_ = make<tEEPROMResourcePool<nQXVEXOP100::tEEPROM*>>(status, cal != nullptr ? cal->getEEPROM() : nullptr);
        calPWMPool_ = make<tSingularResourcePool<nQXVEXOP100::iReferenceVoltagePrimitive*>>(
            status, cal != nullptr ? cal->getCalibrationPWM() : nullptr);
    }
    void registerCalibrationPools(nQXHLOG100::tStatus2& status) {
        if (status.isFatal()) return;
        nQXVEN100::tGeneralIdentifier identifier = identifierFor(nDriverResourceNames::kEEPROM, status);
        if (getCaps()->eeprom == nullptr) return;
        enter(identifier, nDriverResourceNames::kEEPROM, 0, eepromPool_, status);
        enter(identifier, nDriverResourceNames::kCalibrationPWM, 0, calPWMPool_, status);
    }
    void destroyCalibrationPools() {
        destroy(calPWMPool_);
        destroy(eepromPool_);
    }

    // ---------------------------------------------------------------- routing
    // The routables over the board's engines and blocks; the triggers routable becomes the static
    // digital subsystem's one PFI watchdog observer.
    void createRoutables(nQXHLOG100::tStatus2& status) {
        if (status.isFatal()) return;
        const nQXVEXORLP100::tDeviceCaps* const row = getCaps();
        auto* const ai = device_->aiSubsystem;
        auto* const ao = device_->aoTyped;
        auto* const cdio = device_->cdioSubsystem;
        tRoutableSources sources{};
        sources.source = tTraits::kRoutableSource;
        sources.fpgaTimedOut = fpgaTimedOut();
        if (sources.fpgaTimedOut) return;
        sources.bus = chip();
        sources.device = &getIdentity();
        sources.aiRouting = ai != nullptr ? ai->timingController : nullptr;
        sources.hasAOCaps = row->analogOutput != nullptr;
        sources.aoTiming = sources.hasAOCaps && ao != nullptr ? ao->getTimingController() : nullptr;
        sources.hasCDIOCaps = row->correlatedDigitalIO != nullptr && cdio != nullptr;
        if (sources.hasCDIOCaps) {
            sources.diRouting = cdio->getInputTiming(status);
            sources.doTiming = cdio->getOutputTiming(status);
        }
        sources.staticDigital = device_->dioSubsystem;
        sources.counterCount = counterCount_;
        routables_.create(sources, status);
    }
    // The registrar the row's routing record names, through the broker. A class it cannot create, or
    // an instance that is no registrar: -89000 (no location); a registrar it had no memory for: -50352.
    void createRegistrar(nQXHLOG100::tStatus2& status) {
        if (status.isFatal() || getRoutingRegistrar() != nullptr) return;
        const nQXVEXORLP100::tRoutingCaps* const routing = getCaps()->routing;
        std::int32_t code = 0;
        iVexorRoutableRegistrar* const registrar = nQXVUX100::createObject<iVexorRoutableRegistrar>(
            routing != nullptr && routing->registrarClassName != nullptr ? routing->registrarClassName : "", code);
        if (registrar == nullptr)
            status.setCode(code == kOutOfMemory ? kOutOfMemory : nQXQuarl000::nStatusCode::kCastFailed, "", "", 0);
        setRoutingRegistrar(registrar);
    }

    // ---------------------------------------------------------------- unload's last steps
    // The line levels ANDed into the direction shadows of the port and the PFI lines, each flushed
    // when it changed.
    void restoreLineDirections(nQXHLOG100::tStatus2& status) {
        if (status.isFatal()) return;
        nQXKDX3100::tDO* const dout = chip()->getDO(0, status);
        nQXKDX3100::tDI* const di = chip()->getDI(0, status);
        if (status.isFatal()) return;
        di->Static_Digital_Input_Register.refresh(&status);
        if (status.isFatal()) return;
        const std::uint32_t port = dout->DIO_Direction_Register.shadow & di->Static_Digital_Input_Register.shadow;
        if (port != dout->DIO_Direction_Register.shadow) {
            dout->DIO_Direction_Register.setRegister(port, &status);
            dout->DIO_Direction_Register.flush(&status, false);
        }
        nQXKDX3100::tTriggers* const triggers = chip()->getTriggers(0, status);
        if (status.isFatal()) return;
        triggers->PFI_DI_Register.refresh(&status);
        if (status.isFatal()) return;
        const auto pfi =
            static_cast<std::uint16_t>(triggers->PFI_Direction_Register.shadow & triggers->PFI_DI_Register.shadow);
        if (pfi != triggers->PFI_Direction_Register.shadow) {
            triggers->PFI_Direction_Register.setRegister(pfi, &status);
            triggers->PFI_Direction_Register.flush(&status, false);
        }
    }
    void jointReset(nQXHLOG100::tStatus2& status) {
        if (status.isFatal()) return;
        nQXKDX3100::tBrdServices* const brdServices = chip()->getBrdServices(0, status);
        if (status.isFatal()) return;
        brdServices->Joint_Reset_Register.writeRegister(1, &status);
    }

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
