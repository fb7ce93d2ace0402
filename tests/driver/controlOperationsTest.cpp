// The driver base's control operations over a test family driver bound to a virtual device node:
// every operation in every load state as one table of reports, family hooks and the load-failure
// code left behind, then the operations whose blocks or effects need a closer look.
#include "driver/driverFixture.h"

#include "support/makeFailed.h"
#include "support/tByteArrayEEPROM.h"
#include "support/tFakeContentMap.h"
#include "support/tFrameworkSide.h"
#include "support/tRecordingEEPROM.h"

#include "source/qxkavp/eeprom/tEEPROM.h"

#include <qx/hw/bridgeReboot.h>
#include <qx/hw/configAccessPath.h>
#include <qx/hw/configPortBlock.h>
#include <qx/hw/configPorts.h>
#include <qx/hw/drevokBridge.h>
#include <qx/ven/iResourceManager.h>
#include <qx/ven/tGeneralIdentifier.h>

#include <optional>

namespace qxtest::driver {
namespace {

enum class tState { kBound, kLoaded, kUnloaded, kMarkedFailed, kPoolPresent };

const char* nameOf(tState state) {
    switch (state) {
    case tState::kBound: return "bound";
    case tState::kLoaded: return "loaded";
    case tState::kUnloaded: return "unloaded";
    case tState::kMarkedFailed: return "marked failed";
    case tState::kPoolPresent: return "pool present";
    }
    return "?";
}

// Blocks that satisfy each operation's sizes (operation 75 carries the code -50150).
struct tBlocks {
    std::optional<tBlock> in;
    std::optional<tBlock> out;
};
tBlocks blocksFor(std::uint32_t op) {
    tBlocks b;
    switch (op) {
    case 8: b.in.emplace(words({1})); break;
    case 11:
    case 19:
    case 62: b.out.emplace(words({0})); break;
    case 61: b.out.emplace(words({0, 0, 0})); break;
    case 64:
        b.in.emplace(words({0}));
        b.out.emplace(words({0, 0}));
        break;
    case 65:
        b.in.emplace(words({0, 4}));
        b.out.emplace(words({0}));
        break;
    case 66: b.in.emplace(words({0, 4, 0x01020304})); break;
    case 75: b.in.emplace(words({static_cast<std::uint32_t>(-50150)})); break;
    default: break;
    }
    return b;
}

class tControlTable : public tDriverTest {
protected:
    void enter(tState state) {
        bind();
        tStatus2 status;
        switch (state) {
        case tState::kBound: break;
        case tState::kLoaded: load(); break;
        case tState::kUnloaded:
            load();
            control(2, status);
            break;
        case tState::kMarkedFailed:
            load();
            control(67, status);
            break;
        case tState::kPoolPresent: load(0); break;
        }
        ASSERT_EQ(reportOf(status), kClean);
        driver_->takeLog();
    }
};

struct tCase {
    std::uint32_t op;
    tState state;
    tReport report;
    const char* hooks;
    std::int32_t poolCodeAfter;
};

const tReport kOk = kClean;
tReport driverReport(std::int32_t code, std::uint32_t line) { return {code, kDriverFile, line}; }
tReport poolReport(std::int32_t code) { return {code, kPoolFile, 89}; }

constexpr const char* kRestart = "unregister unload load registerPools";
constexpr const char* kTearDown = "unregister unload";
constexpr const char* kLoad = "load registerPools";

TEST_F(tControlTable, EveryOperationInEveryState) {
    using S = tState;
    const tReport unloaded = driverReport(-200324, 716);
    const tReport failed = driverReport(-201377, 706);
    const tReport secondLoad = driverReport(-50150, 248);
    const tCase cases[] = {
        // op 1: load-state check, then reset without bridge reboot.
        {1, S::kBound, kOk, kRestart, 0},
        {1, S::kLoaded, kOk, kRestart, 0},
        {1, S::kUnloaded, unloaded, "", 0},
        {1, S::kMarkedFailed, failed, "", -201377},
        {1, S::kPoolPresent, kOk, kRestart, 0},
        // op 2: load-state check, then tear-down whatever it found.
        {2, S::kBound, kOk, kTearDown, 0},
        {2, S::kLoaded, kOk, kTearDown, 0},
        {2, S::kUnloaded, unloaded, "", 0},
        {2, S::kMarkedFailed, failed, kTearDown, 0},
        {2, S::kPoolPresent, kOk, kTearDown, 0},
        // op 3: bring-up, only after a tear-down.
        {3, S::kBound, kOk, "", 0},
        {3, S::kLoaded, kOk, "", 0},
        {3, S::kUnloaded, kOk, kLoad, 0},
        {3, S::kMarkedFailed, kOk, "", -201377},
        {3, S::kPoolPresent, kOk, "", -201427},
        // op 5: loaded and not unloaded.
        {5, S::kBound, driverReport(-200324, 163), "", 0},
        {5, S::kLoaded, kOk, "", 0},
        {5, S::kUnloaded, driverReport(-200324, 163), "", 0},
        {5, S::kMarkedFailed, kOk, "", -201377},
        {5, S::kPoolPresent, driverReport(-200324, 163), "", -201427},
        // ops 6, 12, 13: not unloaded, each from its own line.
        {6, S::kBound, kOk, "", 0},
        {6, S::kUnloaded, driverReport(-200324, 177), "", 0},
        {6, S::kPoolPresent, kOk, "", -201427},
        {12, S::kLoaded, kOk, "", 0},
        {12, S::kUnloaded, driverReport(-200324, 191), "", 0},
        {13, S::kMarkedFailed, kOk, "", -201377},
        {13, S::kUnloaded, driverReport(-200324, 204), "", 0},
        // op 8: the first load only; a second one (loaded, or with a pool) builds nothing.
        {8, S::kBound, kOk, kLoad, 0},
        {8, S::kLoaded, secondLoad, "", 0},
        {8, S::kUnloaded, secondLoad, "", 0},
        {8, S::kMarkedFailed, secondLoad, "", -201377},
        {8, S::kPoolPresent, secondLoad, "", -201427},
        // op 11: the product key in every state.
        {11, S::kBound, kOk, "", 0},
        {11, S::kMarkedFailed, kOk, "", -201377},
        // op 16: the pool's code, else the load-state check, then the self-test.
        {16, S::kBound, kOk, "selfTest", 0},
        {16, S::kLoaded, kOk, "selfTest", 0},
        {16, S::kUnloaded, unloaded, "", 0},
        {16, S::kMarkedFailed, poolReport(-201377), "", -201377},
        {16, S::kPoolPresent, poolReport(-201427), "", -201427},
        // op 19: the simulated flag of the device found by its GUID.
        {19, S::kBound, kOk, "", 0},
        {19, S::kUnloaded, kOk, "", 0},
        // op 60: reset with bridge reboot, in every state, clearing the failed mark.
        {60, S::kBound, kOk, kRestart, 0},
        {60, S::kLoaded, kOk, kRestart, 0},
        {60, S::kUnloaded, kOk, kLoad, 0},
        {60, S::kMarkedFailed, kOk, kRestart, 0},
        {60, S::kPoolPresent, kOk, kRestart, 0},
        // ops 61, 62: hardware words and property 3.
        {61, S::kBound, kOk, "", 0},
        {61, S::kPoolPresent, kOk, "", -201427},
        {62, S::kLoaded, kOk, "", 0},
        {62, S::kMarkedFailed, kOk, "", -201377},
        // op 63: the pool's code.
        {63, S::kBound, kOk, "", 0},
        {63, S::kLoaded, kOk, "", 0},
        {63, S::kMarkedFailed, poolReport(-201377), "", -201377},
        {63, S::kPoolPresent, poolReport(-201427), "", -201427},
        // ops 64-66: only with a pool; this family has no EEPROM, so the load-state check answers.
        {64, S::kBound, driverReport(-50150, 731), "", 0},
        {64, S::kLoaded, driverReport(-50150, 731), "", 0},
        {64, S::kMarkedFailed, failed, "", -201377},
        {64, S::kPoolPresent, kOk, "", -201427},
        {65, S::kBound, driverReport(-50150, 813), "", 0},
        {65, S::kUnloaded, driverReport(-50150, 813), "", 0},
        {65, S::kMarkedFailed, failed, "", -201377},
        {65, S::kPoolPresent, kOk, "", -201427},
        {66, S::kLoaded, driverReport(-50150, 770), "", 0},
        {66, S::kUnloaded, driverReport(-50150, 770), "", 0},
        {66, S::kMarkedFailed, failed, "", -201377},
        {66, S::kPoolPresent, kOk, "", -201427},
        // op 67: mark failed: the device's pools give way to the pool of -201377.
        {67, S::kBound, kOk, "unregister", -201377},
        {67, S::kLoaded, kOk, "unregister", -201377},
        {67, S::kUnloaded, kOk, "unregister", -201377},
        {67, S::kMarkedFailed, kOk, "", -201377},
        {67, S::kPoolPresent, kOk, "", -201427},
        // op 74: the family's device control.
        {74, S::kBound, kOk, "deviceControl", 0},
        {74, S::kUnloaded, kOk, "deviceControl", 0},
        // op 75: replaces only the code of the pool that op 67 made.
        {75, S::kBound, kOk, "", 0},
        {75, S::kLoaded, kOk, "", 0},
        {75, S::kMarkedFailed, kOk, "", -50150},
        {75, S::kPoolPresent, kOk, "", -201427},
    };
    for (const tCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "op " << c.op << " when " << nameOf(c.state));
        driver_.reset();
        driver_ = newObject<tTestFamilyDriver>();
        enter(c.state);
        tBlocks blocks = blocksFor(c.op);
        tStatus2 status;
        control(c.op, blocks.in ? &*blocks.in : nullptr, blocks.out ? &*blocks.out : nullptr, status);
        EXPECT_EQ(reportOf(status), c.report);
        EXPECT_EQ(driver_->takeLog(), c.hooks);
        EXPECT_EQ(poolCode(), c.poolCodeAfter);
    }
}

// ---- Operations one by one ----------------------------------------------------------------------

class tControlOperations : public tDriverTest {};

TEST_F(tControlOperations, UnknownCodesAreRefused) {
    bind();
    for (std::uint32_t op : {0u, 4u, 7u, 9u, 10u, 76u, 80u, 0xFFFFFFFFu}) {
        SCOPED_TRACE(op);
        tStatus2 status;
        control(op, status);
        EXPECT_EQ(reportOf(status), driverReport(-50256, 411));
        EXPECT_EQ(driver_->takeLog(), "");
    }
}

TEST_F(tControlOperations, AnErrorAlreadyInTheStatusStopsEveryOperation) {
    bind();
    for (std::uint32_t op : {1u, 2u, 8u, 60u, 67u, 75u, 9u}) {
        SCOPED_TRACE(op);
        tBlocks blocks = blocksFor(op);
        tStatus2 status;
        status.setCode(-1, "qxvexork", "earlier", 1);
        control(op, blocks.in ? &*blocks.in : nullptr, blocks.out ? &*blocks.out : nullptr, status);
        EXPECT_EQ(reportOf(status), (tReport{-1, "earlier", 1}));
        EXPECT_EQ(driver_->takeLog(), "");
        EXPECT_EQ(poolCode(), 0);
    }
}

TEST_F(tControlOperations, InitializeBindsTheDeviceAndItsRow) {
    bind();
    const auto* info = driver_->getDeviceInfo();
    EXPECT_EQ(driver_->getIdentity(), deviceGUID());
    EXPECT_EQ(info->identity, &driver_->getIdentity());
    EXPECT_EQ(info->deviceNumber, static_cast<std::int32_t>(kDeviceNumber));
    EXPECT_EQ(info->node, device_->node());
    EXPECT_EQ(info->simulated, 1u);
    ASSERT_NE(info->caps, nullptr);
    EXPECT_STREQ(info->caps->modelName, "QN-4101");
    EXPECT_EQ(driver_->getProductKey(), kProductKey);

    tBlock out(words({0}));
    tStatus2 status;
    control(11, nullptr, &out, status);
    EXPECT_EQ(reportOf(status), kClean);
    EXPECT_EQ(wordAt(out.bytes, 0), kProductKey);
}

TEST_F(tControlOperations, OnlyTheSimulatedMarkMakesADeviceSimulated) {
    struct {
        std::uint32_t mark;
        std::uint32_t simulated;
    } const marks[] = {{0x2073696D, 1}, {0x20706369, 0}, {0x6D697320, 0}, {0, 0}};
    for (const auto& m : marks) {
        SCOPED_TRACE(m.mark);
        qxbench::setFourCharCodeProperty(device_->node(), 2, m.mark);
        driver_ = newObject<tTestFamilyDriver>();
        bind();
        EXPECT_EQ(driver_->getDeviceInfo()->simulated, m.simulated);
        tBlock out(words({0xFFFFFFFF}));
        tStatus2 status;
        control(19, nullptr, &out, status);
        EXPECT_EQ(reportOf(status), kClean);
        EXPECT_EQ(wordAt(out.bytes, 0), m.simulated);
    }
}

TEST_F(tControlOperations, ADeviceWithoutNodeOrRowIsNotBound) {
    tStatus2 status;
    driver_->initialize(deviceGUID(), kDeviceNumber + 1, status);
    EXPECT_EQ(reportOf(status), driverReport(-50300, 97));

    // A product id no row has: the catalog's own report stands.
    qxbench::setU32Property(device_->node(), 19, 0xFFFF);
    driver_ = newObject<tTestFamilyDriver>();
    tStatus2 noRow;
    driver_->initialize(deviceGUID(), kDeviceNumber, noRow);
    EXPECT_EQ(reportOf(noRow), (tReport{-223747, "qxkavrlp/tCapsList", 65}));
    EXPECT_EQ(driver_->getCaps(), nullptr);
}

// A family that adds none of the optional hooks: no self test, hardware words of 0, no EEPROM.
class tBareFamilyDriver : public nQXVEXOR100::tVexorDriver {
    QX_CLASS_IDENTITY(tBareFamilyDriver, nQXVEXOR100::tVexorDriver)

public:
    nQXVUX100::tClass* getClass(std::int32_t&) const override { return nullptr; }
    nQXVUX100::tObject* ___VUXGetTObject() override { return this; }
    std::int32_t loadCode = 0;

protected:
    void load(nQXHLOG100::tStatus2& status) override {
        if (status.isFatal()) return;
        if (loadCode != 0) status.setCode(loadCode, "qxvexork", "tests/bare", 1);
        else setLoaded(1);
    }
    void registerPools(nQXHLOG100::tStatus2&) override {}
    void unregister(nQXHLOG100::tStatus2*) override {}
    void unload(nQXHLOG100::tStatus2*) override { setLoaded(0); }
    void registerRoutes(nQXHLOG100::tStatus2&) override {}
};

TEST_F(tControlOperations, AFamilyWithoutTheOptionalHooksAnswersTheirDefaults) {
    auto bare = newObject<tBareFamilyDriver>();
    ASSERT_NE(bare, nullptr);
    const auto run = [&](std::uint32_t op, tBlock* in, tBlock* out, tStatus2& status) {
        bare->control(op, in != nullptr ? &in->block : nullptr, out != nullptr ? &out->block : nullptr, status);
    };
    tStatus2 status;
    bare->initialize(deviceGUID(), kDeviceNumber, status);
    tBlock load(words({1}));
    run(8, &load, nullptr, status);
    ASSERT_EQ(reportOf(status), kClean);
    EXPECT_FALSE(bare->holdsBoard());
    tBlock words3(words({1, 1, 1}));
    run(61, nullptr, &words3, status);
    run(16, nullptr, nullptr, status);
    EXPECT_EQ(reportOf(status), kClean);
    EXPECT_EQ(words3.bytes, words({0, 0, 0}));

    // A failed load leaves its pool; with no EEPROM the section query writes nothing and reports only
    // what the load state says (nothing, for a pool of the load's own code).
    bare.reset();
    bare = newObject<tBareFamilyDriver>();
    bare->loadCode = -50152;
    tStatus2 failed;
    bare->initialize(deviceGUID(), kDeviceNumber, failed);
    tBlock again(words({1}));
    run(8, &again, nullptr, failed);
    EXPECT_EQ(failed.getCode(), -50152);
    tBlock in(words({0}));
    tBlock out(words({7, 7}));
    tStatus2 info;
    run(64, &in, &out, info);
    EXPECT_EQ(reportOf(info), kClean);
    EXPECT_EQ(out.bytes, words({7, 7}));
}

// A driver initialised again while the resource library is down keeps no manager: a failed load
// then makes no load-failure pool, and the load's own report stands.
TEST_F(tControlOperations, WithoutAManagerAFailedLoadMakesNoPool) {
    bind();
    qxbench::failResourceManager(-50001);
    tStatus2 again;
    driver_->initialize(deviceGUID(), kDeviceNumber, again);
    qxbench::failResourceManager(0);
    EXPECT_EQ(again.getCode(), -50001);
    EXPECT_EQ(driver_->getResourceManager(), nullptr);
    driver_->loadCode = -50152;
    tBlock in(words({1}));
    tStatus2 status;
    control(8, &in, nullptr, status);
    EXPECT_EQ(reportOf(status), (tReport{-50152, "tests/support/tTestFamilyDriver", 1}));
    EXPECT_EQ(driver_->getLoadFailurePool(), nullptr);
    EXPECT_EQ(qxbench::resourceRegistrations(), 0u);
}

// Without a manager, marking the device failed and a load of word zero have nowhere to put their
// load-failure pool: each reports the missing manager at the driver's line and leaves no pool.
TEST_F(tControlOperations, WithoutAManagerAPoolOfItsOwnCodeReportsTheMissingManager) {
    bind();
    qxbench::failResourceManager(-50001);
    tStatus2 again;
    driver_->initialize(deviceGUID(), kDeviceNumber, again);
    qxbench::failResourceManager(0);
    ASSERT_EQ(driver_->getResourceManager(), nullptr);
    struct tCase {
        std::uint32_t op;
        std::vector<std::uint8_t> in;
    };
    for (const tCase& c : {tCase{67, {}}, tCase{8, words({0})}}) {
        SCOPED_TRACE(c.op);
        tBlock in(c.in);
        tStatus2 status;
        control(c.op, c.in.empty() ? nullptr : &in, nullptr, status);
        EXPECT_EQ(reportOf(status), driverReport(-50004, 598));
        EXPECT_EQ(driver_->getLoadFailurePool(), nullptr);
    }
    EXPECT_EQ(qxbench::resourceRegistrations(), 0u);
}

TEST_F(tControlOperations, LoadWordZeroRegistersTheFailureAndEveryReservationReportsIt) {
    bind();
    tBlock in(words({0}));
    tStatus2 status;
    control(8, &in, nullptr, status);
    EXPECT_EQ(reportOf(status), kClean);
    EXPECT_EQ(driver_->takeLog(), "unregister");
    EXPECT_EQ(qxbench::resourceRegistrations(), 1u);

    std::int32_t code = 0;
    for (const char* name : {"AO_DAC", "CDITiming"}) {
        const nQXVEN100::tGeneralIdentifier id(deviceGUID(), name, 3, code);
        tStatus2 reservation;
        EXPECT_EQ(driver_->getResourceManager()->reserve(id, nullptr, reservation), nullptr);
        EXPECT_EQ(reportOf(reservation), poolReport(-201427));
    }
    // Another device's resources are not its.
    const nQXVEN100::tGeneralIdentifier other(deviceGUID(0x40), "AO_DAC", 0, code);
    tStatus2 elsewhere;
    EXPECT_EQ(driver_->getResourceManager()->reserve(other, nullptr, elsewhere), nullptr);
    EXPECT_NE(elsewhere.getCode(), -201427);
}

TEST_F(tControlOperations, ALoadedDeviceServesItsOwnPool) {
    bind();
    load();
    std::int32_t code = 0;
    const nQXVEN100::tGeneralIdentifier id(deviceGUID(), tTestFamilyDriver::kPoolName, 0, code);
    tStatus2 status;
    nQXVEN100::iLeafResourcePool* pool = driver_->getResourceManager()->reserve(id, nullptr, status);
    EXPECT_NE(pool, nullptr);
    EXPECT_EQ(reportOf(status), kClean);
    driver_->getResourceManager()->release(id, nullptr, status);
    EXPECT_EQ(reportOf(status), kClean);
}

TEST_F(tControlOperations, AFailedLoadLeavesThePoolOfItsCode) {
    bind();
    driver_->loadCode = -50152;
    tBlock in(words({1}));
    tStatus2 status;
    control(8, &in, nullptr, status);
    EXPECT_EQ(reportOf(status), (tReport{-50152, "tests/support/tTestFamilyDriver", 1}));
    EXPECT_EQ(driver_->takeLog(), "load registerPools unregister");
    EXPECT_EQ(poolCode(), -50152);
    EXPECT_EQ(qxbench::resourceRegistrations(), 1u);
}

TEST_F(tControlOperations, AnFPGATimeOutAtLoadIsSilentAndAtBringUpReported) {
    bind();
    driver_->fpgaTimesOut = true;
    tBlock in(words({1}));
    tStatus2 status;
    control(8, &in, nullptr, status);
    EXPECT_EQ(reportOf(status), kClean);
    EXPECT_EQ(poolCode(), -201166);
    EXPECT_EQ(driver_->takeLog(), "load registerPools unregister");

    tStatus2 tearDown;
    control(2, tearDown);
    EXPECT_EQ(poolCode(), 0);
    tStatus2 bringUp;
    control(3, bringUp);
    EXPECT_EQ(reportOf(bringUp), driverReport(-201377, 623));
    EXPECT_EQ(poolCode(), -201166);
    EXPECT_EQ(driver_->isUnloaded(), 1u);
}

TEST_F(tControlOperations, MarkFailedThenANewCodeIsWhatTheChecksReport) {
    bind();
    load();
    tStatus2 status;
    control(67, status);
    tBlock code(words({static_cast<std::uint32_t>(-50150)}));
    control(75, &code, nullptr, status);
    EXPECT_EQ(reportOf(status), kClean);
    EXPECT_EQ(poolCode(), -50150);
    EXPECT_EQ(driver_->isMarkedFailed(), 0u);
    EXPECT_EQ(driver_->hasPoolCode(), 1u);
    tStatus2 check;
    driver_->checkLoadState(check);
    EXPECT_EQ(reportOf(check), poolReport(-50150));

    // Once replaced, the pool is no longer op 67's: a second code changes nothing.
    tBlock again(words({static_cast<std::uint32_t>(-7)}));
    tStatus2 second;
    control(75, &again, nullptr, second);
    EXPECT_EQ(reportOf(second), kClean);
    EXPECT_EQ(poolCode(), -50150);

    // A tear-down removes the pool; the flag that outlives it falls through to the unloaded check.
    tStatus2 tearDown;
    control(2, tearDown);
    EXPECT_EQ(poolCode(), 0);
    tStatus2 after;
    driver_->checkLoadState(after);
    EXPECT_EQ(reportOf(after), driverReport(-200324, 716));
}

TEST_F(tControlOperations, TheNewCodeMustBeFourBytesOfAFailure) {
    struct {
        std::vector<std::uint8_t> bytes;
        bool withBlock;
    } const inputs[] = {
        {{0x1A, 0x3C, 0xFF, 0xFF, 0x00}, true},  // five bytes
        {{0x1A, 0x3C, 0xFF}, true},              // three bytes
        {{}, false},                             // no block
        {words({0}), true},                      // 0 would let reservations pass
        {words({12}), true},                     // so would a warning
    };
    bind();
    load();
    tStatus2 mark;
    control(67, mark);
    for (const auto& input : inputs) {
        SCOPED_TRACE(input.bytes.size());
        tBlock in(input.bytes);
        tStatus2 status;
        control(75, input.withBlock ? &in : nullptr, nullptr, status);
        EXPECT_EQ(reportOf(status), driverReport(-50150, 390));
        EXPECT_EQ(poolCode(), -201377);
        EXPECT_EQ(driver_->isMarkedFailed(), 1u);
    }
}

TEST_F(tControlOperations, BlocksTooSmallAreRefusedBeforeAnyAccess) {
    struct tCase {
        std::uint32_t op;
        std::size_t inSize;  // SIZE_MAX: no block
        std::size_t outSize;
        tReport report;
    };
    constexpr std::size_t kNone = SIZE_MAX;
    const tCase cases[] = {
        {8, kNone, kNone, driverReport(-50150, 252)},  {8, 3, kNone, driverReport(-50150, 252)},
        {11, kNone, kNone, driverReport(-50150, 150)}, {11, kNone, 3, driverReport(-50150, 150)},
        {19, kNone, 3, driverReport(-50150, 226)},     {61, kNone, 11, driverReport(-50150, 642)},
        {61, kNone, kNone, driverReport(-50150, 642)}, {62, kNone, kNone, driverReport(-50150, 349)},
        {62, kNone, 3, driverReport(-50150, 349)},     {64, 3, 8, driverReport(-50150, 731)},
        {64, 4, 7, driverReport(-50150, 731)},         {65, 7, 64, driverReport(-50150, 813)},
        {65, kNone, 64, driverReport(-50150, 813)},    {66, 7, kNone, driverReport(-50150, 770)},
        {66, kNone, kNone, driverReport(-50150, 770)},
    };
    for (const tCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "op " << c.op << " in " << c.inSize << " out " << c.outSize);
        driver_ = newObject<tTestFamilyDriver>();
        bind();
        if (c.op >= 64) load(0);  // the EEPROM operations need a pool
        tBlock in(std::vector<std::uint8_t>(c.inSize == kNone ? 0 : c.inSize, 0xEE));
        tBlock out(std::vector<std::uint8_t>(c.outSize == kNone ? 0 : c.outSize, 0xEE));
        tStatus2 status;
        control(c.op, c.inSize == kNone ? nullptr : &in, c.outSize == kNone ? nullptr : &out, status);
        EXPECT_EQ(reportOf(status), c.report);
        EXPECT_EQ(out.block.getPosition(), 0u);
        for (std::uint8_t b : out.bytes) EXPECT_EQ(b, 0xEE);
        EXPECT_EQ(driver_->takeLog(), "");
    }
}

