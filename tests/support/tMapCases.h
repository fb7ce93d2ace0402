// Tables of cases over a register map, or a part of it, as the map suites state them. Each case acts
// on its target with a fresh status and states the status code, the accesses the map's window saw
// (as offsets from the target's base), the result, and whatever else must hold afterwards; a case
// that fails is also checked for the source of its report. One runner serves every table: the cases
// of a table over one map in place, the cases of a table over a map built anew for each, and the
// rows of single field writes; and the placement of a map's register arrays.
#pragma once

#include "support/tRegisterAccess.h"
#include "support/tReport.h"

#include "qxkdx3/tRegisterMap.h"

#include <qx/bench/testbench.h>
#include <qx/hlog/tStatus2.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace qxtest {

inline constexpr std::uint64_t kNoResult = ~std::uint64_t{0};

template <class tTarget> struct tMapCase {
    std::string name;
    std::function<std::uint64_t(tTarget&, nQXHLOG100::tStatus2*)> act;
    std::int32_t code;
    tAccessLog accesses;                    // offsets from the target's base
    std::uint64_t result = kNoResult;       // kNoResult: not checked
    std::uint32_t line = 0;                 // the report's line; 0: not checked
    std::function<void(tTarget&)> check{};  // what else holds afterwards
};

// Where the cases of a table run: the window whose accesses are logged, and the target of each case.
template <class tTarget> struct tMapCaseRun {
    qxbench::tRegisterFile& window;
    std::function<tTarget&()> target;  // called once per case
    const char* source = nullptr;      // where a failing case's report comes from; null: not checked
    std::uint64_t base = 0;            // the target's offset in the window
    std::function<void()> before{};    // runs before each case, e.g. to set what the window answers
};

// Every case on the one target the test holds, in order: a case sees what the cases before it left.
template <class tTarget>
tMapCaseRun<tTarget> casesOn(qxbench::tRegisterFile& window, tTarget& target, const char* source = nullptr) {
    return {window, [&target]() -> tTarget& { return target; }, source};
}

template <class tTarget>
void runMapCases(const tMapCaseRun<tTarget>& where, const std::vector<tMapCase<tTarget>>& cases) {
    for (const tMapCase<tTarget>& c : cases) {
        SCOPED_TRACE(c.name);
        if (where.before) where.before();
        tTarget& target = where.target();
        nQXHLOG100::tStatus2 status;
        qxbench::startAccessLog();
        const std::uint64_t result = c.act(target, &status);
        tAccessLog expected = c.accesses;
        for (tRegisterAccess& a : expected) a.offset += where.base;
        EXPECT_EQ(accessesIn(qxbench::stopAccessLog(), where.window.base(), where.window.size()), expected);
        EXPECT_EQ(status.getCode(), c.code);
        if (c.code != 0 && where.source != nullptr) expectReportFrom(status, c.code, where.source);
        if (c.line != 0) {
            EXPECT_EQ(reportOf(status).line, c.line);
        }
        if (c.result != kNoResult) {
            EXPECT_EQ(result, c.result);
        }
        if (c.check) c.check(target);
    }
}

// One writeField of the register with that identifier: the status code and the accesses. The
// register's dirty mark is clear afterwards, whether the write went out or was refused.
struct tFieldWrite {
    std::uint32_t id;
    std::uint32_t field;
    std::uint32_t value;
    std::int32_t code;
    tAccessLog accesses;
};

template <class tMap>
void runFieldWrites(const tMapCaseRun<tMap>& where, const std::vector<tFieldWrite>& writes, bool force = false) {
    std::vector<tMapCase<tMap>> cases;
    for (const tFieldWrite& w : writes) {
        cases.push_back(
            {"id " + std::to_string(w.id) + " field " + std::to_string(w.field) + " value " + std::to_string(w.value),
             [w, force](tMap& m, nQXHLOG100::tStatus2* s) -> std::uint64_t {
                 m.reg[w.id]->writeField(w.field, w.value, s, force);
                 return m.dirty[w.id];
             },
             w.code, w.accesses, 0});
    }
    runMapCases(where, cases);
}

// An array of registers of a map: element i is the map's register of identifier firstId + i, lies
// at firstOffset + stride * i with the width given, and belongs to the array's group, which starts
// at element 0.
template <class tMap> struct tRegisterArray {
    std::string name;
    std::function<typename tMap::tRegister&(tMap&, std::uint32_t)> element;
    std::uint32_t count;
    std::uint32_t firstId;
    std::uint32_t firstOffset;
    std::uint32_t stride;
    std::uint8_t width;
    std::uint32_t group;
};

// Each element of each array, placed as its row says: a write of the field given (with the force
// given) puts 0x80 + i on the bus at the element's offset.
template <class tMap>
void expectRegisterArrays(tMap& m, qxbench::tRegisterFile& window, const std::vector<tRegisterArray<tMap>>& arrays,
                          std::uint32_t field, bool force) {
    for (const tRegisterArray<tMap>& a : arrays) {
        for (std::uint32_t i = 0; i < a.count; ++i) {
            SCOPED_TRACE(testing::Message() << a.name << " " << i);
            typename tMap::tRegister& e = a.element(m, i);
            EXPECT_EQ(m.reg[a.firstId + i], &e);
            const nQXKDX3100::nRegisterMap::tArrayGroup* g = e.getArrayGroup();
            ASSERT_NE(g, nullptr);
            EXPECT_EQ(g->id, a.group);
            EXPECT_EQ(g->first, &a.element(m, 0));
            qxbench::startAccessLog();
            e.writeField(field, 0x80 + i, nullptr, force);
            EXPECT_EQ(accessesIn(qxbench::stopAccessLog(), window.base(), window.size()),
                      tAccessLog{wr(a.firstOffset + a.stride * i, a.width, 0x80 + i)});
        }
    }
}

}  // namespace qxtest
