// Software-timed analog output: the per-DAC transfer over KDX3 DACs on the virtual AO block (the
// direct-data writes in order, one update at a time), over recording DACs (a failing DAC ends the
// write), the update source it asks; the poly-write transfer (batches, and DACs that cannot batch);
// and the immediate-transfer supervisor: factories by name only of its kind, the sink it balances,
// the is-done event of stop, and an abort that runs nothing.
#include "source/qxkavp/aoRefactor/iPolyWriteAO_DACPrimitive.h"
#include "source/qxkavp/aoRefactor/tMultiAO_DACPrimitive.h"
#include "source/qxkavp/kdx3/ao/tKDX3AO_DACPrimitive.h"
#include "source/qxkavr/ao/tAOImmedTransferPrimitive.h"
#include "source/qxkavr/ao/tAOImmedTransferSupervisor.h"
#include "source/qxkavr/ao/tAO_DACSupervisor.h"
#include "source/qxkavr/ao/tPolyWriteAOImmedTransferPrimitive.h"

#include "aoSupervisorFixture.h"
#include "support/tAllocationFaultWalk.h"
#include "support/tLeakCheckedTest.h"
#include "support/tLoadedModuleTest.h"
#include "support/tRegisterAccess.h"
#include "support/tRecordingPrimitive.h"
#include "support/tReport.h"
#include "support/testBrokerClass.h"

#include "qxkdx3/tDrevokKDX3BusAccessor.h"

#include <qx/bench/testbench.h>
#include <qx/hw/tVirtualKDX3Board.h>

#include <memory>
#include <optional>
#include <sstream>

