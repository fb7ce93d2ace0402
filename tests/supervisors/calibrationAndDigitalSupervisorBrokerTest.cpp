// The change-detection, calibration PWM, temperature, EEPROM and analog-trigger supervisors as the
// framework creates them by name: each is made, is a supervisor of its own class, and goes again.
#include "broker/objectHelpers.h"
#include "source/qxkavr/cal/tCalPWMSupervisor.h"
#include "source/qxkavr/cal/tTemperatureSensorSupervisor.h"
#include "source/qxkavr/eeprom/tEEPROMSupervisor.h"
#include "source/qxkavr/kdx3/dio/tKDX3ChangeDetectionSupervisor.h"
#include "source/qxkavr/kdx3/dio/tKDX3ProgIOChangeDetectionSupervisor.h"
#include "source/qxkavr/tBaseAnalogTriggerSupervisor.h"

#include "support/tLoadedModuleTest.h"

namespace qxtest {
namespace {

// Adds nothing to tLoadedModuleTest; it only gives these tests a suite name of their own, which
// TEST_F takes from the class.
class tSupervisorBrokerTest : public tLoadedModuleTest {};

// Objects are made from a string and held through iPrimitiveSupervisor, so only the cast by class
// ID can tell which class came back. A name that yields some other supervisor passes the null
// check and fails at the cast.
TEST_F(tSupervisorBrokerTest, EachSupervisorIsMadeByItsName) {
    struct tCase {
        const char* name;
        // Holds the address of the class's ___classID, not its value, because that is what the
        // cast takes.
        void* const* classID;
    };
    const tCase cases[] = {
        {"nQXVEXOR100::tKDX3ChangeDetectionSupervisor", &nQXVEXOR100::tKDX3ChangeDetectionSupervisor::___classID},
        {"nQXVEXOR100::tKDX3ProgIOChangeDetectionSupervisor",
         &nQXVEXOR100::tKDX3ProgIOChangeDetectionSupervisor::___classID},
        {"nQXVEXOR100::tCalPWMSupervisor", &nQXVEXOR100::tCalPWMSupervisor::___classID},
        {"nQXVEXOR100::tTemperatureSensorSupervisor", &nQXVEXOR100::tTemperatureSensorSupervisor::___classID},
        {"nQXVEXOR100::tEEPROMSupervisor", &nQXVEXOR100::tEEPROMSupervisor::___classID},
        {"nQXVEXOR100::tBaseAnalogTriggerSupervisor", &nQXVEXOR100::tBaseAnalogTriggerSupervisor::___classID},
    };
    for (const tCase& c : cases) {
        // Puts the class name into each failure message below, since the cases share the same
        // lines.
        SCOPED_TRACE(c.name);
        std::int32_t code = 0;
        auto* made = nQXVUX100::createObject<nQXVEN100::iPrimitiveSupervisor>(c.name, code);
        // Must be fatal: the cast below goes through the pointer. A null therefore ends the whole
        // test, later cases included, and prints the code.
        ASSERT_NE(made, nullptr) << code;
        EXPECT_EQ(code, 0);
        // The cast result is only compared with null; the object is destroyed through the pointer
        // it was created with.
        EXPECT_NE(made->___TEXHUNDynamicCast(c.classID), nullptr);
        nQXVUX100::destroyObject(made, code);
        EXPECT_EQ(code, 0);
    }
    // The EEPROM supervisor is also its base; the input stream supervisor is also a stream supervisor.
    std::int32_t code = 0;
    auto* eeprom = nQXVUX100::createObject<nQXVEN100::iPrimitiveSupervisor>("nQXVEXOR100::tEEPROMSupervisor", code);
    ASSERT_NE(eeprom, nullptr);
    // The object is made by its derived name but asked for the base's ID, which the loop above
    // doesn't cover.
    EXPECT_NE(eeprom->___TEXHUNDynamicCast(&nQXVEXOR100::tBaseEEPROMSupervisor::___classID), nullptr);
    nQXVUX100::destroyObject(eeprom, code);
    auto* stream = nQXVUX100::createObject<nQXVEN100::iPrimitiveSupervisor>(
        "nQXVEXOR100::tKDX3ProgIOChangeDetectionSupervisor", code);
    ASSERT_NE(stream, nullptr);
    EXPECT_NE(stream->___TEXHUNDynamicCast(&nQXBOFT100::iInputStreamPrimitiveSupervisor::___classID), nullptr);
    // Reuses the code of the calls before it, which is checked once, after this last destroy.
    nQXVUX100::destroyObject(stream, code);
    EXPECT_EQ(code, 0);
}

}  // namespace
}  // namespace qxtest
