// The analog-input translators on a bound virtual Quenta board (a KDX3 board with the Quenta FPGA on
// configuration port 1): the register accesses of each slot in the analog-input block, the sample
// width in both classes, and handler pairs swapped and cleared while the board raises sources 8 and 13.
#include "support/awaitBlockedWaiters.h"
#include "support/makeFailed.h"
#include "support/tLeakCheckedTest.h"
#include "support/tRegisterAccess.h"
#include "support/tKDX3BusTest.h"
#include "support/tReport.h"
#include "support/virtualSlot.h"

#include "qxkavrlp/vexory/tQuentaFPGARegisterAccessor.h"
#include "qxkdx3/tDrevokKDX3Bus.h"
#include "qxkdx3/tKDX3LayoutDescriptor.h"
#include "source/qxkavp/kdx3/ai/tKDX3AITranslator.h"
#include "source/qxkavp/kdx3/ai/tQuentaAITranslator.h"

#include <qx/bench/dubBench.h>
#include <qx/hw/tVirtualFpgaBoards.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

namespace qxtest {
namespace {

using nQXHLOG100::tStatus2;
using nQXVEXOP100::iKDX3InputTranslator;
using nQXVEXOP100::tKDX3AITranslator;
using nQXVEXOP100::tQuentaAITranslator;
using nQXVEXORLP100::tQuenta;
using nQXVEXORLP100::tQuentaFPGARegisterAccessor;
using qxhw::tKDX3Group;
using tFormat = iKDX3InputTranslator::tDataFormat;

// Offsets in the analog-input block (its in-timer part from 0x40).
constexpr std::uint64_t kAIBlock = 0x270;
constexpr std::uint64_t kAIWindow = 0x90;
constexpr std::uint64_t kFlush = 0x04;
constexpr std::uint64_t kFIFOData = 0x08;
constexpr std::uint64_t kDataMode = 0x28;
constexpr std::uint64_t kTriggerSelect = 0x2C;
constexpr std::uint64_t kTriggerSelect2 = 0x30;
constexpr std::uint64_t kInterrupt1 = 0x40 + 0x2C;
constexpr std::uint64_t kInterrupt2 = 0x40 + 0x30;
constexpr std::uint8_t kFifoCtrlStat = 0x14;  // the FPGA's AI FIFO control register

const char* const kKDX3File = "source/qxkavp/kdx3/ai/tKDX3AITranslator";
const char* const kQuentaFile = "source/qxkavp/kdx3/ai/tQuentaAITranslator";
const char* const kEnumFile = "vexory/qxkavp/kdx3/input/inputEnumTranslators";

// The bound board, its interrupt wiring, the FPGA map over the bus's configuration port (disabled as
// on a simulated device when asked), and both translators over the bus's analog-input block.
class tAITranslators : public tWiredKDX3BusTestOn<tLeakCheckedTest, qxhw::tVirtualQuentaBoard> {
protected:
    tAITranslators() : tWiredKDX3BusTestOn(tBoardFamily::kQuenta) {}
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(tWiredKDX3BusTestOn::SetUp());
        tStatus2 status;
        helper_ = bus_->getAIHelper(0, status);
        ASSERT_EQ(status.getCode(), 0);
        buildFpga(false);
        kdx3_ = std::make_unique<tKDX3AITranslator>(&wired_.ai(), helper_);
        quenta_ = std::make_unique<tQuentaAITranslator>(fpga_, &wired_.ai(), helper_, status);
        ASSERT_EQ(status.getCode(), 0);
        qxbench::startAccessLog();
    }
    void TearDown() override {
        quenta_.reset();
        kdx3_.reset();
        disabledFpga_.reset();
        disabledAccessor_.reset();
        tWiredKDX3BusTestOn::TearDown();
    }

