// The rechunking strategy under a status that already holds an error: a new chunk size is not taken,
// and the error stays as it was.
#include "source/qxkavp/tFixedSizeRechunkingMemoryCommitStrategy.h"

#include "support/makeFailed.h"
#include "support/tRecordingCommitStrategy.h"
#include "support/tReport.h"

#include <gtest/gtest.h>

namespace qxtest {
namespace {

using nQXHLOG100::tStatus2;
using nQXVEXOP100::tFixedSizeRechunkingMemoryCommitStrategy;

TEST(tFixedSizeRechunkingMemoryCommitStrategyIncomingError, SetChunkSizeKeepsTheSizeAndTheError) {
    for (const std::uint32_t size : {6u, 0u}) {
        SCOPED_TRACE(size);
        tRecordingCommitStrategy target;
        tStatus2 clean;
        tFixedSizeRechunkingMemoryCommitStrategy strategy(&target, 4, clean);
        tStatus2 failed;
        makeFailed(failed);
        strategy.setChunkSize(size, failed);
        EXPECT_EQ(failed.getCode(), kIncomingError);
        EXPECT_EQ(strategy.getChunkSize(), 4u);

        // The next commit still cuts 4-byte chunks.
        const std::uint8_t bytes[10] = {};
        strategy.commit(bytes, bytes + sizeof bytes, 0, sizeof bytes, clean);
        EXPECT_EQ(reportOf(clean), kClean);
        ASSERT_EQ(target.calls.size(), 3u);
        EXPECT_EQ(target.calls[0].length, 4u);
    }
}

}  // namespace
}  // namespace qxtest
