/*
 * Keeps its own copy of the front-end settings and drives one reserved primitive from it.
 * initialize ties the reserver to the identifier inside that copy, setSettings fills the copy, and
 * reserve obtains the primitive and passes it the channel list. After that, control hands the
 * tracker, the primitive and the code to the shared controller, which comes back through tActions
 * for state changes and tCommands for the two channel commands. The tracker is shared by all these
 * steps: it holds the state and the bits that say which actions take part.
 */
#include "source/qxkavr/ai/tBaseAIScanningFrontEndSupervisor.h"

#include "broker/classRegistration.h"
#include "qxlowt/abortSupervisor.h"
#include "qxlowt/settingsCast.h"
#include "qxlowt/tActionTransitionScope.h"
#include "source/qxkavr/tParameterBlockValidateHelper.h"
#include "source/qxkavrlp/tPhysicalValue.h"

#include "qxquarl/status/statusCodes.h"
#include "qxquarl/status/tReportSource.h"

QX_REGISTER_BROKER_CLASS(nQXVEXOR100, tBaseAIScanningFrontEndSupervisor)

namespace nQXVEXOR100 {

namespace {

using nQXLOWT100::tActionTransitionScope;
using tCheck = tParameterBlockValidateHelper;

constexpr nQXLOWT100::tControlSource kControlSource{
    nQXQuarl000::tReportSource("qxkavr/ai/tBaseAIScanningFrontEndSupervisor"),
    tBaseAIScanningFrontEndSupervisor::kUnsupportedLine, tBaseAIScanningFrontEndSupervisor::kUnsupportedLine};

}  // namespace

tBaseAIScanningFrontEndSupervisor::tBaseAIScanningFrontEndSupervisor() : owner_(nullptr), settings_(), reserver_() {}

tBaseAIScanningFrontEndSupervisor::~tBaseAIScanningFrontEndSupervisor() = default;

void tBaseAIScanningFrontEndSupervisor::initialize(nQXVEN100::iPrimitiveSettings* settings,
                                                   nQXVEN100::iSupervisorOwner* owner, nQXHLOG100::tStatus2& status) {
    if (status.isFatal()) return;
    tracker_.setStartRequired(false, status);
    tracker_.setStopRequired(false, status);
    tActionTransitionScope scope(tracker_, nQXLOWT100::kActionInitialize, status);
    owner_ = owner;
    if (status.isNotFatal()) {
        reserver_.setOwner(owner);
        // The reserver gets the address of the identifier, not its text. setSettings must
        // therefore go on assigning into settings_ in place; replacing the object would leave this
        // pointer dangling.
        reserver_.setIdentifier(&settings_.params.frontEndIdentifier);
    }
    // Runs inside the initialize transition, so settings that are refused also fail the
    // initialization through the shared status.
    setSettings(settings, status);
}

void tBaseAIScanningFrontEndSupervisor::setSettings(nQXVEN100::iPrimitiveSettings* settings,
                                                    nQXHLOG100::tStatus2& status) {
    if (status.isFatal()) return;
    const auto* found =
        nQXLOWT100::settingsAs<tAIScanningFrontEndSettings>(settings, nQXLOWT100::tCastFailure::kReplace, status);
    if (found == nullptr) return;
    // From here the old settings are gone: a later failure in this method doesn't bring them back.
    settings_ = *found;
    // A copy short of memory would reserve by a cut identifier or configure a cut list.
    std::int32_t copied = 0;
    settings_.checkAllocation(copied);
    if (copied < 0) {
        // Clearing first removes whatever the status carried, so that the code assigned next
        // stands alone.
        status.clear();
        status.code = nQXQuarl000::nStatusCode::kOutOfMemory;
        return;
    }
    // The reserved primitive is configured before the participation bits change. If it refuses the
    // list, the bits still follow the previous settings although the copy is already new.
    if (tPrimitive* primitive = reserver_.getPrimitive(); primitive != nullptr) configure(*primitive, status);
    if (status.isFatal()) return;
    // The switch counts as a truth value: 0 clears the four bits below, while 1 or 2 sets them all
    // alike.
    const bool takesPart = settings_.params.actionsRequired != 0;
    tracker_.setCommitRequired(takesPart, status);
    tracker_.setArmRequired(takesPart, status);
    tracker_.setDisarmRequired(takesPart, status);
    tracker_.setUncommitRequired(takesPart, status);
}

void tBaseAIScanningFrontEndSupervisor::configure(tPrimitive& primitive, nQXHLOG100::tStatus2& status) {
    settings_.channelList.validate(status);
    primitive.setConfiguration(settings_.channelList, status);
}

void tBaseAIScanningFrontEndSupervisor::reserve(nQXHLOG100::tStatus2& status) {
    if (status.isFatal()) return;
    tActionTransitionScope scope(tracker_, nQXLOWT100::kActionReserve, status);
    reserver_.reserveResource(status);
    tPrimitive* primitive = reserver_.getPrimitive();
    // No primitive means there is nothing to configure or to give back.
    if (status.isFatal() || primitive == nullptr) return;
    configure(*primitive, status);
    if (status.isNotFatal()) return;
    // The caller sees the configuration's error; the release's outcome is dropped.
    nQXHLOG100::tStatus2 discarded;
    reserver_.releaseResource(discarded);
}

void tBaseAIScanningFrontEndSupervisor::unreserve(nQXHLOG100::tStatus2& status) {
    if (status.isFatal()) return;
    tActionTransitionScope scope(tracker_, nQXLOWT100::kActionUnreserve, status);
    reserver_.releaseResource(status);
}

void tBaseAIScanningFrontEndSupervisor::control(std::uint32_t code, nQXVEN100::iControlParameterBlock* in,
                                                nQXVEN100::iControlParameterBlock* out,
                                                nQXHLOG100::tStatus2& status) {
    tCommands commands{this};
    nQXLOWT100::tAutoController<tPrimitive, tActions>::controlWithoutUndo(tracker_, reserver_.getPrimitive(), code,
                                                                          in, out, commands, kControlSource, status);
}

void tBaseAIScanningFrontEndSupervisor::cancel(nQXHLOG100::tStatus2&) {}

void tBaseAIScanningFrontEndSupervisor::abort(nQXHLOG100::tStatus2& status) {
    nQXLOWT100::abortSupervisor(*this, tracker_, status);
}

// Maps a state change to the primitive's method of that name. Other actions, such as reserve, fall
// to the default and leave the primitive alone, since the supervisor handles them itself.
void tBaseAIScanningFrontEndSupervisor::tActions::run(tPrimitive& primitive, nQXLOWT100::tSupervisorAction action,
                                                      nQXHLOG100::tStatus2& status) {
    switch (action) {
    case nQXLOWT100::kActionCommit: primitive.commit(status, 1); break;
    case nQXLOWT100::kActionArm: primitive.arm(status); break;
    case nQXLOWT100::kActionStart: primitive.start(status); break;
    case nQXLOWT100::kActionStop: primitive.stop(status); break;
    case nQXLOWT100::kActionDisarm: primitive.disarm(status); break;
    case nQXLOWT100::kActionUncommit: primitive.uncommit(status); break;
    default: break;
    }
}

void tBaseAIScanningFrontEndSupervisor::tCommands::run(std::uint32_t code, nQXVEN100::iControlParameterBlock* in,
                                                       nQXVEN100::iControlParameterBlock*,
                                                       nQXHLOG100::tStatus2& status) {
    // Needs a reserved primitive: the pointer is dereferenced before the input block is looked at.
    tPrimitive& primitive = *self->reserver_.getPrimitive();
    tCheck::checkNotNull(in, status);
    if (status.isFatal()) return;
    std::int32_t blockStatus = 0;
    if (code == kSetChannelRange) {
        // The reads must keep this order, which is the layout of the block: 4 bytes of index, then
        // 8 for each limit, 20 in all.
        const std::int32_t index = in->readI32(blockStatus);
        nQXVEXORLP100::tInterval range{};
        if (blockStatus >= 0) {
            range.low.readExternal(*in, blockStatus);
            range.high.readExternal(*in, blockStatus);
        }
        // The reads share one block status that is judged once here, so a block that ends early
        // never gets a half-filled range to the primitive.
        tCheck::checkBlockStatus(blockStatus, status);
        if (status.isFatal()) return;
        // A negative index is beyond every list: the primitive refuses it.
        primitive.setChannelInterval(static_cast<std::uint32_t>(index), &range, status);
        return;
    }
    // isCommand admits two codes, so what is left here is 4104, with three 4-byte integers, 12
    // bytes in all.
    const std::int32_t index = in->readI32(blockStatus);
    const std::int32_t positive = in->readI32(blockStatus);
    const std::int32_t negative = in->readI32(blockStatus);
    tCheck::checkBlockStatus(blockStatus, status);
    if (status.isFatal()) return;
    // The index turns unsigned, so -1 arrives as 4294967295. The terminals stay signed and are
    // passed on as read.
    primitive.setChannelTerminal(static_cast<std::uint32_t>(index), positive, negative, status);
}

}  // namespace nQXVEXOR100
