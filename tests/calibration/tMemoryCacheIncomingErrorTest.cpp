// The memory cache's dirty queries under a status that already holds an error: each answers false,
// however many bytes are marked, and leaves the error as it was; construction so entered reports
// nothing.
#include "source/qxkavp/tMemoryCache.h"

#include "support/makeFailed.h"
#include "support/tLeakCheckedTest.h"

#include <gtest/gtest.h>

#include <functional>

namespace qxtest {
namespace {

using nQXHLOG100::tStatus2;
using nQXVEXOP100::tMemoryCache;

class tMemoryCacheIncomingErrorTest : public tLeakCheckedTest {};

TEST_F(tMemoryCacheIncomingErrorTest, DirtyQueriesAnswerFalse) {
    const struct {
        const char* name;
        std::function<bool(const tMemoryCache&, tStatus2&)> query;
    } cases[] = {
        {"isDirty", [](const tMemoryCache& c, tStatus2& s) { return c.isDirty(s); }},
        {"isRangeDirty", [](const tMemoryCache& c, tStatus2& s) { return c.isRangeDirty(0, 15, s); }},
        {"isRangeAllDirty", [](const tMemoryCache& c, tStatus2& s) { return c.isRangeAllDirty(0, 15, s); }},
    };
    tStatus2 clean;
    tMemoryCache cache(16, 0, clean);
    for (std::uint32_t a = 0; a < 16; ++a) cache.setByte(a, 0x5A, clean);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(c.query(cache, clean));
        tStatus2 failed;
        makeFailed(failed);
        EXPECT_FALSE(c.query(cache, failed));
        EXPECT_EQ(failed.getCode(), kIncomingError);
    }
}

// Construction entered with an error reports nothing, not even the refused size of 0. The record
// here holds a 64-bit code whose low 32 bits, all the status handle reads, are -1: the handle calls
// it an error while the record's own merge rule would still take a new error over it.
TEST_F(tMemoryCacheIncomingErrorTest, ConstructionEnteredWithAnErrorReportsNothing) {
    constexpr std::int64_t kWideCode = 0xFFFFFFFF;
    nQXVEXOR100::nQXADUBS100::tStatus record;
    record.code = kWideCode;
    ASSERT_TRUE(nQXQuarl000::tStatusRef(record).isFatal());
    tMemoryCache cache(0, 0, record);
    EXPECT_EQ(record.code, kWideCode);
}

}  // namespace
}  // namespace qxtest