    void buildFpga(bool disabled) {
        tStatus2 status;
        fpga_ = nullptr;
        disabledFpga_.reset();
        disabledAccessor_.reset();
        if (disabled) {
            disabledAccessor_ =
                std::make_unique<tQuentaFPGARegisterAccessor>(bus_->getConfigPortHelper(), 1, &status);
            disabledFpga_ = std::make_unique<tQuenta>(disabledAccessor_.get(), &status);
            fpga_ = disabledFpga_.get();
        } else {
            fpga_ = familyBus<nQXVEXOP100::tDrevokQuentaBus>()->quenta;
        }
        ASSERT_EQ(status.getCode(), 0);
    }

    // The accesses of the analog-input block since the last call, as offsets in it.
    tAccessLog aiAccesses() { return accessesIn(qxbench::takeAccessLog(), board_.board().kdx3(kAIBlock), kAIWindow); }

    nQXKDX3100::tKDX3AIHelper* helper_ = nullptr;
    // The FPGA map: the Quenta bus's own, which holds the FPGA's configuration port, or one built
    // disabled (as on a simulated device), which reserves nothing.
    tQuenta* fpga_ = nullptr;
    std::unique_ptr<tQuentaFPGARegisterAccessor> disabledAccessor_;
    std::unique_ptr<tQuenta> disabledFpga_;
    std::unique_ptr<tKDX3AITranslator> kdx3_;
    std::unique_ptr<tQuentaAITranslator> quenta_;
};

// What the handlers of one source saw. The primary notes its pair as the last one called and lets
// other threads run; the secondary, called next in the same dispatch, checks that this primary was
// its own (the pair is torn otherwise). A handler that runs, or is still running, once the clear has
// returned is counted apart.
struct tProbe {
    std::atomic<int> lastPrimary{-1};
    std::atomic<int> torn{0};
    std::atomic<int> calls[2]{};
    std::atomic<int> afterClear{0};
    std::atomic<bool> cleared{false};
};

class tProbePrimary : public nQXKDX3100::iPrimaryInterruptHandler {
public:
    tProbePrimary(tProbe& probe, int pair) : probe_(probe), pair_(pair) {}
    void handleInterrupt() override {
        if (probe_.cleared.load()) ++probe_.afterClear;
        probe_.lastPrimary = pair_;
        for (int i = 0; i < 20; ++i) std::this_thread::yield();
        if (probe_.cleared.load()) ++probe_.afterClear;
    }

private:
    tProbe& probe_;
    int pair_;
};

class tProbeSecondary : public nQXKDX3100::iSecondaryInterruptHandler {
public:
    tProbeSecondary(tProbe& probe, int pair) : probe_(probe), pair_(pair) {}
    void handleInterrupt() override {
        if (probe_.cleared.load()) ++probe_.afterClear;
        if (probe_.lastPrimary.exchange(-1) != pair_) ++probe_.torn;
        ++probe_.calls[pair_];
    }

private:
    tProbe& probe_;
    int pair_;
};

// Both pairs of one source.
struct tProbedSource {
    tProbe probe;
    tProbePrimary primaries[2] = {{probe, 0}, {probe, 1}};
    tProbeSecondary secondaries[2] = {{probe, 0}, {probe, 1}};
};

// One slot called with settings values, and what it does to the analog-input block.
struct tSlotCase {
    const char* name;
    std::function<void(iKDX3InputTranslator&, tStatus2&)> call;
    tAccessLog accesses;
    tReport report;
};

const tFormat kWidth4 = [] {
    tFormat f;
    f.sampleWidth = 4;
    return f;
}();

const std::vector<tSlotCase>& slotCases() {
    using T = iKDX3InputTranslator;
    using S = tStatus2;
    const auto flush = rd(kFlush, 4, 0);
    static const std::vector<tSlotCase> cases = {
        // Settings source 61 is field 40 in the groups' tables; polarity bit 7 (15, 23, 31), edge bit 6 (14).
        {"programTriggerSelect0",
         [](T& t, S& s) { t.programTriggerSelect0(61, 1, false, s); },
         {W(kTriggerSelect, 0x000000A8), flush},
         kClean},
        {"programTriggerSelect1",
         [](T& t, S& s) { t.programTriggerSelect1(5, 0, true, s); },
         {W(kTriggerSelect, 0x00004500), flush},
         kClean},
        {"programTriggerSelect2",
         [](T& t, S& s) { t.programTriggerSelect2(61, 1, s); },
         {W(kTriggerSelect, 0x00A80000), flush},
         kClean},
        {"programTriggerSelect3",
         [](T& t, S& s) { t.programTriggerSelect3(62, 1, s); },
         {W(kTriggerSelect, 0xA8000000), flush},
         kClean},
        // Settings 63 is field 29 in the table group 3 shares with it; the flag is bit 22.
        {"programTriggerSelectReg2Group2",
         [](T& t, S& s) { t.programTriggerSelectReg2Group2(63, 0, true, s); },
         {W(kTriggerSelect2, 0x005D0000), flush},
         kClean},
        {"setDataModeBit7", [](T& t, S& s) { t.setDataModeBit7(true, s); }, {W(kDataMode, 0x80), flush}, kClean},
        // reset writes nothing but leaves the shadows 0 and dirty: the same bit 7 then goes out as 0.
        {"reset",
         [](T& t, S& s) {
             t.setDataModeBit7(true, s);
             t.reset(s);
             t.setDataModeBit7(false, s);
         },
         {W(kDataMode, 0x80), flush, flush, W(kDataMode, 0), flush},
         kClean},
        {"programDataWidth",
         [](T& t, S& s) { t.programDataWidth(&kWidth4, s); },
         {W(kDataMode, 0x100), flush},
         kClean},
        {"readFIFOData16", [](T& t, S& s) { t.readFIFOData16(s); }, {rd(kFIFOData, 2, 0)}, kClean},
        {"readFIFOData32", [](T& t, S& s) { t.readFIFOData32(s); }, {rd(kFIFOData, 4, 0)}, kClean},
        {"enableSource13", [](T& t, S& s) { t.enableSource13(s); }, {W(kInterrupt1, 0x10000010)}, kClean},
        {"disableSource13", [](T& t, S& s) { t.disableSource13(&s); }, {W(kInterrupt2, 0x10)}, kClean},
        {"acknowledgeSource13", [](T& t, S& s) { t.acknowledgeSource13(s); }, {W(kInterrupt1, 0x10000000)}, kClean},
        {"enableSource8", [](T& t, S& s) { t.enableSource8(s); }, {W(kInterrupt1, 0x00400100)}, kClean},
        {"disableSource8", [](T& t, S& s) { t.disableSource8(&s); }, {W(kInterrupt2, 0x100)}, kClean},
        {"acknowledgeSource8", [](T& t, S& s) { t.acknowledgeSource8(s); }, {W(kInterrupt1, 0x00400000)}, kClean},
        // A value a group's table does not list: its translator's report, nothing written.
        {"programTriggerSelect0 gap 29",
         [](T& t, S& s) { t.programTriggerSelect0(29, 1, true, s); },
         {},
         {-50150, kEnumFile, 540}},
        {"programTriggerSelect1 gap 33",
         [](T& t, S& s) { t.programTriggerSelect1(33, 0, false, s); },
         {},
         {-50150, kEnumFile, 480}},
        {"programTriggerSelect2 gap 40",
         [](T& t, S& s) { t.programTriggerSelect2(40, 0, s); },
         {},
         {-50150, kEnumFile, 420}},
        {"programTriggerSelect3 gap 61",
         [](T& t, S& s) { t.programTriggerSelect3(61, 0, s); },
         {},
         {-50150, kEnumFile, 340}},
        {"programTriggerSelectReg2Group2 64",
         [](T& t, S& s) { t.programTriggerSelectReg2Group2(64, 0, false, s); },
         {},
         {-50150, kEnumFile, 340}},
        {"programTriggerSelect2 polarity 2",
         [](T& t, S& s) { t.programTriggerSelect2(5, 2, s); },
         {},
         {-50150, kEnumFile, 180}},
    };
    return cases;
}

// Each slot on a fresh board, in either class: the accesses of the block and the report.
class tAITranslatorSlots : public tAITranslators,
                           public ::testing::WithParamInterface<std::tuple<std::size_t, bool>> {
protected:
    const tSlotCase& slot() const { return slotCases()[std::get<0>(GetParam())]; }
    iKDX3InputTranslator& translator() {
        return std::get<1>(GetParam()) ? static_cast<iKDX3InputTranslator&>(*quenta_) : *kdx3_;
    }
};

TEST_P(tAITranslatorSlots, WriteTheirRegisterOrReport) {
    tStatus2 status;
    slot().call(translator(), status);
    EXPECT_EQ(aiAccesses(), slot().accesses);
    EXPECT_EQ(reportOf(status), slot().report);
}

// With an error already in the status, no slot touches the block, and the error stays.
TEST_P(tAITranslatorSlots, DoNothingUnderAnIncomingError) {
    tStatus2 status;
    makeFailed(status);
    slot().call(translator(), status);
    EXPECT_EQ(aiAccesses(), tAccessLog{});
    EXPECT_EQ(status.getCode(), kIncomingError);
}

INSTANTIATE_TEST_SUITE_P(, tAITranslatorSlots,
                         ::testing::Combine(::testing::Range<std::size_t>(0, slotCases().size()), ::testing::Bool()),
                         [](const auto& info) {
                             std::string name = slotCases()[std::get<0>(info.param)].name;
                             for (char& ch : name)
                                 if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
                             return name + (std::get<1>(info.param) ? "_Quenta" : "_KDX3");
                         });

// The sample width of the data-format record in both classes: what reaches the FPGA's AI FIFO
// control register, bit 8 of the data-mode register (changed from its opposite, so that it is written
// once) and the report. The Quenta class reads its two requests before the width.
struct tWidthCase {
    const char* name;
    bool quenta;
    enum tFpga { kReachable, kDisabled, kAbsent } fpga;
    std::uint32_t width, request16, request32;
    std::vector<std::uint8_t> fpgaWrites;
    int bit8;  // -1: the data-mode register is not written
    tReport report;
};

TEST_F(tAITranslators, DataWidthReachesTheDataModeBitAndTheFpga) {
    const tReport kdx3Width{-50003, kKDX3File, 81}, quentaWidth{-50003, kQuentaFile, 57};
    const tWidthCase cases[] = {
        {"KDX3 width 2", false, tWidthCase::kReachable, 2, 0, 0, {}, 0, kClean},
        {"KDX3 width 4", false, tWidthCase::kReachable, 4, 0, 0, {}, 1, kClean},
        {"KDX3 width 3", false, tWidthCase::kReachable, 3, 0, 0, {}, -1, kdx3Width},
        {"KDX3 width 0", false, tWidthCase::kReachable, 0, 0, 0, {}, -1, kdx3Width},
        {"KDX3 ignores the requests", false, tWidthCase::kReachable, 8, 1, 1, {}, -1, kdx3Width},
        {"Quenta width 2", true, tWidthCase::kReachable, 2, 0, 0, {4}, 0, kClean},
        {"Quenta width 4", true, tWidthCase::kReachable, 4, 0, 0, {8}, 1, kClean},
        {"Quenta 32-bit request before width 2", true, tWidthCase::kReachable, 2, 0, 1, {4}, 1, kClean},
        {"Quenta 32-bit request before the 16-bit one", true, tWidthCase::kReachable, 4, 1, 1, {4}, 1, kClean},
        {"Quenta 16-bit request before width 4", true, tWidthCase::kReachable, 4, 1, 0, {4}, 0, kClean},
        {"Quenta 16-bit request with width 3", true, tWidthCase::kReachable, 3, 1, 0, {4}, 0, kClean},
        {"Quenta width 3", true, tWidthCase::kReachable, 3, 0, 0, {}, -1, quentaWidth},
        {"Quenta FPGA disabled, width 4", true, tWidthCase::kDisabled, 4, 0, 0, {}, 1, kClean},
        {"Quenta FPGA disabled, width 3", true, tWidthCase::kDisabled, 3, 0, 0, {}, -1, quentaWidth},
        {"Quenta without FPGA map, 32-bit request", true, tWidthCase::kAbsent, 2, 0, 1, {}, 1, kClean},
    };
    for (const tWidthCase& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.fpga != tWidthCase::kReachable) {
            buildFpga(c.fpga == tWidthCase::kDisabled);
            tStatus2 unused;
            quenta_ = std::make_unique<tQuentaAITranslator>(c.fpga == tWidthCase::kDisabled ? fpga_ : nullptr,
                                                            &wired_.ai(), helper_, unused);
        }
        // Bit 8 starts as the opposite of what the case expects.
        tFormat opposite;
        opposite.sampleWidth = c.bit8 == 1 ? 2 : 4;
        tStatus2 status;
        kdx3_->programDataWidth(&opposite, status);
        ASSERT_EQ(status.getCode(), 0);
        const std::size_t fpgaBefore = board_.fpga().writesAt(kFifoCtrlStat).size();
        aiAccesses();

        tFormat format;
        format.sampleWidth = c.width;
        format.quenta16BitRequest = c.request16;
        format.quenta32BitRequest = c.request32;
        iKDX3InputTranslator& translator = c.quenta ? static_cast<iKDX3InputTranslator&>(*quenta_) : *kdx3_;
        translator.programDataWidth(&format, status);

        tAccessLog expected;
        if (c.bit8 >= 0) expected.push_back(W(kDataMode, c.bit8 == 1 ? 0x100 : 0));
        // A refused width still flushes the block in the Quenta class.
        if (c.bit8 >= 0 || c.quenta) expected.push_back(rd(kFlush, 4, 0));
        EXPECT_EQ(aiAccesses(), expected);
        const std::vector<std::uint8_t> fpga = board_.fpga().writesAt(kFifoCtrlStat);
        EXPECT_EQ(std::vector<std::uint8_t>(fpga.begin() + static_cast<std::ptrdiff_t>(fpgaBefore), fpga.end()),
                  c.fpgaWrites);
        EXPECT_EQ(reportOf(status), c.report);
    }
}

