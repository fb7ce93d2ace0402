// The steps the output engine's interrupt sources share: how a handler or callback joins a resolver.
// Client and holder's flag (1) are in place while the install runs, and both are taken back when it
// fails.
#include "support/makeFailed.h"

#include "source/qxkavp/kdx3/output/outputSourceSteps.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>

namespace qxtest {
namespace {

using nQXHLOG100::tStatus2;

struct tClient {};

TEST(tOutputSourceSteps, TheClientAndItsFlagAreInPlaceForTheInstallAndTakenBackWhenItFails) {
    struct tCase {
        std::int32_t installCode;
        bool kept;
    };
    for (const tCase& c : {tCase{0, true}, tCase{-50150, false}}) {
        SCOPED_TRACE(c.installCode);
        tClient client;
        std::atomic<tClient*> slot{nullptr};
        std::uint32_t clientSet = 0;
        tClient* seenClient = nullptr;
        std::uint32_t seenFlag = 0;
        tStatus2 status;
        nQXVEXOP100::nOutputSourceSteps::setClient(
            slot, &client, clientSet,
            [&](tStatus2& s) {
                seenClient = slot.load();
                seenFlag = clientSet;
                if (c.installCode != 0) makeFailed(s, c.installCode);
            },
            status);
        EXPECT_EQ(seenClient, &client);
        EXPECT_EQ(seenFlag, 1u);
        EXPECT_EQ(status.getCode(), c.installCode);
        EXPECT_EQ(slot.load(), c.kept ? &client : nullptr);
        EXPECT_EQ(clientSet, c.kept ? 1u : 0u);
    }
}

}  // namespace
}  // namespace qxtest
