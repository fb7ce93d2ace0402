// The Tarvel front end's terminal table, every named positive terminal against both references: the
// selection bits each pair puts in the code word (over what the word held), its type, and the pairs
// refused at the table's line with the word left as it was.
#include "source/qxkavp/kdx3/ai/tTarvelAIScanningFrontEndPrimitive.h"

#include "support/frontEndChannels.h"
#include "support/tReport.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace qxtest {
namespace {

using nQXHLOG100::tStatus2;
using nQXVEXOP100::tTarvelAIScanningFrontEndPrimitive;

constexpr const char* kFile = "source/qxkavp/kdx3/ai/tTarvelAIScanningFrontEndPrimitive";
constexpr std::uint32_t kRefused = 0;
// A bit no selection uses, so that a selection that replaced the word instead of adding to it shows.
constexpr std::uint32_t kEarlierBits = 0x8000;

TEST(tTarvelAIScanningFrontEndPrimitiveEdge, TheTerminalTableAgainstBothReferences) {
    struct tRow {
        std::int32_t positive;
        std::uint32_t type;
        std::uint32_t against257, against274;
    };
    const tRow rows[] = {
        {257, 0, 0x480, 0x500},         {261, 0, 0x080, 0x100},         {266, 5, 0x400, kRefused},
        {274, 0, 0x280, 0x300},         {267, 0, kRefused, kRefused},  {269, 0, kRefused, kRefused},
        {271, 0, kRefused, kRefused},  {272, 0, kRefused, kRefused},  {273, 0, kRefused, kRefused},
        {300, 0, kRefused, kRefused},  {303, 0, kRefused, kRefused},
    };
    tTarvelAIScanningFrontEndPrimitive frontEnd;
    for (const tRow& row : rows) {
        for (const std::int32_t negative : {257, 274}) {
            SCOPED_TRACE(testing::Message() << "P " << row.positive << " N " << negative);
            const std::uint32_t selection = negative == 257 ? row.against257 : row.against274;
            std::uint32_t word = kEarlierBits;
            std::uint32_t type = 77;
            tStatus2 status;
            frontEnd.mapTarvelEntry(entryOf({row.positive, negative}), &word, &type, status);
            EXPECT_EQ(type, row.type);
            if (selection == kRefused) {
                EXPECT_EQ(reportOf(status), (tReport{-50003, kFile, 158}));
                EXPECT_EQ(word, kEarlierBits);
            } else {
                EXPECT_EQ(reportOf(status), kClean);
                EXPECT_EQ(word, kEarlierBits | selection);
            }
        }
    }
}

}  // namespace
}  // namespace qxtest
