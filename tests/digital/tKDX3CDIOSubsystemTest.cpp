// The correlated digital I/O subsystem on a bound virtual board: what it builds and hands out, the
// refused pointer setter, every failing allocation of its build (the members made before it kept, no
// leak, the observer list holding only the controller's observer base); the CDO timing controller's
// start refusal while the watchdog's expiration acts on owned lines and its report of such an expiry;
// and the write redirector's word through the CDO FIFO.
#include "support/makeFailed.h"
#include "support/tAllocationFaultWalk.h"
#include "support/tKDX3BusTest.h"
#include "support/tLeakCheckedTest.h"
#include "support/tRegisterAccess.h"
#include "support/tReport.h"

#include "qxkdx3/tDrevokKDX3Bus.h"
#include "qxkdx3/tKDX3LayoutDescriptor.h"
#include "qxyorrel/status/tGenericStatusDescription.h"
#include "source/qxkavp/kdx3/cdio/tKDX3CDIOSubsystem.h"
#include "source/qxkavp/kdx3/dio/tKDX3ImmedDigPrimitive.h"
#include "source/qxkavrlp/tBusCaps.h"

#include <qx/hw/tVirtualKDX3Board.h>
#include <qx/kdx3r/tPLLPrimitive.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace qxtest {
namespace {

using nQXHLOG100::tStatus2;
using namespace nQXVEXOP100;

constexpr std::uint64_t kDOBlock = 0x4AC;
constexpr std::uint64_t kDOWindow = 0x84;
constexpr std::uint64_t kFIFOData = 0x0C;
constexpr std::uint64_t kDirectData = 0x1C;
const char* const kSubsystemFile = "source/qxkavp/kdx3/cdio/tKDX3CDIOSubsystem";
const char* const kControllerFile = "source/qxkavp/kdx3/cdio/tKDX3CDOTimingControllerPrimitive";

std::string describe(const nQXHLOG100::tStatus2Description* description) {
    if (description == nullptr) return "(none)";
    char text[256] = {};
    description->describe(text, sizeof text);
    return text;
}

// A generic error handler that keeps the reports it is handed.
class tKeepingHandler : public iGenericErrorHandler {
public:
    void handleError(tStatus2& status) override { reports.push_back(reportOf(status)); }
    std::vector<tReport> reports;
};

// The port as the redirector sees it: lines read as `present`, calls noted.
class tFakePort : public iKDX3ImmedDigPrim {
    QX_CLASS_IDENTITY(tFakePort, iKDX3ImmedDigPrim)
public:
    bool readLines(std::uint32_t mask, std::uint32_t* value, tStatus2& s) override {
        calls.push_back("read " + std::to_string(mask));
        *value = present & mask;
        return !s.isFatal();
    }
    bool writeLines(std::uint32_t, std::uint32_t, tStatus2&) override { return true; }
    void setLineDirection(std::uint32_t mask, std::uint32_t use, tStatus2&) override {
        calls.push_back("direction " + std::to_string(mask) + " " + std::to_string(use));
    }
    void applyLineStates(const tLineStateRecord*, bool, tStatus2&) override {}
    void setSampleWidth(std::uint32_t, std::uint32_t, std::uint32_t, tStatus2&) override {}
    void selectFullWidthOutput(tStatus2&) override { calls.push_back("full width"); }
    void captureInputs(tStatus2&) override {}
    std::uint32_t present = 0;
    std::vector<std::string> calls;
};

class tCDIOSubsystem : public tWiredKDX3BusTest {
protected:
    tCDIOSubsystem() : tWiredKDX3BusTest(tBoardFamily::kZenk, {.guid = deviceGUID()}), guid_(deviceGUID()) {
        busCaps_.busKind = nQXVEXORLP100::tBusCaps::kPlugIn;
        caps_.bus = &busCaps_;
    }
    static nQXVUX100::tGUID deviceGUID() {
        const std::uint8_t bytes[16] = {0x10, 0x32, 0x54, 0x76, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
        return nQXVUX100::tGUID(bytes);
    }
    void TearDown() override {
        if (qxbench::accessLogActive()) qxbench::stopAccessLog();
        delete subsystem_;
        tWiredKDX3BusTest::TearDown();
    }
    tKDX3CDIOSubsystem* make(tStatus2& status) {
        return new (status)
            tKDX3CDIOSubsystem(&caps_, bus_, 0x1000, 0x10, &wired_.di(), &wired_.dout(), &pll_, status);
    }
    void build() {
        tStatus2 status;
        subsystem_ = make(status);
        ASSERT_NE(subsystem_, nullptr);
        ASSERT_EQ(reportOf(status), kClean);
    }
    tAccessLog doAccesses() { return accessesIn(qxbench::takeAccessLog(), board_.kdx3(kDOBlock), kDOWindow); }
    // The controller committed and armed with default settings, ready for a start.
    void commitAndArm(tKDX3CDOTimingControllerPrimitive& controller) {
        tStatus2 status;
        controller.setSettings(nQXVEXOR100::tOutputTimingControllerConfig(), status);
        controller.commit(status);
        controller.arm(status);
        ASSERT_EQ(reportOf(status), kClean);
    }

    nQXVEXORLP100::tBusCaps busCaps_{};
    nQXVEXORLP100::tDeviceCaps caps_{};
    nQXVUX100::tGUID guid_;
    nQXKDX3R100::tPLLPrimitive pll_;
    tKDX3CDIOSubsystem* subsystem_ = nullptr;
};

TEST_F(tCDIOSubsystem, BuildsEveryMemberAndHandsThemOut) {
    build();
    tStatus2 status;
    tKDX3CDOTimingControllerPrimitive* const controller = subsystem_->getOutputTiming(status);
    ASSERT_NE(controller, nullptr);
    ASSERT_NE(subsystem_->getInputTiming(status), nullptr);
    EXPECT_NE(subsystem_->getCDO_FIFO(status), nullptr);
    EXPECT_NE(subsystem_->getCDI_FIFO(status), nullptr);
    EXPECT_NE(subsystem_->getCDOHWTSPController(status), nullptr);
    EXPECT_NE(subsystem_->getCDIHWTSPController(status), nullptr);
    EXPECT_NE(subsystem_->getImmedDigWriteRedirector(status), nullptr);
    EXPECT_EQ(subsystem_->getInputEventNotifier(status),
              subsystem_->getInputTiming(status)->getHardwareEventNotifier());
    EXPECT_EQ(subsystem_->getOutputEventNotifier(status), controller->getHardwareEventNotifier());
    EXPECT_NE(subsystem_->getOutputEventNotifier(status), nullptr);
    EXPECT_EQ(static_cast<iOutputFIFOPrimitive*>(subsystem_->getCDO_FIFO(status)), controller->getOutputFIFO());
    EXPECT_EQ(controller->getDeviceGUID(), bus_->getDeviceGUID());
    const auto& observers = subsystem_->getWatchdogObservers();
    ASSERT_EQ(observers.size(), 1u);
    EXPECT_EQ(observers.data()[0], static_cast<iKDX3WatchdogObserver*>(controller));
    EXPECT_EQ(reportOf(status), kClean);

    subsystem_->setImmedDigPointer(nullptr, status);
    expectReport(status, -50256, kSubsystemFile, 158);
}

// Every allocation of the build fails once: the report, the members made before kept and the later
// ones absent, the observer list only once the controller is built, and nothing left live. A failure
// of the subsystem's own allocations is reported at its line: its memory at 30, a member's at 61, the
// observer list's at 120.
TEST_F(tCDIOSubsystem, AFailingAllocationEndsTheBuildAndLeavesNothingLive) {
    build();
    delete subsystem_;
    subsystem_ = nullptr;
    const std::int64_t live = qxbench::liveAllocations();
    std::vector<std::uint32_t> lines;
    for (tAllocationFaultWalk walk(400); walk.next();) {
        SCOPED_TRACE(walk.step());
        {
            tStatus2 status;
            tKDX3CDIOSubsystem* const built = make(status);
            if (!walk.struck()) {
                ASSERT_NE(built, nullptr);
                EXPECT_EQ(reportOf(status), kClean);
                delete built;
                break;
            }
            // A failed allocation ends the build with -50352, or with the code of what it could not make
            // (an event of the single-point controller); one the build may do without leaves it whole.
            tStatus2 probe;
            const bool whole = built != nullptr && built->getImmedDigWriteRedirector(probe) != nullptr;
            if (!whole) {
                EXPECT_TRUE(status.isFatal());
            } else {
                EXPECT_EQ(status.getCode(), 0);
            }
            const tReport report = reportOf(status);
            if (report.file == kSubsystemFile) {
                tStatus2 unused;
                std::uint32_t line = 61;
                if (built == nullptr) line = 30;
                else if (built->getOutputTiming(unused) != nullptr && built->getWatchdogObservers().size() == 0)
                    line = 120;
                EXPECT_EQ(report, (tReport{-50352, kSubsystemFile, line}));
                lines.push_back(report.line);
            }
            if (built != nullptr) {
                tStatus2 unused;
                // The members, in build order: a null one is followed only by null ones.
                const void* const members[] = {built->getDITranslator(),
                                               built->getCDI_FIFO(unused),
                                               built->getInputTiming(unused),
                                               built->getCDIHWTSPController(unused),
                                               built->getDOTranslator(),
                                               built->getCDO_FIFO(unused),
                                               built->getOutputTiming(unused),
                                               built->getCDOHWTSPController(unused),
                                               built->getImmedDigWriteRedirector(unused)};
                bool absent = false;
                for (const void* member : members) {
                    if (member == nullptr) {
                        absent = true;
                    } else {
                        EXPECT_FALSE(absent) << "a member built after a failed one";
                    }
                }
                const auto& observers = built->getWatchdogObservers();
                EXPECT_LE(observers.size(), 1u);
                if (observers.size() == 1) {
                    EXPECT_EQ(observers.data()[0],
                              static_cast<iKDX3WatchdogObserver*>(built->getOutputTiming(unused)));
                }
                if (built->getCDOHWTSPController(unused) != nullptr) {
                    EXPECT_EQ(observers.size(), 1u);
                }
            }
            delete built;
        }
        EXPECT_EQ(qxbench::liveAllocations(), live);
    }
    for (const std::uint32_t line : {30u, 61u, 120u})
        EXPECT_NE(std::find(lines.begin(), lines.end(), line), lines.end()) << "line " << line;
}

TEST_F(tCDIOSubsystem, WithoutABusNothingIsBuilt) {
    tStatus2 status;
    auto* const built =
        new (status) tKDX3CDIOSubsystem(&caps_, nullptr, 0x1000, 0x10, &wired_.di(), &wired_.dout(), &pll_, status);
    ASSERT_NE(built, nullptr);
    EXPECT_EQ(status.getCode(), -50004);
    expectReport(status, -50004, kSubsystemFile, 52);
    tStatus2 unused;
    EXPECT_EQ(built->getDITranslator(), nullptr);
    EXPECT_EQ(built->getOutputTiming(unused), nullptr);
    EXPECT_EQ(built->getInputEventNotifier(unused), nullptr);
    EXPECT_EQ(built->getOutputEventNotifier(unused), nullptr);
    EXPECT_EQ(built->getWatchdogObservers().size(), 0u);
    delete built;
}

// The start is refused only while the watchdog has expired and its action mask meets the lines the
// correlated-output engine owns; a refused start programs nothing.
TEST_F(tCDIOSubsystem, TheCDOStartIsRefusedWhileAnExpirationActsOnOwnedLines) {
    struct tCase {
        bool expired;
        std::uint32_t action, owned;
        bool refused;
    };
    const tCase cases[] = {
        {false, 0, 0, false},      {false, 0xF0, 0x10, false}, {true, 0, 0xFF, false},
        {true, 0xF0, 0x0F, false}, {true, 0xF0, 0x10, true},   {true, 0xFFFFFFFF, 0x80000000, true},
    };
    nQXYORREL_1_0::tGenericStatusDescription expected;
    expected.set(nQXBRUN100::kUsageDeviceGUID, guid_);
    for (const tCase& c : cases) {
        SCOPED_TRACE(::testing::Message()
                     << "expired " << c.expired << ", action 0x" << std::hex << c.action << ", owned 0x" << c.owned);
        delete subsystem_;
        subsystem_ = nullptr;
        build();
        tStatus2 status;
        tKDX3CDOTimingControllerPrimitive& controller = *subsystem_->getOutputTiming(status);
        commitAndArm(controller);
        controller.setWatchdogLineMasks(c.action, 0xFFFFFFFF, status);
        controller.setCorrelatedOutputLines(c.owned, status);
        if (c.expired) controller.onWatchdogExpired(status);
        qxbench::startAccessLog();
        controller.start(status);
        const tAccessLog accesses = doAccesses();
        qxbench::stopAccessLog();
        if (c.refused) {
            expectReport(status, -200678, kControllerFile, 68);
            EXPECT_EQ(describe(status.description), describe(&expected));
            EXPECT_EQ(accesses, tAccessLog{});
        } else {
            EXPECT_EQ(reportOf(status), kClean);
            EXPECT_NE(accesses, tAccessLog{}) << "the base start programs the out-timer";
        }
    }
}

TEST_F(tCDIOSubsystem, TheWatchdogWordsAndTheExpiryReport) {
    build();
    tStatus2 status;
    tKDX3CDOTimingControllerPrimitive& controller = *subsystem_->getOutputTiming(status);
    tKeepingHandler handler;
    controller.setGenericErrorHandler(&handler, status);
    ASSERT_EQ(reportOf(status), kClean);
    iKDX3WatchdogObserver& observer = controller;

    // Only the action mask is kept; an expiry over no owned line reports nothing.
    observer.setWatchdogLineMasks(0x0C, 0xFF, status);
    EXPECT_EQ(controller.getWatchdogActionMask(), 0x0Cu);
    controller.setCorrelatedOutputLines(0x03, status);
    observer.onWatchdogExpired(status);
    EXPECT_EQ(controller.getWatchdogExpired(), 1u);
    EXPECT_TRUE(handler.reports.empty());
    // Over an owned line: -200678 at line 91 to the handler, the caller's status untouched.
    controller.setCorrelatedOutputLines(0x04, status);
    tStatus2 failed;
    makeFailed(failed);
    observer.onWatchdogExpired(failed);
    ASSERT_EQ(handler.reports.size(), 1u);
    EXPECT_EQ(handler.reports[0], (tReport{-200678, kControllerFile, 91}));
    EXPECT_EQ(failed.getCode(), kIncomingError);

    // The clearing needs a clean status; the lines setter too.
    observer.onWatchdogExpirationCleared(failed);
    EXPECT_EQ(controller.getWatchdogExpired(), 1u);
    controller.setCorrelatedOutputLines(0xFF, failed);
    EXPECT_EQ(controller.getCorrelatedLines(), 0x04u);
    observer.onWatchdogExpirationCleared(status);
    EXPECT_EQ(controller.getWatchdogExpired(), 0u);
    EXPECT_EQ(reportOf(status), kClean);
    controller.clearGenericErrorHandler(status);
}

// The port, wired to the controller as its engine and line owner, tells it the lines each
// correlated-output use hands over or takes back; those lines decide the start refusal.
TEST_F(tCDIOSubsystem, ThePortTellsTheControllerTheLinesItOwns) {
    build();
    tStatus2 status;
    tKDX3CDOTimingControllerPrimitive& controller = *subsystem_->getOutputTiming(status);
    tKDX3ImmedDigPrimitive port(bus_->getDI(0, status), bus_->getDO(0, status), guid_, status);
    port.setCDOTimingController(&controller, &controller, status);
    port.setSampleWidth(4, 0, 7, status);
    ASSERT_EQ(reportOf(status), kClean);

    port.setLineDirection(0x0F, 7, status);
    EXPECT_EQ(controller.getCorrelatedLines(), 0x0Fu);
    port.setLineDirection(0x03, 1, status);
    EXPECT_EQ(controller.getCorrelatedLines(), 0x0Cu);
    ASSERT_EQ(reportOf(status), kClean);

    commitAndArm(controller);
    controller.setWatchdogLineMasks(0x04, 0, status);
    controller.onWatchdogExpired(status);
    controller.start(status);
    expectReport(status, -200678, kControllerFile, 68);
}

// The redirector's write: full width first, the present lines read, one word through the CDO FIFO
// (here in direct mode: the direct data register) and a software update; reads and direction
// changes pass to the port.
TEST_F(tCDIOSubsystem, TheRedirectorWritesOneFullWordKeepingTheLinesOutsideTheMask) {
    build();
    tStatus2 status;
    tKDX3ImmedDigWriteRedirector& redirector = *subsystem_->getImmedDigWriteRedirector(status);
    tFakePort port;
    port.present = 0xA5A5A5A5;
    redirector.setImmedDigPrimitive(&port, status);
    qxbench::startAccessLog();
    EXPECT_TRUE(redirector.writeLines(0x0000FFFF, 0x12345678, status));
    const tAccessLog accesses = doAccesses();
    qxbench::stopAccessLog();
    EXPECT_EQ(reportOf(status), kClean);
    EXPECT_EQ(port.calls, (std::vector<std::string>{"full width", "read 4294967295"}));
    std::vector<tRegisterAccess> words;
    for (const tRegisterAccess& a : accesses)
        if (a.kind == qxbench::tAccess::kWrite && (a.offset == kFIFOData || a.offset == kDirectData))
            words.push_back(a);
    EXPECT_EQ(words, (std::vector<tRegisterAccess>{W(kDirectData, 0xA5A55678)}));

    std::uint32_t value = 0;
    port.calls.clear();
    EXPECT_TRUE(redirector.readLines(0xFF, &value, status));
    EXPECT_EQ(value, 0xA5u);
    redirector.setLineDirection(0x0F, 7, status);
    EXPECT_EQ(port.calls, (std::vector<std::string>{"read 255", "direction 15 7"}));

    tStatus2 failed;
    makeFailed(failed);
    port.calls.clear();
    EXPECT_FALSE(redirector.writeLines(1, 1, failed));
    EXPECT_FALSE(redirector.readLines(1, &value, failed));
    redirector.setLineDirection(1, 1, failed);
    EXPECT_TRUE(port.calls.empty());
}

// A redirector without its port, or without its timing controller, refuses every operation at its
// line and reaches neither.
TEST_F(tCDIOSubsystem, TheRedirectorWithoutPortOrControllerRefusesEveryOperation) {
    build();
    tStatus2 status;
    tKDX3ImmedDigWriteRedirector& withoutPort = *subsystem_->getImmedDigWriteRedirector(status);
    tFakePort port;
    tKDX3ImmedDigWriteRedirector withoutController(nullptr);
    withoutController.setImmedDigPrimitive(&port, status);
    ASSERT_EQ(reportOf(status), kClean);
    const tReport refused{-50004, "source/qxkavp/kdx3/cdio/tKDX3ImmedDigWriteRedirector", 37};
    for (tKDX3ImmedDigWriteRedirector* redirector : {&withoutPort, &withoutController}) {
        std::uint32_t value = 0;
        tStatus2 write, read, direction;
        EXPECT_FALSE(redirector->writeLines(1, 1, write));
        EXPECT_FALSE(redirector->readLines(1, &value, read));
        redirector->setLineDirection(1, 1, direction);
        EXPECT_EQ(reportOf(write), refused);
        EXPECT_EQ(reportOf(read), refused);
        EXPECT_EQ(reportOf(direction), refused);
    }
    EXPECT_TRUE(port.calls.empty());
}

// A controller without its output FIFO leaves the redirector no way to the lines: after the full-width
// request the write is refused at its line, and the present lines are not read.
TEST_F(tCDIOSubsystem, TheRedirectorWithoutAnOutputFIFOWritesNothing) {
    tStatus2 built;
    tKDX3CDOTimingControllerPrimitive controller(&caps_, nullptr, nullptr, nullptr, &guid_, nullptr, nullptr, built);
    ASSERT_EQ(built.getCode(), -50004);
    tKDX3ImmedDigWriteRedirector redirector(&controller);
    tFakePort port;
    tStatus2 status;
    redirector.setImmedDigPrimitive(&port, status);
    EXPECT_FALSE(redirector.writeLines(1, 1, status));
    expectReport(status, -50004, "source/qxkavp/kdx3/cdio/tKDX3ImmedDigWriteRedirector", 61);
    EXPECT_EQ(port.calls, (std::vector<std::string>{"full width"}));
}

}  // namespace
}  // namespace qxtest
