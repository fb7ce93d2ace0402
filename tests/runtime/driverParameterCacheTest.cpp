#include "support/tAllocationFaultWalk.h"
#include "support/tBenchTest.h"
#include "tRuntimeTest.h"

#include "qxlowt/globalDriverParameters.h"
#include "qxlowt/impl/tGlobalDriverParametersImpl.h"
#include "qxlowt/impl/tNoopDriverParametersDataProvider.h"

#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

using nQXHLOG100::tStatus2;
using nQXLOWT100::iGlobalDriverParametersDataProvider;
using nQXLOWT100::tGlobalDriverParametersImpl;
using nQXLOWT100::tNoopDriverParametersDataProvider;

// A provider with a table of values, counting the lookups it is asked.
class tTableProvider : public iGlobalDriverParametersDataProvider {
public:
    bool getValue(void* context, const wchar_t* name, std::int32_t* value, tStatus2& status) override {
        ++lookups;
        lastContext = context;
        if (failWith != 0) status.setCode(failWith, "provider", "provider", 1);
        const auto found = values.find(name);
        if (found == values.end()) return false;
        *value = found->second;
        return true;
    }
    std::map<std::wstring, std::int32_t> values;
    std::int32_t failWith = 0;
    int lookups = 0;
    void* lastContext = nullptr;
};

class tDriverParameterCache : public qxtest::tBenchTest {
protected:
    std::int32_t get(tGlobalDriverParametersImpl& cache, const wchar_t* name, std::int32_t defaultValue, bool refresh,
                     tStatus2& status) {
        std::int32_t value = 0x5A5A5A5A;
        cache.getParameter(name, defaultValue, &value, status, refresh, &context_);
        return value;
    }
    std::int32_t get(tGlobalDriverParametersImpl& cache, const wchar_t* name, std::int32_t defaultValue,
                     bool refresh = false) {
        tStatus2 status;
        const std::int32_t value = get(cache, name, defaultValue, refresh, status);
        EXPECT_EQ(status.getCode(), 0) << "get";
        return value;
    }
    void set(tGlobalDriverParametersImpl& cache, const wchar_t* name, std::int32_t value) {
        tStatus2 status;
        cache.setParameter(name, value, status);
        EXPECT_EQ(status.getCode(), 0) << "set";
    }

    int context_ = 0;
};

TEST_F(tDriverParameterCache, NoopProviderGivesTheCallersDefaultWhichIsNotCached) {
    tNoopDriverParametersDataProvider noop;
    tGlobalDriverParametersImpl cache(&noop);
    EXPECT_EQ(get(cache, L"unknown", 5), 5);
    // Another caller's default is its own, not the first caller's.
    EXPECT_EQ(get(cache, L"unknown", 7), 7);
    EXPECT_EQ(get(cache, L"unknown", 7, true), 7);
}

TEST_F(tDriverParameterCache, SetValueIsCachedAndRefreshAsksTheProvider) {
    tNoopDriverParametersDataProvider noop;
    tGlobalDriverParametersImpl cache(&noop);
    set(cache, L"Timeout", 250);
    EXPECT_EQ(get(cache, L"Timeout", 1), 250);
    set(cache, L"Timeout", -3);  // overwritten in place
    EXPECT_EQ(get(cache, L"Timeout", 1), -3);
    // The provider has nothing: refresh gives the default, and the set value stays cached.
    EXPECT_EQ(get(cache, L"Timeout", 1, true), 1);
    EXPECT_EQ(get(cache, L"Timeout", 1), -3);
}

TEST_F(tDriverParameterCache, ProviderValuesAreFetchedOnceAndRefreshedOnRequest) {
    tTableProvider provider;
    provider.values[L"Rate"] = 1000;
    tGlobalDriverParametersImpl cache(&provider);
    EXPECT_EQ(get(cache, L"Rate", 1), 1000);
    EXPECT_EQ(provider.lastContext, &context_);
    provider.values[L"Rate"] = 2000;
    EXPECT_EQ(get(cache, L"Rate", 1), 1000);  // cached: the provider is not asked
    EXPECT_EQ(provider.lookups, 1);
    EXPECT_EQ(get(cache, L"Rate", 1, true), 2000);
    EXPECT_EQ(get(cache, L"Rate", 1), 2000);
    EXPECT_EQ(provider.lookups, 2);
    // A name the provider does not know is asked for again on every call.
    EXPECT_EQ(get(cache, L"Other", 9), 9);
    EXPECT_EQ(get(cache, L"Other", 9), 9);
    EXPECT_EQ(provider.lookups, 4);
}

