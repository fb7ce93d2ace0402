// The coupling of a single-point primitive to its timing controller's hardware-event notifier: kept
// only when the notifier took the observer, and a missing notifier reported at the primitive's line.
#include "source/qxkavp/kdx3/hwtspPrimitiveSteps.h"

#include "support/makeFailed.h"
#include "support/tReport.h"

#include <gtest/gtest.h>

namespace qxtest {
namespace {

using nQXHLOG100::tStatus2;

constexpr nQXQuarl000::tReportSource kPrimitive("test/primitive");

// A notifier that takes the observer, or refuses it with -50150.
class tNotifier : public nQXKDX3R100::iHardwareEventNotifier {
public:
    // A refusal sets the status and returns before storing the pointer, so taken stays null and
    // shows that no registration happened.
    void addObserver(nQXKDX3R100::iHardwareEventObserver* observer, tStatus2& status) override {
        if (refuse) {
            status.setCode(-50150, "qxvexork", "test/notifier", 3);
            return;
        }
        taken = observer;
    }
    void removeObserver(tStatus2&) override { taken = nullptr; }
    bool refuse = false;
    nQXKDX3R100::iHardwareEventObserver* taken = nullptr;
};

// It has no base class: addObserver needs nothing from a controller but this getter, and a null
// result means the controller has no notifier.
struct tController {
    nQXKDX3R100::iHardwareEventNotifier* getHardwareEventNotifier() { return notifier; }
    nQXKDX3R100::iHardwareEventNotifier* notifier = nullptr;
};

// The callbacks are empty because the test compares just the observer's address.
class tObserver : public nQXKDX3R100::iHardwareEventObserver {
public:
    void notifyError(std::int32_t) override {}
    void notifyStatus(std::int32_t) override {}
};

TEST(hwtspPrimitiveSteps, TheNotifierIsKeptOnlyWhenItTookTheObserver) {
    tNotifier notifier;
    tObserver observer;
    struct tCase {
        const char* name;
        bool hasNotifier;
        bool refuse;
        bool incomingError;
        tReport report;
        bool kept;
    };
    // Each failure keeps its own report: a refusal keeps the notifier's code and line, and an
    // incoming error passes through unchanged with the notifier not asked, although one is
    // present.
    const tCase cases[] = {
        {"taken", true, false, false, kClean, true},
        {"refused", true, true, false, {-50150, "test/notifier", 3}, false},
        {"no notifier", false, false, false, {-50004, "test/primitive", 77}, false},
        {"incoming error", true, false, true, {kIncomingError, "test", 1}, false},
    };
    for (const tCase& c : cases) {
        SCOPED_TRACE(c.name);
        notifier.refuse = c.refuse;
        // The notifier is shared by all cases, so the observer taken in an earlier one must be
        // cleared or it would pass for this case's result.
        notifier.taken = nullptr;
        tController controller{c.hasNotifier ? &notifier : nullptr};
        nQXKDX3R100::iHardwareEventNotifier* observed = nullptr;
        tStatus2 status;
        if (c.incomingError) makeFailed(status);
        nQXVEXOP100::nHWTSPPrimitive::addObserver(&controller, &observer, observed, kPrimitive, 77, status);
        EXPECT_EQ(reportOf(status), c.report);
        // Both sides must agree: the caller holds the notifier exactly when the notifier holds the
        // observer, so a later removal is never aimed at a notifier that refused.
        EXPECT_EQ(observed, c.kept ? &notifier : nullptr);
        EXPECT_EQ(notifier.taken, c.kept ? &observer : nullptr);
    }
}

}  // namespace
}  // namespace qxtest
