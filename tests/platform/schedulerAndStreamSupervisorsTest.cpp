// The scheduler library's action and supervisor interface, and the stream library's supervisor
// interfaces, as the timing and transfer supervisors use them.
#include "source/qxkavp/kdx3/input/tInputEventCallback.h"
#include "source/qxkavp/kdx3/output/tOutputEventCallback.h"
#include "support/tFakeSchedulerActionSupervisor.h"

#include <qx/boft/iInputStreamPrimitiveSupervisor.h>
#include <qx/boft/iOutputStreamPrimitiveSupervisor.h>

#include <gtest/gtest.h>

#include <type_traits>

namespace {

using nQXHLOG100::tStatus2;

// One scheduler action serves both engines: the input and output callbacks are one type.
static_assert(std::is_same_v<nQXVEXOP100::tInputEventCallback, nQXVEXOP100::tOutputEventCallback>);

// The action is driven through its tEventCallback base and read back through its own accessors.
TEST(SchedulerAction, CountsEventsAndNotificationsAndKeepsTheLastEvent) {
    nQXPOK100::tSchedulerAction action;
    nQXPOK100::tEventCallback& callback = action;
    std::uint64_t count = 41;
    // The count is passed by address and changes from 41 to 42 between the calls, so the kept 42
    // must come from the second call, as must the argument -3.
    callback.call(&count, 7);
    count = 42;
    callback.call(&count, -3);
    EXPECT_EQ(action.events(), 2u);
    EXPECT_EQ(action.lastEventCount(), 42u);
    EXPECT_EQ(action.lastArgument(), -3);
    // A null count is accepted and recorded as 0; the earlier 42 does not stay.
    callback.call(nullptr, 0);
    EXPECT_EQ(action.lastEventCount(), 0u);

    EXPECT_FALSE(action.isArmed());
    action.onArmed();
    EXPECT_TRUE(action.isArmed());
    action.onDisarmed();
    EXPECT_FALSE(action.isArmed());
    // The two counts are totals of notifications: disarming ends the armed state but leaves
    // armedCount at 1.
    EXPECT_EQ(action.armedCount(), 1u);
    EXPECT_EQ(action.disarmedCount(), 1u);
}

// A caller that holds only the general supervisor interface reaches the scheduler interface by
// passing the address of its ___classID.
TEST(SchedulerActionSupervisor, IsFoundByItsIdentityThroughTheSupervisorInterface) {
    qxtest::tFakeSchedulerActionSupervisor scheduler;
    nQXVEN100::iPrimitiveSupervisor* supervisor = &scheduler;
    // The answer is a void pointer, so it must already point at the requested interface's part of
    // the object. The static_cast from void* further down makes no adjustment and relies on this.
    void* found = supervisor->___TEXHUNDynamicCast(&nQXPOK100::iSchedulerActionSupervisor::___classID);
    ASSERT_EQ(found, static_cast<nQXPOK100::iSchedulerActionSupervisor*>(&scheduler));
    EXPECT_EQ(supervisor->___TEXHUNDynamicCast(&nQXVEN100::iPrimitiveSupervisor::___classID), supervisor);
    // An identity the object does not implement gives null, which a caller has to check before
    // casting.
    EXPECT_EQ(supervisor->___TEXHUNDynamicCast(&nQXBOFT100::iInputStreamPrimitiveSupervisor::___classID), nullptr);

    tStatus2 status;
    EXPECT_EQ(static_cast<nQXPOK100::iSchedulerActionSupervisor*>(found)->getSchedulerAction(status),
              &scheduler.action);
    // With a failure code set, the getter hands out no action and puts that code into the status,
    // so the null result comes with its reason.
    scheduler.getterFailure = -50150;
    EXPECT_EQ(scheduler.getSchedulerAction(status), nullptr);
    EXPECT_EQ(status.code, -50150);
}

// Minimal concrete supervisor for either stream direction: the overrides do nothing and exist so
// that the class can be instantiated. It does not override ___TEXHUNDynamicCast, so the answers
// tested below are those inherited from tInterface. tStream has to be the stream type of that
// interface, or getStreamPrimitive would not override.
template <class tInterface, class tStream> class tStreamSupervisor : public tInterface {
public:
    nQXVUX100::tClass* getClass(std::int32_t&) const override { return nullptr; }
    nQXVUX100::tObject* ___VUXGetTObject() override { return this; }
    void initialize(nQXVEN100::iPrimitiveSettings*, nQXVEN100::iSupervisorOwner*, tStatus2&) override {}
    void setSettings(nQXVEN100::iPrimitiveSettings*, tStatus2&) override {}
    void link(nQXVEN100::iPrimitiveSupervisorMap&, tStatus2&) override {}
    void reserve(tStatus2&) override {}
    void linkResources(tStatus2&) override {}
    void unlinkResources(tStatus2&) override {}
    void unreserve(tStatus2&) override {}
    void unlink(tStatus2&) override {}
    void control(std::uint32_t, nQXVEN100::iControlParameterBlock*, nQXVEN100::iControlParameterBlock*,
                 tStatus2&) override {}
    void cancel(tStatus2&) override {}
    void abort(tStatus2&) override {}
    tStream* getStreamPrimitive(tStatus2&) override { return nullptr; }
};

// Both objects are asked through their common base pointer, so the virtual call has to find the
// answer of the direction's own interface.
TEST(StreamPrimitiveSupervisors, AnswerTheirOwnIdentityOnlyAndDeferToTheSupervisorInterface) {
    tStreamSupervisor<nQXBOFT100::iInputStreamPrimitiveSupervisor, nQXBOFT100::iInputStream> input;
    tStreamSupervisor<nQXBOFT100::iOutputStreamPrimitiveSupervisor, nQXBOFT100::iOutputStream> output;
    nQXVEN100::iPrimitiveSupervisor* in = &input;
    nQXVEN100::iPrimitiveSupervisor* out = &output;
    EXPECT_EQ(in->___TEXHUNDynamicCast(&nQXBOFT100::iInputStreamPrimitiveSupervisor::___classID),
              static_cast<nQXBOFT100::iInputStreamPrimitiveSupervisor*>(&input));
    // Input and output share the base interface but not each other's identity; a wrong match here
    // would hand back a pointer of the wrong type.
    EXPECT_EQ(in->___TEXHUNDynamicCast(&nQXBOFT100::iOutputStreamPrimitiveSupervisor::___classID), nullptr);
    EXPECT_EQ(out->___TEXHUNDynamicCast(&nQXBOFT100::iOutputStreamPrimitiveSupervisor::___classID),
              static_cast<nQXBOFT100::iOutputStreamPrimitiveSupervisor*>(&output));
    EXPECT_EQ(out->___TEXHUNDynamicCast(&nQXBOFT100::iInputStreamPrimitiveSupervisor::___classID), nullptr);
    // The base identity is still answered, with the very pointer the question was asked through.
    EXPECT_EQ(out->___TEXHUNDynamicCast(&nQXVEN100::iPrimitiveSupervisor::___classID), out);
    // An identity known to neither the stream interface nor its base ends in null.
    EXPECT_EQ(out->___TEXHUNDynamicCast(&nQXPOK100::iSchedulerActionSupervisor::___classID), nullptr);
}

}  // namespace
