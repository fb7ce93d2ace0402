// The common part of the five families' board devices: the members every family adds to the device
// base, and the steps of the build sequence, the interrupt wiring, the PLL set-up, start and stop of
// interrupt delivery, the board scratch test and the teardown that every family runs alike. A family
// class derives from it with its traits (its bus, calibration, analog-input and analog-output types,
// its layout and its source file, which every report of the family names), runs these steps in its
// own order and adds its own.
//
// Every step returns at once on an error status. A step whose object fails to construct deletes that
// object and clears its member; what was built before stays, and the family destructor releases it
// (each release on a scratch status that is discarded).
#pragma once

#include "source/qxkavp/kdx3/tVexorDevice.h"

#include "qxadub/protons/DREVOK/nDREVOKBridge.h"
#include "qxkdx3/interruptDispatchers/tKDX3AIInterruptDispatcher.h"
#include "qxkdx3/interruptDispatchers/tKDX3CounterInterruptDispatcher.h"
#include "qxkdx3/interruptDispatchers/tKDX3DIInterruptDispatcher.h"
#include "qxkdx3/interruptDispatchers/tKDX3GeneralInterruptDispatcher.h"
#include "qxkdx3/interruptDispatchers/tKDX3OutTimerInterruptDispatcher.h"
#include "qxkdx3/tDrevokInterruptProxy.h"
#include "qxkdx3/tDrevokKDX3Bus.h"
#include "qxkdx3/tKDX3DIHelper.h"
#include "qxkdx3/tKDX3InterruptManager.h"
#include "qxkdx3/tKDX3LayoutDescriptor.h"
#include "qxkdx3/tStatusPushingInterruptResolver.h"
#include "qxquarl/status/statusCodes.h"
#include "qxquarl/status/tReportSource.h"
#include "source/qxkavp/kdx3/ao/tKDX3AOSubsystem.h"
#include "source/qxkavp/kdx3/cdio/tKDX3CDIOSubsystem.h"
#include "source/qxkavp/kdx3/dio/tDrevokKDX3ChangeDetectionPrimitive.h"
#include "source/qxkavp/kdx3/dio/tVexorDIOSubsystem.h"
#include "source/qxkavp/kdx3/tBaseAnalogTriggerPrimitive.h"
#include "source/qxkavp/kdx3/tKDX3GeneralPWMPrimitive.h"

#include <qx/dub/memory.h>
#include <qx/kdx3r/tPLLPrimitive.h>
#include <qx/kdx3r/tPLLPrimitiveParameterPCIUniversal.h>

#include <cstdint>
#include <new>
#include <utility>

