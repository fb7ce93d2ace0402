// The two module-level driver-parameter accessors over the cache that the module's load builds.
#include "support/tBenchTest.h"
#include "tRuntimeTest.h"

#include "qxlowt/globalDriverParameters.h"

#include <string>

namespace {

using nQXHLOG100::tStatus2;
using tDriverParamGlobals = qxtest::tRuntimeTest;

// The value starts as a pattern that these tests never store or pass as a default, so getting
// 0x5A5A5A5A back means the accessor returned without writing a result.
std::int32_t getParameter(const wchar_t* name, std::int32_t defaultValue, bool refresh, tStatus2& status) {
    std::int32_t value = 0x5A5A5A5A;
    getGlobalDriverParameter(name, defaultValue, &value, status, refresh, nullptr);
    return value;
}

TEST_F(tDriverParamGlobals, ReachTheCacheOfTheLoadedModuleAndStartEmptyOnEachLoad) {
    for (int load = 0; load < 2; ++load) {
        SCOPED_TRACE(load);
        ASSERT_EQ(yqMain(0), 0);
        tStatus2 status;
        // On the second pass this is the check that the 20 stored during the first load is gone: a
        // cache that outlived the unload would answer 20, not the default 4.
        EXPECT_EQ(getParameter(L"SampleClock", 4, false, status), 4);
        setGlobalDriverParameter(L"SampleClock", 20, status);
        EXPECT_EQ(getParameter(L"SampleClock", 4, false, status), 20);
        // A refresh asks the module's data provider, which has no values.
        EXPECT_EQ(getParameter(L"SampleClock", 4, true, status), 4);
        EXPECT_EQ(status.getCode(), 0);
        ASSERT_EQ(yqMain(1), 0);
    }
}

TEST_F(tDriverParamGlobals, EnteredWithAnErrorDoNothingAndAWarningIsKept) {
    ASSERT_EQ(yqMain(0), 0);
    struct tCase {
        std::int32_t entry;
        bool acts;
    };
    for (const tCase c : {tCase{-50150, false}, tCase{50202, true}}) {
        SCOPED_TRACE(c.entry);
        // The cache lives through both cases, so each uses its own name and cannot read what the
        // other stored.
        const std::wstring name = L"Parameter" + std::to_wstring(c.entry);
        tStatus2 status;
        status.setCode(c.entry, "caller", "caller", 1);
        setGlobalDriverParameter(name.c_str(), 9, status);
        EXPECT_EQ(getParameter(name.c_str(), 1, false, status), c.acts ? 9 : 0x5A5A5A5A);
        EXPECT_EQ(status.getCode(), c.entry);

        // Looking into the cache takes a fresh status, because the one holding -50150 would stop
        // this read too.
        tStatus2 clean;
        EXPECT_EQ(getParameter(name.c_str(), 1, false, clean), c.acts ? 9 : 1);  // stored only when it acted
    }
    ASSERT_EQ(yqMain(1), 0);
}

}  // namespace
