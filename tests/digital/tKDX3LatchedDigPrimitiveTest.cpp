// The latched readers of the port and PFI lines over the DI block's window: a read answers the
// change-detection latches under the mask; every other operation is refused or does nothing.
#include "source/qxkavp/kdx3/dio/tKDX3LatchedDigPrimitive.h"
#include "source/qxkavp/kdx3/dio/tKDX3PFILatchedDigPrimitive.h"

#include "support/flushEveryWritable.h"
#include "support/makeFailed.h"
#include "support/tBenchTest.h"
#include "support/tRegisterAccess.h"
#include "support/tReport.h"

#include "qxkdx3/tDrevokKDX3BusAccessor.h"

#include <functional>
#include <memory>
#include <optional>

namespace qxtest {
namespace {

using namespace nQXVEXOP100;
using nQXHLOG100::tStatus2;

// DI window.
constexpr std::uint64_t kLatchedPort = 0x14, kLatchedPFI = 0x18;
// The size is given to both the register file and the accessor, so the two agree on the window's
// extent. Both latches fit well inside it: the four-byte port read covers 0x14 to 0x17 and ends
// just where the PFI latch begins.
constexpr std::size_t kWindow = 0x80;

class tLatchedDigPrimitiveTest : public tBenchTest {
protected:
    void SetUp() override {
        tBenchTest::SetUp();
        // Built first because the accessor takes its base address. The two handlers fix what each
        // latch answers, so the expected values below can be worked out by hand.
        file_ = std::make_unique<qxbench::tRegisterFile>(kWindow, "DI window");
        file_->onRead(
            kLatchedPort, [](std::uint64_t, std::uint8_t) -> std::uint64_t { return 0xA5A5F00F; }, 4);
        file_->onRead(
            kLatchedPFI, [](std::uint64_t, std::uint8_t) -> std::uint64_t { return 0xC3F0; }, 2);
        accessor_ = std::make_unique<nQXKDX3100::tDrevokKDX3BusAccessor>(file_->base(), kWindow, 0x04, nullptr);
        di_ = std::make_unique<nQXKDX3100::tDI>(accessor_.get(), nullptr);
        // Runs before the readers exist and outside logOf, so nothing it does to the window can
        // show up in a test's access log.
        flushEveryWritable(*di_, di_->InTimer);
        port_.emplace(di_.get());
        pfi_.emplace(di_.get());
    }
    void TearDown() override {
        port_.reset();
        pfi_.reset();
        tBenchTest::TearDown();
    }

    // One row per reader, so each test runs the same checks on both. The primitive pointer is
    // borrowed from the fixture's optionals and is valid only between SetUp and TearDown.
    struct tKind {
        const char* name;
        iKDX3ImmedDigPrim* primitive;
        const char* path;
        tRegisterAccess latchRead;
        // The port latch gives 0xA5A5F00F & 0x0FF0 = 0x000, and the PFI latch gives 0xC3F0 &
        // 0x0FF0 = 0x3F0.
        std::uint32_t maskedValue;  // under mask 0x0FF0
        // Source line expected in the refusal report. It differs between the two readers, whereas
        // the other refusals share one line number, so moving code in either source means updating
        // these numbers.
        std::uint32_t lineStatesLine;
    };
    std::vector<tKind> kinds() {
        return {
            {"port lines", &*port_, "source/qxkavp/kdx3/dio/tKDX3LatchedDigPrimitive",
             rd(kLatchedPort, 4, 0xA5A5F00F), 0x000, 87},
            {"PFI lines", &*pfi_, "source/qxkavp/kdx3/dio/tKDX3PFILatchedDigPrimitive", rd(kLatchedPFI, 2, 0xC3F0),
             0x3F0, 99},
        };
    }
    // Runs the action synchronously and keeps only the accesses that fall in this fixture's
    // window. Results the action stores through captured references are therefore ready once this
    // returns.
    tAccessLog logOf(const std::function<void()>& act) {
        qxbench::startAccessLog();
        act();
        return accessesIn(qxbench::stopAccessLog(), file_->base(), file_->size());
    }