namespace qxtest {
namespace {

using nQXHLOG100::tStatus2;
using nQXVEXOR100::tAOImmedTransferPrimitive;
using nQXVEXOR100::tAOImmedTransferSupervisor;
using nQXVEXOR100::tPolyWriteAOImmedTransferPrimitive;
using qxhw::tVirtualKDX3Board;

const char* const kPrimitiveFile = "qxkavr/aoRefactor/tAOImmedTransferPrimitive";
const char* const kPolyFile = "qxkavr/aoRefactor/tPolyWriteAOImmedTransferPrimitive";
const char* const kSupervisorFile = "qxkavr/aoRefactor/tAOImmedTransferSupervisor";
constexpr std::uint32_t kAOWindow = 0xAC, kAOFlush = 0x58;
constexpr std::uint32_t kCommit = 1, kArm = 4100, kStart = 2, kStop = 3, kDisarm = 4101, kUncommit = 4;

struct tDACDeleter {
    void operator()(nQXVEXOP100::tKDX3AO_DACPrimitive* dac) const { delete dac; }
};

class tCountingUpdateSource : public nQXVEXOR100::iAOUpdateSource {
public:
    void softwareUpdate(tStatus2&) override { ++updates; }
    std::uint32_t updates = 0;
};

// The KDX3 DACs 0 .. n-1 of a virtual board's AO block, in a container.
class tAOBlockDACs {
public:
    explicit tAOBlockDACs(std::uint32_t n) {
        tStatus2 status;
        accessor_ = std::make_unique<nQXKDX3100::tDrevokKDX3BusAccessor>(board_.kdx3(tVirtualKDX3Board::kAOBlock),
                                                                         kAOWindow, kAOFlush, &status);
        ao_ = std::make_unique<nQXKDX3100::tAO>(accessor_.get(), &status);
        multi_.emplace(n, status);
        for (std::uint32_t i = 0; i < n; ++i) {
            dacs_.emplace_back(new (status) nQXVEXOP100::tKDX3AO_DACPrimitive(ao_.get(), nullptr, i, 0, 0, status));
            multi_->setDAC(i, dacs_.back().get(), status);
        }
        EXPECT_EQ(reportOf(status), kClean);
    }
    nQXVEXOP100::tMultiAO_DACPrimitive* multi() { return &*multi_; }
    tVirtualKDX3Board& board() { return board_; }
    // The accesses of the AO block window in a log.
    tAccessLog inWindow(const std::vector<qxbench::tAccess>& log) {
        return accessesIn(log, board_.kdx3(tVirtualKDX3Board::kAOBlock), kAOWindow);
    }

private:
    tVirtualKDX3Board board_;
    std::unique_ptr<nQXKDX3100::tDrevokKDX3BusAccessor> accessor_;
    std::unique_ptr<nQXKDX3100::tAO> ao_;
    std::optional<nQXVEXOP100::tMultiAO_DACPrimitive> multi_;
    std::vector<std::unique_ptr<nQXVEXOP100::tKDX3AO_DACPrimitive, tDACDeleter>> dacs_;
};

class tAOImmedTransferWriteTest : public tLeakCheckedTest {};

// Update after update, each DAC's code from the next stride step, written to its direct-data register
// at once, nothing else touched.
TEST_F(tAOImmedTransferWriteTest, ThreeUpdatesOverTwoDACsWriteTheDirectDataInOrder) {
    tAOBlockDACs block(2);
    tAOImmedTransferPrimitive transfer;
    nQXVEXOR100::tAOImmedTransferConfig config;
    config.valueStride = 2;
    tStatus2 status;
    transfer.setSettings(config, status);
    transfer.setMultiDACPrimitive(block.multi(), status);
    const std::int16_t data[] = {0x101, -0x102, 0x201, 0x202, 0x301, 0x302, 0x7777};
    qxbench::startAccessLog();
    EXPECT_EQ(transfer.write(3, 0, data, nullptr, status), 3u);
    const tAccessLog log = block.inWindow(qxbench::stopAccessLog());
    EXPECT_EQ(reportOf(status), kClean);
    EXPECT_EQ(log, (tAccessLog{W(0, 0x101), W(4, 0xFFFFFEFE), W(0, 0x201), W(4, 0x202), W(0, 0x301), W(4, 0x302)}));
    EXPECT_EQ(block.board().aoChannels().history(0).back(), 0x301);

    qxbench::startAccessLog();
    EXPECT_EQ(transfer.write(0, 0, data, nullptr, status), 0u);
    EXPECT_TRUE(block.inWindow(qxbench::stopAccessLog()).empty());
}

// A DAC that fails ends the update there and the write with it: the updates before count.
TEST_F(tAOImmedTransferWriteTest, ADACFailingInTheSecondUpdateEndsTheWriteAfterOne) {
    tCallLog log;
    tRecordingDAC first(1, log), second(2, log), third(3, log);
    second.fails["w"] = 2;
    tStatus2 status;
    nQXVEXOP100::tMultiAO_DACPrimitive multi(3, status);
    multi.setDAC(0, &first, status);
    multi.setDAC(1, &second, status);
    multi.setDAC(2, &third, status);
    tAOImmedTransferPrimitive transfer;
    nQXVEXOR100::tAOImmedTransferConfig config;
    config.valueStride = 2;
    transfer.setSettings(config, status);
    transfer.setMultiDACPrimitive(&multi, status);
    const std::int16_t data[9] = {1, 2, 3, 4, 5, 6, 7, 8, 9};
    EXPECT_EQ(transfer.write(3, 0, data, nullptr, status), 1u);
    EXPECT_EQ(status.getCode(), codeOfDAC(2));
    EXPECT_EQ(log, (tCallLog{"w1 1", "w2 2", "w3 3", "w1 4", "w2 5"}));
}

// A slot of the container that holds no DAC ends the write at that slot: the DACs before it took
// their codes, the update is not counted and the update source is not asked.
TEST_F(tAOImmedTransferWriteTest, AnEmptySlotInTheContainerEndsTheWriteWithAMissingObject) {
    tCallLog log;
    tRecordingDAC first(1, log);
    tStatus2 status;
    nQXVEXOP100::tMultiAO_DACPrimitive multi(2, status);
    multi.setDAC(0, &first, status);
    tCountingUpdateSource source;
    tAOImmedTransferPrimitive transfer;
    nQXVEXOR100::tAOImmedTransferConfig config;
    config.valueStride = 2;
    config.updateAfterWrite = 1;
    transfer.setSettings(config, status);
    transfer.setMultiDACPrimitive(&multi, status);
    transfer.setUpdateSource(&source, status);
    const std::int16_t data[4] = {5, 6, 7, 8};
    EXPECT_EQ(transfer.write(2, 0, data, nullptr, status), 0u);
    expectReport(status, -50004, kPrimitiveFile, 85);
    EXPECT_EQ(log, (tCallLog{"w1 5"}));
    EXPECT_EQ(source.updates, 0u);
}

// The update source is asked once per update when requested and not suppressed; asked for with none
// set, the write writes nothing.
TEST_F(tAOImmedTransferWriteTest, TheUpdateSourceIsAskedPerUpdateUnlessSuppressed) {
    struct tCase {
        std::uint32_t request, suppression;
        bool source;
        std::uint32_t written, updates;
        tReport report;
        std::size_t writes;
    };
    const tCase cases[] = {
        {1, 0, true, 3, 3, kClean, 6},
        {1, 1, true, 3, 0, kClean, 6},
        {0, 0, true, 3, 0, kClean, 6},
        {1, 0, false, 0, 0, {-50004, kPrimitiveFile, 80}, 0},
    };
    for (const tCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.request << c.suppression << c.source);
        tCallLog log;
        tRecordingDAC a(1, log), b(2, log);
        tStatus2 status;
        nQXVEXOP100::tMultiAO_DACPrimitive multi(2, status);
        multi.setDAC(0, &a, status);
        multi.setDAC(1, &b, status);
        tCountingUpdateSource source;
        tAOImmedTransferPrimitive transfer;
        nQXVEXOR100::tAOImmedTransferConfig config;
        config.valueStride = 2;
        config.updateAfterWrite = c.request;
        config.updateSuppressed = c.suppression;
        transfer.setSettings(config, status);
        transfer.setMultiDACPrimitive(&multi, status);
        if (c.source) transfer.setUpdateSource(&source, status);
        const std::int16_t data[6] = {};
        EXPECT_EQ(transfer.write(3, 0, data, nullptr, status), c.written);
        EXPECT_EQ(reportOf(status), c.report);
        EXPECT_EQ(source.updates, c.updates);
        EXPECT_EQ(log.size(), c.writes);
    }
}

// A DAC that batches: queueing appends its code to the first list, the batch is logged and fails on
// demand.
class tBatchingDAC : public nQXVEXOP100::iPolyWriteAO_DACPrimitive {
public:
    explicit tBatchingDAC(tCallLog& log) : log_(&log) {}
    void setSettings(const nQXVEXOR100::tAO_DACConfig&, tStatus2&) override {}
    void commit(tStatus2&) override {}
    void arm(tStatus2&) override {}
    void start(tStatus2&) override {}
    void stop(tStatus2&) override {}
    void disarm(tStatus2&) override {}
    void uncommit(tStatus2&) override {}
    void cancel(tStatus2&) override {}
    std::uint32_t writeValue(const std::int16_t*, tStatus2&) override { return 0; }
    void setRefGround(std::uint32_t, tStatus2&) override {}
    void queueValue(const std::int16_t* code, tBatch& first, tBatch& second, tStatus2&) override {
        append(first, static_cast<std::uint32_t>(*code));
        if (pairs) append(second, static_cast<std::uint32_t>(*code) + 100);
    }
    void writeBatch(tBatch& first, tBatch& second, tStatus2& status) override {
        std::ostringstream line;
        line << "batch";
        for (std::size_t i = 0; i < first.size(); ++i) line << ' ' << first.data()[i];
        if (pairs) {
            line << " |";
            for (std::size_t i = 0; i < second.size(); ++i) line << ' ' << second.data()[i];
        }
        log_->push_back(line.str());
        if (++batches_ == failBatch) status.setCode(-7100, "qxvexork", "test", 1);
    }
    std::uint32_t failBatch = 0;
    // Queueing also appends the code plus 100 to the second list, which the batch log shows after a bar.
    bool pairs = false;

private:
    static void append(tBatch& batch, std::uint32_t value) {
        const std::size_t end = batch.size();
        batch._insert(end, 1);
        if (batch.size() == end + 1) batch.data()[end] = value;
    }
    tCallLog* log_;
    std::uint32_t batches_ = 0;
};

// One batch per update through the last DAC; an update whose batch failed is not counted. DACs that
// cannot batch (the KDX3 ones) are -89000 before anything is written; without DACs, -50004.
TEST_F(tAOImmedTransferWriteTest, PolyWriteCountsOnlyWrittenBatches) {
    tCallLog log;
    tBatchingDAC a(log), b(log);
    tStatus2 status;
    nQXVEXOP100::tMultiAO_DACPrimitive multi(2, status);
    multi.setDAC(0, &a, status);
    multi.setDAC(1, &b, status);
    tPolyWriteAOImmedTransferPrimitive transfer;
    nQXVEXOR100::tAOImmedTransferConfig config;
    config.valueStride = 2;
    transfer.setSettings(config, status);
    transfer.setMultiDACPrimitive(&multi, status);
    const std::int16_t data[] = {1, 2, 3, 4};
    EXPECT_EQ(transfer.write(2, 0, data, nullptr, status), 2u);
    EXPECT_EQ(log, (tCallLog{"batch 1 2", "batch 3 4"}));
    b.failBatch = 3;
    EXPECT_EQ(transfer.write(2, 0, data, nullptr, status), 0u);
    EXPECT_EQ(status.getCode(), -7100);

    tAOBlockDACs block(2);
    tStatus2 cast;
    transfer.setMultiDACPrimitive(block.multi(), cast);
    qxbench::startAccessLog();
    EXPECT_EQ(transfer.write(2, 0, data, nullptr, cast), 0u);
    EXPECT_TRUE(block.inWindow(qxbench::stopAccessLog()).empty());
    EXPECT_EQ(reportOf(cast), (tReport{-89000, "", 0}));

    nQXVEXOP100::tMultiAO_DACPrimitive none(0, status);
    tStatus2 empty;
    transfer.setMultiDACPrimitive(&none, empty);
    EXPECT_EQ(transfer.write(1, 0, data, nullptr, empty), 0u);
    EXPECT_EQ(reportOf(empty), (tReport{-50004, kPolyFile, 89}));
}

// The poly-write asks the update source after each batch when requested; asked for with none set,
// it writes no batch and reports -50004 at its line.
TEST_F(tAOImmedTransferWriteTest, PolyWriteAsksTheUpdateSourcePerBatchAndWithoutOneWritesNothing) {
    for (const bool withSource : {true, false}) {
        SCOPED_TRACE(withSource);
        tCallLog log;
        tBatchingDAC a(log), b(log);
        tStatus2 status;
        nQXVEXOP100::tMultiAO_DACPrimitive multi(2, status);
        multi.setDAC(0, &a, status);
        multi.setDAC(1, &b, status);
        tCountingUpdateSource source;
        tPolyWriteAOImmedTransferPrimitive transfer;
        nQXVEXOR100::tAOImmedTransferConfig config;
        config.valueStride = 2;
        config.updateAfterWrite = 1;
        transfer.setSettings(config, status);
        transfer.setMultiDACPrimitive(&multi, status);
        if (withSource) transfer.setUpdateSource(&source, status);
        const std::int16_t data[] = {1, 2, 3, 4};
        EXPECT_EQ(transfer.write(2, 0, data, nullptr, status), withSource ? 2u : 0u);
        EXPECT_EQ(reportOf(status), withSource ? kClean : (tReport{-50004, kPolyFile, 84}));
        EXPECT_EQ(source.updates, withSource ? 2u : 0u);
        EXPECT_EQ(log, withSource ? (tCallLog{"batch 1 2", "batch 3 4"}) : tCallLog{});
    }
}

// A batch that could not grow is -50352 at the batch line: the batch is never written, the update
// not counted, and nothing of the batches is left.
TEST_F(tAOImmedTransferWriteTest, PolyWriteWithABatchThatCannotGrowWritesNothing) {
    tCallLog log;
    tBatchingDAC a(log), b(log);
    tStatus2 status;
    nQXVEXOP100::tMultiAO_DACPrimitive multi(2, status);
    multi.setDAC(0, &a, status);
    multi.setDAC(1, &b, status);
    tPolyWriteAOImmedTransferPrimitive transfer;
    nQXVEXOR100::tAOImmedTransferConfig config;
    config.valueStride = 2;
    transfer.setSettings(config, status);
    transfer.setMultiDACPrimitive(&multi, status);
    const std::int16_t data[] = {1, 2};
    qxbench::failNthAllocation(1);
    EXPECT_EQ(transfer.write(1, 0, data, nullptr, status), 0u);
    qxbench::clearAllocationFaults();
    expectReport(status, -50352, kPolyFile, 96);
    EXPECT_TRUE(log.empty());
}

TEST_F(tAOImmedTransferWriteTest, LifeCycleAndTheSecondWriteAreRefusedAtTheirLines) {
    tAOImmedTransferPrimitive plain;
    tPolyWriteAOImmedTransferPrimitive poly;
    using tOperation = void (nQXVEXOR100::iAOImmedTransferPrimitive::*)(tStatus2&);
    const std::pair<tOperation, std::pair<std::uint32_t, std::uint32_t>> cases[] = {
        {&nQXVEXOR100::iAOImmedTransferPrimitive::commit, {131, 145}},
        {&nQXVEXOR100::iAOImmedTransferPrimitive::arm, {140, 154}},
        {&nQXVEXOR100::iAOImmedTransferPrimitive::start, {149, 163}},
        {&nQXVEXOR100::iAOImmedTransferPrimitive::stop, {158, 172}},
        {&nQXVEXOR100::iAOImmedTransferPrimitive::disarm, {167, 181}},
        {&nQXVEXOR100::iAOImmedTransferPrimitive::uncommit, {176, 190}},
    };
    for (const auto& [operation, lines] : cases) {
        tStatus2 a, b;
        (plain.*operation)(a);
        (poly.*operation)(b);
        EXPECT_EQ(reportOf(a), (tReport{-50256, kPrimitiveFile, lines.first}));
        EXPECT_EQ(reportOf(b), (tReport{-50256, kPolyFile, lines.second}));
    }
    tStatus2 a, b, c, d;
    plain.setAOBankPrimitive(nullptr, a);
    poly.setAOBankPrimitive(nullptr, b);
    EXPECT_EQ(reportOf(a), (tReport{-50256, kPrimitiveFile, 195}));
    EXPECT_EQ(reportOf(b), (tReport{-50256, kPolyFile, 199}));
    EXPECT_EQ(plain.writeSecond(1, 0, nullptr, nullptr, c), 0u);
    EXPECT_EQ(poly.writeSecond(1, 0, nullptr, nullptr, d), 0u);
    EXPECT_EQ(reportOf(c), (tReport{-200454, kPrimitiveFile, 106}));
    EXPECT_EQ(reportOf(d), (tReport{-200454, kPolyFile, 120}));
}

// ---- the supervisor, with the module loaded (factories by name) and a DAC supervisor as its peer

constexpr std::uint32_t kDACKey = 3;

class tAOImmedTransferSupervisorTest : public tLoadedModuleTest {
protected:
    void SetUp() override {
        tLoadedModuleTest::SetUp();
        manager_ = std::make_unique<tRecordingResourceManager>();
        for (int i = 0; i < 2; ++i) dacs_.push_back(std::make_unique<tRecordingDAC>(i + 1, log_));
        pools_.emplace(*manager_, kDACPool,
                       std::vector<nQXVEXOP100::iAO_DACPrimitive*>{dacs_[0].get(), dacs_[1].get()});
        dacSettings_.emplace();
        fillDACSettings(*dacSettings_, 2);
        settings_.emplace();
        settings_->config.valueStride = 2;
        settings_->params.dacSupervisorKey = kDACKey;
        settings_->params.factoryClassName.assign("nQXVEXOR100::tAOImmedTransferPrimitiveFactory", 45);
        dacs.emplace();
        map_.add(kDACKey, &*dacs);
        tStatus2 status;
        dacs->initialize(&*dacSettings_, &owner_, status);
        dacs->link(map_, status);
        dacs->reserve(status);
        dacs->linkResources(status);
        ASSERT_EQ(reportOf(status), kClean);
    }
    void TearDown() override {
        tStatus2 status;
        if (supervisor_) {
            if (supervisor_->getState() >= 40) supervisor_->unlinkResources(status);
            if (supervisor_->getState() >= 30) supervisor_->unreserve(status);
            if (supervisor_->getState() >= 20) supervisor_->unlink(status);
            supervisor_.reset();
        }
        dacs->unlinkResources(status);
        dacs->unreserve(status);
        dacs.reset();
        settings_.reset();
        dacSettings_.reset();
        pools_.reset();
        manager_.reset();
        tLoadedModuleTest::TearDown();
    }
    // Initialised, linked, reserved and resources linked with the settings as they stand.
    void up(tStatus2& status) {
        supervisor_.emplace();
        bringToLinkedResources(*supervisor_, &*settings_, &owner_, map_, status);
    }
    tReport control(std::uint32_t action) {
        tStatus2 status;
        supervisor_->control(action, nullptr, nullptr, status);
        return reportOf(status);
    }