TEST_F(tDriverParameterCache, ProviderErrorReachesTheCallerAndIsNotCached) {
    tTableProvider provider;
    provider.values[L"Rate"] = 1000;
    provider.failWith = -50150;
    tGlobalDriverParametersImpl cache(&provider);
    tStatus2 status;
    get(cache, L"Rate", 1, false, status);
    EXPECT_EQ(status.getCode(), -50150);
    provider.failWith = 0;
    provider.values[L"Rate"] = 3000;
    EXPECT_EQ(get(cache, L"Rate", 1), 3000);
    EXPECT_EQ(provider.lookups, 2);
}

TEST_F(tDriverParameterCache, CallsEnteredWithAnErrorDoNothing) {
    tTableProvider provider;
    tGlobalDriverParametersImpl cache(&provider);
    tStatus2 failed;
    failed.setCode(-50003, "c", "f", 1);
    cache.setParameter(L"A", 4, failed);
    std::int32_t value = 77;
    cache.getParameter(L"A", 1, &value, failed, false, nullptr);
    EXPECT_EQ(value, 77);
    EXPECT_EQ(failed.getCode(), -50003);
    EXPECT_EQ(provider.lookups, 0);
    EXPECT_EQ(get(cache, L"A", 1), 1);  // nothing was stored
}

TEST_F(tDriverParameterCache, MissingNameOrValuePlaceIsRefused) {
    tNoopDriverParametersDataProvider noop;
    tGlobalDriverParametersImpl cache(&noop);
    tStatus2 status;
    cache.setParameter(nullptr, 1, status);
    EXPECT_EQ(status.getCode(), -50004);
    tStatus2 again;
    cache.getParameter(L"A", 1, nullptr, again, false, nullptr);
    EXPECT_EQ(again.getCode(), -50004);
}

TEST_F(tDriverParameterCache, FailedMutexMakesEveryCallReportIt) {
    tTableProvider provider;
    provider.values[L"Rate"] = 1000;
    const auto live = qxbench::liveAllocations();
    qxbench::failNthAllocation(1);  // the kernel mutex is the first allocation
    {
        tGlobalDriverParametersImpl cache(&provider);
        qxbench::clearAllocationFaults();
        struct tCase {
            bool isSet;
            std::uint32_t line;
        };
        for (const tCase& c : {tCase{true, 66}, tCase{false, 38}, tCase{true, 66}, tCase{false, 38}}) {
            tStatus2 status;
            std::int32_t value = 77;
            if (c.isSet) cache.setParameter(L"Rate", 5, status);
            else cache.getParameter(L"Rate", 1, &value, status, false, nullptr);
            EXPECT_EQ(status.getCode(), -52000);
            ASSERT_NE(status.description, nullptr);
            EXPECT_STREQ(status.description->getComponentName(), "qxvexork");
            EXPECT_STREQ(status.description->getFileName(), "qxlowt/impl/tGlobalDriverParametersImpl");
            EXPECT_EQ(status.description->getLineNumber(), c.line);
            EXPECT_EQ(value, 77);
        }
        EXPECT_EQ(provider.lookups, 0);
        // A warning already held gives way to the error.
        tStatus2 warned;
        warned.setCode(+50202, "c", "f", 1);
        cache.setParameter(L"Rate", 5, warned);
        EXPECT_EQ(warned.getCode(), -52000);
    }
    EXPECT_EQ(qxbench::liveAllocations(), live);
}

TEST_F(tDriverParameterCache, FailedInsertionReportsOutOfMemoryAndKeepsTheCache) {
    tNoopDriverParametersDataProvider noop;
    // Second allocation: the map's first block. Such a map takes no entries.
    qxbench::failNthAllocation(2);
    {
        tGlobalDriverParametersImpl cache(&noop);
        qxbench::clearAllocationFaults();
        tStatus2 status;
        cache.setParameter(L"A", 1, status);
        EXPECT_EQ(status.getCode(), -50352);
        EXPECT_EQ(get(cache, L"A", 9), 9);
    }
    tGlobalDriverParametersImpl cache(&noop);
    set(cache, L"Kept", 1);
    // The copy of a new name cannot be had.
    qxbench::failNthAllocation(1);
    tStatus2 status;
    cache.setParameter(L"New", 2, status);
    EXPECT_EQ(status.getCode(), -50352);
    EXPECT_EQ(get(cache, L"New", 9), 9);
    // An existing name needs no allocation.
    qxbench::failNthAllocation(1);
    set(cache, L"Kept", 3);
    EXPECT_EQ(get(cache, L"Kept", 9), 3);
}

