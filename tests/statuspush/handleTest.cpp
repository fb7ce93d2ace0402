// The user-memory handle over a page list: one process holds the mapping at a time, the owner gets its
// address again, every failure undoes exactly what was done, and the destructor never leaves a user
// mapping behind.
#include "statuspush/tStatusPushTest.h"

#include "qxkdx3/tKDX3PageList.h"
#include "qxkdx3/tKDX3UserMemoryHandle.h"

#include <qx/bench/kernelLayer.h>
#include <qx/bench/processes.h>

#include <thread>

namespace qxtest {
namespace {

using nQXHLOG100::tStatus2;
using nQXKDX3100::tKDX3PageList;
using nQXKDX3100::tKDX3UserMemoryHandle;
using tMappings = std::vector<qxbench::tUserMapping>;

constexpr const char* kSource = "qxkdx3/tKDX3UserMemoryHandle";
constexpr std::uint64_t kBytes = 0x1800;

class tHandle : public tLeakCheckedTest {
protected:
    void SetUp() override {
        tLeakCheckedTest::SetUp();
        tStatus2 status;
        pages_.allocate(kBytes, false, status, 0);
        ASSERT_EQ(status.getCode(), 0);
    }
    void TearDown() override {
        qxbench::setCurrentProcessId(qxbench::kDefaultProcessId);
        tStatus2 status;
        pages_.destroy(status);
        tLeakCheckedTest::TearDown();
    }
    static void as(std::uint64_t process) { qxbench::setCurrentProcessId(process); }

    tKDX3PageList pages_;
};

TEST_F(tHandle, OneProcessHoldsTheMappingAtATime) {
    tKDX3UserMemoryHandle handle;
    EXPECT_EQ(handle.getSize(), 0u);
    tStatus2 status;
    handle.setPageList(&pages_, status);
    EXPECT_EQ(handle.getSize(), kBytes);

    as(10);
    auto* user = static_cast<std::uint32_t*>(handle.mapToUser(status));
    ASSERT_NE(user, nullptr);
    EXPECT_EQ(handle.mapToUser(status), user);  // the owner again: nothing new is mapped
    EXPECT_EQ(qxbench::userMappings(), (tMappings{{10, user, kBytes}}));
    // The user view and the kernel view are two addresses of the same bytes.
    auto* kernel = static_cast<std::uint32_t*>(pages_.mapToKernel(status));
    EXPECT_NE(kernel, user);
    kernel[0x17FC / 4] = 0xFEEDF00D;
    EXPECT_EQ(user[0x17FC / 4], 0xFEEDF00Du);
    user[1] = 0x1234;
    EXPECT_EQ(kernel[1], 0x1234u);

    as(11);
    tStatus2 foreign;
    EXPECT_EQ(handle.mapToUser(foreign), nullptr);
    expectReport(foreign, -223787, kSource, 97);
    tStatus2 quiet;
    EXPECT_FALSE(handle.unmapFromUser(quiet));
    EXPECT_EQ(quiet.getCode(), 0);
    EXPECT_EQ(qxbench::userMappings(), (tMappings{{10, user, kBytes}}));

    as(10);
    EXPECT_TRUE(handle.unmapFromUser(status));
    EXPECT_TRUE(handle.unmapFromUser(status));  // nothing mapped
    EXPECT_EQ(qxbench::userMappings(), tMappings{});
    EXPECT_TRUE(pages_.isMappedToKernel());  // the page list stays mapped for the kernel

    as(11);
    void* second = handle.mapToUser(status);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(qxbench::userMappings(), (tMappings{{11, second, kBytes}}));
    EXPECT_EQ(status.getCode(), 0);
}

TEST_F(tHandle, NoPageListNoMapping) {
    tKDX3UserMemoryHandle handle;
    tStatus2 status;
    EXPECT_EQ(handle.mapToUser(status), nullptr);
    expectReport(status, -223791, kSource, 107);
    tStatus2 fresh;
    EXPECT_TRUE(handle.unmapFromUser(fresh));
    EXPECT_EQ(qxbench::userMappings(), tMappings{});

    tStatus2 failed;
    makeFailed(failed);
    handle.setPageList(&pages_, failed);
    EXPECT_EQ(handle.getSize(), 0u);
    EXPECT_EQ(handle.mapToUser(failed), nullptr);
    EXPECT_FALSE(handle.unmapFromUser(failed));
    EXPECT_EQ(failed.getCode(), kIncomingError);
}

TEST_F(tHandle, ThePageListCannotChangeUnderAMapping) {
    tKDX3PageList other;
    tStatus2 status;
    other.allocate(0x1000, false, status, 0);
    tKDX3UserMemoryHandle handle;
    handle.setPageList(&pages_, status);
    void* user = handle.mapToUser(status);
    tStatus2 refused;
    handle.setPageList(&other, refused);
    expectReport(refused, -50150, kSource, 62);
    EXPECT_EQ(handle.getSize(), kBytes);
    EXPECT_EQ(handle.mapToUser(status), user);
    EXPECT_TRUE(handle.unmapFromUser(status));
    handle.setPageList(&other, status);
    EXPECT_EQ(handle.getSize(), 0x1000u);
    EXPECT_EQ(status.getCode(), 0);
    other.destroy(status);
}

// The destructor removes the mapping whichever process holds it, and leaves the kernel mapping.
TEST_F(tHandle, DestructionRemovesAMappingOfAnyProcess) {
    {
        tKDX3UserMemoryHandle handle;
        tStatus2 status;
        handle.setPageList(&pages_, status);
        as(20);
        ASSERT_NE(handle.mapToUser(status), nullptr);
        as(21);
    }
    EXPECT_EQ(qxbench::userMappings(), tMappings{});
    EXPECT_TRUE(pages_.isMappedToKernel());
}

// Two threads of two processes race for the mapping: exactly one gets it, the other is refused.
TEST_F(tHandle, TwoProcessesRacingForTheMapping) {
    for (int round = 0; round < 20; ++round) {
        tKDX3UserMemoryHandle handle;
        tStatus2 status;
        handle.setPageList(&pages_, status);
        void* got[2] = {};
        std::int32_t codes[2] = {};
        auto run = [&](int who) {
            qxbench::setCurrentProcessId(30 + who);
            tStatus2 local;
            got[who] = handle.mapToUser(local);
            codes[who] = local.getCode();
        };
        std::thread a(run, 0);
        std::thread b(run, 1);
        a.join();
        b.join();
        EXPECT_EQ((got[0] != nullptr) + (got[1] != nullptr), 1);
        EXPECT_EQ(codes[0] + codes[1], -223787);
        EXPECT_EQ(qxbench::userMappings().size(), 1u);
    }
    EXPECT_EQ(qxbench::userMappings(), tMappings{});
}

}  // namespace
}  // namespace qxtest