    tCallLog log_;
    std::vector<std::unique_ptr<tRecordingDAC>> dacs_;
    std::unique_ptr<tRecordingResourceManager> manager_;
    std::optional<tDevicePools<nQXVEXOP100::iAO_DACPrimitive>> pools_;
    std::optional<nQXVEXOR100::tAORefactorDACSettings> dacSettings_;
    std::optional<nQXVEXOR100::tAOImmedTransferSettings> settings_;
    tCheckingSink sink_;
    tRecordingOwner owner_{&sink_};
    tSupervisorMap map_;
    std::optional<nQXVEXOR100::tAO_DACSupervisor> dacs;
    std::optional<tAOImmedTransferSupervisor> supervisor_;
};

// Link resources hands the DAC supervisor's container to the transfer, which then writes the task's
// DACs through the stream; unlink resources takes it back.
TEST_F(tAOImmedTransferSupervisorTest, TheStreamWritesTheDACsOfTheLinkedDACSupervisor) {
    tStatus2 status;
    up(status);
    ASSERT_EQ(reportOf(status), kClean);
    EXPECT_EQ(sink_.calls(), (std::vector<std::string>{"acquire 1"}));
    nQXBOFT100::iOutputStream* stream = supervisor_->getStreamPrimitive(status);
    ASSERT_NE(stream, nullptr);
    log_.clear();
    const std::int16_t data[] = {11, 12, 21, 22};
    EXPECT_EQ(stream->write(2, 0, data, nullptr, status), 2u);
    EXPECT_EQ(log_, (tCallLog{"w1 11", "w2 12", "w1 21", "w2 22"}));
    supervisor_->unlinkResources(status);
    EXPECT_EQ(static_cast<tAOImmedTransferPrimitive*>(supervisor_->getPrimitive())->getDACs(), nullptr);
}

// Settings given while a transfer is reserved reach it at once: the next write takes the new stride.
TEST_F(tAOImmedTransferSupervisorTest, SettingsGivenWhileReservedReachTheTransfer) {
    tStatus2 status;
    up(status);
    ASSERT_EQ(reportOf(status), kClean);
    settings_->config.valueStride = 4;
    supervisor_->setSettings(&*settings_, status);
    ASSERT_EQ(reportOf(status), kClean);
    auto* transfer = static_cast<tAOImmedTransferPrimitive*>(supervisor_->getPrimitive());
    EXPECT_EQ(transfer->getConfig().valueStride, 4u);
    log_.clear();
    const std::int16_t data[] = {11, 12, 21, 22};
    EXPECT_EQ(supervisor_->getStreamPrimitive(status)->write(1, 0, data, nullptr, status), 1u);
    EXPECT_EQ(log_, (tCallLog{"w1 11", "w2 21"}));
}

// Only the three analog-output factory names make a factory: one the broker does not know keeps the
// broker's code, a known class of another kind is -89000 and is never made. The sink sees one acquire
// and its release, none with done events suppressed, and an unreserve after the failed reserve
// releases nothing again.
TEST_F(tAOImmedTransferSupervisorTest, AReserveByAnotherNameTakesNothingAndBalancesTheSink) {
    struct tCase {
        const char* name;
        std::uint32_t suppression;
        std::vector<std::string> sink;
    };
    const std::vector<std::string> balanced = {"acquire 1", "release 1"};
    const tCase cases[] = {
        {"nQXVEXOR100::tNoSuchFactory", 0, balanced},
        {"nQXVEXOR100::tInputImmediateTransferPrimitiveFactory", 0, balanced},
        {"nQXVEXOR100::tAOImmedTransferSupervisor", 0, balanced},
        {"nQXVEXOR100::tNoSuchFactory", 1, {}},
    };
    for (const tCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.name << " " << c.suppression);
        settings_->params.factoryClassName.assign(c.name, std::strlen(c.name));
        settings_->params.noDoneNotification = c.suppression;
        const std::size_t before = sink_.calls().size();
        tStatus2 status;
        up(status);
        EXPECT_LT(status.getCode(), 0);
        if (std::strcmp(c.name, "nQXVEXOR100::tNoSuchFactory") != 0) {
            EXPECT_EQ(reportOf(status), (tReport{-89000, "", 0}));
        }
        EXPECT_EQ(supervisor_->getPrimitive(), nullptr);
        EXPECT_EQ(supervisor_->getState(), 20u);
        tStatus2 undo;
        supervisor_->unreserve(undo);
        const auto calls = sink_.calls();
        EXPECT_EQ(std::vector<std::string>(calls.begin() + static_cast<std::ptrdiff_t>(before), calls.end()), c.sink);
        EXPECT_TRUE(sink_.isBalanced());
    }
}

