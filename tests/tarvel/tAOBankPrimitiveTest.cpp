// The AO banks over a virtual Tarvel FPGA and a status-push manager (on a scripted engine) shared
// through the reference-counting wrapper: the hardware-timed flag written only on a change, the
// group-0 reference taken by a software-timed commit and given back only by the bank that holds it,
// the strobe mask, the status-push getters, the bounds, and a failed commit undone.
#include "statuspush/tStatusPushTest.h"
#include "tarvel/tTarvelFpgaWindow.h"

#include "qxkavp/tRefCountingStatusPushMemManagerWrapper.h"
#include "qxkdx3/tKDX3PageList.h"
#include "qxkdx3/tStatusPushMemoryManager.h"
#include "source/qxkavp/tarvel/tAOBankPrimitive.h"
#include "support/flushEveryWritable.h"

#include <qx/bench/clock.h>

#include <memory>

namespace qxtest {
namespace {

using nQXHLOG100::tStatus2;
using nQXKDX3100::tKDX3PageList;
using nQXKDX3100::tStatusPushMemoryManager;
using nQXVEXOP100::tAOBankPrimitive;
using nQXVEXOP100::tRefCountingStatusPushMemManagerWrapper;

const char* const kFile = "source/qxkavp/tarvel/tAOBankPrimitive";
constexpr std::uint64_t hwTimed(std::uint32_t bank) { return 0x170 + 4 * bank; }
constexpr std::uint64_t strobe(std::uint32_t bank) { return 0x130 + 4 * bank; }

class tBanks : public tEndpointWindowTest {
protected:
    void SetUp() override {
        tEndpointWindowTest::SetUp();
        flushEveryWritable(*map_);
        std::int32_t code = 0;
        engine_ = new (&code) tScriptedEngine;
        ASSERT_NE(engine_, nullptr);
        tStatus2 status;
        manager_.reset(new (status) tStatusPushMemoryManager(true, engine_, status));
        pages_ = std::make_unique<tKDX3PageList>();
        pages_->allocate(manager_->getTotalBytes(), false, status, 0);
        manager_->attach(pages_.get(), status);
        wrapper_.reset(new (status) tRefCountingStatusPushMemManagerWrapper(manager_.get(), map_.get(), status));
        for (std::uint32_t b = 0; b < 2; ++b)
            banks_[b].reset(new (status) tAOBankPrimitive(&fpga_.map(), b, wrapper_.get(), status));
        ASSERT_EQ(status.getCode(), 0);
        engine_->takeCalls();
        qxbench::startAccessLog();
    }
    void TearDown() override {
        qxbench::stopAccessLog();
        for (auto& bank : banks_) bank.reset();
        wrapper_.reset();
        engine_->groupsMayStayEnabled = true;
        manager_.reset();
        pages_.reset();
        tEndpointWindowTest::TearDown();
    }
    bool group0Enabled() { return engine_->enabledGroups().count(0) != 0; }
    tAccessLog fpgaWrites() { return fpga_.writesIn(qxbench::takeAccessLog()); }
    void setMode(std::uint32_t bank, std::int32_t mode) {
        nQXVEXOR100::tAOBankConfig settings;
        settings.updateMode = mode;
        tStatus2 status;
        banks_[bank]->setSettings(settings, status);
    }