namespace nQXVEXOP100 {

// Lines of the reports the common steps make, in each family's source file.
namespace nBoardDeviceLine {
inline constexpr std::uint32_t kDescriptor = 118;
inline constexpr std::uint32_t kObject = 131;
inline constexpr std::uint32_t kCounterArray = 214;
inline constexpr std::uint32_t kBusKind = 262;
inline constexpr std::uint32_t kBrdServices = 270;
inline constexpr std::uint32_t kAIMandatory = 301;
inline constexpr std::uint32_t kNoProxy = 377;
inline constexpr std::uint32_t kScratch = 405;
}  // namespace nBoardDeviceLine

// The PLL variant of a board: 2 for signature 0x08050501, 1 for 0x08050501 + 8, 0 for every other.
constexpr std::uint32_t pllVariantOf(std::uint32_t signature) {
    constexpr std::uint32_t kFirstSignature = 0x08050501;
    constexpr std::uint32_t kVariants[] = {2, 0, 0, 0, 0, 0, 0, 0, 1};
    const std::uint32_t index = signature - kFirstSignature;
    return index < sizeof(kVariants) / sizeof(kVariants[0]) ? kVariants[index] : 0;
}

// The walking-ones and walking-zeros test of a 32-bit register with a shadow: 1 << i for i = 0 to
// 31, then ~(1 << i); each value stored, flushed (forced when the shadow changed), refreshed and
// compared. The first read-back that differs reports -200020; the test stops at the first error.
template <class tRegister>
void walkScratchRegister(tRegister& reg, const nQXQuarl000::tReportSource& source, std::uint32_t line,
                         nQXHLOG100::tStatus2& status) {
    constexpr std::uint32_t kBits = 32;
    for (std::uint32_t i = 0; i < 2 * kBits && !status.isFatal(); ++i) {
        const std::uint32_t one = std::uint32_t{1} << (i % kBits);
        const std::uint32_t value = i < kBits ? one : ~one;
        const bool changed = reg.shadow != value;
        reg.setRegister(value, &status);
        reg.flush(&status, changed);
        reg.refresh(&status);
        if (status.isFatal()) return;
        if (reg.shadow != value) source.report(status, nQXQuarl000::nStatusCode::kScratchReadBack, line);
    }
}

template <class tTraits> class tDrevokBoardDevice : public tVexorDevice {
public:
    using tBus = typename tTraits::tBus;
    using tAISubsystem = typename tTraits::tAISubsystem;
    using tCalSubsystem = typename tTraits::tCalSubsystem;
    using tAOSubsystem = typename tTraits::tAOSubsystem;
    using tLayouts = nQXKDX3100::tDrevokKDX3Bus::tLayouts;

    // The enable word of the eleven interrupt groups, and the word that disables them all.
    static constexpr std::uint32_t kAllGroupsOn = 0x7FF;
    static constexpr std::uint32_t kAllGroupsOff = 0x7FF0000;
    // Where the chip's pushed status lies in the block the proxy hands the status-push resolver.
    static constexpr std::uint32_t kChipStatusOffset = 0;
    static constexpr std::uint32_t kChipStatusSize = 22;
    static constexpr std::uint32_t kInterruptId = 1;
    // Resolver slots of the status-push resolver (8 and 9 stay empty).
    static constexpr std::int32_t kAISlot = 0, kAOSlot = 1, kFirstCounterSlot = 2, kDISlot = 6, kDOSlot = 7,
                                  kGeneralSlot = 10;
    static constexpr std::uint16_t kUserModeAddresses = 0x1FF;

    tDrevokBoardDevice(std::uint32_t deviceNumber, const nQXVUX100::tGUID& identityOfDevice,
                       nQXVEXOR100::tDeviceInfoBlock* deviceInfoBlock, tStatus2& status)
        : tVexorDevice(deviceNumber, identityOfDevice, deviceInfoBlock, status), descriptors(), bus(nullptr),
          firstBridgeSize(0), secondBridgeSize(0), aiSubsystem(nullptr), calSubsystem(nullptr), aoTyped(nullptr),
          interruptProxy(nullptr), statusPushResolver(nullptr), aiDispatcher(nullptr), diDispatcher(nullptr),
          aoDispatcher(nullptr), doDispatcher(nullptr), counterDispatchers(nullptr), counterCount(0),
          generalDispatcher(nullptr) {}
    // The descriptor vector frees its storage itself.
    ~tDrevokBoardDevice() override = default;

    bool isSupported(std::uint32_t busKind) const override {
        return busKind == nQXVEXORLP100::tBusCaps::kPlugIn || busKind == nQXVEXORLP100::tBusCaps::kPXIExpress;
    }

    // Registers the proxy with the platform's interrupt: the last step of the driver's load. Without a
    // proxy -50004.
    void attachInterrupts(tStatus2& status) {
        if (status.isFatal()) return;
        if (interruptProxy == nullptr) {
            report(status, nQXQuarl000::nStatusCode::kMissingObject, nBoardDeviceLine::kNoProxy);
            return;
        }
        interruptProxy->attach(status);
    }
    // Undoes attachInterrupts: once it returns no interrupt callback runs. Without a proxy -50004.
    void detachInterrupts(tStatus2& status) {
        if (status.isFatal()) return;
        if (interruptProxy == nullptr) {
            report(status, nQXQuarl000::nStatusCode::kMissingObject, nBoardDeviceLine::kNoProxy);
            return;
        }
        interruptProxy->detach(status);
    }
    // The walking-ones and walking-zeros test of the board-services scratch pad of KDX3 0 (no such
    // map: -50150 from the bus).
    void testBoardScratchRegister(tStatus2& status) {
        if (status.isFatal()) return;
        if (bus == nullptr) {
            report(status, nQXQuarl000::nStatusCode::kMissingObject, nBoardDeviceLine::kScratch);
            return;
        }
        nQXKDX3100::tBrdServices* const brdServices = kdx3Bus()->getBrdServices(0, status);
        if (status.isFatal()) return;
        walkScratchRegister(brdServices->ScratchPadRegister, tTraits::kSource, nBoardDeviceLine::kScratch, status);
    }

    // The device's bus object, where a plain bus is expected (null before the bus exists).
    nQXKDX3100::tDrevokKDX3Bus* kdx3Bus() const { return bus != nullptr ? tTraits::kdx3Bus(bus) : nullptr; }

    // Family members, in the order the families declare them.
    tLayouts descriptors;
    tBus* bus;
    std::uint32_t firstBridgeSize;
    std::uint16_t secondBridgeSize;
    tAISubsystem* aiSubsystem;
    tCalSubsystem* calSubsystem;
    tAOSubsystem* aoTyped;  // the object of the base's AO member
    nQXKDX3100::tDrevokInterruptProxy* interruptProxy;
    nQXKDX3100::tStatusPushingInterruptResolver* statusPushResolver;
    nQXKDX3100::tKDX3AIInterruptDispatcher* aiDispatcher;
    nQXKDX3100::tKDX3DIInterruptDispatcher* diDispatcher;
    nQXKDX3100::tKDX3OutTimerInterruptDispatcher* aoDispatcher;
    nQXKDX3100::tKDX3OutTimerInterruptDispatcher* doDispatcher;
    nQXKDX3100::tKDX3CounterInterruptDispatcher** counterDispatchers;  // counterCount slots
    std::uint32_t counterCount;
    nQXKDX3100::tKDX3GeneralInterruptDispatcher* generalDispatcher;
    // What the PLL set-up handed the PLL: the variant the signature selects, and the bus-kind flag.
    std::uint32_t pllVariant = 0;
    std::uint32_t pllOnPlugInBus = 0;

protected:
    void report(tStatus2& status, std::int32_t code, std::uint32_t line) const {
        tTraits::kSource.report(status, code, line);
    }

    // An object in memory of the platform allocator with the given flags; null at once on an error,
    // null with -50352 when memory is short. The caller deletes one that reported.
    template <typename T, typename... tArgs> T* make(std::uint32_t flags, tStatus2& status, tArgs&&... args) {
        if (status.isFatal()) return nullptr;
        void* memory = _memNewUsingCRT(sizeof(T), flags, nullptr);
        if (memory == nullptr) {
            report(status, nQXQuarl000::nStatusCode::kOutOfMemory, nBoardDeviceLine::kObject);
            return nullptr;
        }
        return ::new (memory) T(std::forward<tArgs>(args)...);
    }
    // Destroys an object make built (of exactly this type) and clears its member.
    template <typename T> static void destroy(T*& object) {
        if (object == nullptr) return;
        object->~T();
        _memDelete(object);
        object = nullptr;
    }
    // The same for a step's object whose constructor reported: deleted, the member cleared.
    template <typename T> static void dropFailed(T*& object, const tStatus2& status) {
        if (status.isFatal()) destroy(object);
    }

    // The family's layout descriptor appended to the descriptor vector; -50352 when it cannot grow.
    void pushKDX3Descriptor(tStatus2& status) {
        if (status.isFatal()) return;
        const std::size_t size = descriptors.size();
        descriptors._insert(size, 1);
        if (descriptors.allocationFailed() || descriptors.size() != size + 1) {
            report(status, nQXQuarl000::nStatusCode::kOutOfMemory, nBoardDeviceLine::kDescriptor);
            return;
        }
        descriptors.data()[size] = &tTraits::layout();
    }

    // The family bus (flags 4) over the device node and the descriptor vector; deleted on failure.
    template <typename... tExtra> void buildBus(tStatus2& status, tExtra&&... extra) {
        if (status.isFatal()) return;
        bus =
            make<tBus>(4, status, simulated(), node, &descriptors, identity, std::forward<tExtra>(extra)..., status);
        dropFailed(bus, status);
    }

    // The two bridge sizes from the bridge's capability words (a simulated device's come from its
    // host-memory image); a family with a fixed second size passes it.
    void readBridgeSizes(tStatus2& status, std::uint16_t fixedSecondSize = 0) {
        namespace nBridge = nQXVEXOR100::nQXADUB000::nDREVOKBridge;
        if (status.isFatal()) return;
        void* const bridge = kdx3Bus()->getBridgeWindow()->base;
        firstBridgeSize = nBridge::firstBridgeSize(nBridge::read32(bridge, nBridge::kChannelCapabilities));
        secondBridgeSize = fixedSecondSize != 0 ? fixedSecondSize
                                                : static_cast<std::uint16_t>(nBridge::secondBridgeSize(
                                                      nBridge::read32(bridge, nBridge::kPortCapabilities)));
    }

    // The interrupt proxy, the status-push resolver, one dispatcher per interrupting block in its
    // resolver slot, and the eleven groups enabled. beforeRegistration runs once the resolver exists,
    // before it is registered with the proxy (the Solvander board programs its FPGA's endpoint there).
    template <typename tBeforeRegistration>
    void buildInterrupts(tStatus2& status, tBeforeRegistration&& beforeRegistration) {
        using namespace nQXKDX3100;
        if (status.isFatal()) return;
        tDrevokKDX3Bus* const chip = kdx3Bus();
        interruptProxy =
            make<tDrevokInterruptProxy>(4, status, chip->getInterruptManager(), kInterruptId, chip->getDeviceHandle(),
                                        chip->getBridgeWindow(), simulated(), status);
        dropFailed(interruptProxy, status);
        tKdxEndpointRegMap* const endpoint = chip->getKdxEndpoint(0, status);
        statusPushResolver = make<tStatusPushingInterruptResolver>(4, status, endpoint, status);
        dropFailed(statusPushResolver, status);
        if (status.isFatal()) return;
        beforeRegistration(status);
        if (status.isFatal()) return;
        interruptProxy->addStatusPushHandler(statusPushResolver, kChipStatusOffset, kChipStatusSize, status);

        aiDispatcher = dispatcher<tKDX3AIInterruptDispatcher>(chip->getAI(0, status), kAISlot, status);
        diDispatcher = dispatcher<tKDX3DIInterruptDispatcher>(chip->getDI(0, status), kDISlot, status);
        tAO* const ao = chip->getAO(0, status);
        aoDispatcher =
            dispatcher<tKDX3OutTimerInterruptDispatcher>(ao != nullptr ? &ao->OutTimer : nullptr, kAOSlot, status);
        tDO* const dout = chip->getDO(0, status);
        doDispatcher = dispatcher<tKDX3OutTimerInterruptDispatcher>(dout != nullptr ? &dout->OutTimer : nullptr,
                                                                    kDOSlot, status);
        buildCounterDispatchers(status);
        generalDispatcher =
            dispatcher<tKDX3GeneralInterruptDispatcher>(chip->getBrdServices(0, status), kGeneralSlot, status);
        if (status.isFatal()) return;
        tBusInterface* const busInterface = chip->getBusInterface(0, status);
        if (status.isFatal()) return;
        busInterface->GlobalInterruptEnable_Register.writeRegister(kAllGroupsOn, &status);
    }
    void buildInterrupts(tStatus2& status) {
        buildInterrupts(status, [](tStatus2&) {});
    }

    // Every group disabled (while the bus exists), the dispatchers taken from their slots and deleted,
    // the resolver taken from the proxy and deleted, then the proxy.
    void releaseInterrupts(tStatus2& status) {
        if (bus != nullptr) {
            tStatus2 local;
            nQXKDX3100::tBusInterface* const busInterface = kdx3Bus()->getBusInterface(0, local);
            if (busInterface != nullptr)
                busInterface->GlobalInterruptEnable_Register.writeRegister(kAllGroupsOff, &local);
            status.assign(local);
        }
        // The dispatchers leave their slots before they go (a resolve under way finishes first).
        if (statusPushResolver != nullptr) {
            tStatus2 local;
            for (std::int32_t slot = 0; slot < nQXKDX3100::tStatusPushingInterruptResolver::kGroupCount; ++slot)
                statusPushResolver->setResolver(nullptr, slot, local);
            status.assign(local);
        }
        destroy(generalDispatcher);
        if (counterDispatchers != nullptr) {
            for (std::uint32_t i = 0; i < counterCount; ++i) destroy(counterDispatchers[i]);
            _memDelete(counterDispatchers);
            counterDispatchers = nullptr;
            counterCount = 0;
        }
        destroy(doDispatcher);
        destroy(aoDispatcher);
        destroy(diDispatcher);
        destroy(aiDispatcher);
        if (interruptProxy != nullptr && statusPushResolver != nullptr)
            interruptProxy->removeStatusPushHandler(statusPushResolver, status);
        destroy(statusPushResolver);
        destroy(interruptProxy);
    }

    // The family calibration subsystem (flags 0), only when the row has both calibration records.
    template <typename... tArgs> void buildCalibration(tStatus2& status, tArgs&&... args) {
        if (status.isFatal() || !hasCalibrationRecords()) return;
        calSubsystem = make<tCalSubsystem>(0, status, catalog, std::forward<tArgs>(args)..., status);
        dropFailed(calSubsystem, status);
    }
    bool hasCalibrationRecords() const { return catalog->eeprom != nullptr && catalog->calibration != nullptr; }

    // The PLL: bus-kind flag (1 for kind 7, 0 for kind 8, any other -50150), the board signature and
    // the variant it selects, then the chip resource library's PLL over them.
    void setUpPLL(tStatus2& status) {
        if (status.isFatal()) return;
        const std::uint32_t busKind = catalog->busKind();
        if (busKind != nQXVEXORLP100::tBusCaps::kPlugIn && busKind != nQXVEXORLP100::tBusCaps::kPXIExpress) {
            report(status, nQXQuarl000::nStatusCode::kInvalidArgument, nBoardDeviceLine::kBusKind);
            return;
        }
        nQXKDX3100::tBrdServices* const brdServices = kdx3Bus()->getBrdServices(0, status);
        if (status.isFatal()) return;
        if (brdServices == nullptr) {
            report(status, nQXQuarl000::nStatusCode::kMissingObject, nBoardDeviceLine::kBrdServices);
            return;
        }
        brdServices->Signature_Register.refresh(&status);
        if (status.isFatal()) return;
        pllVariant = pllVariantOf(brdServices->Signature_Register.shadow);
        pllOnPlugInBus = busKind == nQXVEXORLP100::tBusCaps::kPlugIn ? 1 : 0;
        nQXKDX3R100::tPLLPrimitiveParameterPCIUniversal parameter;
        tStatus2 noTriggers;
        parameter.generalDispatcher = generalDispatcher;
        parameter.triggers = kdx3Bus()->getTriggers(0, noTriggers);
        parameter.bridgeWindow =
            const_cast<nQXVEXOR100::nQXADUB000::tDREVOKBridgeWindow*>(kdx3Bus()->getBridgeWindow());
        parameter.busKindFlag = pllOnPlugInBus;
        parameter.simulated = simulated();
        parameter.variant = pllVariant;
        pll = nQXKDX3R100::makePLLPrimitive(parameter, status);
        if (status.isFatal()) releasePLL();
    }
    void releasePLL() {
        if (pll == nullptr) return;
        tStatus2 scratch;
        nQXKDX3R100::releasePLLPrimitive(pll, scratch);
        pll = nullptr;
    }

    // The family analog-input subsystem (flags 0), when the row has an analog-input record and the PLL
    // exists; a family that needs it reports -50150 without either.
    template <typename... tArgs> void buildAnalogInput(tStatus2& status, bool mandatory, tArgs&&... args) {
        if (status.isFatal()) return;
        if (catalog->analogInput == nullptr || pll == nullptr) {
            if (mandatory) report(status, nQXQuarl000::nStatusCode::kInvalidArgument, nBoardDeviceLine::kAIMandatory);
            return;
        }
        aiSubsystem = make<tAISubsystem>(0, status, catalog, std::forward<tArgs>(args)..., status);
        dropFailed(aiSubsystem, status);
    }

    // The calibration subsystem's EEPROM facade; none without a calibration subsystem.
    tEEPROM* eepromFacade() const { return calSubsystem != nullptr ? calSubsystem->getEEPROM() : nullptr; }

    // The analog-output subsystem (flags 0) when the row has an analog-output record, kept in both AO
    // members; on failure deleted once and both cleared.
    template <typename... tArgs> void buildAnalogOutput(tStatus2& status, tArgs&&... args) {
        if (status.isFatal() || catalog->analogOutput == nullptr) return;
        aoTyped = make<tAOSubsystem>(0, status, catalog, kdx3Bus(), aoDispatcher, eepromFacade(), pll,
                                     std::forward<tArgs>(args)..., status);
        dropFailed(aoTyped, status);
        aoSubsystem = aoTyped;
    }

    // The static digital subsystem, change detection and, with a CDIO record, the correlated digital
    // subsystem wired to the static port, when the row has a DIO record.
    void buildDigital(tStatus2& status) {
        using namespace nQXKDX3100;
        if (status.isFatal() || catalog->digitalIO == nullptr) return;
        tDrevokKDX3Bus* const chip = kdx3Bus();
        tDI* const di = chip->getDI(0, status);
        tDO* const dout = chip->getDO(0, status);
        tStatus2 noTriggers;
        tTriggers* const triggers = chip->getTriggers(0, noTriggers);
        tBrdServices* const brdServices = chip->getBrdServices(0, status);
        dioSubsystem = make<tVexorDIOSubsystem>(4, status, generalDispatcher, di, dout, triggers, brdServices,
                                                catalog, identity, simulated(), status);
        dropFailed(dioSubsystem, status);
        tKDX3DIHelper* const diHelper = chip->getDIHelper(0, status);
        if (status.isFatal()) return;
        auto* const detection = make<tDrevokKDX3ChangeDetectionPrimitive>(4, status, diHelper, diDispatcher, status);
        changeDetection = detection;
        if (status.isFatal()) {
            delete changeDetection;
            changeDetection = nullptr;
            return;
        }
        if (catalog->correlatedDigitalIO == nullptr) return;
        cdioSubsystem =
            make<tKDX3CDIOSubsystem>(0, status, catalog, chip, firstBridgeSize, std::uint32_t{secondBridgeSize},
                                     diDispatcher, doDispatcher, pll, status);
        dropFailed(cdioSubsystem, status);
        if (status.isFatal()) return;
        // The port's watchdog observers, its correlated-output engine and the write redirector's port.
        dioSubsystem->setPortWatchdogObservers(cdioSubsystem->getWatchdogObservers(), status);
        tKDX3ImmedDigPrimitive* const port = dioSubsystem->getImmedDigPrimitive();
        tKDX3CDOTimingControllerPrimitive* const cdo = cdioSubsystem->getOutputTiming(status);
        if (status.isFatal()) return;
        port->setCDOTimingController(cdo, cdo, status);
        tKDX3ImmedDigWriteRedirector* const redirector = cdioSubsystem->getImmedDigWriteRedirector(status);
        if (status.isFatal()) return;
        redirector->setImmedDigPrimitive(port, status);
    }

    // General PWM 0 and 1 over the board services of KDX3 0, then the family's analog trigger over
    // PWM 1, PWM 0 and its arguments (flags 0), when the row's analog-input record has an
    // analog-trigger entry. A trigger whose constructor reports is deleted again.
    template <typename tTrigger, typename... tArgs> void buildAnalogTrigger(tStatus2& status, tArgs&&... args) {
        if (status.isFatal() || catalog->analogInput == nullptr || catalog->analogInput->analogTrigger == nullptr)
            return;
        nQXKDX3100::tBrdServices* const brdServices = kdx3Bus()->getBrdServices(0, status);
        generalPWM0 = makePWM(brdServices, 0, status);
        generalPWM1 = makePWM(brdServices, 1, status);
        if (status.isFatal()) return;
        analogTrigger = new (status, tTraits::kSource, nBoardDeviceLine::kObject)
            tTrigger(generalPWM1, generalPWM0, std::forward<tArgs>(args)..., status);
        if (status.isFatal()) deleteThroughBase(analogTrigger);
    }

    // The user-mode address enable of KDX3 0 set to 0x1FF (written when it changes or is marked).
    void enableUserModeAddresses(tStatus2& status) {
        if (status.isFatal()) return;
        nQXKDX3100::tBrdServices* const brdServices = kdx3Bus()->getBrdServices(0, status);
        if (status.isFatal()) return;
        brdServices->UserModeAddressEnableRegister.setRegister(kUserModeAddresses, &status);
        brdServices->UserModeAddressEnableRegister.flush(&status, false);
    }

    // Teardown, first part: the analog trigger, the PWMs, change detection, the static and correlated
    // digital subsystems and the analog-output subsystem (through the base member).
    void releasePrimitives() {
        // A device deleted while still attached stops the interrupts first, so that no callback
        // reaches an object this teardown releases (the driver detaches before, and then this does
        // nothing).
        if (interruptProxy != nullptr) {
            tStatus2 scratch;
            interruptProxy->detach(scratch);
        }
        deleteThroughBase(analogTrigger);
        deleteThroughBase(generalPWM1);
        deleteThroughBase(generalPWM0);
        deleteThroughBase(changeDetection);
        destroy(dioSubsystem);
        if (cdioSubsystem != nullptr) {
            delete cdioSubsystem;
            cdioSubsystem = nullptr;
        }
        deleteThroughBase(aoSubsystem);
        aoTyped = nullptr;
    }
    // Teardown, second part: the analog-input subsystem, the PLL, the calibration subsystem, the
    // interrupt wiring; then the bus.
    void releaseAnalogInputAndBelow() {
        releaseAnalogInputToInterrupts();
        releaseBus();
    }
    void releaseAnalogInputToInterrupts() {
        if (aiSubsystem != nullptr) {
            delete aiSubsystem;
            aiSubsystem = nullptr;
        }
        releasePLL();
        if (calSubsystem != nullptr) {
            delete calSubsystem;
            calSubsystem = nullptr;
        }
        tStatus2 scratch;
        releaseInterrupts(scratch);
    }
    void releaseBus() { destroy(bus); }

private:
    template <typename tDispatcher, typename tMap>
    tDispatcher* dispatcher(tMap* map, std::int32_t slot, tStatus2& status) {
        tDispatcher* object = make<tDispatcher>(4, status, map, status);
        dropFailed(object, status);
        if (status.isFatal()) return object;
        statusPushResolver->setResolver(object, slot, status);
        return object;
    }
    void buildCounterDispatchers(tStatus2& status) {
        if (status.isFatal()) return;
        const std::uint32_t count = descriptors.data()[0]->blocks[nQXKDX3100::tKDX3LayoutDescriptor::kCounter].count;
        counterDispatchers = static_cast<nQXKDX3100::tKDX3CounterInterruptDispatcher**>(
            _memNewUsingCRT(count * sizeof(nQXKDX3100::tKDX3CounterInterruptDispatcher*), 4, nullptr));
        if (counterDispatchers == nullptr) {
            report(status, nQXQuarl000::nStatusCode::kOutOfMemory, nBoardDeviceLine::kCounterArray);
            return;
        }
        counterCount = count;
        for (std::uint32_t i = 0; i < count; ++i) counterDispatchers[i] = nullptr;
        for (std::uint32_t i = 0; i < count && !status.isFatal(); ++i) {
            nQXKDX3100::tCounter* const map = kdx3Bus()->getCounter(static_cast<std::uint8_t>(i), status);
            counterDispatchers[i] = dispatcher<nQXKDX3100::tKDX3CounterInterruptDispatcher>(
                map, static_cast<std::int32_t>(kFirstCounterSlot + i), status);
        }
    }
    iReferenceVoltagePrimitive* makePWM(nQXKDX3100::tBrdServices* brdServices, std::uint32_t index,
                                        tStatus2& status) {
        if (status.isFatal()) return nullptr;
        auto* const pwm = new (status, tTraits::kSource, nBoardDeviceLine::kObject)
            tKDX3GeneralPWMPrimitive(brdServices, index, status);
        iReferenceVoltagePrimitive* base = pwm;
        if (status.isFatal()) deleteThroughBase(base);
        return base;
    }
    template <typename T> static void deleteThroughBase(T*& object) {
        delete object;
        object = nullptr;
    }
};

}  // namespace nQXVEXOP100