// Without a sink (the owner has none) initialize fails, and a stop after it reports the missing sink;
// no sink call is ever made.
TEST_F(tAOImmedTransferSupervisorTest, WithoutASinkInitializeFailsAndNoSinkIsCalled) {
    tRecordingOwner lonely;
    supervisor_.emplace();
    tStatus2 status;
    supervisor_->initialize(&*settings_, &lonely, status);
    EXPECT_EQ(reportOf(status), (tReport{-89000, "", 0}));
    EXPECT_TRUE(sink_.calls().empty());
    // A stop then has no sink to raise its event through.
    tStatus2 stop;
    supervisor_->control(kStop, nullptr, nullptr, stop);
    EXPECT_EQ(reportOf(stop), (tReport{-50004, kSupervisorFile, 271}));
    EXPECT_TRUE(sink_.calls().empty());
}

// Stop raises exactly one is-done event and never reaches the transfer (whose stop would refuse);
// with done events suppressed it only moves the state. Arm, start and disarm take no part.
TEST_F(tAOImmedTransferSupervisorTest, StopRaisesOneIsDoneEventAndTheOtherActionsTakeNoPart) {
    for (std::uint32_t suppression : {0u, 1u}) {
        SCOPED_TRACE(suppression);
        settings_->params.noDoneNotification = suppression;
        tStatus2 status;
        up(status);
        ASSERT_EQ(reportOf(status), kClean);
        const std::size_t before = sink_.calls().size();
        EXPECT_EQ(control(kStop), kClean);
        const auto calls = sink_.calls();
        EXPECT_EQ(calls.size() - before, suppression == 0 ? 1u : 0u);
        if (suppression == 0) {
            EXPECT_EQ(calls.back(), "event isDone");
        }
        for (std::uint32_t action : {kArm, kStart, kDisarm})
            EXPECT_EQ(control(action), (tReport{-50256, kSupervisorFile, 313})) << action;
        // Without a bank, commit and uncommit do not take part either: refused before the transfer.
        EXPECT_EQ(control(kCommit), (tReport{-50256, kSupervisorFile, 313}));
        EXPECT_EQ(supervisor_->getState(), 40u);
        supervisor_->unlinkResources(status);
        supervisor_->unreserve(status);
        supervisor_->unlink(status);
        EXPECT_TRUE(sink_.isBalanced());
    }
}