// Width 2 then 4 turns bit 8 off then on; the same width again leaves the data-mode register alone,
// while the Quenta class writes the FPGA each time. No record is a missing object.
TEST_F(tAITranslators, ARepeatedWidthWritesNoDataModeAgain) {
    tFormat format;
    tStatus2 status;
    format.sampleWidth = 2;
    kdx3_->programDataWidth(&format, status);
    format.sampleWidth = 4;
    kdx3_->programDataWidth(&format, status);
    const tAccessLog twice = aiAccesses();
    ASSERT_FALSE(twice.empty());
    EXPECT_EQ(twice.back(), rd(kFlush, 4, 0));
    EXPECT_EQ(twice[twice.size() - 2], W(kDataMode, 0x100));
    for (iKDX3InputTranslator* t :
         {static_cast<iKDX3InputTranslator*>(kdx3_.get()), static_cast<iKDX3InputTranslator*>(quenta_.get())})
        t->programDataWidth(&format, status);
    EXPECT_EQ(aiAccesses(), (tAccessLog{rd(kFlush, 4, 0), rd(kFlush, 4, 0)}));
    EXPECT_EQ(board_.fpga().writesAt(kFifoCtrlStat), std::vector<std::uint8_t>{8});
    EXPECT_EQ(status.getCode(), 0);

    kdx3_->programDataWidth(nullptr, status);
    EXPECT_EQ(reportOf(status), (tReport{-50004, kKDX3File, 77}));
    tStatus2 quentaStatus;
    quenta_->programDataWidth(nullptr, quentaStatus);
    EXPECT_EQ(reportOf(quentaStatus), (tReport{-50004, kQuentaFile, 43}));
    EXPECT_EQ(aiAccesses(), tAccessLog{});
}

