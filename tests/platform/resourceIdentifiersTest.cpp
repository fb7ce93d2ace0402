// The resource library's identifiers: which identifiers equal which, copies that carry their
// sub-identifier, and the name's storage failing.
#include "support/tAllocationFaultWalk.h"
#include "support/tLeakCheckedTest.h"
#include "support/tReport.h"

#include <qx/ven/tGUIDIdentifier.h>
#include <qx/ven/tGeneralIdentifier.h>
#include <qx/wof/tPRAXMaskedIdentifier.h>

#include <gtest/gtest.h>

#include <utility>

namespace {

using nQXHLOG100::tStatus2;
using nQXVEN100::iResourceIdentifier;
using nQXVEN100::tGeneralIdentifier;
using nQXVEN100::tGUIDIdentifier;
using nQXWOF100::tPRAXMaskedIdentifier;

using tResourceIdentifiers = qxtest::tLeakCheckedTest;

// Only the first byte varies, so guid(1) and guid(2) stand for two different devices and equal
// arguments give equal GUIDs.
nQXVUX100::tGUID guid(std::uint8_t first) {
    std::uint8_t bytes[16] = {first, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15};
    return nQXVUX100::tGUID(bytes);
}

tGeneralIdentifier general(std::uint8_t device, const char* name, std::uint32_t number) {
    std::int32_t code = 0;
    return tGeneralIdentifier(guid(device), name, number, code);
}

TEST_F(tResourceIdentifiers, EqualityByKind) {
    const tGeneralIdentifier dac = general(1, "AO_DAC", 3);
    const tGeneralIdentifier sameDac = general(1, "AO_DAC", 3);
    const tGeneralIdentifier otherNumber = general(1, "AO_DAC", 2);
    const tGeneralIdentifier longerName = general(1, "AO_DACX", 3);
    const tGeneralIdentifier otherDevice = general(2, "AO_DAC", 3);
    const tGUIDIdentifier device(guid(1)), otherWhole(guid(2));
    const tPRAXMaskedIdentifier lines(0x3, 1), sameLines(0x3, 1), otherLines(0x3, 2);
    struct tCase {
        const char* what;
        // The left side is a reference because equals is called on it; the right side is a pointer
        // so that the table can hold the null case.
        const iResourceIdentifier& a;
        const iResourceIdentifier* b;
        bool equal;
    };
    // Equality is not symmetric: a GUID identifier equals any general identifier of its device,
    // but a general one does not equal the GUID identifier. Swapping the sides of a case can
    // therefore change its result.
    const tCase cases[] = {
        {"same general", dac, &sameDac, true},
        {"other number", dac, &otherNumber, false},
        {"longer name", dac, &longerName, false},
        {"other device", dac, &otherDevice, false},
        {"general asked about a device", dac, &device, false},
        {"device over its general", device, &dac, true},
        {"device over another device's general", device, &otherDevice, false},
        {"device over itself", device, &device, true},
        {"device over another device", device, &otherWhole, false},
        {"device over lines", device, &lines, false},
        {"lines", lines, &sameLines, true},
        {"lines of another kind", lines, &otherLines, false},
        {"null", dac, nullptr, false},
    };
    for (const tCase& c : cases) EXPECT_EQ(c.a.equals(c.b), c.equal) << c.what;
    // Equal identifiers must hash alike. Different hashes for different numbers are not needed for
    // equality, but are expected of these two values.
    EXPECT_EQ(dac.hash(), sameDac.hash());
    EXPECT_NE(dac.hash(), otherNumber.hash());
}

TEST_F(tResourceIdentifiers, ASubIdentifierTravelsWithItsIdentifierAndIsLeftOutOfEquality) {
    tGeneralIdentifier port = general(1, "ImmedDigPrim", 0);
    tStatus2 status;
    // The masked identifier is a temporary that dies with this statement, so the port has to keep
    // a copy of its own.
    nQXVEN100::attachSubIdentifier(port, tPRAXMaskedIdentifier(0xF0, 1), status);
    ASSERT_TRUE(status.isSuccess());
    const tGeneralIdentifier bare = general(1, "ImmedDigPrim", 0);
    EXPECT_TRUE(port.equals(&bare));

    // Tells three outcomes apart: 0 for no sub-identifier, 0xDEAD for one of another class, and
    // otherwise the mask. The class is checked through the library's own cast, which yields a void
    // pointer, or null on a mismatch.
    const auto maskOf = [](const iResourceIdentifier& identifier) -> std::uint32_t {
        const iResourceIdentifier* sub = identifier.getSubIdentifier();
        if (sub == nullptr) return 0;
        const void* masked = sub->___TEXHUNDynamicCast(&tPRAXMaskedIdentifier::___classID);
        return masked == nullptr ? 0xDEAD : static_cast<const tPRAXMaskedIdentifier*>(masked)->getMask();
    };
    const tGeneralIdentifier copy = port;
    EXPECT_EQ(maskOf(copy), 0xF0u);
    EXPECT_NE(copy.getSubIdentifier(), port.getSubIdentifier()) << "each keeps its own copy";
    std::int32_t code = 0;
    // The clone comes back as an iCloneable owned by the caller, so it is cast back to the general
    // identifier before its mask can be read.
    nQXVUX100::iCloneable* clone = port.clone(code);
    ASSERT_NE(clone, nullptr);
    const void* cloned = clone->___TEXHUNDynamicCast(&tGeneralIdentifier::___classID);
    ASSERT_NE(cloned, nullptr);
    EXPECT_EQ(maskOf(*static_cast<const tGeneralIdentifier*>(cloned)), 0xF0u);
    // cloned points into the same object, so the delete has to follow its last use.
    delete clone;
    // The move comes last among the checks on port, which is not read again afterwards.
    const tGeneralIdentifier moved = std::move(port);
    EXPECT_EQ(maskOf(moved), 0xF0u);

    tGUIDIdentifier device(guid(1));
    tStatus2 refused;
    nQXVEN100::attachSubIdentifier(device, tPRAXMaskedIdentifier(1, 1), refused);
    EXPECT_EQ(refused.code, -50150) << "a GUID identifier takes no sub-identifier";
}

TEST_F(tResourceIdentifiers, SetStringReportsANameItCannotStore) {
    // One identifier serves every turn of the walk, so a failed turn that damaged the old name
    // would also be caught by the next.
    tGeneralIdentifier identifier = general(1, "AO_DAC", 0);
    for (qxtest::tAllocationFaultWalk walk; walk.next();) {
        SCOPED_TRACE(walk.step());
        tStatus2 status;
        identifier.setString("TemperatureSensor", status);
        // A turn in which no allocation was made to fail is the success case; it checks the new
        // name and ends the walk.
        if (!walk.struck()) {
            EXPECT_STREQ(identifier.getName(), "TemperatureSensor");
            break;
        }
        EXPECT_EQ(qxtest::reportOf(status), (qxtest::tReport{-50352, "tStringIdentifier", 129}));
        EXPECT_STREQ(identifier.getName(), "AO_DAC") << "the old name stays";
    }
    tStatus2 failed;
    // With a status that already carries an error, setString does nothing, so the name stored by
    // the last turn of the walk stays. setNumber takes no status and works regardless.
    tStatus2::_setCode(&failed, -3, "test", "here", 1, nullptr);
    identifier.setString("AO_DAC", failed);
    EXPECT_STREQ(identifier.getName(), "TemperatureSensor");
    identifier.setNumber(7);
    EXPECT_EQ(identifier.getNumber(), 7u);
}

TEST_F(tResourceIdentifiers, ACloneOrAnAttachmentThatCannotBeMadeReportsOutOfMemory) {
    tGeneralIdentifier port = general(1, "ImmedDigPrim", 0);
    for (qxtest::tAllocationFaultWalk walk; walk.next();) {
        SCOPED_TRACE(walk.step());
        tStatus2 status;
        // The attachment reports through status and the clone through code, so the one failed
        // allocation of a turn may show in either.
        nQXVEN100::attachSubIdentifier(port, tPRAXMaskedIdentifier(0x1, 1), status);
        std::int32_t code = 0;
        nQXVUX100::iCloneable* clone = port.clone(code);
        const bool struck = walk.struck();
        delete clone;
        if (!struck) {
            EXPECT_TRUE(status.isSuccess());
            EXPECT_EQ(code, 0);
            break;
        }
        EXPECT_TRUE(status.code == -50352 || code == -50352);
        // If the attachment was struck, the clone can still succeed, so a null clone is expected
        // only together with its own error code.
        EXPECT_EQ(clone == nullptr, code == -50352);
        tStatus2 detach;
        // The port outlives the turn; detaching lets the next one start again without a
        // sub-identifier. It uses a fresh status because the turn's own may hold an error.
        port.setSubIdentifier(nullptr, detach);
    }
}

}  // namespace