TEST_F(tControlOperations, HardwareInfoWritesWordsBAThenC) {
    bind();
    tBlock out(words({0, 0, 0}));
    tStatus2 status;
    control(61, nullptr, &out, status);
    EXPECT_EQ(reportOf(status), kClean);
    EXPECT_EQ(wordAt(out.bytes, 0), 0xB0B0B0B0u);
    EXPECT_EQ(wordAt(out.bytes, 1), 0xA0A0A0A0u);
    EXPECT_EQ(wordAt(out.bytes, 2), 0xC0C0C0C0u);

    // Word C is read on a status of its own: its failure writes 0 and reports nothing.
    driver_->hardwareWordCCode = -50152;
    tBlock second(words({1, 1, 1}));
    tStatus2 again;
    control(61, nullptr, &second, again);
    EXPECT_EQ(reportOf(again), kClean);
    EXPECT_EQ(wordAt(second.bytes, 2), 0u);
}

TEST_F(tControlOperations, PropertyThreeOfTheNode) {
    bind();
    tBlock out(words({0}));
    tStatus2 status;
    control(62, nullptr, &out, status);
    EXPECT_EQ(reportOf(status), kClean);
    EXPECT_EQ(wordAt(out.bytes, 0), kPropertyThreeValue);
}

// A property three the node cannot read hands its code on (without a location of the driver's) and
// leaves the out block as it was.
TEST_F(tControlOperations, PropertyThreeUnreadableLeavesTheOutBlock) {
    bind();
    qxbench::failPropertyRead(device_->node(), qxhw::kPropertyThree, -50400);
    tBlock out(words({0xFFFFFFFF}));
    tStatus2 status;
    control(62, nullptr, &out, status);
    EXPECT_EQ(status.getCode(), -50400);
    EXPECT_EQ(reportOf(status), (tReport{-50400, "", 0}));
    EXPECT_EQ(wordAt(out.bytes, 0), 0xFFFFFFFFu);
}

