// A flash memory initialised again over a layout of fewer sections: an image write or a commit sends
// only the sections of the table it has now, never one the earlier table held.
#include "calibration/tFlashTest.h"

namespace qxtest {
namespace {

using nQXVEXOP100::tBaseKDX3FlashEEPROM;

// The Quenta layout cut to its first sections.
class tCutLayout : public nQXVEXOP100::tQuentaFlashCachingStrategy {
public:
    void buildSectionTable(nQXVEXOP100::tCachedSectionTable& sections,
                           nQXVEXOP100::tKDX3EEPROMDeviceSpecificNode& node, nQXVEXOP100::iBaseEEPROM* memory,
                           const nQXVEXORLP100::tDeviceCaps* catalogRecord, nQXHLOG100::tStatus2& status) override {
        tQuentaFlashCachingStrategy::buildSectionTable(sections, node, memory, catalogRecord, status);
        if (sections.size() > kept) sections._erase(kept, sections.size() - kept);
    }
    std::size_t kept = 4;
};

class tFlashRebuiltTableTest : public tFlashTest {
protected:
    // A clean flash over four sections of the small layout, initialised again over its first one alone.
    void rebuildOverOneSection(std::unique_ptr<tFlash>& memory) {
        strategy_ = &layout_;
        loadChip(smallLayout());
        memory = cleanFlash();
        ASSERT_EQ(memory->getSections().size(), 4u);
        layout_.kept = 1;
        nQXHLOG100::tStatus2 status;
        memory->initialize(status);
        ASSERT_EQ(reportOf(status), kClean);
        ASSERT_EQ(memory->getSections().size(), 1u);
    }

    tCutLayout layout_;
};

TEST_F(tFlashRebuiltTableTest, AnImageWriteCommitsOnlyTheSectionsOfTheCurrentTable) {
    std::unique_ptr<tFlash> memory;
    ASSERT_NO_FATAL_FAILURE(rebuildOverOneSection(memory));
    nQXHLOG100::tStatus2 status;

    memory->enableWrites(status);
    const std::vector<std::uint8_t> before = chip().bytes();
    const std::uint64_t programs = chip().programs();
    const std::uint64_t erases = chip().erases();
    // A data byte of what was section 1: no section of the table holds it.
    const std::uint8_t changed = 0x33;
    memory->writeDirect(tBaseKDX3FlashEEPROM::kImageAddress | (kImage1 + 3), 1, &changed, status, 1);
    EXPECT_EQ(reportOf(status), kClean);
    EXPECT_EQ(chip().programs(), programs);
    EXPECT_EQ(chip().erases(), erases);
    EXPECT_EQ(chip().bytes(), before);
    EXPECT_EQ(memory->dirtyCount(), 1u);

    // Section 0 is still committed as before.
    memory->writeDirect(tBaseKDX3FlashEEPROM::kImageAddress | (kImage0 + 3), 1, &changed, status, 1);
    EXPECT_EQ(reportOf(status), kClean);
    EXPECT_NE(chip().programs(), programs);
    memory->close(status);
}

// A commit likewise walks only the current table: a cached change to a byte of what was section 1
// stays dirty and unsent, while one in section 0 is committed.
TEST_F(tFlashRebuiltTableTest, ACommitWalksOnlyTheSectionsOfTheCurrentTable) {
    std::unique_ptr<tFlash> memory;
    ASSERT_NO_FATAL_FAILURE(rebuildOverOneSection(memory));
    nQXHLOG100::tStatus2 status;

    memory->enableWrites(status);
    const std::vector<std::uint8_t> before = chip().bytes();
    const std::uint64_t programs = chip().programs();
    const std::uint8_t changed = 0x33;
    memory->writeCached(kImage1 + 3, 1, &changed, status, 1);
    memory->commit(status);
    EXPECT_EQ(reportOf(status), kClean);
    EXPECT_EQ(chip().programs(), programs);
    EXPECT_EQ(chip().bytes(), before);
    EXPECT_EQ(memory->dirtyCount(), 1u);

    memory->writeCached(kImage0 + 3, 1, &changed, status, 1);
    memory->commit(status);
    EXPECT_EQ(reportOf(status), kClean);
    EXPECT_NE(chip().programs(), programs);
    EXPECT_EQ(memory->dirtyCount(), 1u) << "the byte outside the table stays dirty";
    memory->close(status);
}

}  // namespace
}  // namespace qxtest
