/*
 * Checks two ways of asking an object for one of its parts by class identity. The first test calls
 * the member lookup directly: a class ID goes in, and the address of the matching part, or null,
 * comes out. The second goes through the dynamicCast template, which also carries a status in and
 * out, so it checks the result and the code together. Both take their expected addresses from
 * static_cast on one tSquare, so a part at an offset has to come back adjusted.
 */
#include "testClasses.h"

#include "support/tBenchTest.h"

#include <functional>

namespace {

using namespace nQXTEST100;
using tClassIdentity = qxtest::tBenchTest;

TEST_F(tClassIdentity, CastAnswersOwnClassBasesIncludingVirtualOnesAndNullOtherwise) {
    tSquare square;
    const void* const self = &square;
    const void* const labelled = static_cast<iLabelled*>(&square);
    const void* const object = static_cast<nQXVUX100::tObject*>(&square);
    ASSERT_NE(labelled, self);  // the virtual bases really sit elsewhere, so adjustment is tested
    ASSERT_NE(object, self);
    struct tCase {
        const char* requested;
        // The address of the class's ID variable is what identifies the class in the call, not the
        // value the variable holds.
        void* const* classID;
        const void* expected;
    };
    const tCase cases[] = {
        {"own class", &tSquare::___classID, self},
        {"base interface", &iShape::___classID, static_cast<iShape*>(&square)},
        {"virtual base interface", &iLabelled::___classID, labelled},
        {"broker object part", &nQXVUX100::tObject::___classID, object},
        {"unrelated interface", &iUnrelated::___classID, nullptr},
        {"unrelated broker class", &tCircle::___classID, nullptr},
    };
    // The same object seen through a base interface and through its broker part. The answers must
    // equal those given by the square itself, whichever pointer the question starts from.
    const iShape* const asShape = &square;
    const nQXVUX100::tObject* const asObject = &square;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.requested);
        EXPECT_EQ(square.___TEXHUNDynamicCast(c.classID), c.expected);
        EXPECT_EQ(asShape->___TEXHUNDynamicCast(c.classID), c.expected);  // const form, through a base
        EXPECT_EQ(static_cast<nQXVUX100::tObject*>(&square)->___TEXHUNDynamicCast(c.classID), c.expected);
        EXPECT_EQ(asObject->___TEXHUNDynamicCast(c.classID), c.expected);
    }
}

TEST_F(tClassIdentity, DynamicCastReportsFailuresAndKeepsAnEarlierError) {
    tSquare square;
    iShape* const shape = &square;
    const iShape* const constShape = &square;
    struct tCase {
        const char* what;
        std::int32_t statusIn;
        // Each case carries its own cast because the target class is a template argument. The
        // result widens to const void* so that casts to different classes fit one table.
        std::function<const void*(std::int32_t&)> cast;
        const void* expected;
        std::int32_t statusOut;
    };
    // A failed cast gives null and -89000, which replaces a warning such as +50202. An error on
    // entry, such as -50150, stays and makes even a valid cast give null.
    const tCase cases[] = {
        {"to a virtual base", 0, [&](std::int32_t& s) { return nQXTEXHUN110::dynamicCast<iLabelled>(shape, s); },
         static_cast<iLabelled*>(&square), 0},
        {"const to const", 0,
         [&](std::int32_t& s) { return nQXTEXHUN110::dynamicCast<const tSquare>(constShape, s); }, &square, 0},
        {"warning kept on success", +50202,
         [&](std::int32_t& s) { return nQXTEXHUN110::dynamicCast<tSquare>(shape, s); }, &square, +50202},
        {"unrelated class", 0, [&](std::int32_t& s) { return nQXTEXHUN110::dynamicCast<iUnrelated>(shape, s); },
         nullptr, -89000},
        {"unrelated class over a warning", +50202,
         [&](std::int32_t& s) { return nQXTEXHUN110::dynamicCast<iUnrelated>(shape, s); }, nullptr, -89000},
        {"null pointer", 0,
         [&](std::int32_t& s) { return nQXTEXHUN110::dynamicCast<tSquare>(static_cast<iShape*>(nullptr), s); },
         nullptr, -89000},
        {"earlier error", -50150, [&](std::int32_t& s) { return nQXTEXHUN110::dynamicCast<tSquare>(shape, s); },
         nullptr, -50150},
        {"earlier error, null pointer", -50150,
         [&](std::int32_t& s) { return nQXTEXHUN110::dynamicCast<tSquare>(static_cast<iShape*>(nullptr), s); },
         nullptr, -50150},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The cast writes to its status, so each case works on a copy of the table's value.
        std::int32_t status = c.statusIn;
        EXPECT_EQ(c.cast(status), c.expected);
        EXPECT_EQ(status, c.statusOut);
    }
}

}  // namespace