// The single-sample reads return the data FIFO's word, 16 or 32 bits of it.
TEST_F(tAITranslators, FIFOReadsReturnTheFIFOWord) {
    // Each read takes one word off the FIFO: one word for each read below.
    const std::uint32_t words[] = {0x8765ABCD, 0x8765ABCD, 0x8765ABCD, 0x8765ABCD};
    ASSERT_EQ(board_.board().aiDataFifo().push(words, 4), 4u);
    tStatus2 status;
    for (iKDX3InputTranslator* t :
         {static_cast<iKDX3InputTranslator*>(kdx3_.get()), static_cast<iKDX3InputTranslator*>(quenta_.get())}) {
        EXPECT_EQ(t->readFIFOData16(status), 0xABCDu);
        EXPECT_EQ(t->readFIFOData32(status), 0x8765ABCDu);
    }
    EXPECT_EQ(status.getCode(), 0);
    EXPECT_TRUE(board_.board().aiDataFifo().empty());
}

// The operations take slots 0 to 21 in the order the timing controller and the FIFO rely on.
TEST(tKDX3InputTranslatorFace, OperationsTakeSlots0To21InOrder) {
    using T = iKDX3InputTranslator;
    const std::vector<std::ptrdiff_t> slots = {
        virtualSlot(&T::reset),
        virtualSlot(&T::programDataWidth),
        virtualSlot(&T::readFIFOData16),
        virtualSlot(&T::readFIFOData32),
        virtualSlot(&T::programTriggerSelect2),
        virtualSlot(&T::programTriggerSelect0),
        virtualSlot(&T::programTriggerSelect1),
        virtualSlot(&T::programTriggerSelect3),
        virtualSlot(&T::programTriggerSelectReg2Group2),
        virtualSlot(&T::setDataModeBit7),
        virtualSlot(&T::getOverrunErrorCode),
        virtualSlot(&T::getScanOverrunErrorCode),
        virtualSlot(&T::setSource13Handlers),
        virtualSlot(&T::enableSource13),
        virtualSlot(&T::disableSource13),
        virtualSlot(&T::acknowledgeSource13),
        virtualSlot(&T::clearSource13Handlers),
        virtualSlot(&T::setSource8Handlers),
        virtualSlot(&T::enableSource8),
        virtualSlot(&T::disableSource8),
        virtualSlot(&T::acknowledgeSource8),
        virtualSlot(&T::clearSource8Handlers),
    };
    for (std::size_t slot = 0; slot < slots.size(); ++slot)
        EXPECT_EQ(slots[slot], static_cast<std::ptrdiff_t>(slot)) << "operation " << slot;
}

