// The manager and its engine on the virtual endpoint of a board: the usual road as one register log,
// the handshake with a board that is slow or never done, and records pushed by the board read through
// the manager and through a user process's mapping.
#include "statuspush/tStatusPushTest.h"
#include "support/awaitBlockedWaiters.h"

#include "qxkdx3/tKDX3PageList.h"
#include "qxkdx3/tKDX3UserMemoryHandle.h"
#include "qxkdx3/tStatusPushMemoryManager.h"

#include <qx/bench/clock.h>
#include <qx/bench/processes.h>

#include <atomic>
#include <thread>

namespace qxtest {
namespace {

using nQXHLOG100::tStatus2;
using nQXKDX3100::tKDX3PageList;
using nQXKDX3100::tKDX3UserMemoryHandle;
using nQXKDX3100::tStatusPushMemoryManager;
using qxhw::tStatusPushEndpoint;

class tBoard : public tEndpointWindowTest {
protected:
    void TearDown() override {
        manager_.reset();
        pages_.reset();
        tEndpointWindowTest::TearDown();
    }
    // The chip's manager (geometry from the board), its table allocated and attached.
    tStatusPushMemoryManager& attached(tStatus2& status) {
        manager_.reset(new (status) tStatusPushMemoryManager(false, map_.get(), status));
        pages_ = std::make_unique<tKDX3PageList>();
        pages_->allocate(manager_->getTotalBytes(), false, status, 0);
        manager_->attach(pages_.get(), status);
        return *manager_;
    }
    void poke(std::uint64_t offset, std::uint32_t value) { bar_.poke32(kKdx3Base + offset, value); }
    std::vector<std::uint32_t> snapshot(std::uint32_t group, bool& consistent) {
        std::uint32_t words[16];
        tStatus2 status;
        consistent = manager_->snapshotGroup(group, words, 16, status);
        EXPECT_EQ(status.getCode(), 0);
        const std::uint32_t length = static_cast<std::uint32_t>(manager_->getGroupTrailer(group, status) -
                                                                manager_->getGroupBase(group, status)) +
                                     1;
        return {words, words + length};
    }

