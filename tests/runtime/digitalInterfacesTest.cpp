// The imported digital interfaces whose destructors the module defines: a primitive deleted through
// one runs its own destructor and goes back to the platform allocator.
#include "support/tBenchTest.h"

#include <qx/bench/testbench.h>
#include <qx/dub/memory.h>
#include <qx/hej/iImmedDigPrim.h>
#include <qx/hej/iPRAXCommRoutingPrim.h>
#include <qx/hej/iPRAX_HWTimingController.h>
#include <qx/hej/iPRAX_SWTimingController.h>

#include <new>

namespace {

// The interface with its operations answered by nothing, so that only the destructor is under test.
template <class tInterface> class tStub : public tInterface {};

// The primary template adds nothing, which is enough for a class without pure operations. An
// interface that has them needs a specialisation like this one, or the tPrimitive built on it
// would be abstract and could not be constructed.
template <> class tStub<nQXHEJ100::iPRAX_HWTimingController> : public nQXHEJ100::iPRAX_HWTimingController {
public:
    void arm(nQXHLOG100::tStatus2&) override {}
    void disarm(nQXHLOG100::tStatus2&) override {}
    void setMode(std::uint32_t, nQXHLOG100::tStatus2&) override {}
    void start(nQXHLOG100::tStatus2&) override {}
    std::uint8_t readData(nQXHLOG100::tStatus2&) override { return 0; }
    void writeData(std::uint8_t, nQXHLOG100::tStatus2&) override {}
    bool isBusy(nQXHLOG100::tStatus2&) override { return false; }
};

template <> class tStub<nQXHEJ100::iPRAX_SWTimingController> : public nQXHEJ100::iPRAX_SWTimingController {
public:
    void setClock(std::uint32_t, nQXHLOG100::tStatus2&) override {}
};

template <> class tStub<nQXHEJ100::iPRAXCommRoutingPrim> : public nQXHEJ100::iPRAXCommRoutingPrim {
public:
    void connect(std::uint32_t, nQXHLOG100::tStatus2&) override {}
    void disconnect(std::uint32_t, nQXHLOG100::tStatus2&) override {}
};

// Refers to a counter owned by the caller, because the count is read after the object is gone.
template <class tInterface> class tPrimitive : public tStub<tInterface> {
public:
    explicit tPrimitive(int& destroyed) : destroyed_(destroyed) {}
    ~tPrimitive() override { ++destroyed_; }

private:
    int& destroyed_;
};

// The line primitive's operations, answered by a fake that only counts its destruction.
class tLines : public nQXHEJ100::iImmedDigPrim {
public:
    bool readLines(std::uint32_t, std::uint32_t*, nQXHLOG100::tStatus2&) override { return false; }
    bool writeLines(std::uint32_t, std::uint32_t, nQXHLOG100::tStatus2&) override { return false; }
    void setLineDirection(std::uint32_t, std::uint32_t, nQXHLOG100::tStatus2&) override {}
};

// tInterface is the pointer type that the delete goes through, and tBase is the class that gets
// wrapped. They differ for iImmedDigPrim, whose operations are supplied by tLines.
template <class tInterface, class tBase = tInterface> void deleteThroughInterface() {
    const std::int64_t live = qxbench::liveAllocations();
    int destroyed = 0;
    std::int32_t code = 0;
    // The block comes from the platform allocator because the interface's destructor gives it back
    // there. Ordinary new would not match that release.
    void* memory = _memNewUsingCRT(sizeof(tPrimitive<tBase>), 4, &code);
    ASSERT_NE(memory, nullptr);
    // Placement new only constructs the object in the block; the conversion to the interface
    // pointer is what puts the virtual destructor to the test.
    tInterface* primitive = new (memory) tPrimitive<tBase>(destroyed);
    // Runs tPrimitive's destructor first, which counts, then those of its bases, and then releases
    // the block.
    delete primitive;
    EXPECT_EQ(destroyed, 1);
    // A block that was not given back would leave the count one higher than before.
    EXPECT_EQ(qxbench::liveAllocations(), live);
}

using tDigitalInterfaces = qxtest::tBenchTest;

TEST_F(tDigitalInterfaces, DeletingThroughEachInterfaceDestroysAndFreesThePrimitive) {
    // This interface passes through the empty primary stub, since tLines already answers its
    // operations; the three below use their own specialisations.
    deleteThroughInterface<nQXHEJ100::iImmedDigPrim, tLines>();
    deleteThroughInterface<nQXHEJ100::iPRAX_HWTimingController>();
    deleteThroughInterface<nQXHEJ100::iPRAX_SWTimingController>();
    deleteThroughInterface<nQXHEJ100::iPRAXCommRoutingPrim>();
}

}  // namespace
