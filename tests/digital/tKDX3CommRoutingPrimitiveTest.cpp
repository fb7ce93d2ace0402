// The accessory routing over board-services, DO and trigger windows in one register file: for each
// route type, what connecting and disconnecting reserve, tell the port and write, in order; the
// reservers it needs; the undo of a reservation that fails half way; and a disconnect or reset that
// goes on past an error and hands it to the caller.
#include "source/qxkavp/kdx3/dio/tKDX3CommRoutingPrimitive.h"

#include "support/makeFailed.h"
#include "support/tForwardingAccessor.h"
#include "support/awaitBlockedWaiters.h"
#include "support/flushEveryWritable.h"
#include "support/tBenchTest.h"
#include "support/tRegisterAccess.h"
#include "support/tReport.h"

#include "qxkdx3/tDrevokKDX3BusAccessor.h"

#include <algorithm>
#include <atomic>
#include <memory>
#include <thread>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace qxtest {
namespace {

using namespace nQXVEXOP100;
using nQXHLOG100::tStatus2;
using tEvents = std::vector<std::string>;

constexpr std::uint64_t kBrd = 0x000, kDO = 0x100, kTrg = 0x200;
constexpr std::uint64_t kControl = kBrd + 0x12, kOutputEnable = kBrd + 0x14;
constexpr std::int32_t kReserveFailure = -200022;

// Every call of the routing into its collaborators and every register write it makes, in order.
// The flush registers of the board-services, DO and trigger windows.
constexpr std::uint64_t kFlushRegisters[] = {kBrd + 0x60, kDO + 0x00, kTrg + 0xDC};

class tEventLog {
public:
    tEventLog(qxbench::tRegisterFile& file) : file_(file) {}
    // Also record each read of a window's flush register, as "<window> flush".
    bool flushes = false;
    void add(std::string text) {
        collectWrites();
        events_.push_back(std::move(text));
    }
    tEvents take() {
        collectWrites();
        tEvents out;
        out.swap(events_);
        return out;
    }

private:
    void collectWrites() {
        if (!qxbench::accessLogActive()) return;
        for (const auto& a : accessesIn(qxbench::takeAccessLog(), file_.base(), file_.size())) {
            const char* block = a.offset >= kTrg ? "trg" : a.offset >= kDO ? "do" : "brd";
            if (a.kind != qxbench::tAccess::kWrite) {
                if (flushes && std::find(std::begin(kFlushRegisters), std::end(kFlushRegisters), a.offset) !=
                                   std::end(kFlushRegisters))
                    events_.push_back(std::string(block) + " flush");
                continue;
            }
            const std::uint64_t base = a.offset >= kTrg ? kTrg : a.offset >= kDO ? kDO : kBrd;
            std::ostringstream text;
            text << block << " 0x" << std::hex << a.offset - base << " = 0x" << a.value;
            events_.push_back(text.str());
        }
    }
    qxbench::tRegisterFile& file_;
    tEvents events_;
};

std::string hexed(const char* what, std::uint32_t value) {
    std::ostringstream text;
    text << what << " 0x" << std::hex << value;
    return text.str();
}

class tPort : public iKDX3ImmedDigPrim {
public:
    explicit tPort(tEventLog& log) : log_(log) {}
    bool readLines(std::uint32_t, std::uint32_t*, tStatus2&) override { return true; }
    bool writeLines(std::uint32_t, std::uint32_t, tStatus2&) override { return true; }
    void setLineDirection(std::uint32_t mask, std::uint32_t use, tStatus2& status) override {
        if (status.isFatal()) return;
        log_.add(hexed("port", mask) + (use == 0 ? " in" : use == 1 ? " out" : " other"));
        if (failing) status.setCode(-50150, "test", "port", 1);
    }
    void applyLineStates(const tLineStateRecord*, bool, tStatus2&) override {}
    void setSampleWidth(std::uint32_t, std::uint32_t, std::uint32_t, tStatus2&) override {}
    void selectFullWidthOutput(tStatus2&) override {}
    void captureInputs(tStatus2&) override {}
    bool failing = false;

private:
    tEventLog& log_;
};

// Reserves by mask and fails on the one mask it is told to.
class tReserver : public iDigReserver {
public:
    tReserver(tEventLog& log, const char* name) : log_(log), name_(name) {}
    void reserveLines(std::uint32_t mask, tStatus2& status) override {
        if (status.isFatal()) return;
        log_.add(hexed((std::string("reserve ") + name_).c_str(), mask));
        if (mask == failingMask) status.setCode(kReserveFailure, "test", name_, 1);
    }
    void releaseLines(std::uint32_t mask, tStatus2& status) override {
        if (status.isFatal()) return;
        log_.add(hexed((std::string("release ") + name_).c_str(), mask));
    }
    std::uint32_t failingMask = 0;

private:
    tEventLog& log_;
    const char* name_;
};

// The board-services window's accessor: every access passes through, but the next write at the offset
// it is told is not made and reports -50400.
class tFailingWriteAccessor : public tForwardingAccessor {
public:
    explicit tFailingWriteAccessor(nQXKDX3100::iKDX3BusAccessor& inner) : tForwardingAccessor(inner) {}
    void write8(std::uint32_t o, std::uint8_t v, tStatus2* s) override {
        if (!fails(o, s)) inner_.write8(o, v, s);
    }
    void write16(std::uint32_t o, std::uint16_t v, tStatus2* s) override {
        if (!fails(o, s)) inner_.write16(o, v, s);
    }
    void write32(std::uint32_t o, std::uint32_t v, tStatus2* s) override {
        if (!fails(o, s)) inner_.write32(o, v, s);
    }
    void write64(std::uint32_t o, std::uint64_t v, tStatus2* s) override {
        if (!fails(o, s)) inner_.write64(o, v, s);
    }

