// The immediate digital supervisors of the static port and the PFI lines over a recording port
// primitive and write redirector: the commit of each line mode, the line commands, the reservation
// of lines by mask with its refusals and roll-backs, and the PFI terminals.
#include "immedDigFixture.h"

#include "qxyorrel/status/tDeviceGUIDStatusDescriptionISRSafe.h"
#include "source/qxkavr/cdio/tCDIOImmedDigSupervisor.h"
#include "source/qxkavr/kdx3/cdio/tKDX3CDIOImmedDigSupervisor.h"
#include "source/qxkavr/kdx3/dio/tKDX3PFIDigSupervisor.h"
#include "support/tAllocationFaultWalk.h"
#include "support/tLoadedModuleTest.h"
#include "broker/objectHelpers.h"

#include <qx/gox/terminalRegistry.h>
#include <qx/ven/iControlParameterBlock.h>

#include <cstring>
#include <functional>
#include <memory>
#include <utility>

namespace {

using namespace qxtest;
using nQXVEXOR100::tCDIOImmedDigSupervisor;
using nQXVEXOR100::tKDX3CDIOImmedDigSupervisor;
using nQXVEXOR100::tKDX3PFIDigSupervisor;
using tLines = nQXWOF110::tImmedDigSup::tLineConfiguration;

constexpr const char* kCDIOFile = "qxkavr/cdio/tCDIOImmedDigSupervisor";
constexpr const char* kKDX3File = "qxkavr/kdx3/cdio/tKDX3CDIOImmedDigSupervisor";

// The task of the commit table: lines 0x0F, of which 0x03 are active; the presets reach outside the
// task (0x30, 0x10) so that a write of lines other tasks hold shows.
constexpr std::uint32_t kTaskLines = 0x0F;
constexpr std::uint32_t kActive = 0x03;
constexpr std::uint32_t kPresetValue = 0x0A;
constexpr std::uint32_t kPresetMask = 0x36;
constexpr std::uint32_t kPresetLines = 0x1C;

class tImmedDigSupervisorTest : public tImmedDigFixture {
protected:
    template <class T> tObjectPointer<T> make() {
        auto supervisor = newObject<T>();
        EXPECT_NE(supervisor, nullptr);
        return supervisor;
    }
    void reserved(nQXWOF110::tImmedDigSup& supervisor, const char* resource, std::uint32_t lineMask,
                  const tLines& lines) {
        prepare(supervisor, resource, lineMask, lines);
        tStatus2 s;
        supervisor.reserve(s);
        ASSERT_EQ(reportOf(s), kClean);
        log.clear();
    }
    // The pool the device's resource of the name is reserved from, in place of the fixture's; the test
    // unregisters it again before the pool goes.
    void registeredInstead(const char* name, nQXVEN100::iLeafResourcePool* pool) {
        tStatus2 s;
        qxbench::libraryResourceManager().unregisterResource(identifierOf(name), s, 0);
        qxbench::libraryResourceManager().registerResource(identifierOf(name), pool, s);
        ASSERT_EQ(reportOf(s), kClean);
    }
    static void command(nQXWOF110::tImmedDigSup& supervisor, std::uint32_t code, std::uint32_t mask, std::size_t size,
                        tStatus2& s) {
        std::uint8_t bytes[8] = {};
        std::memcpy(bytes, &mask, sizeof mask);
        nQXVEN100::tControlParameterBlock block(bytes, size);
        supervisor.control(code, &block, nullptr, s);
    }
};

// ---- Commit ---------------------------------------------------------------------------------------

// What a commit sends, per supervisor, for one line mode and preset choice. The plain port
// supervisor writes the read-back merged with the presets to presetLines (mode 1) or to the task
// (mode 7); the KDX3 one captures the inputs and writes the preset, on the task's lines only.
struct tCommitCase {
    std::int32_t mode;
    std::uint32_t presetLines;
    std::uint32_t presetMask;
    tCallLog cdio;
    tCallLog kdx3;
};

const std::string kInactiveToInput = hexCall("redir.dir", kTaskLines & ~kActive, 0);
const std::string kInactiveToMode6 = hexCall("redir.dir", kTaskLines & ~kActive, 6);
std::string activeTo(std::int32_t mode) { return hexCall("redir.dir", kActive, mode); }
// The read-back 0x05 merged with the preset: (0x36 & 0x0A) | (~0x36 & 0x05) = 0x03.
constexpr std::uint32_t kMerged = 0x03;
constexpr std::uint32_t kReadBack = tRecordingPortPrimitive::kLevels & kTaskLines;
const std::string kRead = hexCall("prim.read", kTaskLines, 0);
const std::string kKDX3Preset1 = hexCall("prim.write", kPresetMask& kTaskLines, kPresetValue);
const std::string kKDX3Preset7 = hexCall("redir.write", kPresetMask& kTaskLines, kPresetValue);
const std::string kKDX3NoPreset1 = hexCall("prim.write", 0, kPresetValue);
const std::string kKDX3NoPreset7 = hexCall("redir.write", 0, kPresetValue);

const tCommitCase kCommitCases[] = {
    {0, 0, 0, {kInactiveToInput}, {kInactiveToInput}},
    {0, kPresetLines, kPresetMask, {kInactiveToInput}, {kInactiveToInput}},
    {6, 0, 0, {kInactiveToMode6}, {kInactiveToMode6}},
    {6, kPresetLines, kPresetMask, {kInactiveToMode6}, {kInactiveToMode6}},
    {1, 0, 0, {kInactiveToInput, activeTo(1)}, {kInactiveToInput, "prim.capture", kKDX3NoPreset1, activeTo(1)}},
    {1,
     0,
     kPresetMask,
     {kInactiveToInput, activeTo(1)},
     {kInactiveToInput, "prim.capture", kKDX3Preset1, activeTo(1)}},
    {1,
     kPresetLines,
     0,
     {kInactiveToInput, kRead, hexCall("prim.write", kPresetLines& kTaskLines, kReadBack), activeTo(1)},
     {kInactiveToInput, "prim.capture", kKDX3NoPreset1, activeTo(1)}},
    {1,
     kPresetLines,
     kPresetMask,
     {kInactiveToInput, kRead, hexCall("prim.write", kPresetLines& kTaskLines, kMerged), activeTo(1)},
     {kInactiveToInput, "prim.capture", kKDX3Preset1, activeTo(1)}},
    {7, 0, 0, {kInactiveToInput, activeTo(7)}, {kInactiveToInput, "prim.capture", kKDX3NoPreset7, activeTo(7)}},
    {7,
     0,
     kPresetMask,
     {kInactiveToInput, activeTo(7)},
     {kInactiveToInput, "prim.capture", kKDX3Preset7, activeTo(7)}},
    {7,
     kPresetLines,
     0,
     {kInactiveToInput, kRead, hexCall("redir.write", kTaskLines, kReadBack), activeTo(7)},
     {kInactiveToInput, "prim.capture", kKDX3NoPreset7, activeTo(7)}},
    {7,
     kPresetLines,
     kPresetMask,
     {kInactiveToInput, kRead, hexCall("redir.write", kTaskLines, kMerged), activeTo(7)},
     {kInactiveToInput, "prim.capture", kKDX3Preset7, activeTo(7)}},
};

TEST_F(tImmedDigSupervisorTest, CommitConfiguresTheTaskLinesOfEachLineModeThroughTheRedirector) {
    for (const tCommitCase& c : kCommitCases) {
        for (const std::int32_t passive : {0, 1}) {
            SCOPED_TRACE("mode " + std::to_string(c.mode) + " presetLines " + std::to_string(c.presetLines) +
                         " presetMask " + std::to_string(c.presetMask) + " passive " + std::to_string(passive));
            const tLines lines{c.presetMask, kPresetValue, c.presetLines, c.mode, kActive, passive};
            {
                auto plain = make<tCDIOImmedDigSupervisor>();
                reserved(*plain, nQXWOF100::kImmedDigPrimName, kTaskLines, lines);
                tStatus2 s;
                plain->control(1, nullptr, nullptr, s);
                EXPECT_EQ(reportOf(s), kClean);
                EXPECT_EQ(log, passive ? tCallLog{} : c.cdio);
                EXPECT_EQ(plain->getState(), 3);
                plain->unreserve(s);
            }
            {
                auto kdx3 = make<tKDX3CDIOImmedDigSupervisor>();
                reserved(*kdx3, "KDX3ImmedDigPrim", kTaskLines, lines);
                tStatus2 s;
                kdx3->control(1, nullptr, nullptr, s);
                EXPECT_EQ(reportOf(s), kClean);
                EXPECT_EQ(log, passive ? tCallLog{} : c.kdx3);
                EXPECT_EQ(kdx3->getState(), 3);
                kdx3->unreserve(s);
            }
            EXPECT_EQ(qxbench::resourceReservations(), 0u);
        }
    }
}

// Without the reservation a commit has no lines to configure; a passive one still commits.
TEST_F(tImmedDigSupervisorTest, CommitWithoutPrimitiveOrRedirectorIsRefusedAndKeepsTheState) {
    auto plain = make<tCDIOImmedDigSupervisor>();
    auto kdx3 = make<tKDX3CDIOImmedDigSupervisor>();
    const tLines lines{0, 0, 0, 1, kActive, 0};
    prepare(*plain, nQXWOF100::kImmedDigPrimName, kTaskLines, lines);
    prepare(*kdx3, "KDX3ImmedDigPrim", kTaskLines, lines);
    tStatus2 a, b;
    plain->control(1, nullptr, nullptr, a);
    kdx3->control(1, nullptr, nullptr, b);
    expectReport(a, -50150, kCDIOFile, 223);
    expectReport(b, -50150, kKDX3File, 239);
    EXPECT_EQ(plain->getState(), 1);
    EXPECT_EQ(kdx3->getState(), 1);
    EXPECT_TRUE(log.empty());
}

// ---- Commands 256, 257 and uncommit ----------------------------------------------------------------

TEST_F(tImmedDigSupervisorTest, LineCommandsMoveTheTaskLinesInAndOutOfTheLineMode) {
    auto kdx3 = make<tKDX3CDIOImmedDigSupervisor>();
    reserved(*kdx3, "KDX3ImmedDigPrim", 0x03, tLines{0, 0, 0, 1, 0x03, 0});
    tStatus2 s;
    command(*kdx3, 256, 0x0F, 4, s);
    EXPECT_EQ(reportOf(s), kClean);
    EXPECT_EQ(kdx3->getActiveLines(), 0u);
    EXPECT_EQ(log, (tCallLog{hexCall("redir.dir", 0x03, 0)}));
    log.clear();
    command(*kdx3, 257, 0xF0, 4, s);
    EXPECT_EQ(reportOf(s), kClean);
    EXPECT_EQ(kdx3->getActiveLines(), 0u);
    EXPECT_TRUE(log.empty()) << "no line of the mask belongs to the task";
    command(*kdx3, 257, 0x02, 4, s);
    EXPECT_EQ(kdx3->getActiveLines(), 0x02u);
    EXPECT_EQ(log, (tCallLog{hexCall("redir.dir", 0x02, 1)}));
    log.clear();
    kdx3->control(4, nullptr, nullptr, s);
    EXPECT_EQ(reportOf(s), kClean);
    EXPECT_EQ(kdx3->getState(), 2);
    EXPECT_TRUE(log.empty());
    kdx3->unreserve(s);
}

TEST_F(tImmedDigSupervisorTest, LineCommandsRefuseAMissingOrShortBlock) {
    struct tCase {
        std::uint32_t code;
        bool block;
        std::size_t size;
        std::int32_t expected;
        std::uint32_t line;
    };
    const tCase cases[] = {{256, false, 0, -50004, 317},
                           {256, true, 3, -50150, 323},
                           {257, false, 0, -50004, 353},
                           {257, true, 3, -50150, 359}};
    auto plain = make<tCDIOImmedDigSupervisor>();
    reserved(*plain, nQXWOF100::kImmedDigPrimName, 0x03, tLines{0, 0, 0, 1, 0x03, 0});
    for (const tCase& c : cases) {
        SCOPED_TRACE(c.code);
        tStatus2 s;
        if (c.block) command(*plain, c.code, 0x01, c.size, s);
        else plain->control(c.code, nullptr, nullptr, s);
        expectReport(s, c.expected, kCDIOFile, c.line);
        EXPECT_EQ(plain->getActiveLines(), 0x03u);
    }
    EXPECT_TRUE(log.empty());
    tStatus2 s;
    plain->unreserve(s);
    // Without the redirector a full block is refused as well.
    command(*plain, 256, 0x01, 4, s);
    expectReport(s, -50004, kCDIOFile, 317);
}

TEST_F(tImmedDigSupervisorTest, OtherControlCodesGoToTheBase) {
    auto plain = make<tCDIOImmedDigSupervisor>();
    reserved(*plain, nQXWOF100::kImmedDigPrimName, 0x03, tLines{0, 0, 0, 1, 0x03, 0});
    tStatus2 s;
    plain->control(9, nullptr, nullptr, s);
    EXPECT_EQ(reportOf(s), (tReport{-50256, "wof/tImmedDigSup", 151}));
    tStatus2 t;
    plain->unreserve(t);
}

// ---- Reservation ----------------------------------------------------------------------------------

TEST_F(tImmedDigSupervisorTest, KDX3ReserveTakesTheTaskLinesAndSetsTheModeParameters) {
    auto kdx3 = make<tKDX3CDIOImmedDigSupervisor>();
    settings.modeKind = 2;
    settings.modeValue = 5;
    settings.identifierKind = 9;
    reserved(*kdx3, "KDX3ImmedDigPrim", 0x0F, tLines{0, 0, 0, 7, 0x0F, 0});
    EXPECT_EQ(kdx3->getState(), 2);
    EXPECT_EQ(kdx3->getKDX3Primitive(), &primitive);
    EXPECT_EQ(kdx3->getWriteRedirector(), &redirector);
    EXPECT_EQ(strategy.getLinesHeld(), 0x0Fu);
    EXPECT_EQ(kdx3->getStaticIdentifier().word0, 0u);
    EXPECT_EQ(kdx3->getStaticIdentifier().word1, 9u);
    EXPECT_EQ(kdx3->getStaticIdentifier().owner, &owner);
    // A setSettings while reserved hands the mode parameters to the held primitive again.
    tStatus2 s;
    kdx3->setSettings(&settings, s);
    EXPECT_EQ(log, (tCallLog{hexCall("prim.width", 2, 5) + "7"}));
    kdx3->unreserve(s);
    EXPECT_EQ(reportOf(s), kClean);
    EXPECT_EQ(strategy.getLinesHeld(), 0u);
    EXPECT_EQ(qxbench::resourceReservations(), 0u);
    EXPECT_EQ(kdx3->getKDX3Primitive(), nullptr);
    EXPECT_EQ(kdx3->getWriteRedirector(), nullptr);
}

// New settings on an error status are not taken; those the primitive refuses keep the identifier.
TEST_F(tImmedDigSupervisorTest, KDX3SettingsRefusedOrOnAnErrorKeepTheModeAndTheIdentifier) {
    auto kdx3 = make<tKDX3CDIOImmedDigSupervisor>();
    settings.modeKind = 2;
    settings.modeValue = 5;
    settings.identifierKind = 9;
    reserved(*kdx3, "KDX3ImmedDigPrim", 0x0F, tLines{0, 0, 0, 7, 0x0F, 0});
    auto changed = settings;
    changed.modeKind = 3;
    changed.modeValue = 6;
    changed.identifierKind = 4;
    tStatus2 failed;
    failed.setCode(-7, "qxtest", "incoming", 1);
    kdx3->setSettings(&changed, failed);
    EXPECT_EQ(reportOf(failed), (tReport{-7, "incoming", 1}));
    EXPECT_EQ(kdx3->getModeKind(), 2u);
    EXPECT_EQ(kdx3->getModeValue(), 5u);
    EXPECT_EQ(kdx3->getStaticIdentifier().word1, 9u);
    EXPECT_EQ(log, tCallLog{});

    primitive.failSampleWidth = -50150;
    tStatus2 refused;
    kdx3->setSettings(&changed, refused);
    EXPECT_EQ(refused.getCode(), -50150);
    EXPECT_EQ(kdx3->getStaticIdentifier().word1, 9u);
    primitive.failSampleWidth = 0;
    tStatus2 s;
    kdx3->unreserve(s);
    EXPECT_EQ(reportOf(s), kClean);
}

TEST_F(tImmedDigSupervisorTest, KDX3ReserveRefusalsReachTheUserAsTheirCodesAndLeaveNothingHeld) {
    struct tCase {
        std::int32_t refusal;
        std::int32_t expected;
        std::uint32_t line;
        bool withDevice;
    };
    const tCase cases[] = {{-50103, -200587, 146, true},
                           {-200022, -200587, 146, true},
                           {-88708, -200324, 152, false},
                           {-50104, -50104, 1, false}};
    for (const tCase& c : cases) {
        SCOPED_TRACE(c.refusal);
        tRecordingResourceManager manager;
        manager.refuseReserve = c.refusal;
        auto kdx3 = make<tKDX3CDIOImmedDigSupervisor>();
        prepare(*kdx3, "KDX3ImmedDigPrim", 0x0F, tLines{0, 0, 0, 1, 0x0F, 0});
        tStatus2 s;
        kdx3->reserve(s);
        if (c.refusal == -50104) {
            EXPECT_EQ(reportOf(s), (tReport{-50104, "test/refusal", 1}));
        } else {
            expectReport(s, c.expected, kKDX3File, c.line);
        }
        if (c.withDevice) {
            ASSERT_NE(s.description, nullptr);
            const nQXYORREL_1_0::tDeviceGUIDStatusDescriptionISRSafe expected(deviceGUID());
            char got[256] = {}, want[256] = {};
            s.description->describe(got, sizeof got);
            expected.describe(want, sizeof want);
            EXPECT_STREQ(got, want);
        }
        EXPECT_EQ(kdx3->getKDX3Primitive(), nullptr);
        EXPECT_EQ(kdx3->getPrimitive(), nullptr);
        EXPECT_EQ(kdx3->getWriteRedirector(), nullptr);
        EXPECT_EQ(qxbench::resourceReservations(), 0u);
        EXPECT_EQ(strategy.getLinesHeld(), 0u);
    }
}

TEST_F(tImmedDigSupervisorTest, KDX3ReserveOfAnEmptyPoolIsRefusedAndReleased) {
    tPortPool empty{nullptr, &strategy, nullptr};
    registeredInstead("KDX3ImmedDigPrim", &empty);
    auto kdx3 = make<tKDX3CDIOImmedDigSupervisor>();
    prepare(*kdx3, "KDX3ImmedDigPrim", 0x0F, tLines{0, 0, 0, 1, 0x0F, 0});
    tStatus2 s;
    kdx3->reserve(s);
    expectReport(s, -224629, kKDX3File, 111);
    EXPECT_EQ(kdx3->getKDX3Primitive(), nullptr);
    EXPECT_EQ(kdx3->getWriteRedirector(), nullptr);
    EXPECT_EQ(qxbench::resourceReservations(), 0u);
    EXPECT_EQ(strategy.getLinesHeld(), 0u);
    tStatus2 t;
    qxbench::libraryResourceManager().unregisterResource(identifierOf("KDX3ImmedDigPrim"), t, 0);
}

// A manager that answers no pool without a report, and a pool whose resource is no KDX3 port
// primitive: each is refused with its own code, and nothing stays held.
TEST_F(tImmedDigSupervisorTest, KDX3ReserveOfNoPoolOrAForeignPrimitiveIsRefusedAndGivesTheLinesBack) {
    class tNoPoolManager : public tRecordingResourceManager {
    public:
        nQXVEN100::iLeafResourcePool* reserve(const nQXVEN100::iResourceIdentifier&, nQXVEN100::iSupervisorOwner*,
                                              tStatus2&) override {
            return nullptr;
        }
    };
    // Its class identity answers no cast, the port primitive's included.
    class tForeignPrimitive : public tRecordingPortPrimitive {
    public:
        using tRecordingPortPrimitive::tRecordingPortPrimitive;
        void* ___TEXHUNDynamicCast(void* const*) override { return nullptr; }
        const void* ___TEXHUNDynamicCast(void* const*) const override { return nullptr; }
    };
    tForeignPrimitive foreign{log};
    tPortPool foreignPool{&foreign, &strategy, nullptr};
    for (const bool noPool : {true, false}) {
        SCOPED_TRACE(noPool ? "no pool" : "foreign primitive");
        std::unique_ptr<tNoPoolManager> manager;
        tStatus2 s;
        if (noPool) {
            manager = std::make_unique<tNoPoolManager>();
        } else {
            registeredInstead("KDX3ImmedDigPrim", &foreignPool);
        }
        auto kdx3 = make<tKDX3CDIOImmedDigSupervisor>();
        prepare(*kdx3, "KDX3ImmedDigPrim", 0x0F, tLines{0, 0, 0, 1, 0x0F, 0});
        kdx3->reserve(s);
        if (noPool) expectReport(s, -50004, kKDX3File, 104);
        else EXPECT_EQ(s.getCode(), -89000);
        EXPECT_NE(kdx3->getState(), 3);
        EXPECT_EQ(kdx3->getKDX3Primitive(), nullptr);
        EXPECT_EQ(kdx3->getPrimitive(), nullptr);
        EXPECT_EQ(kdx3->getWriteRedirector(), nullptr);
        EXPECT_EQ(qxbench::resourceReservations(), 0u);
        EXPECT_EQ(strategy.getLinesHeld(), 0u);
    }
    tStatus2 t;
    qxbench::libraryResourceManager().unregisterResource(identifierOf("KDX3ImmedDigPrim"), t, 0);
}

// A reserve with an error already in the status reaches nothing, also when that error is one of the
// refusals the reserve translates: the caller's report stays and what is held stays held.
TEST_F(tImmedDigSupervisorTest, KDX3ReserveWithAnIncomingErrorChangesNothing) {
    auto kdx3 = make<tKDX3CDIOImmedDigSupervisor>();
    reserved(*kdx3, "KDX3ImmedDigPrim", 0x0F, tLines{0, 0, 0, 1, 0x0F, 0});
    for (const std::int32_t incoming : {-50103, -200022, -88708, -7}) {
        SCOPED_TRACE(incoming);
        tStatus2 s;
        s.setCode(incoming, "qxtest", "incoming", 1);
        kdx3->reserve(s);
        EXPECT_EQ(reportOf(s), (tReport{incoming, "incoming", 1}));
        EXPECT_EQ(kdx3->getState(), 2);
        EXPECT_EQ(kdx3->getKDX3Primitive(), &primitive);
        EXPECT_EQ(kdx3->getWriteRedirector(), &redirector);
        EXPECT_EQ(strategy.getLinesHeld(), 0x0Fu);
        EXPECT_EQ(log, tCallLog{});
    }
    tStatus2 s;
    kdx3->unreserve(s);
    EXPECT_EQ(reportOf(s), kClean);
    EXPECT_EQ(strategy.getLinesHeld(), 0u);
    EXPECT_EQ(qxbench::resourceReservations(), 0u);
}

// A later failure (here the mode parameters) gives the lines and the redirector back.
TEST_F(tImmedDigSupervisorTest, KDX3ReserveFailingAfterTheLinesGivesEverythingBack) {
    primitive.failSampleWidth = -50150;
    auto kdx3 = make<tKDX3CDIOImmedDigSupervisor>();
    prepare(*kdx3, "KDX3ImmedDigPrim", 0x0F, tLines{0, 0, 0, 1, 0x0F, 0});
    tStatus2 s;
    kdx3->reserve(s);
    EXPECT_EQ(s.getCode(), -50150);
    EXPECT_EQ(kdx3->getState(), 1);
    EXPECT_EQ(kdx3->getWriteRedirector(), nullptr);
    EXPECT_EQ(qxbench::resourceReservations(), 0u);
    EXPECT_EQ(strategy.getLinesHeld(), 0u);
}

// Change detection reads the task's lines through the readable face: the line word of the held
// primitive, from the asked byte on, never more than the caller's room; nothing while none is held.
TEST_F(tImmedDigSupervisorTest, TheReadableFaceReadsTheHeldPrimitivesLineWord) {
    auto kdx3 = make<tKDX3CDIOImmedDigSupervisor>();
    tStatus2 none;
    EXPECT_EQ(kdx3->getReadablePrimitive(none), nullptr);
    reserved(*kdx3, "KDX3ImmedDigPrim", 0x0F, tLines{0, 0, 0, 0, 0x0F, 0});
    tStatus2 s;
    nQXWOF100::iDigReadablePrim* readable = kdx3->getReadablePrimitive(s);
    ASSERT_NE(readable, nullptr);
    struct tCase {
        std::uint32_t offset, size, count;
        std::uint8_t first;
    };
    for (const tCase c : {tCase{0, 4, 4, 0xC5}, tCase{0, 1, 1, 0xC5}, tCase{1, 8, 3, 0x00}, tCase{4, 4, 0, 0xEE}}) {
        std::uint8_t sample[8];
        std::memset(sample, 0xEE, sizeof sample);
        std::uint32_t count = 99;
        readable->readSample(c.offset, sample, c.size, 0, &count, s);
        EXPECT_EQ(reportOf(s), kClean);
        EXPECT_EQ(count, c.count) << c.offset << "/" << c.size;
        EXPECT_EQ(sample[0], c.first) << c.offset << "/" << c.size;
        EXPECT_EQ(sample[c.count], 0xEE) << "past the bytes it took";
    }
    kdx3->unreserve(s);
    EXPECT_EQ(kdx3->getReadablePrimitive(s), nullptr);
}

TEST_F(tImmedDigSupervisorTest, TwoSupervisorsOnOverlappingPortLines) {
    auto first = make<tKDX3CDIOImmedDigSupervisor>();
    auto second = make<tKDX3CDIOImmedDigSupervisor>();
    auto third = make<tKDX3CDIOImmedDigSupervisor>();
    reserved(*first, "KDX3ImmedDigPrim", 0x0F, tLines{0, 0, 0, 1, 0x0F, 0});
    prepare(*second, "KDX3ImmedDigPrim", 0x18, tLines{0, 0, 0, 1, 0x18, 0});
    prepare(*third, "KDX3ImmedDigPrim", 0xF0, tLines{0, 0, 0, 1, 0xF0, 0});
    tStatus2 s, t;
    second->reserve(s);
    expectReport(s, -200587, kKDX3File, 146);
    EXPECT_EQ(second->getWriteRedirector(), nullptr);
    third->reserve(t);
    EXPECT_EQ(reportOf(t), kClean) << "lines of their own";
    EXPECT_EQ(strategy.getLinesHeld(), 0xFFu);
    tStatus2 u;
    first->unreserve(u);
    third->unreserve(u);
    EXPECT_EQ(reportOf(u), kClean);
    EXPECT_EQ(qxbench::resourceReservations(), 0u);
}

// A redirector pool that is missing or empty gives the base's reservation back at once.
TEST_F(tImmedDigSupervisorTest, PlainReserveWithoutRedirectorGivesTheLinesBack) {
    tRedirectorPool empty{nullptr};
    registeredInstead("ImmedDigWriteRedirector", &empty);
    auto plain = make<tCDIOImmedDigSupervisor>();
    prepare(*plain, nQXWOF100::kImmedDigPrimName, 0x0F, tLines{0, 0, 0, 1, 0x0F, 0});
    tStatus2 s;
    plain->reserve(s);
    expectReport(s, -88708, kCDIOFile, 131);
    EXPECT_EQ(plain->getPrimitive(), nullptr);
    EXPECT_FALSE(plain->holdsReservation());
    EXPECT_EQ(qxbench::resourceReservations(), 0u);
    EXPECT_EQ(strategy.getLinesHeld(), 0u);
    tStatus2 t;
    qxbench::libraryResourceManager().unregisterResource(identifierOf("ImmedDigWriteRedirector"), t, 0);
}

TEST_F(tImmedDigSupervisorTest, SettingsOfAnotherClassAreRefused) {
    auto kdx3 = make<tKDX3CDIOImmedDigSupervisor>();
    tStatus2 s;
    kdx3->setSettings(nullptr, s);
    EXPECT_EQ(reportOf(s), (tReport{-89000, "", 0}));
}

// ---- PFI terminals --------------------------------------------------------------------------------

TEST_F(tImmedDigSupervisorTest, PFIReserveHoldsEachLineAsATerminalAndRollsBackARefusal) {
    auto pfi = make<tKDX3PFIDigSupervisor>();
    reserved(*pfi, nQXWOF100::kImmedDigPrimName, 0x0005, tLines{0, 0, 0, 1, 0x0005, 0});
    EXPECT_TRUE(qxbench::isTerminalReserved(deviceGUID(), "PFI0"));
    EXPECT_TRUE(qxbench::isTerminalReserved(deviceGUID(), "PFI2"));
    EXPECT_EQ(qxbench::reservedTerminals(), 2u);
    tStatus2 s;
    pfi->unreserve(s);
    EXPECT_EQ(reportOf(s), kClean);
    EXPECT_EQ(qxbench::reservedTerminals(), 0u);
    EXPECT_EQ(qxbench::resourceReservations(), 0u);

    // "PFI2" held elsewhere: "PFI0" goes back, the base's lines too, and the report names "PFI2".
    nQXGOX100::reserveTerminal(deviceGUID(), "PFI2", s);
    pfi->reserve(s);
    expectReport(s, -200022, "qxkavr/kdx3/dio/tKDX3PFIDigReserver", 75);
    ASSERT_NE(s.description, nullptr);
    char text[512] = {};
    s.description->describe(text, sizeof text);
    EXPECT_NE(std::strstr(text, "PFI2"), nullptr) << text;
    EXPECT_FALSE(qxbench::isTerminalReserved(deviceGUID(), "PFI0"));
    EXPECT_EQ(qxbench::resourceReservations(), 0u);
    EXPECT_EQ(pfi->getPrimitive(), nullptr);
    // The unreserve that follows leaves the other user's terminal alone.
    tStatus2 t;
    pfi->unreserve(t);
    EXPECT_TRUE(qxbench::isTerminalReserved(deviceGUID(), "PFI2"));
    nQXGOX100::releaseTerminal(deviceGUID(), "PFI2", t);
    EXPECT_EQ(reportOf(t), kClean);
}

TEST_F(tImmedDigSupervisorTest, PassivePFIReaderHoldsNoTerminal) {
    auto pfi = make<tKDX3PFIDigSupervisor>();
    reserved(*pfi, nQXWOF100::kImmedDigPrimName, 0x0005, tLines{0, 0, 0, 0, 0x0005, 1});
    EXPECT_EQ(qxbench::reservedTerminals(), 0u);
    EXPECT_EQ(qxbench::resourceReservations(), 1u);
    tStatus2 s;
    pfi->unreserve(s);
    EXPECT_EQ(reportOf(s), kClean);
    EXPECT_EQ(qxbench::resourceReservations(), 0u);
}

// ---- Allocation failures --------------------------------------------------------------------------

TEST_F(tImmedDigSupervisorTest, AllocationFailuresInReserveAndCommitLeaveNothingHeld) {
    struct tCase {
        const char* name;
        const char* resource;
        std::function<tObjectPointer<nQXWOF110::tImmedDigSup>()> make;
    };
    const tCase cases[] = {
        {"plain", nQXWOF100::kImmedDigPrimName,
         [] { return tObjectPointer<nQXWOF110::tImmedDigSup>(newObject<tCDIOImmedDigSupervisor>().release()); }},
        {"kdx3", "KDX3ImmedDigPrim",
         [] { return tObjectPointer<nQXWOF110::tImmedDigSup>(newObject<tKDX3CDIOImmedDigSupervisor>().release()); }},
        {"pfi", nQXWOF100::kImmedDigPrimName,
         [] { return tObjectPointer<nQXWOF110::tImmedDigSup>(newObject<tKDX3PFIDigSupervisor>().release()); }},
    };
    for (const tCase& c : cases) {
        SCOPED_TRACE(c.name);
        auto supervisor = c.make();
        ASSERT_NE(supervisor, nullptr);
        prepare(*supervisor, c.resource, 0x05, tLines{0x01, 0x01, 0x01, 1, 0x05, 0});
        tAllocationFaultWalk walk;
        while (walk.next()) {
            SCOPED_TRACE(walk.step());
            tStatus2 s;
            supervisor->reserve(s);
            supervisor->control(1, nullptr, nullptr, s);
            if (!walk.struck()) {
                EXPECT_EQ(reportOf(s), kClean);
                EXPECT_EQ(supervisor->getState(), 3);
                tStatus2 u;
                supervisor->unreserve(u);
                EXPECT_EQ(reportOf(u), kClean);
                break;
            }
            const std::int32_t code = s.getCode();
            EXPECT_TRUE(code == -50352 || code == -200022) << code;
            EXPECT_NE(supervisor->getState(), 3);
            tStatus2 u;
            supervisor->unreserve(u);
            EXPECT_EQ(qxbench::resourceReservations(), 0u);
            EXPECT_EQ(qxbench::reservedTerminals(), 0u);
            EXPECT_EQ(strategy.getLinesHeld(), 0u);
        }
        EXPECT_GT(walk.failures(), 0u);
    }
}

}  // namespace

