// The front ends as the module registers them: the four broker classes made by name (and by the name
// a catalog row gives), and every allocation of their factories, of the FPGA families' constructors
// and of setConfiguration failing in turn: -50352, nothing left live.
#include "source/qxkavp/kdx3/ai/tMalvoraAIScanningFrontEndPrimitive.h"
#include "source/qxkavp/kdx3/ai/tManyChannelZenkAIScanningFrontEndPrimitive.h"
#include "source/qxkavp/kdx3/ai/tQuentaAIScanningFrontEndPrimitive.h"
#include "source/qxkavp/kdx3/ai/tSolvanderAIScanningFrontEndPrimitive.h"
#include "source/qxkavp/kdx3/ai/tTarvelAIScanningFrontEndPrimitive.h"
#include "source/qxkavp/kdx3/ai/tZenkAIScanningFrontEndPrimitive.h"

#include "broker/objectHelpers.h"

#include "support/catalogRecords.h"
#include "support/frontEndChannels.h"
#include "support/tAllocationFaultWalk.h"
#include "support/tLoadedModuleTest.h"
#include "support/tReport.h"

#include <qx/bench/testbench.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>

namespace qxtest {
namespace {

using nQXHLOG100::tStatus2;
using nQXVEXOP100::tBaseKDX3AIScanningFrontEndPrimitive;
using tList = nQXVEXOR100::tAIScanningFrontEndConfigList;
namespace catalog = qxtest::catalog;

struct tBrokerClass {
    const char* name;
    void* const* classID;
};
const tBrokerClass kClasses[] = {
    {"nQXVEXOP100::tBaseKDX3AIScanningFrontEndPrimitive", &tBaseKDX3AIScanningFrontEndPrimitive::___classID},
    {"nQXVEXOP100::tZenkAIScanningFrontEndPrimitive", &nQXVEXOP100::tZenkAIScanningFrontEndPrimitive::___classID},
    {"nQXVEXOP100::tManyChannelZenkAIScanningFrontEndPrimitive",
     &nQXVEXOP100::tManyChannelZenkAIScanningFrontEndPrimitive::___classID},
    {"nQXVEXOP100::tTarvelAIScanningFrontEndPrimitive", &nQXVEXOP100::tTarvelAIScanningFrontEndPrimitive::___classID},
};

class tFrontEndBroker : public tLoadedModuleTest {};

// Made by name: the class asked for, in state 5, without caps, not usable; its class is the one
// registered under the name; deleted through its class.
TEST_F(tFrontEndBroker, AClassMadeByNameIsBuiltButNotUsable) {
    for (const tBrokerClass& c : kClasses) {
        SCOPED_TRACE(c.name);
        std::int32_t code = 0;
        auto* frontEnd = nQXVUX100::createObject<tBaseKDX3AIScanningFrontEndPrimitive>(c.name, code);
        ASSERT_NE(frontEnd, nullptr);
        EXPECT_EQ(code, 0);
        EXPECT_NE(frontEnd->___TEXHUNDynamicCast(c.classID), nullptr);
        EXPECT_EQ(frontEnd->getState(), 5u);
        EXPECT_EQ(frontEnd->getFrontEndCaps(), nullptr);
        EXPECT_FALSE(frontEnd->isUsable());
        EXPECT_STREQ(frontEnd->getClass(code)->getName(), c.name);
        nQXVUX100::destroyObject(frontEnd, code);
        EXPECT_EQ(code, 0);
    }
    // The name the Zenk and Tarvel catalog rows give, as the analog-input subsystem creates it.
    for (const auto* row : {&catalog::zenkRow(), &catalog::tarvelRow()}) {
        std::int32_t code = 0;
        auto* frontEnd = nQXVUX100::createObject<nQXVEXOP100::tZenkAIScanningFrontEndPrimitive>(
            row->analogInput->frontEndClassName(), code);
        ASSERT_NE(frontEnd, nullptr);
        EXPECT_STREQ(frontEnd->getClass(code)->getName(), row->analogInput->frontEndClassName());
        nQXVUX100::destroyObject(frontEnd, code);
        EXPECT_EQ(code, 0);
    }
    // The KDX3 base is no Zenk front end.
    std::int32_t code = 0;
    EXPECT_EQ(nQXVUX100::createObject<nQXVEXOP100::tZenkAIScanningFrontEndPrimitive>(kClasses[0].name, code),
              nullptr);
    EXPECT_EQ(code, -89000);
}

// Every allocation of a factory fails once: no object, -50352, nothing live.
TEST_F(tFrontEndBroker, FactoriesThatRunOutOfMemoryLeaveNothing) {
    for (const tBrokerClass& c : kClasses) {
        SCOPED_TRACE(c.name);
        const std::int64_t live = qxbench::liveAllocations();
        qxtest::tAllocationFaultWalk walk;
        while (walk.next()) {
            SCOPED_TRACE(walk.step());
            std::int32_t code = 0;
            auto* frontEnd = nQXVUX100::createObject<tBaseKDX3AIScanningFrontEndPrimitive>(c.name, code);
            if (!walk.struck()) {
                std::int32_t undo = 0;
                nQXVUX100::destroyObject(frontEnd, undo);
                break;
            }
            EXPECT_EQ(frontEnd, nullptr);
            EXPECT_EQ(code, -50352);
            EXPECT_EQ(qxbench::liveAllocations(), live);
        }
        EXPECT_GE(walk.failures(), 1u);
    }
}

// The FPGA families' constructors: the gain table's allocation fails: -50352, state 5, not usable,
// and the front end is still destroyed cleanly.
TEST_F(tFrontEndBroker, FamilyConstructorsThatRunOutOfMemoryLeaveNothing) {
    const std::function<void(tStatus2&, std::function<void(tBaseKDX3AIScanningFrontEndPrimitive&)>)> families[] = {
        [](tStatus2& s, auto check) {
            nQXVEXOP100::tQuentaAIScanningFrontEndPrimitive f(&catalog::quentaRow(), nullptr, 1, s);
            check(f);
        },
        [](tStatus2& s, auto check) {
            nQXVEXOP100::tMalvoraAIScanningFrontEndPrimitive f(&catalog::malvoraRow(), nullptr, 1, s);
            check(f);
        },
        [](tStatus2& s, auto check) {
            nQXVEXOP100::tSolvanderAIScanningFrontEndPrimitive f(&catalog::solvanderRow(), nullptr, 1, s);
            check(f);
        },
    };
    for (std::size_t i = 0; i < std::size(families); ++i) {
        SCOPED_TRACE(i);
        const std::int64_t live = qxbench::liveAllocations();
        qxtest::tAllocationFaultWalk walk;
        while (walk.next()) {
            tStatus2 status;
            bool struck = false;
            families[i](status, [&](tBaseKDX3AIScanningFrontEndPrimitive& frontEnd) {
                struck = walk.struck();
                if (!struck) return;
                EXPECT_EQ(status.getCode(), -50352);
                EXPECT_EQ(frontEnd.getState(), 5u);
                EXPECT_FALSE(frontEnd.isUsable());
            });
            if (!struck) break;
            status.clear();  // its report's description is an allocation too
            EXPECT_EQ(qxbench::liveAllocations(), live);
        }
        EXPECT_EQ(walk.failures(), 1u);
    }
}

// setConfiguration: whichever allocation of the copy fails, -50352, the list copied as far as it went
// (and marked), state 1, and nothing lost or left live once the front end is gone.
TEST_F(tFrontEndBroker, SetConfigurationThatRunsOutOfMemoryLeavesNothing) {
    tList list = listOf({{1, 274}, {2, 274}, {3, 274}});
    for (auto& entry : list.entries)
        for (std::uint32_t v = 0; v < 3; ++v) entry.valueList.append(v);
    const std::int64_t live = qxbench::liveAllocations();
    qxtest::tAllocationFaultWalk walk;
    while (walk.next()) {
        SCOPED_TRACE(walk.step());
        tStatus2 status;
        {
            nQXVEXOP100::tZenkAIScanningFrontEndPrimitive frontEnd;
            frontEnd.setConfiguration(list, status);
            if (!walk.struck()) {
                EXPECT_EQ(reportOf(status), kClean);
                EXPECT_TRUE(frontEnd.getChannelList() == list);
                break;
            }
            EXPECT_EQ(status.getCode(), -50352);
            EXPECT_TRUE(frontEnd.getChannelList().anyAllocationFailed());
            EXPECT_EQ(frontEnd.getState(), 1u);
        }
        status.clear();  // its report's description is an allocation too
        EXPECT_EQ(qxbench::liveAllocations(), live);
    }
    EXPECT_EQ(walk.failures(), 4u) << "the entry vector and the three value lists";
}

}  // namespace
}  // namespace qxtest