// A full block that cannot be doubled refuses the new name and keeps the block it had.
TEST_F(tDriverParameterCache, AFullBlockThatCannotGrowKeepsItsEntries) {
    tNoopDriverParametersDataProvider noop;
    tGlobalDriverParametersImpl cache(&noop);
    const wchar_t* const names[] = {L"a", L"b", L"c", L"d", L"e", L"f", L"g", L"h"};  // the first block
    for (std::int32_t i = 0; i < 8; ++i) set(cache, names[i], i);
    qxbench::failNthAllocation(1);  // the doubled block
    tStatus2 status;
    cache.setParameter(L"i", 8, status);
    qxbench::clearAllocationFaults();
    EXPECT_EQ(status.getCode(), -50352);
    EXPECT_EQ(get(cache, L"i", -1), -1);
    for (std::int32_t i = 0; i < 8; ++i) EXPECT_EQ(get(cache, names[i], -1), i) << i;
    set(cache, L"i", 8);
    EXPECT_EQ(get(cache, L"i", -1), 8);
}

TEST_F(tDriverParameterCache, ManyNamesStayApartAndOrdered) {
    tNoopDriverParametersDataProvider noop;
    const auto live = qxbench::liveAllocations();
    {
        tGlobalDriverParametersImpl cache(&noop);
        std::vector<std::wstring> names;
        for (int i = 0; i < 40; ++i) names.push_back(L"p" + std::to_wstring((i * 17) % 40));
        names.push_back(L"p");  // a prefix of the others
        names.push_back(L"");   // the empty name is a name
        for (std::size_t i = 0; i < names.size(); ++i) set(cache, names[i].c_str(), static_cast<std::int32_t>(i));
        for (std::size_t i = 0; i < names.size(); ++i)
            EXPECT_EQ(get(cache, names[i].c_str(), -1), static_cast<std::int32_t>(i)) << i;
        EXPECT_EQ(get(cache, L"p40", -1), -1);
    }
    EXPECT_EQ(qxbench::liveAllocations(), live);
}

// A new name is copied up to its terminator and no further: characters past the end of the caller's
// name are never read into the copy, the empty name included.
TEST_F(tDriverParameterCache, ANewNameIsCopiedUpToItsTerminatorOnly) {
    tNoopDriverParametersDataProvider noop;
    tGlobalDriverParametersImpl cache(&noop);
    const wchar_t empty[] = {L'\0', L'x', L'x', L'x', L'x', L'x', L'x', L'\0'};
    const wchar_t two[] = {L'a', L'b', L'\0', L'x', L'x', L'x', L'x', L'\0'};
    struct tCase {
        const wchar_t* name;
        std::size_t characters;  // with the terminator
    };
    for (const tCase& c : {tCase{empty, 1}, tCase{two, 3}}) {
        SCOPED_TRACE(c.characters);
        qxbench::resetLargestAllocationRequest();
        set(cache, c.name, 5);
        EXPECT_EQ(qxbench::largestAllocationRequest(), c.characters * sizeof(wchar_t));
        EXPECT_EQ(get(cache, c.name, -1), 5);
    }
}

// A provider that sets a parameter of the same cache from inside its lookup.
class tReentrantProvider : public iGlobalDriverParametersDataProvider {
public:
    bool getValue(void*, const wchar_t*, std::int32_t* value, tStatus2& status) override {
        cache->setParameter(L"Seen", 1, status);
        *value = 42;
        return true;
    }
    tGlobalDriverParametersImpl* cache = nullptr;
};

TEST_F(tDriverParameterCache, TheLockingThreadMayEnterAgain) {
    tReentrantProvider provider;
    tGlobalDriverParametersImpl cache(&provider);
    provider.cache = &cache;
    EXPECT_EQ(get(cache, L"Asked", 0), 42);
    EXPECT_EQ(get(cache, L"Seen", 0), 1);
    // The lock was released as often as taken: another thread gets it.
    std::thread other([&] { EXPECT_EQ(get(cache, L"Asked", 0), 42); });
    other.join();
}