// The analog-input codes, whatever the translator has done.
TEST_F(tAITranslators, OverrunCodesAreTheAnalogInputOnes) {
    tStatus2 status;
    kdx3_->enableSource8(status);
    for (iKDX3InputTranslator* t :
         {static_cast<iKDX3InputTranslator*>(kdx3_.get()), static_cast<iKDX3InputTranslator*>(quenta_.get())}) {
        EXPECT_EQ(t->getOverrunErrorCode(), -200019);
        EXPECT_EQ(t->getScanOverrunErrorCode(), -201319);
    }
}

// Without helper and dispatcher every slot that would reach them reports -50004 and touches nothing;
// the disable and clear slots with no status at all just return.
TEST_F(tAITranslators, MissingCollaboratorsAreReported) {
    tKDX3AITranslator kdx3(nullptr, nullptr);
    tStatus2 built;
    tQuentaAITranslator quenta(nullptr, nullptr, nullptr, built);
    for (iKDX3InputTranslator* t :
         {static_cast<iKDX3InputTranslator*>(&kdx3), static_cast<iKDX3InputTranslator*>(&quenta)}) {
        for (const tSlotCase& c : slotCases()) {
            if (c.report != kClean) continue;
            const std::string name = c.name;
            // The interrupt slots miss the dispatcher's record, the others the block's helper.
            tReport expected{-50004, kKDX3File, name.find("Source") != std::string::npos ? 55u : 47u};
            if (t == &quenta && name == "programDataWidth") expected = {-50004, kQuentaFile, 40};
            tStatus2 status;
            c.call(*t, status);
            EXPECT_EQ(reportOf(status), expected) << name;
        }
        tProbedSource handlers;
        tStatus2 status;
        t->setSource13Handlers(&handlers.primaries[0], &handlers.secondaries[0], status);
        EXPECT_EQ(reportOf(status), (tReport{-50004, kKDX3File, 55}));
        // The FIFO reads answer 0 beside their report (checked above).
        tStatus2 read16, read32;
        EXPECT_EQ(t->readFIFOData16(read16), 0u);
        EXPECT_EQ(t->readFIFOData32(read32), 0u);
        t->disableSource13(nullptr);
        t->disableSource8(nullptr);
        t->clearSource13Handlers(nullptr, nullptr, nullptr);
        t->clearSource8Handlers(nullptr, nullptr, nullptr);
    }
    EXPECT_EQ(aiAccesses(), tAccessLog{});
}

