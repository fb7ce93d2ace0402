// The single-point controllers built without a collaborator they need: each step of the owner's road,
// on a status of its own, answers a clear code instead of reaching through the null.
#include "support/tHWTSPBoard.h"

#include "qxkdx3/tDrevokInputHWTSPController.h"
#include "qxkdx3/tDrevokOutputHWTSPController.h"

#include <array>
#include <functional>
#include <memory>
#include <vector>

namespace qxtest {
namespace {

using nQXHLOG100::tStatus2;
using nQXKDX3100::tDrevokInputHWTSPController;
using nQXKDX3100::tDrevokOutputHWTSPController;

// The expected second field of the input controller's reports; every tReport built in the test
// pairs a code with one of these two strings and a number, so a report from the wrong controller
// fails the comparison.
constexpr const char* kInput = "qxkdx3/tDrevokInputHWTSPController";
constexpr const char* kOutput = "qxkdx3/tDrevokOutputHWTSPController";

// Each road calls one controller's methods in a fixed order and returns one report per step, so
// the expected lists in the test are matched by position. Adding, removing or moving a step means
// editing those lists too.
class tNullCollaborators : public tHWTSPBoard {
protected:
    // Runs each step on a fresh status and notes what it reported.
    class tRoad {
    public:
        // The status is local to the call, so an error from one step cannot carry into the next,
        // and a clean entry shows that this very step reported nothing.
        void step(const std::function<void(tStatus2&)>& operation) {
            tStatus2 status;
            operation(status);
            reports.push_back(reportOf(status));
        }
        std::vector<tReport> reports;
    };

    // The input owner's road, from construction to the status-push memory.
    std::vector<tReport> inputRoad(nQXKDX3100::tStatusPushMemoryManager* statusPush,
                                   nQXKDX3100::tStreamCircuitRegMap* circuit) {
        tRoad road;
        // Declared outside the first step because the controller must outlive the lambda that
        // builds it; the later steps use it even though construction is expected to report an
        // error through the status.
        std::unique_ptr<tDrevokInputHWTSPController> c;
        road.step([&](tStatus2& s) {
            c = std::make_unique<tDrevokInputHWTSPController>(statusPush, kGroup, nullptr, channel_.get(), circuit,
                                                              512, 64, sampleWaiter_, &configuration_, s);
            c->recordDataBytes = 12;
        });
        nQXKDX3100::tKDX3PageList pages;
        // Page allocation has its own status and is not a step, so it takes no place among the
        // twelve reports.
        tStatus2 allocation;
        pages.allocate(4096, false, allocation, 0);
        std::array<std::uint32_t, 4> samples{};
        road.step([&](tStatus2& s) { c->attachStreamCircuit(s); });
        road.step([&](tStatus2& s) { c->attachBuffer(&pages, s); });
        road.step([&](tStatus2& s) { c->configure(s); });
        road.step([&](tStatus2& s) { c->start(s); });
        road.step([&](tStatus2& s) { c->readSamples(samples.data(), 5, s); });
        road.step([&](tStatus2& s) { c->waitForSample(s); });
        road.step([&](tStatus2& s) { c->stop(s); });
        road.step([&](tStatus2& s) { c->restoreStreamSettings(s); });
        road.step([&](tStatus2& s) { c->resetDMA(s); });
        road.step([&](tStatus2& s) { c->detachStreamCircuit(s); });
        road.step([&](tStatus2& s) {
            std::uint32_t offset = 0;
            // Checks the returned pointer as well as the status; EXPECT_EQ does not end the road,
            // so the report is still recorded on a mismatch.
            EXPECT_EQ(c->getStatusPushMemory(&offset, s), nullptr);
        });
        c->abort();
        // The controller was handed a pointer to the page list, so it is destroyed before the
        // pages are.
        c.reset();
        pages.destroy(allocation);
        return road.reports;
    }

    // The output owner's road, from configure to the status-push memory.
    std::vector<tReport> outputRoad(nQXKDX3100::tStatusPushMemoryManager* statusPush, iSync* waiter,
                                    std::uint32_t waitMode) {
        tRoad road;
        // This constructor takes no status, so the road begins at configure and yields six
        // reports.
        tDrevokOutputHWTSPController c(statusPush, kGroup, waiter);
        // Must precede configure, whose expected report depends on it: mode 2 with a null waiter
        // gives -50004 with 144.
        c.waitMode = waitMode;
        road.step([&](tStatus2& s) { c.configure(s); });
        road.step([&](tStatus2& s) { c.start(s); });
        road.step([&](tStatus2& s) { EXPECT_EQ(c.waitForUpdate(s), 0u); });
        road.step([&](tStatus2& s) { EXPECT_EQ(c.readPushedValue(s), 0u); });
        road.step([&](tStatus2& s) { c.stop(s); });
        road.step([&](tStatus2& s) {
            std::uint32_t offset = 0;
            // The pointer is not compared, since this road also runs with a real manager, where a
            // clean status is expected.
            c.getStatusPushMemory(&offset, s);
        });
        c.abort();
        c.doNothing();
        return road.reports;
    }
};

INSTANTIATE_TEST_SUITE_P(Memory, tNullCollaborators, testing::Values(tDeviceMemory::kDirect), deviceMemoryName);

TEST_P(tNullCollaborators, EachStepAnswersAClearCode) {
    const tReport inputMissing{-50004, kInput, 165};
    const tReport notRunning{-50150, kInput, 470};
    // Shares its code with notRunning; only the third field, 590 against 470, tells the two apart.
    const tReport noRing{-50150, kInput, 590};
    const tReport outputMissing{-50004, kOutput, 100};
    const tReport notConfigured{-50150, kOutput, 150};
    // Construction, attach, attachBuffer, configure, start, readSamples, waitForSample, stop,
    // restore, resetDMA, detach, getStatusPushMemory.
    const std::vector<tReport> inputWithoutOne{inputMissing, inputMissing, noRing,     inputMissing,
                                               inputMissing, notRunning,   notRunning, inputMissing,
                                               kClean,       kClean,       kClean,     inputMissing};
    struct tCase {
        const char* name;
        // Holding the road as a function delays it until the loop calls it, inside that case's
        // trace.
        std::function<std::vector<tReport>()> road;
        std::vector<tReport> reports;
    };
    // In the last case only configure reports the missing waiter: start and stop stay clean, while
    // waitForUpdate and readPushedValue answer notConfigured because configure failed.
    const tCase cases[] = {
        {"input without its stream circuit", [this] { return inputRoad(statusPush_.get(), nullptr); },
         inputWithoutOne},
        {"input without its status-push manager", [this] { return inputRoad(nullptr, circuitMap_.get()); },
         inputWithoutOne},
        // configure, start, waitForUpdate, readPushedValue, stop, getStatusPushMemory.
        {"output without its status-push manager",
         [this] { return outputRoad(nullptr, sampleWaiter_, 0); },
         {outputMissing, outputMissing, notConfigured, notConfigured, outputMissing, outputMissing}},
        {"output waiting on events without a waiter",
         [this] { return outputRoad(statusPush_.get(), nullptr, 2); },
         {{-50004, kOutput, 144}, kClean, notConfigured, notConfigured, kClean, kClean}},
    };
    for (const tCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Vector equality covers length as well as order, and a mismatch lets the remaining cases
        // run.
        EXPECT_EQ(c.road(), c.reports);
    }
}

}  // namespace
}  // namespace qxtest
