// The calibration-storage facade's information items under a status that already holds an error:
// neither the content map nor the memory is called (not even the commits of writeInfoItemAndCommit),
// a facade without collaborators is left alone as well, and the error stays as it was.
#include "source/qxkavp/eeprom/tEEPROM.h"

#include "support/makeFailed.h"
#include "support/tFakeContentMap.h"
#include "support/tLeakCheckedTest.h"
#include "support/tRecordingEEPROM.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace qxtest {
namespace {

using nQXHLOG100::tStatus2;
using nQXVEXOP100::tEEPROM;

constexpr std::uint32_t kInfoId = 14691;

class tEEPROMIncomingErrorTest : public tLeakCheckedTest {};

TEST_F(tEEPROMIncomingErrorTest, InformationItemsReachNeitherCollaborator) {
    const struct {
        const char* name;
        std::function<void(tEEPROM&, std::uint8_t*, tStatus2&)> call;
    } cases[] = {
        {"readInfoItem", [](tEEPROM& e, std::uint8_t* b, tStatus2& s) { e.readInfoItem(kInfoId, b, 4, s); }},
        {"readInfoItemDirect",
         [](tEEPROM& e, std::uint8_t* b, tStatus2& s) { e.readInfoItemDirect(kInfoId, b, 4, s); }},
        {"writeInfoItem", [](tEEPROM& e, std::uint8_t* b, tStatus2& s) { e.writeInfoItem(kInfoId, b, 4, s); }},
        {"writeInfoItemAndCommit",
         [](tEEPROM& e, std::uint8_t* b, tStatus2& s) { e.writeInfoItemAndCommit(kInfoId, b, 4, s); }},
    };
    const std::vector<std::string> memoryOperations = {
        "readDirect", "writeDirect", "readCached", "writeCached", "commit", "load", "open", "enableWrites", "close"};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        tFakeContentMap map;
        map.infoItems[kInfoId] = {20, 10};
        tRecordingEEPROM memory{std::vector<std::uint8_t>(64, 0x55)};
        tStatus2 clean;
        tEEPROM facade{&map, &memory, clean};
        std::uint8_t buffer[4] = {1, 2, 3, 4};
        tStatus2 failed;
        makeFailed(failed);
        c.call(facade, buffer, failed);
        EXPECT_EQ(failed.getCode(), kIncomingError);
        EXPECT_EQ(map.fault.calls("locateInfoItem"), 0u);
        for (const std::string& operation : memoryOperations)
            EXPECT_EQ(memory.fault.calls(operation), 0u) << operation;
        EXPECT_EQ(memory.bytes(), std::vector<std::uint8_t>(64, 0x55));
        EXPECT_EQ((std::vector<std::uint8_t>{buffer, buffer + 4}), (std::vector<std::uint8_t>{1, 2, 3, 4}));

        tEEPROM alone{nullptr, nullptr, clean};
        c.call(alone, buffer, failed);
        EXPECT_EQ(failed.getCode(), kIncomingError);
    }
}

}  // namespace
}  // namespace qxtest
