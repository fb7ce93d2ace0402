// Fixture of the runtime tests: each test starts and must end with the module unloaded, nothing
// registered with the platform, an empty exit list and no allocation left behind.
#pragma once

#include "support/tBenchTest.h"
#include "yqMain/exitList.h"
#include "yqMain/moduleEntry.h"
#include "yqMain/yqMain.h"

#include <qx/bench/broker.h>
#include <qx/bench/modules.h>

#include <vector>

namespace qxtest {

class tRuntimeTest : public tBenchTest {
protected:
    void SetUp() override {
        tBenchTest::SetUp();
        qxbench::takeModuleEventLog();
        liveAtStart_ = qxbench::liveAllocations();
    }

    void TearDown() override {
        qxbench::clearAllocationFaults();
        qxbench::forceNextRegistrationStatus(0);
        if (!qxbench::registeredModules().empty()) nQXDUB100_cwepcbCleanupModule();
        while (moduleLoadCount() > 0) yqMain(1);
        setExtraStaticInitialisers(nullptr, 0);
        qxbench::takeModuleEventLog();
        EXPECT_EQ(exitListDepth(), 0u);
        EXPECT_TRUE(qxbench::registeredClassNames().empty());
        EXPECT_EQ(qxbench::liveAllocations(), liveAtStart_) << "allocations leaked";
        tBenchTest::TearDown();
    }

    // Initialisers the next loads run after the module's own.
    void useInitialisers(std::vector<tInitialiser> list) {
        initialisers_ = std::move(list);
        setExtraStaticInitialisers(initialisers_.data(), initialisers_.size());
    }

    // Teardowns the module's own initialisers queue at a load (module-wide objects, class
    // registrations), measured on a load and unload of their own.
    std::size_t ownTeardowns() {
        setExtraStaticInitialisers(nullptr, 0);
        yqMain(0);
        const std::size_t depth = exitListDepth();
        yqMain(1);
        setExtraStaticInitialisers(initialisers_.data(), initialisers_.size());
        return depth;
    }

    std::int64_t liveAtStart_ = 0;

private:
    std::vector<tInitialiser> initialisers_;
};

}  // namespace qxtest