namespace {

// As the framework makes them by name: each reaches the supervisor interface and the readable-lines
// interface change detection links through, and goes back to the allocator.
class tImmedDigSupervisorBrokerTest : public qxtest::tLoadedModuleTest {};

TEST_F(tImmedDigSupervisorBrokerTest, EachClassIsMadeByItsName) {
    for (const char* name : {"nQXVEXOR100::tCDIOImmedDigSupervisor", "nQXVEXOR100::tKDX3CDIOImmedDigSupervisor",
                             "nQXVEXOR100::tKDX3PFIDigSupervisor"}) {
        SCOPED_TRACE(name);
        std::int32_t code = 0;
        auto* made = nQXVUX100::createObject<nQXVUX100::tObject>(name, code);
        ASSERT_NE(made, nullptr);
        EXPECT_EQ(code, 0);
        EXPECT_NE(made->___TEXHUNDynamicCast(&nQXVEN100::iPrimitiveSupervisor::___classID), nullptr);
        EXPECT_NE(made->___TEXHUNDynamicCast(&nQXWOF100::iDigReadablePrimSup::___classID), nullptr);
        EXPECT_NE(made->___TEXHUNDynamicCast(&nQXWOF110::tImmedDigSup::___classID), nullptr);
        nQXVUX100::destroyObject(made, code);
        EXPECT_EQ(code, 0);
    }
}

// In line mode 0 only the passive reader goes without terminals: an active task holds its lines.
TEST_F(tImmedDigSupervisorTest, AnActivePFITaskInLineModeZeroHoldsItsTerminals) {
    auto pfi = make<tKDX3PFIDigSupervisor>();
    reserved(*pfi, nQXWOF100::kImmedDigPrimName, 0x0005, tLines{0, 0, 0, 0, 0x0005, 0});
    EXPECT_TRUE(qxbench::isTerminalReserved(deviceGUID(), "PFI0"));
    EXPECT_TRUE(qxbench::isTerminalReserved(deviceGUID(), "PFI2"));
    EXPECT_EQ(qxbench::reservedTerminals(), 2u);
    tStatus2 s;
    pfi->unreserve(s);
    EXPECT_EQ(reportOf(s), kClean);
    EXPECT_EQ(qxbench::reservedTerminals(), 0u);
    EXPECT_EQ(qxbench::resourceReservations(), 0u);
}

// A pool of another class under the name a reserve looks up (the KDX3 port, the plain supervisor's
// redirector) is -89000: what was reserved goes back, and the supervisor holds nothing.
TEST_F(tImmedDigSupervisorTest, APoolOfAnotherClassUnderTheNameIsRefusedAndNothingStaysHeld) {
    nQXVEXOR100::tInfiniteResourcePool<nQXVEXOP100::iKDX3ImmedDigPrim*> portsNotRedirectors{&primitive};
    tRedirectorPool redirectorsNotPorts{&redirector};
    {
        SCOPED_TRACE("KDX3 port");
        registeredInstead("KDX3ImmedDigPrim", &redirectorsNotPorts);
        auto kdx3 = make<tKDX3CDIOImmedDigSupervisor>();
        prepare(*kdx3, "KDX3ImmedDigPrim", 0x0F, tLines{0, 0, 0, 1, 0x0F, 0});
        tStatus2 s;
        kdx3->reserve(s);
        EXPECT_EQ(s.getCode(), -89000);
        EXPECT_NE(kdx3->getState(), 3);
        EXPECT_EQ(kdx3->getKDX3Primitive(), nullptr);
        EXPECT_EQ(kdx3->getPrimitive(), nullptr);
        EXPECT_EQ(kdx3->getWriteRedirector(), nullptr);
        EXPECT_EQ(qxbench::resourceReservations(), 0u);
        EXPECT_EQ(strategy.getLinesHeld(), 0u);
    }
    {
        SCOPED_TRACE("plain redirector");
        registeredInstead("ImmedDigWriteRedirector", &portsNotRedirectors);
        auto plain = make<tCDIOImmedDigSupervisor>();
        prepare(*plain, nQXWOF100::kImmedDigPrimName, 0x0F, tLines{0, 0, 0, 1, 0x0F, 0});
        tStatus2 s;
        plain->reserve(s);
        EXPECT_EQ(s.getCode(), -89000);
        EXPECT_EQ(plain->getPrimitive(), nullptr);
        EXPECT_EQ(plain->getWriteRedirector(), nullptr);
        EXPECT_FALSE(plain->holdsReservation());
        EXPECT_EQ(qxbench::resourceReservations(), 0u);
        EXPECT_EQ(strategy.getLinesHeld(), 0u);
    }
    tStatus2 t;
    for (const char* name : {"KDX3ImmedDigPrim", "ImmedDigWriteRedirector"})
        qxbench::libraryResourceManager().unregisterResource(identifierOf(name), t, 0);
}

// Until settings of its own class arrive the KDX3 supervisor's mode parameters are 0, and a reserve
// hands those to the port.
TEST_F(tImmedDigSupervisorTest, KDX3ModeParametersAreZeroUntilItsSettingsArrive) {
    auto kdx3 = make<tKDX3CDIOImmedDigSupervisor>();
    tStatus2 refused;
    kdx3->initialize(nullptr, &owner, refused);
    EXPECT_EQ(refused.getCode(), -89000);
    EXPECT_EQ(kdx3->getModeKind(), 0u);
    EXPECT_EQ(kdx3->getModeValue(), 0u);
    kdx3->setIdentifier(identifierOf("KDX3ImmedDigPrim"));
    kdx3->setLineConfiguration(tLines{0, 0, 0, 1, 0, 0});
    tStatus2 s;
    kdx3->reserve(s);
    EXPECT_EQ(reportOf(s), kClean);
    EXPECT_EQ(log, (tCallLog{hexCall("prim.width", 0, 0) + "1"}));
    kdx3->unreserve(s);
    EXPECT_EQ(reportOf(s), kClean);
    EXPECT_EQ(qxbench::resourceReservations(), 0u);
}

// A block long enough for the mask but without bytes behind it is refused like a short one, and
// neither the lines nor the port are touched.
TEST_F(tImmedDigSupervisorTest, LineCommandsRefuseABlockWithoutData) {
    auto plain = make<tCDIOImmedDigSupervisor>();
    reserved(*plain, nQXWOF100::kImmedDigPrimName, 0x03, tLines{0, 0, 0, 1, 0x01, 0});
    for (const auto& [code, line] : {std::pair<std::uint32_t, std::uint32_t>{256, 323}, {257, 359}}) {
        SCOPED_TRACE(code);
        nQXVEN100::tControlParameterBlock block(nullptr, 4);
        tStatus2 s;
        plain->control(code, &block, nullptr, s);
        expectReport(s, -50150, kCDIOFile, line);
        EXPECT_EQ(plain->getActiveLines(), 0x01u);
    }
    EXPECT_TRUE(log.empty());
    tStatus2 s;
    plain->unreserve(s);
    EXPECT_EQ(reportOf(s), kClean);
}

// KDX3 port settings whose class identity denies the digital library's settings they carry: the
// base refuses them with -89000, and the static identifier keeps what the accepted settings gave it.
// No port is held, so the refusal alone keeps the new identifier kind out.
TEST_F(tImmedDigSupervisorTest, KDX3SettingsTheBaseRefusesLeaveTheStaticIdentifierAlone) {
    class tPortOnlySettings : public nQXVEXOR100::tKDX3CDIOImmedDigSettings {
    public:
        void* ___TEXHUNDynamicCast(void* const* classID) override {
            return classID == &tKDX3CDIOImmedDigSettings::___classID ? this : nullptr;
        }
        const void* ___TEXHUNDynamicCast(void* const* classID) const override {
            return classID == &tKDX3CDIOImmedDigSettings::___classID ? this : nullptr;
        }
    };
    auto kdx3 = make<tKDX3CDIOImmedDigSupervisor>();
    settings.identifierKind = 9;
    prepare(*kdx3, "KDX3ImmedDigPrim", 0x0F, tLines{0, 0, 0, 7, 0x0F, 0});
    ASSERT_EQ(kdx3->getStaticIdentifier().word1, 9u);
    tPortOnlySettings refused;
    static_cast<nQXVEXOR100::tKDX3CDIOImmedDigSettings&>(refused) = settings;
    refused.identifierKind = 4;
    tStatus2 s;
    kdx3->setSettings(&refused, s);
    EXPECT_EQ(reportOf(s), (tReport{-89000, "", 0}));
    EXPECT_EQ(kdx3->getStaticIdentifier().word1, 9u);
}

// Unreserve gives back the base's reservation and the terminals each on a status of its own, and
// either one's refusal reaches the caller: a terminal the supervisor no longer holds because route
// registration has it since (the other terminal and the base's reservation still go back, the route
// keeps its own), and a manager that cannot be had (the terminals still go back).
TEST_F(tImmedDigSupervisorTest, PFIUnreserveReportsARefusedReleaseOfTheBaseOrOfATerminal) {
    auto& registry = nQXGOX210::terminalRegistry();
    {
        SCOPED_TRACE("a terminal no longer held");
        auto pfi = make<tKDX3PFIDigSupervisor>();
        reserved(*pfi, nQXWOF100::kImmedDigPrimName, 0x0005, tLines{0, 0, 0, 1, 0x0005, 0});
        ASSERT_EQ(qxbench::resourceReservations(), 1u);
        tStatus2 s;
        nQXGOX100::releaseTerminal(deviceGUID(), "PFI2", s);
        ASSERT_EQ(registry.reserve(deviceGUID(), "PFI2", nQXGOX210::tTerminalHolder::kRouteRegistration),
                  nQXGOX210::iTerminalRegistry::tResult::kDone);
        pfi->unreserve(s);
        EXPECT_EQ(reportOf(s), (tReport{-50150, "gox/terminalReservation", 89}));
        EXPECT_FALSE(qxbench::isTerminalReserved(deviceGUID(), "PFI0"));
        EXPECT_TRUE(qxbench::isTerminalReserved(deviceGUID(), "PFI2"));
        EXPECT_EQ(qxbench::reservedTerminals(), 1u);
        EXPECT_EQ(qxbench::resourceReservations(), 0u);
        EXPECT_EQ(pfi->getPrimitive(), nullptr);
        registry.releaseDevice(deviceGUID(), nQXGOX210::tTerminalHolder::kRouteRegistration);
        EXPECT_EQ(qxbench::reservedTerminals(), 0u);
    }
    {
        SCOPED_TRACE("base release refused");
        auto pfi = make<tKDX3PFIDigSupervisor>();
        reserved(*pfi, nQXWOF100::kImmedDigPrimName, 0x0005, tLines{0, 0, 0, 1, 0x0005, 0});
        qxbench::failResourceManager(-50352);
        tStatus2 s;
        pfi->unreserve(s);
        qxbench::failResourceManager(0);
        EXPECT_EQ(reportOf(s), (tReport{-50352, "ven/tResourceManager", 190}));
        EXPECT_EQ(pfi->getPrimitive(), nullptr);
        EXPECT_EQ(qxbench::reservedTerminals(), 0u);
        // The manager never heard of the release: dropping the pool drops the reservation.
        tStatus2 t;
        qxbench::libraryResourceManager().unregisterResource(identifierOf(nQXWOF100::kImmedDigPrimName), t, 0);
        EXPECT_EQ(reportOf(t), kClean);
        EXPECT_EQ(qxbench::resourceReservations(), 0u);
    }
}

// A redirector release the manager refuses (the reservation is gone already) reaches the caller of
// unreserve, and the base's lines are given back all the same.
TEST_F(tImmedDigSupervisorTest, ARefusedRedirectorReleaseReachesUnreserveAndTheLinesGoBack) {
    auto plain = make<tCDIOImmedDigSupervisor>();
    reserved(*plain, nQXWOF100::kImmedDigPrimName, 0x0F, tLines{0, 0, 0, 1, 0x0F, 0});
    ASSERT_NE(plain->getWriteRedirector(), nullptr);
    tStatus2 s;
    qxbench::libraryResourceManager().release(identifierOf("ImmedDigWriteRedirector"), &owner, s);
    ASSERT_EQ(reportOf(s), kClean);
    plain->unreserve(s);
    EXPECT_EQ(s.getCode(), nQXVEN100::kNotReservationHolder);
    EXPECT_EQ(plain->getWriteRedirector(), nullptr);
    EXPECT_EQ(plain->getPrimitive(), nullptr);
    EXPECT_FALSE(plain->holdsReservation());
    EXPECT_EQ(qxbench::resourceReservations(), 0u);
    EXPECT_EQ(strategy.getLinesHeld(), 0u);
}

// A reserve the base refuses (the lines are held already: -50103 at the strategy's line) leaves the
// reservation held as it was: the lines, the primitive, the redirector and the state stay, and
// unreserve gives them all back.
TEST_F(tImmedDigSupervisorTest, ARefusedSecondReserveKeepsTheFirstReservation) {
    auto plain = make<tCDIOImmedDigSupervisor>();
    reserved(*plain, nQXWOF100::kImmedDigPrimName, 0x0F, tLines{0, 0, 0, 1, 0x0F, 0});
    nQXHEJ100::iImmedDigPrim* const primitive = plain->getPrimitive();
    ASSERT_NE(primitive, nullptr);
    const std::int32_t state = plain->getState();
    const std::size_t reservations = qxbench::resourceReservations();
    tStatus2 s;
    plain->reserve(s);
    EXPECT_EQ(reportOf(s), (tReport{-50103, "gyb/tStaticDigitalMaskedReservationStrategy", 57}));
    EXPECT_EQ(plain->getPrimitive(), primitive);
    EXPECT_TRUE(plain->holdsReservation());
    EXPECT_NE(plain->getWriteRedirector(), nullptr);
    EXPECT_EQ(plain->getState(), state);
    EXPECT_EQ(qxbench::resourceReservations(), reservations);
    EXPECT_EQ(strategy.getLinesHeld(), 0x0Fu);
    tStatus2 u;
    plain->unreserve(u);
    EXPECT_EQ(reportOf(u), kClean);
    EXPECT_EQ(qxbench::resourceReservations(), 0u);
    EXPECT_EQ(strategy.getLinesHeld(), 0u);
}

}  // namespace