TEST_F(tControlOperations, TheOwnNodeNotFoundByItsGUID) {
    bind();
    const std::uint8_t otherGUID[16] = {9, 9, 9};
    qxbench::setProperty(device_->node(), 0x4944, 0, otherGUID, sizeof otherGUID);
    tBlock out(words({0xFFFFFFFF}));
    tStatus2 status;
    control(19, nullptr, &out, status);
    EXPECT_EQ(reportOf(status), driverReport(-50002, 233));
    EXPECT_EQ(wordAt(out.bytes, 0), 0xFFFFFFFFu);
}

TEST_F(tControlOperations, CatalogTerminalQueries) {
    bind();
    EXPECT_TRUE(driver_->isAOReferenceTerminal("APFI0"));
    EXPECT_TRUE(driver_->isAOReferenceTerminal("APFI1"));
    EXPECT_FALSE(driver_->isAOReferenceTerminal("APFI2"));
    EXPECT_FALSE(driver_->isAOReferenceTerminal("apfi0"));
    EXPECT_FALSE(driver_->isAOReferenceTerminal("APFI"));
    EXPECT_FALSE(driver_->isAOReferenceTerminal(nullptr));
    EXPECT_TRUE(driver_->isAnalogTriggerSourceTerminal("APFI0"));
    EXPECT_FALSE(driver_->isAnalogTriggerSourceTerminal("APFI1"));
    // Before binding there is no row.
    auto unbound = newObject<tTestFamilyDriver>();
    EXPECT_FALSE(unbound->isAOReferenceTerminal("APFI0"));
    EXPECT_FALSE(unbound->isAnalogTriggerSourceTerminal("APFI0"));
}

