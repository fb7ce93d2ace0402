// The dual-copy flash memory on the emulated chip: which copy a commit writes and with which
// counter, what it leaves alone, page rewrites of plain flash addresses, read-through of dirty image
// bytes, a load that discards uncommitted bytes, a section past the image that a commit leaves alone,
// and commits cut short by a power loss.
#include "calibration/tFlashTest.h"
#include "support/makeFailed.h"
#include "support/tAllocationFaultWalk.h"

#include <qx/hw/calibrationImage.h>

#include <algorithm>

namespace qxtest {
namespace {

using nQXVEXOP100::tBaseKDX3FlashEEPROM;
constexpr std::uint32_t kImage = tBaseKDX3FlashEEPROM::kImageAddress;

// The chip's driver with the reads of one flash address counted; the read of that address with the
// given count fails with -7. The choice of a section's read copy is open to the tests.
class tFailingReadFlash : public nQXVEXOP100::tSST25SeriesFlashEEPROM {
public:
    using tBaseKDX3FlashEEPROM::chooseReadCopy;
    using tBaseKDX3FlashEEPROM::isRecordValid;
    using tSST25SeriesFlashEEPROM::tSST25SeriesFlashEEPROM;
    std::uint8_t readByte(std::uint32_t address, nQXHLOG100::tStatus2& status) override {
        if (address == watched && status.isNotFatal() && ++reads == failingRead) {
            status.setCode(-7, "qxvexork", "test", 9);
            return 0;
        }
        return tSST25SeriesFlashEEPROM::readByte(address, status);
    }
    std::uint32_t watched = 0xFFFFFFFF;
    std::uint32_t reads = 0;
    std::uint32_t failingRead = 0;
};

class tFlashCommitTest : public tFlashTest {
protected:
    // Changes data byte k of the section whose record starts at the image offset.
    static void change(tFlashTest::tFlash& memory, std::uint32_t imageOffset, std::uint32_t k, std::uint8_t value,
                       nQXHLOG100::tStatus2& status) {
        memory.writeCached(imageOffset + 2 + k, 1, &value, status, 1);
    }
    // The small layout's chip driven by a driver whose reads can fail, initialized.
    std::unique_ptr<tFailingReadFlash> initializedFailingReadFlash(nQXHLOG100::tStatus2& status) {
        loadChip(smallLayout());
        std::unique_ptr<tFailingReadFlash> memory(new (status)
                                                      tFailingReadFlash(&helper(), &kSmallRow, 0, strategy_, status));
        if (memory != nullptr) memory->initialize(status);
        return memory;
    }
    // That flash with data byte 2 of section 1 changed to 0xEE (image byte kImage1 + 4), whose next
    // read of copy A's first data byte (the one its CRC check reads) fails.
    std::unique_ptr<tFailingReadFlash> changedFlashWithCopy1AUnreadable(nQXHLOG100::tStatus2& status) {
        std::unique_ptr<tFailingReadFlash> memory = initializedFailingReadFlash(status);
        if (memory == nullptr) return memory;
        change(*memory, kImage1, 2, 0xEE, status);
        memory->watched = kSection1A + 2;
        memory->reads = 0;
        memory->failingRead = 1;
        return memory;
    }
    void commit(tFlashTest::tFlash& memory, nQXHLOG100::tStatus2& status) {
        memory.enableWrites(status);
        memory.commit(status);
        memory.close(status);
    }

