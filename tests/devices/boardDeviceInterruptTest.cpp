// The board devices' interrupt path on their virtual boards: a source raised after the build and
// before attachInterrupts reaches its handler once the device attaches, and later raises still do.
// (Quenta and Malvora builds unmask the bridge interrupt before the attach, so their push asserts
// the line while nothing is registered with the platform.)
#include "support/tBoardDevice.h"
#include "support/tLoadedModuleTest.h"

#include <string>

namespace qxtest {
namespace {

using nQXHLOG100::tStatus2;
using qxhw::tKDX3Group;

class tBoardDeviceInterrupt : public tLoadedModuleTest {};

class tCounting : public nQXKDX3100::iPrimaryInterruptHandler {
public:
    void handleInterrupt() override { ++calls; }
    std::uint32_t calls = 0;
};

TEST_F(tBoardDeviceInterrupt, ASourceRaisedBeforeAttachReachesItsHandlerAndLaterRaisesStillDo) {
    for (tBoardFamily family : kAllFamilies) {
        SCOPED_TRACE(qxhw::familyName(family));
        tBoardDevice device(family);
        tStatus2 status;
        device.load(status);
        ASSERT_EQ(status.code, 0);
        auto& interrupts = device.board()->board().interrupts();
        tCounting handler;
        auto* record = device.visit([](auto& d) { return d.counterDispatchers[2]; })->getInterruptData(4);
        record->setHandlers(&handler, nullptr);
        record->getController()->enable(true, &status);
        ASSERT_EQ(status.code, 0);

        // Built, not attached: the chip pushes, and nothing runs a handler yet.
        EXPECT_TRUE(interrupts.raise(tKDX3Group::kCounter2, 4));
        qxbench::deliverPendingInterrupts();
        EXPECT_EQ(handler.calls, 0u);

        device.attachInterrupts(status);
        ASSERT_EQ(status.code, 0);
        qxbench::deliverPendingInterrupts();
        EXPECT_EQ(handler.calls, 1u) << "the push taken before the attach is drained at the attach";
        EXPECT_FALSE(interrupts.pending(tKDX3Group::kCounter2, 4));

        for (std::uint32_t raise = 2; raise <= 3; ++raise) {
            EXPECT_TRUE(interrupts.raise(tKDX3Group::kCounter2, 4)) << raise;
            qxbench::deliverPendingInterrupts();
            EXPECT_EQ(handler.calls, raise);
        }

        record->clearHandlers(nullptr, nullptr, &status);
        device.detachInterrupts(status);
        EXPECT_EQ(status.code, 0);
        device.destroy();
        const auto failures = qxbench::takeFailures();
        EXPECT_TRUE(failures.empty()) << failures.front();
    }
}

}  // namespace
}  // namespace qxtest
