// Every allocation of building the manager, attaching its table and mapping it into a process fails
// once in turn: each failure leaves its documented code, nothing allocated and nothing mapped.
#include "statuspush/tStatusPushTest.h"

#include "qxkdx3/tKDX3PageList.h"
#include "qxkdx3/tKDX3UserMemoryHandle.h"
#include "qxkdx3/tStatusPushMemoryManager.h"
#include "support/tAllocationFaultWalk.h"

#include <qx/bench/processes.h>

namespace qxtest {
namespace {

using nQXHLOG100::tStatus2;
using nQXKDX3100::tKDX3PageList;
using nQXKDX3100::tKDX3UserMemoryHandle;
using nQXKDX3100::tStatusPushMemoryManager;

// Fixture for the walks: each test repeats one operation, failing a later allocation on each pass,
// until a pass goes through unharmed. The endpoint sits on the base fixture's bar, so a test can
// see whether the manager has set the table's address there.
class tAllocationFaults : public tEndpointWindowTest {
protected:
    // The status goes to the allocation function as well as to the constructor, so a failure to
    // get the manager's own storage is reported in the same place as a failure inside it.
    tStatusPushMemoryManager* build(tStatus2& status) {
        return new (status) tStatusPushMemoryManager(false, map_.get(), status);
    }