    tTarvelFpgaWindow fpga_;
    tScriptedEngine* engine_ = nullptr;
    std::unique_ptr<tStatusPushMemoryManager> manager_;
    std::unique_ptr<tKDX3PageList> pages_;
    std::unique_ptr<tRefCountingStatusPushMemManagerWrapper> wrapper_;
    std::unique_ptr<tAOBankPrimitive> banks_[2];
};

// Construction writes the software-timed flag through its first flush only.
TEST_F(tBanks, ConstructionWritesTheFlagOnce) {
    qxbench::takeAccessLog();
    tStatus2 status;
    tAOBankPrimitive bank(&fpga_.map(), 5, wrapper_.get(), status);
    EXPECT_EQ(fpgaWrites(), (tAccessLog{wr(hwTimed(5), 4, 0)}));
    bank.commit(status);
    bank.uncommit(status);
    EXPECT_EQ(fpgaWrites(), tAccessLog{});
    EXPECT_EQ(status.getCode(), 0);
    EXPECT_FALSE(group0Enabled());
}

// Group 0 is enabled exactly while a software-timed bank is committed; each bank holds at most one
// reference and gives back only the one it holds, whatever its settings say by then.
TEST_F(tBanks, Group0FollowsTheCommittedSoftwareTimedBanks) {
    enum tOp { kCommit, kUncommit, kSoftware, kHardware };
    struct tStep {
        std::uint32_t bank;
        tOp op;
        bool enabled;
        tAccessLog writes;
    };
    const struct {
        const char* name;
        std::vector<tStep> steps;
    } sequences[] = {
        {"a double commit", {{0, kCommit, true, {}}, {0, kCommit, true, {}}, {0, kUncommit, false, {}}}},
        {"a settings change in between",
         {{0, kCommit, true, {}}, {0, kHardware, true, {}}, {0, kUncommit, false, {}}}},
        {"two banks",
         {{0, kCommit, true, {}}, {1, kCommit, true, {}}, {0, kUncommit, true, {}}, {1, kUncommit, false, {}}}},
        {"a hardware-timed bank beside a software-timed one",
         {{1, kHardware, false, {}},
          {1, kCommit, false, {wr(hwTimed(1), 4, 1)}},
          {0, kCommit, true, {}},
          {1, kSoftware, true, {}},
          {1, kUncommit, true, {wr(hwTimed(1), 4, 0)}},  // held nothing: bank 0's reference stays
          {0, kUncommit, false, {}}}},
        {"hardware-timed twice",
         {{0, kHardware, false, {}},
          {0, kCommit, false, {wr(hwTimed(0), 4, 1)}},
          {0, kCommit, false, {}},
          {0, kUncommit, false, {wr(hwTimed(0), 4, 0)}},
          {0, kUncommit, false, {}}}},
    };
    for (const auto& sequence : sequences) {
        SCOPED_TRACE(sequence.name);
        for (std::size_t i = 0; i < sequence.steps.size(); ++i) {
            const tStep& s = sequence.steps[i];
            SCOPED_TRACE(i);
            tStatus2 status;
            switch (s.op) {
            case kCommit: banks_[s.bank]->commit(status); break;
            case kUncommit: banks_[s.bank]->uncommit(status); break;
            case kSoftware: setMode(s.bank, 0); break;
            case kHardware: setMode(s.bank, 1); break;
            }
            EXPECT_EQ(status.getCode(), 0);
            EXPECT_EQ(group0Enabled(), s.enabled);
            EXPECT_EQ(fpgaWrites(), s.writes);
        }
        setMode(0, 0);
        setMode(1, 0);
        EXPECT_FALSE(banks_[0]->holdsReference());
        EXPECT_FALSE(banks_[1]->holdsReference());
    }
}

// A software-timed commit sets group 0's control bit (bit 2) in the endpoint map.
TEST_F(tBanks, ASoftwareTimedCommitSetsTheGroupControlBit) {
    tStatus2 status;
    startLog();
    banks_[1]->commit(status);
    EXPECT_EQ(log(), (tAccessLog{wr(0x2080, 4, 4)}));
    banks_[1]->uncommit(status);
    EXPECT_EQ(status.getCode(), 0);
}

// A commit that failed after taking its reference gives it back: the group is unreferenced again
// (the next acquire enables it).
TEST_F(tBanks, AFailedCommitGivesBackItsReference) {
    qxbench::setWasteStep(1'000'000);
    engine_->activeReads[0] = tScriptedEngine::kForever;
    tStatus2 status;
    banks_[0]->commit(status);
    EXPECT_EQ(status.getCode(), -50152);
    EXPECT_FALSE(banks_[0]->holdsReference());
    engine_->activeReads[0] = 0;
    tStatus2 clean;
    EXPECT_TRUE(wrapper_->acquireGroup(0, clean));
    EXPECT_TRUE(wrapper_->releaseGroup(0, clean));
    EXPECT_EQ(clean.getCode(), 0);
}

// A commit under an incoming error leaves a committed bank as it was: the software-timed bank keeps
// its reference (group 0 stays enabled), the hardware-timed one its flag, and nothing is written.
TEST_F(tBanks, ACommitUnderAnIncomingErrorLeavesTheCommittedBanksAlone) {
    setMode(1, 1);
    tStatus2 status;
    banks_[0]->commit(status);
    banks_[1]->commit(status);
    ASSERT_EQ(status.getCode(), 0);
    ASSERT_TRUE(banks_[0]->holdsReference());
    fpgaWrites();
    for (auto& bank : banks_) {
        tStatus2 failed;
        makeFailed(failed);
        bank->commit(failed);
        EXPECT_EQ(failed.getCode(), kIncomingError);
    }
    EXPECT_TRUE(banks_[0]->holdsReference());
    EXPECT_TRUE(group0Enabled());
    EXPECT_EQ(fpgaWrites(), tAccessLog{});
    banks_[0]->uncommit(status);
    banks_[1]->uncommit(status);
    EXPECT_EQ(fpgaWrites(), (tAccessLog{wr(hwTimed(1), 4, 0)}));
    EXPECT_FALSE(group0Enabled());
    EXPECT_EQ(status.getCode(), 0);
}

TEST_F(tBanks, TheStrobeTakesTheLow16BitsOfTheMask) {
    tStatus2 status;
    banks_[1]->writeBankMask(0x12345, status);
    banks_[0]->writeBankMask(0xF, status);
    EXPECT_EQ(fpgaWrites(), (tAccessLog{wr(strobe(1), 4, 0x2345), wr(strobe(0), 4, 0xF)}));
    EXPECT_EQ(fpga_.fpga().strobeWrites(),
              (std::vector<std::pair<std::uint32_t, std::uint32_t>>{{1, 0x2345}, {0, 0xF}}));
    EXPECT_EQ(status.getCode(), 0);
}

// The getters hand out group 0's place in the wrapper's table; on an error status null, the offset
// left alone.
TEST_F(tBanks, TheStatusPushGettersNameGroup0) {
    tStatus2 status;
    EXPECT_EQ(banks_[0]->getRegisterMap(status), &fpga_.map());
    EXPECT_EQ(banks_[0]->getStatusPushData(status), wrapper_->getGroupEntriesAddress(0, status));
    std::uint32_t offset = 77;
    EXPECT_EQ(banks_[1]->getStatusPushMemory(&offset, status), wrapper_->getTableMemory(status));
    EXPECT_EQ(offset, wrapper_->getGroupOffset(0, status));
    EXPECT_NE(banks_[0]->getStatusPushData(status), nullptr);
    EXPECT_EQ(status.getCode(), 0);

    tStatus2 failed;
    makeFailed(failed);
    offset = 77;
    EXPECT_EQ(banks_[0]->getRegisterMap(failed), nullptr);
    EXPECT_EQ(banks_[0]->getStatusPushData(failed), nullptr);
    EXPECT_EQ(banks_[0]->getStatusPushMemory(&offset, failed), nullptr);
    EXPECT_EQ(offset, 77u);
    banks_[0]->commit(failed);
    banks_[0]->writeBankMask(1, failed);
    EXPECT_EQ(fpgaWrites(), tAccessLog{});
    EXPECT_FALSE(group0Enabled());
}

// Settings handed in on an error status are not taken: the bank commits by the ones it had.
TEST_F(tBanks, SettingsOnAnErrorStatusAreNotTaken) {
    nQXVEXOR100::tAOBankConfig hardwareTimed;
    hardwareTimed.updateMode = 1;
    tStatus2 failed;
    makeFailed(failed);
    banks_[0]->setSettings(hardwareTimed, failed);
    EXPECT_EQ(failed.getCode(), kIncomingError);
    EXPECT_EQ(banks_[0]->getSettings().updateMode, 0);
    tStatus2 status;
    banks_[0]->commit(status);
    EXPECT_TRUE(banks_[0]->holdsReference());
    EXPECT_EQ(fpgaWrites(), tAccessLog{});
    banks_[0]->uncommit(status);
    EXPECT_EQ(status.getCode(), 0);
}

// Over a wrapper without its manager the status-push memory is -50004 and null; the offset is left.
TEST_F(tBanks, WithoutTheWrappersManagerTheOffsetIsLeftAlone) {
    tStatus2 unused;
    tRefCountingStatusPushMemManagerWrapper unbuilt(nullptr, map_.get(), unused);
    tAOBankPrimitive bank(&fpga_.map(), 2, &unbuilt, unused);
    tStatus2 status;
    std::uint32_t offset = 77;
    EXPECT_EQ(bank.getStatusPushMemory(&offset, status), nullptr);
    EXPECT_EQ(status.getCode(), -50004);
    EXPECT_EQ(offset, 77u);
}

// The FPGA has 16 banks; a bank needs its map and the wrapper.
TEST_F(tBanks, ConstructionRefusesABankBeyond15AndMissingCollaborators) {
    qxbench::takeAccessLog();
    struct tCase {
        std::uint32_t bank;
        bool map;
        bool wrapper;
        std::int32_t code;
        std::uint32_t line;
    };
    const tCase cases[] = {{16, true, true, -50150, 41}, {3, false, true, -50004, 52}, {3, true, false, -50004, 52}};
    for (const tCase& c : cases) {
        SCOPED_TRACE(c.bank);
        tStatus2 status;
        tAOBankPrimitive bank(c.map ? &fpga_.map() : nullptr, c.bank, c.wrapper ? wrapper_.get() : nullptr, status);
        expectReport(status, c.code, kFile, c.line);
        tStatus2 later;
        bank.commit(later);
        bank.writeBankMask(1, later);
        EXPECT_EQ(later.getCode(), -50004);  // an unusable bank refuses every operation
    }
    EXPECT_EQ(fpgaWrites(), tAccessLog{});
    EXPECT_FALSE(group0Enabled());
}

// A bank without its wrapper refuses a strobe on a clean status by itself: -50004, and the map it
// has is not written.
TEST_F(tBanks, ABankWithoutItsWrapperWritesNoStrobe) {
    tStatus2 built;
    tAOBankPrimitive bank(&fpga_.map(), 3, nullptr, built);
    fpgaWrites();
    tStatus2 status;
    bank.writeBankMask(0xF, status);
    expectReport(status, -50004, kFile, 52);
    EXPECT_EQ(fpgaWrites(), tAccessLog{});
    EXPECT_TRUE(fpga_.fpga().strobeWrites().empty());
}

}  // namespace
}  // namespace qxtest