TEST_F(tDriverParameterCache, ConcurrentCallersAreSerialised) {
    tNoopDriverParametersDataProvider noop;
    tGlobalDriverParametersImpl cache(&noop);
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&, t] {
            const std::wstring name = L"thread" + std::to_wstring(t);
            for (int i = 0; i < 500; ++i) {
                tStatus2 status;
                cache.setParameter(name.c_str(), i, status);
                std::int32_t value = -1;
                cache.getParameter(name.c_str(), -1, &value, status, false, nullptr);
                EXPECT_EQ(value, i);
                EXPECT_EQ(status.getCode(), 0);
            }
        });
    }
    for (auto& thread : threads) thread.join();
}

// The initialiser is run here as the load step runs it, and the exit list as the unload step does.
using tGlobalDriverParameters = qxtest::tRuntimeTest;

TEST_F(tGlobalDriverParameters, ModuleWideCacheLivesFromItsInitialiserToTheExitList) {
    tStatus2 status;
    std::int32_t value = 0;
    getGlobalDriverParameter(L"Mode", 1, &value, status, false, nullptr);
    EXPECT_EQ(status.getCode(), -50004);  // not built

    for (int load = 0; load < 2; ++load) {
        initGlobalDriverParameters();
        EXPECT_EQ(exitListDepth(), 2u);  // the provider's teardown and the cache's
        tStatus2 loaded;
        getGlobalDriverParameter(L"Mode", 8, &value, loaded, false, nullptr);
        EXPECT_EQ(value, 8);  // each build starts empty
        setGlobalDriverParameter(L"Mode", 3, loaded);
        getGlobalDriverParameter(L"Mode", 1, &value, loaded, false, nullptr);
        EXPECT_EQ(value, 3);
        getGlobalDriverParameter(L"Mode", 1, &value, loaded, true, nullptr);  // the no-op provider
        EXPECT_EQ(value, 1);
        EXPECT_EQ(loaded.getCode(), 0);
        runExitList(moduleExitList());
    }
}

TEST_F(tGlobalDriverParameters, InitialiserFailsCleanlyAtEveryAllocation) {
    // In order: the provider's exit node, the cache's mutex and map block, the cache's exit node.
    // A teardown that cannot be queued undoes its object at once; the cache itself keeps a failed
    // mutex or map and reports it on use.
    const std::int32_t expected[] = {0, -52000, -50352, -50004};
    qxtest::tAllocationFaultWalk walk;
    while (walk.next()) {
        SCOPED_TRACE(walk.step());
        initGlobalDriverParameters();
        const bool struck = walk.struck();
        {
            tStatus2 status;
            setGlobalDriverParameter(L"A", 1, status);
            if (struck) {
                ASSERT_LE(walk.step(), std::size(expected));
                EXPECT_EQ(status.getCode(), expected[walk.step() - 1]);
            } else {
                EXPECT_EQ(status.getCode(), 0);
            }
        }
        runExitList(moduleExitList());
        EXPECT_EQ(qxbench::liveAllocations(), liveAtStart_);
        if (!struck) break;
    }
    EXPECT_EQ(walk.failures(), std::size(expected));
}

// The first block holds eight names and each full block is doubled: the 9th and the 17th new name
// each take a new block besides their copy, every other new name its copy alone.
TEST_F(tDriverParameterCache, TheBlockHoldsEightNamesAndDoublesWhenFull) {
    tNoopDriverParametersDataProvider noop;
    tGlobalDriverParametersImpl cache(&noop);
    for (std::int32_t i = 0; i < 17; ++i) {
        SCOPED_TRACE(i);
        const std::wstring name = L"n" + std::to_wstring(100 + i);
        qxbench::clearAllocationFaults();
        set(cache, name.c_str(), i);
        EXPECT_EQ(qxbench::allocationAttempts(), i == 8 || i == 16 ? 2u : 1u);
    }
    for (std::int32_t i = 0; i < 17; ++i) EXPECT_EQ(get(cache, (L"n" + std::to_wstring(100 + i)).c_str(), -1), i);
}

}  // namespace