    tStatusPushEndpoint endpoint_{bar_, kKdx3Base};
    std::unique_ptr<tStatusPushMemoryManager> manager_;
    std::unique_ptr<tKDX3PageList> pages_;
};

TEST_F(tBoard, TheUsualRoadAsOneRegisterLog) {
    endpoint_.setDisableDelay(0, 2);
    tStatus2 status;
    startLog();
    auto& m = attached(status);
    const std::uint64_t bus = pages_->getPhysicalAddress(0).address;
    m.addEntry(0, 1, 0x300, status);
    m.addEntry(0, 0, 0x304, status);
    m.enableGroup(0, status);
    m.disableGroup(0, status);
    EXPECT_EQ(log(), (tAccessLog{
                         W(0x2004, 0x2), R(0x2000, 0x0B08), R(0x2000, 0x0B08),  // construction
                         W(0x200C, bus >> 32), W(0x2008, bus & 0xFFFFFFFF),     // attach
                         W(0x2400, 0x40000300), W(0x2404, 0x00000304),          // entries
                         W(0x2004, 0x1), W(0x2080, 0x2),                        // enable
                         R(0x2080, 0x0), W(0x2080, 0x1),                        // (not yet pushing)
                         W(0x2080, 0x2), W(0x2004, 0x2),                        // disable the last
                     }));
    EXPECT_EQ(status.getCode(), 0);
    EXPECT_EQ(endpoint_.tableAddress(), bus);
    EXPECT_FALSE(endpoint_.pushingEnabled());
    EXPECT_EQ(m.getTotalBytes(), 704u);
}

// A group disabled while pushing finishes its record first: enabling it again right away waits for
// the board to show it inactive.
TEST_F(tBoard, EnablingAGroupStillFinishingWaitsUntilItStops) {
    tStatus2 status;
    auto& m = attached(status);
    m.addEntry(2, 0, 0, status);
    m.enableGroup(2, status);
    endpoint_.setDisableDelay(2, 3);
    startLog();
    m.disableGroup(2, status);
    m.addEntry(2, 0, 0, status);
    m.enableGroup(2, status);
    EXPECT_EQ(log(), (tAccessLog{W(0x2088, 0x2), W(0x2004, 0x2), W(0x2440, 0x0), W(0x2004, 0x1), W(0x2088, 0x2),
                                 R(0x2088, 0x1), R(0x2088, 0x1), R(0x2088, 0x1), R(0x2088, 0x0), W(0x2088, 0x1)}));
    EXPECT_EQ(status.getCode(), 0);
    EXPECT_TRUE(endpoint_.groupActive(2));
    EXPECT_TRUE(endpoint_.pushingEnabled());
}

// A board that never drops the group's active bit: the manager gives up after the poll's second on the
// hand clock, reports it, and leaves the group and pushing off.
TEST_F(tBoard, ABoardThatNeverStopsAGroupTimesOut) {
    qxbench::setWasteStep(5'000'000);
    tStatus2 status;
    auto& m = attached(status);
    m.addEntry(4, 0, 0, status);
    m.enableGroup(4, status);
    m.disableGroup(4, status);
    endpoint_.setDisableDelay(4, tStatusPushEndpoint::kForever);
    m.enableGroup(4, status);
    m.disableGroup(4, status);  // the group was disabled, the board has not finished
    tStatus2 again;
    m.addEntry(4, 0, 0, again);
    EXPECT_EQ(again.getCode(), 0);
    m.enableGroup(4, again);
    expectReport(again, -50152, "qxkdx3/tHardwarePollingTimer", 62);
    EXPECT_FALSE(endpoint_.pushingEnabled());
    // Not active for the manager: entries may be added again.
    tStatus2 after;
    m.addEntry(4, 1, 0x300, after);
    EXPECT_EQ(after.getCode(), 0);
}

// The board pushes the enabled groups' records (header, the named registers, trailer equal to the
// header); the manager's snapshot and a user process's mapping read the same words.
TEST_F(tBoard, PushedRecordsReadThroughTheKernelAndAUserMapping) {
    poke(0x0000, 0xC0DE0000);
    poke(0x0300, 0x11111111);
    poke(0x0304, 0x22222222);
    tStatus2 status;
    auto& m = attached(status);
    m.addEntry(0, 1, 0x300, status);
    m.addEntry(0, 2, 0x304, status);
    m.addEntry(0, 0, 0x2080, status);  // the board's own register: group 0's active bit
    m.addEntry(3, 0, 0x000, status);
    m.enableGroup(0, status);
    m.enableGroup(3, status);
    ASSERT_EQ(status.getCode(), 0);
    EXPECT_EQ(endpoint_.push(), 2u);

    bool consistent = false;
    EXPECT_EQ(snapshot(0, consistent), (std::vector<std::uint32_t>{1, 0x11111111, 0x22222222, 1, 1}));
    EXPECT_TRUE(consistent);
    EXPECT_EQ(snapshot(3, consistent), (std::vector<std::uint32_t>{1, 0xC0DE0000, 1}));
    EXPECT_TRUE(consistent);
    EXPECT_EQ(*m.getGroupData(3, status), 0xC0DE0000u);
    for (std::uint32_t w = 0; w < 16; ++w) EXPECT_EQ(m.getGroupBase(1, status)[w], 0u) << "group 1 was not enabled";

    // A user process maps the table and reads the records there.
    tKDX3UserMemoryHandle handle;
    handle.setPageList(m.getPageList(status), status);
    qxbench::setCurrentProcessId(42);
    auto* user = static_cast<const volatile std::uint32_t*>(handle.mapToUser(status));
    ASSERT_NE(user, nullptr);
    ASSERT_EQ(status.getCode(), 0);
    EXPECT_NE(static_cast<const volatile void*>(user), static_cast<void*>(m.getGroupBase(0, status)));
    const std::uint32_t group3 = m.getGroupByteOffset(3, status) / 4;
    EXPECT_EQ(user[group3 + 1], 0xC0DE0000u);

    // A second push advances header and trailer; the user view shows it at once.
    poke(0x0000, 0xC0DE0001);
    EXPECT_EQ(endpoint_.push(), 2u);
    EXPECT_EQ(user[group3], 2u);
    EXPECT_EQ(user[group3 + 1], 0xC0DE0001u);
    EXPECT_EQ(user[group3 + 2], 2u);
    // What the kernel writes the user reads.
    m.fillGroup(1, 0x77, status);
    EXPECT_EQ(user[m.getGroupByteOffset(1, status) / 4 + 2], 0x77u);

    // Another process is refused and the first one's mapping stays.
    qxbench::setCurrentProcessId(43);
    tStatus2 foreign;
    EXPECT_EQ(handle.mapToUser(foreign), nullptr);
    expectReport(foreign, -223787, "qxkdx3/tKDX3UserMemoryHandle", 97);
    EXPECT_EQ(qxbench::userMappings(),
              (std::vector<qxbench::tUserMapping>{{42, const_cast<const std::uint32_t*>(user), 704}}));

    // Disabled groups are no longer pushed; the owner unmaps, and the table stays mapped for the kernel.
    m.disableGroup(0, status);
    EXPECT_EQ(endpoint_.push(), 1u);
    EXPECT_EQ(endpoint_.pushCount(0), 2u);
    EXPECT_EQ(endpoint_.pushCount(3), 3u);
    qxbench::setCurrentProcessId(42);
    EXPECT_TRUE(handle.unmapFromUser(status));
    EXPECT_EQ(qxbench::userMappings(), std::vector<qxbench::tUserMapping>{});
    EXPECT_TRUE(pages_->isMappedToKernel());
    EXPECT_EQ(snapshot(3, consistent), (std::vector<std::uint32_t>{3, 0xC0DE0001, 3}));
    EXPECT_TRUE(consistent);
    EXPECT_EQ(status.getCode(), 0);
    qxbench::setCurrentProcessId(qxbench::kDefaultProcessId);
}

// A record caught between the board's header and trailer writes is told apart by the snapshot.
TEST_F(tBoard, ASnapshotOfAHalfWrittenRecordIsNotConsistent) {
    tStatus2 status;
    auto& m = attached(status);
    m.addEntry(5, 0, 0x300, status);
    m.enableGroup(5, status);
    endpoint_.pushGroup(5);
    m.getGroupBase(5, status)[0] = 2;  // the next push's header has landed, not yet its trailer
    bool consistent = true;
    EXPECT_EQ(snapshot(5, consistent), (std::vector<std::uint32_t>{2, 0, 1}));
    EXPECT_FALSE(consistent);
    EXPECT_TRUE(endpoint_.pushGroup(5));
    EXPECT_EQ(snapshot(5, consistent), (std::vector<std::uint32_t>{2, 0, 2}));
    EXPECT_TRUE(consistent);
}

// The board pushes from a thread of its own while the driver's thread enables and disables the group:
// each consistent snapshot shows the registers' values, and each round sees one.
TEST_F(tBoard, PushingWhileTheGroupComesAndGoes) {
    poke(0x300, 0xABCD0001);
    poke(0x304, 0xABCD0002);
    tStatus2 status;
    auto& m = attached(status);
    std::atomic<bool> stop{false};
    std::thread board([&] {
        while (!stop) endpoint_.push();
    });
    for (int round = 0; round < 50 && status.getCode() == 0; ++round) {
        SCOPED_TRACE(round);
        m.addEntry(1, 1, 0x300, status);
        m.addEntry(1, 0, 0x304, status);
        m.enableGroup(1, status);
        const std::uint32_t pushes = endpoint_.pushCount(1);
        std::uint32_t words[16] = {};
        EXPECT_TRUE(eventually([&] { return m.snapshotGroup(1, words, 16, status) && words[0] > pushes; }));
        EXPECT_EQ(words[1], 0xABCD0001u);
        EXPECT_EQ(words[2], 0xABCD0002u);
        m.disableGroup(1, status);
    }
    stop = true;
    board.join();
    EXPECT_EQ(status.getCode(), 0);
    EXPECT_FALSE(endpoint_.pushingEnabled());
}

}  // namespace
}  // namespace qxtest
