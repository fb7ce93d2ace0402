/*
 * Operates an input FIFO through the in-timer's registers and the translator, and passes its
 * overflow interrupts to the handler set at the time. The life cycle is commit, arm, disarm,
 * uncommit: the source-6 record receives the resolver's faces, is enabled, is disabled and
 * acknowledged, and is cleared again. A data format must be set before commit. A handler must be
 * set by then too, or the faces are not installed.
 */
#include "source/qxkavp/kdx3/input/tKDX3InputFIFOPrimitive.h"

#include "qxkdx3/helperSequences.h"
#include "qxquarl/status/statusCodes.h"
#include "qxquarl/status/tReportSource.h"
#include "vexory/qxkavp/kdx3/input/inputEnumTranslators.gen.h"

#include <bit>

namespace nQXVEXOP100 {

using namespace nQXKDX3100::nHelperSequence;
using nQXQuarl000::nStatusCode::kMissingObject;

namespace {

constexpr nQXQuarl000::tReportSource kSource("source/qxkavp/kdx3/input/tKDX3InputFIFOPrimitive");
constexpr std::uint32_t kNoTimerLine = 61;
constexpr std::uint32_t kNoRecordLine = 72;
constexpr std::uint32_t kNoTranslatorLine = 84;
constexpr std::uint32_t kUnsupported9Line = 160;
constexpr std::uint32_t kNoFormatLine = 181;
constexpr std::uint32_t kUnsupported19Line = 330;

constexpr std::uint32_t kOverflowSource = 6;
// Status_1 bits the FIFO answers with.
using tStatus1 = nQXKDX3100::tInTimer::tStatus_1_Register;
// countr_zero turns the field's mask into the bit number that statusBit takes; a mask of 0x1000,
// for instance, would give 12.
constexpr std::uint32_t kEmptyBit = std::countr_zero(tStatus1::fieldMask(tStatus1::kFIFO_EmptyField));
// Reset strobe that empties the FIFO.
constexpr std::uint16_t kFIFOReset = 0x10;

}  // namespace

void tKDX3InputFIFOPrimitive::tKDX3InputOverflowResolver::tPrimary::handleInterrupt() {
    // The handler is loaded once and tested as a local, so that a clearOverflowHandler between the
    // test and the call cannot turn it into null.
    if (iInputOverflowHandler* const handler = owner.getHandler()) handler->handlePrimary(0);
}

void tKDX3InputFIFOPrimitive::tKDX3InputOverflowResolver::tSecondary::handleInterrupt() {
    if (iInputOverflowHandler* const handler = owner.getHandler()) handler->handleSecondary();
}

tKDX3InputFIFOPrimitive::tKDX3InputFIFOPrimitive(nQXKDX3100::tKDX3InTimerHelper* inTimer,
                                                 iKDX3InputTranslator* translator,
                                                 nQXKDX3100::tKDX3InTimerInterruptDispatcher* dispatcher, tStatus2&)
    : format_(nullptr), inTimer_(inTimer), translator_(translator), dispatcher_(dispatcher), handlerSet_(0),
      installed_(0), enabled_(0) {}

tKDX3InputFIFOPrimitive::~tKDX3InputFIFOPrimitive() {
    // The dispatcher outlives the FIFO; it must not keep faces of this object.
    if (installed_ != 0) {
        tStatus2 local;
        if (tRecord* const record = recordOrReport(&local)) record->clearHandlers(nullptr, nullptr, &local);
    }
}

const nQXQuarl000::tReportSource& tKDX3InputFIFOPrimitive::reportSource() const { return kSource; }

nQXKDX3100::tInTimer* tKDX3InputFIFOPrimitive::timerOrReport(tStatus2& status) const {
    nQXKDX3100::tInTimer* const map = timer();
    if (map == nullptr) reportSource().report(status, kMissingObject, kNoTimerLine);
    return map;
}

tKDX3InputFIFOPrimitive::tRecord* tKDX3InputFIFOPrimitive::recordOrReport(tStatus2* status) const {
    tRecord* const record = dispatcher_ != nullptr ? dispatcher_->getInterruptData(kOverflowSource) : nullptr;
    if (record == nullptr) reportSource().report(status, kMissingObject, kNoRecordLine);
    return record;
}

// Answers 0 on an error as well as for a clear bit, so callers must look at the status before they
// trust a 0. With a shadow of 0x4000, bit 14 gives 1 and bit 13 gives 0.
std::uint32_t tKDX3InputFIFOPrimitive::statusBit(std::uint32_t bit, tStatus2& status) {
    if (status.isFatal()) return 0;
    nQXKDX3100::tInTimer* const map = timerOrReport(status);
    if (map == nullptr) return 0;
    map->Status_1_Register.refresh(&status);
    if (status.isFatal()) return 0;
    return (map->Status_1_Register.shadow >> bit) & 1;
}

std::uint32_t tKDX3InputFIFOPrimitive::isEmpty(tStatus2& status) { return statusBit(kEmptyBit, status); }
std::uint32_t tKDX3InputFIFOPrimitive::readStatusBit14(tStatus2& status) { return statusBit(14, status); }
std::uint32_t tKDX3InputFIFOPrimitive::readStatusBit13(tStatus2& status) { return statusBit(13, status); }
std::uint32_t tKDX3InputFIFOPrimitive::readStatusBit1(tStatus2& status) { return statusBit(1, status); }

void tKDX3InputFIFOPrimitive::clear(tStatus2& status) {
    if (status.isFatal()) return;
    nQXKDX3100::tInTimer* const map = timerOrReport(status);
    if (map == nullptr) return;
    map->Reset_Register.writeRegister(kFIFOReset, &status);
    flushBlock(map->accessor, &status);
}

std::uint16_t tKDX3InputFIFOPrimitive::readData16(tStatus2& status) {
    if (status.isFatal()) return 0;
    if (translator_ == nullptr) {
        reportSource().report(status, kMissingObject, kNoTranslatorLine);
        return 0;
    }
    return translator_->readFIFOData16(status);
}

std::uint32_t tKDX3InputFIFOPrimitive::readData32(tStatus2& status) {
    if (status.isFatal()) return 0;
    if (translator_ == nullptr) {
        reportSource().report(status, kMissingObject, kNoTranslatorLine);
        return 0;
    }
    return translator_->readFIFOData32(status);
}

void tKDX3InputFIFOPrimitive::unsupported9(tStatus2& status) { refuse(reportSource(), kUnsupported9Line, status); }
void tKDX3InputFIFOPrimitive::unsupported19(tStatus2& status) { refuse(reportSource(), kUnsupported19Line, status); }

void tKDX3InputFIFOPrimitive::setDataFormat(const tDataFormat* format, tStatus2& status) {
    if (status.isFatal()) return;
    // Only the pointer is kept: the format must stay alive until the last commit that uses it, and
    // a change to it reaches the hardware at the next commit.
    format_ = format;
}

void tKDX3InputFIFOPrimitive::commit(tStatus2& status) {
    if (status.isFatal()) return;
    // The format, the translator, the timer and the mode's translation are checked before the
    // first register write, so that a failure in one of them leaves the hardware as it was.
    if (format_ == nullptr) {
        reportSource().report(status, kMissingObject, kNoFormatLine);
        return;
    }
    if (translator_ == nullptr) {
        reportSource().report(status, kMissingObject, kNoTranslatorLine);
        return;
    }
    nQXKDX3100::tInTimer* const map = timerOrReport(status);
    if (map == nullptr) return;
    const std::uint32_t mode = inputEnumTranslator04(format_->fifoMode, status);
    if (status.isFatal()) return;
    map->Mode_2_Register.setFIFO_Mode(mode, &status);
    map->Mode_2_Register.flush(&status, false);
    flushBlock(map->accessor, &status);
    translator_->programDataWidth(format_, status);
    // Emptied after the mode and the width are programmed, so that no sample stored under the
    // previous settings is read under the new ones.
    clear(status);
    // Without a handler the commit is complete here and source 6 is left alone.
    if (status.isFatal() || handlerSet_ == 0) return;
    tRecord* const record = recordOrReport(&status);
    if (record == nullptr) return;
    record->installHandlers(resolver_.primaryFace(), resolver_.secondaryFace(), &status);
    // Set only on success, since uncommit and the destructor take it as proof that the record
    // holds this object's faces.
    if (!status.isFatal()) installed_ = 1;
}

void tKDX3InputFIFOPrimitive::arm(tStatus2& status) {
    // Arming without a handler is no error; the source just stays as it is.
    if (status.isFatal() || handlerSet_ == 0) return;
    tRecord* const record = recordOrReport(&status);
    if (record == nullptr) return;
    record->getController()->enable(true, &status);
    if (!status.isFatal()) enabled_ = 1;
}

void tKDX3InputFIFOPrimitive::disarm(tStatus2& status) {
    if (status.isFatal()) return;
    tRecord* const record = recordOrReport(&status);
    if (record == nullptr) return;
    // Either flag is enough: after arm and then clearOverflowHandler, handlerSet_ is 0 while
    // enabled_ is still 1, and the source has to be disabled all the same.
    if (handlerSet_ != 0 || enabled_ != 0) {
        record->getController()->enable(false, &status);
        if (!status.isFatal()) enabled_ = 0;
    }
    record->getController()->acknowledge(status);
    clear(status);
}

void tKDX3InputFIFOPrimitive::uncommit(tStatus2& status) {
    // A FIFO that never had a handler returns before the record is looked up, so a missing
    // dispatcher is no error for it.
    if (status.isFatal() || (handlerSet_ == 0 && installed_ == 0)) return;
    tRecord* const record = recordOrReport(&status);
    if (record == nullptr) return;
    record->clearHandlers(nullptr, nullptr, &status);
    if (!status.isFatal()) installed_ = 0;
}

void tKDX3InputFIFOPrimitive::setOverflowHandler(iInputOverflowHandler* handler, tStatus2& status) {
    if (status.isFatal()) return;
    resolver_.setHandler(handler);
    // The flag records that the call was made and the resolver holds the pointer. With the faces
    // already installed, a new handler takes effect at the next interrupt, without another commit.
    handlerSet_ = 1;
}

void tKDX3InputFIFOPrimitive::clearOverflowHandler(tStatus2& status) {
    if (status.isFatal()) return;
    // The faces stay in the record until uncommit; an interrupt that comes before then finds no
    // handler and does nothing.
    resolver_.setHandler(nullptr);
    handlerSet_ = 0;
}

}  // namespace nQXVEXOP100
