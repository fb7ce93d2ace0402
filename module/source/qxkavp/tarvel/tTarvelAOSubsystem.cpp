/*
 * Builds and owns the analog-output objects of a Tarvel board and hands them out by pointer. The
 * constructor goes from the wrapper and translator through the FIFOs and the timing controller to
 * the DACs and banks, later stages receiving pointers to earlier ones, then strobes the banks and
 * sets one configuration bit. A failure stops the chain and leaves the remaining members unset,
 * which the destructor copes with.
 */
#include "source/qxkavp/tarvel/tTarvelAOSubsystem.h"

#include "qxkdx3/helperSequences.h"
#include "qxkdx3/platformObject.h"
#include "qxquarl/status/statusCodes.h"
#include "qxquarl/status/tReportSource.h"
#include "source/qxkavp/kdx3/allocateOrReport.h"
#include "source/qxkavp/kdx3/ao/tKDX3AOSubsystem.h"
#include "source/qxkavp/kdx3/ao/tKDX3AO_FIFOPrimitive.h"
#include "source/qxkavp/kdx3/output/tKDX3OutputTimingControllerPrimitive.h"
#include "source/qxkavp/tarvel/tAOBankPrimitive.h"
#include "source/qxkavp/tarvel/tTarvelAO_DACPrimitive.h"
#include "source/qxkavp/tarvel/tTarvelAO_FIFOPrimitive.h"
#include "source/qxkavp/tarvel/tTarvelAO_HWTSPControllerPrimitive.h"
#include "vexory/qxkavp/output/outputEnumTranslators.gen.h"

#include <qx/dub/memory.h>

