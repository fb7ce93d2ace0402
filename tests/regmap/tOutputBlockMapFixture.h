// The analog-output and digital-output maps over register files of their blocks' windows, and a table
// runner: each case builds a fresh map, flushes every writable register once (so all are clean), acts
// on the map or a part of it, and states the status code, the bus accesses and the result.
#pragma once

#include "regmap/tSampleMapFixture.h"

#include "qxkdx3/tAO.gen.h"
#include "qxkdx3/tDO.gen.h"

#include <functional>

namespace qxtest {

inline constexpr std::uint64_t kNoResult = ~std::uint64_t{0};

template <class tTarget> struct tMapCase {
    const char* name;
    std::function<std::uint64_t(tTarget&, nQXHLOG100::tStatus2*)> act;
    std::int32_t code;
    tAccessLog accesses;  // offsets relative to the target's base
    std::uint64_t result = kNoResult;
};

template <class tMapT> class tBlockMapTest : public tWindowTest {
protected:
    // The block window as the bus builds it: size and flush register.
    tBlockMapTest()
        : tWindowTest(tMapT::kWindowSize), accessor_(file_.base(), tMapT::kWindowSize, tMapT::kFlushOffset, nullptr) {}

    tMapT& build(nQXHLOG100::tStatus2* status = nullptr) {
        map_ = std::make_unique<tMapT>(&accessor_, status);
        return *map_;
    }
    // A status register (of width bytes) that shares its offset with a command register: reads
    // answer the value whatever is written there.
    void answerReads(std::uint32_t offset, std::uint64_t value, std::uint8_t width = 4) {
        file_.onRead(offset, [value](std::uint64_t, std::uint8_t) { return value; }, width);
    }
    // Flushes every writable shadowed register of the map and of its output timer once.
    static void settle(tMapT& m) { flushEveryWritable(m, m.OutTimer); }

    // Runs each case on the part that pick chooses; expected offsets are shifted by base.
    template <class tTarget>
    void run(const std::vector<tMapCase<tTarget>>& cases, std::function<tTarget&(tMapT&)> pick,
             std::uint32_t base = 0) {
        for (const auto& c : cases) {
            SCOPED_TRACE(c.name);
            tMapT& m = build();
            settle(m);
            nQXHLOG100::tStatus2 status;
            startLog();
            const std::uint64_t result = c.act(pick(m), &status);
            EXPECT_EQ(status.getCode(), c.code);
            tAccessLog expected = c.accesses;
            for (auto& a : expected) a.offset += base;
            EXPECT_EQ(log(), expected);
            if (c.result != kNoResult) {
                EXPECT_EQ(result, c.result);
            }
        }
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
    // Fills every shadow with all ones of its width, runs reset again and returns field 0 of every id
    // (0xDEADBEEF for a register without shadow): reset loads some registers and only marks others.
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
};

}  // namespace qxtest