// ---- The EEPROM operations with a calibration memory behind them -----------------------------------

class tEEPROMOperations : public tDriverTest {
protected:
    static constexpr std::uint32_t kStorage = 1u << 20;  // the row's flash
    void SetUp() override {
        tDriverTest::SetUp();
        contentMap_.sections[2] = {0x1200, 0x340};
        tStatus2 status;
        eeprom_ = new (status) nQXVEXOP100::tEEPROM(&contentMap_, &memory_, status);
        ASSERT_NE(eeprom_, nullptr);
        bind();
        load(0);
        driver_->eeprom = eeprom_;
    }
    void TearDown() override {
        delete eeprom_;
        tDriverTest::TearDown();
    }
    tFakeContentMap contentMap_;
    tRecordingEEPROM memory_{std::vector<std::uint8_t>(kStorage, 0x5A)};
    nQXVEXOP100::tEEPROM* eeprom_ = nullptr;
};

TEST_F(tEEPROMOperations, SectionInfoReadAndWrite) {
    tBlock selector(words({2}));
    tBlock info(words({0, 0}));
    tStatus2 status;
    control(64, &selector, &info, status);
    EXPECT_EQ(reportOf(status), kClean);
    EXPECT_EQ(wordAt(info.bytes, 0), 0x340u);
    EXPECT_EQ(wordAt(info.bytes, 1), 0x1200u);

    tBlock write(words({kStorage - 4, 4, 0x04030201}));
    control(66, &write, nullptr, status);
    tBlock read(words({kStorage - 4, 4}));
    tBlock data(words({0}));
    control(65, &read, &data, status);
    EXPECT_EQ(reportOf(status), kClean);
    EXPECT_EQ(wordAt(data.bytes, 0), 0x04030201u);
    EXPECT_EQ(memory_.accesses,
              (std::vector<std::string>{"open", "close", "enableWrites", "close", "open", "close"}));
}

