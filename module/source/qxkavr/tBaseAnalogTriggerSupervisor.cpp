/*
 * Carries a copy of the trigger settings into the primitive's words and steps the state word as
 * the primitive is reserved, programmed and released. initialize stores the owner and the
 * settings; reserve takes the primitive from the pool and calls pushConfiguration, which
 * setSettings also calls while a primitive is held. control needs a held primitive, so reserve
 * must come first. State 5 is what tells unreserve and abort that there is something to unprogram.
 */
#include "source/qxkavr/tBaseAnalogTriggerSupervisor.h"

#include "broker/classRegistration.h"
#include "qxlowt/settingsCast.h"
#include "qxlowt/tSupervisorAction.h"
#include "source/qxkavr/poolPrimitiveReservation.h"

#include "qxquarl/status/statusCodes.h"
#include "qxquarl/status/tReportSource.h"

QX_REGISTER_BROKER_CLASS(nQXVEXOR100, tBaseAnalogTriggerSupervisor)

namespace nQXVEXOR100 {

namespace {

using nQXHLOG100::tStatus2;
namespace nCode = nQXQuarl000::nStatusCode;

constexpr nQXQuarl000::tReportSource kSource("qxkavr/tBaseAnalogTriggerSupervisor");

}  // namespace

tBaseAnalogTriggerSupervisor::tBaseAnalogTriggerSupervisor()
    : primitive_(nullptr), owner_(nullptr), identifier_(), settings_() {}

// Writes through primitive_ without a check, so the callers make sure it is set: setSettings tests
// it, reserve has just stored it.
void tBaseAnalogTriggerSupervisor::pushConfiguration(tStatus2& status) {
    // The primitive's words in its order: the channel travels sixth, the sixth word fifth.
    const std::uint32_t words[] = {static_cast<std::uint32_t>(settings_.source),
                                   static_cast<std::uint32_t>(settings_.condition),
                                   settings_.level1,
                                   settings_.level2,
                                   settings_.channel,
                                   static_cast<std::uint32_t>(settings_.value5)};
    // Paired with words by index, so an entry moved in one array must move in the other: i = 4
    // puts channel into sourceChannel, i = 5 puts value5 into sixthWord.
    std::uint32_t* const targets[] = {&primitive_->sourceType, &primitive_->condition,     &primitive_->levelA,
                                      &primitive_->levelB,     &primitive_->sourceChannel, &primitive_->sixthWord};
    for (std::size_t i = 0; i < 6 && status.isNotFatal(); ++i) {
        *targets[i] = words[i];
        primitive_->state.setState1();
    }
}

void tBaseAnalogTriggerSupervisor::initialize(nQXVEN100::iPrimitiveSettings* settings,
                                              nQXVEN100::iSupervisorOwner* owner, tStatus2& status) {
    if (status.isFatal()) return;
    owner_ = owner;
    setSettings(settings, status);
    if (status.isNotFatal()) state_ = kStateInitialized;
}

void tBaseAnalogTriggerSupervisor::setSettings(nQXVEN100::iPrimitiveSettings* settings, tStatus2& status) {
    if (status.isFatal()) return;
    const auto* found =
        nQXLOWT100::settingsAs<tAnalogTriggerSettings>(settings, nQXLOWT100::tCastFailure::kReplace, status);
    if (found == nullptr) return;
    const auto& given = *found;
    identifier_ = given.triggerIdentifier;
    settings_ = given;
    // The two assignments above take no status, so a failed allocation shows only when the copies
    // are asked. By then the previous settings are already overwritten.
    std::int32_t copied = 0;
    settings_.checkAllocation(copied);
    if (copied < 0 || identifier_.hasAllocationFailed()) {
        kSource.report(status, nCode::kOutOfMemory, kCopyOutOfMemoryLine);
        return;
    }
    if (primitive_ != nullptr) pushConfiguration(status);
}

void tBaseAnalogTriggerSupervisor::reserve(tStatus2& status) {
    if (status.isFatal()) return;
    tPrimitive* primitive =
        reservePoolPrimitive<tPool>(identifier_, owner_, {kSource, kNothingGivenLine, kNoPrimitiveLine}, status);
    if (primitive == nullptr || status.isFatal()) return;
    primitive_ = primitive;
    pushConfiguration(status);
    if (status.isNotFatal()) state_ = kStateReserved;
}

void tBaseAnalogTriggerSupervisor::unreserve(tStatus2& status) {
    tPrimitive* primitive = primitive_;
    primitive_ = nullptr;
    if (primitive != nullptr) {
        if (state_ >= kStateProgrammed) {
            // A status of its own lets unprogram start clean even when the caller's already holds
            // an error; the outcome is merged afterwards.
            tStatus2 local;
            primitive->unprogram(local);
            status.assign(local);
        }
        releasePoolReservation(identifier_, owner_, kSource, kNothingGivenLine, status);
    }
    state_ = kStateLinked;
}

void tBaseAnalogTriggerSupervisor::control(std::uint32_t code, nQXVEN100::iControlParameterBlock*,
                                           nQXVEN100::iControlParameterBlock*, tStatus2& status) {
    if (status.isFatal()) return;
    if (primitive_ == nullptr) {
        kSource.report(status, nCode::kMissingObject, kNoPrimitiveAtControlLine);
        return;
    }
    switch (code) {
    case nQXLOWT100::kActionCommit:
        primitive_->program(status);
        if (status.isNotFatal()) state_ = kStateProgrammed;
        return;
    case nQXLOWT100::kActionUncommit:
        primitive_->reset(status);
        // Set even if reset reported an error. State 4 lies below kStateProgrammed, so a later
        // unreserve or abort does not call unprogram.
        state_ = kStateResourcesLinked;
        return;
    // Arming leaves the state word alone: a programmed trigger stays at 5, so unreserve and abort
    // still unprogram it.
    case nQXLOWT100::kActionArm: primitive_->arm(status); return;
    default: kSource.report(status, nCode::kActionNotSupported, kUnsupportedLine); return;
    }
}

void tBaseAnalogTriggerSupervisor::abort(tStatus2& status) {
    // A second abort does nothing, since the first one landed on 4.
    if (state_ < kStateProgrammed) return;
    if (primitive_ != nullptr) primitive_->unprogram(status);
    state_ = kStateResourcesLinked;
}

}  // namespace nQXVEXOR100