    static constexpr std::int32_t kCode = -50400;
    std::optional<std::uint32_t> failingOffset;

private:
    bool fails(std::uint32_t offset, tStatus2* status) {
        if (failingOffset != offset) return false;
        failingOffset.reset();
        if (status != nullptr) status->setCode(kCode, "test", "accessor", 1);
        return true;
    }
};

class tKDX3CommRoutingPrimitiveTest : public tBenchTest {
protected:
    void SetUp() override {
        tBenchTest::SetUp();
        fresh();
    }
    void TearDown() override {
        routing_.reset();
        tBenchTest::TearDown();
    }
    // A new routing primitive over new, settled maps, with the access log started.
    void fresh() {
        if (qxbench::accessLogActive()) qxbench::stopAccessLog();
        routing_.reset();
        file_ = std::make_unique<qxbench::tRegisterFile>(0x400, "board services, DO and trigger windows");
        std::uint8_t* const base = static_cast<std::uint8_t*>(file_->base());
        brdAccessor_ = std::make_unique<nQXKDX3100::tDrevokKDX3BusAccessor>(base + kBrd, 0x7D, 0x60, nullptr);
        doAccessor_ = std::make_unique<nQXKDX3100::tDrevokKDX3BusAccessor>(base + kDO, 0x84, 0x00, nullptr);
        trgAccessor_ = std::make_unique<nQXKDX3100::tDrevokKDX3BusAccessor>(base + kTrg, 0x107, 0xDC, nullptr);
        brdWrites_ = std::make_unique<tFailingWriteAccessor>(*brdAccessor_);
        brd_ = std::make_unique<nQXKDX3100::tBrdServices>(brdWrites_.get(), nullptr);
        do_ = std::make_unique<nQXKDX3100::tDO>(doAccessor_.get(), nullptr);
        trg_ = std::make_unique<nQXKDX3100::tTriggers>(trgAccessor_.get(), nullptr);
        flushEveryWritable(*brd_, *do_, do_->OutTimer, *trg_);
        log_.emplace(*file_);
        port_.emplace(*log_);
        portReserver_.emplace(*log_, "port");
        pfiReserver_.emplace(*log_, "pfi");
        tStatus2 status;
        routing_.emplace(brd_.get(), do_.get(), trg_.get(), &*port_, lock_, status);
        ASSERT_EQ(status.getCode(), 0);
        qxbench::startAccessLog();
    }
    void withReservers() {
        tStatus2 status;
        routing_->setPortReserver(&*portReserver_, status);
        routing_->setPFIReserver(&*pfiReserver_, status);
    }
    std::uint32_t control() const { return static_cast<std::uint32_t>(file_->peek(kControl, 1)); }
    std::uint32_t outputEnable() const { return static_cast<std::uint32_t>(file_->peek(kOutputEnable, 1)); }

