// The KDX3 block maps over a register file standing for one block window, as the bus builds them: one
// accessor per window, the map over it. Helpers state what a whole map does in one access log.
#pragma once

#include "regmap/tSampleMapFixture.h"
#include "support/tMapCases.h"
#include "support/tReport.h"

#include "qxkdx3/tDrevokKDX3BusAccessor.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace qxtest {

// Flushes every register once without force, in identifier order, and gives the identifiers that
// refused (-50012: read-only and direct registers); any other report fails the test.
template <class tMapType> std::vector<std::uint32_t> flushEveryRegister(tMapType& map) {
    std::vector<std::uint32_t> refused;
    for (std::uint32_t id = 0; id < tMapType::kRegisterCount; ++id) {
        nQXHLOG100::tStatus2 status;
        map.reg[id]->flush(&status, false);
        if (status.getCode() == -50012) refused.push_back(id);
        else EXPECT_EQ(status.getCode(), 0) << "identifier " << id;
    }
    return refused;
}

class tBlockWindowTest : public tWindowTest {
protected:
    tBlockWindowTest(std::uint32_t window, std::uint32_t flushOffset)
        : tWindowTest(window), accessor_(file_.base(), window, flushOffset, nullptr) {}

    // The first flush of every register after reset: the identifiers that refuse, exactly the writes
    // given, and a clean map that a second flush leaves alone.
    template <class tMapType>
    void expectFirstFlush(tMapType& map, const std::vector<std::uint32_t>& refused, const tAccessLog& writes) {
        startLog();
        EXPECT_EQ(flushEveryRegister(map), refused);
        EXPECT_EQ(log(), writes);
        EXPECT_EQ(dirtyIds(map), std::vector<std::uint32_t>{});
        startLog();
        flushEveryRegister(map);
        EXPECT_EQ(log(), tAccessLog{});
    }

    nQXKDX3100::tDrevokKDX3BusAccessor accessor_;
};

// markDirty at the edges of a map's identifiers: the last one and its masked forms mark it, the count
// and the count with bit 25 report -50003 under the map's source and mark nothing.
template <class tMapType> void expectMarkDirtyBounds(tMapType& map, std::uint32_t count, const char* source) {
    ASSERT_EQ(tMapType::kRegisterCount, count);
    struct tCase {
        std::uint32_t id;
        std::int32_t code;
        std::int32_t marks;  // the identifier it marks, or -1
    };
    const tCase cases[] = {
        {count - 1, 0, static_cast<std::int32_t>(count - 1)},
        {(count - 1) | 0x2000000, 0, static_cast<std::int32_t>(count - 1)},
        {0xFE000000, 0, 0},  // the field bits of a register-field key
        {count, -50003, -1},
        {count | 0x2000000, -50003, -1},
        {0x1FFFFFF, -50003, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        for (auto& mark : map.dirty) mark = 0;
        nQXHLOG100::tStatus2 status;
        map.markDirty(c.id, &status);
        if (c.code != 0) {
            expectReportFrom(status, c.code, source);
        } else {
            EXPECT_EQ(status.getCode(), 0);
        }
        const std::vector<std::uint32_t> marked =
            c.marks < 0 ? std::vector<std::uint32_t>{}
                        : std::vector<std::uint32_t>{static_cast<std::uint32_t>(c.marks)};
        EXPECT_EQ(dirtyIds(map), marked);
    }
    nQXHLOG100::tStatus2 failed;
    makeFailed(failed);
    map.markDirty(0, &failed);
    EXPECT_EQ(map.dirty[0], 0);
}

}  // namespace qxtest