// A memory that does not open (or take writes) is left there: no transfer, no close, the out block
// untouched, and the memory's code goes to the caller.
TEST_F(tEEPROMOperations, AMemoryThatDoesNotOpenIsNotClosed) {
    struct tCase {
        std::uint32_t op;
        const char* failing;
        std::vector<std::uint8_t> in;
        std::size_t outWords;
    };
    const tCase cases[] = {
        {64, "open", words({2}), 2},
        {65, "open", words({kStorage - 4, 4}), 1},
        {66, "enableWrites", words({kStorage - 4, 4, 0x04030201}), 0},
    };
    for (const tCase& c : cases) {
        SCOPED_TRACE(c.op);
        memory_.fault = tOperationFault();
        memory_.fault.arm(c.failing, 1, -50400);
        memory_.accesses.clear();
        memory_.transfers.clear();
        tBlock in(c.in);
        tBlock out(std::vector<std::uint8_t>(4 * c.outWords, 0xEE));
        tStatus2 status;
        control(c.op, &in, c.outWords != 0 ? &out : nullptr, status);
        EXPECT_EQ(reportOf(status), (tReport{-50400, "tests/support/tRecordingEEPROM", 1}));
        EXPECT_TRUE(memory_.accesses.empty());
        EXPECT_TRUE(memory_.transfers.empty());
        EXPECT_EQ(memory_.fault.calls("close"), 0u);
        EXPECT_EQ(out.bytes, std::vector<std::uint8_t>(4 * c.outWords, 0xEE));
    }
    memory_.fault = tOperationFault();
}