namespace nQXVEXOP100 {
namespace {

using nQXHLOG100::tStatus2;
using namespace nQXKDX3100::nHelperSequence;
namespace nCode = nQXQuarl000::nStatusCode;

constexpr nQXQuarl000::tReportSource kSource("source/qxkavp/tarvel/tTarvelAOSubsystem");
constexpr std::uint32_t kSubsystemLine = 40;
constexpr std::uint32_t kMissingLine = 52;
constexpr std::uint32_t kObjectLine = 61;
constexpr std::uint32_t kNoDACsLine = 91;
constexpr std::uint32_t kBankLayoutLine = 104;
constexpr std::uint32_t kBanksLine = 110;
constexpr std::uint32_t kNoBankLine = 121;
constexpr std::uint32_t kBankByteBit6 = 6;

// Null at once on an error status, -50352 when memory is short; an object whose constructor reported
// an error is destroyed again, so that its member stays null.
template <typename T, typename... tArgs> T* build(tStatus2& status, tArgs&&... args) {
    T* object = nQXKDX3100::makePlatformObject<T>(status, kSource, kObjectLine, std::forward<tArgs>(args)...);
    if (object != nullptr && status.isFatal()) nQXKDX3100::destroyPlatformObject(object);
    return object;
}

}  // namespace

void* tTarvelAOSubsystem::operator new(std::size_t size, tStatus2& status) noexcept {
    return allocateOrReport(size, 0, status, kSource, kSubsystemLine);
}

void tTarvelAOSubsystem::operator delete(void* memory) noexcept { _memDelete(memory); }

tTarvelAOSubsystem::tTarvelAOSubsystem(const nQXVEXORLP100::tDeviceCaps* catalog, nQXKDX3100::tDrevokKDX3Bus* bus,
                                       nQXKDX3100::tKDX3OutTimerInterruptDispatcher* dispatcher, tEEPROM* eeprom,
                                       nQXKDX3R100::tPLLPrimitive* pll, nQXVEXORLP100::tTarvel* tarvelMap,
                                       nQXKDX3100::tStatusPushMemoryManager* statusPush,
                                       nQXKDX3100::tKdxEndpointRegMap* endpointMap, tStatus2& status)
    : dacs_(nullptr), banks_(), bankCount_(0), tarvelFifo_(nullptr), chipFifo_(nullptr), timingController_(nullptr),
      translator_(nullptr), hwtspController_(nullptr), wrapper_(nullptr), tarvelMap_(tarvelMap) {
    if (status.isFatal()) return;
    if (catalog == nullptr || bus == nullptr || tarvelMap == nullptr) {
        kSource.report(status, nCode::kMissingObject, kMissingLine);
        return;
    }
    const nQXVEXORLP100::tAOCaps* const caps = catalog->analogOutput;
    // A board that lists no analog output is not an error. The plain getters then return null,
    // while getDAC and getAOBankPrimitive report kInvalidArgument.
    if (caps == nullptr) return;

    wrapper_ = new (status) tRefCountingStatusPushMemManagerWrapper(statusPush, endpointMap, status);
    // A constructor that reported an error through status still yields an object, so it is deleted
    // here and the member set back to null.
    if (wrapper_ != nullptr && status.isFatal()) {
        delete wrapper_;
        wrapper_ = nullptr;
    }
    nQXKDX3100::tKDX3AOHelper* const helper = bus->getAOHelper(0, status);
    // Later arguments such as helper->outTimer.timer are evaluated even when build then returns
    // null on a fatal status, so helper has to be good from here on.
    if (status.isFatal()) return;
    translator_ = build<tKDX3AOTranslator>(status, helper);
    chipFifo_ = build<tKDX3AO_FIFOPrimitive>(status, &helper->outTimer, translator_, dispatcher, status);
    if (!status.isFatal()) {
        tarvelFifo_ = new (status)
            tTarvelAO_FIFOPrimitive(&helper->outTimer, translator_, dispatcher, chipFifo_, tarvelMap_, status);
        if (tarvelFifo_ != nullptr && status.isFatal()) {
            delete tarvelFifo_;
            tarvelFifo_ = nullptr;
        }
    }
    nQXKDX3100::tBusInterface* const busInterface = status.isFatal() ? nullptr : bus->getBusInterface(0, status);
    timingController_ =
        build<tKDX3OutputTimingControllerPrimitive>(status, catalog, &helper->outTimer, translator_, tarvelFifo_,
                                                    bus->getDeviceGUID(), busInterface, pll, status);
    if (timingController_ != nullptr) {
        // This second step after construction can fail too, and the controller is then destroyed
        // again.
        timingController_->initialize(dispatcher, status);
        if (status.isFatal()) nQXKDX3100::destroyPlatformObject(timingController_);
    }
    nQXKDX3100::tAO* const ao = status.isFatal() ? nullptr : bus->getAO(0, status);
    nQXKDX3100::tStatusPushMemoryManager* const chipPush =
        status.isFatal() ? nullptr : bus->getStatusPushManager(0, status);
    hwtspController_ = build<tTarvelAO_HWTSPControllerPrimitive>(status, timingController_, helper->outTimer.timer,
                                                                 ao, chipPush, tarvelMap_, wrapper_, status);
    if (status.isFatal()) return;
    buildDACs(*caps, eeprom, status);
    if (status.isFatal()) return;
    buildBanks(*caps, status);
    if (status.isFatal()) return;
    // A software update of every bank, so that each DAC outputs its calibration word.
    banks_.data()[0]->writeBankMask(((1u << bankCount_) - 1) & 0xFFFF, status);
    initializeChannelZero(bus, status);
}

// Makes one DAC per channel with the calibration word read from the EEPROM. A DAC belongs to this
// method until setDAC succeeds; from then on the destructor finds it through dacs_ and deletes it,
// also when a later channel fails.
void tTarvelAOSubsystem::buildDACs(const nQXVEXORLP100::tAOCaps& caps, tEEPROM* eeprom, tStatus2& status) {
    dacs_ = build<tMultiAO_DACPrimitive>(status, caps.dacCount, status);
    for (std::uint32_t channel = 0; dacs_ != nullptr && channel < dacs_->getCount() && !status.isFatal(); ++channel) {
        const std::int16_t word = tKDX3AOSubsystem::readCalibrationWord(eeprom, channel, status);
        if (status.isFatal()) return;
        tTarvelAO_DACPrimitive* dac = new (status) tTarvelAO_DACPrimitive(tarvelMap_, channel, word, status);
        if (status.isFatal()) {
            delete dac;
            return;
        }
        dacs_->setDAC(channel, dac, status);
        if (status.isFatal()) delete dac;
    }
}

void tTarvelAOSubsystem::buildBanks(const nQXVEXORLP100::tAOCaps& caps, tStatus2& status) {
    // Every bank needs its strobe and hardware-timed registers, and the first strobe needs a bank.
    const std::uint32_t banks = caps.dacsPerBank != 0 ? caps.dacCount / caps.dacsPerBank : 0;
    if (banks == 0 || banks > kMostBanks) {
        kSource.report(status, nCode::kInvalidArgument, kBankLayoutLine);
        return;
    }
    banks_._insert(0, banks);
    if (banks_.allocationFailed()) {
        kSource.report(status, nCode::kOutOfMemory, kBanksLine);
        return;
    }
    // The entries start as null because destroyBanks, after a failure, deletes each slot,
    // including those no bank was built for.
    for (std::uint32_t j = 0; j < banks; ++j) banks_.data()[j] = nullptr;
    for (std::uint32_t j = 0; j < banks && !status.isFatal(); ++j) {
        tAOBankPrimitive* bank = new (status) tAOBankPrimitive(tarvelMap_, j, wrapper_, status);
        if (bank != nullptr && status.isFatal()) delete bank;
        else banks_.data()[j] = bank;
        if (!status.isFatal()) bankCount_ = j + 1;
    }
    if (status.isFatal()) destroyBanks();
}

// Empties the vector and the count too, so the call from the destructor finds nothing left after
// one from a failed buildBanks.
void tTarvelAOSubsystem::destroyBanks() {
    for (std::size_t j = 0; j < banks_.size(); ++j) delete banks_.data()[j];
    if (banks_.size() != 0) banks_._erase(0, banks_.size());
    bankCount_ = 0;
}

// Puts the translation of 1 into bit 6 of configuration bank 0. A translation that fails returns
// before storeBit, so the register stays as it was.
void tTarvelAOSubsystem::initializeChannelZero(nQXKDX3100::tDrevokKDX3Bus* bus, tStatus2& status) {
    if (status.isFatal()) return;
    if (bus == nullptr) {
        kSource.report(status, nCode::kMissingObject, kMissingLine);
        return;
    }
    nQXKDX3100::tAO* const ao = bus->getAO(0, status);
    if (status.isFatal()) return;
    auto& bank = ao->AO_Config_Bank_t[0];
    const std::uint32_t bit = translateAODACConfigBit6(1, status);
    if (status.isFatal()) return;
    storeBit(bank, kBankByteBit6, bit, &status);
    bank.flush(&status, true);
    flushBlock(ao->accessor, &status);
}

// Goes from user to used: hwtspController_ was given timingController_, that was given
// tarvelFifo_, that chipFifo_, and that translator_. The banks may go after wrapper_ although they
// hold its pointer, because tAOBankPrimitive's destructor is defaulted and does not touch it; a
// destructor that released the group would need destroyBanks before delete wrapper_.
tTarvelAOSubsystem::~tTarvelAOSubsystem() {
    nQXKDX3100::destroyPlatformObject(hwtspController_);
    nQXKDX3100::destroyPlatformObject(timingController_);
    delete tarvelFifo_;
    nQXKDX3100::destroyPlatformObject(chipFifo_);
    nQXKDX3100::destroyPlatformObject(translator_);
    delete wrapper_;
    if (dacs_ != nullptr) {
        tStatus2 scratch;
        // The DACs are deleted one by one while dacs_ can still list them.
        for (std::uint32_t channel = 0; channel < dacs_->getCount(); ++channel)
            delete dacs_->getDAC(channel, scratch);
    }
    nQXKDX3100::destroyPlatformObject(dacs_);
    destroyBanks();
}

iKDX3OutputTimingControllerPrimitive* tTarvelAOSubsystem::getTimingController() { return timingController_; }

iAO_DACPrimitive* tTarvelAOSubsystem::getDAC(std::uint32_t index, tStatus2& status) {
    if (status.isFatal()) return nullptr;
    // Null when the board lists no analog output or the constructor stopped before the DACs.
    if (dacs_ == nullptr) {
        kSource.report(status, nCode::kInvalidArgument, kNoDACsLine);
        return nullptr;
    }
    return dacs_->getDAC(index, status);
}

// Null in every case, so a caller must allow for it even when hwtspController_ was built.
tKDX3AO_HWTSPControllerPrimitive* tTarvelAOSubsystem::getHWTSPController() { return nullptr; }

tOutputHardwareEventNotifier* tTarvelAOSubsystem::getHardwareEventNotifier() {
    return timingController_ != nullptr ? timingController_->getHardwareEventNotifier() : nullptr;
}

tAOBankPrimitive* tTarvelAOSubsystem::getAOBankPrimitive(std::uint32_t index, tStatus2& status) const {
    if (status.isFatal()) return nullptr;
    // With 4 banks, indexes 0 to 3 pass; after a failed buildBanks the count is 0 and each index
    // is refused.
    if (index >= bankCount_) {
        kSource.report(status, nCode::kInvalidArgument, kNoBankLine);
        return nullptr;
    }
    return banks_.data()[index];
}

}  // namespace nQXVEXOP100
