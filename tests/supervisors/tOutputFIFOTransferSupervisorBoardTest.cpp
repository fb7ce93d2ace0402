// The output FIFO transfer supervisor up and down the whole ladder on a bound virtual Zenk board: it
// links to the task's output timing supervisor by its key, takes that controller's output FIFO at
// link resources and gives it back at unlink resources; the updates written through its stream
// reach the DACs in order; abort uncommits it, and unlink forgets the timing supervisor.
#include "source/qxkavr/output/tOutputFIFOTransferPrimitive.h"
#include "source/qxkavr/output/tOutputFIFOTransferSupervisor.h"

#include "support/tBoundAnalogOutputTask.h"

#include "qxquarl/status/statusCodes.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <vector>

namespace qxtest {
namespace {

using nQXVEXOR100::tOutputFIFOTransferSupervisor;
namespace nCode = nQXQuarl000::nStatusCode;

constexpr std::uint32_t kUpdates = 12;
constexpr std::uint32_t kSlow = 100 * tBoundAnalogOutputTask::kInterval;  // updates far apart beside a write

class tOutputFIFOTransferOnBoardTest : public tBoundAnalogOutputTask {
protected:
    void SetUp() override {
        tBoundAnalogOutputTask::SetUp();
        timingSettings_->config = waveform(kUpdates, {1, 0}, kSlow);
        transferSettings_.emplace();
        transferSettings_->config.writeSize = 2;
        transferSettings_->config.sampleSize = 4;  // one update: a sample for each of the two channels
        transferSettings_->config.finite = 1;
        transferSettings_->config.sampleCount = kUpdates;
        transferSettings_->params.timingControllerSupervisorIndex = kTimingKey;
        transfer_.emplace();
    }
    void TearDown() override {
        transfer_.reset();
        transferSettings_.reset();
        tBoundAnalogOutputTask::TearDown();
    }

    std::uint32_t state() { return transfer_->getTracker().peekState(); }
    static std::int16_t sample(std::uint32_t n, std::uint32_t j) { return static_cast<std::int16_t>(100 * n + j); }

