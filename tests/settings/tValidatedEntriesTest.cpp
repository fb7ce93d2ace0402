// The entry vector's read on its own: what it answers its caller when the entries cannot be stored.
#include "support/tLeakCheckedTest.h"

#include "source/qxkavr/settings/tValidatedEntries.h"
#include "source/qxkavr/tarvel/tAOBankSettings.h"

#include <qx/bench/testbench.h>
#include <qx/vux/tByteStreamReader.h>
#include <qx/vux/tByteStreamWriter.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

using nQXVEXOR100::tAOBankSettings;
using tEntry = tAOBankSettings::tAOBankData;
using tEntries = nQXVEXOR100::nSettingsFrame::tValidatedEntries<tEntry>;

class tValidatedEntriesTest : public qxtest::tLeakCheckedTest {};

// The 65th entry needs the room of the first 64 to grow; when it cannot, the read answers false with
// -50352, which tells the caller to take nothing over.
TEST_F(tValidatedEntriesTest, AReadWhoseRoomCannotGrowAnswersFalse) {
    std::vector<std::uint8_t> stream;
    {
        tAOBankSettings source;
        for (int i = 0; i < 65; ++i) source.entries().append(tEntry{});
        nQXVUX100::tByteStreamWriter writer;
        std::int32_t code = 0;
        source.writeExternal(writer, code);
        ASSERT_EQ(code, 0);
        stream = writer.getBytes();
    }
    tEntries entries;
    nQXVEXOR100::tRecordVector<tEntry> fresh;
    nQXVUX100::tByteStreamReader reader(stream.data(), stream.size());
    std::int32_t code = 0;
    qxbench::failNthAllocation(2);  // the first room is the first allocation, the growth the second
    EXPECT_FALSE(entries.read(reader, code, tAOBankSettings::kReports, fresh));
    EXPECT_GE(qxbench::allocationAttempts(), 2u);
    qxbench::clearAllocationFaults();
    EXPECT_EQ(code, -50352);
    EXPECT_EQ(fresh.size(), 64u);
    EXPECT_TRUE(entries.entries.empty());
}


// Assigning the entries to themselves leaves the cached outcome as it was, while an assignment from
// other entries is validated anew. The entries are changed behind the cache (a growth that fails) to
// tell the two apart.
TEST_F(tValidatedEntriesTest, ASelfAssignmentKeepsTheCachedOutcome) {
    tEntries entries;
    nQXHLOG100::tStatus2 first;
    entries.validate(first, tAOBankSettings::kReports);
    ASSERT_EQ(first.code, 0);
    qxbench::failNthAllocation(1);
    EXPECT_FALSE(entries.entries.append(tEntry{}));
    qxbench::clearAllocationFaults();
    ASSERT_TRUE(entries.entries.allocationFailed());
    const tEntries& same = entries;
    entries = same;
    nQXHLOG100::tStatus2 kept;
    entries.validate(kept, tAOBankSettings::kReports);
    EXPECT_EQ(kept.code, 0) << "nothing was assigned, so the cache stands";
    tEntries other;
    nQXHLOG100::tStatus2 before;
    other.validate(before, tAOBankSettings::kReports);
    ASSERT_EQ(before.code, 0);
    other = entries;
    nQXHLOG100::tStatus2 renewed;
    other.validate(renewed, tAOBankSettings::kReports);
    EXPECT_EQ(renewed.code, -50352) << "the failed vector assigned is validated";
}

}  // namespace
