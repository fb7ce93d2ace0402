// The AO bank supervisor and the Tarvel bank transfer on the virtual Tarvel board: acknowledged
// updates (the FPGA toggles the banks' bits in status-push group 0), updates never or late
// acknowledged, the user mapping of the status-push memory (commands 259 and 260), the commit fan-out
// over two banks with its roll-back, group 0 shared by two tasks through the wrapper, and allocation
// sweeps. The test builds what the Tarvel board device would: the FPGA's status-push manager over its
// own endpoint, the wrapper, the banks and the DACs, each in a pool of the test.
#include "source/qxkavr/tarvel/tAOBankSupervisor.h"
#include "source/qxkavr/ao/tAOImmedTransferSupervisor.h"
#include "source/qxkavr/ao/tAO_DACSupervisor.h"
#include "source/qxkavr/tarvel/tTarvelAOImmedTransferPrimitive.h"

#include "aoSupervisorFixture.h"
#include "support/tAllocationFaultWalk.h"
#include "support/tClockHook.h"
#include "support/makeFailed.h"
#include "support/tLoadedModuleTest.h"
#include "support/tPatternBlock.h"
#include "support/tRegisterAccess.h"
#include "support/tReport.h"

#include "qxkavp/tRefCountingStatusPushMemManagerWrapper.h"
#include "qxkavrlp/vexory/tTarvel.gen.h"
#include "qxkdx3/tDrevokKDX3BusAccessor.h"
#include "qxkdx3/tKDX3PageList.h"
#include "qxkdx3/tKdxEndpointRegMap.gen.h"
#include "qxkdx3/tStatusPushMemoryManager.h"
#include "source/qxkavp/tarvel/tAOBankPrimitive.h"
#include "source/qxkavp/tarvel/tTarvelAO_DACPrimitive.h"

#include <qx/bench/clock.h>
#include <qx/bench/processes.h>
#include <qx/hw/tVirtualFpgaBoards.h>

#include <cstring>
#include <memory>
#include <optional>

namespace qxtest {
namespace {

using nQXHLOG100::tStatus2;
using nQXVEXOP100::tAOBankPrimitive;
using nQXVEXOR100::tAOBankSupervisor;
using nQXVEXOR100::tAOImmedTransferSupervisor;
using nQXVEXOR100::tTarvelAOImmedTransferPrimitive;
using qxhw::tTarvelFpga;

const char* const kBankFile = "qxkavr/tarvel/tAOBankSupervisor";
const char* const kTransferFile = "qxkavr/tarvel/tTarvelAOImmedTransferPrimitive";
constexpr std::uint32_t kCommit = 1, kUncommit = 4;
constexpr std::uint32_t kDACKey = 1, kBankKey = 2, kOtherBankKey = 5;
constexpr std::uint32_t kDACs = 4;  // bank 0 of a board of 4 DACs per bank

template <class T> struct tPlatformDelete {
    void operator()(T* object) const { delete object; }
};

// A bank whose commit fails after it did its own commit (and its undo, as the bank does on a failure).
class tFailingBank : public tAOBankPrimitive {
public:
    using tAOBankPrimitive::tAOBankPrimitive;
    void commit(tStatus2& status) override {
        tAOBankPrimitive::commit(status);
        if (status.isFatal()) return;
        tStatus2 undo;
        uncommit(undo);
        status.setCode(-7200, "qxvexork", "test", 1);
    }
};

class tTarvelTaskTest : public tLoadedModuleTest {
protected:
    void SetUp() override {
        tLoadedModuleTest::SetUp();
        tStatus2 status;
        accessor_ = std::make_unique<nQXKDX3100::tDrevokKDX3BusAccessor>(
            board_.fpgaWindow(), tTarvelFpga::kWindowSize, tTarvelFpga::kLatchedFifoCount, &status);
        map_ = std::make_unique<nQXVEXORLP100::tTarvel>(accessor_.get(), &status);
        endpoint_ = std::make_unique<nQXKDX3100::tKdxEndpointRegMap>(accessor_.get(), &status);
        manager_.reset(new (status) nQXKDX3100::tStatusPushMemoryManager(false, endpoint_.get(), status));
        pages_ = std::make_unique<nQXKDX3100::tKDX3PageList>();
        pages_->allocate(manager_->getTotalBytes(), false, status, 0);
        manager_->attach(pages_.get(), status);
        wrapper_.reset(new (status) nQXVEXOP100::tRefCountingStatusPushMemManagerWrapper(manager_.get(),
                                                                                         endpoint_.get(), status));
        for (std::uint32_t b = 0; b < 3; ++b)
            banks_.emplace_back(b == 2 ? new (status) tFailingBank(map_.get(), b, wrapper_.get(), status)
                                       : new (status) tAOBankPrimitive(map_.get(), b, wrapper_.get(), status));
        for (std::uint32_t c = 0; c < kDACs; ++c)
            dacs_.emplace_back(new (status) nQXVEXOP100::tTarvelAO_DACPrimitive(map_.get(), c, 0, status));
        ASSERT_EQ(reportOf(status), kClean);
        resources_ = std::make_unique<tRecordingResourceManager>();
        dacPools_.emplace(*resources_, kDACPool,
                          std::vector<nQXVEXOP100::iAO_DACPrimitive*>{dacs_[0].get(), dacs_[1].get(), dacs_[2].get(),
                                                                      dacs_[3].get()});
        bankPools_.emplace(*resources_, "AO_Bank",
                           std::vector<tAOBankPrimitive*>{banks_[0].get(), banks_[1].get(), banks_[2].get()});
    }
    void TearDown() override {
        qxbench::setCurrentProcessId(qxbench::kDefaultProcessId);
        unwind();
        transfer_.reset();
        for (auto& bank : bankSupervisors_) bank.reset();
        dacSupervisor_.reset();
        transferSettings_.reset();
        for (auto& settings : bankSettings_) settings.reset();
        dacSettings_.reset();
        banks_.clear();
        dacs_.clear();
        wrapper_.reset();
        manager_.reset();
        pages_.reset();
        endpoint_.reset();
        map_.reset();
        accessor_.reset();
        bankPools_.reset();
        dacPools_.reset();
        resources_.reset();
        tLoadedModuleTest::TearDown();
    }