    // Declared in dependency order: members are destroyed in reverse, so the DI block goes before
    // its accessor, and the accessor before the registers it points into.
    std::unique_ptr<qxbench::tRegisterFile> file_;
    std::unique_ptr<nQXKDX3100::tDrevokKDX3BusAccessor> accessor_;
    std::unique_ptr<nQXKDX3100::tDI> di_;
    std::optional<tKDX3LatchedDigPrimitive> port_;
    std::optional<tKDX3PFILatchedDigPrimitive> pfi_;
};

TEST_F(tLatchedDigPrimitiveTest, ReadsAnswerTheLatchesUnderTheMask) {
    for (const tKind& k : kinds()) {
        SCOPED_TRACE(k.name);
        tStatus2 status;
        // Seeded with a value neither reader should give, so the port's expected 0 proves that the
        // answer was written.
        std::uint32_t value = 7;
        bool answered = false;
        EXPECT_EQ(logOf([&] { answered = k.primitive->readLines(0x0FF0, &value, status); }), tAccessLog{k.latchRead});
        EXPECT_TRUE(answered);
        EXPECT_EQ(value, k.maskedValue);
        EXPECT_EQ(status.getCode(), 0);

        tStatus2 failed;
        makeFailed(failed);
        value = 7;
        // With a status that has already failed, the read must skip the register yet still clear
        // the answer. Mask 0xFFFF would let nonzero bits through from either latch, so a 0 here
        // can't come from one.
        EXPECT_TRUE(logOf([&] { answered = k.primitive->readLines(0xFFFF, &value, failed); }).empty());
        EXPECT_FALSE(answered);
        EXPECT_EQ(value, 0u);

        tStatus2 refused;
        EXPECT_FALSE(k.primitive->readLines(0xFFFF, nullptr, refused));
        EXPECT_EQ(refused.getCode(), -50150);
    }
}

// Writing, line states and sample formats are not supported; direction and capture do nothing. None
// touches the window.
TEST_F(tLatchedDigPrimitiveTest, EveryOtherOperationIsRefusedOrDoesNothing) {
    for (const tKind& k : kinds()) {
        SCOPED_TRACE(k.name);
        iKDX3ImmedDigPrim& p = *k.primitive;
        struct tCase {
            const char* name;
            std::function<void(tStatus2&)> act;
            tReport report;
        };
        const tCase cases[] = {
            {"write", [&](tStatus2& s) { EXPECT_FALSE(p.writeLines(0x1, 0x1, s)); }, {-50256, k.path, 75}},
            {"line states",
             [&](tStatus2& s) { p.applyLineStates(nullptr, false, s); },
             {-50256, k.path, k.lineStatesLine}},
            {"sample width", [&](tStatus2& s) { p.setSampleWidth(1, 0, 6, s); }, {-50256, k.path, 112}},
            {"full-width output", [&](tStatus2& s) { p.selectFullWidthOutput(s); }, {-50256, k.path, 121}},
            {"direction", [&](tStatus2& s) { p.setLineDirection(0xFF, 1, s); }, kClean},
            {"capture", [&](tStatus2& s) { p.captureInputs(s); }, kClean},
        };
        for (const tCase& c : cases) {
            SCOPED_TRACE(c.name);
            // A fresh status for each case keeps one refusal from carrying over into the next
            // report.
            tStatus2 status;
            EXPECT_TRUE(logOf([&] { c.act(status); }).empty());
            EXPECT_EQ(reportOf(status), c.report);
        }
    }
}

}  // namespace
}  // namespace qxtest

namespace qxtest {
namespace {

// A read without a place for its answer is refused at the reader's own source, at line 0.
TEST_F(tLatchedDigPrimitiveTest, AReadWithoutAnAnswerIsRefusedAtLineZero) {
    for (const tKind& k : kinds()) {
        SCOPED_TRACE(k.name);
        tStatus2 refused;
        EXPECT_TRUE(logOf([&] { EXPECT_FALSE(k.primitive->readLines(0xFFFF, nullptr, refused)); }).empty());
        // The parentheses keep the macro from splitting the braced initializer at its commas.
        EXPECT_EQ(reportOf(refused), (tReport{-50150, k.path, 0}));
    }
}

}  // namespace
}  // namespace qxtest