// With a bank key commit takes part (and stays so when later settings have none); abort then only
// lowers the state: no uncommit reaches the transfer, no event is raised.
TEST_F(tAOImmedTransferSupervisorTest, ParticipationStaysOnceABankWasConfiguredAndAbortRunsNothing) {
    settings_->params.bankSupervisorKey = 9;
    supervisor_.emplace();
    tStatus2 status;
    supervisor_->initialize(&*settings_, &owner_, status);
    const std::uint32_t withBank = supervisor_->getParticipation();
    EXPECT_NE(withBank & nQXLOWT100::tSupStateTracker::kCommitBit, 0u);
    settings_->params.bankSupervisorKey = tAOImmedTransferSupervisor::kNoBank;
    supervisor_->setSettings(&*settings_, status);
    EXPECT_EQ(supervisor_->getParticipation(), withBank);
    supervisor_->link(map_, status);
    EXPECT_EQ(map_.lookups, (std::vector<std::uint32_t>{kDACKey}));
    ASSERT_EQ(reportOf(status), kClean);
    supervisor_->abort(status);
    EXPECT_EQ(reportOf(status), kClean);
    EXPECT_EQ(supervisor_->getState(), 20u);
    EXPECT_TRUE(sink_.calls().empty());
}

// Settings of another class are refused and change nothing. Entered with an error, setSettings keeps
// the settings (the next reserve configures the transfer as before) and unreserve keeps the transfer
// and the sink.
TEST_F(tAOImmedTransferSupervisorTest, OtherSettingsAndAnErrorOnEntryChangeNothing) {
    tStatus2 status;
    up(status);
    ASSERT_EQ(reportOf(status), kClean);
    nQXVEN100::iPrimitiveSettings* const other = &*dacSettings_;
    supervisor_->setSettings(other, status);
    EXPECT_EQ(reportOf(status), (tReport{-89000, "", 0}));
    nQXBOFT100::iOutputStream* const transfer = supervisor_->getPrimitive();
    settings_->config.valueStride = 4;
    tStatus2 failed;
    failed.setCode(-7, "qxvexork", "test", 1);
    supervisor_->setSettings(&*settings_, failed);
    supervisor_->unreserve(failed);
    EXPECT_EQ(reportOf(failed), (tReport{-7, "test", 1}));
    EXPECT_EQ(supervisor_->getPrimitive(), transfer);
    EXPECT_TRUE(supervisor_->holdsSink());
    EXPECT_EQ(sink_.calls(), (std::vector<std::string>{"acquire 1"}));

    tStatus2 again;
    supervisor_->unlinkResources(again);
    supervisor_->unreserve(again);
    supervisor_->reserve(again);
    ASSERT_EQ(reportOf(again), kClean);
    EXPECT_EQ(static_cast<tAOImmedTransferPrimitive*>(supervisor_->getPrimitive())->getConfig().valueStride, 2u);
}

