// Every allocation of building the FPGA access fails in turn: the Quenta accessor (its window's
// accessor), the maps with group locks and the Solvander composite. Each failure is reported with its
// code, leaves nothing live and, for the accessor, port 1 free again.
#include "vexory/tBoardFpgaFixture.h"
#include "vexory/tQuentaBoardFixture.h"

#include "support/tAllocationFaultWalk.h"

#include "qxkavrlp/vexory/tMalvora.gen.h"
#include "qxkavrlp/vexory/tQuenta.gen.h"
#include "qxkavrlp/vexory/tQuentaFPGARegisterAccessor.h"
#include "qxkavrlp/vexory/tSolvanderFpgaRegMap.gen.h"
#include "qxkavrlp/vexory/tTarvel.gen.h"

#include <memory>
#include <string>

namespace qxtest {
namespace {

using nQXHLOG100::tStatus2;
using namespace nQXVEXORLP100;

class tAccessorFaults : public tQuentaBoardTest {};

TEST_F(tAccessorFaults, EveryFailedAllocationOfTheAccessorAndItsMaps) {
    const std::int64_t live = qxbench::liveAllocations();
    tAllocationFaultWalk walk;
    while (walk.next()) {
        SCOPED_TRACE(walk.step());
        tStatus2 status;
        auto accessor = std::make_unique<tQuentaFPGARegisterAccessor>(helper_, 0, &status);
        std::unique_ptr<tQuenta> quenta;
        std::unique_ptr<tMalvora> malvora;
        if (!status.isFatal()) {
            quenta = std::make_unique<tQuenta>(accessor.get(), &status);
            malvora = std::make_unique<tMalvora>(accessor.get(), &status);
        }
        if (!walk.struck()) {
            EXPECT_EQ(status.getCode(), 0);
            EXPECT_EQ(tQuenta::tReg8IODirect32::read(accessor.get(), 0x00, &status), 0x24);
            break;
        }
        EXPECT_TRUE(status.getCode() == -50352 || status.getCode() == -52000) << status.getCode();
        EXPECT_EQ(accessor->window, nullptr);
        malvora.reset();
        quenta.reset();
        accessor.reset();
        EXPECT_FALSE(ports_.windowEnabled(1));
        EXPECT_TRUE(port1Free());
        status.clear();
        EXPECT_EQ(qxbench::liveAllocations(), live);
    }
    EXPECT_EQ(walk.failures(), 3u);  // the window's accessor, its lock holder and its spin lock
}

class tMapFaults : public tBoardFpgaTest {
protected:
    tMapFaults() : tBoardFpgaTest(0x60000, 0x40000, 0x20000, 0) {}
};

// The only allocations of the maps are their group locks: a lock that cannot be made is reported
// with -52000 from the map's own source file; the board then deletes the map.
TEST_F(tMapFaults, EveryFailedGroupLock) {
    struct tCase {
        const char* name;
        std::function<void(tStatus2*)> build;
        const char* file;
        std::uint64_t allocations;
    };
    const tCase cases[] = {
        {"tTarvel", [this](tStatus2* s) { tTarvel m(&accessor_, s); }, "qxkavrlp/vexory/tTarvel", 3},
        {"tSolvanderFpgaRegMap", [this](tStatus2* s) { tSolvanderFpgaRegMap m(&accessor_, s); },
         "qxkavrlp/vexory/tTempSensorInterfaceRegMap", 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::int64_t live = qxbench::liveAllocations();
        tAllocationFaultWalk walk;
        while (walk.next()) {
            SCOPED_TRACE(walk.step());
            tStatus2 status;
            startLog();
            c.build(&status);
            const tAccessLog accesses = log();
            if (!walk.struck()) {
                EXPECT_EQ(status.getCode(), 0);
                break;
            }
            EXPECT_EQ(accesses, tAccessLog{});
            EXPECT_EQ(status.getCode(), -52000);
            ASSERT_NE(status.description, nullptr);
            EXPECT_EQ(std::string(status.description->getFileName()), c.file);
            status.clear();
            EXPECT_EQ(qxbench::liveAllocations(), live);
        }
        EXPECT_EQ(walk.failures(), c.allocations);
    }
}

}  // namespace
}  // namespace qxtest
