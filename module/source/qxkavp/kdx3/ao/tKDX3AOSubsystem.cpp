/*
 * Builds the analog-output primitives in dependency order, because each later object takes
 * pointers to earlier ones: the translator gets the bus's AO helper, the FIFO the translator, the
 * timing controller both, and the single-point controller the timing controller. One status runs
 * through the whole chain; once it holds an error, build makes nothing more and the members not
 * yet reached stay null. The destructor takes the controllers down in the opposite direction and
 * copes with null members, so a partly built subsystem is deleted like a full one. The getters
 * lend pointers and keep ownership here.
 */
#include "source/qxkavp/kdx3/ao/tKDX3AOSubsystem.h"

#include "qxkdx3/platformObject.h"
#include "qxquarl/status/statusCodes.h"
#include "qxquarl/status/tReportSource.h"
#include "source/qxkavp/kdx3/allocateOrReport.h"
#include "source/qxkavp/kdx3/ao/tKDX3AO_DACPrimitive.h"
#include "source/qxkavp/kdx3/ao/tKDX3AO_FIFOPrimitive.h"
#include "source/qxkavp/kdx3/ao/tKDX3AO_HWTSPControllerPrimitive.h"
#include "source/qxkavp/kdx3/output/tKDX3OutputTimingControllerPrimitive.h"
#include "source/qxkavrlp/tPhysicalValue.h"

#include <qx/dub/memory.h>

#include <cstring>