// Every allocation of initialize, link and reserve fails once: -50352, no primitive, a balanced sink,
// nothing leaked.
TEST_F(tAOImmedTransferSupervisorTest, AllocationFailuresInReserveLeaveNothing) {
    for (tAllocationFaultWalk walk; walk.next();) {
        SCOPED_TRACE(walk.step());
        tStatus2 status;
        up(status);
        if (!walk.struck()) {
            EXPECT_EQ(reportOf(status), kClean);
            break;
        }
        EXPECT_EQ(status.getCode(), -50352);
        EXPECT_EQ(supervisor_->getPrimitive(), nullptr);
        EXPECT_FALSE(supervisor_->holdsSink());
        if (supervisor_->getState() >= 20) supervisor_->unlink(status);
        supervisor_.reset();
        EXPECT_TRUE(sink_.isBalanced());
    }
}


// ---- participation first, over a transfer double that records what reaches it

tCallLog* gTransferLog = nullptr;

// A transfer whose life cycle is a recording primitive's ("c1" commit, "u1" uncommit, ...).
class tRecordingTransfer final : public nQXVEXOR100::iAOImmedTransferPrimitive {
    QX_BROKER_CLASS(tRecordingTransfer, ::nQXVEXOR100::iAOImmedTransferPrimitive)

public:
    std::uint32_t write(std::uint32_t, std::uint32_t, const void*, const void*, tStatus2&) override { return 0; }
    std::uint32_t writeSecond(std::uint32_t, std::uint32_t, const void*, const void*, tStatus2&) override {
        return 0;
    }
    void setSettings(const nQXVEXOR100::tAOImmedTransferConfig&, tStatus2&) override {}
    void commit(tStatus2& status) override { recorder_.commit(status); }
    void arm(tStatus2& status) override { recorder_.arm(status); }
    void start(tStatus2& status) override { recorder_.start(status); }
    void stop(tStatus2& status) override { recorder_.stop(status); }
    void disarm(tStatus2& status) override { recorder_.disarm(status); }
    void uncommit(tStatus2& status) override { recorder_.uncommit(status); }
    // The hands of the linkers: "dacs" or "no dacs", "bank" or "no bank".
    void setMultiDACPrimitive(nQXVEXOP100::tMultiAO_DACPrimitive* dacs, tStatus2& status) override {
        if (status.isNotFatal()) gTransferLog->push_back(dacs != nullptr ? "dacs" : "no dacs");
    }
    void setAOBankPrimitive(nQXVEXOP100::tAOBankPrimitive* bank, tStatus2& status) override {
        if (status.isNotFatal()) gTransferLog->push_back(bank != nullptr ? "bank" : "no bank");
    }
    void setUpdateSource(nQXVEXOR100::iAOUpdateSource*, tStatus2&) override {}
    void failOn(char operation) { recorder_.failOn(operation); }

private:
    tRecordingPrimitive recorder_{*gTransferLog, "1"};
};

class tRecordingTransferFactory final : public nQXVEXOR100::tAOImmedTransferFactoryOf<tRecordingTransfer> {
    QX_BROKER_CLASS(tRecordingTransferFactory, ::nQXVEXOR100::iAOImmedTransferPrimitiveFactory)
};

tRecordingTransfer* gKeptTransfer = nullptr;

// A factory that hands out the test's transfer and, given it back, leaves it alive: whatever still
// points at it after unreserve reaches a transfer that records the call.
class tKeepingTransferFactory final : public nQXVEXOR100::iAOImmedTransferPrimitiveFactory {
    QX_BROKER_CLASS(tKeepingTransferFactory, ::nQXVEXOR100::iAOImmedTransferPrimitiveFactory)

public:
    nQXVEXOR100::iAOImmedTransferPrimitive* createPrimitive(tStatus2& status) override {
        return status.isFatal() ? nullptr : gKeptTransfer;
    }
    void destroyPrimitive(nQXVEXOR100::iAOImmedTransferPrimitive*& primitive) override { primitive = nullptr; }
};

// The module is not loaded: the double's factory answers to the per-DAC factory's name.
class tAOImmedTransferParticipationTest : public tLeakCheckedTest {
protected:
    void SetUp() override {
        tLeakCheckedTest::SetUp();
        gTransferLog = &log_;
        registerTestBrokerClass<tRecordingTransferFactory>("nQXVEXOR100::tAOImmedTransferPrimitiveFactory");
    }
    void TearDown() override {
        runExitList(moduleExitList());
        gTransferLog = nullptr;
        tLeakCheckedTest::TearDown();
    }

    tCallLog log_;
    tCheckingSink sink_;
    tRecordingOwner owner_{&sink_};
};