TEST_F(tEEPROMOperations, LengthsAndAddressesBeyondTheirBoundsAreRefused) {
    struct tCase {
        std::uint32_t op;
        std::vector<std::uint8_t> in;
        std::size_t outSize;
        tReport report;
    };
    const tCase cases[] = {
        // A read longer than its output block.
        {65, words({0, 5}), 4, driverReport(-50150, 821)},
        // A write whose length runs past its data, also where length + 8 wraps around.
        {66, words({0, 5, 0}), 0, driverReport(-50150, 778)},
        {66, words({0, 0xFFFFFFF8, 0}), 0, driverReport(-50150, 778)},
        // Addresses and lengths beyond the row's storage, also where address + length wraps.
        {65, words({kStorage - 3, 4}), 4, driverReport(-50150, 821)},
        {65, words({kStorage + 1, 0}), 4, driverReport(-50150, 821)},
        {65, words({0xFFFFFFFF, 2}), 4, driverReport(-50150, 821)},
        {66, words({kStorage - 3, 4, 0}), 0, driverReport(-50150, 778)},
        {66, words({0xFFFFFFFC, 4, 0}), 0, driverReport(-50150, 778)},
    };
    for (const tCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "op " << c.op << " address " << wordAt(c.in, 0) << " length "
                                        << wordAt(c.in, 1));
        tBlock in(c.in);
        tBlock out(std::vector<std::uint8_t>(c.outSize, 0xEE));
        tStatus2 status;
        control(c.op, &in, c.outSize != 0 ? &out : nullptr, status);
        EXPECT_EQ(reportOf(status), c.report);
        EXPECT_TRUE(memory_.transfers.empty());
        EXPECT_TRUE(memory_.accesses.empty());
    }
}

