/*
 * Puts a change-detection latch behind the digital port interface as a source that can only be
 * read. The traits record supplies both the register access and the places to report from, so the
 * same method bodies serve different latches. The object holds no line state of its own, and each
 * read that gets past the argument and status checks goes to the register again.
 */
#include "source/qxkavp/kdx3/dio/tKDX3ChangeLatchDigPrimitive.h"

#include "qxquarl/status/statusCodes.h"

namespace nQXVEXOP100 {

namespace {

using nQXQuarl000::nStatusCode::kActionNotSupported;
using nQXQuarl000::nStatusCode::kInvalidArgument;

}  // namespace

tKDX3ChangeLatchDigPrimitive::tKDX3ChangeLatchDigPrimitive(nQXKDX3100::tDI* di, const tChangeLatchTraits& traits)
    : di_(di), traits_(&traits) {}

tKDX3ChangeLatchDigPrimitive::~tKDX3ChangeLatchDigPrimitive() = default;

bool tKDX3ChangeLatchDigPrimitive::readLines(std::uint32_t mask, std::uint32_t* value, tStatus2& status) {
    if (value == nullptr) {
        traits_->source->report(status, kInvalidArgument, 0);
        return false;
    }
    *value = 0;
    if (status.isFatal()) return false;
    const std::uint32_t latched = traits_->readLatch(di_, status);
    // A failed refresh leaves the 0 stored above while the answer is still true, so a caller must
    // check the status too. A latch of 0xF5 with mask 0x0F gives 0x05.
    if (status.isNotFatal()) *value = latched & mask;
    return true;
}

bool tKDX3ChangeLatchDigPrimitive::writeLines(std::uint32_t, std::uint32_t, tStatus2& status) {
    traits_->source->report(status, kActionNotSupported, traits_->writeLine);
    return false;
}

void tKDX3ChangeLatchDigPrimitive::setLineDirection(std::uint32_t, std::uint32_t, tStatus2&) {}

void tKDX3ChangeLatchDigPrimitive::applyLineStates(const tLineStateRecord*, bool, tStatus2& status) {
    traits_->source->report(status, kActionNotSupported, traits_->lineStatesLine);
}

void tKDX3ChangeLatchDigPrimitive::setSampleWidth(std::uint32_t, std::uint32_t, std::uint32_t, tStatus2& status) {
    traits_->source->report(status, kActionNotSupported, traits_->sampleWidthLine);
}

void tKDX3ChangeLatchDigPrimitive::selectFullWidthOutput(tStatus2& status) {
    traits_->source->report(status, kActionNotSupported, traits_->fullWidthLine);
}

void tKDX3ChangeLatchDigPrimitive::captureInputs(tStatus2&) {}

}  // namespace nQXVEXOP100
