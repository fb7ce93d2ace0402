// The analog-output supervisors, transfers and factories as the framework and the supervisors create
// them by name: each concrete class is made and answers its interface, each interface refuses.
#include "broker/objectHelpers.h"
#include "source/qxkavr/ao/iAOImmedTransferPrimitiveFactory.h"
#include "source/qxkavr/ao/iAO_DACSupervisor.h"

#include "support/tLoadedModuleTest.h"

#include <qx/ven/iPrimitiveSupervisor.h>

namespace qxtest {
namespace {

// Drives the broker purely by class-name strings, with the module loaded by the fixture. Concrete
// names go through a full round trip of creation, identity query and destruction. The factory
// names are then used to make and give back a primitive, whose reported class name is compared
// with the factory's. Interface names must yield no object and a fixed error code.
class tAOBrokerTest : public tLoadedModuleTest {};

TEST_F(tAOBrokerTest, TheClassesAreMadeByNameAndTheInterfacesRefuse) {
    struct tCase {
        const char* name;
        void* const* face;  // an identity the made object answers
    };
    const tCase made[] = {
        {"nQXVEXOR100::tAO_DACSupervisor", &nQXVEXOR100::iAO_DACSupervisor::___classID},
        {"nQXVEXOR100::tAOImmedTransferSupervisor", &nQXVEN100::iPrimitiveSupervisor::___classID},
        {"nQXVEXOR100::tAOBankSupervisor", &nQXVEN100::iPrimitiveSupervisor::___classID},
        {"nQXVEXOR100::tAOImmedTransferPrimitive", &nQXVEXOR100::iAOImmedTransferPrimitive::___classID},
        {"nQXVEXOR100::tPolyWriteAOImmedTransferPrimitive", &nQXVEXOR100::iAOImmedTransferPrimitive::___classID},
        {"nQXVEXOR100::tTarvelAOImmedTransferPrimitive", &nQXVEXOR100::iAOImmedTransferPrimitive::___classID},
        {"nQXVEXOR100::tAOImmedTransferPrimitiveFactory", &nQXVEXOR100::iAOImmedTransferPrimitiveFactory::___classID},
        {"nQXVEXOR100::tPolyWriteAOImmedTransferPrimitiveFactory",
         &nQXVEXOR100::iAOImmedTransferPrimitiveFactory::___classID},
        {"nQXVEXOR100::tTarvelAOImmedTransferPrimitiveFactory",
         &nQXVEXOR100::iAOImmedTransferPrimitiveFactory::___classID},
    };
    for (const tCase& c : made) {
        SCOPED_TRACE(c.name);
        std::int32_t code = 0;
        // Requested as the common base, so one loop serves rows with different interfaces; the
        // cast below then checks the row's own identity.
        nQXVUX100::tObject* object = nQXVUX100::createObject<nQXVUX100::tObject>(c.name, code);
        // Fatal, because the next lines dereference the object; a null ends the whole test, not
        // just this row.
        ASSERT_NE(object, nullptr);
        EXPECT_EQ(code, 0);
        EXPECT_NE(object->___TEXHUNDynamicCast(c.face), nullptr);
        nQXVUX100::destroyObject(object, code);
        EXPECT_EQ(code, 0);
    }
    // Each factory makes the primitive of its own class.
    for (const char* name : nQXVEXOR100::iAOImmedTransferPrimitiveFactory::kFactoryClassNames) {
        SCOPED_TRACE(name);
        std::int32_t code = 0;
        auto* factory = nQXVUX100::createObject<nQXVEXOR100::iAOImmedTransferPrimitiveFactory>(name, code);
        ASSERT_NE(factory, nullptr);
        nQXHLOG100::tStatus2 status;
        nQXVEXOR100::iAOImmedTransferPrimitive* primitive = factory->createPrimitive(status);
        ASSERT_NE(primitive, nullptr);
        std::int32_t classCode = 0;
        const std::string made = primitive->getClass(classCode)->getName();
        // The pairing rests on naming: a primitive reporting
        // "nQXVEXOR100::tAOImmedTransferPrimitive" must come from
        // "nQXVEXOR100::tAOImmedTransferPrimitiveFactory".
        EXPECT_EQ(made + "Factory", name);
        // The primitive goes back before its factory is destroyed below. The pointer is passed by
        // reference, and the factory must null it.
        factory->destroyPrimitive(primitive);
        EXPECT_EQ(primitive, nullptr);
        nQXVUX100::destroyObject(factory, code);
    }
    for (const char* name : {"nQXVEXOR100::iAO_DACSupervisor", "nQXVEXOR100::iAOImmedTransferPrimitive",
                             "nQXVEXOR100::iAOImmedTransferPrimitiveFactory"}) {
        // Starts at 0 for each name, so the error expected below must come from this call.
        std::int32_t code = 0;
        EXPECT_EQ(nQXVUX100::createObject<nQXVUX100::tObject>(name, code), nullptr) << name;
        EXPECT_EQ(code, -88306) << name;
    }
}

}  // namespace
}  // namespace qxtest
