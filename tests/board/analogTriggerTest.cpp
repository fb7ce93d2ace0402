// The analog triggers of the four families on their bound virtual boards, with recording PWMs: the
// source codes each multiplexer gets, the condition codes, arm, reset on failure, the destructor, the
// Solvander busy wait, and the translators as generated.
#include "support/catalogRecords.h"
#include "support/tLeakCheckedTest.h"
#include "support/tRegisterAccess.h"
#include "support/tReport.h"
#include "support/virtualSlot.h"

#include "qxkdx3/tKDX3LayoutDescriptor.h"
#include "source/qxkavp/kdx3/tMalvoraAnalogTriggerPrimitive.h"
#include "source/qxkavp/kdx3/tQuentaAnalogTriggerPrimitive.h"
#include "source/qxkavp/kdx3/tSolvanderAnalogTriggerPrimitive.h"
#include "source/qxkavp/kdx3/tZenkAnalogTriggerPrimitive.h"
#include "vexory/qxkavp/analogTriggerEnumTranslators.gen.h"

#include <qx/bench/clock.h>
#include <qx/bench/dubBench.h>
#include <qx/bench/testbench.h>
#include <qx/hw/tVirtualFpgaBoards.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace qxtest {
namespace {

using nQXHLOG100::tStatus2;
using nQXVEXOP100::iReferenceVoltagePrimitive;
using nQXVEXOP100::tBaseAnalogTriggerPrimitive;

// Where the trigger block's tAnalogTrigControlRegister lies in BAR 0 (KDX3 window 0x20000, offset 0xA0).
constexpr std::uint64_t kControlRegister = 0x200A0;
constexpr std::uint8_t kQuentaSelect = 0x10;  // the FPGA's tAITriggerConfigCtrlStat

// The report expected when Solvander's multiplexer stays busy. A report holds the code, the source
// name and the line where it was raised, so moving that line in the named source changes the
// expected value here.
const tReport kPollingTimeout{-50152, "qxkdx3/tHardwarePollingTimer", 62};
constexpr nQXQuarl000::tReportSource kTestSource("test");

// A trigger in memory of the platform allocator, as the board allocates it, built on the given status.
template <typename T, typename... tArgs> T* allocate(tArgs&&... args) {
    // Serves the allocation only. The constructor's status travels in args, so what a test reads
    // from it was put there by the trigger and not by the allocator.
    tStatus2 allocation;
    return new (allocation, kTestSource, 1) T(std::forward<tArgs>(args)...);
}

// Stands in for the reference voltage outputs and keeps each accepted value in order, so a test
// can tell a level followed by a reset, {0x1234, 0}, from a reset alone, {0}.
class tRecordingPWM : public iReferenceVoltagePrimitive {
public:
    void setValue(std::uint32_t value, tStatus2& status) override {
        // A fatal status records nothing. A 0 that appears after a failed program therefore proves
        // that the reset wrote it through a status that was not fatal.
        if (status.isFatal()) return;
        values.push_back(value);
    }
    // Grows until a test clears it. Tests that check only the reset clear it after programming.
    std::vector<std::uint32_t> values;
};

// Selects the rig in build and the label in nameOf; a new family needs a case in both switches and
// an entry in the case tables below.
enum class tFamily { kQuenta, kMalvora, kZenk, kSolvander };

const char* nameOf(tFamily family) {
    switch (family) {
    case tFamily::kQuenta: return "Quenta";
    case tFamily::kMalvora: return "Malvora";
    case tFamily::kZenk: return "Zenk";
    case tFamily::kSolvander: return "Solvander";
    }
    // Reached only by a value outside the enumerators; the switch returns for each named family.
    return "";
}

// One family's board, bus and trigger source path.
class tRig {
public:
    // The fixture holds rigs through this base, and the derived destructors delete the bus, so
    // destruction has to be virtual.
    virtual ~tRig() = default;
    // Returns a trigger on the heap that the caller owns. It is built on this rig's bus and has to
    // be destroyed before the rig.
    virtual tBaseAnalogTriggerPrimitive* make(iReferenceVoltagePrimitive* a, iReferenceVoltagePrimitive* b,
                                              tStatus2& status) = 0;
    // Every value written to the source multiplexer, oldest first.
    virtual std::vector<std::uint32_t> sourceWrites() = 0;
    // The virtual board's register file: its base turns a register offset into the address seen in
    // the access log, and its peek reads a register directly.
    virtual qxbench::tRegisterFile& bar() = 0;
    void* barBase() { return bar().base(); }
};

// Serves both Quenta and Malvora. The flag given at construction picks the FPGA contents, the bus
// class and the trigger class; the board type and the multiplexer register are the same for both.
class tQuentaRig : public tRig {
public:
    explicit tQuentaRig(bool malvora)
        : malvora_(malvora), board_(malvora ? qxhw::tQuentaFpgaContents::malvora() : qxhw::tQuentaFpgaContents{}) {
        // Slot 0 has to exist before the next line stores the layout in it, and the bus gets the
        // list's address only after that.
        layouts_._insert(0, 1);
        layouts_.data()[0] = &nQXKDX3100::kKDX3Layout;
        tStatus2 status;
        if (malvora)
            bus_ = new (status)
                nQXVEXOP100::tDrevokMalvoraBus(0, board_.board().node(), &layouts_, nQXVUX100::tGUID(), status);
        else
            bus_ = new (status)
                nQXVEXOP100::tDrevokQuentaBus(0, board_.board().node(), &layouts_, nQXVUX100::tGUID(), status);
        // An EXPECT and not an ASSERT, because googletest's fatal assertions return from the
        // function and cannot be used in a constructor.
        EXPECT_EQ(reportOf(status), kClean);
    }
    // The destructor body runs before the members are destroyed, so the bus goes while the board
    // and the layout list it was given still exist.
    ~tQuentaRig() override { delete bus_; }
    tBaseAnalogTriggerPrimitive* make(iReferenceVoltagePrimitive* a, iReferenceVoltagePrimitive* b,
                                      tStatus2& status) override {
        // The same flag chose the bus class in the constructor, which is what makes the downcast
        // of bus_ valid.
        if (malvora_)
            return allocate<nQXVEXOP100::tMalvoraAnalogTriggerPrimitive>(
                a, b, &catalog::malvoraRow(), static_cast<nQXVEXOP100::tDrevokMalvoraBus*>(bus_), status);
        return allocate<nQXVEXOP100::tQuentaAnalogTriggerPrimitive>(a, b, &catalog::quentaRow(), bus_, status);
    }
    std::vector<std::uint32_t> sourceWrites() override {
        // This FPGA records its writes as bytes. They are widened one by one, 0x21 to 0x00000021,
        // so that all rigs share one result type.
        const std::vector<std::uint8_t> bytes = board_.fpga().writesAt(kQuentaSelect);
        return {bytes.begin(), bytes.end()};
    }
    qxbench::tRegisterFile& bar() override { return board_.board().bar(); }

private:
    bool malvora_;
    qxhw::tVirtualQuentaBoard board_;
    // The bus is built with this list's address, so the list is a member and not a local of the
    // constructor.
    nQXKDX3100::tDrevokKDX3Bus::tLayouts layouts_;
    nQXVEXOP100::tDrevokQuentaBus* bus_ = nullptr;
};

// Zenk runs on the plain KDX3 board and bus. It has no FPGA with a write history, so its source is
// checked through the control register.
class tZenkRig : public tRig {
public:
    tZenkRig() {
        layouts_._insert(0, 1);
        layouts_.data()[0] = &nQXKDX3100::kKDX3Layout;
        tStatus2 status;
        bus_ = new (status) nQXKDX3100::tDrevokKDX3Bus(0, board_.node(), &layouts_, nQXVUX100::tGUID(), status);
        EXPECT_EQ(reportOf(status), kClean);
    }
    ~tZenkRig() override { delete bus_; }
    tBaseAnalogTriggerPrimitive* make(iReferenceVoltagePrimitive* a, iReferenceVoltagePrimitive* b,
                                      tStatus2& status) override {
        // Zenk's trigger takes the analog trigger record itself, where the other families'
        // triggers take the whole catalog row.
        return allocate<nQXVEXOP100::tZenkAnalogTriggerPrimitive>(a, b, catalog::zenkRow().analogInput->analogTrigger,
                                                                  bus_, status);
    }
    // The Zenk source is bits 8-9 of the control register.
    std::vector<std::uint32_t> sourceWrites() override { return {}; }
    qxbench::tRegisterFile& bar() override { return board_.bar(); }
    // Lets a test construct a Zenk trigger directly, without make, when it has to watch the
    // construction or use the concrete type.
    nQXKDX3100::tDrevokKDX3Bus* bus() { return bus_; }

private:
    qxhw::tVirtualKDX3Board board_;
    nQXKDX3100::tDrevokKDX3Bus::tLayouts layouts_;
    nQXKDX3100::tDrevokKDX3Bus* bus_ = nullptr;
};

// Differs from the other rigs in its own layout and in the extra argument of its bus constructor,
// through which the bus can report an absent FPGA.
class tSolvanderRig : public tRig {
public:
    tSolvanderRig() {
        layouts_._insert(0, 1);
        layouts_.data()[0] = &nQXKDX3100::kKDX3LayoutSolvander;
        tStatus2 status;
        bus_ = new (status) nQXVEXOP100::tDrevokSolvanderBus(0, board_.board().node(), &layouts_, nQXVUX100::tGUID(),
                                                             &fpgaAbsent_, status);
        EXPECT_EQ(reportOf(status), kClean);
        // Zero means that the bus found the virtual FPGA. Otherwise the multiplexer checks would
        // be made against a board without its trigger source.
        EXPECT_EQ(fpgaAbsent_, 0u);
    }
    ~tSolvanderRig() override { delete bus_; }
    tBaseAnalogTriggerPrimitive* make(iReferenceVoltagePrimitive* a, iReferenceVoltagePrimitive* b,
                                      tStatus2& status) override {
        return allocate<nQXVEXOP100::tSolvanderAnalogTriggerPrimitive>(a, b, &catalog::solvanderRow(), bus_, status);
    }
    std::vector<std::uint32_t> sourceWrites() override {
        // These records are already 32 bits wide, so they need no conversion as Quenta's do.
        return board_.fpga().writesAt(qxhw::tSolvanderFpga::kTriggerConfig);
    }
    qxbench::tRegisterFile& bar() override { return board_.board().bar(); }
    // Gives the busy test the means to hold the multiplexer busy and to count the reads that found
    // it so.
    qxhw::tSolvanderFpga& fpga() { return board_.fpga(); }

private:
    qxhw::tVirtualSolvanderBoard board_;
    nQXKDX3100::tDrevokKDX3Bus::tLayouts layouts_;
    std::uint32_t fpgaAbsent_ = 0;
    nQXVEXOP100::tDrevokSolvanderBus* bus_ = nullptr;
};

// Holds one family's board and one trigger at a time. A test calls build first, then program, and
// reads the results from the PWM lists, the access log, the multiplexer history and the trigger's
// state.
class tAnalogTriggerTest : public tLeakCheckedTest {
protected:
    void SetUp() override {
        tLeakCheckedTest::SetUp();
        // A sleep or yield moves the hand clock by 1 ms: the 250 ms settle wait takes 250 of them.
        qxbench::setWasteStep(1'000'000);
    }
    void TearDown() override {
        // The order matters: a programmed trigger resets itself in its destructor and still needs
        // its bus, and both objects must be gone before the base class checks for leaks.
        trigger_.reset();
        rig_.reset();
        tLeakCheckedTest::TearDown();
    }