    std::optional<nQXVEXOR100::tOutputFIFOTransferSettings> transferSettings_;
    std::optional<tOutputFIFOTransferSupervisor> transfer_;
};

TEST_F(tOutputFIFOTransferOnBoardTest, TheWholeLadderHandsTheFIFOOverAndBackAndTheUpdatesReachTheDACs) {
    board().aoFifo().setDepth(4);  // two updates
    tStatus2 status;
    timing_->initialize(&*timingSettings_, &owner_, status);
    transfer_->initialize(&*transferSettings_, nullptr, status);
    timing_->link(map_, status);
    transfer_->link(map_, status);
    ASSERT_EQ(reportOf(status), kClean);
    EXPECT_EQ(transfer_->getPeer(), &*timing_);
    EXPECT_EQ(map_.lookups, std::vector<std::uint32_t>{kTimingKey});
    timing_->reserve(status);
    transfer_->reserve(status);
    ASSERT_EQ(reportOf(status), kClean);
    nQXVEXOR100::tOutputFIFOTransferPrimitive* const primitive = transfer_->getPrimitive();
    ASSERT_NE(primitive, nullptr);
    EXPECT_EQ(primitive->getFIFO(), nullptr) << "the FIFO comes at link resources";
    EXPECT_EQ(state(), 30u);

    timing_->linkResources(status);
    transfer_->linkResources(status);
    ASSERT_EQ(reportOf(status), kClean);
    EXPECT_EQ(state(), 40u);
    ASSERT_NE(timing_->getTimingControllerPrimitive(), nullptr);
    EXPECT_EQ(primitive->getFIFO(), timing_->getTimingControllerPrimitive()->getOutputFIFO());
    ASSERT_NE(primitive->getFIFO(), nullptr);

    // The timing controller armed and the transfer started before any update is written; two updates
    // fill the FIFO before the engine starts, the rest wait for room as the engine drains it.
    control(*timing_, {1, 4100}, status);
    control(*transfer_, {1, 2}, status);
    ASSERT_EQ(reportOf(status), kClean);
    EXPECT_EQ(state(), 70u);
    std::vector<std::int16_t> data;
    for (std::uint32_t n = 0; n < kUpdates; ++n)
        for (std::uint32_t j = 0; j < 2; ++j) data.push_back(sample(n, j));
    nQXBOFT100::iOutputStream* const stream = transfer_->getStreamPrimitive(status);
    ASSERT_EQ(stream, primitive);
    EXPECT_EQ(stream->write(2, 5, data.data(), nullptr, status), 2u);
    control(*timing_, {2}, status);
    ASSERT_EQ(reportOf(status), kClean);
    EXPECT_EQ(stream->write(kUpdates - 2, 1000, data.data() + 4, nullptr, status), kUpdates - 2);
    ASSERT_EQ(reportOf(status), kClean);
    for (int n = 0; n < 3; ++n) {
        qxbench::advanceClock(100 * kPeriod);
        qxbench::deliverPendingInterrupts();
    }
    std::vector<std::int16_t> dac1, dac0;
    for (std::uint32_t n = 0; n < kUpdates; ++n) {
        dac1.push_back(sample(n, 0));
        dac0.push_back(sample(n, 1));
    }
    EXPECT_EQ(dacs().history(1), dac1);
    EXPECT_EQ(dacs().history(0), dac0);
    EXPECT_EQ(board().aoTimer().underflows(), 0u);

    // Abort from 70 uncommits (the only undo that takes part) and lands on 40; the transfer is
    // committed again afterwards to show that abort left it linked.
    transfer_->cancel(status);
    EXPECT_TRUE(primitive->isCancelled());
    transfer_->abort(status);
    EXPECT_EQ(reportOf(status), kClean);
    EXPECT_EQ(state(), 40u);
    EXPECT_EQ(primitive->getFIFO(), timing_->getTimingControllerPrimitive()->getOutputFIFO());
    transfer_->control(1, nullptr, nullptr, status);
    EXPECT_FALSE(primitive->isCancelled()) << "commit clears the cancel";
    transfer_->abort(status);
    timing_->abort(status);
    ASSERT_EQ(reportOf(status), kClean);
    EXPECT_FALSE(board().aoTimer().running());

    // Unlink resources takes the FIFO back: a write then moves nothing.
    transfer_->unlinkResources(status);
    EXPECT_EQ(reportOf(status), kClean);
    EXPECT_EQ(state(), 30u);
    EXPECT_EQ(primitive->getFIFO(), nullptr);
    control(*transfer_, {1, 2}, status);
    tStatus2 write;
    EXPECT_EQ(stream->write(1, 5, data.data(), nullptr, write), 0u);
    expectReport(write, nCode::kMissingObject, "qxkavr/output/tOutputFIFOTransferPrimitive", 160);
    EXPECT_EQ(board().aoFifo().size(), 0u);
    transfer_->control(4, nullptr, nullptr, status);

    // Unlink forgets the timing supervisor: link resources has no peer to take a FIFO from.
    transfer_->unreserve(status);
    transfer_->unlink(status);
    EXPECT_EQ(reportOf(status), kClean);
    EXPECT_EQ(state(), 10u);
    EXPECT_EQ(transfer_->getPeer(), nullptr);
    transfer_->reserve(status);
    tStatus2 unlinked;
    transfer_->linkResources(unlinked);
    expectReport(unlinked, nCode::kMissingObject, "qxlowt/tSingularLinker", 95);
    EXPECT_EQ(transfer_->getPrimitive()->getFIFO(), nullptr);
    transfer_->unreserve(status);
    timing_->unlinkResources(status);
    timing_->unreserve(status);
    timing_->unlink(status);
    EXPECT_EQ(reportOf(status), kClean);
}

}  // namespace
}  // namespace qxtest