    // One transfer of a case table: cached or direct, read or write, and the report it must give.
    struct tTransferCase {
        const char* name;
        bool write;
        bool cachedTransfer;
        std::uint32_t address;
        std::uint32_t length;
        tReport report;
    };
    static void transfer(tFlashTest::tFlash& memory, const tTransferCase& c, std::uint8_t* buffer,
                         nQXHLOG100::tStatus2& status) {
        if (c.cachedTransfer) {
            if (c.write) memory.writeCached(c.address, c.length, buffer, status, 1);
            else memory.readCached(c.address, c.length, buffer, status, 1);
        } else {
            if (c.write) memory.writeDirect(c.address, c.length, buffer, status, 1);
            else memory.readDirect(c.address, c.length, buffer, status, 1);
        }
    }
};

TEST_F(tFlashCommitTest, ACommitWritesTheOlderCopyWithTheNewerCountPlusOne) {
    loadChip(smallLayout(4, 9));
    const auto copyB = chipRange(kSection0B, kS0 + 8);
    auto memory = cleanFlash();
    nQXHLOG100::tStatus2 status;
    change(*memory, kImage0, 5, 0xEE, status);
    commit(*memory, status);
    EXPECT_EQ(reportOf(status), kClean);
    EXPECT_EQ(memory->dirtyCount(), 0u);

    std::vector<std::uint8_t> expected = ramp(kS0, 0x40);
    expected[5] = 0xEE;
    EXPECT_EQ(chipRange(kSection0A + 2, kS0), expected);
    EXPECT_EQ(chipU32(kSection0A + 2 + kS0), 10u);
    EXPECT_TRUE(chipRecordValid(kSection0A, kS0));
    EXPECT_EQ(chipRange(kSection0B, kS0 + 8), copyB);

    // A new driver over the chip reads copy A now.
    memory.reset();
    memory = cleanFlash();
    EXPECT_EQ(cached(*memory, kImage0 + 2, kS0), expected);
}

// The section's dirty range runs from its first data byte to its last: a change to either alone is
// committed.
TEST_F(tFlashCommitTest, AChangeToOnlyTheFirstOrTheLastDataByteIsCommitted) {
    for (const std::uint32_t k : {0u, kS0 - 1}) {
        SCOPED_TRACE(k);
        loadChip(smallLayout(4, 9));
        auto memory = cleanFlash();
        nQXHLOG100::tStatus2 status;
        change(*memory, kImage0, k, 0xEE, status);
        commit(*memory, status);
        EXPECT_EQ(reportOf(status), kClean);
        EXPECT_EQ(memory->dirtyCount(), 0u);
        std::vector<std::uint8_t> expected = ramp(kS0, 0x40);
        expected[k] = 0xEE;
        EXPECT_EQ(chipRange(kSection0A + 2, kS0), expected);
        EXPECT_EQ(chipU32(kSection0A + 2 + kS0), 10u);
        EXPECT_TRUE(chipRecordValid(kSection0A, kS0));
    }
}

TEST_F(tFlashCommitTest, ChangesOutsideTheDataAloneWriteNothing) {
    loadChip(smallLayout());
    const auto before = chip().bytes();
    auto memory = cleanFlash();
    nQXHLOG100::tStatus2 status;
    const std::uint8_t counter[4] = {1, 2, 3, 4};
    memory->writeCached(kImage0 + 2 + kS0, 4, counter, status, 1);
    const std::uint8_t length[2] = {0x55, 0x55};
    memory->writeCached(kImage1, 2, length, status, 1);
    const std::uint64_t programs = chip().programs();
    const std::uint64_t erases = chip().erases();
    commit(*memory, status);
    EXPECT_EQ(reportOf(status), kClean);
    EXPECT_EQ(chip().programs(), programs);
    EXPECT_EQ(chip().erases(), erases);
    EXPECT_EQ(chip().bytes(), before);
}

// A status that holds the single copy's warning (as after an initialisation that found it invalid)
// restarts only that copy's count: a dual copy written with counter 0 would lose the next copy
// choice to its older copy.
TEST_F(tFlashCommitTest, OnlyTheSingleCopyRestartsItsCountUnderTheInvalidCopyWarning) {
    struct tCase {
        const char* name;
        std::uint32_t imageOffset;
        std::uint32_t copy;  // the copy the commit writes
        std::uint32_t length;
        std::uint32_t counter;  // its new counter
    };
    const tCase cases[] = {
        {"dual copy: base + 1", kImage0, kSection0A, kS0, 10},
        {"single copy: restarts", kImage3, kSection3, kSection3Size, 0},
    };
    for (const std::int32_t warning : {+200045, +200055}) {
        for (const tCase& c : cases) {
            SCOPED_TRACE(c.name);
            loadChip(smallLayout(4, 9));
            auto memory = cleanFlash();
            nQXHLOG100::tStatus2 status;
            status.setCode(warning, "qxvexork", "earlier load", 1);
            change(*memory, c.imageOffset, 1, 0x77, status);
            commit(*memory, status);
            EXPECT_EQ(status.getCode(), warning);
            EXPECT_EQ(chipU32(c.copy + 2 + c.length), c.counter);
            EXPECT_TRUE(chipRecordValid(c.copy, c.length));
            memory.reset();
            memory = cleanFlash();
            EXPECT_EQ(cached(*memory, c.imageOffset + 3, 1), std::vector<std::uint8_t>{0x77});
        }
    }
}

TEST_F(tFlashCommitTest, WhatSharesASectorWithTheNewRecordSurvivesItsErase) {
    // Section 2's copies and the table area all in the sector at 0x5000; copy A (counter 3) is read,
    // so copy B at 0x5100 is written.
    qxhw::tFlashLayout layout = smallLayout();
    constexpr std::uint32_t kSharedB = 0x5100, kSharedTable = 0x5200;
    for (auto& key : layout.keys) {
        if (key.key == 69) key.value = kSharedB;
        if (key.key == 15) key.value = kSharedTable;
    }
    for (auto& record : layout.records) {
        if (record.address == kSection2B) record.address = kSharedB;
        if (record.address == kSection3) record.address = kSharedTable;
    }
    loadChip(layout);
    const auto copyA = chipRange(kSection2A, kSection2Size + 8);
    const auto table = chipRange(kSharedTable, kSection3Size + 8);
    auto memory = cleanFlash();
    nQXHLOG100::tStatus2 status;
    change(*memory, kImage2, 0, 0x99, status);
    commit(*memory, status);
    EXPECT_EQ(reportOf(status), kClean);
    EXPECT_EQ(chipU32(kSharedB + 2 + kSection2Size), 4u);
    EXPECT_TRUE(chipRecordValid(kSharedB, kSection2Size));
    EXPECT_EQ(chipRange(kSection2A, kSection2Size + 8), copyA);
    EXPECT_EQ(chipRange(kSharedTable, kSection3Size + 8), table);
}

TEST_F(tFlashCommitTest, ASectionWhoseCopyKeyIsMissingIsNeverWritten) {
    // Copy B is looked for at 0xFFFF, where the chip is erased: copy A is read.
    rebuildBoard(catalog::quentaRow().eeprom->storageSize);
    qxhw::tFlashLayout layout = smallLayout();
    layout.size = catalog::quentaRow().eeprom->storageSize;
    std::erase_if(layout.keys, [](const qxhw::tCalibrationKey& k) { return k.key == 69; });
    loadChip(layout);
    auto memory = cleanFlash(&kLargeRow);
    const std::uint64_t programs = chip().programs();
    const std::uint64_t erases = chip().erases();
    nQXHLOG100::tStatus2 status;
    change(*memory, kImage2, 0, 0x99, status);
    commit(*memory, status);
    expectReport(status, -50256, kFlashBaseSource, 655);
    EXPECT_EQ(chip().programs(), programs);
    EXPECT_EQ(chip().erases(), erases);
}

// The fixture's layout with one more section, whose record the layout puts at an image offset past
// the image; its copies are those of section 2.
class tPastTheImageStrategy : public nQXVEXOP100::iFlashCachingStrategy {
public:
    tPastTheImageStrategy(nQXVEXOP100::iFlashCachingStrategy& layout, std::uint32_t imageOffset)
        : layout_(layout), imageOffset_(imageOffset) {}
    std::uint32_t imageSize(const nQXVEXORLP100::tDeviceCaps* record, nQXHLOG100::tStatus2& status) override {
        return layout_.imageSize(record, status);
    }
    void buildSectionTable(nQXVEXOP100::tCachedSectionTable& sections,
                           nQXVEXOP100::tKDX3EEPROMDeviceSpecificNode& node, nQXVEXOP100::iBaseEEPROM* memory,
                           const nQXVEXORLP100::tDeviceCaps* record, nQXHLOG100::tStatus2& status) override {
        layout_.buildSectionTable(sections, node, memory, record, status);
        const std::size_t size = sections.size();
        sections._insert(size, 1);
        if (sections.size() == size + 1)
            sections.data()[size] = {imageOffset_, kSection2Size, kSection2A, kSection2B, 1};
    }
    void clearSectionTable(nQXVEXOP100::tCachedSectionTable& sections, nQXHLOG100::tStatus2& status) override {
        layout_.clearSectionTable(sections, status);
    }
    std::uint32_t sectionIndex(std::uint32_t kind, nQXHLOG100::tStatus2& status) override {
        return layout_.sectionIndex(kind, status);
    }

private:
    nQXVEXOP100::iFlashCachingStrategy& layout_;
    std::uint32_t imageOffset_;
};

// The fixture's layout without its last section: the image bytes from kImage3 on belong to none,
// unless a section like section 2 is placed there (at `appended`; 0: none).
class tWithoutLastSectionStrategy : public tPastTheImageStrategy {
public:
    explicit tWithoutLastSectionStrategy(nQXVEXOP100::iFlashCachingStrategy& layout, std::uint32_t appended = 0)
        : tPastTheImageStrategy(layout, appended), layout_(layout), appended_(appended) {}
    void buildSectionTable(nQXVEXOP100::tCachedSectionTable& sections,
                           nQXVEXOP100::tKDX3EEPROMDeviceSpecificNode& node, nQXVEXOP100::iBaseEEPROM* memory,
                           const nQXVEXORLP100::tDeviceCaps* record, nQXHLOG100::tStatus2& status) override {
        if (appended_ != 0) tPastTheImageStrategy::buildSectionTable(sections, node, memory, record, status);
        else layout_.buildSectionTable(sections, node, memory, record, status);
        for (std::size_t i = 0; i < sections.size(); ++i)
            if (sections.data()[i].imageOffset == kImage3) sections._erase(i, 1);
    }

private:
    nQXVEXOP100::iFlashCachingStrategy& layout_;
    std::uint32_t appended_;
};

// The fixture's layout, after which the section table fails to grow without a report of the layout's.
class tSilentGrowthFailureStrategy : public tPastTheImageStrategy {
public:
    explicit tSilentGrowthFailureStrategy(nQXVEXOP100::iFlashCachingStrategy& layout)
        : tPastTheImageStrategy(layout, 0), layout_(layout) {}
    void buildSectionTable(nQXVEXOP100::tCachedSectionTable& sections,
                           nQXVEXOP100::tKDX3EEPROMDeviceSpecificNode& node, nQXVEXOP100::iBaseEEPROM* memory,
                           const nQXVEXORLP100::tDeviceCaps* record, nQXHLOG100::tStatus2& status) override {
        layout_.buildSectionTable(sections, node, memory, record, status);
        qxbench::failNthAllocation(1);
        sections._insert(sections.size(), 0x1000);
        qxbench::clearAllocationFaults();
    }

private:
    nQXVEXOP100::iFlashCachingStrategy& layout_;
};

// A section table that could not grow is the initialisation's own out-of-memory report: no image is
// built from it.
TEST_F(tFlashCommitTest, ASectionTableThatCouldNotGrowIsReportedAtItsLine) {
    loadChip(smallLayout());
    tSilentGrowthFailureStrategy strategy(quenta_);
    strategy_ = &strategy;
    nQXHLOG100::tStatus2 status;
    auto memory = flash(status);
    strategy_ = &quenta_;
    ASSERT_NE(memory, nullptr);
    expectReport(status, -50352, kSST25Source, 152);
    EXPECT_EQ(memory->getImageSize(), 0u);
}

// The initialisation refuses a section whose record lies past the image, after loading the others.
// A commit of that memory finds the section clean, as it holds no image byte, also where its data
// would begin past 32 bits; bytes outside every section's data are dirty meanwhile.
TEST_F(tFlashCommitTest, ASectionPastTheImageIsLeftAlone) {
    loadChip(smallLayout());
    const auto before = chip().bytes();
    for (const std::uint32_t imageOffset : {0x10000u, 0xFFFFFFF0u, 0xFFFFFFFEu, 0xFFFFFFFFu}) {
        SCOPED_TRACE(imageOffset);
        tPastTheImageStrategy strategy(quenta_, imageOffset);
        strategy_ = &strategy;
        nQXHLOG100::tStatus2 refused;
        auto memory = flash(refused);
        strategy_ = &quenta_;
        ASSERT_NE(memory, nullptr);
        expectReport(refused, -50152, kSST25Source, 175);
        nQXHLOG100::tStatus2 status;
        const std::uint8_t counter[4] = {1, 2, 3, 4};
        memory->writeCached(kImage0 + 2 + kS0, 4, counter, status, 1);
        commit(*memory, status);
        EXPECT_EQ(reportOf(status), kClean);
        EXPECT_GT(memory->dirtyCount(), 0u);
        EXPECT_EQ(chip().bytes(), before);
    }
}

// A section whose record begins inside the image but ends past it is refused by the commit once one
// of its bytes inside the image changed: -50152, and its copies on the chip stay as they were.
TEST_F(tFlashCommitTest, ACommitOfASectionReachingPastTheImageIsRefused) {
    loadChip(smallLayout());
    const std::uint32_t straddling = kImage3 + 6;
    tWithoutLastSectionStrategy strategy(quenta_, straddling);
    strategy_ = &strategy;
    nQXHLOG100::tStatus2 refused;
    auto memory = flash(refused);
    strategy_ = &quenta_;
    ASSERT_NE(memory, nullptr);
    expectReport(refused, -50152, kSST25Source, 175);
    const auto copyA = std::vector<std::uint8_t>(chip().bytes().begin() + kSection2A,
                                                 chip().bytes().begin() + kSection2A + kSection2Size + 6);
    nQXHLOG100::tStatus2 status;
    const std::uint8_t value = 0x3C;
    memory->writeCached(straddling + 2, 1, &value, status, 1);
    commit(*memory, status);
    expectReport(status, -50152, kFlashBaseSource, 180);
    EXPECT_EQ(std::vector<std::uint8_t>(chip().bytes().begin() + kSection2A,
                                        chip().bytes().begin() + kSection2A + kSection2Size + 6),
              copyA);
}

TEST_F(tFlashCommitTest, APlainWriteAcrossAPageBoundaryRewritesBothPages) {
    // Page 0 holds the node tree, page 1 starts with section 0's copy A, whose length word (24)
    // the write's last byte keeps.
    loadChip(smallLayout());
    std::vector<std::uint8_t> expected = chip().bytes();
    const std::uint8_t data[3] = {0x11, 0xFF, kS0};
    std::copy(data, data + 3, expected.begin() + 0x0FFE);
    const auto notErased =
        std::count_if(expected.begin(), expected.begin() + 0x2000, [](auto b) { return b != 0xFF; });
    auto memory = cleanFlash();
    const auto image = cached(*memory, 0, memory->getImageSize());
    nQXHLOG100::tStatus2 status;
    memory->enableWrites(status);
    const std::uint64_t programs = chip().programs();
    const std::uint64_t erases = chip().erases();
    memory->writeDirect(0x0FFE, 3, data, status, 1);
    memory->close(status);
    EXPECT_EQ(reportOf(status), kClean);
    EXPECT_EQ(chip().erases() - erases, 2u);
    // Every byte of both pages that is not 0xFF is programmed back, and only those.
    EXPECT_EQ(chip().programs() - programs, static_cast<std::uint64_t>(notErased));
    EXPECT_EQ(chip().bytes(), expected);
    // The node tree and the copy survive: a new driver loads the same image.
    memory.reset();
    memory = cleanFlash();
    EXPECT_EQ(cached(*memory, 0, memory->getImageSize()), image);
}

TEST_F(tFlashCommitTest, RangesEndAtTheImageAndTheFlash) {
    loadChip(smallLayout());
    auto memory = cleanFlash();
    const std::uint32_t imageSize = memory->getImageSize();
    const std::uint32_t flashSize = memory->getFlashSize();
    const tTransferCase cases[] = {
        {"cached read to the end", false, true, imageSize - 4, 4, kClean},
        {"cached read past the end", false, true, imageSize - 4, 5, {-50152, kFlashBaseSource, 295}},
        {"cached read of a wrapping range", false, true, 8, 0xFFFFFFFC, {-50152, kFlashBaseSource, 295}},
        {"cached write past the end", true, true, imageSize, 1, {-50152, kFlashBaseSource, 330}},
        {"image read past the end", false, false, kImage | (imageSize - 1), 2, {-50152, kFlashBaseSource, 99}},
        {"image write past the end", true, false, kImage | imageSize, 1, {-50152, kFlashBaseSource, 180}},
        {"flash read to the end", false, false, flashSize - 4, 4, kClean},
        {"flash read past the end", false, false, flashSize - 4, 5, {-50152, kFlashBaseSource, 136}},
        {"flash write past the end", true, false, flashSize - 1, 2, {-50152, kFlashBaseSource, 212}},
    };
    for (const tTransferCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::uint8_t> buffer(16, 0);
        nQXHLOG100::tStatus2 status;
        const std::uint64_t transactions = chip().transactions();
        transfer(*memory, c, buffer.data(), status);
        EXPECT_EQ(reportOf(status), c.report);
        if (!(c.report == kClean)) {
            EXPECT_EQ(chip().transactions(), transactions);
        }
    }
    EXPECT_EQ(memory->dirtyCount(), 0u);
}

TEST_F(tFlashCommitTest, BytesToMoveWithoutABufferAreRefusedAndNoneAreFine) {
    loadChip(smallLayout());
    auto memory = cleanFlash();
    const tTransferCase cases[] = {
        {"cached read", false, true, 8, 4, {-50152, kFlashBaseSource, 295}},
        {"cached write", true, true, 8, 4, {-50152, kFlashBaseSource, 330}},
        {"image read", false, false, kImage | 8, 4, {-50152, kFlashBaseSource, 99}},
        {"image write", true, false, kImage | 8, 4, {-50152, kFlashBaseSource, 180}},
        {"flash read", false, false, 8, 4, {-50152, kFlashBaseSource, 136}},
        {"flash write", true, false, 8, 4, {-50152, kFlashBaseSource, 212}},
        {"empty cached read", false, true, 8, 0, kClean},
        {"empty image write", true, false, kImage | 8, 0, kClean},
        {"empty flash read", false, false, 8, 0, kClean},
    };
    for (const tTransferCase& c : cases) {
        SCOPED_TRACE(c.name);
        nQXHLOG100::tStatus2 status;
        const std::uint64_t transactions = chip().transactions();
        transfer(*memory, c, nullptr, status);
        EXPECT_EQ(reportOf(status), c.report);
        EXPECT_EQ(chip().transactions(), transactions);
    }
    EXPECT_EQ(memory->dirtyCount(), 0u);
}

TEST_F(tFlashCommitTest, ADirectImageReadDropsAnUncommittedChangeAndACachedOneKeepsIt) {
    loadChip(smallLayout());
    auto memory = cleanFlash();
    nQXHLOG100::tStatus2 status;
    change(*memory, kImage1, 2, 0xEE, status);
    EXPECT_EQ(cached(*memory, kImage1 + 4, 1), std::vector<std::uint8_t>{0xEE});
    std::uint8_t direct = 0;
    memory->readDirect(kImage | (kImage1 + 4), 1, &direct, status, 1);
    EXPECT_EQ(reportOf(status), kClean);
    // Copy B (counter 2) holds the section's newest record: 0xA0 + 2 at data byte 2.
    EXPECT_EQ(direct, 0xA2);
    EXPECT_FALSE(memory->isDirty(kImage1 + 4));
    EXPECT_EQ(cached(*memory, kImage1 + 4, 1), std::vector<std::uint8_t>{0xA2});
}

// A changed image byte outside every section has no flash copy to read back: a direct image read
// answers the change, leaves its mark and reads nothing from the chip.
TEST_F(tFlashCommitTest, ADirectImageReadKeepsAChangeOutsideEverySection) {
    loadChip(smallLayout());
    tWithoutLastSectionStrategy strategy(quenta_);
    strategy_ = &strategy;
    auto memory = cleanFlash();
    strategy_ = &quenta_;
    nQXHLOG100::tStatus2 status;
    const std::uint32_t unowned = kImage3 + 4;
    const std::uint8_t value = 0x77;
    memory->writeCached(unowned, 1, &value, status, 1);
    ASSERT_TRUE(memory->isDirty(unowned));
    const std::uint64_t before = chip().transactions();
    std::uint8_t direct = 0;
    memory->readDirect(kImage | unowned, 1, &direct, status, 1);
    EXPECT_EQ(reportOf(status), kClean);
    EXPECT_EQ(direct, value);
    EXPECT_TRUE(memory->isDirty(unowned));
    EXPECT_EQ(chip().transactions(), before);
}

// A direct image read brings back the dirty bytes of its range only: the byte after it keeps its
// change and its mark, and the buffer past the length is not written.
TEST_F(tFlashCommitTest, ADirectImageReadBringsBackOnlyItsRange) {
    loadChip(smallLayout());
    auto memory = cleanFlash();
    nQXHLOG100::tStatus2 status;
    change(*memory, kImage1, 2, 0xEE, status);
    change(*memory, kImage1, 3, 0xED, status);
    std::uint8_t buffer[2] = {0x11, 0x5A};
    memory->readDirect(kImage | (kImage1 + 4), 1, buffer, status, 1);
    EXPECT_EQ(reportOf(status), kClean);
    EXPECT_EQ(buffer[0], 0xA2);
    EXPECT_EQ(buffer[1], 0x5A);
    EXPECT_FALSE(memory->isDirty(kImage1 + 4));
    EXPECT_TRUE(memory->isDirty(kImage1 + 5));
    EXPECT_EQ(cached(*memory, kImage1 + 5, 1), std::vector<std::uint8_t>{0xED});
}

// A read-through whose flash read fails stops at that byte: nothing reaches the buffer, and the
// bytes of the range stay dirty.
TEST_F(tFlashCommitTest, AReadThroughStopsAtAFailingFlashRead) {
    nQXHLOG100::tStatus2 status;
    std::unique_ptr<tFailingReadFlash> memory = initializedFailingReadFlash(status);
    ASSERT_NE(memory, nullptr);
    ASSERT_EQ(reportOf(status), kClean);
    // Data byte 2 of section 1 in copy B, the newest: read while the copies are checked, then as the
    // read-through's own read, the last one of a run.
    memory->watched = kSection1B + 4;
    const auto readThrough = [&](std::uint8_t* buffer, nQXHLOG100::tStatus2& s) {
        change(*memory, kImage1, 2, 0xEE, s);
        change(*memory, kImage1, 3, 0xED, s);
        memory->reads = 0;
        memory->readDirect(kImage | (kImage1 + 4), 2, buffer, s, 1);
    };
    std::uint8_t clean[2] = {};
    readThrough(clean, status);
    ASSERT_EQ(reportOf(status), kClean);
    EXPECT_EQ(clean[0], 0xA2);
    EXPECT_EQ(clean[1], 0xA3);

    memory->failingRead = memory->reads;
    std::uint8_t buffer[2] = {0x11, 0x22};
    nQXHLOG100::tStatus2 failed;
    readThrough(buffer, failed);
    EXPECT_EQ(reportOf(failed), (tReport{-7, "test", 9}));
    EXPECT_EQ(buffer[0], 0x11);
    EXPECT_EQ(buffer[1], 0x22);
    EXPECT_TRUE(memory->isDirty(kImage1 + 4));
    EXPECT_TRUE(memory->isDirty(kImage1 + 5));
}

// The read copy of a section is the newest valid one; when its copies cannot be read no copy is chosen:
// address 0 with the read's error.
TEST_F(tFlashCommitTest, ACopyThatCannotBeReadLeavesNoReadCopyChosen) {
    nQXHLOG100::tStatus2 status;
    std::unique_ptr<tFailingReadFlash> memory = initializedFailingReadFlash(status);
    ASSERT_NE(memory, nullptr);
    ASSERT_EQ(reportOf(status), kClean);
    const nQXVEXOP100::tCachedSection* section = nullptr;
    const auto& sections = memory->getSections();
    for (std::size_t i = 0; i < sections.size(); ++i) {
        if (sections.data()[i].copyA == kSection1A) section = &sections.data()[i];
    }
    ASSERT_NE(section, nullptr);
    EXPECT_EQ(memory->chooseReadCopy(*section, status), kSection1B);
    EXPECT_EQ(reportOf(status), kClean);
    for (const std::uint32_t copy : {kSection1A, kSection1B}) {
        SCOPED_TRACE(copy);
        memory->watched = copy + 2;  // the first data byte: the length word is not read again
        memory->reads = 0;
        memory->failingRead = 1;
        nQXHLOG100::tStatus2 failed;
        EXPECT_EQ(memory->chooseReadCopy(*section, failed), 0u);
        EXPECT_EQ(reportOf(failed), (tReport{-7, "test", 9}));
    }
}

// A load brings every dirty image byte back from the copy that holds the section's newest record:
// uncommitted changes in two sections are discarded, the bytes around them keep their values,
// nothing is left to commit, and nothing is written to the chip.
TEST_F(tFlashCommitTest, ALoadDiscardsTheUncommittedChangesOfEverySection) {
    loadChip(smallLayout());
    auto memory = cleanFlash();
    nQXHLOG100::tStatus2 status;
    const auto section1 = cached(*memory, kImage1 + 2, kS0);
    const auto section2 = cached(*memory, kImage2 + 2, kSection2Size);
    change(*memory, kImage1, 2, 0xEE, status);
    change(*memory, kImage2, 5, 0xDD, status);
    change(*memory, kImage2, 6, 0xDC, status);
    ASSERT_EQ(reportOf(status), kClean);
    EXPECT_EQ(memory->dirtyCount(), 3u);
    EXPECT_EQ(cached(*memory, kImage2 + 7, 2), (std::vector<std::uint8_t>{0xDD, 0xDC}));
    const std::uint64_t programs = chip().programs();
    memory->load(status);
    EXPECT_EQ(reportOf(status), kClean);
    EXPECT_EQ(memory->dirtyCount(), 0u);
    // Section 1 from copy B (counter 2): 0xA0 + k; section 2 from copy A (counter 3): 0x01 + k.
    EXPECT_EQ(cached(*memory, kImage1 + 2, kS0), section1);
    EXPECT_EQ(section1[2], 0xA2);
    EXPECT_EQ(cached(*memory, kImage2 + 2, kSection2Size), section2);
    EXPECT_EQ(section2[5], 0x06);
    memory->enableWrites(status);
    memory->commit(status);
    memory->close(status);
    EXPECT_EQ(reportOf(status), kClean);
    EXPECT_EQ(chip().programs(), programs);
}

// A read that fails ends the load at once: the changed bytes after it keep their values and stay
// dirty. The flash fails the second read of one address (the first is the copy's CRC check).
TEST_F(tFlashCommitTest, ALoadStopsAtAFailedRead) {
    loadChip(smallLayout());
    nQXHLOG100::tStatus2 status;
    std::unique_ptr<tFailingReadFlash> memory(
        new (status) tFailingReadFlash(board_->helper.get(), &kSmallRow, 0u, strategy_, status));
    ASSERT_NE(memory, nullptr);
    memory->initialize(status);
    change(*memory, kImage2, 5, 0xDD, status);
    change(*memory, kImage2, 6, 0xDC, status);
    ASSERT_EQ(reportOf(status), kClean);
    // Section 2 reads copy A (counter 3): data byte 5 fails.
    memory->watched = kSection2A + 2 + 5;
    memory->failingRead = 2;
    memory->load(status);
    EXPECT_EQ(status.getCode(), -7);
    EXPECT_EQ(memory->dirtyCount(), 2u);
    EXPECT_EQ(cached(*memory, kImage2 + 2 + 6, 1), std::vector<std::uint8_t>{0xDC});
}

// A load whose section's copies cannot be read stops before it touches the image: the changed byte
// keeps its value and stays dirty.
TEST_F(tFlashCommitTest, ALoadWhoseCopyChoiceFailsKeepsTheChangedByte) {
    nQXHLOG100::tStatus2 status;
    std::unique_ptr<tFailingReadFlash> memory = changedFlashWithCopy1AUnreadable(status);
    ASSERT_NE(memory, nullptr);
    ASSERT_EQ(reportOf(status), kClean);
    nQXHLOG100::tStatus2 failed;
    memory->load(failed);
    EXPECT_EQ(reportOf(failed), (tReport{-7, "test", 9}));
    EXPECT_TRUE(memory->isDirty(kImage1 + 4));
    EXPECT_EQ(cached(*memory, kImage1 + 4, 1), std::vector<std::uint8_t>{0xEE});
}

// A read-through whose section's copies cannot be read stops before it touches the image: the
// changed byte keeps its value and stays dirty.
TEST_F(tFlashCommitTest, AReadThroughWhoseCopyChoiceFailsKeepsTheChangedByte) {
    nQXHLOG100::tStatus2 status;
    std::unique_ptr<tFailingReadFlash> memory = changedFlashWithCopy1AUnreadable(status);
    ASSERT_NE(memory, nullptr);
    ASSERT_EQ(reportOf(status), kClean);
    std::uint8_t buffer = 0x11;
    nQXHLOG100::tStatus2 failed;
    memory->readDirect(kImage | (kImage1 + 4), 1, &buffer, failed, 1);
    EXPECT_EQ(reportOf(failed), (tReport{-7, "test", 9}));
    EXPECT_EQ(buffer, 0x11);
    EXPECT_TRUE(memory->isDirty(kImage1 + 4));
    EXPECT_EQ(cached(*memory, kImage1 + 4, 1), std::vector<std::uint8_t>{0xEE});
}

// A record header whose counter cannot be read is no header: the caller's length and counter stay.
TEST_F(tFlashCommitTest, ARecordHeaderWhoseCounterCannotBeReadLeavesLengthAndCounter) {
    nQXHLOG100::tStatus2 status;
    std::unique_ptr<tFailingReadFlash> memory = initializedFailingReadFlash(status);
    ASSERT_NE(memory, nullptr);
    std::uint32_t length = 0;
    std::uint32_t counter = 0;
    EXPECT_TRUE(memory->readRecordHeader(kSection1A, length, counter, status));
    EXPECT_EQ(reportOf(status), kClean);
    EXPECT_EQ(length, kS0);
    EXPECT_EQ(counter, 1u);
    // The counter's first byte: read once by the CRC check, then as the counter.
    memory->watched = kSection1A + 2 + kS0;
    memory->reads = 0;
    memory->failingRead = 2;
    length = 7;
    counter = 8;
    nQXHLOG100::tStatus2 failed;
    EXPECT_FALSE(memory->readRecordHeader(kSection1A, length, counter, failed));
    EXPECT_EQ(reportOf(failed), (tReport{-7, "test", 9}));
    EXPECT_EQ(length, 7u);
    EXPECT_EQ(counter, 8u);
}

// A record whose bytes find no buffer for their CRC check is no header: the failed allocation is
// reported at its line and the caller's length and counter stay.
TEST_F(tFlashCommitTest, ARecordCheckWithoutABufferIsReportedAtItsLine) {
    nQXHLOG100::tStatus2 status;
    std::unique_ptr<tFailingReadFlash> memory = initializedFailingReadFlash(status);
    ASSERT_NE(memory, nullptr);
    ASSERT_EQ(reportOf(status), kClean);
    std::uint32_t length = 7;
    std::uint32_t counter = 8;
    nQXHLOG100::tStatus2 failed;
    qxbench::failNthAllocation(1);
    EXPECT_FALSE(memory->readRecordHeader(kSection1A, length, counter, failed));
    qxbench::clearAllocationFaults();
    expectReport(failed, -50352, kFlashBaseSource, 512);
    EXPECT_EQ(length, 7u);
    EXPECT_EQ(counter, 8u);
}

// A record check handed an error reads nothing and finds no valid record, even where the chip holds
// one; the caller's error stays.
TEST_F(tFlashCommitTest, ARecordCheckHandedAnErrorFindsNoValidRecord) {
    nQXHLOG100::tStatus2 status;
    std::unique_ptr<tFailingReadFlash> memory = initializedFailingReadFlash(status);
    ASSERT_NE(memory, nullptr);
    ASSERT_EQ(reportOf(status), kClean);
    EXPECT_TRUE(memory->isRecordValid(kSection1A, kS0, status));
    EXPECT_EQ(reportOf(status), kClean);
    nQXHLOG100::tStatus2 failed;
    makeFailed(failed);
    EXPECT_FALSE(memory->isRecordValid(kSection1A, kS0, failed));
    EXPECT_EQ(failed.getCode(), kIncomingError);
}

// A page rewrite, of a plain write or of a commit, that finds no page buffer is reported at its line
// before it erases anything: the chip stays as it was.
TEST_F(tFlashCommitTest, APageRewriteWithoutABufferIsReportedAtItsLineAndLeavesTheChip) {
    const tReport noBuffer{-50352, kFlashBaseSource, 221};
    loadChip(smallLayout());
    const auto before = chip().bytes();
    {
        SCOPED_TRACE("plain write");
        auto memory = cleanFlash();
        nQXHLOG100::tStatus2 status;
        memory->enableWrites(status);
        const std::uint8_t data[2] = {0x11, 0x22};
        qxbench::failNthAllocation(1);
        memory->writeDirect(0x0FFF, 2, data, status, 1);
        qxbench::clearAllocationFaults();
        EXPECT_EQ(reportOf(status), noBuffer);
        EXPECT_EQ(chip().bytes(), before);
        nQXHLOG100::tStatus2 closing;
        memory->close(closing);
    }
    SCOPED_TRACE("commit");
    bool seen = false;
    for (tAllocationFaultWalk walk; !seen && walk.next();) {
        SCOPED_TRACE(walk.step());
        qxbench::clearAllocationFaults();
        loadChip(smallLayout());
        auto memory = cleanFlash();
        nQXHLOG100::tStatus2 status;
        change(*memory, kImage0, 5, 0xEE, status);
        memory->enableWrites(status);
        qxbench::failNthAllocation(walk.step());
        memory->commit(status);
        if (!walk.struck()) break;
        if (reportOf(status) == noBuffer) {
            seen = true;
            EXPECT_EQ(chip().bytes(), before);
        }
        nQXHLOG100::tStatus2 closing;
        memory->close(closing);
    }
    EXPECT_TRUE(seen) << "no failed allocation of the commit was its page buffer";
}

// An image write, direct or cached, whose dirty set cannot grow stops at that byte: the byte the set
// could not take and the bytes after it keep the flash's values, and nothing is marked or committed.
TEST_F(tFlashCommitTest, AnImageWriteWhoseDirtySetCannotGrowStopsAtThatByte) {
    loadChip(smallLayout());
    for (const bool direct : {true, false}) {
        SCOPED_TRACE(direct ? "direct" : "cached");
        auto memory = cleanFlash();
        const auto before = cached(*memory, kImage1 + 4, 2);
        const std::uint8_t data[2] = {static_cast<std::uint8_t>(~before[0]), static_cast<std::uint8_t>(~before[1])};
        nQXHLOG100::tStatus2 status;
        memory->enableWrites(status);
        const std::uint64_t programs = chip().programs();
        qxbench::failNthAllocation(1);
        if (direct) {
            memory->writeDirect(kImage | (kImage1 + 4), 2, data, status, 1);
        } else {
            memory->writeCached(kImage1 + 4, 2, data, status, 1);
        }
        qxbench::clearAllocationFaults();
        expectReport(status, -50352, kFlashBaseSource, 0);
        EXPECT_EQ(cached(*memory, kImage1 + 4, 2), before);
        EXPECT_EQ(memory->dirtyCount(), 0u);
        EXPECT_EQ(chip().programs(), programs);
        nQXHLOG100::tStatus2 closing;
        memory->close(closing);
    }
}

// A cached read handed an error leaves the caller's buffer as it is, simulated memory or not.
TEST_F(tFlashCommitTest, ACachedReadHandedAnErrorLeavesTheBuffer) {
    loadChip(smallLayout());
    for (const std::uint32_t simulated : {0u, 1u}) {
        SCOPED_TRACE(simulated);
        nQXHLOG100::tStatus2 status;
        auto memory = flash(status, true, &kSmallRow, simulated);
        ASSERT_EQ(reportOf(status), kClean);
        std::uint8_t buffer[2] = {0x11, 0x22};
        nQXHLOG100::tStatus2 failed;
        makeFailed(failed);
        memory->readCached(kImage1 + 2, 2, buffer, failed, 1);
        EXPECT_EQ(buffer[0], 0x11);
        EXPECT_EQ(buffer[1], 0x22);
        EXPECT_EQ(reportOf(failed), (tReport{kIncomingError, "test", 1}));
    }
}

TEST_F(tFlashCommitTest, AnImageWriteCommitsOnlyTheSectionsItChanged) {
    loadChip(smallLayout());
    auto memory = cleanFlash();
    nQXHLOG100::tStatus2 status;
    memory->enableWrites(status);
    const std::uint64_t programs = chip().programs();
    // The same bytes as the image holds mark nothing and commit nothing.
    const auto same = cached(*memory, kImage1 + 2, 4);
    memory->writeDirect(kImage | (kImage1 + 2), 4, same.data(), status, 1);
    EXPECT_EQ(chip().programs(), programs);
    EXPECT_EQ(memory->dirtyCount(), 0u);
    const std::uint8_t changed = 0x33;
    memory->writeDirect(kImage | (kImage1 + 3), 1, &changed, status, 1);
    EXPECT_EQ(reportOf(status), kClean);
    // Section 1 read copy B (counter 2): copy A now holds the record with counter 3.
    EXPECT_EQ(chipU32(kSection1A + 2 + kS0), 3u);
    EXPECT_EQ(chip().bytes()[kSection1A + 3], 0x33);
    EXPECT_EQ(memory->dirtyCount(), 0u);
    memory->close(status);
}

// An image write commits every section its range touches, even by one byte at the record's edge: a
// cached change pending in that section is written with it. The written bytes equal the image's, so
// the pending change is the only one.
TEST_F(tFlashCommitTest, AnImageWriteTouchingARecordAtItsEdgeCommitsThatSection) {
    struct tCase {
        const char* name;
        std::uint32_t pendingImage;  // the record the cached change lies in
        std::uint32_t pendingCopy;   // the copy its commit writes (the older one)
        std::uint32_t offset;
        std::uint32_t length;
    };
    const tCase cases[] = {
        {"a record's first byte alone", kImage1, kSection1A, kImage1, 1},
        {"a range ending on a record's first byte", kImage1, kSection1A, kImage1 - 1, 2},
        {"a range starting on a record's last byte", kImage0, kSection0A, kImage1 - 1, 2},
    };
    for (const tCase& c : cases) {
        SCOPED_TRACE(c.name);
        loadChip(smallLayout());
        auto memory = cleanFlash();
        nQXHLOG100::tStatus2 status;
        memory->enableWrites(status);
        change(*memory, c.pendingImage, 3, 0xEE, status);
        const auto same = cached(*memory, c.offset, c.length);
        memory->writeDirect(kImage | c.offset, c.length, same.data(), status, 1);
        EXPECT_EQ(reportOf(status), kClean);
        EXPECT_EQ(memory->dirtyCount(), 0u);
        EXPECT_EQ(chip().bytes()[c.pendingCopy + 2 + 3], 0xEE);
        EXPECT_TRUE(chipRecordValid(c.pendingCopy, kS0));
        memory->close(status);
    }
}

// ---- Power loss ----

class tFlashPowerLossTest : public tFlashCommitTest {
protected:
    // Initialises a driver over the chip, changes three data bytes of section 0 and commits, the
    // power cut after the given number of programs and erases; returns how many the commit made.
    std::uint64_t commitWithCutAfter(std::uint64_t changes) {
        auto memory = cleanFlash();
        nQXHLOG100::tStatus2 status;
        for (std::uint32_t k : {0u, 11u, 23u})
            change(*memory, kImage0, k, 0xE0 + static_cast<std::uint8_t>(k), status);
        memory->enableWrites(status);
        const std::uint64_t before = chip().programs() + chip().erases();
        chip().cutPowerAfter(changes);
        memory->commit(status);
        const std::uint64_t made = chip().programs() + chip().erases() - before;
        memory->close(status);
        memory.reset();
        chip().restorePower();
        return made;
    }
};

TEST_F(tFlashPowerLossTest, ACommitCutAtAnyPointLeavesTheOldOrTheNewRecord) {
    loadChip(smallLayout(4, 9));
    const std::vector<std::uint8_t> baseline = chip().bytes();
    const std::vector<std::uint8_t> oldData = ramp(kS0, 0x40);
    std::vector<std::uint8_t> newData = oldData;
    newData[0] = 0xE0;
    newData[11] = 0xEB;
    newData[23] = 0xF7;

    const std::uint64_t total = commitWithCutAfter(qxhw::tSpiFlash::kNever);
    // One erase, the record's 30 bytes and its CRC.
    ASSERT_EQ(total, 1u + kS0 + 6 + 2);
    for (std::uint64_t n = 0; n <= total; ++n) {
        SCOPED_TRACE(n);
        chip().bytes() = baseline;
        commitWithCutAfter(n);
        nQXHLOG100::tStatus2 status;
        auto memory = flash(status);
        ASSERT_EQ(reportOf(status), kClean);
        const auto data = cached(*memory, kImage0 + 2, kS0);
        const auto counter = cached(*memory, kImage0 + 2 + kS0, 1);
        if (n < total) {
            EXPECT_EQ(data, oldData);
            EXPECT_EQ(counter[0], 9);
        } else {
            EXPECT_EQ(data, newData);
            EXPECT_EQ(counter[0], 10);
        }
    }
}

// The small layout's row with a table area of a single byte.
nQXVEXORLP100::tCalibrationCaps oneByteTableCalibration() {
    nQXVEXORLP100::tCalibrationCaps calibration = smallCalibration();
    calibration.tableAreaSize = 1;
    return calibration;
}
const nQXVEXORLP100::tCalibrationCaps kOneByteTableCalibration = oneByteTableCalibration();
nQXVEXORLP100::tDeviceCaps oneByteTableRow() {
    nQXVEXORLP100::tDeviceCaps row = kSmallRow;
    row.calibration = &kOneByteTableCalibration;
    return row;
}
const nQXVEXORLP100::tDeviceCaps kOneByteTableRow = oneByteTableRow();

// The table area's record holds one data byte; changing it makes the section dirty like any other,
// and the commit writes the single copy with it.
TEST_F(tFlashCommitTest, AChangeToASectionsOnlyDataByteIsCommitted) {
    qxhw::tFlashLayout layout = smallLayout();
    for (auto& record : layout.records) {
        if (record.address == kSection3) record.data = {0xC0};
    }
    loadChip(layout);
    auto memory = cleanFlash(&kOneByteTableRow);
    ASSERT_EQ(cached(*memory, kImage3, 2), (std::vector<std::uint8_t>{1, 0}));
    nQXHLOG100::tStatus2 status;
    change(*memory, kImage3, 0, 0x5D, status);
    commit(*memory, status);
    EXPECT_EQ(reportOf(status), kClean);
    EXPECT_EQ(memory->dirtyCount(), 0u);
    EXPECT_EQ(chipRange(kSection3 + 2, 1), std::vector<std::uint8_t>{0x5D});
    EXPECT_TRUE(chipRecordValid(kSection3, 1));

    memory.reset();
    memory = cleanFlash(&kOneByteTableRow);
    EXPECT_EQ(cached(*memory, kImage3 + 2, 1), std::vector<std::uint8_t>{0x5D});
}

// Copy A of a dual-copy section looked for at 0xFFFF (its key missing): the load takes copy B, and a
// commit of a change to the section is refused before the chip is touched.
TEST_F(tFlashCommitTest, ASectionWhoseFirstCopyKeyIsMissingIsNeverWritten) {
    rebuildBoard(catalog::quentaRow().eeprom->storageSize);
    qxhw::tFlashLayout layout = smallLayout();
    layout.size = catalog::quentaRow().eeprom->storageSize;
    std::erase_if(layout.keys, [](const qxhw::tCalibrationKey& k) { return k.key == 68; });
    loadChip(layout);
    auto memory = cleanFlash(&kLargeRow);
    EXPECT_EQ(cached(*memory, kImage2 + 2, 2), ramp(2, 0x81));
    const auto before = chip().bytes();
    nQXHLOG100::tStatus2 status;
    change(*memory, kImage2, 0, 0x99, status);
    commit(*memory, status);
    expectReport(status, -50256, kFlashBaseSource, 655);
    EXPECT_EQ(chip().bytes(), before);
}

// A direct image read of bytes nobody changed answers the image as loaded and sends nothing to the
// chip; only a changed byte of the range is read back from the flash.
TEST_F(tFlashCommitTest, ADirectImageReadOfUnchangedBytesLeavesTheChipAlone) {
    loadChip(smallLayout());
    auto memory = cleanFlash();
    nQXHLOG100::tStatus2 status;
    const std::uint64_t before = chip().transactions();
    std::uint8_t bytes[4] = {};
    memory->readDirect(kImage | (kImage1 + 2), 4, bytes, status, 1);
    EXPECT_EQ(reportOf(status), kClean);
    EXPECT_EQ(std::vector<std::uint8_t>(bytes, bytes + 4), ramp(4, 0xA0));
    EXPECT_EQ(chip().transactions(), before);

    change(*memory, kImage1, 3, 0xEE, status);
    memory->readDirect(kImage | (kImage1 + 2), 4, bytes, status, 1);
    EXPECT_EQ(reportOf(status), kClean);
    EXPECT_EQ(std::vector<std::uint8_t>(bytes, bytes + 4), ramp(4, 0xA0));
    EXPECT_GT(chip().transactions(), before);
    EXPECT_EQ(memory->dirtyCount(), 0u);
}

// A simulated flash answers a direct read of the flash, and a cached read of the image, with zeros,
// down to a single byte.
TEST_F(tFlashCommitTest, ASimulatedFlashReadsZerosEvenForOneByte) {
    loadChip(smallLayout());
    nQXHLOG100::tStatus2 status;
    auto memory = flash(status, true, &kSmallRow, 1);
    ASSERT_EQ(reportOf(status), kClean);
    for (const bool cached : {false, true}) {
        for (const std::uint32_t length : {1u, 2u}) {
            SCOPED_TRACE(::testing::Message() << (cached ? "cached " : "direct ") << length);
            std::uint8_t buffer[2] = {0x11, 0x22};
            if (cached) memory->readCached(kImage1 + 2, length, buffer, status, 1);
            else memory->readDirect(kImage1 + 2, length, buffer, status, 1);
            EXPECT_EQ(reportOf(status), kClean);
            EXPECT_EQ(buffer[0], 0);
            EXPECT_EQ(buffer[1], length == 2 ? 0 : 0x22);
        }
    }
}

}  // namespace
}  // namespace qxtest
