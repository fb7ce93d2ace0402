// The static digital subsystem over one register file holding the board-services, DO, DI and
// trigger windows: what it builds for a catalog record with and without the accessory flag, the
// watchdog's entry count per port size, the watchdog left stopped and cleared by the build, the extra
// watchdog observers, and a failed allocation at every step of the build keeping what came before
// and leaking nothing.
#include "source/qxkavp/kdx3/dio/tVexorDIOSubsystem.h"

#include "support/builtPrefix.h"
#include "support/makeFailed.h"
#include "support/tAllocationFaultWalk.h"
#include "support/tLeakCheckedTest.h"
#include "support/tReport.h"

#include "qxkdx3/tDrevokKDX3BusAccessor.h"

#include <qx/bench/testbench.h>
#include <qx/kdx3r/tWatchdogControlWords.h>

#include <memory>
#include <set>
#include <vector>

namespace qxtest {
namespace {

using namespace nQXVEXOP100;
using nQXHLOG100::tStatus2;

constexpr const char* kFile = "source/qxkavp/kdx3/dio/tVexorDIOSubsystem";
constexpr std::uint64_t kBrd = 0x000, kDO = 0x100, kDI = 0x200, kTrg = 0x300;
const std::uint8_t kGUIDBytes[16] = {0x21, 0x43, 0x65, 0x87, 0xA9, 0xCB, 0xED, 0x0F,
                                     0x12, 0x34, 0x56, 0x78, 0x9A, 0xBC, 0xDE, 0xF0};

// A catalog row that holds only the DIO record: a port of the given line count and the PFI port.
struct tCatalogRow {
    tCatalogRow(std::uint32_t portLines, std::uint8_t praxFlag)
        : port{1, portLines, {2, 0}, "", {}, "", {}}, pfi{1, 8, {2, 0}, "", {}, "", {}}, ports{&port, &pfi, nullptr},
          dio{ports, praxFlag, 2}, caps{} {
        caps.digitalIO = &dio;
    }
    tCatalogRow(const tCatalogRow&) = delete;
    nQXVEXORLP100::tDIOPortCaps port, pfi;
    const nQXVEXORLP100::tDIOPortCaps* ports[3];
    nQXVEXORLP100::tDIOCaps dio;
    nQXVEXORLP100::tDeviceCaps caps;
};

struct tDeleter {
    void operator()(tVexorDIOSubsystem* subsystem) const { delete subsystem; }
};
using tOwnedSubsystem = std::unique_ptr<tVexorDIOSubsystem, tDeleter>;

class tVexorDIOSubsystemTest : public tLeakCheckedTest {
protected:
    void SetUp() override {
        tLeakCheckedTest::SetUp();
        file_ = std::make_unique<qxbench::tRegisterFile>(0x500, "board-services, DO, DI and trigger windows");
        std::uint8_t* const base = static_cast<std::uint8_t*>(file_->base());
        brdAccessor_ = std::make_unique<nQXKDX3100::tDrevokKDX3BusAccessor>(base + kBrd, 0x7D, 0x60, nullptr);
        doAccessor_ = std::make_unique<nQXKDX3100::tDrevokKDX3BusAccessor>(base + kDO, 0x84, 0x00, nullptr);
        diAccessor_ = std::make_unique<nQXKDX3100::tDrevokKDX3BusAccessor>(base + kDI, 0x80, 0x04, nullptr);
        trgAccessor_ = std::make_unique<nQXKDX3100::tDrevokKDX3BusAccessor>(base + kTrg, 0x107, 0xDC, nullptr);
        brd_ = std::make_unique<nQXKDX3100::tBrdServices>(brdAccessor_.get(), nullptr);
        do_ = std::make_unique<nQXKDX3100::tDO>(doAccessor_.get(), nullptr);
        di_ = std::make_unique<nQXKDX3100::tDI>(diAccessor_.get(), nullptr);
        trg_ = std::make_unique<nQXKDX3100::tTriggers>(trgAccessor_.get(), nullptr);
        // The maps live for the whole test: their allocations are not the subsystem's.
        live_ = qxbench::liveAllocations();
    }
    void TearDown() override {
        trg_.reset();
        di_.reset();
        do_.reset();
        brd_.reset();
        live_ = qxbench::liveAllocations();
        tLeakCheckedTest::TearDown();
    }

    tOwnedSubsystem build(const tCatalogRow& row, tStatus2& status) {
        return tOwnedSubsystem(new (status) tVexorDIOSubsystem(nullptr, di_.get(), do_.get(), trg_.get(), brd_.get(),
                                                               &row.caps, guid_, 0, status));
    }

