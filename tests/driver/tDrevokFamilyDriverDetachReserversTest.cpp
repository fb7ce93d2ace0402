// The family driver taking the accessory's reservers back: the front-panel route, the PFI reserver
// and the port reserver are each given up on a status of their own, so that every step runs whatever
// failed before it, and the first failure among them is what the caller sees.
#include "support/tReport.h"

#include "source/qxkavr/kdx3/tDrevokQuentaDriver.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace qxtest::driver {
namespace {

using nQXHLOG100::tStatus2;
using nQXVEXOR100::tDrevokQuentaDriver;
using tCalls = std::vector<std::string>;

// A routing primitive recording its calls; each step named in `failing` reports an error of its own
// (disconnect -50401, PFI reserver -50402, port reserver -50403), located at the step's name.
class tFailingRouting final : public nQXVEXOP100::iCommRoutingPrimitive {
public:
    explicit tFailingRouting(std::vector<std::string> failing) : failing_(std::move(failing)) {}
    void connect(std::uint32_t, tStatus2&) override {}
    void disconnect(std::uint32_t kind, tStatus2& status) override {
        note("disconnect " + std::to_string(kind), "disconnect", -50401, status);
    }
    void reset(tStatus2&) override {}
    void setPFIReserver(nQXVEXOP100::iDigReserver* reserver, tStatus2& status) override {
        note(reserver != nullptr ? "pfi set" : "pfi cleared", "pfi", -50402, status);
    }
    void setPortReserver(nQXVEXOP100::iDigReserver* reserver, tStatus2& status) override {
        note(reserver != nullptr ? "port set" : "port cleared", "port", -50403, status);
    }

    tCalls calls;

private:
    void note(const std::string& call, const char* step, std::int32_t code, tStatus2& status) {
        calls.push_back(call);
        if (std::find(failing_.begin(), failing_.end(), step) != failing_.end())
            status.setCode(code, "test", step, 1);
    }

    std::vector<std::string> failing_;
};

TEST(tDrevokFamilyDriverDetachReservers, EveryStepRunsAndTheFirstFailureIsReported) {
    struct tCase {
        std::vector<std::string> failing;
        tReport expected;
    };
    const tCase cases[] = {
        {{}, kClean},
        {{"disconnect"}, {-50401, "disconnect", 1}},
        {{"pfi"}, {-50402, "pfi", 1}},
        {{"port"}, {-50403, "port", 1}},
        {{"pfi", "port"}, {-50402, "pfi", 1}},
        {{"disconnect", "pfi", "port"}, {-50401, "disconnect", 1}},
    };
    for (const tCase& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.failing));
        tFailingRouting routing(c.failing);
        tStatus2 status;
        tDrevokQuentaDriver::detachReservers(routing, status);
        EXPECT_EQ(reportOf(status), c.expected);
        EXPECT_EQ(routing.calls, (tCalls{"disconnect 1", "pfi cleared", "port cleared"}));
    }
}

}  // namespace
}  // namespace qxtest::driver