    // Builds the family's board and a trigger over the two recording PWMs; the PWMs' construction
    // writes (both 0) are forgotten.
    void build(tFamily family) {
        // The old trigger goes first, since a programmed one writes 0 to both PWMs as it is
        // destroyed. Clearing the lists after that keeps those zeros out of the construction check
        // below.
        trigger_.reset();
        rig_.reset();
        pwmA_.values.clear();
        pwmB_.values.clear();
        switch (family) {
        case tFamily::kQuenta: rig_ = std::make_unique<tQuentaRig>(false); break;
        case tFamily::kMalvora: rig_ = std::make_unique<tQuentaRig>(true); break;
        case tFamily::kZenk: rig_ = std::make_unique<tZenkRig>(); break;
        case tFamily::kSolvander: rig_ = std::make_unique<tSolvanderRig>(); break;
        }
        tStatus2 status;
        trigger_.reset(rig_->make(&pwmA_, &pwmB_, status));
        // A failed ASSERT here leaves only build; the calling test goes on with whatever was set
        // up.
        ASSERT_EQ(reportOf(status), kClean);
        // State 1 is built but not programmed. A successful program leads to 2, a reset back to 1,
        // and a failed construction leaves 5.
        ASSERT_EQ(trigger_->state.getState(), 1u);
        // Exactly one 0 is expected, so a second write during construction fails here as well.
        EXPECT_EQ(pwmA_.values, (std::vector<std::uint32_t>{0}));
        EXPECT_EQ(pwmB_.values, (std::vector<std::uint32_t>{0}));
        pwmA_.values.clear();
        pwmB_.values.clear();
        // Started last, so the accesses of the bus and of the trigger's construction do not count
        // as control writes of the test.
        qxbench::startAccessLog();
    }
    // The values written to the control register since the last call.
    std::vector<std::uint16_t> controlWrites() {
        // The log holds addresses in memory, not offsets, so the register's offset is added to
        // where this board's BAR begins.
        const auto address = reinterpret_cast<std::uintptr_t>(rig_->barBase()) + kControlRegister;
        std::vector<std::uint16_t> writes;
        // Taking the log empties it for every register, not just this one. Some tests call this
        // method and ignore the result, simply to drop what came before.
        for (const qxbench::tAccess& a : qxbench::takeAccessLog())
            if (a.kind == qxbench::tAccess::kWrite && a.address == address)
                writes.push_back(static_cast<std::uint16_t>(a.value));
        return writes;
    }
    // What the control register holds now (its last write).
    std::uint16_t controlValue() { return static_cast<std::uint16_t>(rig_->bar().peek(kControlRegister, 2)); }
    // Fills the trigger's fields and programs it on a fresh status, so an earlier failure cannot
    // hide the result of this call.
    tReport program(std::uint32_t type, std::uint32_t channel, std::uint32_t condition = 0) {
        trigger_->sourceType = type;
        trigger_->sourceChannel = channel;
        trigger_->condition = condition;
        // The two levels differ, so a trigger that swapped its PWMs would be noticed.
        trigger_->levelA = 0x1234;
        trigger_->levelB = 0x0567;
        tStatus2 status;
        trigger_->program(status);
        return reportOf(status);
    }