namespace nQXVEXOP100 {
namespace {

using nQXHLOG100::tStatus2;
namespace nCode = nQXQuarl000::nStatusCode;

constexpr nQXQuarl000::tReportSource kSource("source/qxkavp/kdx3/ao/tKDX3AOSubsystem");
constexpr std::uint32_t kSubsystemLine = 40;
constexpr std::uint32_t kMissingLine = 52;
constexpr std::uint32_t kObjectLine = 61;
constexpr std::uint32_t kNoDACsLine = 91;

// The range of every DAC's calibration item: -10 to 10 in unit 1.
const nQXVEXORLP100::tInterval kCalibrationRange{{-10, 0, 1}, {10, 0, 1}};

// Null at once on an error status, -50352 when memory is short; an object whose constructor reported
// an error is destroyed again, so that its member stays null.
template <typename T, typename... tArgs> T* build(tStatus2& status, tArgs&&... args) {
    T* object = nQXKDX3100::makePlatformObject<T>(status, kSource, kObjectLine, std::forward<tArgs>(args)...);
    // Construction cannot fail by itself; a constructor tells of trouble only through the status,
    // so the status has to be looked at even though an object came back.
    if (object != nullptr && status.isFatal()) nQXKDX3100::destroyPlatformObject(object);
    return object;
}

}  // namespace

// Being noexcept, a null result makes the new expression skip the constructor, so the caller gets
// null and reads the reason from the status.
void* tKDX3AOSubsystem::operator new(std::size_t size, tStatus2& status) noexcept {
    return allocateOrReport(size, 0, status, kSource, kSubsystemLine);
}

void tKDX3AOSubsystem::operator delete(void* memory) noexcept { _memDelete(memory); }

tKDX3AOSubsystem::tKDX3AOSubsystem(const nQXVEXORLP100::tDeviceCaps* catalog, nQXKDX3100::tDrevokKDX3Bus* bus,
                                   nQXKDX3100::tKDX3OutTimerInterruptDispatcher* dispatcher, tEEPROM* eeprom,
                                   nQXKDX3R100::tPLLPrimitive* pll, tStatus2& status)
    : dacs_(nullptr), fifo_(nullptr), timingController_(nullptr), translator_(nullptr), hwtspController_(nullptr) {
    // The members are already null here, which the destructor relies on after each early return
    // below.
    if (status.isFatal()) return;
    if (catalog == nullptr || bus == nullptr) {
        kSource.report(status, nCode::kMissingObject, kMissingLine);
        return;
    }
    const nQXVEXORLP100::tAOCaps* const caps = catalog->analogOutput;
    // A board without analog output is no error: the status stays clean, the pointer getters give
    // null and getDAC refuses each index.
    if (caps == nullptr) return;

    nQXKDX3100::tKDX3AOHelper* const helper = bus->getAOHelper(0, status);
    if (status.isFatal()) return;
    translator_ = build<tKDX3AOTranslator>(status, helper);
    // The status goes in twice: the first is for build and the allocation, the last is the
    // constructor's own argument. The translator above takes none, so it gets only the first.
    fifo_ = build<tKDX3AO_FIFOPrimitive>(status, &helper->outTimer, translator_, dispatcher, status);
    nQXKDX3100::tBusInterface* const busInterface = bus->getBusInterface(0, status);
    timingController_ = build<tKDX3OutputTimingControllerPrimitive>(
        status, catalog, &helper->outTimer, translator_, fifo_, bus->getDeviceGUID(), busInterface, pll, status);
    if (timingController_ != nullptr) {
        timingController_->initialize(dispatcher, status);
        // Initialising is a second step that can fail after a good construction, which the check
        // in build cannot see. The controller is destroyed before the single-point controller
        // could take its pointer.
        if (status.isFatal()) nQXKDX3100::destroyPlatformObject(timingController_);
    }
    nQXKDX3100::tAO* const ao = bus->getAO(0, status);
    nQXKDX3100::tStatusPushMemoryManager* const statusPush = bus->getStatusPushManager(0, status);
    hwtspController_ = build<tKDX3AO_HWTSPControllerPrimitive>(status, timingController_, helper->outTimer.timer, ao,
                                                               statusPush, status);
    if (status.isFatal()) return;
    buildDACs(*caps, *bus, eeprom, status);
    // The reference ground belongs to the whole block, so one DAC is enough to set it. With an
    // error in the status getDAC gives null and the step is skipped.
    if (iAO_DACPrimitive* const first = getDAC(0, status)) first->setRefGround(0, status);
}

void tKDX3AOSubsystem::buildDACs(const nQXVEXORLP100::tAOCaps& caps, nQXKDX3100::tDrevokKDX3Bus& bus, tEEPROM* eeprom,
                                 tStatus2& status) {
    dacs_ = build<tMultiAO_DACPrimitive>(status, caps.dacCount, status);
    nQXKDX3100::tAO* const ao = bus.getAO(0, status);
    nQXKDX3100::tAI* const ai = bus.getAI(0, status);
    for (std::uint32_t channel = 0; dacs_ != nullptr && channel < dacs_->getCount() && !status.isFatal(); ++channel) {
        const std::int16_t word = readCalibrationWord(eeprom, channel, status);
        if (status.isFatal()) return;
        // The constructor already programs the hardware and outputs the word, so the word must be
        // read first.
        tKDX3AO_DACPrimitive* dac = new (status) tKDX3AO_DACPrimitive(ao, ai, channel, caps.aiCoupling, word, status);
        if (status.isFatal()) {
            // The DAC is not in the container yet, so nothing else would free it. After a failed
            // allocation this deletes null, which does nothing.
            delete dac;
            return;
        }
        dacs_->setDAC(channel, dac, status);
        // Ownership passes to the container only when setDAC succeeds; otherwise the DAC is freed
        // here and the status ends the loop.
        if (status.isFatal()) delete dac;
    }
}

std::int16_t tKDX3AOSubsystem::readCalibrationWord(tEEPROM* eeprom, std::uint32_t channel, tStatus2& status) {
    if (status.isFatal() || eeprom == nullptr) return 0;
    std::uint8_t buffer[kCalibrationSize] = {};
    eeprom->readCalibrationItem(kCalibrationItem, kCalibrationSide, channel, &kCalibrationRange, 0, buffer,
                                kCalibrationSize, status);
    if (status.isFatal()) return 0;
    std::uint32_t word = 0;
    // Copied rather than cast, as the byte buffer need not be aligned for a 32-bit read. On a
    // little-endian machine the bytes 34 F2 01 00 give 0x0001F234, of which 0xF234 is kept and
    // returned as -3532.
    std::memcpy(&word, buffer, sizeof word);
    return static_cast<std::int16_t>(word & 0xFFFF);
}

tKDX3AOSubsystem::~tKDX3AOSubsystem() {
    // Users go before what they use: this controller holds the timing controller, which in turn
    // holds the FIFO and the translator.
    nQXKDX3100::destroyPlatformObject(hwtspController_);
    nQXKDX3100::destroyPlatformObject(timingController_);
    nQXKDX3100::destroyPlatformObject(fifo_);
    nQXKDX3100::destroyPlatformObject(translator_);
    if (dacs_ != nullptr) {
        // getDAC wants a status, but a destructor has no caller to report to, so this one is
        // dropped. The DACs go before the container because their pointers are read out of it.
        tStatus2 scratch;
        for (std::uint32_t channel = 0; channel < dacs_->getCount(); ++channel)
            delete dacs_->getDAC(channel, scratch);
    }
    nQXKDX3100::destroyPlatformObject(dacs_);
}

iKDX3OutputTimingControllerPrimitive* tKDX3AOSubsystem::getTimingController() { return timingController_; }

iAO_DACPrimitive* tKDX3AOSubsystem::getDAC(std::uint32_t index, tStatus2& status) {
    if (status.isFatal()) return nullptr;
    if (dacs_ == nullptr) {
        kSource.report(status, nCode::kInvalidArgument, kNoDACsLine);
        return nullptr;
    }
    return dacs_->getDAC(index, status);
}

tKDX3AO_HWTSPControllerPrimitive* tKDX3AOSubsystem::getHWTSPController() { return hwtspController_; }

tOutputHardwareEventNotifier* tKDX3AOSubsystem::getHardwareEventNotifier() {
    return timingController_ != nullptr ? timingController_->getHardwareEventNotifier() : nullptr;
}

}  // namespace nQXVEXOP100