// A raised source reaches the pair installed for it, counted from 0 since its enable, and is
// acknowledged; a cleared source reaches nothing. A clear under an error clears nothing, one with no
// status at all clears both.
TEST_F(tAITranslators, InstalledPairsRunForTheirSourceUntilCleared) {
    tStatus2 status;
    tProbedSource end, overrun;
    auto& interrupts = board_.board().interrupts();
    auto* record13 = wired_.ai().getInterruptData(13);
    auto* record8 = wired_.ai().getInterruptData(8);
    kdx3_->setSource13Handlers(&end.primaries[0], &end.secondaries[0], status);
    kdx3_->setSource8Handlers(&overrun.primaries[1], &overrun.secondaries[1], status);
    EXPECT_EQ(record13->loadPrimary(), &end.primaries[0]);
    EXPECT_EQ(record13->loadSecondary(), &end.secondaries[0]);
    record13->primaryCount.store(5);
    record8->secondaryCount.store(5);
    kdx3_->enableSource13(status);
    kdx3_->enableSource8(status);
    ASSERT_EQ(status.getCode(), 0);
    EXPECT_EQ(record13->primaryCount.load(), 0u);
    EXPECT_EQ(record8->secondaryCount.load(), 0u);

    interrupts.raise(tKDX3Group::kAI, 13);
    qxbench::deliverPendingInterrupts();
    EXPECT_EQ(end.probe.calls[0].load(), 1);
    EXPECT_EQ(overrun.probe.calls[1].load(), 0);
    EXPECT_EQ(record13->primaryCount.load(), 1u);
    EXPECT_FALSE(interrupts.pending(tKDX3Group::kAI, 13));
    interrupts.raise(tKDX3Group::kAI, 8);
    qxbench::deliverPendingInterrupts();
    EXPECT_EQ(overrun.probe.calls[1].load(), 1);
    EXPECT_EQ(end.probe.calls[0].load(), 1);

    tStatus2 failed;
    makeFailed(failed);
    kdx3_->clearSource13Handlers(&end.primaries[0], &end.secondaries[0], &failed);
    EXPECT_EQ(record13->loadPrimary(), &end.primaries[0]);
    kdx3_->clearSource13Handlers(&end.primaries[0], &end.secondaries[0], nullptr);
    kdx3_->clearSource8Handlers(&overrun.primaries[1], &overrun.secondaries[1], &status);
    EXPECT_EQ(record13->loadPrimary(), nullptr);
    EXPECT_EQ(record13->loadSecondary(), nullptr);
    EXPECT_EQ(record8->loadSecondary(), nullptr);
    interrupts.raise(tKDX3Group::kAI, 13);
    interrupts.raise(tKDX3Group::kAI, 8);
    qxbench::deliverPendingInterrupts();
    EXPECT_EQ(end.probe.calls[0].load() + overrun.probe.calls[1].load(), 2);
    EXPECT_EQ(end.probe.torn.load() + overrun.probe.torn.load(), 0);

    // With no status the disables still write.
    aiAccesses();
    kdx3_->disableSource13(nullptr);
    kdx3_->disableSource8(nullptr);
    EXPECT_EQ(aiAccesses(), (tAccessLog{W(kInterrupt2, 0x10), W(kInterrupt2, 0x100)}));
    EXPECT_EQ(status.getCode(), 0);
}

