// The timing controller supervisors and their interfaces as the framework creates them by name: the
// classes are made and reach their interface and the supervisor interface, the interfaces refuse.
#include "broker/objectHelpers.h"
#include "source/qxkavr/kdx3/input/tInputTimingControllerSupervisor.h"
#include "source/qxkavr/kdx3/output/tOutputTimingControllerSupervisor.h"

#include "support/tLoadedModuleTest.h"

namespace qxtest {
namespace {

class tTimingSupervisorBrokerTest : public tLoadedModuleTest {};

template <class tInterface> void expectCreatable(const char* name) {
    SCOPED_TRACE(name);
    std::int32_t code = 0;
    auto* made = nQXVUX100::createObject<tInterface>(name, code);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(code, 0);
    EXPECT_NE(made->___TEXHUNDynamicCast(&nQXVEN100::iPrimitiveSupervisor::___classID), nullptr);
    EXPECT_EQ(made->getTimingControllerPrimitive(), nullptr);
    nQXVUX100::destroyObject(made, code);
    EXPECT_EQ(code, 0);
}

TEST_F(tTimingSupervisorBrokerTest, TheClassesAreMadeByNameAndTheirInterfacesRefuse) {
    expectCreatable<nQXVEXOR100::iInputTimingControllerSupervisor>("nQXVEXOR100::tInputTimingControllerSupervisor");
    expectCreatable<nQXVEXOR100::iOutputTimingControllerSupervisor>("nQXVEXOR100::tOutputTimingControllerSupervisor");
    for (const char* name :
         {"nQXVEXOR100::iInputTimingControllerSupervisor", "nQXVEXOR100::iOutputTimingControllerSupervisor"}) {
        std::int32_t code = 0;
        EXPECT_EQ(nQXVUX100::createObject<nQXVUX100::tObject>(name, code), nullptr) << name;
        EXPECT_EQ(code, -88306) << name;
    }
}

}  // namespace
}  // namespace qxtest
