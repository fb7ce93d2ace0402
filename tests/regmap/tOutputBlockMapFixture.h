// The analog-output and digital-output maps over register files of their blocks' windows, and their
// tables of cases: each case builds a fresh map, flushes every writable register once (so all are
// clean), acts on the map or a part of it, and states the status code, the bus accesses and the result.
#pragma once

#include "regmap/tSampleMapFixture.h"
#include "support/tMapCases.h"

#include "qxkdx3/tAO.gen.h"
#include "qxkdx3/tDO.gen.h"

#include <functional>

namespace qxtest {

template <class tMapT> class tBlockMapTest : public tWindowTest {
protected:
    // The block window as the bus builds it: size and flush register.
    explicit tBlockMapTest(const char* source = nullptr)
        : tWindowTest(tMapT::kWindowSize), accessor_(file_.base(), tMapT::kWindowSize, tMapT::kFlushOffset, nullptr),
          source_(source) {}

    tMapT& build(nQXHLOG100::tStatus2* status = nullptr) {
        map_ = std::make_unique<tMapT>(&accessor_, status);
        return *map_;
    }
    // A status register (of width bytes) that shares its offset with a command register: reads
    // answer the value whatever is written there.
    void answerReads(std::uint32_t offset, std::uint64_t value, std::uint8_t width = 4) {
        file_.onRead(
            offset, [value](std::uint64_t, std::uint8_t) { return value; }, width);
    }
    // Flushes every writable shadowed register of the map and of its output timer once.
    static void settle(tMapT& m) { flushEveryWritable(m, m.OutTimer); }

    // Runs each case on the part that pick chooses of a fresh, settled map; expected offsets are
    // shifted by base. A failing case reports from the fixture's source, when it has one.
    template <class tTarget>
    void run(const std::vector<tMapCase<tTarget>>& cases, std::function<tTarget&(tMapT&)> pick,
             std::uint32_t base = 0) {
        const auto fresh = [this, pick]() -> tTarget& {
            tMapT& m = build();
            settle(m);
            return pick(m);
        };
        runMapCases<tTarget>({file_, fresh, source_, base}, cases);
    }
    void run(const std::vector<tMapCase<tMapT>>& cases) {
        run<tMapT>(cases, [](tMapT& m) -> tMapT& { return m; });
    }

    // The writes of one flush of every dirty writable register of the map, in identifier order.
    tAccessLog flushAll(tMapT& m) {
        startLog();
        flushEveryWritable(m);
        return log();
    }
    // Construction over a window whose first word reads all ones: no report and no access, the marks
    // given; the first flush of every writable register writes exactly the accesses given and leaves
    // the map clean, the output timer keeping its own eleven marks.
    tMapT& expectConstruction(const std::vector<std::uint32_t>& dirty, const tAccessLog& firstFlush) {
        file_.poke32(0x00, 0xFFFFFFFF);
        startLog();
        nQXHLOG100::tStatus2 status;
        tMapT& m = build(&status);
        EXPECT_EQ(status.getCode(), 0);
        EXPECT_EQ(log(), tAccessLog{});
        EXPECT_EQ(dirtyIds(m), dirty);
        EXPECT_EQ(flushAll(m), firstFlush);
        EXPECT_EQ(dirtyIds(m), std::vector<std::uint32_t>{});
        EXPECT_EQ(dirtyIds(m.OutTimer).size(), 11u);
        return m;
    }
    // Fills every shadow with all ones of its width, runs reset again and returns field 0 of every id
    // (0xDEADBEEF for a register without shadow): reset loads some registers and only marks others.
    // Without a map: over a fresh, settled one.
    std::vector<std::uint32_t> shadowsAfterASecondReset() {
        tMapT& m = build();
        settle(m);
        return shadowsAfterASecondReset(m);
    }
    template <class tM> static std::vector<std::uint32_t> shadowsAfterASecondReset(tM& m) {
        for (auto* r : m.reg) {
            for (const std::uint32_t ones : {0xFFFFFFFFu, 0xFFFFu, 0xFFu}) {
                nQXHLOG100::tStatus2 status;
                r->setField(0, ones, &status);
                if (status.getCode() == 0) break;
            }
        }
        m.reset(nullptr);
        std::vector<std::uint32_t> shadows;
        for (auto* r : m.reg) shadows.push_back(r->getField(0, nullptr));
        return shadows;
    }
    static std::vector<std::uint32_t> range(std::uint32_t first, std::uint32_t last) {
        std::vector<std::uint32_t> ids;
        for (std::uint32_t id = first; id <= last; ++id) ids.push_back(id);
        return ids;
    }

    nQXKDX3100::tDrevokKDX3BusAccessor accessor_;
    std::unique_ptr<tMapT> map_;
    const char* source_;
};

}  // namespace qxtest
