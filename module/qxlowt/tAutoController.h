// The control operation of a supervisor, in the three forms the supervisors use:
//   - single forms, with and without undo: one primitive. Since participation is checked before the
//     primitive is called, nothing can fail after a do-action succeeded, and the two single forms
//     act alike; both are kept so that each supervisor names the form it uses;
//   - fan-out form: several primitives in order; a do-action stops at the first failure and undoes,
//     in reverse, those it did; uncommit reaches every primitive whatever failed before.
// In all three, whether the action takes part is asked before any primitive is touched: an action
// that does not take part reaches no primitive and reports -50256 (which leaves the state where it
// was). Do-actions run on the caller's status; undo-actions each on a fresh status merged into it.
//
// Only the six control actions move the state: the supervisor's own commands, and codes that are
// neither, run in a scope of kActionCommand, which no tracker moves for.
#pragma once

#include "qxlowt/iStateTracker.h"
#include "qxlowt/tActionTransitionScope.h"

#include "qxquarl/status/statusCodes.h"
#include "qxquarl/status/tReportSource.h"

#include <qx/ven/iControlParameterBlock.h>

#include <cstddef>
#include <cstdint>

namespace nQXLOWT100 {

// Where a supervisor reports an action it does not take (-50256) and, in the fan-out form, that it
// has no primitive at all (-50004).
struct tControlSource {
    nQXQuarl000::tReportSource source;
    std::uint32_t unsupportedLine;
    std::uint32_t noPrimitiveLine;
};

// A control action on a primitive with the six operations (status). A primitive whose operations
// look otherwise brings its own.
template <class tPrimitive> struct tControlActions {
    static void run(tPrimitive& primitive, tSupervisorAction action, nQXHLOG100::tStatus2& status) {
        switch (action) {
        case kActionCommit: primitive.commit(status); break;
        case kActionArm: primitive.arm(status); break;
        case kActionStart: primitive.start(status); break;
        case kActionStop: primitive.stop(status); break;
        case kActionDisarm: primitive.disarm(status); break;
        case kActionUncommit: primitive.uncommit(status); break;
        default: break;
        }
    }
};

// A supervisor without commands of its own.
struct tNoCommands {
    bool isCommand(tSupervisorAction) const { return false; }
    void run(tSupervisorAction, nQXVEN100::iControlParameterBlock*, nQXVEN100::iControlParameterBlock*,
             nQXHLOG100::tStatus2&) {}
};

namespace detail {

inline constexpr nQXQuarl000::tReportSource kAutoControllerSource("qxlowt/tAutoController");
inline constexpr std::uint32_t kNoPrimitiveLine = 30;

}  // namespace detail

// A control that finds no primitive to act on: -50004, reported as the automatic controller does.
inline void reportNoPrimitive(nQXHLOG100::tStatus2& status) {
    detail::kAutoControllerSource.report(status, nQXQuarl000::nStatusCode::kMissingObject, detail::kNoPrimitiveLine);
}

template <class tPrimitive, class tActions = tControlActions<tPrimitive>> class tAutoController {
public:
    using tBlock = nQXVEN100::iControlParameterBlock;
    using tStatus2 = nQXHLOG100::tStatus2;

    template <class tCommands>
    static void controlWithUndo(iStateTracker& tracker, tPrimitive* primitive, tSupervisorAction code, tBlock* in,
                                tBlock* out, tCommands& commands, const tControlSource& where, tStatus2& status) {
        single(tracker, primitive, code, in, out, commands, where, status);
    }

    template <class tCommands>
    static void controlWithoutUndo(iStateTracker& tracker, tPrimitive* primitive, tSupervisorAction code, tBlock* in,
                                   tBlock* out, tCommands& commands, const tControlSource& where, tStatus2& status) {
        single(tracker, primitive, code, in, out, commands, where, status);
    }

    template <class tCommands>
    static void controlFanOut(iStateTracker& tracker, tPrimitive* const* primitives, std::size_t count,
                              tSupervisorAction code, tBlock* in, tBlock* out, tCommands& commands,
                              const tControlSource& where, tStatus2& status) {
        if (status.isFatal()) return;
        if (count == 0 || primitives == nullptr || primitives[0] == nullptr) {
            where.source.report(status, nQXQuarl000::nStatusCode::kMissingObject, where.noPrimitiveLine);
            return;
        }
        tActionTransitionScope scope(tracker, scopeOf(code), status);
        if (status.isFatal()) return;
        if (commands.isCommand(code)) {
            commands.run(code, in, out, status);
            return;
        }
        if (!takesPart(tracker, code, where, status)) return;

        // Uncommit works on a status cleared after each primitive, so that it reaches them all; the
        // other actions keep the first failure in a copy of the caller's status and stop there.
        const bool reachAll = code == kActionUncommit;
        tStatus2 working;
        if (!reachAll) working.assign(status);
        std::size_t reached = 0;
        for (; reached < count && working.isNotFatal(); ++reached) {
            tPrimitive* primitive = primitives[reached];
            if (primitive == nullptr) {
                reportNoPrimitive(working);
            } else {
                runAction(*primitive, code, working);
            }
            status.assign(working);
            if (reachAll) working.clear();
        }
        // The do-action ran on every primitive before the one that failed: undo them, last first.
        if (isDoAction(code) && working.isFatal() && tracker.isActionRequired(undoOf(code), status)) {
            for (std::size_t done = reached - 1; done-- > 0;)
                if (primitives[done] != nullptr) undo(*primitives[done], code);
        }
    }

    // A do-action on the given status; an undo-action on a fresh one merged into it.
    static void runAction(tPrimitive& primitive, tSupervisorAction code, tStatus2& status) {
        if (isDoAction(code)) {
            tActions::run(primitive, code, status);
            return;
        }
        tStatus2 local;
        tActions::run(primitive, code, local);
        status.assign(local);
    }

private:
    template <class tCommands>
    static void single(iStateTracker& tracker, tPrimitive* primitive, tSupervisorAction code, tBlock* in, tBlock* out,
                       tCommands& commands, const tControlSource& where, tStatus2& status) {
        if (status.isFatal()) return;
        tActionTransitionScope scope(tracker, scopeOf(code), status);
        if (status.isFatal()) return;
        if (primitive == nullptr) {
            reportNoPrimitive(status);
            return;
        }
        if (commands.isCommand(code)) {
            commands.run(code, in, out, status);
            return;
        }
        if (!takesPart(tracker, code, where, status)) return;
        runAction(*primitive, code, status);
    }

    // Only the six control actions move the state through control: a command, or a code that is
    // neither, runs in a scope no tracker moves for, even where its code is also a life-cycle code.
    static tSupervisorAction scopeOf(tSupervisorAction code) { return isControlAction(code) ? code : kActionCommand; }

    // The participation check, before any primitive is touched.
    static bool takesPart(iStateTracker& tracker, tSupervisorAction code, const tControlSource& where,
                          tStatus2& status) {
        if (isControlAction(code) && tracker.isActionRequired(code, status)) return true;
        where.source.report(status, nQXQuarl000::nStatusCode::kActionNotSupported, where.unsupportedLine);
        return false;
    }

    // The roll-back of a done do-action: its outcome is discarded, the caller keeps the first error.
    static void undo(tPrimitive& primitive, tSupervisorAction done) {
        tStatus2 discarded;
        tActions::run(primitive, undoOf(done), discarded);
    }
};

}  // namespace nQXLOWT100