// An action the supervisor takes no part in is refused at its own line before the transfer is
// touched: without a bank that is every action but stop, so even commit and uncommit, which a
// bank-family transfer would carry out, never reach it. With a bank they do.
TEST_F(tAOImmedTransferParticipationTest, AnActionThatTakesNoPartNeverReachesTheTransfer) {
    struct tCase {
        const char* name;
        std::uint32_t bankKey;
        std::uint32_t action;
        tReport report;
        tCallLog reached;
    };
    const tReport refused{-50256, kSupervisorFile, 313};
    const std::uint32_t withBank = 9, noBank = tAOImmedTransferSupervisor::kNoBank;
    const tCase cases[] = {
        {"commit without a bank", noBank, kCommit, refused, {}},
        {"uncommit without a bank", noBank, kUncommit, refused, {}},
        {"arm", noBank, kArm, refused, {}},
        {"start", withBank, kStart, refused, {}},
        {"disarm", withBank, kDisarm, refused, {}},
        {"a code that is no action", withBank, 7, refused, {}},
        {"commit with a bank", withBank, kCommit, kClean, {"c1"}},
        {"uncommit with a bank", withBank, kUncommit, kClean, {"u1"}},
    };
    for (const tCase& c : cases) {
        SCOPED_TRACE(c.name);
        nQXVEXOR100::tAOImmedTransferSettings settings;
        settings.params.factoryClassName.assign("nQXVEXOR100::tAOImmedTransferPrimitiveFactory", 45);
        settings.params.bankSupervisorKey = c.bankKey;
        std::optional<tAOImmedTransferSupervisor> supervisor(std::in_place);
        tStatus2 status;
        supervisor->initialize(&settings, &owner_, status);
        supervisor->reserve(status);
        ASSERT_EQ(reportOf(status), kClean);
        ASSERT_NE(supervisor->getPrimitive(), nullptr);
        log_.clear();
        tStatus2 control;
        supervisor->control(c.action, nullptr, nullptr, control);
        EXPECT_EQ(reportOf(control), c.report);
        EXPECT_EQ(log_, c.reached);
        supervisor->unreserve(status);
        EXPECT_EQ(reportOf(status), kClean);
    }
    EXPECT_TRUE(sink_.isBalanced());
}

// With a bank, commit and uncommit take part; before reserve there is no transfer to carry them:
// -50004 as the automatic controller reports it, and a commit leaves the state where it was.
TEST_F(tAOImmedTransferParticipationTest, CommitAndUncommitBeforeReserveFindNoTransfer) {
    nQXVEXOR100::tAOImmedTransferSettings settings;
    settings.params.factoryClassName.assign("nQXVEXOR100::tAOImmedTransferPrimitiveFactory", 45);
    settings.params.bankSupervisorKey = 9;
    tAOImmedTransferSupervisor supervisor;
    tStatus2 status;
    supervisor.initialize(&settings, &owner_, status);
    ASSERT_EQ(reportOf(status), kClean);
    for (const std::uint32_t action : {kCommit, kUncommit}) {
        SCOPED_TRACE(action);
        tStatus2 control;
        supervisor.control(action, nullptr, nullptr, control);
        expectReport(control, -50004, "qxlowt/tAutoController", 30);
        if (action == kCommit) {
            EXPECT_EQ(supervisor.getState(), 10u);
        }
    }
    EXPECT_TRUE(log_.empty());
}

// A factory asked on an error status makes and allocates nothing.
TEST_F(tAOImmedTransferParticipationTest, AFactoryAskedOnAnErrorMakesNothing) {
    tRecordingTransferFactory factory;
    tStatus2 failed;
    failed.setCode(-7, "qxvexork", "test", 1);
    const std::int64_t live = qxbench::liveAllocations();
    EXPECT_EQ(factory.createPrimitive(failed), nullptr);
    EXPECT_EQ(qxbench::liveAllocations(), live);
    EXPECT_EQ(reportOf(failed), (tReport{-7, "test", 1}));
}

// A factory short of memory replaces an incoming warning: -50352 alone, without the warning's
// location.
TEST_F(tAOImmedTransferParticipationTest, AShortFactoryReplacesAWarning) {
    tRecordingTransferFactory factory;
    tStatus2 status;
    status.setCode(7, "qxvexork", "test", 1);
    qxbench::failNthAllocation(1);
    EXPECT_EQ(factory.createPrimitive(status), nullptr);
    qxbench::clearAllocationFaults();
    EXPECT_EQ(reportOf(status), (tReport{-50352, "", 0}));
}

// An abort entered with an error leaves a committed transfer where it stands; a clean one lowers it.
TEST_F(tAOImmedTransferParticipationTest, AnAbortEnteredWithAnErrorLeavesTheState) {
    nQXVEXOR100::tAOImmedTransferSettings settings;
    settings.params.factoryClassName.assign("nQXVEXOR100::tAOImmedTransferPrimitiveFactory", 45);
    settings.params.bankSupervisorKey = 9;
    tAOImmedTransferSupervisor supervisor;
    tStatus2 status;
    supervisor.initialize(&settings, &owner_, status);
    supervisor.reserve(status);
    supervisor.control(kCommit, nullptr, nullptr, status);
    ASSERT_EQ(reportOf(status), kClean);
    ASSERT_EQ(supervisor.getState(), 50u);
    tStatus2 failed;
    failed.setCode(-7, "qxvexork", "test", 1);
    supervisor.abort(failed);
    EXPECT_EQ(supervisor.getState(), 50u);
    EXPECT_EQ(reportOf(failed), (tReport{-7, "test", 1}));
    supervisor.abort(status);
    EXPECT_EQ(supervisor.getState(), 40u);
    supervisor.unreserve(status);
    EXPECT_EQ(reportOf(status), kClean);
}

// Without data or without a DAC container a write is -50004 at the class's line, answers 0 and
// touches no DAC.
TEST_F(tAOImmedTransferWriteTest, AWriteWithoutDataOrWithoutDACsIsAMissingObject) {
    tAOBlockDACs block(2);
    tAOImmedTransferPrimitive plain, plainWithoutDACs;
    tPolyWriteAOImmedTransferPrimitive poly, polyWithoutDACs;
    tStatus2 set;
    plain.setMultiDACPrimitive(block.multi(), set);
    poly.setMultiDACPrimitive(block.multi(), set);
    ASSERT_EQ(reportOf(set), kClean);
    const std::int16_t data[] = {1, 2};
    const auto check = [&](const char* name, auto& transfer, const void* values, const tReport& report) {
        SCOPED_TRACE(name);
        tStatus2 status;
        qxbench::startAccessLog();
        EXPECT_EQ(transfer.write(1, 0, values, nullptr, status), 0u);
        EXPECT_TRUE(block.inWindow(qxbench::stopAccessLog()).empty());
        EXPECT_EQ(reportOf(status), report);
    };
    check("plain, no data", plain, nullptr, {-50004, kPrimitiveFile, 85});
    check("plain, no DACs", plainWithoutDACs, data, {-50004, kPrimitiveFile, 85});
    check("poly, no data", poly, nullptr, {-50004, kPolyFile, 89});
    check("poly, no DACs", polyWithoutDACs, data, {-50004, kPolyFile, 89});
}