    qxhw::tStatusPushEndpoint endpoint_{bar_, kKdx3Base};
};

TEST_F(tAllocationFaults, BuildingTheManager) {
    // The manager, its engine, the mutex's record and the mutex, the entry counts.
    const std::int32_t codes[] = {-50352, -50352, -52000, -52000, -50352};
    const std::int64_t live = qxbench::liveAllocations();
    tAllocationFaultWalk walk;
    while (walk.next()) {
        SCOPED_TRACE(walk.step());
        tStatus2 status;
        tStatusPushMemoryManager* manager = build(status);
        // The first pass without a failure is the complete build. With five codes, steps 1 to 5
        // are struck and step 6 ends the walk.
        if (!walk.struck()) {
            EXPECT_EQ(status.getCode(), 0);
            delete manager;
            break;
        }
        // Steps count from 1, so this guards the index below, and an additional allocation without
        // a listed code stops the test here.
        ASSERT_LE(walk.step(), std::size(codes));
        EXPECT_EQ(status.getCode(), codes[walk.step() - 1]);
        // The manager may be null or partly built, and deleting it must cope with both. The count
        // is compared after this and after clearing the status, so nothing they hold is taken for
        // a leak.
        delete manager;
        status.clear();
        EXPECT_EQ(qxbench::liveAllocations(), live);
    }
    EXPECT_EQ(walk.failures(), std::size(codes));
}

TEST_F(tAllocationFaults, AttachingTheTable) {
    tStatus2 status;
    std::unique_ptr<tStatusPushMemoryManager> manager(build(status));
    tKDX3PageList pages;
    pages.allocate(manager->getTotalBytes(), false, status, 0);
    const std::int64_t live = qxbench::liveAllocations();
    tAllocationFaultWalk walk;
    while (walk.next()) {
        tStatus2 attempt;
        // The same manager and pages are used on each pass, so a failed attach must also leave
        // them fit for another try.
        manager->attach(&pages, attempt);
        if (!walk.struck()) break;
        EXPECT_EQ(attempt.getCode(), -52000);  // the kernel mapping
        EXPECT_FALSE(pages.isMappedToKernel());
        EXPECT_EQ(manager->getPageList(status), nullptr);
        // The address is still 0, so the endpoint was not given a table that has no kernel
        // mapping.
        EXPECT_EQ(endpoint_.tableAddress(), 0u);
        attempt.clear();
        EXPECT_EQ(qxbench::liveAllocations(), live);
    }
    EXPECT_EQ(walk.failures(), 1u);
    EXPECT_EQ(endpoint_.tableAddress(), pages.getPhysicalAddress(0).address);
    EXPECT_EQ(status.getCode(), 0);
}

// Mapped for a process: with the page list not yet mapped for the kernel (the handle maps it, and
// takes that mapping back on a failure), and with the manager's table (whose mapping stays).
TEST_F(tAllocationFaults, MappingIntoAProcess) {
    for (const bool managerAttached : {false, true}) {
        SCOPED_TRACE(managerAttached);
        tStatus2 status;
        std::unique_ptr<tStatusPushMemoryManager> manager(build(status));
        tKDX3PageList pages;
        pages.allocate(manager->getTotalBytes(), false, status, 0);
        if (managerAttached) manager->attach(&pages, status);
        tKDX3UserMemoryHandle handle;
        handle.setPageList(&pages, status);
        ASSERT_EQ(status.getCode(), 0);
        qxbench::setCurrentProcessId(50);
        // Taken after the manager's attach, so the mapping it made belongs to the baseline and
        // must survive the failed attempts.
        const std::int64_t live = qxbench::liveAllocations();
        // The kernel mapping (when the handle makes it), the block's lock, the user mapping.
        const std::vector<std::int32_t> codes = managerAttached ? std::vector<std::int32_t>{-50352, -50352}
                                                                : std::vector<std::int32_t>{-52000, -50352, -50352};
        tAllocationFaultWalk walk;
        void* user = nullptr;
        while (walk.next()) {
            SCOPED_TRACE(walk.step());
            tStatus2 attempt;
            user = handle.mapToUser(attempt);
            if (!walk.struck()) {
                EXPECT_EQ(attempt.getCode(), 0);
                break;
            }
            ASSERT_LE(walk.step(), codes.size());
            EXPECT_EQ(attempt.getCode(), codes[walk.step() - 1]);
            EXPECT_EQ(user, nullptr);
            EXPECT_EQ(qxbench::userMappings(), std::vector<qxbench::tUserMapping>{});
            // After a failure the kernel mapping must be as before the call: present if the
            // manager made it, gone if the handle did.
            EXPECT_EQ(pages.isMappedToKernel(), managerAttached);
            attempt.clear();
            EXPECT_EQ(qxbench::liveAllocations(), live);
        }
        EXPECT_EQ(walk.failures(), codes.size());
        ASSERT_NE(user, nullptr);
        if (managerAttached) {
            tStatus2 fresh;
            manager->fillGroup(10, 0x3C, fresh);
            // The value written through the manager must be visible at the process's address.
            // Group 10 starts at word 160, and the value is in word 162, at byte offset 648.
            EXPECT_EQ(static_cast<std::uint32_t*>(user)[10 * 16 + 2], 0x3Cu);
            EXPECT_EQ(fresh.getCode(), 0);
        }
        // Unmapped while process 50 is still the current one; the default ID is put back
        // afterwards for the next round and later tests.
        EXPECT_TRUE(handle.unmapFromUser(status));
        qxbench::setCurrentProcessId(qxbench::kDefaultProcessId);
    }
}

TEST_F(tAllocationFaults, AHandleWithoutItsMutexRefusesToMap) {
    // The fault covers the handle's constructor alone. That takes no status, so the failure comes
    // to light in setPageList, and mapToUser reports it again in a fresh status.
    qxbench::failNthAllocation(1);
    tKDX3UserMemoryHandle handle;
    qxbench::clearAllocationFaults();
    tKDX3PageList pages;
    tStatus2 status;
    pages.allocate(0x1000, false, status, 0);
    handle.setPageList(&pages, status);
    expectReport(status, -52000, "qxkdx3/tKDX3UserMemoryHandle", 45);
    tStatus2 map;
    EXPECT_EQ(handle.mapToUser(map), nullptr);
    EXPECT_EQ(map.getCode(), -52000);
    EXPECT_EQ(qxbench::userMappings(), std::vector<qxbench::tUserMapping>{});
}

}  // namespace
}  // namespace qxtest
