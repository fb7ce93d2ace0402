// The digital pools of the family drivers over their virtual boards: what reservations count in the
// driver's reservation count, how the port's pools share their lines, the programmable power-up
// states a row's kind gives and how they become the lines' state at load, and the accessory's
// reservers handed to its routing primitive and taken back.
#include "support/brokerObject.h"
#include "support/tFamilyBoardTest.h"

#include "source/qxkavp/kdx3/dio/tVexorDIOSubsystem.h"
#include "source/qxkavr/kdx3/dio/tZenkProgPowerupPrimitive.h"
#include "source/qxkavr/kdx3/tDrevokQuentaDriver.h"
#include "source/qxkavr/kdx3/tDrevokTarvelDriver.h"
#include "source/qxkavr/settings/tKDX3CDIOImmedDigSettings.h"

#include <qx/gox/terminalReservation.h>
#include <qx/gyb/iProgPowerupPrim.h>
#include <qx/gyb/tGenericResourcePool.h>
#include <qx/kdx3r/tKernelResource.h>
#include <qx/wof/resourceNames.h>
#include <qx/wof/tDigSingularResourcePool.h>
#include <qx/wof/tImmedDigResourcePool.h>
#include <qx/wof/tImmedDigSup.h>
#include <qx/wof/tPRAXImmedDigResourcePool.h>
#include <qx/wof/tPRAXMaskedIdentifier.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

