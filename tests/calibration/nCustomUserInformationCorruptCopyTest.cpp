// The default custom-user-information record over copies whose bytes no longer match their CRC:
// such a copy counts as missing, so when both are broken both get the default record.
#include "calibration/tFlashTest.h"

#include "source/qxkavr/kdx3/cal/nCustomUserInformation.h"

namespace qxtest {
namespace {

using nQXVEXOP100::nCustomUserInformation::writeDefaults;
constexpr std::uint32_t kCopyA = 0xE000, kCopyB = 0xF000;
constexpr std::uint32_t kRecordSize = 22;

class tCustomUserCorruptCopyTest : public tFlashTest {
protected:
    void SetUp() override {
        tFlashTest::SetUp();
        strategy_ = &updatable_;
    }
};

TEST_F(tCustomUserCorruptCopyTest, CopiesFailingTheirCRCAreReplacedByTheDefaultRecord) {
    qxhw::tFlashLayout layout = smallLayout();
    const std::vector<std::uint8_t> data = {0x41, 0x55, 0x02, 0x00, 0x07, 0x00};
    layout.records.push_back({kCopyA, data, 3});
    layout.records.push_back({kCopyB, data, 4});
    loadChip(layout);
    ASSERT_TRUE(chipRecordValid(kCopyA, 6));
    ASSERT_TRUE(chipRecordValid(kCopyB, 6));
    // One data byte changed after the CRC was taken, in each copy; the length words stay as they are.
    chip().bytes()[kCopyA + 2] ^= 0x01;
    chip().bytes()[kCopyB + 4] ^= 0x80;
    nQXHLOG100::tStatus2 status;
    auto memory = flash(status, false);
    writeDefaults(*memory, &kSmallRow, 0, status);
    EXPECT_EQ(reportOf(status), kClean);
    EXPECT_EQ(chipRange(kCopyA, kRecordSize), qxhw::defaultCustomUserRecord());
    EXPECT_EQ(chipRange(kCopyB, kRecordSize), qxhw::defaultCustomUserRecord());
}

}  // namespace
}  // namespace qxtest