    std::unique_ptr<qxbench::tRegisterFile> file_;
    std::unique_ptr<nQXKDX3100::tDrevokKDX3BusAccessor> brdAccessor_, doAccessor_, trgAccessor_;
    std::unique_ptr<tFailingWriteAccessor> brdWrites_;
    std::unique_ptr<nQXKDX3100::tBrdServices> brd_;
    std::unique_ptr<nQXKDX3100::tDO> do_;
    std::unique_ptr<nQXKDX3100::tTriggers> trg_;
    std::optional<tEventLog> log_;
    std::optional<tPort> port_;
    std::optional<tReserver> portReserver_, pfiReserver_;
    tStatus2 lockStatus_;
    tPRAXControlLock lock_{lockStatus_};
    std::optional<tKDX3CommRoutingPrimitive> routing_;
};

const tEvents kFrontPanelConnect = {
    "reserve port 0x17", "reserve pfi 0x400", "port 0x10 in", "brd 0x12 = 0x4",  // MISO enable
    "do 0x0 = 0x7",      "port 0x7 out",      // accessory lines enabled, then driven
    "trg 0xc4 = 0xb",    "trg 0xa4 = 0x400",  // PFI 10 carries the accessory signal, then drives
};

// Connect then disconnect each route type: the calls and writes of each, and the control bits and
// output enable each leaves. Disconnecting route 2 leaves control bit 1 set.
TEST_F(tKDX3CommRoutingPrimitiveTest, RouteTable) {
    struct tCase {
        std::uint32_t route;
        tEvents connect;
        std::uint32_t controlConnected, enableConnected;
        tEvents disconnect;
        std::uint32_t controlDisconnected;
    };
    tEvents both = kFrontPanelConnect;
    both.insert(both.end(), {"brd 0x12 = 0x6", "brd 0x14 = 0x1"});
    const tCase cases[] = {
        {0, {}, 0, 0, {}, 0},
        {1,
         kFrontPanelConnect,
         0x04,
         0,
         {"port 0x17 in", "brd 0x12 = 0x0", "do 0x0 = 0x0", "trg 0xa4 = 0x0", "release port 0x17",
          "release pfi 0x400"},
         0},
        {2, {"brd 0x12 = 0x2", "brd 0x14 = 0x1"}, 0x02, 1, {"brd 0x14 = 0x0"}, 0x02},
        {3,
         both,
         0x06,
         1,
         {"port 0x17 in", "brd 0x12 = 0x2", "do 0x0 = 0x0", "trg 0xa4 = 0x0", "brd 0x14 = 0x0", "release port 0x17",
          "release pfi 0x400"},
         0x02},
    };
    for (const tCase& c : cases) {
        SCOPED_TRACE(c.route);
        fresh();
        withReservers();
        tStatus2 status;
        routing_->connect(c.route, status);
        EXPECT_EQ(log_->take(), c.connect);
        EXPECT_EQ(control(), c.controlConnected);
        EXPECT_EQ(outputEnable(), c.enableConnected);
        const bool frontPanel = c.route == 1 || c.route == 3;
        EXPECT_EQ(routing_->getReservedPortLines(), frontPanel ? 0x17u : 0u);
        EXPECT_EQ(routing_->getReservedPFILines(), frontPanel ? 0x400u : 0u);

        routing_->disconnect(c.route, status);
        EXPECT_EQ(log_->take(), c.disconnect);
        EXPECT_EQ(control(), c.controlDisconnected);
        EXPECT_EQ(outputEnable(), 0u);
        EXPECT_EQ(routing_->getReservedPortLines(), 0u);
        EXPECT_EQ(routing_->getReservedPFILines(), 0u);
        EXPECT_EQ(status.getCode(), 0);
    }
}

// With nothing reserved a disconnect of the front panel writes and releases nothing; a second
// connect keeps the reservation and writes only what changed (nothing).
TEST_F(tKDX3CommRoutingPrimitiveTest, OnlyHeldLinesAreUndoneAndReservedOnce) {
    withReservers();
    tStatus2 status;
    routing_->disconnect(1, status);
    EXPECT_EQ(log_->take(), tEvents{});
    routing_->connect(1, status);
    EXPECT_EQ(log_->take(), kFrontPanelConnect);
    routing_->connect(1, status);
    EXPECT_EQ(log_->take(), (tEvents{"port 0x10 in", "port 0x7 out"}));
    EXPECT_EQ(status.getCode(), 0);
}

// Without both reservers every route type, 0 and 2 included, is refused before anything happens.
TEST_F(tKDX3CommRoutingPrimitiveTest, AMissingReserverIsRefusedForEveryRouteType) {
    struct tCase {
        bool port, pfi;
    } const cases[] = {{false, false}, {true, false}, {false, true}};
    for (const tCase& c : cases) {
        for (std::uint32_t route = 0; route <= 3; ++route) {
            SCOPED_TRACE(::testing::Message() << c.port << c.pfi << " route " << route);
            fresh();
            tStatus2 status;
            routing_->setPortReserver(c.port ? &*portReserver_ : nullptr, status);
            routing_->setPFIReserver(c.pfi ? &*pfiReserver_ : nullptr, status);
            routing_->connect(route, status);
            expectReport(status, -50004, "source/qxkavp/kdx3/dio/tKDX3CommRoutingPrimitive", 223);
            EXPECT_EQ(log_->take(), tEvents{});
            EXPECT_EQ(routing_->getReservedPortLines(), 0u);
        }
    }
}

// A reservation that fails releases what the same call reserved, and no register is written.
TEST_F(tKDX3CommRoutingPrimitiveTest, AFailedReservationReleasesTheLinesOfTheSameCall) {
    struct tCase {
        const char* name;
        bool portFails;
        tEvents events;
    } const cases[] = {
        {"PFI fails", false, {"reserve port 0x17", "reserve pfi 0x400", "release port 0x17"}},
        {"port fails", true, {"reserve port 0x17"}},
    };
    for (const tCase& c : cases) {
        SCOPED_TRACE(c.name);
        fresh();
        withReservers();
        (c.portFails ? portReserver_ : pfiReserver_)->failingMask = c.portFails ? 0x17 : 0x400;
        tStatus2 status;
        routing_->connect(3, status);
        EXPECT_EQ(status.getCode(), kReserveFailure);
        EXPECT_EQ(log_->take(), c.events);
        EXPECT_EQ(routing_->getReservedPortLines(), 0u);
        EXPECT_EQ(routing_->getReservedPFILines(), 0u);
    }
}

// A port that fails during the disconnect skips the steps of its own undo but not the others: PFI 10
// stops driving, the second route is released and the lines are given back; the caller gets the error.
TEST_F(tKDX3CommRoutingPrimitiveTest, ADisconnectGoesOnPastAnError) {
    withReservers();
    tStatus2 status;
    routing_->connect(3, status);
    log_->take();
    port_->failing = true;
    routing_->disconnect(3, status);
    EXPECT_EQ(status.getCode(), -50150);
    EXPECT_EQ(log_->take(), (tEvents{"port 0x17 in", "trg 0xa4 = 0x0", "brd 0x12 = 0x2", "brd 0x14 = 0x0",
                                     "release port 0x17", "release pfi 0x400"}));
}

// A front-panel connect that fails at the port keeps its lines and changes no register; the disconnect
// then gives the lines back and writes nothing either, PFI 10's direction included.
TEST_F(tKDX3CommRoutingPrimitiveTest, AConnectFailedAtThePortIsUndoneWithoutWrites) {
    withReservers();
    port_->failing = true;
    tStatus2 status;
    routing_->connect(1, status);
    EXPECT_EQ(status.getCode(), -50150);
    EXPECT_EQ(log_->take(), (tEvents{"reserve port 0x17", "reserve pfi 0x400", "port 0x10 in"}));
    port_->failing = false;
    tStatus2 undo;
    routing_->disconnect(1, undo);
    EXPECT_EQ(undo.getCode(), 0);
    EXPECT_EQ(log_->take(), (tEvents{"port 0x17 in", "release port 0x17", "release pfi 0x400"}));
}

// A write of the second route's undo that fails reaches the caller of a disconnect or a reset; the
// undo of the front panel and the release of the lines still run.
TEST_F(tKDX3CommRoutingPrimitiveTest, AFailedWriteOfTheSecondRoutesUndoReachesTheCaller) {
    const tEvents frontPanelUndo = {"port 0x17 in",   "brd 0x12 = 0x2",    "do 0x0 = 0x0",
                                    "trg 0xa4 = 0x0", "release port 0x17", "release pfi 0x400"};
    struct tCase {
        const char* name;
        std::uint32_t route;
        bool reset;
        tEvents undo;
    } const cases[] = {
        {"disconnect 2", 2, false, {}},
        {"disconnect 3", 3, false, frontPanelUndo},
        {"reset", 3, true, frontPanelUndo},
    };
    for (const tCase& c : cases) {
        SCOPED_TRACE(c.name);
        fresh();
        withReservers();
        tStatus2 status;
        routing_->connect(c.route, status);
        ASSERT_EQ(status.getCode(), 0);
        log_->take();
        brdWrites_->failingOffset = kOutputEnable;
        if (c.reset) routing_->reset(status);
        else routing_->disconnect(c.route, status);
        EXPECT_EQ(status.getCode(), tFailingWriteAccessor::kCode);
        EXPECT_EQ(log_->take(), c.undo);
        EXPECT_EQ(routing_->getReservedPortLines(), 0u);
        EXPECT_EQ(routing_->getReservedPFILines(), 0u);
    }
}

// The constructor's reset clears the MISO enable and the output enable and reserves nothing.
TEST_F(tKDX3CommRoutingPrimitiveTest, ConstructionClearsTheRouteEnables) {
    routing_.reset();
    file_->poke(kControl, 1, 0x06);
    file_->poke(kOutputEnable, 1, 0x01);
    brd_->PRAX_Control_Register.shadow = 0x06;
    brd_->PRAX_Output_Enable_Register.shadow = 0x01;
    tStatus2 status;
    routing_.emplace(brd_.get(), do_.get(), trg_.get(), &*port_, lock_, status);
    EXPECT_EQ(status.getCode(), 0);
    EXPECT_EQ(log_->take(), (tEvents{"brd 0x12 = 0x2", "brd 0x14 = 0x0"}));
}

// Without any one of its three maps or the port the routing is refused at construction, before its
// reset writes anything.
TEST_F(tKDX3CommRoutingPrimitiveTest, AMissingCollaboratorIsRefusedAtConstruction) {
    struct tCase {
        const char* name;
        bool brd, doMap, triggers, port;
    } const cases[] = {
        {"no board services", false, true, true, true},
        {"no DO map", true, false, true, true},
        {"no trigger map", true, true, false, true},
        {"no port", true, true, true, false},
    };
    for (const tCase& c : cases) {
        SCOPED_TRACE(c.name);
        routing_.reset();
        log_->take();
        tStatus2 status;
        routing_.emplace(c.brd ? brd_.get() : nullptr, c.doMap ? do_.get() : nullptr,
                         c.triggers ? trg_.get() : nullptr, c.port ? &*port_ : nullptr, lock_, status);
        expectReport(status, -50004, "source/qxkavp/kdx3/dio/tKDX3CommRoutingPrimitive", 70);
        EXPECT_EQ(log_->take(), tEvents{});
    }
}

// Control bit 1 is changed under the accessory control lock it shares with the accessory's lines and
// timing controllers.
TEST_F(tKDX3CommRoutingPrimitiveTest, TheSecondRouteWaitsForTheAccessoryLock) {
    withReservers();
    ASSERT_TRUE(lock_.acquire());
    std::atomic<bool> done{false};
    std::thread other([&] {
        tStatus2 status;
        routing_->connect(2, status);
        done = true;
    });
    EXPECT_TRUE(awaitBlockedLockWaiters(1)) << "the route never waited for the lock";
    EXPECT_FALSE(done.load());
    EXPECT_EQ(control(), 0u);
    lock_.release();
    other.join();
    EXPECT_EQ(control(), 0x02u);
}

// Reserves whatever it is asked; a release records its mask and reports the code it is given.
class tRefusingReleaser : public iDigReserver {
public:
    explicit tRefusingReleaser(std::int32_t releaseCode) : releaseCode_(releaseCode) {}
    void reserveLines(std::uint32_t, tStatus2&) override {}
    void releaseLines(std::uint32_t mask, tStatus2& status) override {
        if (status.isFatal()) return;
        released.push_back(mask);
        if (releaseCode_ != 0) status.setCode(releaseCode_, "test", "release", 1);
    }
    std::vector<std::uint32_t> released;

private:
    std::int32_t releaseCode_;
};

// The disconnect when giving back the reserved lines fails: both reservers are still asked, the lines
// are forgotten, and the first error of the give-back reaches the caller.
TEST_F(tKDX3CommRoutingPrimitiveTest, AFailedReleaseOfTheLinesReachesTheCaller) {
    struct tCase {
        const char* name;
        std::int32_t portCode, pfiCode;
        std::int32_t expected;
    };
    const tCase cases[] = {
        {"the port's lines", -200022, 0, -200022},
        {"the PFI line", 0, -200023, -200023},
        {"both: the first one", -200022, -200023, -200022},
        {"a warning of the port", 7, 0, 7},
    };
    for (const tCase& c : cases) {
        SCOPED_TRACE(c.name);
        fresh();
        tRefusingReleaser port(c.portCode), pfi(c.pfiCode);
        tStatus2 connected;
        routing_->setPortReserver(&port, connected);
        routing_->setPFIReserver(&pfi, connected);
        routing_->connect(1, connected);
        ASSERT_EQ(reportOf(connected), kClean);
        ASSERT_EQ(routing_->getReservedPortLines(), tKDX3CommRoutingPrimitive::kPortLines);
        ASSERT_EQ(routing_->getReservedPFILines(), tKDX3CommRoutingPrimitive::kPFILines);
        tStatus2 status;
        routing_->disconnect(1, status);
        EXPECT_EQ(reportOf(status), (tReport{c.expected, "release", 1}));
        EXPECT_EQ(port.released, (std::vector<std::uint32_t>{tKDX3CommRoutingPrimitive::kPortLines}));
        EXPECT_EQ(pfi.released, (std::vector<std::uint32_t>{tKDX3CommRoutingPrimitive::kPFILines}));
        EXPECT_EQ(routing_->getReservedPortLines(), 0u);
        EXPECT_EQ(routing_->getReservedPFILines(), 0u);
        routing_.reset();
    }
}

// The second route changes each register only under the lock that guards it: without the accessory
// lock (its owner was built under an error) the route writes nothing, neither the control bit nor the
// output enable after it; without the routing's own lock (the platform could not make it) the control
// bit is set and the output enable stays off.
TEST_F(tKDX3CommRoutingPrimitiveTest, EachRegisterOfTheSecondRouteWaitsForItsOwnLock) {
    struct tCase {
        const char* name;
        bool accessoryLock;
        tEvents connect;
        std::uint32_t control, enable;
    } const cases[] = {
        {"no accessory lock", false, {}, 0x00, 0},
        {"no routing lock", true, {"brd 0x12 = 0x2"}, 0x02, 0},
    };
    for (const tCase& c : cases) {
        SCOPED_TRACE(c.name);
        fresh();
        tStatus2 failed;
        makeFailed(failed);
        tPRAXControlLock missing(failed);
        routing_.reset();
        tStatus2 built;
        if (!c.accessoryLock) {
            routing_.emplace(brd_.get(), do_.get(), trg_.get(), &*port_, missing, built);
        } else {
            qxbench::failNthAllocation(1);
            routing_.emplace(brd_.get(), do_.get(), trg_.get(), &*port_, lock_, built);
            qxbench::clearAllocationFaults();
        }
        EXPECT_EQ(built.getCode(), c.accessoryLock ? -50352 : 0);
        log_->take();
        withReservers();
        tStatus2 status;
        routing_->connect(2, status);
        EXPECT_EQ(reportOf(status), kClean);
        EXPECT_EQ(log_->take(), c.connect);
        EXPECT_EQ(control(), c.control);
        EXPECT_EQ(outputEnable(), c.enable);
        routing_.reset();
    }
}

// Each block of writes a route step makes is followed by a read of that block's flush register before
// the next step: the accessory is enabled only once its data-in line stopped being driven, the port
// lines are made outputs only once the accessory is enabled, and each connect or disconnect leaves
// nothing posted. The log holds the port's calls, the writes and the flush reads, in order.
TEST_F(tKDX3CommRoutingPrimitiveTest, EachBlockIsFlushedBeforeTheNextStep) {
    const tEvents frontPanelConnect = {"port 0x10 in",   "brd 0x12 = 0x4",   "brd flush",
                                       "do 0x0 = 0x7",   "do flush",         "port 0x7 out",
                                       "trg 0xc4 = 0xb", "trg 0xa4 = 0x400", "trg flush"};
    const tEvents frontPanelDisconnect = {"port 0x17 in", "brd 0x12 = 0x0", "brd flush", "do 0x0 = 0x0",
                                          "do flush",     "trg 0xa4 = 0x0", "trg flush"};
    tEvents bothConnect = frontPanelConnect;
    bothConnect.insert(bothConnect.end(), {"brd 0x12 = 0x6", "brd 0x14 = 0x1", "brd flush"});
    tEvents bothDisconnect = frontPanelDisconnect;
    bothDisconnect[1] = "brd 0x12 = 0x2";
    bothDisconnect.insert(bothDisconnect.end(), {"brd 0x14 = 0x0", "brd flush"});
    struct tCase {
        std::uint32_t route;
        tEvents connect, disconnect;
    };
    const tCase cases[] = {
        {1, frontPanelConnect, frontPanelDisconnect},
        {2, {"brd 0x12 = 0x2", "brd 0x14 = 0x1", "brd flush"}, {"brd 0x14 = 0x0", "brd flush"}},
        {3, bothConnect, bothDisconnect},
    };
    for (const tCase& c : cases) {
        SCOPED_TRACE(c.route);
        fresh();
        log_->flushes = true;
        tRefusingReleaser port(0), pfi(0);
        tStatus2 status;
        routing_->setPortReserver(&port, status);
        routing_->setPFIReserver(&pfi, status);
        log_->take();
        routing_->connect(c.route, status);
        EXPECT_EQ(log_->take(), c.connect);
        routing_->disconnect(c.route, status);
        EXPECT_EQ(log_->take(), c.disconnect);
        EXPECT_EQ(status.getCode(), 0);
        routing_.reset();
    }
}

}  // namespace
}  // namespace qxtest
