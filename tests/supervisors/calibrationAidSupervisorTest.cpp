// The calibration PWM and temperature sensor supervisors over pools of one device: their own state
// word (forward steps only on a clean status, backward steps whatever happened), reservations that
// keep nothing when they yield no primitive, and the command 256 of each over its parameter blocks.
#include "source/qxkavr/cal/tCalPWMSupervisor.h"
#include "source/qxkavr/cal/tTemperatureSensorSupervisor.h"
#include "source/qxkavr/settings/tAnalogTriggerSettings.h"

#include "support/tAllocationFaultWalk.h"
#include "support/tEmptyHandedManager.h"
#include "support/tFrameworkSide.h"
#include "support/tLeakCheckedTest.h"
#include "support/tReport.h"
#include "support/tSupervisorPools.h"

#include <qx/ven/iControlParameterBlock.h>

#include <cstring>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

namespace qxtest {
namespace {

using nQXHLOG100::tStatus2;
using nQXVEXOR100::tCalPWMSupervisor;
using nQXVEXOR100::tTemperatureSensorSupervisor;
using tCalls = std::vector<std::string>;

constexpr std::int32_t kError = -7001;

void fail(tStatus2& status, std::int32_t code = kError) { status.setCode(code, "qxtest", "fake", 1); }

class tFakePWM : public nQXVEXOP100::iReferenceVoltagePrimitive {
public:
    void setValue(std::uint32_t value, tStatus2& status) override {
        if (status.isFatal()) return;
        values.push_back(value);
    }
    std::vector<std::uint32_t> values;
};

// A sensor that writes one reading; with onlyOne it accepts n = 1 only (else -50150).
class tFakeSensor : public nQXVEXOP100::iTemperatureSensorPrimitive {
public:
    bool read(std::int32_t* value, std::uint32_t n, tStatus2& status) override {
        if (status.isFatal()) return false;
        counts.push_back(n);
        if (failure != 0 || (onlyOne && n != 1)) {
            fail(status, failure != 0 ? failure : -50150);
            return false;
        }
        *value = reading;
        return true;
    }
    std::int32_t reading = 0x1234;
    std::int32_t failure = 0;
    bool onlyOne = true;
    std::vector<std::uint32_t> counts;
};

// What each supervisor is reserved from and commanded with.
template <class tSupervisor> struct tKind;
template <> struct tKind<tCalPWMSupervisor> {
    using tSettings = nQXVEXOR100::tCalPWMSettings;
    using tPrimitive = nQXVEXOP100::iReferenceVoltagePrimitive;
    using tFake = tFakePWM;
    static constexpr const char* kPool = "CalibrationPWM";
    static constexpr const char* kSource = "qxkavr/cal/tCalPWMSupervisor";
};
template <> struct tKind<tTemperatureSensorSupervisor> {
    using tSettings = nQXVEXOR100::tTemperatureSensorSettings;
    using tPrimitive = nQXVEXOP100::iTemperatureSensorPrimitive;
    using tFake = tFakeSensor;
    static constexpr const char* kPool = "TemperatureSensor";
    static constexpr const char* kSource = "qxkavr/cal/tTemperatureSensorSupervisor";
};

struct tOtherPrimitive {};

template <class tSupervisor> class tCalibrationAid : public tLeakCheckedTest {
protected:
    using K = tKind<tSupervisor>;
    using tPool = nQXVEXOR100::tSingularResourcePool<typename K::tPrimitive*>;

    void SetUp() override {
        tLeakCheckedTest::SetUp();
        pools_.emplace();
        pools_->add(K::kPool, 0, &pool_);
        pools_->add(K::kPool, 1, &otherClass_);
        pools_->add(K::kPool, 2, &empty_);
    }
    void TearDown() override {
        pools_.reset();
        tLeakCheckedTest::TearDown();
    }
    // Initialized on pool number, then linked.
    static typename K::tSettings settingsOf(std::uint32_t number) {
        typename K::tSettings settings;
        settings.primitiveIdentifier = tSupervisorPools::identifier(K::kPool, number);
        return settings;
    }
    void initialize(tSupervisor& supervisor, std::uint32_t number, tStatus2& status) {
        typename K::tSettings settings = settingsOf(number);
        supervisor.initialize(&settings, &owner_, status);
    }
    void bringUp(tSupervisor& supervisor, std::uint32_t number = 0) {
        tStatus2 status;
        initialize(supervisor, number, status);
        supervisor.link(map_, status);
        supervisor.reserve(status);
        supervisor.linkResources(status);
        ASSERT_EQ(reportOf(status), kClean);
    }
    tCalls calls() const { return pools_->manager.calls(); }

    typename K::tFake primitive_;
    tOtherPrimitive other_;
    tPool pool_{&primitive_};
    nQXVEXOR100::tSingularResourcePool<tOtherPrimitive*> otherClass_{&other_};
    tPool empty_{nullptr};
    std::optional<tSupervisorPools> pools_;
    tRecordingOwner owner_;
    tSupervisorMap map_;
    nQXVEXOR100::tAnalogTriggerSettings otherSettings_;
};

using tKinds = ::testing::Types<tCalPWMSupervisor, tTemperatureSensorSupervisor>;
TYPED_TEST_SUITE(tCalibrationAid, tKinds);

// The state word through the life cycle: each step with a clean or an error status in, the state
// after it. Forward steps move only on a clean status; backward steps and abort whatever came in.
TYPED_TEST(tCalibrationAid, TheStateWordMovesForwardOnlyOnACleanStatusAndBackWhateverCame) {
    TypeParam supervisor;
    EXPECT_EQ(supervisor.getState(), 0);
    enum tStep { kInit, kLink, kReserve, kLinkRes, kControl, kAbort, kUnlinkRes, kUnreserve, kUnlink };
    struct tCase {
        tStep step;
        bool errorIn;
        std::int32_t state;
    };
    const std::vector<tCase> cases = {
        {kInit, true, 0},       {kInit, false, 1},     {kLink, true, 1},      {kLink, false, 2},
        {kReserve, true, 2},    {kReserve, false, 3},  {kLinkRes, true, 3},   {kLinkRes, false, 4},
        {kControl, false, 4},   {kAbort, true, 4},     {kUnlinkRes, true, 3}, {kLinkRes, false, 4},
        {kUnlinkRes, false, 3}, {kUnreserve, true, 2}, {kUnlink, true, 1},
    };
    for (const tCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "step " << c.step << (c.errorIn ? " with an error" : ""));
        tStatus2 status;
        if (c.errorIn) fail(status);
        switch (c.step) {
        case kInit: this->initialize(supervisor, 0, status); break;
        case kLink: supervisor.link(this->map_, status); break;
        case kReserve: supervisor.reserve(status); break;
        case kLinkRes: supervisor.linkResources(status); break;
        case kControl: supervisor.control(1, nullptr, nullptr, status); break;
        case kAbort: supervisor.abort(status); break;
        case kUnlinkRes: supervisor.unlinkResources(status); break;
        case kUnreserve: supervisor.unreserve(status); break;
        case kUnlink: supervisor.unlink(status); break;
        }
        EXPECT_EQ(supervisor.getState(), c.state);
    }
    // The unreserve entered with an error still gave the reservation back.
    const std::string pool = TestFixture::K::kPool;
    EXPECT_EQ(this->calls(), (tCalls{"reserve " + pool + "/0 owner", "release " + pool + "/0 owner"}));
    EXPECT_EQ(qxbench::resourceReservations(), 0u);
}

// A reservation that yields no primitive is given back at once; the state stays and no primitive
// is held, and a later unreserve calls no manager.
TYPED_TEST(tCalibrationAid, AReservationWithoutAPrimitiveKeepsNothing) {
    struct tCase {
        const char* name;
        std::uint32_t number;
        std::int32_t managerFailure;
        tReport report;
        tCalls calls;
    };
    const std::string pool = TestFixture::K::kPool;
    const std::vector<tCase> cases = {
        {"a pool of another class",
         1,
         0,
         {-89000, "", 0},
         {"reserve " + pool + "/1 owner", "release " + pool + "/1 owner"}},
        {"a pool without a primitive",
         2,
         0,
         {-1, TestFixture::K::kSource, 180},
         {"reserve " + pool + "/2 owner", "release " + pool + "/2 owner"}},
        {"no pool", 9, 0, {-50104, "", 0}, {"reserve " + pool + "/9 owner -> -50104"}},
        {"no manager", 0, -50010, {-50010, "", 0}, {}},
        {"a manager that gives no pool and no error", 0, 0, {-50004, TestFixture::K::kSource, 170}, {}},
    };
    for (const tCase& c : cases) {
        SCOPED_TRACE(c.name);
        TypeParam supervisor;
        tStatus2 status;
        this->initialize(supervisor, c.number, status);
        supervisor.link(this->map_, status);
        this->pools_->manager.clearCalls();
        qxbench::failResourceManager(c.managerFailure);
        tEmptyHandedManager emptyHanded;
        if (c.report.code == -50004) qxbench::setResourceManager(&emptyHanded);
        supervisor.reserve(status);
        qxbench::setResourceManager(&this->pools_->manager);
        qxbench::failResourceManager(0);
        EXPECT_EQ(emptyHanded.releases, 0u) << "nothing was reserved to give back";
        EXPECT_EQ(reportOf(status).code, c.report.code);
        if (c.report.line != 0) expectReport(status, c.report.code, c.report.file.c_str(), c.report.line);
        EXPECT_EQ(supervisor.getState(), 2);
        EXPECT_EQ(supervisor.getPrimitive(), nullptr);
        EXPECT_EQ(this->calls(), c.calls);
        EXPECT_EQ(qxbench::resourceReservations(), 0u);
        this->pools_->manager.clearCalls();
        tStatus2 teardown;
        supervisor.unreserve(teardown);
        EXPECT_EQ(this->calls(), tCalls{});
        EXPECT_EQ(supervisor.getState(), 2);
    }
}

// Unreserve gives the reservation back on a clean status; a manager that cannot be had is reported,
// and the primitive is forgotten and the state steps down all the same.
TYPED_TEST(tCalibrationAid, UnreserveReportsAMissingManagerAndStillStepsDown) {
    for (const std::int32_t failure : {0, -50010}) {
        SCOPED_TRACE(failure);
        TypeParam supervisor;
        this->bringUp(supervisor);
        tStatus2 status;
        supervisor.unlinkResources(status);
        this->pools_->manager.clearCalls();
        qxbench::failResourceManager(failure);
        supervisor.unreserve(status);
        qxbench::failResourceManager(0);
        EXPECT_EQ(status.getCode(), failure);
        EXPECT_EQ(supervisor.getPrimitive(), nullptr);
        EXPECT_EQ(supervisor.getState(), 2);
        const std::string pool = TestFixture::K::kPool;
        EXPECT_EQ(this->calls(), failure == 0 ? tCalls{"release " + pool + "/0 owner"} : tCalls{});
        if (failure != 0) {
            tStatus2 cleanup;
            this->pools_->manager.release(tSupervisorPools::identifier(TestFixture::K::kPool, 0), &this->owner_,
                                          cleanup);
        }
        EXPECT_EQ(qxbench::resourceReservations(), 0u);
    }
}

// The settings: initialize takes the identifier, a later setSettings replaces only the copy; a
// settings object of another class or none is refused with the bare -89000, in place of what the
// status held, and changes nothing.
TYPED_TEST(tCalibrationAid, TheIdentifierComesFromInitializeAlone) {
    TypeParam supervisor;
    tStatus2 status;
    this->initialize(supervisor, 0, status);
    typename TestFixture::K::tSettings later;
    later.primitiveIdentifier = tSupervisorPools::identifier(TestFixture::K::kPool, 2);
    supervisor.setSettings(&later, status);
    EXPECT_EQ(reportOf(status), kClean);
    EXPECT_EQ(supervisor.getSettings().primitiveIdentifier.getNumber(), 2u);
    EXPECT_EQ(supervisor.getIdentifier().getNumber(), 0u);
    supervisor.reserve(status);
    EXPECT_EQ(supervisor.getPrimitive(), &this->primitive_);

    for (nQXVEN100::iPrimitiveSettings* wrong :
         {static_cast<nQXVEN100::iPrimitiveSettings*>(nullptr),
          static_cast<nQXVEN100::iPrimitiveSettings*>(&this->otherSettings_)}) {
        tStatus2 refused;
        supervisor.setSettings(wrong, refused);
        EXPECT_EQ(reportOf(refused), (tReport{-89000, "", 0}));
        EXPECT_EQ(supervisor.getSettings().primitiveIdentifier.getNumber(), 2u);
    }
    // The refusal takes the place of a warning the status held, location and all.
    tStatus2 warned;
    warned.setCode(+7, "qxtest", "warning", 3);
    supervisor.setSettings(&this->otherSettings_, warned);
    EXPECT_EQ(reportOf(warned), (tReport{-89000, "", 0}));
    tStatus2 teardown;
    supervisor.unreserve(teardown);
}


// Initialize with settings of another class is refused before anything is taken; settings given on
// an error status leave the copy.
TYPED_TEST(tCalibrationAid, OtherSettingsAtInitializeAndAnErrorAtSetSettingsChangeNothing) {
    TypeParam supervisor;
    tStatus2 refused;
    supervisor.initialize(&this->otherSettings_, &this->owner_, refused);
    EXPECT_EQ(reportOf(refused), (tReport{-89000, "", 0}));
    EXPECT_EQ(supervisor.getOwner(), &this->owner_);
    EXPECT_EQ(supervisor.getState(), 0);
    tStatus2 status;
    this->initialize(supervisor, 0, status);
    typename TestFixture::K::tSettings later;
    later.primitiveIdentifier = tSupervisorPools::identifier(TestFixture::K::kPool, 2);
    tStatus2 failed;
    failed.setCode(-7, "qxvexork", "test", 1);
    supervisor.setSettings(&later, failed);
    EXPECT_EQ(supervisor.getSettings().primitiveIdentifier.getNumber(), 0u);
    EXPECT_EQ(reportOf(failed), (tReport{-7, "test", 1}));
}

// Little-endian words.
std::vector<std::uint8_t> block(std::initializer_list<std::uint32_t> words) {
    std::vector<std::uint8_t> bytes;
    for (const std::uint32_t w : words)
        for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<std::uint8_t>(w >> (8 * i)));
    return bytes;
}
std::vector<std::uint32_t> wordsOf(const std::vector<std::uint8_t>& bytes) {
    std::vector<std::uint32_t> words(bytes.size() / 4);
    if (!words.empty()) std::memcpy(words.data(), bytes.data(), words.size() * 4);
    return words;
}
constexpr std::uint32_t kUntouched = 0xEEEEEEEE;