// One thread swaps the pairs of sources 8 and 13 back and forth while another keeps raising both on
// the board: every dispatch calls one whole pair. Then, round after round, a pair is installed, runs,
// and is cleared: once the clear has returned, it is not called again (nor still running).
TEST_F(tAITranslators, PairsSwappedWhileTheBoardRaisesAreNeverTornNorCalledAfterTheirClear) {
    qxbench::stopAccessLog();
    tStatus2 status;
    tProbedSource sources[2];  // 13, then 8
    auto& interrupts = board_.board().interrupts();
    auto install = [&](int pair) {
        kdx3_->setSource13Handlers(&sources[0].primaries[pair], &sources[0].secondaries[pair], status);
        kdx3_->setSource8Handlers(&sources[1].primaries[pair], &sources[1].secondaries[pair], status);
    };
    install(0);
    kdx3_->enableSource13(status);
    kdx3_->enableSource8(status);
    ASSERT_EQ(status.getCode(), 0);

    std::atomic<bool> stop{false};
    std::thread board([&] {
        while (!stop.load()) {
            interrupts.raise(tKDX3Group::kAI, 13);
            interrupts.raise(tKDX3Group::kAI, 8);
            qxbench::deliverPendingInterrupts();
        }
    });
    // Whether each source's pair has run at least the given number of times (both pairs: -1).
    auto ran = [&](int pair, int times) {
        for (tProbedSource& s : sources)
            for (int p = 0; p < 2; ++p)
                if ((pair < 0 || p == pair) && s.probe.calls[p].load() < times) return false;
        return true;
    };
    int swaps = 0;
    EXPECT_TRUE(eventually([&] {
        install(swaps++ % 2);
        return ran(-1, 20);
    })) << "both pairs of both sources ran while being swapped";

    for (int round = 0; round < 200; ++round) {
        const int pair = round % 2;
        const int before = std::min(sources[0].probe.calls[pair].load(), sources[1].probe.calls[pair].load());
        for (tProbedSource& s : sources) s.probe.cleared = false;
        install(pair);
        ASSERT_TRUE(eventually([&] { return ran(pair, before + 1); })) << "round " << round;
        // The clears land at varying points of the other thread's dispatches.
        for (int spin = 0; spin < round % 13; ++spin) std::this_thread::yield();
        kdx3_->clearSource13Handlers(nullptr, nullptr, &status);
        sources[0].probe.cleared = true;
        kdx3_->clearSource8Handlers(nullptr, nullptr, &status);
        sources[1].probe.cleared = true;
        for (int spin = 0; spin < 50; ++spin) std::this_thread::yield();
    }
    stop = true;
    board.join();

    for (tProbedSource& s : sources) {
        EXPECT_EQ(s.probe.torn.load(), 0);
        EXPECT_EQ(s.probe.afterClear.load(), 0);
    }
    kdx3_->disableSource13(&status);
    kdx3_->disableSource8(&status);
    EXPECT_EQ(status.getCode(), 0);
}

// An enable under an incoming error leaves each source's counts where they were (in either class):
// only an enable that goes ahead starts them from 0 again.
TEST_F(tAITranslators, AnEnableUnderAnIncomingErrorKeepsTheCounts) {
    auto* record13 = wired_.ai().getInterruptData(13);
    auto* record8 = wired_.ai().getInterruptData(8);
    for (iKDX3InputTranslator* t :
         {static_cast<iKDX3InputTranslator*>(kdx3_.get()), static_cast<iKDX3InputTranslator*>(quenta_.get())}) {
        for (auto* record : {record13, record8}) {
            record->primaryCount.store(5);
            record->secondaryCount.store(6);
        }
        tStatus2 failed;
        makeFailed(failed);
        t->enableSource13(failed);
        t->enableSource8(failed);
        EXPECT_EQ(failed.getCode(), kIncomingError);
        for (auto* record : {record13, record8}) {
            EXPECT_EQ(record->primaryCount.load(), 5u);
            EXPECT_EQ(record->secondaryCount.load(), 6u);
        }
    }
    EXPECT_EQ(aiAccesses(), tAccessLog{});
}

}  // namespace
}  // namespace qxtest