// A storage that holds less than its row gives ends the operations where its memory ends: past it
// nothing is read or written, and the memory is not even opened.
TEST_F(tEEPROMOperations, TheMemoryTheStorageHoldsBoundsTheOperations) {
    tRecordingEEPROM small{std::vector<std::uint8_t>(2048, 0x5A)};
    tStatus2 made;
    nQXVEXOP100::tEEPROM* const eeprom = new (made) nQXVEXOP100::tEEPROM(&contentMap_, &small, made);
    ASSERT_NE(eeprom, nullptr);
    driver_->eeprom = eeprom;
    struct tCase {
        std::uint32_t op;
        std::vector<std::uint8_t> in;
        std::size_t outSize;
        tReport report;
    };
    const tCase cases[] = {
        {65, words({2047, 1}), 4, kOk},
        {65, words({2048, 1}), 4, driverReport(-50150, 821)},
        {66, words({2047, 1, 0xA5}), 0, kOk},
        {66, words({2048, 1, 0xA5}), 0, driverReport(-50150, 778)},
    };
    for (const tCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "op " << c.op << " address " << wordAt(c.in, 0));
        small.transfers.clear();
        small.accesses.clear();
        tBlock in(c.in);
        tBlock out(std::vector<std::uint8_t>(c.outSize, 0xEE));
        tStatus2 status;
        control(c.op, &in, c.outSize != 0 ? &out : nullptr, status);
        EXPECT_EQ(reportOf(status), c.report);
        EXPECT_EQ(small.transfers.empty(), c.report.code != 0);
        EXPECT_EQ(small.accesses.empty(), c.report.code != 0);
    }
    EXPECT_EQ(small.bytes()[2047], 0xA5);
    driver_->eeprom = eeprom_;
    delete eeprom;
}

// ---- The reset with bridge reboot on a device that is not simulated -----------------------------------

class tRebootingReset : public tDriverTest {
protected:
    static constexpr std::size_t kBarSize = 0x20000;
    tRebootingReset() : tDriverTest(false, kBarSize) {}
    void SetUp() override {
        tDriverTest::SetUp();
        qxbench::tRegisterFile& bar = device_->bar(0);
        bridge_ = std::make_unique<qxhw::tDrevokBridge>(bar);
        block_ = std::make_unique<qxhw::tConfigPortBlock>(bar);
        ports_ = std::make_unique<qxhw::tConfigPorts>(bar);
        path_ = std::make_unique<qxhw::tConfigAccessPath>(bar);
        reboot_ = std::make_unique<qxhw::tBridgeReboot>(bar);
        reboot_->setAnswer(1, 2);
    }
    // A load of the bound driver that fails with -50152: the driver keeps a load-failure pool of that code.
    void failTheLoad() {
        driver_->loadCode = -50152;
        tBlock in(words({1}));
        tStatus2 failed;
        control(8, &in, nullptr, failed);
    }
    void TearDown() override {
        reboot_.reset();
        path_.reset();
        ports_.reset();
        block_.reset();
        bridge_.reset();
        tDriverTest::TearDown();
    }
    std::unique_ptr<qxhw::tDrevokBridge> bridge_;
    std::unique_ptr<qxhw::tConfigPortBlock> block_;
    std::unique_ptr<qxhw::tConfigPorts> ports_;
    std::unique_ptr<qxhw::tConfigAccessPath> path_;
    std::unique_ptr<qxhw::tBridgeReboot> reboot_;
};

// A manager whose next unregisters of a pool are lost (they go nowhere) or refused with -50150, in
// that order; every other unregister goes through. It counts the unregisters it is asked for.
class tUnregisterScriptedManager : public tRecordingResourceManager {
public:
    void unregisterResource(const nQXVEN100::iResourceIdentifier& identifier, nQXHLOG100::tStatus2& status,
                            std::uint32_t flags) override {
        ++calls;
        if (lose > 0) {
            --lose;
            return;
        }
        if (refuse > 0) {
            --refuse;
            status.setCode(-50150, "qxvexork", "manager", 7);
            return;
        }
        tRecordingResourceManager::unregisterResource(identifier, status, flags);
    }
    int lose = 0;
    int refuse = 0;
    int calls = 0;
};

// A load-failure pool that the tear-down could not take off the manager (its unregister was lost)
// is removed again before the reboot, so that the bring-up after it registers the family's pools.
TEST_F(tRebootingReset, APoolTheTearDownCouldNotRemoveIsRemovedBeforeTheBringUp) {
    tUnregisterScriptedManager manager;
    bind();
    failTheLoad();
    ASSERT_EQ(poolCode(), -50152);
    driver_->loadCode = 0;
    manager.lose = 1;
    driver_->takeLog();
    tStatus2 status;
    control(60, status);
    EXPECT_EQ(reportOf(status), kClean);
    EXPECT_EQ(reboot_->rebootsStarted(), 1u);
    EXPECT_EQ(poolCode(), 0);
    EXPECT_TRUE(driver_->hasPool());
    EXPECT_EQ(driver_->takeLog(), "unregister unload load registerPools");
    tStatus2 down;
    control(2, down);
}

// A tear-down whose removal of the load-failure pool the manager refuses passes the manager's error on,
// and the pool stays with the driver until it can be removed.
TEST_F(tRebootingReset, ATearDownPassesOnTheManagersRefusalToRemoveTheLoadFailurePool) {
    tUnregisterScriptedManager manager;
    bind();
    failTheLoad();
    ASSERT_EQ(poolCode(), -50152);
    manager.refuse = 1;
    tStatus2 down;
    control(2, down);
    EXPECT_EQ(reportOf(down), (tReport{-50150, "manager", 7}));
    EXPECT_EQ(poolCode(), -50152);
    // Taken off while this manager still lives.
    tStatus2 removed;
    driver_->removeLoadFailurePool(removed);
    EXPECT_EQ(reportOf(removed), kClean);
    EXPECT_EQ(driver_->getLoadFailurePool(), nullptr);
}