namespace qxtest::driver {
namespace {

using nQXVEXOR100::tDrevokQuentaDriver;
using nQXVEXOR100::tDrevokTarvelDriver;

constexpr std::uint32_t kQuentaPRAX = 0x7420;   // QN-4101: accessory lines, power-up kind 2
constexpr std::uint32_t kQuentaPXIe = 0x8422;   // QN-4161: accessory lines, no analog output
constexpr std::uint32_t kTarvelKind2 = 0x7440;  // TV-6101
constexpr std::uint32_t kTarvelKind1 = 0x7441;  // TV-6161

class tFamilyDigitalPoolsTest : public tFamilyBoardTest {
protected:
    void loadBoard(tBoardFamily family, std::uint32_t subsystemId) {
        plugIn(family, subsystemId);
        createAndBind();
        tStatus2 status;
        load(status);
        ASSERT_EQ(reportOf(status), kClean);
        ASSERT_EQ(driver_->isLoaded(), 1u);
    }
    // The identifier name/number, with the lines of mask attached as the digital library does.
    static nQXVEN100::tGeneralIdentifier lines(const char* name, std::uint32_t number, std::uint32_t mask) {
        std::int32_t code = 0;
        nQXVEN100::tGeneralIdentifier identifier(boardGUID(), name, number, code);
        tStatus2 status;
        nQXVEN100::attachSubIdentifier(identifier, nQXWOF100::tPRAXMaskedIdentifier(mask, 1), status);
        EXPECT_EQ(reportOf(status), kClean);
        return identifier;
    }
    template <class tDriver> typename tDriver::tDevice* device() const {
        auto* const typed = static_cast<tDriver*>(object_->___TEXHUNDynamicCast(&tDriver::___classID));
        return typed != nullptr ? typed->getDevice() : nullptr;
    }
    // The power-up primitive behind the registered power-up pool, null without one.
    nQXVEXOR100::tZenkProgPowerupPrimitive* powerupPrimitive() {
        tStatus2 status;
        nQXVEN100::iLeafResourcePool* const pool = reserve(nQXGYB000::kProgPowerupPrimName, 0, status);
        if (pool == nullptr) return nullptr;
        release(nQXGYB000::kProgPowerupPrimName, 0, status);
        using tPowerupPool = tDrevokTarvelDriver::tPowerupPool;
        auto* const typed = static_cast<tPowerupPool*>(pool->___TEXHUNDynamicCast(&tPowerupPool::___classID));
        return typed != nullptr ? static_cast<nQXVEXOR100::tZenkProgPowerupPrimitive*>(typed->getResource())
                                : nullptr;
    }
    bool registeredName(const std::string& entry) const {
        const std::vector<std::string> names = registered();
        return std::find(names.begin(), names.end(), entry) != names.end();
    }
};

// ---- Pool classes ------------------------------------------------------------------------------------
// A pool registered under name/number, seen as the class its users cast it to: null when it is not
// of that class, else whether it holds the expected primitive (classes without one: only the class).
using tHolds = bool (*)(nQXVEN100::iLeafResourcePool*, const void*);
template <class tPool> bool holds(nQXVEN100::iLeafResourcePool* pool, const void* expected) {
    const auto* typed = static_cast<const tPool*>(pool->___TEXHUNDynamicCast(&tPool::___classID));
    if (typed == nullptr) return false;
    if constexpr (requires { typed->getResource(); })
        return static_cast<const void*>(typed->getResource()) == expected;
    else return true;
}
template <class tPool> using tResourceOf = decltype(std::declval<const tPool&>().getResource());

struct tMember {
    const char* member;
    const char* name;
    std::uint32_t number;
    tHolds ofClass;
    const void* primitive;
};
template <class tPool>
tMember member(const char* what, const char* name, std::uint32_t number, tResourceOf<tPool> primitive) {
    return {what, name, number, &holds<tPool>, static_cast<const void*>(primitive)};
}
tMember kernelResource(const char* what, const char* name, std::uint32_t number) {
    return {what, name, number, &holds<nQXKDX3R100::tKernelResource>, nullptr};
}

// Every digital and accessory member of an accessory row is registered under its name and number as
// the pool class its users reserve it by, over the board's primitive.
TEST_F(tFamilyDigitalPoolsTest, EachDigitalPoolIsOfItsClassUnderItsNameOverItsPrimitive) {
    loadBoard(tBoardFamily::kQuenta, kQuentaPRAX);
    using namespace nQXVEXOR100;
    using namespace nQXVEXOP100;
    using tDriver = tDrevokQuentaDriver;
    auto* const board = device<tDriver>();
    ASSERT_NE(board, nullptr);
    auto* const dio = board->dioSubsystem;
    auto* const cdio = board->cdioSubsystem;
    ASSERT_NE(dio, nullptr);
    ASSERT_NE(cdio, nullptr);
    tStatus2 status;
    const auto& lines = dio->getImmedDigPrimitives();
    const auto& latched = dio->getLatchedDigPrimitives();
    using tWatchdogHandlerPool = nQXGYB000::tGenericResourcePool<nQXVEN100::tExclusiveReservationStrategy,
                                                                 nQXGYB000::iWatchdogInterruptHandler>;
    using tWatchdogPool =
        nQXGYB000::tGenericResourcePool<nQXVEN100::tExclusiveReservationStrategy, nQXGYB000::iWatchdogPrim>;
    const tMember members[] = {
        member<tInfiniteResourcePool<iImmedDigWriteRedirector*>>("write redirector", "ImmedDigWriteRedirector", 0,
                                                                 cdio->getImmedDigWriteRedirector(status)),
        member<tSingularResourcePool<tKDX3ChangeDetectionPrimitive*>>("change detection", "ChangeDetectionPrim", 0,
                                                                      board->changeDetection),
        member<tDriver::tPortPool>("port", "KDX3ImmedDigPrim", 0, lines.data()[0]),
        member<nQXWOF100::tImmedDigResourcePool>("port library", nQXWOF100::kImmedDigPrimName, 0, lines.data()[0]),
        member<nQXWOF100::tImmedDigResourcePool>("PFI library", nQXWOF100::kImmedDigPrimName, 1, lines.data()[1]),
        member<nQXWOF100::tImmedDigResourcePool>("latched library 0", "ImmedDigLatchedPrim", 0, latched.data()[0]),
        member<nQXWOF100::tImmedDigResourcePool>("latched library 1", "ImmedDigLatchedPrim", 1, latched.data()[1]),
        member<nQXWOF120::tDigSingularResourcePool<nQXHEJ100::iPRAX_HWTimingController*>>(
            "accessory hardware timing", nQXWOF100::kHWTimingControllerName, 2, dio->getHWTimingController()),
        member<nQXWOF120::tDigSingularResourcePool<nQXHEJ100::iPRAX_SWTimingController*>>(
            "accessory software timing", nQXWOF100::kSWTimingControllerName, 2, dio->getSWTimingController()),
        member<nQXWOF100::tPRAXImmedDigResourcePool>("accessory lines", nQXWOF100::kImmedDigPrimName, 2,
                                                     dio->getPRAXImmedDigPrimitive()),
        member<nQXWOF120::tDigSingularResourcePool<nQXHEJ100::iPRAXCommRoutingPrim*>>(
            "accessory communication routing", nQXWOF100::kPRAXCommRoutingPrimName, 2,
            dio->getCommRoutingPrimitive()),
        member<tWatchdogHandlerPool>("watchdog interrupt", "WatchdogInterruptHandler", 0, dio->getWatchdogHandler()),
        member<tWatchdogPool>("watchdog", "WatchdogPrim", 0, dio->getWatchdogPrimitive()),
        member<tSingularResourcePool<iInputTimingControllerPrimitive*>>("CDI timing", "CDITiming", 0,
                                                                        cdio->getInputTiming(status)),
        kernelResource("CDI transfer", "KernelTransferResource", 5),
        member<tSingularResourcePool<tKDX3InputHWTSPControllerPrimitive*>>(
            "CDI HWTSP", "InputHWTSPControllerPrimitive", 1, cdio->getCDIHWTSPController(status)),
        member<tSingularResourcePool<iOutputTimingControllerPrimitive*>>("CDO timing", "CDOTiming", 0,
                                                                         cdio->getOutputTiming(status)),
        kernelResource("CDO transfer", "KernelTransferResource", 7),
        member<tSingularResourcePool<tKDX3OutputHWTSPControllerPrimitive*>>(
            "CDO HWTSP", "OutputHWTSPControllerPrimitive", 1, cdio->getCDOHWTSPController(status)),
        member<tDriver::tPowerupPool>("power-up", nQXGYB000::kProgPowerupPrimName, 0, powerupPrimitive()),
        kernelResource("CDI transfer window", "TransferMappedIO", 5),
        kernelResource("digital-output window", "DOMappedIO", 0),
        kernelResource("CDO transfer window", "TransferMappedIO", 7),
    };
    ASSERT_EQ(reportOf(status), kClean);
    for (const tMember& m : members) {
        SCOPED_TRACE(testing::Message() << m.member << ": " << m.name << "/" << m.number);
        EXPECT_TRUE(registeredName(std::string(m.name) + "/" + std::to_string(m.number)));
        tStatus2 reserved;
        nQXVEN100::iLeafResourcePool* const pool = reserve(m.name, m.number, reserved);
        ASSERT_NE(pool, nullptr);
        EXPECT_EQ(reportOf(reserved), kClean);
        EXPECT_TRUE(m.ofClass(pool, m.primitive));
        if (m.ofClass != &holds<nQXKDX3R100::tKernelResource>) {
            EXPECT_NE(m.primitive, nullptr) << "no primitive";
        }
        release(m.name, m.number, reserved);
        EXPECT_EQ(reportOf(reserved), kClean);
    }
}

// ---- Counting and sharing ---------------------------------------------------------------------------
TEST_F(tFamilyDigitalPoolsTest, EachDigitalReservationCountsOnceInTheReservationCount) {
    loadBoard(tBoardFamily::kQuenta, kQuentaPRAX);
    const tSyncAtomicU32* const count = driver_->getReservationCounter();
    struct tCase {
        const char* name;
        std::uint32_t number;
    };
    for (const tCase& c : {tCase{nQXWOF100::kImmedDigPrimName, 0}, tCase{nQXWOF100::kImmedDigPrimName, 1},
                           tCase{"ImmedDigLatchedPrim", 0}, tCase{nQXGYB000::kProgPowerupPrimName, 0}}) {
        SCOPED_TRACE(std::string(c.name) + "/" + std::to_string(c.number));
        const std::uint32_t before = count->load();
        tStatus2 status;
        ASSERT_NE(reserve(c.name, c.number, status), nullptr);
        EXPECT_EQ(reportOf(status), kClean);
        EXPECT_EQ(count->load(), before + 1);
        release(c.name, c.number, status);
        EXPECT_EQ(reportOf(status), kClean);
        EXPECT_EQ(count->load(), before);
    }
}

// The immediate digital supervisors take their primitive from the digital library's pool class.
TEST_F(tFamilyDigitalPoolsTest, TheLibraryPoolsHoldTheLinePrimitives) {
    loadBoard(tBoardFamily::kQuenta, kQuentaPRAX);
    auto* const dio = device<tDrevokQuentaDriver>()->dioSubsystem;
    struct tCase {
        const char* name;
        std::uint32_t number;
        nQXHEJ100::iImmedDigPrim* primitive;
    };
    for (const tCase& c : {tCase{nQXWOF100::kImmedDigPrimName, 0, dio->getImmedDigPrimitives().data()[0]},
                           tCase{nQXWOF100::kImmedDigPrimName, 1, dio->getImmedDigPrimitives().data()[1]},
                           tCase{"ImmedDigLatchedPrim", 1, dio->getLatchedDigPrimitives().data()[1]}}) {
        SCOPED_TRACE(std::string(c.name) + "/" + std::to_string(c.number));
        tStatus2 status;
        nQXVEN100::iLeafResourcePool* const pool = reserve(c.name, c.number, status);
        ASSERT_NE(pool, nullptr);
        release(c.name, c.number, status);
        using tLibraryPool = nQXWOF100::tImmedDigResourcePool;
        auto* const library = static_cast<tLibraryPool*>(pool->___TEXHUNDynamicCast(&tLibraryPool::___classID));
        ASSERT_NE(library, nullptr);
        EXPECT_EQ(library->getResource(), c.primitive);
    }
}

// Each library pool's masked pool reserves by a strategy made with the values of its lines: the
// port's, the PFI lines' and each latched line group's.
TEST_F(tFamilyDigitalPoolsTest, EachMaskedStrategyCarriesTheValuesOfItsLines) {
    loadBoard(tBoardFamily::kQuenta, kQuentaPRAX);
    using tDriver = tDrevokQuentaDriver;
    struct tCase {
        const char* name;
        std::uint32_t number;
        bool port;
        std::uint32_t values[5];
    };
    const tCase cases[] = {
        {nQXWOF100::kImmedDigPrimName, 0, true, {0, 32, 1, 0, 0}},
        {nQXWOF100::kImmedDigPrimName, 1, false, {1, 8, 2, 1, 0}},
        {"ImmedDigLatchedPrim", 0, false, {0, 0, 0, 1, 1}},
        {"ImmedDigLatchedPrim", 1, false, {1, 1, 0, 1, 1}},
    };
    for (const tCase& c : cases) {
        SCOPED_TRACE(std::string(c.name) + "/" + std::to_string(c.number));
        tStatus2 status;
        nQXVEN100::iLeafResourcePool* const pool = reserve(c.name, c.number, status);
        ASSERT_NE(pool, nullptr);
        release(c.name, c.number, status);
        using tLibraryPool = nQXWOF100::tImmedDigResourcePool;
        auto* const library = static_cast<tLibraryPool*>(pool->___TEXHUNDynamicCast(&tLibraryPool::___classID));
        ASSERT_NE(library, nullptr);
        ASSERT_NE(library->getMaskedPool(), nullptr);
        const tDriver::tMaskedStrategy* strategy =
            c.port ? static_cast<tDriver::tPortPool*>(library->getMaskedPool())->getStrategy()
                   : static_cast<tDriver::tLinePool*>(library->getMaskedPool())->getStrategy();
        ASSERT_NE(strategy, nullptr);
        for (std::uint32_t i = 0; i < 5; ++i) EXPECT_EQ(strategy->getValue(i), c.values[i]) << "value " << i;
    }
}

// The digital library's port pool and the driver's own decide by one set of held lines.
TEST_F(tFamilyDigitalPoolsTest, OverlappingPortReservationsAreRefusedThroughEitherPool) {
    loadBoard(tBoardFamily::kQuenta, kQuentaPRAX);
    const tSyncAtomicU32* const count = driver_->getReservationCounter();
    nQXVEN100::iResourceManager& manager = qxbench::libraryResourceManager();
    const nQXVEN100::tGeneralIdentifier first = lines(nQXWOF100::kImmedDigPrimName, 0, 0x3);
    tStatus2 status;
    ASSERT_NE(manager.reserve(first, nullptr, status), nullptr);
    const std::uint32_t held = count->load();
    struct tCase {
        const char* name;
        std::uint32_t mask;
        bool granted;
    };
    for (const tCase& c : {tCase{nQXWOF100::kImmedDigPrimName, 0x2, false}, tCase{"KDX3ImmedDigPrim", 0x1, false},
                           tCase{"KDX3ImmedDigPrim", 0xC, true}}) {
        SCOPED_TRACE(std::string(c.name) + " " + std::to_string(c.mask));
        const nQXVEN100::tGeneralIdentifier second = lines(c.name, 0, c.mask);
        tStatus2 again;
        EXPECT_EQ(manager.reserve(second, nullptr, again) != nullptr, c.granted);
        EXPECT_EQ(again.code, c.granted ? 0 : -50103);
        EXPECT_EQ(count->load(), held + (c.granted ? 1u : 0u));
        if (c.granted) manager.release(second, nullptr, again);
        EXPECT_EQ(count->load(), held);
    }
    manager.release(first, nullptr, status);
    EXPECT_EQ(reportOf(status), kClean);
    EXPECT_EQ(count->load(), held - 1);
}

// An immediate digital supervisor with nothing beyond the library's base: it reserves the lines of
// its settings under its identifier and holds the primitive the pool gives.
class tPlainImmedDigSup final : public nQXWOF110::tImmedDigSup {
public:
    nQXVUX100::tClass* getClass(std::int32_t&) const override { return nullptr; }
    nQXVUX100::tObject* ___VUXGetTObject() override { return this; }
};

// The accessory's lines are the digital library's pool under number 2: one holder at a time,
// whatever lines a second one names; each hold counts in the reservation count; an immediate
// digital supervisor naming the pool holds the accessory's primitive.
TEST_F(tFamilyDigitalPoolsTest, TheAccessoryLinePoolHasOneCountedHolderWithTheAccessoryPrimitive) {
    loadBoard(tBoardFamily::kQuenta, kQuentaPXIe);
    EXPECT_TRUE(registeredName(std::string(nQXWOF100::kImmedDigPrimName) + "/2"));
    nQXHEJ100::iImmedDigPrim* const prax = device<tDrevokQuentaDriver>()->dioSubsystem->getPRAXImmedDigPrimitive();
    ASSERT_NE(prax, nullptr);
    const tSyncAtomicU32* const count = driver_->getReservationCounter();
    const std::uint32_t before = count->load();
    nQXVEN100::iResourceManager& manager = qxbench::libraryResourceManager();
    const nQXVEN100::tGeneralIdentifier first = lines(nQXWOF100::kImmedDigPrimName, 2, 0x01);
    tStatus2 status;
    ASSERT_NE(manager.reserve(first, nullptr, status), nullptr);
    EXPECT_EQ(count->load(), before + 1);
    for (const std::uint32_t mask : {0x01u, 0x16u}) {
        SCOPED_TRACE(mask);
        tStatus2 again;
        EXPECT_EQ(manager.reserve(lines(nQXWOF100::kImmedDigPrimName, 2, mask), nullptr, again), nullptr);
        EXPECT_EQ(again.code, -50103);
        EXPECT_EQ(count->load(), before + 1);
    }
    manager.release(first, nullptr, status);
    EXPECT_EQ(reportOf(status), kClean);
    EXPECT_EQ(count->load(), before);

    tPlainImmedDigSup supervisor;
    nQXVEXOR100::tKDX3CDIOImmedDigSettings settings;
    settings.setLineMask(0x06);
    supervisor.initialize(&settings, nullptr, status);
    std::int32_t code = 0;
    supervisor.setIdentifier(nQXVEN100::tGeneralIdentifier(boardGUID(), nQXWOF100::kImmedDigPrimName, 2, code));
    supervisor.reserve(status);
    ASSERT_EQ(reportOf(status), kClean);
    EXPECT_EQ(supervisor.getPrimitive(), prax);
    EXPECT_EQ(count->load(), before + 1);
    supervisor.unreserve(status);
    EXPECT_EQ(reportOf(status), kClean);
    EXPECT_EQ(count->load(), before);
}

// ---- Programmable power-up --------------------------------------------------------------------------
// States written through the power-up primitive become the lines' state at the next load: a state
// drives the lines it enables with its values, the others are inputs; the port takes state 0, PFI
// 0-7 state 1 and PFI 8-15 state 2 (which a two-state row does not have: those lines stay inputs).
TEST_F(tFamilyDigitalPoolsTest, TheRowsPowerupKindGivesTheStatesAndTheLinesTakeThemAtLoad) {
    struct tCase {
        const char* row;
        std::uint32_t subsystemId;
        std::uint32_t states;
        std::uint32_t pfiDirection;
    } const cases[] = {
        {"TV-6101 kind 2", kTarvelKind2, 3, 0x8003},
        {"TV-6161 kind 1", kTarvelKind1, 2, 0x0003},
    };
    const nQXGYB000::tProgPowerupState written[] = {{1, 0x0F, 0x05}, {1, 0x03, 0x01}, {1, 0x80, 0x80}};
    for (const tCase& c : cases) {
        SCOPED_TRACE(c.row);
        loadBoard(tBoardFamily::kTarvel, c.subsystemId);
        nQXVEXOR100::tZenkProgPowerupPrimitive* const primitive = powerupPrimitive();
        EXPECT_TRUE(registeredName("ProgPowerupPrim/0"));
        ASSERT_NE(primitive, nullptr);
        EXPECT_EQ(primitive->getCount(), c.states);
        tStatus2 status;
        primitive->writePowerupStates(written, c.states, status);
        ASSERT_EQ(reportOf(status), kClean);
        operation(tVexorDriver::kOpTearDown, status);
        operation(tVexorDriver::kOpBringUp, status);
        ASSERT_EQ(reportOf(status), kClean);
        auto* const board = device<tDrevokTarvelDriver>();
        ASSERT_NE(board, nullptr);
        nQXKDX3100::tDO* const dout = board->kdx3Bus()->getDO(0, status);
        nQXKDX3100::tTriggers* const triggers = board->kdx3Bus()->getTriggers(0, status);
        ASSERT_EQ(reportOf(status), kClean);
        EXPECT_EQ(dout->DIO_Direction_Register.shadow, 0x0Fu);
        EXPECT_EQ(dout->Static_Digital_Output_Register.shadow & 0x0Fu, 0x05u);
        EXPECT_EQ(triggers->PFI_Direction_Register.shadow, c.pfiDirection);
        EXPECT_EQ(triggers->PFI_DO_Register.shadow & c.pfiDirection, 0x8001u & c.pfiDirection);
        destroyDriver();
        board_.reset();
        manager_.reset();
    }
}

// Every bindable row has kind 1 or 2; kind 0, and kind 1 outside the Tarvel family, build no
// power-up primitive or pool.
TEST_F(tFamilyDigitalPoolsTest, ThePowerupKindGivesTheStateCountPerFamily) {
    struct tCase {
        std::uint32_t kind;
        std::int32_t quenta, tarvel;
    };
    for (const tCase& c : {tCase{0, 0, 0}, tCase{1, 0, 2}, tCase{2, 3, 3}, tCase{3, 0, 0}}) {
        SCOPED_TRACE(c.kind);
        EXPECT_EQ(tDrevokQuentaDriver::powerupStateCount(c.kind), c.quenta);
        EXPECT_EQ(tDrevokTarvelDriver::powerupStateCount(c.kind), c.tarvel);
    }
}

// ---- The accessory's reservers -------------------------------------------------------------------------
// Handed over at registration, the routing primitive takes its lines through them (port lines in the
// driver's pools, PFI 10 as a terminal); after an unregister it has none and refuses to connect.
TEST_F(tFamilyDigitalPoolsTest, TheRoutingPrimitiveReservesThroughTheReserversUntilUnregister) {
    loadBoard(tBoardFamily::kQuenta, kQuentaPRAX);
    auto* const board = device<tDrevokQuentaDriver>();
    ASSERT_NE(board, nullptr);
    nQXVEXOP100::iCommRoutingPrimitive* const routing = board->dioSubsystem->getCommRoutingPrimitive();
    ASSERT_NE(routing, nullptr);
    const tSyncAtomicU32* const count = driver_->getReservationCounter();
    const std::uint32_t before = count->load();

    tStatus2 status;
    routing->connect(1, status);
    ASSERT_EQ(reportOf(status), kClean);
    EXPECT_TRUE(qxbench::isTerminalReserved(boardGUID(), "PFI10"));
    EXPECT_EQ(count->load(), before + 1);
    tStatus2 refused;
    EXPECT_EQ(qxbench::libraryResourceManager().reserve(lines("KDX3ImmedDigPrim", 0, 0x10), nullptr, refused),
              nullptr);
    EXPECT_EQ(refused.code, -50103);
    routing->disconnect(1, status);
    ASSERT_EQ(reportOf(status), kClean);
    EXPECT_FALSE(qxbench::isTerminalReserved(boardGUID(), "PFI10"));
    EXPECT_EQ(count->load(), before);

    operation(tVexorDriver::kOpMarkFailed, status);  // unregisters everything, keeps the board
    tStatus2 detached;
    routing->connect(2, detached);
    EXPECT_EQ(reportOf(detached), (tReport{-50004, "source/qxkavp/kdx3/dio/tKDX3CommRoutingPrimitive", 223}));
}

// A tear-down while the accessory's front-panel route is still connected: the route gives its lines
// back through the reservers before they go, so PFI 10 and the port lines are free for the GUID and
// the next bring-up's route connects.
TEST_F(tFamilyDigitalPoolsTest, ATearDownWithTheAccessoryRouteConnectedGivesItsLinesBack) {
    loadBoard(tBoardFamily::kQuenta, kQuentaPRAX);
    const auto routing = [this] { return device<tDrevokQuentaDriver>()->dioSubsystem->getCommRoutingPrimitive(); };
    tStatus2 status;
    routing()->connect(1, status);
    ASSERT_EQ(reportOf(status), kClean);
    ASSERT_TRUE(qxbench::isTerminalReserved(boardGUID(), "PFI10"));
    operation(tVexorDriver::kOpTearDown, status);
    EXPECT_EQ(reportOf(status), kClean);
    EXPECT_FALSE(qxbench::isTerminalReserved(boardGUID(), "PFI10"));
    operation(tVexorDriver::kOpBringUp, status);
    ASSERT_EQ(reportOf(status), kClean);
    routing()->connect(1, status);
    EXPECT_EQ(reportOf(status), kClean);
    EXPECT_EQ(driver_->getReservationCounter()->load(), 1u);
    routing()->disconnect(1, status);
    EXPECT_EQ(reportOf(status), kClean);
}

// Taken back in the reverse order of the hand-over: the PFI reserver first.
TEST_F(tFamilyDigitalPoolsTest, TheReserversAreHandedOverPortFirstAndTakenBackPFIFirst) {
    struct tRecordingRouting final : nQXVEXOP100::iCommRoutingPrimitive {
        void connect(std::uint32_t, tStatus2&) override {}
        void disconnect(std::uint32_t, tStatus2&) override {}
        void reset(tStatus2&) override {}
        void setPortReserver(nQXVEXOP100::iDigReserver* reserver, tStatus2&) override { note("port", reserver); }
        void setPFIReserver(nQXVEXOP100::iDigReserver* reserver, tStatus2&) override { note("pfi", reserver); }
        void note(const char* which, const void* reserver) {
            calls.push_back(std::string(which) + (reserver != nullptr ? " set" : " cleared"));
        }
        std::vector<std::string> calls;
    } routing;
    tStatus2 status;
    nQXVEXOR100::tKDX3FrontConnectorDigReserver port(boardGUID(), status);
    nQXVEXOR100::tKDX3PFIDigReserver pfi(boardGUID(), nullptr, 16, status);
    tDrevokQuentaDriver::attachReservers(routing, &port, &pfi, status);
    tDrevokQuentaDriver::detachReservers(routing, status);
    EXPECT_EQ(reportOf(status), kClean);
    EXPECT_EQ(routing.calls, (std::vector<std::string>{"port set", "pfi set", "pfi cleared", "port cleared"}));
}

// ---- A device without its correlated digital subsystem --------------------------------------------
// The Quenta driver over a device built from its row without the correlated digital record: the device
// then has no correlated digital subsystem, while the driver's row still names one.
struct tNoCDIODeviceTraits : nQXVEXOR100::tQuentaDriverTraits {
    static void initializeDevice(tDevice& device, tVexorDriver& driver, tStatus2& status) {
        static nQXVEXORLP100::tDeviceCaps row;
        if (device.catalog != nullptr) {
            row = *device.catalog;
            row.correlatedDigitalIO = nullptr;
            device.catalog = &row;
        }
        nQXVEXOR100::tQuentaDriverTraits::initializeDevice(device, driver, status);
    }
};
class tNoCDIOQuentaDriver final : public nQXVEXOR100::tDrevokFamilyDriver<tNoCDIODeviceTraits> {
public:
    nQXVUX100::tClass* getClass(std::int32_t&) const override { return nullptr; }
    nQXVUX100::tObject* ___VUXGetTObject() override { return this; }
};

// Without the correlated digital subsystem the load is clean and registers the static digital pools
// (the write redirector's over no redirector) and none of the correlated ones: no timing, HWTSP,
// transfer or window resource.
TEST_F(tFamilyDigitalPoolsTest, ADeviceWithoutTheCorrelatedSubsystemLoadsWithoutItsPools) {
    plugIn(tBoardFamily::kQuenta, kQuentaPRAX);
    manager_ = std::make_unique<tRecordingResourceManager>();
    auto driver = newObject<tNoCDIOQuentaDriver>();
    ASSERT_NE(driver, nullptr);
    driver_ = driver.get();
    tStatus2 status;
    driver_->initialize(boardGUID(), kFamilyBoardNumber, status);
    load(status);
    driver_ = nullptr;
    ASSERT_EQ(reportOf(status), kClean);
    ASSERT_NE(driver->getDevice(), nullptr);
    EXPECT_EQ(driver->getDevice()->cdioSubsystem, nullptr);
    EXPECT_EQ(driver->isLoaded(), 1u);
    for (const char* entry : {"ImmedDigWriteRedirector/0", "ChangeDetectionPrim/0", "KDX3ImmedDigPrim/0",
                              "ImmedDigLatchedPrim/1", "WatchdogPrim/0", "ProgPowerupPrim/0"})
        EXPECT_TRUE(registeredName(entry)) << entry;
    for (const char* entry : {"CDITiming/0", "CDOTiming/0", "InputHWTSPControllerPrimitive/1",
                              "OutputHWTSPControllerPrimitive/1", "KernelTransferResource/5",
                              "KernelTransferResource/7", "TransferMappedIO/5", "TransferMappedIO/7", "DOMappedIO/0"})
        EXPECT_FALSE(registeredName(entry)) << entry;
}


// ---- A static digital subsystem with the port's lines alone -------------------------------------
// The Quenta driver over a device whose static digital subsystem the driver sees through a face: the
// face hands on everything to the board's subsystem, except what a test face changes.
class tForwardingDIO : public nQXVEXOP100::iKDX3DIOSubsystem {
public:
    explicit tForwardingDIO(nQXVEXOP100::tVexorDIOSubsystem& dio) : dio_(dio) {}
    const tDigPrimitives& getImmedDigPrimitives() override { return dio_.getImmedDigPrimitives(); }
    const tDigPrimitives& getLatchedDigPrimitives() override { return dio_.getLatchedDigPrimitives(); }
    nQXHEJ100::iImmedDigPrim* getPRAXImmedDigPrimitive() override { return dio_.getPRAXImmedDigPrimitive(); }
    nQXVEXOP100::iCommRoutingPrimitive* getCommRoutingPrimitive() override { return dio_.getCommRoutingPrimitive(); }
    nQXHEJ100::iPRAX_SWTimingController* getSWTimingController() override { return dio_.getSWTimingController(); }
    nQXHEJ100::iPRAX_HWTimingController* getHWTimingController() override { return dio_.getHWTimingController(); }
    nQXGYB000::iWatchdogPrim* getWatchdogPrimitive() override { return dio_.getWatchdogPrimitive(); }
    nQXVEXOP100::iKDX3WatchdogInterruptHandler* getWatchdogInterruptHandler() override {
        return dio_.getWatchdogInterruptHandler();
    }
    void setPortWatchdogObservers(const tObservers& observers, tStatus2& status) override {
        dio_.setPortWatchdogObservers(observers, status);
    }
    void setPFIWatchdogObservers(const tObservers& observers, tStatus2& status) override {
        dio_.setPFIWatchdogObservers(observers, status);
    }
    nQXVEXOP100::tKDX3WatchdogInterruptHandler* getWatchdogHandler() { return dio_.getWatchdogHandler(); }

protected:
    nQXVEXOP100::tVexorDIOSubsystem& dio_;
};
// The face that lists the port's line primitive alone, as a board without PFI lines would.
class tPortOnlyDIO final : public tForwardingDIO {
public:
    // The PFI primitive stays in the list's storage past its end, where a read past the size finds it.
    explicit tPortOnlyDIO(nQXVEXOP100::tVexorDIOSubsystem& dio) : tForwardingDIO(dio) {
        lines_._insert(0, 2);
        lines_.data()[0] = dio.getImmedDigPrimitives().data()[0];
        lines_.data()[1] = dio.getImmedDigPrimitives().data()[1];
        lines_._erase(1, 1);
    }
    const tDigPrimitives& getImmedDigPrimitives() override { return lines_; }

private:
    tDigPrimitives lines_;
};
using tQuentaFamilyDevice = nQXVEXOP100::tDrevokQuentaFamilyDevice<nQXVEXOP100::tQuentaDeviceTraits>;
template <class tFace> class tFacedQuentaDevice final : public tQuentaFamilyDevice {
public:
    using tQuentaFamilyDevice::tQuentaFamilyDevice;
    ~tFacedQuentaDevice() override { delete dioSubsystem; }
    // The face the driver reaches the board's subsystem by.
    tFace* dioSubsystem = nullptr;
};
template <class tFace> struct tFacedTraits : nQXVEXOR100::tQuentaDesignDriverTraits<tFacedQuentaDevice<tFace>> {
    using tDevice = tFacedQuentaDevice<tFace>;
    static constexpr nQXQuarl000::tReportSource kSource{"qxkavr/kdx3/tDrevokQuentaDriver"};
    static void initializeDevice(tDevice& device, tVexorDriver& driver, tStatus2& status) {
        nQXVEXOR100::tQuentaDesignDriverTraits<tDevice>::initializeDevice(device, driver, status);
        nQXVEXOP100::tVexorDIOSubsystem* const dio = static_cast<tQuentaFamilyDevice&>(device).dioSubsystem;
        if (status.isNotFatal() && dio != nullptr) device.dioSubsystem = new tFace(*dio);
    }
};
template <class tFace> class tFacedQuentaDriver final : public nQXVEXOR100::tDrevokFamilyDriver<tFacedTraits<tFace>> {
public:
    nQXVUX100::tClass* getClass(std::int32_t&) const override { return nullptr; }
    nQXVUX100::tObject* ___VUXGetTObject() override { return this; }
};
using tPortOnlyQuentaDriver = tFacedQuentaDriver<tPortOnlyDIO>;

// With the port's lines alone the stored states reach the port only: the port takes state 0 and the
// PFI lines, which the driver does not see, keep their state although a second state is stored.
TEST_F(tFamilyDigitalPoolsTest, WithThePortsLinesAloneOnlyThePortTakesAPowerupState) {
    plugIn(tBoardFamily::kQuenta, kQuentaPRAX);
    manager_ = std::make_unique<tRecordingResourceManager>();
    auto driver = newObject<tPortOnlyQuentaDriver>();
    ASSERT_NE(driver, nullptr);
    driver_ = driver.get();
    tStatus2 status;
    driver_->initialize(boardGUID(), kFamilyBoardNumber, status);
    load(status);
    ASSERT_EQ(reportOf(status), kClean);
    ASSERT_NE(driver->getDevice(), nullptr);
    nQXKDX3100::tTriggers* const triggers = driver->getDevice()->kdx3Bus()->getTriggers(0, status);
    ASSERT_EQ(reportOf(status), kClean);
    const std::uint32_t pfiDirection = triggers->PFI_Direction_Register.shadow;

    static_assert(std::is_same_v<tPortOnlyQuentaDriver::tPowerupPool, tDrevokTarvelDriver::tPowerupPool>);
    nQXVEXOR100::tZenkProgPowerupPrimitive* const primitive = powerupPrimitive();
    ASSERT_NE(primitive, nullptr);
    const nQXGYB000::tProgPowerupState written[] = {{1, 0x0F, 0x05}, {1, 0x03, 0x01}, {1, 0x80, 0x80}};
    primitive->writePowerupStates(written, primitive->getCount(), status);
    ASSERT_EQ(reportOf(status), kClean);
    operation(tVexorDriver::kOpTearDown, status);
    operation(tVexorDriver::kOpBringUp, status);
    ASSERT_EQ(reportOf(status), kClean);

    tQuentaFamilyDevice* const board = driver->getDevice();
    ASSERT_NE(board, nullptr);
    nQXKDX3100::tDO* const dout = board->kdx3Bus()->getDO(0, status);
    nQXKDX3100::tTriggers* const pfi = board->kdx3Bus()->getTriggers(0, status);
    ASSERT_EQ(reportOf(status), kClean);
    EXPECT_EQ(dout->DIO_Direction_Register.shadow, 0x0Fu);
    EXPECT_EQ(dout->Static_Digital_Output_Register.shadow & 0x0Fu, 0x05u);
    EXPECT_EQ(pfi->PFI_Direction_Register.shadow, pfiDirection);
    driver_ = nullptr;
}

// ---- The reservers the driver makes ---------------------------------------------------------------
// The face whose routing primitive only notes the reservers it is handed.
class tReserverRecordingDIO final : public tForwardingDIO {
public:
    using tForwardingDIO::tForwardingDIO;
    nQXVEXOP100::iCommRoutingPrimitive* getCommRoutingPrimitive() override { return &routing; }
    struct tRouting final : nQXVEXOP100::iCommRoutingPrimitive {
        void connect(std::uint32_t, tStatus2&) override {}
        void disconnect(std::uint32_t, tStatus2&) override {}
        void reset(tStatus2&) override {}
        void setPortReserver(nQXVEXOP100::iDigReserver* reserver, tStatus2&) override { port = reserver; }
        void setPFIReserver(nQXVEXOP100::iDigReserver* reserver, tStatus2&) override { pfi = reserver; }
        nQXVEXOP100::iDigReserver* port = nullptr;
        nQXVEXOP100::iDigReserver* pfi = nullptr;
    } routing;
};

// The PFI reserver the driver hands the routing primitive at registration covers the 16 PFI lines by
// their own names (no index map).
TEST_F(tFamilyDigitalPoolsTest, ThePFIReserverHandedOverCoversTheSixteenPFILines) {
    plugIn(tBoardFamily::kQuenta, kQuentaPRAX);
    manager_ = std::make_unique<tRecordingResourceManager>();
    auto driver = newObject<tFacedQuentaDriver<tReserverRecordingDIO>>();
    ASSERT_NE(driver, nullptr);
    driver_ = driver.get();
    tStatus2 status;
    driver_->initialize(boardGUID(), kFamilyBoardNumber, status);
    load(status);
    ASSERT_EQ(reportOf(status), kClean);
    ASSERT_NE(driver->getDevice(), nullptr);
    const tReserverRecordingDIO::tRouting& routing = driver->getDevice()->dioSubsystem->routing;
    EXPECT_NE(routing.port, nullptr);
    ASSERT_NE(routing.pfi, nullptr);
    const auto* const pfi = static_cast<const nQXVEXOR100::tKDX3PFIDigReserver*>(routing.pfi);
    EXPECT_EQ(pfi->getCount(), 16);
    EXPECT_EQ(pfi->getIndexMap(), nullptr);
    driver_ = nullptr;
}

// ---- A device without calibration storage ----------------------------------------------------------
// The Quenta driver over a device whose calibration subsystem the driver does not see: the power-up
// primitive is built over no storage, so reading the stored states fails and no line takes a state.
class tNoStorageQuentaDevice final : public tQuentaFamilyDevice {
public:
    using tQuentaFamilyDevice::tQuentaFamilyDevice;
    // The face the driver reaches the calibration subsystem by: none.
    tQuentaFamilyDevice::tCalSubsystem* calSubsystem = nullptr;
};
struct tNoStorageTraits : nQXVEXOR100::tQuentaDesignDriverTraits<tNoStorageQuentaDevice> {
    static constexpr nQXQuarl000::tReportSource kSource{"qxkavr/kdx3/tDrevokQuentaDriver"};
};
class tNoStorageQuentaDriver final : public nQXVEXOR100::tDrevokFamilyDriver<tNoStorageTraits> {
public:
    nQXVUX100::tClass* getClass(std::int32_t&) const override { return nullptr; }
    nQXVUX100::tObject* ___VUXGetTObject() override { return this; }
};

// The load stops at the power-up states with the storage missing, keeps that report in its load
// failure pool, leaves the lines as they were and tears down to nothing.
TEST_F(tFamilyDigitalPoolsTest, WithoutCalibrationStorageTheLoadFailsAtThePowerupStatesAndTouchesNoLine) {
    plugIn(tBoardFamily::kQuenta, kQuentaPRAX);
    manager_ = std::make_unique<tRecordingResourceManager>();
    auto driver = newObject<tNoStorageQuentaDriver>();
    ASSERT_NE(driver, nullptr);
    driver_ = driver.get();
    tStatus2 status;
    driver_->initialize(boardGUID(), kFamilyBoardNumber, status);
    ASSERT_EQ(reportOf(status), kClean);
    load(status);
    const tReport missing{-50004, "qxkavr/kdx3/dio/tZenkProgPowerupPrimitive",
                          nQXVEXOR100::tZenkProgPowerupPrimitive::kReadWithoutStorageLine};
    EXPECT_EQ(reportOf(status), missing);
    EXPECT_EQ(driver->isLoaded(), 0u);
    ASSERT_NE(driver->getLoadFailurePool(), nullptr);
    EXPECT_EQ(driver->getLoadFailurePool()->getCode(), -50004);
    tQuentaFamilyDevice* const board = driver->getDevice();
    ASSERT_NE(board, nullptr);
    tStatus2 lines;
    nQXKDX3100::tDO* const dout = board->kdx3Bus()->getDO(0, lines);
    nQXKDX3100::tTriggers* const triggers = board->kdx3Bus()->getTriggers(0, lines);
    ASSERT_EQ(reportOf(lines), kClean);
    EXPECT_EQ(dout->DIO_Direction_Register.shadow, 0u);
    EXPECT_EQ(triggers->PFI_Direction_Register.shadow, 0u);
    tStatus2 teardown;
    operation(tVexorDriver::kOpTearDown, teardown);
    EXPECT_EQ(reportOf(teardown), kClean);
    EXPECT_EQ(qxbench::resourceRegistrations(), 0u);
    driver_ = nullptr;
}

}  // namespace
}  // namespace qxtest::driver
