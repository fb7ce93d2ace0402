// The broker classes a load of the module registers: exactly the module's 93, each kind in the order
// of the static-initialiser list, and every one made by its name (the abstract ones refuse).
#include "support/tLoadedModuleTest.h"

#include <qx/bench/broker.h>
#include <qx/vux/tClass.h>

#include <algorithm>
#include <iterator>
#include <set>
#include <string>
#include <vector>

namespace qxtest {
namespace {

// One group of the expected classes. Both tests walk the same groups, so a class added to the
// module needs its name here once, at its place in the order.
struct tKind {
    // Serves as the label in failure messages; no check depends on it.
    const char* kind;
    std::vector<std::string> names;  // in the order of the initialiser list
    // Decides which outcome the creation test expects: an object, or a refusal with a null result.
    // Just the last group sets it.
    bool abstract = false;
};

// The table is built on the first call and then shared, so the references and iterators that the
// tests take from it stay valid between calls.
const std::vector<tKind>& moduleClasses() {
    // The groups hold 20, 19, 18, 5, 9, 9, 2 and 11 names, which makes the 93 that the first test
    // demands: 82 concrete classes and 11 abstract ones. A changed group changes that total as
    // well.
    static const std::vector<tKind> kinds = {
        {"settings",
         {"nQXVEXOR100::tAORefactorDACSettings",          "nQXVEXOR100::tCalPWMSettings",
          "nQXVEXOR100::tTemperatureSensorSettings",      "nQXVEXOR100::tEEPROMSettings",
          "nQXVEXOR100::tAnalogTriggerSettings",          "nQXVEXOR100::tAOBankSettings",
          "nQXVEXOR100::tKDX3CDIOImmedDigSettings",       "nQXVEXOR100::tAIScanningFrontEndSettings",
          "nQXVEXOR100::tAOImmedTransferSettings",        "nQXVEXOR100::tAORefactorMemoryMappedSettings",
          "nQXVEXOR100::tOutputDMATransferSettings",      "nQXVEXOR100::tOutputFIFOTransferSettings",
          "nQXVEXOR100::tOutputTimingControllerSettings", "nQXVEXOR100::tKDX3ChangeDetectionSettings",
          "nQXVEXOR100::tInputDMATransferSettings",       "nQXVEXOR100::tInputHWTSPControllerSettings",
          "nQXVEXOR100::tInputImmediateTransferSettings", "nQXVEXOR100::tInputTimingControllerSettings",
          "nQXVEXOR100::tOutputHWTSPControllerSettings",  "nQXVEXOR100::tRemotingCalibrationManagerSettings"}},
        {"supervisors",
         {"nQXVEXOR100::tBaseAIScanningFrontEndSupervisor", "nQXVEXOR100::tAO_DACSupervisor",
          "nQXVEXOR100::tAOImmedTransferSupervisor", "nQXVEXOR100::tCalPWMSupervisor",
          "nQXVEXOR100::tTemperatureSensorSupervisor", "nQXVEXOR100::tCDIOImmedDigSupervisor",
          "nQXVEXOR100::tEEPROMSupervisor", "nQXVEXOR100::tAOBankSupervisor",
          "nQXVEXOR100::tOutputFIFOTransferSupervisor", "nQXVEXOR100::tKDX3CDIOImmedDigSupervisor",
          "nQXVEXOR100::tKDX3ChangeDetectionSupervisor", "nQXVEXOR100::tKDX3PFIDigSupervisor",
          "nQXVEXOR100::tKDX3ProgIOChangeDetectionSupervisor", "nQXVEXOR100::tInputHWTSPControllerSupervisor",
          "nQXVEXOR100::tInputImmediateTransferSupervisor", "nQXVEXOR100::tInputTimingControllerSupervisor",
          "nQXVEXOR100::tOutputHWTSPControllerSupervisor", "nQXVEXOR100::tOutputTimingControllerSupervisor",
          "nQXVEXOR100::tBaseAnalogTriggerSupervisor"}},
        {"primitives and primitive factories",
         {"nQXVEXOP100::tBaseKDX3AIScanningFrontEndPrimitive", "nQXVEXOP100::tZenkAIScanningFrontEndPrimitive",
          "nQXVEXOP100::tManyChannelZenkAIScanningFrontEndPrimitive",
          "nQXVEXOP100::tTarvelAIScanningFrontEndPrimitive", "nQXVEXOP100::tDrevokKDX3ChangeDetectionPrimitive",
          "nQXVEXOR100::tAOImmedTransferPrimitive", "nQXVEXOR100::tAOImmedTransferPrimitiveFactory",
          "nQXVEXOR100::tPolyWriteAOImmedTransferPrimitive", "nQXVEXOR100::tPolyWriteAOImmedTransferPrimitiveFactory",
          "nQXVEXOR100::tTarvelAOImmedTransferPrimitive", "nQXVEXOR100::tTarvelAOImmedTransferPrimitiveFactory",
          "nQXVEXOR100::tOutputFIFOTransferPrimitive", "nQXVEXOR100::tInputImmediateTransferPrimitive",
          "nQXVEXOR100::tInputImmediateTransferPrimitiveFactory", "nQXVEXOP100::tTarvelAO_HWTSPControllerPrimitive",
          "nQXVEXOP100::tKDX3AO_HWTSPControllerPrimitive", "nQXVEXOP100::tKDX3DO_HWTSPControllerPrimitive",
          "nQXVEXOP100::tKDX3InputHWTSPControllerPrimitive"}},
        {"family drivers",
         {"nQXVEXOR100::tDrevokQuentaDriver", "nQXVEXOR100::tDrevokMalvoraDriver", "nQXVEXOR100::tDrevokZenkDriver",
          "nQXVEXOR100::tDrevokTarvelDriver", "nQXVEXOR100::tDrevokSolvanderDriver"}},
        {"routing registrars",
         {"nQXVEXOR100::tQuentaPXIRoutableRegistrar", "nQXVEXOR100::tQuentaVORTRoutableRegistrar",
          "nQXVEXOR100::tZenkNoVORTRoutableRegistrar", "nQXVEXOR100::tZenkPXIRoutableRegistrar",
          "nQXVEXOR100::tZenkVORTRoutableRegistrar", "nQXVEXOR100::tTarvelSinglePFIPortPXIRoutableRegistrar",
          "nQXVEXOR100::tTarvelSinglePFIPortVORTRoutableRegistrar",
          "nQXVEXOR100::tTarvelTwoPFIPortPXIRoutableRegistrar", "nQXVEXOR100::tSolvanderPXIRoutableRegistrar"}},
        {"routing topographies",
         {"nnovortZenk::tTopography", "nPXIQuenta::tTopography", "nPXIZenk::tTopography",
          "nPXITarvelSinglePFIPort::tTopography", "nPXITarvelTwoPFIPort::tTopography", "nPXISolvander::tTopography",
          "nVORTQuenta::tTopography", "nVORTZenk::tTopography", "nVORTTarvelSinglePFIPort::tTopography"}},
        {"identifiers", {"nQXVEXOR100::tKAV_GUIDIdentifier", "nQXVEXOR100::tMutableNumberIdentifier"}},
        {"abstract classes and interfaces",
         {"nQXVEXOP100::tKDX3ChangeDetectionPrimitive", "nQXVEXOP100::tBaseInputImmediateTransferPrimitive",
          "nQXVEXOR100::iAO_DACSupervisor", "nQXVEXOR100::iAOImmedTransferPrimitive",
          "nQXVEXOR100::iAOImmedTransferPrimitiveFactory", "nQXVEXOR100::iOutputTimingControllerSupervisor",
          "nQXVEXOR100::tBaseInputImmediateTransferSupervisor", "nQXVEXOR100::iVexorRoutableRegistrar",
          "nQXVEXOP100::iInputImmediateTransferPrimitiveFactory", "nQXVEXOR100::tBaseEEPROMSupervisor",
          "nQXVEXOR100::iInputTimingControllerSupervisor"},
         true},
    };
    return kinds;
}

// Puts each name on its own line, starting with a line break so that the list begins below the
// message it is appended to. An empty list gives an empty text.
std::string joined(const std::vector<std::string>& names) {
    std::string text;
    for (const std::string& name : names) text += "\n  " + name;
    return text;
}

// Neither test loads the module itself; both rely on the fixture to have the classes registered
// before the body runs.
class tRegisteredClassesTest : public tLoadedModuleTest {};

// The load registers from the last line of the list to the first, so the registry holds the list
// backwards: read forwards, each kind's classes come in the list's order.
TEST_F(tRegisteredClassesTest, TheLoadRegistersExactlyTheModulesClassesEachKindInListOrder) {
    // This is a copy of the names, so reversing it leaves the registry as it is.
    std::vector<std::string> listed = qxbench::registeredClassNames();
    std::reverse(listed.begin(), listed.end());
    std::vector<std::string> expected;
    for (const tKind& kind : moduleClasses()) expected.insert(expected.end(), kind.names.begin(), kind.names.end());
    // Checks the table before the registry. If a name was added or dropped here without adjusting
    // the number, the test stops before it blames the module.
    ASSERT_EQ(expected.size(), 93u);

    // Sets serve two purposes: set_difference needs sorted ranges, and a repeated name collapses
    // into one, which the size comparison further down makes use of.
    const std::set<std::string> want(expected.begin(), expected.end());
    const std::set<std::string> have(listed.begin(), listed.end());
    std::vector<std::string> missing, extra;
    // Expected names that the load did not register; the next call swaps the two sides and finds
    // registered names that the table lacks. Both lists are printed in full, so one run shows the
    // whole difference.
    std::set_difference(want.begin(), want.end(), have.begin(), have.end(), std::back_inserter(missing));
    std::set_difference(have.begin(), have.end(), want.begin(), want.end(), std::back_inserter(extra));
    EXPECT_TRUE(missing.empty()) << "not registered:" << joined(missing);
    EXPECT_TRUE(extra.empty()) << "registered beyond the module's classes:" << joined(extra);
    // The set holds a repeated name once while the list holds it twice, so 94 entries with 93
    // different names fail here although both differences are empty.
    EXPECT_EQ(have.size(), listed.size()) << "a class registered twice";

    // Order is compared within a kind and not across kinds, because the groups may be interleaved
    // in the initialiser list. A registry order of A1, B1, A2 is right for a kind A that lists A1,
    // A2.
    for (const tKind& kind : moduleClasses()) {
        SCOPED_TRACE(kind.kind);
        std::vector<std::string> inOrder;
        // The filter keeps the registry's order, so what remains is this kind's names as they were
        // registered. The search through the names is linear, which is fine for at most 20 of
        // them.
        std::copy_if(listed.begin(), listed.end(), std::back_inserter(inOrder), [&](const std::string& name) {
            return std::find(kind.names.begin(), kind.names.end(), name) != kind.names.end();
        });
        // Comparing whole vectors also fails on a name that is absent or doubled, and thereby
        // tells which kind is affected.
        EXPECT_EQ(inOrder, kind.names);
    }
}

// Every concrete class is made by its name, is of the class registered under that name, and is
// deleted through it; an abstract class or interface refuses with -88306 and yields nothing.
TEST_F(tRegisteredClassesTest, EveryClassIsMadeByItsNameAndTheAbstractOnesRefuse) {
    for (const tKind& kind : moduleClasses()) {
        for (const std::string& name : kind.names) {
            SCOPED_TRACE(name);
            // A new code for each name, so the refusal of one abstract class does not carry over
            // into the next lookup.
            std::int32_t code = 0;
            const nQXVUX100::tClass cls(name.c_str(), code);
            // Abstract classes must be found by name too; they refuse only when an instance is
            // asked for. An unknown name ends the test at this point.
            ASSERT_EQ(code, 0);
            nQXVUX100::tObject* const made = cls.newInstance(code);
            if (kind.abstract) {
                EXPECT_EQ(made, nullptr);
                EXPECT_EQ(code, -88306);
                // Nothing was made, so there is nothing to cast or delete.
                continue;
            }
            // The check must stop the test, since the pointer is dereferenced below. The code is
            // printed to show why the creation failed.
            ASSERT_NE(made, nullptr) << code;
            EXPECT_EQ(code, 0);
            // Asks the object itself whether it is of the class, which catches a name registered
            // with another class's factory. The check does not stop the test, so the object is
            // still deleted after a failure.
            EXPECT_NE(made->___TEXHUNDynamicCast(cls.getClassID()), nullptr);
            // The test holds just a base pointer, so the deletion goes through the class that made
            // the object.
            cls.deleteInstance(made, code);
            EXPECT_EQ(code, 0);
        }
    }
}

}  // namespace
}  // namespace qxtest