    // The members in the order the subsystem builds them.
    static std::vector<const void*> members(tVexorDIOSubsystem& subsystem) {
        const auto& immediate = subsystem.getImmedDigPrimitives();
        const auto& latched = subsystem.getLatchedDigPrimitives();
        return {immediate.data()[0],
                immediate.data()[1],
                subsystem.getWatchdogStrategy(),
                subsystem.getWatchdogPrimitive(),
                subsystem.getWatchdogInterruptHandler(),
                latched.data()[0],
                latched.data()[1],
                subsystem.getHWTimingController(),
                subsystem.getSWTimingController(),
                subsystem.getCommRoutingPrimitive(),
                subsystem.getPRAXImmedDigPrimitive()};
    }

    std::unique_ptr<qxbench::tRegisterFile> file_;
    std::unique_ptr<nQXKDX3100::tDrevokKDX3BusAccessor> brdAccessor_, doAccessor_, diAccessor_, trgAccessor_;
    std::unique_ptr<nQXKDX3100::tBrdServices> brd_;
    std::unique_ptr<nQXKDX3100::tDO> do_;
    std::unique_ptr<nQXKDX3100::tDI> di_;
    std::unique_ptr<nQXKDX3100::tTriggers> trg_;
    nQXVUX100::tGUID guid_{kGUIDBytes};
};

// The port is entry 0 of the immediate vector and the first watchdog observer, the PFI lines entry 1
// and the second; the accessory's objects exist only with the catalog's flag.
TEST_F(tVexorDIOSubsystemTest, GettersFollowTheCatalogRecord) {
    for (const std::uint8_t flag : {0, 1}) {
        SCOPED_TRACE(int(flag));
        tCatalogRow row(32, flag);
        tStatus2 status;
        tOwnedSubsystem subsystem = build(row, status);
        ASSERT_EQ(status.getCode(), 0);
        const auto& immediate = subsystem->getImmedDigPrimitives();
        ASSERT_EQ(immediate.size(), 2u);
        EXPECT_EQ(immediate.data()[0], subsystem->getImmedDigPrimitive());
        ASSERT_NE(immediate.data()[1], nullptr);
        const auto& observers = subsystem->getWatchdogObservers();
        ASSERT_EQ(observers.size(), 2u);
        EXPECT_EQ(observers.data()[0], static_cast<iKDX3WatchdogObserver*>(subsystem->getImmedDigPrimitive()));
        std::int32_t code = 0;
        auto* const pfi = nQXTEXHUN110::dynamicCast<tKDX3PFIImmedDigPrimitive>(immediate.data()[1], code);
        EXPECT_EQ(observers.data()[1], static_cast<iKDX3WatchdogObserver*>(pfi));
        const auto& lineCounts = subsystem->getLineCounts();
        ASSERT_EQ(lineCounts.size(), 2u);
        EXPECT_EQ(lineCounts.data()[0], 32u);
        EXPECT_EQ(lineCounts.data()[1], 16u);
        const auto& latched = subsystem->getLatchedDigPrimitives();
        ASSERT_EQ(latched.size(), 2u);
        EXPECT_NE(latched.data()[0], nullptr);
        EXPECT_NE(latched.data()[1], nullptr);
        EXPECT_NE(latched.data()[0], latched.data()[1]);
        EXPECT_NE(subsystem->getWatchdogPrimitive(), nullptr);
        EXPECT_EQ(subsystem->getWatchdogInterruptHandler(),
                  static_cast<iKDX3WatchdogInterruptHandler*>(subsystem->getWatchdogHandler()));
        EXPECT_EQ(subsystem->getPRAXImmedDigPrimitive() != nullptr, flag != 0);
        EXPECT_EQ(subsystem->getCommRoutingPrimitive() != nullptr, flag != 0);
        EXPECT_EQ(subsystem->getSWTimingController() != nullptr, flag != 0);
        EXPECT_EQ(subsystem->getHWTimingController() != nullptr, flag != 0);
    }
}

// One watchdog entry per 8 port lines, then the two PFI entries.
TEST_F(tVexorDIOSubsystemTest, WatchdogEntryCountFollowsThePortLines) {
    struct tCase {
        std::uint32_t lines, entries;
    } const cases[] = {{32, 6}, {8, 3}, {4, 3}, {2, 3}};
    for (const tCase& c : cases) {
        tCatalogRow row(c.lines, 0);
        tStatus2 status;
        tOwnedSubsystem subsystem = build(row, status);
        ASSERT_EQ(status.getCode(), 0) << c.lines;
        EXPECT_EQ(subsystem->getWatchdogStrategy()->getEntryCount(status), c.entries) << c.lines;
        EXPECT_EQ(subsystem->getLineCounts().data()[0], c.lines);
    }
}

// A record the subsystem cannot take is refused before anything is built.
TEST_F(tVexorDIOSubsystemTest, AnUnusableRecordIsRefused) {
    struct tCase {
        const char* name;
        std::uint32_t portLines, pfiLines;
        bool withRecord;
        std::int32_t code;
        std::uint32_t line;
    } const cases[] = {
        {"no DIO record", 8, 8, false, -50004, 62},
        {"no port lines", 0, 8, true, -50150, 71},
        {"33 port lines", 33, 8, true, -50150, 71},
        {"9 PFI lines per half", 8, 9, true, -50150, 71},
    };
    for (const tCase& c : cases) {
        tCatalogRow row(c.portLines, 1);
        row.pfi.lineCount = c.pfiLines;
        if (!c.withRecord) row.caps.digitalIO = nullptr;
        tStatus2 status;
        tOwnedSubsystem subsystem = build(row, status);
        EXPECT_EQ(status.getCode(), c.code) << c.name;
        expectReport(status, c.code, kFile, c.line);
        ASSERT_NE(subsystem, nullptr);
        EXPECT_EQ(subsystem->getImmedDigPrimitives().size(), 0u) << c.name;
        EXPECT_EQ(subsystem->getWatchdogPrimitive(), nullptr) << c.name;
        status.clear();
    }
}

// The lists the board and the family driver hand in become the handler's own copies.
TEST_F(tVexorDIOSubsystemTest, ExtraWatchdogObserversReachTheHandler) {
    tCatalogRow row(8, 0);
    tStatus2 status;
    tOwnedSubsystem subsystem = build(row, status);
    iKDX3DIOSubsystem::tObservers port, pfi;
    port._insert(0, 1);
    pfi._insert(0, 2);
    port.data()[0] = reinterpret_cast<iKDX3WatchdogObserver*>(0x1000);
    pfi.data()[0] = reinterpret_cast<iKDX3WatchdogObserver*>(0x2000);
    pfi.data()[1] = reinterpret_cast<iKDX3WatchdogObserver*>(0x3000);
    subsystem->setPortWatchdogObservers(port, status);
    subsystem->setPFIWatchdogObservers(pfi, status);
    ASSERT_EQ(status.getCode(), 0);
    const auto& extraPort = subsystem->getWatchdogHandler()->getExtraPortObservers();
    const auto& extraPFI = subsystem->getWatchdogHandler()->getExtraPFIObservers();
    ASSERT_EQ(extraPort.size(), 1u);
    ASSERT_EQ(extraPFI.size(), 2u);
    EXPECT_NE(extraPort.data(), port.data());
    EXPECT_EQ(extraPort.data()[0], port.data()[0]);
    EXPECT_EQ(extraPFI.data()[1], pfi.data()[1]);
    // An error status changes nothing.
    tStatus2 failed;
    failed.setCode(-50150, "test", "caller", 1);
    subsystem->setPortWatchdogObservers(pfi, failed);
    EXPECT_EQ(subsystem->getWatchdogHandler()->getExtraPortObservers().size(), 1u);
    failed.clear();
}

// The build ends with the watchdog reset: the timer stopped, then the expiration disabled and
// cleared, each a command word to the board-services control register.
TEST_F(tVexorDIOSubsystemTest, TheBuildLeavesTheWatchdogStoppedAndCleared) {
    using tWords = nQXKDX3R100::tWatchdogControlWords;
    tCatalogRow row(8, 0);
    tStatus2 status;
    qxbench::startAccessLog();
    tOwnedSubsystem subsystem = build(row, status);
    const std::vector<qxbench::tAccess> log = qxbench::stopAccessLog();
    ASSERT_EQ(status.getCode(), 0);
    const std::uintptr_t control = reinterpret_cast<std::uintptr_t>(file_->base()) + kBrd + 0x6E;
    std::vector<std::uint64_t> commands;
    for (const qxbench::tAccess& access : log) {
        if (access.kind == qxbench::tAccess::kWrite && access.address == control) {
            EXPECT_EQ(access.width, 2u);
            commands.push_back(access.value);
        }
    }
    EXPECT_EQ(commands, (std::vector<std::uint64_t>{tWords::kDisable, tWords::kDisable, tWords::kClear}));
}

// A failed allocation anywhere in the build: the members before the failing step stay, none after
// it exists, the subsystem's deletion frees everything, and every step is met by one failure.
TEST_F(tVexorDIOSubsystemTest, EveryAllocationFailureKeepsWhatWasBuiltBefore) {
    for (const std::uint8_t flag : {0, 1}) {
        SCOPED_TRACE(int(flag));
        const std::size_t built = flag != 0 ? 11 : 7;
        tCatalogRow row(32, flag);
        std::set<std::size_t> prefixes;
        // The lines of the failures the subsystem reports itself: its own memory, the vectors, a member.
        std::set<std::uint32_t> ownLines;
        for (tAllocationFaultWalk walk; walk.next();) {
            SCOPED_TRACE(walk.step());
            const std::int64_t live = qxbench::liveAllocations();
            tStatus2 status;
            tOwnedSubsystem subsystem = build(row, status);
            if (!walk.struck()) {
                EXPECT_EQ(status.getCode(), 0);
                ASSERT_NE(subsystem, nullptr);
                EXPECT_EQ(builtPrefix(members(*subsystem)), built);
                break;
            }
            EXPECT_EQ(status.getCode(), -50352);
            if (reportOf(status).file == kFile) ownLines.insert(reportOf(status).line);
            // A vector that could not be sized holds no member: the build stopped before step 3.
            const bool sized = subsystem != nullptr && subsystem->getImmedDigPrimitives().size() == 2 &&
                               subsystem->getLatchedDigPrimitives().size() == 2;
            prefixes.insert(sized ? builtPrefix(members(*subsystem)) : 0);
            subsystem.reset();
            status.clear();
            EXPECT_EQ(qxbench::liveAllocations(), live);
        }
        for (std::size_t step = 0; step < built; ++step) EXPECT_EQ(prefixes.count(step), 1u) << "step " << step;
        EXPECT_EQ(ownLines, (std::set<std::uint32_t>{40, 84, 97}));
    }
}

// Built under an incoming error the subsystem builds no member: nothing is allocated but its own
// memory, and the error stays.
TEST_F(tVexorDIOSubsystemTest, AnIncomingErrorBuildsNothing) {
    tCatalogRow row(8, 1);
    tStatus2 status, failed;
    makeFailed(failed);
    qxbench::clearAllocationFaults();
    tOwnedSubsystem subsystem(new (status) tVexorDIOSubsystem(nullptr, di_.get(), do_.get(), trg_.get(), brd_.get(),
                                                              &row.caps, guid_, 0, failed));
    ASSERT_NE(subsystem, nullptr);
    EXPECT_EQ(qxbench::allocationAttempts(), 1u);
    EXPECT_EQ(reportOf(failed), (tReport{kIncomingError, "test", 1}));
    EXPECT_EQ(subsystem->getImmedDigPrimitives().size(), 0u);
    EXPECT_EQ(subsystem->getWatchdogPrimitive(), nullptr);
}

// A build that stops at an allocation counts the lines only of the line primitives it built: the
// port's 32 and the PFI lines' 16 each with its primitive, none for a primitive that is missing.
TEST_F(tVexorDIOSubsystemTest, ABuildThatStopsCountsOnlyTheLinesItBuilt) {
    tCatalogRow row(32, 0);
    std::set<std::size_t> built;
    for (tAllocationFaultWalk walk; walk.next();) {
        SCOPED_TRACE(walk.step());
        tStatus2 status;
        tOwnedSubsystem subsystem = build(row, status);
        if (!walk.struck()) break;
        if (subsystem == nullptr) continue;
        const auto& immediate = subsystem->getImmedDigPrimitives();
        const auto& counts = subsystem->getLineCounts();
        // A vector that could not be sized: the build stopped before any line primitive.
        if (immediate.size() != 2 || counts.size() != 2) continue;
        EXPECT_EQ(counts.data()[0], immediate.data()[0] != nullptr ? 32u : 0u);
        EXPECT_EQ(counts.data()[1], immediate.data()[1] != nullptr ? 16u : 0u);
        built.insert(builtPrefix({immediate.data()[0], immediate.data()[1]}));
    }
    EXPECT_EQ(built, (std::set<std::size_t>{0, 1, 2}));
}

// Where the build reports memory that ran short: its own memory at line 40, each of its four vectors
// at 84, and the memory of each object it builds at 97: the seven line and watchdog objects, and with
// the accessory its lock and its four objects (what an object's constructor fails to allocate inside
// it is reported by that object).
TEST_F(tVexorDIOSubsystemTest, EachShortAllocationOfTheBuildIsReportedAtItsLine) {
    for (const std::uint8_t flag : {0, 1}) {
        SCOPED_TRACE(int(flag));
        tCatalogRow row(32, flag);
        std::vector<std::uint32_t> lines;
        for (tAllocationFaultWalk walk; walk.next();) {
            tStatus2 status;
            tOwnedSubsystem subsystem = build(row, status);
            if (!walk.struck()) break;
            const tReport report = reportOf(status);
            EXPECT_EQ(report.code, -50352) << "step " << walk.step();
            if (report.file == kFile) lines.push_back(report.line);
        }
        std::vector<std::uint32_t> expected{40, 84, 84, 84, 84};
        expected.insert(expected.end(), flag != 0 ? 12 : 7, 97);
        EXPECT_EQ(lines, expected);
    }
}

}  // namespace
}  // namespace qxtest