// Unreserve takes the transfer it gave back out of both linkers: an unlink of resources after it is
// -50004 at the linker's line and hands nothing to that transfer, neither the DACs nor the bank.
TEST_F(tAOImmedTransferParticipationTest, AfterUnreserveNoLinkerReachesTheTransferGivenBack) {
    registerTestBrokerClass<tKeepingTransferFactory>("nQXVEXOR100::tPolyWriteAOImmedTransferPrimitiveFactory");
    tRecordingTransfer kept;
    gKeptTransfer = &kept;
    // Link only looks the peers up by their class.
    nQXVEXOR100::tAO_DACSupervisor dacs;
    nQXVEXOR100::tAOBankSupervisor bank;
    tSupervisorMap map;
    map.add(kDACKey, &dacs);
    map.add(9, &bank);
    nQXVEXOR100::tAOImmedTransferSettings settings;
    settings.params.factoryClassName.assign("nQXVEXOR100::tPolyWriteAOImmedTransferPrimitiveFactory", 54);
    settings.params.dacSupervisorKey = kDACKey;
    settings.params.bankSupervisorKey = 9;
    tAOImmedTransferSupervisor supervisor;
    tStatus2 status;
    supervisor.initialize(&settings, &owner_, status);
    supervisor.link(map, status);
    supervisor.reserve(status);
    ASSERT_EQ(reportOf(status), kClean);
    ASSERT_EQ(supervisor.getPrimitive(), &kept);
    supervisor.unreserve(status);
    ASSERT_EQ(reportOf(status), kClean);
    log_.clear();
    tStatus2 late;
    supervisor.unlinkResources(late);
    EXPECT_EQ(reportOf(late), (tReport{-50004, "qxlowt/tSingularLinker", 114}));
    EXPECT_TRUE(log_.empty());
    supervisor.unlink(status);
    gKeptTransfer = nullptr;
}

// The class delete function of a factory whose deletion reports an error once the object is gone.
std::int32_t deleteAndReportAFault(nQXVUX100::tObject* object, std::int32_t& status) {
    nQXVUX100::deleteBrokerObject(object, status);
    if (status >= 0) status = -7003;
    return status;
}

// A failing uncommit of the transfer and a factory whose deletion fails reach the caller of control
// and unreserve; unreserve gives the sink back and the transfer away all the same.
TEST_F(tAOImmedTransferParticipationTest, TransferAndFactoryFailuresReachTheCaller) {
    nQXVUX100::registerBrokerClass(tKeepingTransferFactory::___registration,
                                   "nQXVEXOR100::tPolyWriteAOImmedTransferPrimitiveFactory",
                                   &nQXVUX100::newBrokerObject<tKeepingTransferFactory>, &deleteAndReportAFault,
                                   &tKeepingTransferFactory::___classID);
    tRecordingTransfer kept;
    gKeptTransfer = &kept;
    nQXVEXOR100::tAOImmedTransferSettings settings;
    settings.params.factoryClassName.assign("nQXVEXOR100::tPolyWriteAOImmedTransferPrimitiveFactory", 54);
    settings.params.bankSupervisorKey = 9;
    tAOImmedTransferSupervisor supervisor;
    tStatus2 status;
    supervisor.initialize(&settings, &owner_, status);
    supervisor.reserve(status);
    supervisor.control(kCommit, nullptr, nullptr, status);
    ASSERT_EQ(reportOf(status), kClean);
    ASSERT_EQ(supervisor.getPrimitive(), &kept);
    kept.failOn('u');
    log_.clear();
    tStatus2 uncommit;
    supervisor.control(kUncommit, nullptr, nullptr, uncommit);
    EXPECT_EQ(reportOf(uncommit), (tReport{-7001, "tRecordingPrimitive", 1}));
    EXPECT_EQ(log_, (tCallLog{"u1"}));

    supervisor.unreserve(status);
    EXPECT_EQ(reportOf(status), (tReport{-7003, "", 0}));
    EXPECT_EQ(supervisor.getPrimitive(), nullptr);
    EXPECT_FALSE(supervisor.holdsSink());
    EXPECT_TRUE(sink_.isBalanced());
    gKeptTransfer = nullptr;
}

// Each update's batch starts empty in both lists: the second batch holds the second update's values
// only, in its first list and in its second.
TEST_F(tAOImmedTransferWriteTest, PolyWriteStartsEachBatchWithBothListsEmpty) {
    tCallLog log;
    tBatchingDAC a(log), b(log);
    a.pairs = true;
    b.pairs = true;
    tStatus2 status;
    nQXVEXOP100::tMultiAO_DACPrimitive multi(2, status);
    multi.setDAC(0, &a, status);
    multi.setDAC(1, &b, status);
    tPolyWriteAOImmedTransferPrimitive transfer;
    nQXVEXOR100::tAOImmedTransferConfig config;
    config.valueStride = 2;
    transfer.setSettings(config, status);
    transfer.setMultiDACPrimitive(&multi, status);
    const std::int16_t data[] = {1, 2, 3, 4, 5, 6};
    EXPECT_EQ(transfer.write(3, 0, data, nullptr, status), 3u);
    EXPECT_EQ(reportOf(status), kClean);
    EXPECT_EQ(log, (tCallLog{"batch 1 2 | 101 102", "batch 3 4 | 103 104", "batch 5 6 | 105 106"}));
}

}  // namespace
}  // namespace qxtest