    // Settings of bank supervisor i over the given banks, software-timed.
    nQXVEXOR100::tAOBankSettings& bankSettings(std::uint32_t i, const std::vector<std::uint32_t>& banks) {
        bankSettings_[i].emplace();
        for (std::uint32_t b : banks) {
            nQXVEXOR100::tAOBankSettings::tAOBankData entry;
            entry.identifier = aoIdentifier("AO_Bank", b);
            bankSettings_[i]->entries().append(std::move(entry));
        }
        return *bankSettings_[i];
    }
    tAOBankSupervisor& bankSupervisor(std::uint32_t i) { return *bankSupervisors_[i]; }
    // A bank supervisor over the banks, up to resources linked (state 40).
    void banksUp(std::uint32_t i, const std::vector<std::uint32_t>& banks, std::uint32_t key, tStatus2& status) {
        if (!bankSettings_[i]) bankSettings(i, banks);
        if (!bankSupervisors_[i]) bankSupervisors_[i].emplace();
        map_supervisors_.add(key, &*bankSupervisors_[i]);
        bankSupervisors_[i]->initialize(&*bankSettings_[i], &owner_, status);
        bankSupervisors_[i]->link(map_supervisors_, status);
        bankSupervisors_[i]->reserve(status);
        bankSupervisors_[i]->linkResources(status);
    }
    // The settings of the whole task: DACs 0-3, bank 0, the Tarvel transfer with bank mask 1.
    void prepareTask() {
        dacSettings_.emplace();
        fillDACSettings(*dacSettings_, kDACs);
        bankSettings(0, {0});
        transferSettings_.emplace();
        transferSettings_->config.valueStride = 2;
        transferSettings_->config.bankMask = 1;
        transferSettings_->params.dacSupervisorKey = kDACKey;
        transferSettings_->params.bankSupervisorKey = kBankKey;
        const char* name = "nQXVEXOR100::tTarvelAOImmedTransferPrimitiveFactory";
        transferSettings_->params.factoryClassName.assign(name, std::strlen(name));
    }
    // The whole task up to committed (state 50), or with the transfer left uncommitted (its bank committed).
    void taskUp(tStatus2& status, bool commitTransfer = true) {
        if (!transferSettings_) prepareTask();
        if (!dacSupervisor_) dacSupervisor_.emplace();
        map_supervisors_.add(kDACKey, &*dacSupervisor_);
        dacSupervisor_->initialize(&*dacSettings_, &owner_, status);
        dacSupervisor_->link(map_supervisors_, status);
        dacSupervisor_->reserve(status);
        dacSupervisor_->linkResources(status);
        banksUp(0, {0}, kBankKey, status);
        if (!transfer_) transfer_.emplace();
        transfer_->initialize(&*transferSettings_, &owner_, status);
        transfer_->link(map_supervisors_, status);
        transfer_->reserve(status);
        transfer_->linkResources(status);
        bankSupervisor(0).control(kCommit, nullptr, nullptr, status);
        if (commitTransfer) transfer_->control(kCommit, nullptr, nullptr, status);
    }
    void unwind() {
        tStatus2 status;
        if (transfer_ && transfer_->getState() >= 50) transfer_->control(kUncommit, nullptr, nullptr, status);
        for (auto& bank : bankSupervisors_)
            if (bank && bank->getState() >= 50) bank->control(kUncommit, nullptr, nullptr, status);
        if (transfer_) down(*transfer_, transfer_->getState());
        for (auto& bank : bankSupervisors_)
            if (bank) down(*bank, bank->getState());
        if (dacSupervisor_) down(*dacSupervisor_, dacSupervisor_->getState());
    }
    template <class tSupervisor> void down(tSupervisor& supervisor, std::uint32_t state) {
        tStatus2 status;
        if (state >= 40) supervisor.unlinkResources(status);
        if (state >= 30) supervisor.unreserve(status);
        if (state >= 20) supervisor.unlink(status);
    }
    tTarvelAOImmedTransferPrimitive& transfer() {
        tStatus2 status;
        return *static_cast<tTarvelAOImmedTransferPrimitive*>(transfer_->getStreamPrimitive(status));
    }
    std::uint32_t pushedWord() {
        tStatus2 status;
        return *wrapper_->getGroupEntriesAddress(0, status);
    }

