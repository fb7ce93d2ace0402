// A task of supervisors on a bound virtual Zenk board (ZK-3101, two DACs), as the framework drives
// it: the family driver created by class name and loaded (its pools registered), and the framework's
// side (a checking sink, an owner handing it out, a supervisor map). Supervisors and settings a test
// keeps in optionals go before the driver and the module (reset them in TearDown first).
//
//     settings.params.identifier = bound_->identifier("AITimingController", 0);
//     supervisor.initialize(&settings, &owner_, status); supervisor.link(map_, status); ...
#pragma once

#include "support/tBoundFamilyDriver.h"
#include "support/tFrameworkSide.h"
#include "support/tLoadedModuleTest.h"
#include "support/tReport.h"

#include "source/qxkavr/kdx3/tVexorDriver.h"

#include <qx/hw/tVirtualKDX3Board.h>
#include <qx/ven/iPrimitiveSupervisor.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <optional>

namespace qxtest {

class tBoundBoardTask : public tLoadedModuleTest {
public:
    using tStatus2 = nQXHLOG100::tStatus2;

    static constexpr std::uint32_t kSubsystemId = 0x7410;

protected:
    void SetUp() override {
        tLoadedModuleTest::SetUp();
        bound_.emplace(qxhw::tBoardFamily::kZenk, kSubsystemId);
        tStatus2 status;
        bound_->create(status);
        bound_->operation(nQXVEXOR100::tVexorDriver::kOpLoad, status, {1});
        ASSERT_EQ(reportOf(status), kClean);
    }
    void TearDown() override {
        bound_.reset();
        tLoadedModuleTest::TearDown();
    }

    // Every action code in turn on the supervisor, on one status.
    static void control(nQXVEN100::iPrimitiveSupervisor& supervisor, std::initializer_list<std::uint32_t> codes,
                        tStatus2& status) {
        for (std::uint32_t code : codes) supervisor.control(code, nullptr, nullptr, status);
    }

    qxhw::tVirtualKDX3Board& board() { return bound_->board().board(); }

    std::optional<tBoundFamilyDriver> bound_;
    tCheckingSink sink_;
    tRecordingOwner owner_{&sink_};
    tSupervisorMap map_;
};

}  // namespace qxtest