// A manager that takes the load-failure pool but still reports an error: the pool it holds stays the
// driver's, to answer reservations and to be removed later, and is not freed under the manager.
TEST_F(tRebootingReset, APoolTheManagerTookDespiteItsErrorStaysTheDrivers) {
    class tComplainingManager : public tRecordingResourceManager {
    public:
        void registerResource(const nQXVEN100::iResourceIdentifier& identifier, nQXVEN100::iLeafResourcePool* pool,
                              nQXHLOG100::tStatus2& status) override {
            tRecordingResourceManager::registerResource(identifier, pool, status);
            if (complain) status.setCode(-50150, "qxvexork", "manager", 9);
        }
        bool complain = false;
    };
    tComplainingManager manager;
    bind();
    manager.complain = true;
    failTheLoad();
    manager.complain = false;
    ASSERT_NE(driver_->getLoadFailurePool(), nullptr);
    EXPECT_EQ(poolCode(), -50152);
    tStatus2 removed;
    driver_->removeLoadFailurePool(removed);
    EXPECT_EQ(reportOf(removed), kClean);
    EXPECT_EQ(driver_->getLoadFailurePool(), nullptr);
}

TEST_F(tRebootingReset, RebootsTheVirtualBridgeAndClearsTheMark) {
    bind();
    EXPECT_EQ(driver_->getDeviceInfo()->simulated, 0u);
    load();
    tStatus2 status;
    control(67, status);
    control(60, status);
    EXPECT_EQ(reportOf(status), kClean);
    EXPECT_EQ(reboot_->rebootsStarted(), 1u);
    EXPECT_EQ(driver_->takeLog(), "unregister " + std::string(kRestart));
    EXPECT_EQ(driver_->isMarkedFailed(), 0u);
    EXPECT_EQ(poolCode(), 0);
}


// The driver's one-word answers into an output block that has room for the word but no room left
// at its position: the block's own code comes back as it is, without a location of the driver.
TEST_F(tControlOperations, AnAnswerThatFindsTheBlockFullReportsTheBlocksBareCode) {
    bind();
    for (const std::uint32_t op :
         {tVexorDriver::kOpProductKey, tVexorDriver::kOpSimulated, tVexorDriver::kOpPropertyThree}) {
        SCOPED_TRACE(op);
        tBlock out(words({0x5A5A5A5A}));
        std::int32_t filled = 0;
        out.block.writeU32(0xA5A5A5A5, filled);
        ASSERT_EQ(filled, 0);
        tStatus2 status;
        control(op, nullptr, &out, status);
        EXPECT_EQ(reportOf(status), (tReport{nQXVEN100::kParameterBlockEnd, "", 0}));
        EXPECT_EQ(wordAt(out.bytes, 0), 0xA5A5A5A5u);
    }
}

// An initialize handed a status that already holds an error binds nothing: the driver keeps no
// identity, device number, manager, node or row, and the error stays as it came.
TEST_F(tControlOperations, AnInitializeUnderAnIncomingErrorBindsNothing) {
    tStatus2 status;
    makeFailed(status);
    driver_->initialize(deviceGUID(), kDeviceNumber, status);
    EXPECT_EQ(reportOf(status), (tReport{kIncomingError, "test", 1}));
    EXPECT_EQ(driver_->getIdentity(), nQXVUX100::tGUID());
    EXPECT_EQ(driver_->getDeviceNumber(), -1);
    EXPECT_EQ(driver_->getResourceManager(), nullptr);
    EXPECT_EQ(driver_->getDeviceNode(), nullptr);
    EXPECT_EQ(driver_->getCaps(), nullptr);
    EXPECT_EQ(driver_->getProductKey(), 0u);
}

// A memory whose close fails after the transfer went through: the data moved, and the close's code
// reaches the caller of each EEPROM operation.
TEST_F(tEEPROMOperations, AFailedCloseReachesTheCaller) {
    struct tCase {
        std::uint32_t op;
        std::vector<std::uint8_t> in;
        std::size_t outWords;
    };
    const tCase cases[] = {
        {64, words({2}), 2},
        {65, words({kStorage - 4, 4}), 1},
        {66, words({kStorage - 4, 4, 0x04030201}), 0},
    };
    for (const tCase& c : cases) {
        SCOPED_TRACE(c.op);
        memory_.fault = tOperationFault();
        memory_.fault.arm("close", 1, -50400);
        memory_.transfers.clear();
        tBlock in(c.in);
        tBlock out(std::vector<std::uint8_t>(4 * c.outWords, 0xEE));
        tStatus2 status;
        control(c.op, &in, c.outWords != 0 ? &out : nullptr, status);
        EXPECT_EQ(reportOf(status), (tReport{-50400, "tests/support/tRecordingEEPROM", 1}));
        EXPECT_EQ(memory_.fault.calls("close"), 1u);
        EXPECT_EQ(memory_.transfers.size(), c.op == 64 ? 0u : 1u);
        if (c.outWords != 0) {
            EXPECT_NE(out.bytes, std::vector<std::uint8_t>(4 * c.outWords, 0xEE));
        }
    }
    memory_.fault = tOperationFault();
}

// A load-failure pool that the tear-down lost (its unregister went nowhere) and whose second removal
// before the reboot the manager refuses: the reset passes the manager's error on, and the pool stays
// with the driver until it can be removed.
TEST_F(tRebootingReset, TheManagersRefusalOfTheSecondRemovalReachesTheCaller) {
    tUnregisterScriptedManager manager;
    bind();
    failTheLoad();
    ASSERT_EQ(poolCode(), -50152);
    driver_->loadCode = 0;
    manager.lose = 1;
    manager.refuse = 1;
    manager.calls = 0;
    tStatus2 status;
    control(60, status);
    EXPECT_EQ(reportOf(status), (tReport{-50150, "manager", 7}));
    EXPECT_EQ(manager.calls, 2);
    EXPECT_EQ(poolCode(), -50152);
    tStatus2 removed;
    driver_->removeLoadFailurePool(removed);
    EXPECT_EQ(reportOf(removed), kClean);
    EXPECT_EQ(driver_->getLoadFailurePool(), nullptr);
    tStatus2 down;
    control(2, down);
}

}  // namespace
}  // namespace qxtest::driver