    // Declared before the rig and the trigger, so they are destroyed last: the trigger holds
    // pointers to both PWMs and may write to them from its destructor.
    tRecordingPWM pwmA_, pwmB_;
    std::unique_ptr<tRig> rig_;
    std::unique_ptr<tBaseAnalogTriggerPrimitive> trigger_;
};

// ---- Sources ---------------------------------------------------------------------------------------

TEST_F(tAnalogTriggerTest, TheMultiplexerCodesOfTheFPGAFamilies) {
    struct tCase {
        tFamily family;
        std::uint32_t type, channel;
        std::vector<std::uint32_t> writes;  // to the multiplexer, in order
    };
    // Channels up to 15 keep their number and those from 16 on move up by 16, so 31 becomes 0x2F.
    // Malvora reaches the same codes in two writes: channel 30 is 0x2E, so its group 0x28 goes
    // first. Type 2 ignores the channel: on Malvora channel 9 still gives 0x10, written twice
    // although the second write changes nothing.
    const tCase cases[] = {
        {tFamily::kQuenta, 1, 5, {0x05}},
        {tFamily::kQuenta, 1, 12, {0x0C}},
        {tFamily::kQuenta, 1, 17, {0x21}},
        {tFamily::kQuenta, 1, 31, {0x2F}},
        {tFamily::kQuenta, 2, 0, {0x10}},
        {tFamily::kQuenta, 3, 0, {0x18}},
        // Group (bits 3-5) first, then the index within it; both forced.
        {tFamily::kMalvora, 1, 17, {0x20, 0x21}},
        {tFamily::kMalvora, 1, 3, {0x00, 0x03}},
        {tFamily::kMalvora, 1, 30, {0x28, 0x2E}},
        {tFamily::kMalvora, 2, 9, {0x10, 0x10}},
        {tFamily::kSolvander, 1, 15, {0x0F}},
        {tFamily::kSolvander, 2, 3, {0x08}},
    };
    for (const tCase& c : cases) {
        SCOPED_TRACE(std::string(nameOf(c.family)) + " type " + std::to_string(c.type) + " channel " +
                     std::to_string(c.channel));
        build(c.family);
        // The multiplexer history starts with the board, so its length before the program marks
        // where this program's writes begin.
        const std::size_t before = rig_->sourceWrites().size();
        EXPECT_EQ(program(c.type, c.channel), kClean);
        const std::vector<std::uint32_t> all = rig_->sourceWrites();
        std::vector<std::uint32_t> writes(all.begin() + static_cast<std::ptrdiff_t>(before), all.end());
        // Only the select bits are compared, the low four on Solvander and the low six on the
        // others. Other bits of the written value do not affect the result.
        for (std::uint32_t& w : writes) w &= c.family == tFamily::kSolvander ? 0xF : 0x3F;
        EXPECT_EQ(writes, c.writes);
        EXPECT_EQ(trigger_->state.getState(), 2u);
        EXPECT_EQ(pwmA_.values, (std::vector<std::uint32_t>{0x1234}));
        EXPECT_EQ(pwmB_.values, (std::vector<std::uint32_t>{0x0567}));
    }
}

// A source type the multiplexer does not offer, or a channel beyond it: -50003 at the source step,
// nothing selected, the trigger reset (both PWMs 0, state 1).
TEST_F(tAnalogTriggerTest, AnUnofferedSourceIsRefusedAndTheTriggerReset) {
    struct tCase {
        tFamily family;
        std::uint32_t type, channel;
        tReport report;
    };
    const tReport quenta{-50003, "source/qxkavp/kdx3/tQuentaAnalogTriggerPrimitive", 138};
    const tReport malvora{-50003, "source/qxkavp/kdx3/tMalvoraAnalogTriggerPrimitive", 125};
    const tReport solvander{-50003, "source/qxkavp/kdx3/tSolvanderAnalogTriggerPrimitive", 99};
    // The cases sit just outside each range: channel 32 after 31, 16 after Solvander's 15, types 0
    // and 4 around Quenta's 1 to 3. Type 3 is valid on Quenta but refused on Malvora and
    // Solvander. Channel 0xFFFFFFFF catches a missing range check, as adding 16 to it in 32 bits
    // wraps to the valid code 0x0F.
    const tCase cases[] = {
        {tFamily::kQuenta, 1, 32, quenta},       {tFamily::kQuenta, 1, 0xFFFFFFFF, quenta},
        {tFamily::kQuenta, 0, 0, quenta},        {tFamily::kQuenta, 4, 0, quenta},
        {tFamily::kMalvora, 1, 32, malvora},     {tFamily::kMalvora, 3, 0, malvora},
        {tFamily::kSolvander, 1, 16, solvander}, {tFamily::kSolvander, 3, 0, solvander},
    };
    for (const tCase& c : cases) {
        SCOPED_TRACE(std::string(nameOf(c.family)) + " type " + std::to_string(c.type) + " channel " +
                     std::to_string(c.channel));
        build(c.family);
        const std::size_t before = rig_->sourceWrites().size();
        EXPECT_EQ(program(c.type, c.channel), c.report);
        EXPECT_EQ(rig_->sourceWrites().size(), before);
        // No control write at all: the source is refused before the condition reaches the
        // register.
        EXPECT_TRUE(controlWrites().empty());
        // A single 0 is the reset alone. Had the levels been set before the refusal, 0x1234 would
        // stand in front of it.
        EXPECT_EQ(pwmA_.values, (std::vector<std::uint32_t>{0}));
        EXPECT_EQ(pwmB_.values, (std::vector<std::uint32_t>{0}));
        EXPECT_EQ(trigger_->state.getState(), 1u);
    }
}

// Zenk's source is bits 8-9 of the control register, through the translator; the channel is not used.
TEST_F(tAnalogTriggerTest, ZenkSourcesGoThroughTheTranslator) {
    struct tCase {
        std::uint32_t type, code;
    };
    // Types 0 and 2 share code 1, so the code read back does not identify the type.
    for (const tCase c : {tCase{0, 1}, tCase{1, 0}, tCase{2, 1}, tCase{3, 2}, tCase{4, 3}}) {
        SCOPED_TRACE(c.type);
        build(tFamily::kZenk);
        // Channel 77 is beyond what the FPGA families accept; success here shows that Zenk ignores
        // it.
        EXPECT_EQ(program(c.type, 77), kClean);
        EXPECT_EQ((controlValue() >> 8) & 3u, c.code);
    }
    // A refused source: the reset parks the source again (code 3), PWMs 0, state 1.
    build(tFamily::kZenk);
    // This first program moves the source field from its parked 3 to 1. Without it the check for 3
    // below would pass even if the reset parked nothing.
    ASSERT_EQ(program(0, 0), kClean);
    pwmA_.values.clear();
    EXPECT_EQ(program(5, 0), (tReport{-50150, "vexory/qxkavp/analogTriggerEnumTranslators", 53}));
    EXPECT_EQ((controlValue() >> 8) & 3u, 3u);
    EXPECT_EQ(pwmA_.values, (std::vector<std::uint32_t>{0}));
    EXPECT_EQ(trigger_->state.getState(), 1u);
}

// ---- Conditions and arm -----------------------------------------------------------------------------

TEST_F(tAnalogTriggerTest, ConditionCodesAndTheRefusedCondition) {
    for (tFamily family : {tFamily::kQuenta, tFamily::kZenk, tFamily::kSolvander}) {
        SCOPED_TRACE(nameOf(family));
        // Indexed by condition. The codes are not the condition numbers: 3 becomes 4 and 4 becomes
        // 6.
        const std::uint32_t codes[] = {0, 1, 2, 4, 6};
        for (std::uint32_t condition = 0; condition < 5; ++condition) {
            build(family);
            // Source type 2 is offered by every family in this loop, so only the condition varies.
            EXPECT_EQ(program(2, 0, condition), kClean);
            EXPECT_EQ(controlValue() & 7u, codes[condition]) << condition;
        }
        build(family);
        EXPECT_EQ(program(2, 0, 5), (tReport{-50150, "vexory/qxkavp/analogTriggerEnumTranslators", 32}));
        // The lone 0 also shows the order: the condition is refused before either level is set.
        EXPECT_EQ(pwmA_.values, (std::vector<std::uint32_t>{0}));
        EXPECT_EQ(pwmB_.values, (std::vector<std::uint32_t>{0}));
        EXPECT_EQ(trigger_->state.getState(), 1u);
    }
}

// Conditions 3 and 4 write the one-shot bit at every arm (the shadow drops it after each write); the
// others write nothing; arm leaves the state.
TEST_F(tAnalogTriggerTest, ArmWritesTheOneShotForConditionsThreeAndFour) {
    for (std::uint32_t condition : {2u, 3u, 4u}) {
        SCOPED_TRACE(condition);
        build(tFamily::kQuenta);
        ASSERT_EQ(program(2, 0, condition), kClean);
        // Drops the control writes of the program, so that only those of the two arms are counted.
        controlWrites();
        tStatus2 status;
        trigger_->arm(status);
        // The second arm has to write again. If the one-shot bit stayed in the shadow, the
        // register would seem to hold the wanted value already and a write that skips unchanged
        // values would be lost.
        trigger_->arm(status);
        EXPECT_EQ(reportOf(status), kClean);
        const std::vector<std::uint16_t> writes = controlWrites();
        if (condition == 2) {
            EXPECT_TRUE(writes.empty());
        } else {
            ASSERT_EQ(writes.size(), 2u);
            // The mask 0x27 keeps the one-shot bit 0x20 and the condition bits 0 to 2, so
            // condition 3 gives 0x24 and condition 4 gives 0x26 at each arm.
            for (std::uint16_t w : writes) EXPECT_EQ(w & 0x27u, 0x20u | (condition == 3 ? 4u : 6u));
        }
        // Disarm keeps the trigger programmed, in state 2; only unprogram or a reset takes it back
        // to 1.
        trigger_->disarm(status);
        EXPECT_EQ(trigger_->state.getState(), 2u);
        // The next program writes the condition without the one-shot.
        trigger_->condition = 1;
        trigger_->program(status);
        // The log was last emptied before the disarm, so the one write allowed here covers the
        // disarm and the program together.
        EXPECT_EQ(controlWrites().size(), 1u);
        EXPECT_EQ(controlValue() & 0x27u, 1u);
    }
}

// ---- Settle, busy and life time ---------------------------------------------------------------------

// Every program waits the whole settle time, not only the first one after construction.
TEST_F(tAnalogTriggerTest, EachProgramWaitsTheSettleTimeOnTheClock) {
    constexpr std::uint64_t kSettle = 250'000'000;  // ns, the catalog's 250000 us
    for (tFamily family : {tFamily::kQuenta, tFamily::kMalvora, tFamily::kZenk, tFamily::kSolvander}) {
        SCOPED_TRACE(nameOf(family));
        build(family);
        // The same trigger is programmed three times without a rebuild, since a wait measured from
        // construction would be over by the second round.
        for (int round = 1; round <= 3; ++round) {
            SCOPED_TRACE(testing::Message() << "program " << round);
            const std::uint64_t before = qxbench::clockNanoseconds();
            EXPECT_EQ(program(2, 0), kClean);
            const std::uint64_t waited = qxbench::clockNanoseconds() - before;
            EXPECT_GE(waited, kSettle);
            // The upper bound catches a settle wait made twice in one program.
            EXPECT_LT(waited, 2 * kSettle);
        }
    }
}

TEST_F(tAnalogTriggerTest, SolvanderWaitsWhileTheMultiplexerIsBusy) {
    build(tFamily::kSolvander);
    // The cast holds because build has just made a Solvander rig.
    auto& fpga = static_cast<tSolvanderRig&>(*rig_).fpga();
    fpga.setTriggerBusyReads(3);
    EXPECT_EQ(program(1, 4), kClean);
    // All three busy reads were used up, so the trigger polled until the multiplexer was free and
    // did not give up or go on early.
    EXPECT_EQ(fpga.triggerBusyReads(), 3u);
    EXPECT_EQ(trigger_->state.getState(), 2u);

    // Now the busy state never ends, and only the polling timer can stop the wait.
    fpga.setTriggerBusyReads(qxhw::tSolvanderFpga::kForever);
    pwmA_.values.clear();
    pwmB_.values.clear();
    EXPECT_EQ(program(1, 5), kPollingTimeout);
    EXPECT_EQ(trigger_->state.getState(), 1u);
    // The levels are set before the busy wait, so the timeout finds them in place and the reset
    // adds a 0 after each.
    EXPECT_EQ(pwmA_.values, (std::vector<std::uint32_t>{0x1234, 0}));
    EXPECT_EQ(pwmB_.values, (std::vector<std::uint32_t>{0x0567, 0}));
}

// Destroyed while programmed, a trigger sets both PWMs 0; in state 1 it writes nothing. Unprogram
// resets only a programmed trigger.
TEST_F(tAnalogTriggerTest, LifeTime) {
    for (tFamily family : {tFamily::kQuenta, tFamily::kMalvora, tFamily::kZenk, tFamily::kSolvander}) {
        SCOPED_TRACE(nameOf(family));
        build(family);
        trigger_.reset();
        EXPECT_TRUE(pwmA_.values.empty());
        EXPECT_TRUE(pwmB_.values.empty());
        // For Zenk this also means that an unprogrammed trigger does not park its source a second
        // time when destroyed.
        EXPECT_TRUE(controlWrites().empty());

        build(family);
        ASSERT_EQ(program(2, 0), kClean);
        pwmA_.values.clear();
        pwmB_.values.clear();
        trigger_.reset();
        EXPECT_EQ(pwmA_.values, (std::vector<std::uint32_t>{0}));
        EXPECT_EQ(pwmB_.values, (std::vector<std::uint32_t>{0}));

        build(family);
        tStatus2 status;
        // Called in state 1, where it has nothing to undo.
        trigger_->unprogram(status);
        EXPECT_TRUE(pwmA_.values.empty());
        ASSERT_EQ(program(2, 0), kClean);
        trigger_->unprogram(status);
        EXPECT_EQ(reportOf(status), kClean);
        // The list was not cleared after either unprogram, so it holds the whole sequence: nothing
        // from the first call, then the level, then the reset's 0.
        EXPECT_EQ(pwmA_.values, (std::vector<std::uint32_t>{0x1234, 0}));
        EXPECT_EQ(trigger_->state.getState(), 1u);
    }
}

// On a status that already holds an error, Zenk's unprogram still resets the levels, while
// Quenta's leaves them as they are. Code that cleans up after a failure must not expect the same
// from each family.
TEST_F(tAnalogTriggerTest, ZenkUnprogramsWhateverTheStatusHolds) {
    build(tFamily::kZenk);
    ASSERT_EQ(program(2, 0), kClean);
    pwmA_.values.clear();
    tStatus2 failed;
    failed.setCode(-1, "test", "test", 1);
    trigger_->unprogram(failed);
    EXPECT_EQ(pwmA_.values, (std::vector<std::uint32_t>{0}));
    // The reset leaves the caller's first error in place.
    EXPECT_EQ(failed.getCode(), -1);
    build(tFamily::kQuenta);
    ASSERT_EQ(program(2, 0), kClean);
    pwmA_.values.clear();
    // The same failed status is used again, now on Quenta, where it stops the unprogram.
    trigger_->unprogram(failed);
    EXPECT_TRUE(pwmA_.values.empty());
}

// ---- Construction ----------------------------------------------------------------------------------

TEST_F(tAnalogTriggerTest, ZenkParksItsSourceAtConstruction) {
    // Built by hand and not through build, because build starts the access log only after the
    // trigger exists.
    tZenkRig rig;
    qxbench::startAccessLog();
    tStatus2 status;
    nQXVEXOP100::tZenkAnalogTriggerPrimitive trigger(&pwmA_, &pwmB_, catalog::zenkRow().analogInput->analogTrigger,
                                                     rig.bus(), status);
    ASSERT_EQ(reportOf(status), kClean);
    EXPECT_TRUE(trigger.isAvailable());
    const auto address = reinterpret_cast<std::uintptr_t>(rig.barBase()) + kControlRegister;
    std::vector<std::uint64_t> writes;
    for (const qxbench::tAccess& a : qxbench::stopAccessLog())
        if (a.kind == qxbench::tAccess::kWrite && a.address == address) writes.push_back(a.value);
    // One write with code 3 in bits 8 and 9: 3 shifted left by 8 is 0x300. The condition bits are
    // 0.
    EXPECT_EQ(writes, (std::vector<std::uint64_t>{0x300}));
}

// Built without a bus, the Zenk trigger has no block: a reset sets its levels back and parks nothing.
TEST_F(tAnalogTriggerTest, ZenkWithoutItsBlockResetsOnlyItsLevels) {
    tStatus2 built;
    nQXVEXOP100::tZenkAnalogTriggerPrimitive trigger(&pwmA_, &pwmB_, catalog::zenkRow().analogInput->analogTrigger,
                                                     nullptr, built);
    EXPECT_FALSE(trigger.isAvailable());
    qxbench::startAccessLog();
    tStatus2 status;
    trigger.reset(status);
    EXPECT_TRUE(qxbench::stopAccessLog().empty());
    EXPECT_EQ(reportOf(status), kClean);
    // The lists are not cleared after construction, so this one 0 is all that the construction and
    // the reset wrote together.
    EXPECT_EQ(pwmA_.values, std::vector<std::uint32_t>{0});
    EXPECT_EQ(pwmB_.values, std::vector<std::uint32_t>{0});
}

// A missing collaborator: -50004 at the family's line, state 5, nothing written; program then refuses
// the same way instead of reaching through null.
// The FPGA families' triggers are always there: the base answers available.
TEST_F(tAnalogTriggerTest, TheFPGAFamiliesTriggersAreAvailable) {
    // Zenk is left out because its answer depends on whether it got a bus, as the test above
    // shows.
    for (tFamily family : {tFamily::kQuenta, tFamily::kMalvora, tFamily::kSolvander}) {
        SCOPED_TRACE(nameOf(family));
        build(family);
        EXPECT_TRUE(trigger_->isAvailable());
    }
}

TEST_F(tAnalogTriggerTest, AConstructorWithoutItsPartsLeavesAnUnusableTrigger) {
    struct tCase {
        tFamily family;
        tReport report;
    };
    const tCase cases[] = {
        {tFamily::kQuenta, {-50004, "source/qxkavp/kdx3/tQuentaAnalogTriggerPrimitive", 52}},
        {tFamily::kMalvora, {-50004, "source/qxkavp/kdx3/tMalvoraAnalogTriggerPrimitive", 39}},
        {tFamily::kSolvander, {-50004, "source/qxkavp/kdx3/tSolvanderAnalogTriggerPrimitive", 43}},
        {tFamily::kZenk, {-50004, "source/qxkavp/kdx3/tZenkAnalogTriggerPrimitive", 41}},
    };
    for (const tCase& c : cases) {
        SCOPED_TRACE(nameOf(c.family));
        build(c.family);
        tStatus2 status;
        // Only the second PWM is missing. The first is valid, so the test can see whether the
        // broken trigger ever writes to it.
        std::unique_ptr<tBaseAnalogTriggerPrimitive> broken(rig_->make(&pwmA_, nullptr, status));
        EXPECT_EQ(reportOf(status), c.report);
        EXPECT_EQ(broken->state.getState(), 5u);
        tStatus2 programStatus;
        // A fresh status shows that the refusal comes from the trigger itself; it repeats the
        // constructor's report, line included.
        broken->program(programStatus);
        EXPECT_EQ(reportOf(programStatus), c.report);
        // Destroyed before the check, so that the destructor in state 5 is also covered.
        broken.reset();
        EXPECT_TRUE(pwmA_.values.empty());
    }
}

// Here the parts are all present and only the status is bad. The trigger still ends in state 5,
// and the first error is kept instead of being replaced by the one for missing parts.
TEST_F(tAnalogTriggerTest, AnIncomingErrorBuildsNothing) {
    build(tFamily::kZenk);
    tStatus2 failed;
    failed.setCode(-1, "test", "test", 1);
    controlWrites();
    std::unique_ptr<tBaseAnalogTriggerPrimitive> trigger(rig_->make(&pwmA_, &pwmB_, failed));
    EXPECT_EQ(trigger->state.getState(), 5u);
    EXPECT_EQ(failed.getCode(), -1);
    // Each of the three calls gets the failed status, and none may touch the PWMs or the control
    // register.
    trigger->program(failed);
    trigger->arm(failed);
    trigger->reset(failed);
    EXPECT_TRUE(pwmA_.values.empty());
    EXPECT_TRUE(controlWrites().empty());
}

// ---- The interface ---------------------------------------------------------------------------------

TEST(tAnalogTriggerInterface, SlotsAndTranslators) {
    // Pins the order of the virtual methods. Inserting, removing or moving one ahead of these
    // shifts the numbers, and a caller built against the earlier order would then reach the wrong
    // method.
    EXPECT_EQ(virtualSlot(&tBaseAnalogTriggerPrimitive::program), 4);
    EXPECT_EQ(virtualSlot(&tBaseAnalogTriggerPrimitive::reset), 5);
    EXPECT_EQ(virtualSlot(&tBaseAnalogTriggerPrimitive::arm), 6);
    EXPECT_EQ(virtualSlot(&tBaseAnalogTriggerPrimitive::disarm), 7);
    EXPECT_EQ(virtualSlot(&tBaseAnalogTriggerPrimitive::unprogram), 8);
    EXPECT_EQ(virtualSlot(&tBaseAnalogTriggerPrimitive::isAvailable), 9);

    struct tCase {
        std::uint32_t value, source, condition;
    };
    // Each value goes through both translators: 3, for example, is source code 2 but condition
    // code 4.
    const tCase cases[] = {{0, 1, 0}, {1, 0, 1}, {2, 1, 2}, {3, 2, 4}, {4, 3, 6}};
    for (const tCase& c : cases) {
        tStatus2 status;
        EXPECT_EQ(nQXVEXOP100::translateAnalogTriggerSource(c.value, status), c.source) << c.value;
        EXPECT_EQ(nQXVEXOP100::translateAnalogTriggerCondition(c.value, status), c.condition) << c.value;
        EXPECT_EQ(reportOf(status), kClean);
    }
    // Two statuses, so that the error of the first translator cannot hide that of the second.
    tStatus2 source, condition;
    // A refused source still returns 1, which is also the code of types 0 and 2, so a caller can
    // recognise the refusal only by the status.
    EXPECT_EQ(nQXVEXOP100::translateAnalogTriggerSource(5, source), 1u);
    EXPECT_EQ(reportOf(source), (tReport{-50150, "vexory/qxkavp/analogTriggerEnumTranslators", 53}));
    EXPECT_EQ(nQXVEXOP100::translateAnalogTriggerCondition(0xFFFFFFFF, condition), 0u);
    EXPECT_EQ(reportOf(condition), (tReport{-50150, "vexory/qxkavp/analogTriggerEnumTranslators", 32}));
}

// The trigger block's posted writes: each control-register write that must take effect at once (the
// parked source, the condition, the one-shot strobe of arm) is followed by a read of the block's
// flush register, on the Zenk trigger.
TEST_F(tAnalogTriggerTest, ZenkFlushesEachControlWriteThatActs) {
    // The trigger block at the start of the KDX3 window: its control register and its flush register.
    constexpr std::uint64_t kTriggerBlock = qxhw::tVirtualKDX3Board::kKDX3Offset;
    constexpr std::uint64_t kTriggerWindow = 0x107;
    constexpr std::uint64_t kControl = 0xA0;
    constexpr std::uint64_t kFlush = 0xDC;
    tZenkRig rig;
    // Empty at first, so that the construction itself can run inside a logged call. Declared after
    // the rig, it is destroyed before the bus it uses.
    std::optional<nQXVEXOP100::tZenkAnalogTriggerPrimitive> trigger;
    // The trigger block's accesses of a run, as offsets in the block.
    const auto triggerAccesses = [&](const auto& run) {
        qxbench::startAccessLog();
        run();
        // Keeps only accesses inside the trigger block and makes them relative to it, so they
        // compare directly with the two register offsets above.
        return accessesIn(qxbench::stopAccessLog(), static_cast<char*>(rig.barBase()) + kTriggerBlock,
                          kTriggerWindow);
    };

    tStatus2 status;
    const tAccessLog parking = triggerAccesses(
        [&] { trigger.emplace(&pwmA_, &pwmB_, catalog::zenkRow().analogInput->analogTrigger, rig.bus(), status); });
    ASSERT_EQ(reportOf(status), kClean);
    // The whole log is compared, so the order, the widths and the absence of other accesses in the
    // block all count: a 2-byte write, then a 4-byte read.
    EXPECT_EQ(parking, (tAccessLog{wr(kControl, 2, 0x300), rd(kFlush, 4, 0)}));

    trigger->sourceType = 2;
    trigger->sourceChannel = 0;
    // Condition 3 is one of the two that make arm write; with 0 to 2 the arming log below would be
    // empty.
    trigger->condition = 3;
    const tAccessLog programming = triggerAccesses([&] { trigger->program(status); });
    ASSERT_EQ(reportOf(status), kClean);
    // Has to stop the test, since the lines below take the last two entries and size() - 2 would
    // wrap around on a shorter log.
    ASSERT_GE(programming.size(), 2u);
    EXPECT_EQ(programming.back(), rd(kFlush, 4, 0)) << "the condition's write is flushed";
    EXPECT_EQ(programming[programming.size() - 2].offset, kControl);

    // The expected arm value is built from what the register holds, so the check also proves that
    // arm adds 0x20 and leaves the source and condition bits alone.
    const std::uint64_t programmed = rig.bar().peek(kTriggerBlock + kControl, 2);
    const tAccessLog arming = triggerAccesses([&] { trigger->arm(status); });
    ASSERT_EQ(reportOf(status), kClean);
    EXPECT_EQ(arming, (tAccessLog{wr(kControl, 2, programmed | 0x20), rd(kFlush, 4, 0)}));
}

// A settle wait that cannot sleep fails the program with the timer's code at the family's settle line,
// and leaves the trigger reset.
TEST_F(tAnalogTriggerTest, AFailedSettleWaitIsReportedAtTheFamilysLine) {
    struct tCase {
        tFamily family;
        const char* file;
        std::uint32_t line;
    };
    const tCase cases[] = {
        {tFamily::kQuenta, "source/qxkavp/kdx3/tQuentaAnalogTriggerPrimitive", 160},
        {tFamily::kMalvora, "source/qxkavp/kdx3/tMalvoraAnalogTriggerPrimitive", 150},
        {tFamily::kSolvander, "source/qxkavp/kdx3/tSolvanderAnalogTriggerPrimitive", 130},
        {tFamily::kZenk, "source/qxkavp/kdx3/tZenkAnalogTriggerPrimitive", 48},
    };
    for (const tCase& c : cases) {
        SCOPED_TRACE(nameOf(c.family));
        build(c.family);
        // Sleeping is forbidden for the program call alone. The report is kept in a variable so
        // that sleeping is allowed again before anything is checked or the next board is built.
        qxbench::setSleepAllowed(false);
        const tReport report = program(2, 0);
        qxbench::setSleepAllowed(true);
        EXPECT_EQ(report, (tReport{-50006, c.file, c.line}));
        EXPECT_EQ(trigger_->state.getState(), 1u);
    }
}

// Quenta's channels at the edges of its banks: 15 is the last one taken as it is, 16 the first of
// the bank at 0x20, 23 and 24 either side of the step to 0x28.
TEST_F(tAnalogTriggerTest, QuentaChannelsEitherSideOfTheBankEdges) {
    // From 16 on the code is the channel plus 16: 16 gives 0x20, 23 gives 0x27 and 24 gives 0x28,
    // where the carry reaches the group bits 3 to 5.
    const std::pair<std::uint32_t, std::uint32_t> cases[] = {{15, 0x0F}, {16, 0x20}, {23, 0x27}, {24, 0x28}};
    for (const auto& [channel, code] : cases) {
        SCOPED_TRACE("channel " + std::to_string(channel));
        build(tFamily::kQuenta);
        const std::size_t before = rig_->sourceWrites().size();
        EXPECT_EQ(program(1, channel), kClean);
        const std::vector<std::uint32_t> all = rig_->sourceWrites();
        // Quenta selects with a single write, unlike Malvora's two. The ASSERT also guards the
        // call of back() on the next line.
        ASSERT_EQ(all.size(), before + 1);
        EXPECT_EQ(all.back() & 0x3F, code);
    }
}

}  // namespace
}  // namespace qxtest
