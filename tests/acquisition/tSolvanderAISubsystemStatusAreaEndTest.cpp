// The Solvander analog-input subsystem's overflow resolver takes the two bytes of the FPGA's pushed
// status: placed on the last two bytes of the proxy's status area it is accepted and the build
// completes; one byte later its second byte would lie past the area, and the proxy refuses it.
#include "support/builtPrefix.h"
#include "support/catalogRecords.h"
#include "support/tKDX3BusTest.h"
#include "support/tLeakCheckedTest.h"
#include "support/tReport.h"

#include "source/qxkavp/kdx3/ai/tSolvanderAISubsystem.h"

#include <qx/hw/tVirtualFpgaBoards.h>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace qxtest {
namespace {

using nQXHLOG100::tStatus2;
using nQXVEXOP100::tDrevokSolvanderBus;
using nQXVEXOP100::tSolvanderAISubsystem;

// The status area of the Solvander board's interrupt word buffer.
constexpr std::uint32_t kStatusAreaBytes = 64;

struct tSubsystemDeleter {
    void operator()(tSolvanderAISubsystem* s) const { delete s; }
};
using tOwnedSubsystem = std::unique_ptr<tSolvanderAISubsystem, tSubsystemDeleter>;

class tProbeResolver : public nQXKDX3100::iInterruptResolver {
public:
    std::int32_t resolve(const std::uint16_t*, tStatus2&) override { return 0; }
};

class tSolvanderAISubsystemStatusAreaEndTest
    : public tWiredKDX3BusTestOn<tLeakCheckedTest, qxhw::tVirtualSolvanderBoard> {
protected:
    tSolvanderAISubsystemStatusAreaEndTest() : tWiredKDX3BusTestOn(tBoardFamily::kSolvander) {
        attachInSetUp_ = false;
    }
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(tWiredKDX3BusTestOn::SetUp());
        bus_ = familyBus<tDrevokSolvanderBus>();
        ASSERT_FALSE(bus_->isFpgaAbsent());
    }
    // The proxy's answer to a one-byte range at byte; the range is taken out again when accepted.
    std::int32_t probe(std::uint32_t byte) {
        tStatus2 status;
        wired_.proxy().addStatusPushHandler(&probe_, byte, 1, status);
        const std::int32_t code = status.getCode();
        if (code == 0) wired_.proxy().removeStatusPushHandler(&probe_, status);
        return code;
    }

    tDrevokSolvanderBus* bus_ = nullptr;
    nQXKDX3R100::tPLLPrimitive pll_;
    tProbeResolver probe_;
};

TEST_F(tSolvanderAISubsystemStatusAreaEndTest, TheResolverFitsOnTheAreasLastTwoBytesAndNoFurther) {
    ASSERT_EQ(probe(kStatusAreaBytes - 1), 0) << "the area's last byte";
    ASSERT_EQ(probe(kStatusAreaBytes), -50150) << "past the area";
    struct tCase {
        const char* name;
        std::uint32_t byte;
        tReport report;
        std::size_t built;
    };
    const tCase cases[] = {
        {"the last two bytes", kStatusAreaBytes - 2, kClean, 6},
        {"one byte later", kStatusAreaBytes - 1, {-50150, "qxkdx3/tDrevokInterruptProxy", 277}, 4},
    };
    for (const tCase& c : cases) {
        SCOPED_TRACE(c.name);
        tStatus2 status;
        tOwnedSubsystem subsystem(new (status) tSolvanderAISubsystem(&catalog::solvanderRow(), bus_, &wired_.ai(),
                                                                     &wired_.proxy(), c.byte, &pll_, 0, status));
        ASSERT_NE(subsystem, nullptr);
        EXPECT_EQ(reportOf(status), c.report);
        EXPECT_EQ(builtPrefix(std::vector<const void*>{subsystem->translator, subsystem->fifo,
                                                       subsystem->timingController, subsystem->notifier,
                                                       subsystem->overflowResolver, subsystem->frontEnd}),
                  c.built);
    }
}

}  // namespace
}  // namespace qxtest