// Runs a control code over copies of the blocks (no value: a null block); the output block starts
// filled with kUntouched.
struct tRun {
    tReport report;
    std::vector<std::uint32_t> out;
};
template <class tSupervisor>
tRun run(tSupervisor& supervisor, std::uint32_t code, std::optional<std::vector<std::uint8_t>> in,
         std::optional<std::size_t> outWords) {
    tRun result;
    tStatus2 status;
    std::vector<std::uint8_t> inBytes = in.value_or(std::vector<std::uint8_t>{});
    std::vector<std::uint8_t> outBytes(outWords.value_or(0) * 4, 0xEE);
    nQXVEN100::tControlParameterBlock inBlock(inBytes.data(), inBytes.size());
    nQXVEN100::tControlParameterBlock outBlock(outBytes.data(), outBytes.size());
    supervisor.control(code, in ? &inBlock : nullptr, outWords ? &outBlock : nullptr, status);
    result.report = reportOf(status);
    result.out = wordsOf(outBytes);
    return result;
}

using tPWMCommand = tCalibrationAid<tCalPWMSupervisor>;
using tTemperatureCommand = tCalibrationAid<tTemperatureSensorSupervisor>;

// Command 256 of the PWM: the value reaches the PWM only from a block that holds it; every other
// code, the control actions included, is refused and leaves the state.
TEST_F(tPWMCommand, CommandTwoFiftySixWritesTheBlocksValueAndNothingElseIsTaken) {
    tCalPWMSupervisor idle;
    tRun early = run(idle, 256, block({5}), {});
    EXPECT_EQ(early.report, (tReport{-50004, "qxkavr/cal/tCalPWMSupervisor", 245}));

    tCalPWMSupervisor supervisor;
    bringUp(supervisor);
    const char* kOwn = "qxkavr/cal/tCalPWMSupervisor";
    // inBytes 0: no input block.
    struct tCase {
        std::uint32_t code;
        std::size_t inBytes;
        std::int32_t report;
        const char* file;
        std::uint32_t line;
        std::vector<std::uint32_t> values;
    };
    const std::vector<tCase> cases = {
        {256, 4, 0, "", 0, {0x00ABCDEF}}, {256, 3, -50150, "qxkavr/tParameterBlockValidateHelper", 61, {}},
        {256, 0, -50004, kOwn, 245, {}},  {1, 4, -50256, kOwn, 261, {}},
        {4100, 4, -50256, kOwn, 261, {}}, {257, 4, -50256, kOwn, 261, {}},
    };
    for (const tCase& c : cases) {
        SCOPED_TRACE(c.code);
        primitive_.values.clear();
        std::vector<std::uint8_t> in = block({0x00ABCDEF});
        in.resize(c.inBytes);
        tRun r = run(supervisor, c.code, c.inBytes != 0 ? std::optional(in) : std::nullopt, {});
        EXPECT_EQ(r.report, (tReport{c.report, c.file, c.line}));
        EXPECT_EQ(primitive_.values, c.values);
        EXPECT_EQ(supervisor.getState(), 4);
    }
    tStatus2 teardown;
    supervisor.unlinkResources(teardown);
    supervisor.unreserve(teardown);
}