    qxhw::tVirtualTarvelBoard board_;
    std::unique_ptr<nQXKDX3100::tDrevokKDX3BusAccessor> accessor_;
    std::unique_ptr<nQXVEXORLP100::tTarvel> map_;
    std::unique_ptr<nQXKDX3100::tKdxEndpointRegMap> endpoint_;
    std::unique_ptr<nQXKDX3100::tStatusPushMemoryManager> manager_;
    std::unique_ptr<nQXKDX3100::tKDX3PageList> pages_;
    std::unique_ptr<nQXVEXOP100::tRefCountingStatusPushMemManagerWrapper> wrapper_;
    std::vector<std::unique_ptr<tAOBankPrimitive>> banks_;
    std::vector<std::unique_ptr<nQXVEXOP100::tTarvelAO_DACPrimitive>> dacs_;
    std::unique_ptr<tRecordingResourceManager> resources_;
    std::optional<tDevicePools<nQXVEXOP100::iAO_DACPrimitive>> dacPools_;
    std::optional<tDevicePools<tAOBankPrimitive>> bankPools_;
    tCheckingSink sink_;
    tRecordingOwner owner_{&sink_};
    tSupervisorMap map_supervisors_;
    std::optional<nQXVEXOR100::tAORefactorDACSettings> dacSettings_;
    std::optional<nQXVEXOR100::tAOBankSettings> bankSettings_[2];
    std::optional<nQXVEXOR100::tAOImmedTransferSettings> transferSettings_;
    std::optional<nQXVEXOR100::tAO_DACSupervisor> dacSupervisor_;
    std::optional<tAOBankSupervisor> bankSupervisors_[2];
    std::optional<tAOImmedTransferSupervisor> transfer_;
};

const std::int16_t kData[] = {0x11, 0x12, 0x13, 0x14, 0x21, 0x22, 0x23, 0x24, 0x31, 0x32, 0x33, 0x34};

// Each update: the four DAC codes, the mask, the FPGA's toggle of bank 0's bit, which the transfer
// waits for; three acknowledged updates count three, and the expected value toggled with each.
TEST_F(tTarvelTaskTest, AcknowledgedUpdatesCountAndToggleTheExpectedValue) {
    tStatus2 status;
    taskUp(status);
    ASSERT_EQ(reportOf(status), kClean);
    const std::uint16_t first = transfer().getWatcher()->expected;
    EXPECT_EQ(first, static_cast<std::uint16_t>(~pushedWord() & 1));
    nQXBOFT100::iOutputStream* stream = transfer_->getStreamPrimitive(status);
    EXPECT_EQ(stream->write(3, 10, kData, nullptr, status), 3u);
    EXPECT_EQ(reportOf(status), kClean);
    EXPECT_EQ(transfer().getWatcher()->expected, static_cast<std::uint16_t>(~first & 1)) << "toggled three times";
    EXPECT_EQ(board_.fpga().strobeWrites(),
              (std::vector<std::pair<std::uint32_t, std::uint32_t>>{{0, 1}, {0, 1}, {0, 1}}));
    for (std::uint32_t c = 0; c < kDACs; ++c) EXPECT_EQ(board_.fpga().output(c), 0x31 + c) << c;
}

// No acknowledgement: after the budget, 0 and -200474, with one update's DAC writes and one mask
// written.
TEST_F(tTarvelTaskTest, AnUpdateNeverAcknowledgedTimesOutAfterOneSetOfWrites) {
    tStatus2 status;
    taskUp(status);
    ASSERT_EQ(reportOf(status), kClean);
    board_.fpga().setBankPushDelay(tTarvelFpga::kNever);
    const std::uint64_t start = qxbench::clockNanoseconds();
    qxbench::startAccessLog();
    EXPECT_EQ(transfer_->getStreamPrimitive(status)->write(3, 2, kData, nullptr, status), 0u);
    const auto log = accessesIn(qxbench::stopAccessLog(), board_.fpgaWindow(), tTarvelFpga::kWindowSize);
    EXPECT_EQ(reportOf(status), (tReport{-200474, kTransferFile, 121}));
    EXPECT_GE(qxbench::clockNanoseconds() - start, 2'000'000u);
    tAccessLog writes;
    for (const tRegisterAccess& a : log)
        if (a.kind == qxbench::tAccess::kWrite) writes.push_back(a);
    EXPECT_EQ(writes, (tAccessLog{W(tTarvelFpga::kDacs, 0x11), W(tTarvelFpga::kDacs + 4, 0x12),
                                  W(tTarvelFpga::kDacs + 8, 0x13), W(tTarvelFpga::kDacs + 12, 0x14),
                                  W(tTarvelFpga::kStrobes, 1)}));
}

// A toggle that comes after a write gave up does not count for the next write, which waits for a
// toggle of its own.
TEST_F(tTarvelTaskTest, ALateToggleAfterATimeOutDoesNotCountForTheNextWrite) {
    tStatus2 status;
    taskUp(status);
    ASSERT_EQ(reportOf(status), kClean);
    nQXBOFT100::iOutputStream* stream = transfer_->getStreamPrimitive(status);
    board_.fpga().setBankPushDelay(5'000'000);
    EXPECT_EQ(stream->write(1, 1, kData, nullptr, status), 0u);
    EXPECT_EQ(status.getCode(), -200474);
    const std::uint32_t before = pushedWord();
    qxbench::advanceClock(5'000'000);
    EXPECT_NE(pushedWord(), before) << "the late toggle landed";
    board_.fpga().setBankPushDelay(tTarvelFpga::kNever);
    tStatus2 next;
    EXPECT_EQ(stream->write(1, 1, kData + 4, nullptr, next), 0u);
    EXPECT_EQ(reportOf(next), (tReport{-200474, kTransferFile, 121}));
}

// Whatever the lag of the acknowledgement against the budget, a write counts its update exactly when
// the acknowledgement had landed by the time it returned, also when it landed as the budget ran out.
TEST_F(tTarvelTaskTest, AnUpdateCountsExactlyWhenItsAcknowledgementLanded) {
    tStatus2 status;
    taskUp(status);
    ASSERT_EQ(reportOf(status), kClean);
    nQXBOFT100::iOutputStream* stream = transfer_->getStreamPrimitive(status);
    std::uint32_t counted = 0, missed = 0;
    auto writeWithLag = [&](std::uint64_t lag) {
        SCOPED_TRACE(lag);
        board_.fpga().setBankPushDelay(lag);
        const std::uint32_t before = pushedWord();
        tStatus2 local;
        const std::uint32_t written = stream->write(1, 1, kData, nullptr, local);
        const bool landed = pushedWord() != before;
        EXPECT_EQ(written, landed ? 1u : 0u);
        EXPECT_EQ(local.getCode(), landed ? 0 : -200474);
        (landed ? counted : missed) += 1;
        qxbench::advanceClock(10'000'000);  // a late record lands before the next write
    };
    // Lags around the budget, a microsecond apart, then one far beyond it.
    for (std::uint64_t lag = 990'000; lag <= 1'030'000; lag += 1'000) writeWithLag(lag);
    writeWithLag(5'000'000);
    EXPECT_GT(counted, 0u);
    EXPECT_GT(missed, 0u);
}

// Abort of the transfer supervisor only lowers its state: no event, no sink call, nothing undone, so
// that the transfer still writes.
TEST_F(tTarvelTaskTest, AbortOfTheTransferSupervisorOnlyLowersItsState) {
    tStatus2 status;
    taskUp(status);
    ASSERT_EQ(reportOf(status), kClean);
    ASSERT_EQ(transfer_->getState(), 50u);
    const auto before = sink_.calls();
    transfer_->abort(status);
    EXPECT_EQ(reportOf(status), kClean);
    EXPECT_EQ(transfer_->getState(), 40u);
    EXPECT_EQ(sink_.calls(), before);
    EXPECT_EQ(transfer_->getStreamPrimitive(status)->write(1, 10, kData, nullptr, status), 1u);
    EXPECT_EQ(reportOf(status), kClean);
}

// Cancel of the bank and transfer supervisors changes nothing: the banks stay committed, the state
// stays and an update still goes out. Abort of the bank supervisor from 50 uncommits every bank (the
// only undo that takes part) and lands on 40; from 40 it changes nothing.
TEST_F(tTarvelTaskTest, CancelChangesNothingAndAbortUncommitsEveryBank) {
    tStatus2 status;
    taskUp(status);
    banksUp(1, {1}, kOtherBankKey, status);
    bankSupervisor(1).control(kCommit, nullptr, nullptr, status);
    ASSERT_EQ(reportOf(status), kClean);
    for (nQXVEN100::iPrimitiveSupervisor* s : {static_cast<nQXVEN100::iPrimitiveSupervisor*>(&bankSupervisor(0)),
                                               static_cast<nQXVEN100::iPrimitiveSupervisor*>(&bankSupervisor(1)),
                                               static_cast<nQXVEN100::iPrimitiveSupervisor*>(&*transfer_)})
        s->cancel(status);
    EXPECT_EQ(reportOf(status), kClean);
    EXPECT_EQ(bankSupervisor(1).getState(), 50u);
    EXPECT_EQ(transfer_->getState(), 50u);
    EXPECT_TRUE(banks_[1]->holdsReference());
    EXPECT_EQ(transfer_->getStreamPrimitive(status)->write(1, 10, kData, nullptr, status), 1u);
    EXPECT_EQ(reportOf(status), kClean);

    bankSupervisor(1).abort(status);
    EXPECT_EQ(reportOf(status), kClean);
    EXPECT_EQ(bankSupervisor(1).getState(), 40u);
    EXPECT_FALSE(banks_[1]->holdsReference());
    EXPECT_TRUE(banks_[0]->holdsReference()) << "the other task's bank stays";
    bankSupervisor(1).abort(status);
    EXPECT_EQ(bankSupervisor(1).getState(), 40u);
    bankSupervisor(1).control(kCommit, nullptr, nullptr, status);
    EXPECT_TRUE(banks_[1]->holdsReference()) << "abort left the bank linked and reserved";
    EXPECT_EQ(reportOf(status), kClean);
}

// 259 maps the banks' status-push memory once per owning process: the owner gets the same address
// again, another process is refused and leaves the mapping; 260 from another process changes
// nothing, from the owner it unmaps. Unreserve keeps the mapping.
TEST_F(tTarvelTaskTest, StatusPushMemoryIsMappedForOneProcessAtATime) {
    tStatus2 status;
    banksUp(0, {0}, kBankKey, status);
    ASSERT_EQ(reportOf(status), kClean);
    auto map = [&](tReport expected) {
        tPatternBlock out(8);
        tStatus2 local;
        bankSupervisor(0).control(tAOBankSupervisor::kMapStatusPushMemory, nullptr, &out, local);
        EXPECT_EQ(reportOf(local), expected);
        return out.u64(0);
    };
    const std::uint64_t address = map(kClean);
    EXPECT_NE(address, 0u);
    EXPECT_EQ(map(kClean), address);
    ASSERT_EQ(qxbench::userMappings().size(), 1u);
    EXPECT_EQ(qxbench::userMappings()[0].process, qxbench::kDefaultProcessId);

    qxbench::setCurrentProcessId(2);
    map({-223787, "qxkdx3/tKDX3UserMemoryHandle", 97});
    tStatus2 other;
    bankSupervisor(0).control(tAOBankSupervisor::kUnmapStatusPushMemory, nullptr, nullptr, other);
    EXPECT_EQ(reportOf(other), kClean);
    EXPECT_EQ(qxbench::userMappings().size(), 1u);

    qxbench::setCurrentProcessId(qxbench::kDefaultProcessId);
    bankSupervisor(0).unlinkResources(status);
    bankSupervisor(0).unreserve(status);
    EXPECT_EQ(qxbench::userMappings().size(), 1u) << "the mapping outlives the reservation";
    EXPECT_EQ(bankSupervisor(0).getState(), 20u);
    tPatternBlock out(8);
    bankSupervisor(0).control(tAOBankSupervisor::kMapStatusPushMemory, nullptr, &out, status);
    EXPECT_EQ(reportOf(status), (tReport{-50004, kBankFile, 225}));
    EXPECT_EQ(bankSupervisor(0).getState(), 20u);
}

TEST_F(tTarvelTaskTest, UnmapFromTheOwnerRemovesTheMappingAndAMapBeforeReserveIsRefused) {
    tStatus2 status;
    bankSettings(0, {0});
    bankSupervisors_[0].emplace();
    bankSupervisor(0).initialize(&*bankSettings_[0], &owner_, status);
    tPatternBlock out(8);
    bankSupervisor(0).control(tAOBankSupervisor::kMapStatusPushMemory, nullptr, &out, status);
    EXPECT_EQ(reportOf(status), (tReport{-50004, kBankFile, 225}));
    EXPECT_EQ(bankSupervisor(0).getState(), 10u);
    tStatus2 up;
    bankSupervisor(0).link(map_supervisors_, up);
    bankSupervisor(0).reserve(up);
    bankSupervisor(0).control(tAOBankSupervisor::kMapStatusPushMemory, nullptr, &out, up);
    ASSERT_EQ(reportOf(up), kClean);
    ASSERT_EQ(qxbench::userMappings().size(), 1u);
    bankSupervisor(0).control(tAOBankSupervisor::kUnmapStatusPushMemory, nullptr, nullptr, up);
    EXPECT_TRUE(qxbench::userMappings().empty());
    tPatternBlock again(8);
    bankSupervisor(0).control(tAOBankSupervisor::kMapStatusPushMemory, nullptr, &again, up);
    EXPECT_EQ(reportOf(up), kClean);
    EXPECT_EQ(qxbench::userMappings().size(), 1u);
    tPatternBlock none(0);
    tStatus2 refused;
    bankSupervisor(0).control(tAOBankSupervisor::kMapStatusPushMemory, nullptr, nullptr, refused);
    EXPECT_EQ(reportOf(refused), (tReport{-50004, "qxkavr/tParameterBlockValidateHelper", 30}));
    tStatus2 tooShort;
    bankSupervisor(0).control(tAOBankSupervisor::kMapStatusPushMemory, nullptr, &none, tooShort);
    EXPECT_EQ(reportOf(tooShort), (tReport{-50150, "qxkavr/tParameterBlockValidateHelper", 61}));
}

// The bank supervisor takes commit and uncommit only: the other actions, and a code that is neither
// an action nor a command, are refused at its line, reach no bank and leave the state.
TEST_F(tTarvelTaskTest, TheActionsABankDoesNotTakeAreRefusedAtTheSupervisorsLine) {
    tStatus2 status;
    banksUp(0, {0}, kBankKey, status);
    bankSupervisor(0).control(kCommit, nullptr, nullptr, status);
    ASSERT_EQ(reportOf(status), kClean);
    for (const std::uint32_t code : {4100u, 2u, 3u, 4101u, 77u}) {
        SCOPED_TRACE(code);
        tStatus2 refused;
        bankSupervisor(0).control(code, nullptr, nullptr, refused);
        EXPECT_EQ(reportOf(refused), (tReport{-50256, kBankFile, 267}));
        EXPECT_EQ(bankSupervisor(0).getState(), 50u);
        EXPECT_TRUE(banks_[0]->holdsReference());
    }
}

// While reserved, settings with another bank count are refused and change nothing: the supervisor
// keeps both banks, and unreserve gives both back.
TEST_F(tTarvelTaskTest, SettingsWithAnotherBankCountWhileReservedAreRefused) {
    tStatus2 status;
    banksUp(0, {0, 2}, kBankKey, status);
    ASSERT_EQ(reportOf(status), kClean);
    nQXVEXOR100::tAOBankSettings fewer;
    nQXVEXOR100::tAOBankSettings::tAOBankData entry;
    entry.identifier = aoIdentifier("AO_Bank", 0);
    fewer.entries().append(std::move(entry));
    tStatus2 refused;
    bankSupervisor(0).setSettings(&fewer, refused);
    expectReport(refused, -50150, kBankFile, 131);
    EXPECT_EQ(bankSupervisor(0).getSettings().entries().size(), 2u);
    EXPECT_TRUE(bankPools_->held(0));
    EXPECT_TRUE(bankPools_->held(2));
    down(bankSupervisor(0), bankSupervisor(0).getState());
    EXPECT_FALSE(bankPools_->held(0));
    EXPECT_FALSE(bankPools_->held(2));
}

// With two banks, a commit that fails on the second uncommits the first: group 0 ends unreferenced
// and disabled, the state stays at 40.
TEST_F(tTarvelTaskTest, ACommitFailingOnTheSecondBankUncommitsTheFirst) {
    tStatus2 status;
    banksUp(0, {0, 2}, kBankKey, status);
    ASSERT_EQ(reportOf(status), kClean);
    bankSupervisor(0).control(kCommit, nullptr, nullptr, status);
    EXPECT_EQ(status.getCode(), -7200);
    EXPECT_FALSE(banks_[0]->holdsReference());
    EXPECT_FALSE(board_.fpgaStatusPush().groupActive(0));
    EXPECT_EQ(bankSupervisor(0).getState(), 40u);
}

// Two tasks' software-timed banks share group 0: enabled from the first commit to the last uncommit.
TEST_F(tTarvelTaskTest, TwoTasksShareGroupZeroThroughTheWrapper) {
    tStatus2 status;
    banksUp(0, {0}, kBankKey, status);
    nQXVEXOR100::tAOBankSettings& second = bankSettings(1, {1});
    bankSupervisors_[1].emplace();
    map_supervisors_.add(kOtherBankKey, &*bankSupervisors_[1]);
    bankSupervisor(1).initialize(&second, &owner_, status);
    bankSupervisor(1).link(map_supervisors_, status);
    bankSupervisor(1).reserve(status);
    bankSupervisor(1).linkResources(status);
    ASSERT_EQ(reportOf(status), kClean);
    struct tStep {
        std::uint32_t supervisor, action;
        bool active;
    };
    const tStep steps[] = {
        {0, kCommit, true}, {1, kCommit, true}, {0, kUncommit, true}, {1, kUncommit, false}, {1, kCommit, true}};
    for (const tStep& step : steps) {
        tStatus2 local;
        bankSupervisor(step.supervisor).control(step.action, nullptr, nullptr, local);
        EXPECT_EQ(reportOf(local), kClean);
        EXPECT_EQ(board_.fpgaStatusPush().groupActive(0), step.active);
    }
    EXPECT_FALSE(wrapper_->acquireGroup(0, status)) << "group 0 is referenced by the second task";
    EXPECT_FALSE(wrapper_->releaseGroup(0, status));
}

// Every allocation of the whole task's build-up (the DAC, bank and transfer supervisors' construction,
// initialize, link, reserve and commit) fails once: -50352, or the bank supervisor's user-memory handle's
// -52000 at initialize for the lock its constructor could not make; after the task is taken down
// nothing is held, group 0 is off and the sink balanced.
TEST_F(tTarvelTaskTest, AllocationFailuresInTheTaskBuildUpLeaveNothingHeld) {
    prepareTask();
    auto fresh = [&] {
        dacSupervisor_.emplace();
        bankSupervisors_[0].emplace();
        transfer_.emplace();
    };
    const tReport noLock{-52000, "qxkdx3/tKDX3UserMemoryHandle", 45};
    std::uint32_t lockFailures = 0;
    tAllocationFaultWalk walk;
    while (walk.next()) {
        SCOPED_TRACE(walk.step());
        fresh();
        tStatus2 status;
        taskUp(status);
        const bool struck = walk.struck();
        if (!struck) EXPECT_EQ(reportOf(status), kClean);
        else if (reportOf(status) == noLock) ++lockFailures;
        else EXPECT_EQ(status.getCode(), -50352);
        unwind();
        transfer_.reset();
        bankSupervisors_[0].reset();
        dacSupervisor_.reset();
        EXPECT_FALSE(banks_[0]->holdsReference());
        EXPECT_FALSE(board_.fpgaStatusPush().groupActive(0));
        EXPECT_TRUE(sink_.isBalanced());
        for (std::uint32_t i = 0; i < kDACs; ++i) EXPECT_FALSE(dacPools_->held(i)) << i;
        EXPECT_FALSE(bankPools_->held(0));
        if (!struck) break;
    }
    EXPECT_GT(walk.failures(), 5u);
    EXPECT_EQ(lockFailures, 1u);
}

// The Tarvel transfer on its own, without a task: the operations it has no use for are refused at
// their lines, a write before its DACs, bank and first commit are all there writes nothing, a commit
// without a bank makes no watcher; an incoming error is left as it was by each.
TEST(tTarvelAOImmedTransferPrimitiveTest, UnsupportedAndUnlinkedOperationsReportAtTheirLines) {
    using tOperation = void (*)(tTarvelAOImmedTransferPrimitive&, tStatus2&);
    struct tCase {
        const char* name;
        tOperation operation;
        tReport report;
    };
    const tCase cases[] = {
        {"arm", [](tTarvelAOImmedTransferPrimitive& t, tStatus2& s) { t.arm(s); }, {-50256, kTransferFile, 184}},
        {"start", [](tTarvelAOImmedTransferPrimitive& t, tStatus2& s) { t.start(s); }, {-50256, kTransferFile, 193}},
        {"stop", [](tTarvelAOImmedTransferPrimitive& t, tStatus2& s) { t.stop(s); }, {-50256, kTransferFile, 202}},
        {"disarm",
         [](tTarvelAOImmedTransferPrimitive& t, tStatus2& s) { t.disarm(s); },
         {-50256, kTransferFile, 211}},
        {"second write",
         [](tTarvelAOImmedTransferPrimitive& t, tStatus2& s) {
             EXPECT_EQ(t.writeSecond(1, 0, kData, nullptr, s), 0u);
         },
         {-200454, kTransferFile, 133}},
        {"commit without a bank",
         [](tTarvelAOImmedTransferPrimitive& t, tStatus2& s) { t.commit(s); },
         {-50004, kTransferFile, 150}},
        {"write before anything is linked",
         [](tTarvelAOImmedTransferPrimitive& t, tStatus2& s) { EXPECT_EQ(t.write(1, 10, kData, nullptr, s), 0u); },
         {-50004, kTransferFile, 100}},
        {"write with DACs but no bank",
         [](tTarvelAOImmedTransferPrimitive& t, tStatus2& s) {
             tStatus2 clean;
             nQXVEXOP100::tMultiAO_DACPrimitive dacs(1, clean);
             t.setMultiDACPrimitive(&dacs, clean);
             EXPECT_EQ(t.write(1, 10, kData, nullptr, s), 0u);
             t.setMultiDACPrimitive(nullptr, clean);
         },
         {-50004, kTransferFile, 100}},
    };
    for (const tCase& c : cases) {
        SCOPED_TRACE(c.name);
        tTarvelAOImmedTransferPrimitive transfer;
        tStatus2 status;
        c.operation(transfer, status);
        expectReport(status, c.report.code, c.report.file.c_str(), c.report.line);
        EXPECT_EQ(transfer.getWatcher(), nullptr);
        tStatus2 failed;
        makeFailed(failed);
        c.operation(transfer, failed);
        EXPECT_EQ(reportOf(failed), (tReport{kIncomingError, "test", 1}));
    }
}

// Settings given on an error status leave the bank mask the transfer strobes.
TEST(tTarvelAOImmedTransferPrimitiveTest, SettingsOnAnErrorKeepTheBankMask) {
    tTarvelAOImmedTransferPrimitive transfer;
    nQXVEXOR100::tAOImmedTransferConfig config;
    config.bankMask = 3;
    tStatus2 status;
    transfer.setSettings(config, status);
    config.bankMask = 5;
    tStatus2 failed;
    makeFailed(failed);
    transfer.setSettings(config, failed);
    EXPECT_EQ(transfer.getBankMask(), 3u);
    EXPECT_EQ(reportOf(failed), (tReport{kIncomingError, "test", 1}));
}

// A write whose transfer has no acknowledgement watcher yet (linked, never committed) or that is
// handed no data writes nothing: 0 and -50004 at the transfer's line, no register touched.
TEST_F(tTarvelTaskTest, AWriteBeforeTheFirstCommitOrWithoutDataWritesNothing) {
    struct tCase {
        const char* name;
        bool committed;
        const void* data;
    };
    const tCase cases[] = {{"before the first commit", false, kData}, {"without data", true, nullptr}};
    for (const tCase& c : cases) {
        SCOPED_TRACE(c.name);
        dacSupervisor_.emplace();
        bankSupervisors_[0].emplace();
        transfer_.emplace();
        tStatus2 status;
        taskUp(status, c.committed);
        ASSERT_EQ(reportOf(status), kClean);
        EXPECT_EQ(transfer().getWatcher() != nullptr, c.committed);
        qxbench::startAccessLog();
        EXPECT_EQ(transfer_->getStreamPrimitive(status)->write(1, 10, c.data, nullptr, status), 0u);
        tAccessLog writes;
        for (const tRegisterAccess& a :
             accessesIn(qxbench::stopAccessLog(), board_.fpgaWindow(), tTarvelFpga::kWindowSize))
            if (a.kind == qxbench::tAccess::kWrite) writes.push_back(a);
        EXPECT_EQ(writes, tAccessLog{});
        EXPECT_EQ(reportOf(status), (tReport{-50004, kTransferFile, 100}));
        unwind();
        transfer_.reset();
        bankSupervisors_[0].reset();
        dacSupervisor_.reset();
    }
}

// A commit after an uncommit keeps the watcher the first commit made and expects the next toggle of
// the word as it stands then; the next write is acknowledged.
TEST_F(tTarvelTaskTest, ACommitAfterAnUncommitKeepsTheWatcher) {
    tStatus2 status;
    taskUp(status);
    ASSERT_EQ(reportOf(status), kClean);
    const nQXVEXOP100::tTarvelStatusPushHelper* watcher = transfer().getWatcher();
    ASSERT_NE(watcher, nullptr);
    nQXBOFT100::iOutputStream* stream = transfer_->getStreamPrimitive(status);
    EXPECT_EQ(stream->write(1, 10, kData, nullptr, status), 1u);
    transfer_->control(kUncommit, nullptr, nullptr, status);
    transfer_->control(kCommit, nullptr, nullptr, status);
    ASSERT_EQ(reportOf(status), kClean);
    EXPECT_EQ(transfer().getWatcher(), watcher);
    EXPECT_EQ(watcher->mask, 1u);
    EXPECT_EQ(watcher->expected, static_cast<std::uint16_t>(~pushedWord() & 1));
    EXPECT_EQ(stream->write(1, 10, kData + 4, nullptr, status), 1u);
    EXPECT_EQ(reportOf(status), kClean);
}

// The clock runs backwards after the acknowledgement landed, before the write reads the time: the
// update counts, and the clock's warning +50202 goes into a clean status only; a warning the caller
// brought along stays.
TEST_F(tTarvelTaskTest, AClockRunningBackwardsDuringAWriteIsAWarningForACleanStatusOnly) {
    struct tCase {
        const char* name;
        std::int32_t incoming;
        tReport report;
    };
    const tCase cases[] = {{"clean", 0, {+50202, "", 0}}, {"with a warning", +7, {+7, "test", 1}}};
    tStatus2 status;
    taskUp(status);
    ASSERT_EQ(reportOf(status), kClean);
    nQXBOFT100::iOutputStream* stream = transfer_->getStreamPrimitive(status);
    board_.fpga().setBankPushDelay(100'000);  // lands while the write waits
    for (const tCase& c : cases) {
        SCOPED_TRACE(c.name);
        qxbench::advanceClock(50'000'000);
        const std::uint32_t before = pushedWord();
        tClockHook backwards([&] { return pushedWord() != before; }, [] { qxbench::resetClock(); });
        tStatus2 local;
        if (c.incoming != 0) local.setCode(c.incoming, "test", "test", 1);
        EXPECT_EQ(stream->write(1, 10, kData, nullptr, local), 1u);
        EXPECT_TRUE(backwards.done());
        EXPECT_EQ(reportOf(local), c.report);
    }
}

// A supervisor whose mapping could not make its lock (each allocation of the construction failing in
// turn) says so at initialize; taken up the ladder all the same, it reports that lock again at command
// 260 instead of unmapping, and the state stays.
TEST_F(tTarvelTaskTest, AnUnmapWithoutTheMappingsLockIsReported) {
    const tReport noLock{-52000, "qxkdx3/tKDX3UserMemoryHandle", 45};
    bankSettings(0, {0});
    std::uint32_t lockFailures = 0;
    for (tAllocationFaultWalk walk; walk.next();) {
        SCOPED_TRACE(walk.step());
        bankSupervisors_[0].emplace();
        const bool struck = walk.struck();
        tStatus2 initialized;
        bankSupervisor(0).initialize(&*bankSettings_[0], &owner_, initialized);
        if (!struck) break;
        if (reportOf(initialized) != noLock) continue;
        ++lockFailures;
        tStatus2 status;
        bankSupervisor(0).setSettings(&*bankSettings_[0], status);
        bankSupervisor(0).link(map_supervisors_, status);
        bankSupervisor(0).reserve(status);
        ASSERT_EQ(reportOf(status), kClean);
        const std::uint32_t state = bankSupervisor(0).getState();
        tStatus2 unmapped;
        bankSupervisor(0).control(tAOBankSupervisor::kUnmapStatusPushMemory, nullptr, nullptr, unmapped);
        EXPECT_EQ(reportOf(unmapped), noLock);
        EXPECT_EQ(bankSupervisor(0).getState(), state);
        down(bankSupervisor(0), state);
    }
    EXPECT_EQ(lockFailures, 1u);
}

}  // namespace
}  // namespace qxtest
