// The digital interfaces the port, the write redirector and the routing primitive implement: a port
// primitive answers its own identity cast and the interface's, and a routing primitive deleted
// through the imported base it extends runs its own destructor and goes back to the allocator.
#include "source/qxkavp/kdx3/cdio/iCommRoutingPrimitive.h"
#include "source/qxkavp/kdx3/cdio/iImmedDigWriteRedirector.h"
#include "source/qxkavp/kdx3/cdio/iKDX3DIOSubsystem.h"
#include "source/qxkavp/kdx3/cdio/iKDX3ImmedDigPrim.h"
#include "source/qxkavp/kdx3/cdio/iWatchdogProgrammingStrategy.h"

#include "support/tLeakCheckedTest.h"

#include <qx/dub/memory.h>

#include <new>

namespace {

using namespace nQXVEXOP100;
using nQXHLOG100::tStatus2;

// A port with inert overrides, there only to give the casts a concrete object. QX_CLASS_IDENTITY
// names the class and its parent, so it must agree with the base list above it.
class tPort : public iKDX3ImmedDigPrim {
    QX_CLASS_IDENTITY(tPort, iKDX3ImmedDigPrim)
public:
    // Reports success without storing through the pointer, so a caller's value stays as it was.
    bool readLines(std::uint32_t, std::uint32_t*, tStatus2&) override { return true; }
    bool writeLines(std::uint32_t, std::uint32_t, tStatus2&) override { return true; }
    void setLineDirection(std::uint32_t, std::uint32_t, tStatus2&) override {}
    void applyLineStates(const tLineStateRecord*, bool, tStatus2&) override {}
    void setSampleWidth(std::uint32_t, std::uint32_t, std::uint32_t, tStatus2&) override {}
    void selectFullWidthOutput(tStatus2&) override {}
    void captureInputs(tStatus2&) override {}
};

// Sibling of tPort under the same interface with an identity of its own. It is never instantiated
// and serves only as the target of a cast that has to fail.
class tOther : public iKDX3ImmedDigPrim {
    QX_CLASS_IDENTITY(tOther, iKDX3ImmedDigPrim)
public:
    bool readLines(std::uint32_t, std::uint32_t*, tStatus2&) override { return true; }
    bool writeLines(std::uint32_t, std::uint32_t, tStatus2&) override { return true; }
    void setLineDirection(std::uint32_t, std::uint32_t, tStatus2&) override {}
    void applyLineStates(const tLineStateRecord*, bool, tStatus2&) override {}
    void setSampleWidth(std::uint32_t, std::uint32_t, std::uint32_t, tStatus2&) override {}
    void selectFullWidthOutput(tStatus2&) override {}
    void captureInputs(tStatus2&) override {}
};

class tRouting : public iCommRoutingPrimitive {
public:
    explicit tRouting(int& destroyed) : destroyed_(destroyed) {}
    // The count goes up once per destructor run, so a skipped destructor shows as 0 and a repeated
    // one as 2.
    ~tRouting() override { ++destroyed_; }
    void connect(std::uint32_t, tStatus2&) override {}
    void disconnect(std::uint32_t, tStatus2&) override {}
    void reset(tStatus2&) override {}
    void setPortReserver(iDigReserver*, tStatus2&) override {}
    void setPFIReserver(iDigReserver*, tStatus2&) override {}

private:
    // A reference to the test's own counter, because the count is read after the object is gone;
    // the counter must outlive the object.
    int& destroyed_;
};

using tDigitalFaces = qxtest::tLeakCheckedTest;

TEST_F(tDigitalFaces, APortPrimitiveAnswersItsOwnIdentityAndTheInterfacesOnly) {
    tPort port;
    // Held as the interface so that the cast to tPort has to find the concrete class at run time.
    iKDX3ImmedDigPrim* const face = &port;
    std::int32_t code = 0;
    EXPECT_EQ(nQXTEXHUN110::dynamicCast<tPort>(face, code), &port);
    EXPECT_EQ(nQXTEXHUN110::dynamicCast<iKDX3ImmedDigPrim>(face, code), face);
    // Checked before the failing cast, since all three casts share this code and the last one
    // overwrites it.
    EXPECT_EQ(code, 0);
    EXPECT_EQ(nQXTEXHUN110::dynamicCast<tOther>(face, code), nullptr);
    EXPECT_EQ(code, nQXQuarl000::nStatusCode::kCastFailed);
}

TEST_F(tDigitalFaces, ARoutingPrimitiveDeletedThroughTheImportedBaseIsDestroyedAndFreed) {
    int destroyed = 0;
    std::int32_t code = 0;
    void* memory = _memNewUsingCRT(sizeof(tRouting), 4, &code);
    ASSERT_NE(memory, nullptr);
    // Placement new only constructs in the block obtained above. The pointer's static type is the
    // imported base, so the delete reaches ~tRouting through the virtual destructor.
    nQXHEJ100::iPRAXCommRoutingPrim* const imported = new (memory) tRouting(destroyed);
    delete imported;
    EXPECT_EQ(destroyed, 1);
}

}  // namespace