// Command 256 of the temperature sensor: the count n sizes the answer; n = 0 and an n the output
// block cannot hold are refused before the sensor is read or anything allocated. Before the reserve
// there is no sensor to read: -50004, and the output block stays untouched.
TEST_F(tTemperatureCommand, CommandTwoFiftySixAnswersTheResultAndTheReadings) {
    const char* kOwn = "qxkavr/cal/tTemperatureSensorSupervisor";
    tTemperatureSensorSupervisor idle;
    tRun early = run(idle, 256, block({1}), 2);
    EXPECT_EQ(early.report, (tReport{-50004, kOwn, 243}));
    EXPECT_EQ(early.out, (std::vector<std::uint32_t>{kUntouched, kUntouched}));

    tTemperatureSensorSupervisor supervisor;
    bringUp(supervisor);
    const char* kBlock = "qxkavr/tParameterBlockValidateHelper";
    // inBytes 0: no input block; outWords 0: no output block.
    struct tCase {
        const char* name;
        std::uint32_t n;
        std::size_t inBytes;
        std::size_t outWords;
        bool onlyOne;
        std::int32_t sensorFailure;
        std::int32_t code;
        const char* file;
        std::uint32_t line;
        std::vector<std::uint32_t> out;
        std::vector<std::uint32_t> reads;  // the counts the sensor was read with
    };
    const std::vector<tCase> cases = {
        {"n = 1", 1, 4, 2, true, 0, 0, "", 0, {1, 0x1234}, {1}},
        {"n = 1, the sensor fails", 1, 4, 2, true, -50152, -50152, "fake", 1, {0, 0}, {1}},
        {"n = 2 on a sensor that takes it", 2, 4, 3, false, 0, 0, "", 0, {1, 0x1234, kUntouched}, {2}},
        {"n = 2 on a one-reading sensor", 2, 4, 3, true, 0, -50150, "fake", 1, {0, kUntouched, kUntouched}, {2}},
        {"n = 0", 0, 4, 2, true, 0, -50150, kOwn, 250, {kUntouched, kUntouched}, {}},
        {"n past the output block", 3, 4, 3, false, 0, -50150, kOwn, 250, {kUntouched, kUntouched, kUntouched}, {}},
        {"the largest n", 0xFFFFFFFF, 4, 2, false, 0, -50150, kOwn, 250, {kUntouched, kUntouched}, {}},
        {"n cut short", 1, 2, 2, true, 0, -50150, kBlock, 61, {kUntouched, kUntouched}, {}},
        {"no output block", 1, 4, 0, true, 0, -50004, kOwn, 243, {}, {}},
        {"no input block", 1, 0, 2, true, 0, -50004, kOwn, 243, {kUntouched, kUntouched}, {}},
    };
    for (const tCase& c : cases) {
        SCOPED_TRACE(c.name);
        primitive_.onlyOne = c.onlyOne;
        primitive_.failure = c.sensorFailure;
        primitive_.counts.clear();
        std::vector<std::uint8_t> in = block({c.n});
        in.resize(c.inBytes);
        tRun r = run(supervisor, 256, c.inBytes != 0 ? std::optional(in) : std::nullopt,
                     c.outWords != 0 ? std::optional(c.outWords) : std::nullopt);
        EXPECT_EQ(r.report, (tReport{c.code, c.file, c.line}));
        EXPECT_EQ(r.out, c.out);
        EXPECT_EQ(primitive_.counts, c.reads);
        EXPECT_EQ(supervisor.getState(), 4);
    }
    for (const std::uint32_t code : {1u, 2u, 3u, 4u, 4100u, 4101u, 257u}) {
        tRun r = run(supervisor, code, block({1}), 2);
        EXPECT_EQ(r.report, (tReport{-50256, kOwn, 283}));
    }
    tStatus2 teardown;
    supervisor.unlinkResources(teardown);
    supervisor.unreserve(teardown);
}

// Every allocation of the life cycle fails once: each failure is reported as the out-of-memory code
// (or what the manager makes of it), and the backward steps leave no reservation and nothing live.
// The first is initialize's settings copy, at the copy line; the sensor's last is its readings buffer.
TYPED_TEST(tCalibrationAid, AFailedAllocationLeavesNoReservationAndNothingLive) {
    typename TestFixture::K::tSettings settings = TestFixture::settingsOf(0);
    const std::int64_t live = qxbench::liveAllocations();
    std::vector<tReport> reports;
    for (tAllocationFaultWalk walk; walk.next();) {
        SCOPED_TRACE(walk.step());
        {
            tStatus2 status;
            TypeParam supervisor;
            supervisor.initialize(&settings, &this->owner_, status);
            supervisor.link(this->map_, status);
            supervisor.reserve(status);
            supervisor.linkResources(status);
            std::vector<std::uint8_t> in = block({2});
            std::vector<std::uint8_t> out(12);
            nQXVEN100::tControlParameterBlock inBlock(in.data(), in.size());
            nQXVEN100::tControlParameterBlock outBlock(out.data(), out.size());
            if constexpr (std::is_same_v<TypeParam, tTemperatureSensorSupervisor>) this->primitive_.onlyOne = false;
            supervisor.control(256, &inBlock, &outBlock, status);
            const bool struck = walk.struck();
            tStatus2 teardown;
            supervisor.unlinkResources(teardown);
            supervisor.unreserve(teardown);
            supervisor.unlink(teardown);
            EXPECT_EQ(qxbench::resourceReservations(), 0u);
            if (!struck) {
                EXPECT_EQ(reportOf(status), kClean);
                break;
            }
            EXPECT_EQ(status.getCode(), -50352);
            reports.push_back(reportOf(status));
        }
        EXPECT_EQ(qxbench::liveAllocations(), live);
    }
    ASSERT_FALSE(reports.empty());
    EXPECT_EQ(reports.front(), (tReport{-50352, TestFixture::K::kSource, 120}));
    if constexpr (std::is_same_v<TypeParam, tTemperatureSensorSupervisor>) {
        EXPECT_EQ(reports.back(), (tReport{-50352, TestFixture::K::kSource, 262}));
    }
}

// Initialize keeps a copy of the settings it was given (the caller's object is gone afterwards).
TYPED_TEST(tCalibrationAid, InitializeKeepsACopyOfTheSettings) {
    TypeParam supervisor;
    tStatus2 status;
    this->initialize(supervisor, 2, status);
    ASSERT_EQ(reportOf(status), kClean);
    const nQXVEN100::tGeneralIdentifier expected = tSupervisorPools::identifier(TestFixture::K::kPool, 2);
    EXPECT_TRUE(supervisor.getSettings().primitiveIdentifier == expected);
    EXPECT_EQ(supervisor.getSettings().primitiveIdentifier.getNumber(), 2u);
    EXPECT_STREQ(supervisor.getSettings().primitiveIdentifier.getName(), expected.getName());
    EXPECT_EQ(supervisor.getIdentifier().getNumber(), 2u);
}

}  // namespace
}  // namespace qxtest
