// The SST25 flash driver on the emulated chip: which copy its initialisation loads, the SPI traffic
// of its device operations and access states, the busy wait, and the simulated device.
#include "calibration/tFlashTest.h"
#include "support/makeFailed.h"
#include "support/tAllocationFaultWalk.h"

#include <qx/bench/clock.h>

#include <algorithm>
#include <set>

namespace qxtest {
namespace {

using nQXVEXOP100::tBaseKDX3FlashEEPROM;
using tTransaction = qxhw::tSpiFlash::tTransaction;

class tSST25InitializationTest : public tFlashTest {};

struct tCopyCase {
    const char* name;
    std::uint32_t counterA;  // 0: copy erased
    std::uint32_t counterB;
    bool corruptA;
    bool corruptB;
    std::uint8_t firstData;  // first data byte of the copy loaded: 0x10 copy A, 0x40 copy B
    std::uint32_t counter;   // the counter the image holds
    tReport report;
};

TEST_F(tSST25InitializationTest, TheImageHoldsTheNewestValidCopyOfEachSection) {
    const tCopyCase cases[] = {
        {"B newer", 4, 9, false, false, 0x40, 9, kClean},
        {"A newer", 9, 4, false, false, 0x10, 9, kClean},
        {"a tie goes to B", 7, 7, false, false, 0x40, 7, kClean},
        {"only A valid", 3, 0, false, false, 0x10, 3, kClean},
        {"only B valid", 0, 5, false, false, 0x40, 5, kClean},
        {"newer B corrupt", 4, 9, false, true, 0x10, 4, kClean},
        {"both invalid", 4, 9, true, true, 0, 0, {-200152, kFlashBaseSource, 567}},
    };
    for (const tCopyCase& c : cases) {
        SCOPED_TRACE(c.name);
        loadChip(smallLayout(c.counterA, c.counterB));
        if (c.corruptA) corruptRecord(kSection0A);
        if (c.corruptB) corruptRecord(kSection0B);
        nQXHLOG100::tStatus2 status;
        auto memory = flash(status);
        EXPECT_EQ(reportOf(status), c.report);
        if (c.report == kClean) {
            EXPECT_EQ(cached(*memory, kImage0 + 2, kS0), ramp(kS0, c.firstData));
            const auto counter = cached(*memory, kImage0 + 2 + kS0, 4);
            EXPECT_EQ(counter[0] | counter[1] << 8 | counter[2] << 16 | counter[3] << 24, c.counter);
            EXPECT_EQ(memory->getState(), tBaseKDX3FlashEEPROM::kClosed);
        } else {
            // A failed initialisation skips the close.
            EXPECT_EQ(memory->getState(), tBaseKDX3FlashEEPROM::kReading);
        }
    }
}

TEST_F(tSST25InitializationTest, AnInvalidTableAreaWarnsAndTakesItsLengthFromTheTable) {
    qxhw::tFlashLayout layout = smallLayout();
    layout.records.back().data.resize(4);  // the single copy is stored 4 bytes long: CRC mismatch for 10
    loadChip(layout);
    nQXHLOG100::tStatus2 status;
    auto memory = flash(status);
    expectReport(status, +200055, kSST25Source, 166);
    EXPECT_EQ(cached(*memory, kImage3, 2), (std::vector<std::uint8_t>{kSection3Size, 0}));
    EXPECT_TRUE(memory->isDirty(kImage3));
    EXPECT_TRUE(memory->isDirty(kImage3 + 1));
    EXPECT_FALSE(memory->isDirty(kImage3 + 2));
    // The rest of the record as the flash holds it.
    EXPECT_EQ(cached(*memory, kImage3 + 2, kSection3Size), chipRange(kSection3 + 2, kSection3Size));
    // The other sections are loaded as usual.
    EXPECT_EQ(cached(*memory, kImage2 + 2, kSection2Size), ramp(kSection2Size, 0x01));
}

// A table area of 512 bytes or more: both bytes of the length the table gives land in the image.
TEST_F(tSST25InitializationTest, AnInvalidLongTableAreaTakesBothLengthBytesFromTheTable) {
    constexpr std::uint32_t kLongTableArea = 0x234;
    static constexpr nQXVEXORLP100::tCalibrationCaps kLongCalibration{{}, 8, kLongTableArea, 0, 2, {}, 0, 0};
    nQXVEXORLP100::tDeviceCaps row = kSmallRow;
    row.calibration = &kLongCalibration;
    qxhw::tFlashLayout layout = smallLayout();
    layout.records.back().data = ramp(4, 0xC0);  // stored 4 bytes long: the copy is invalid
    loadChip(layout);
    nQXHLOG100::tStatus2 status;
    auto memory = flash(status, true, &row);
    expectReport(status, +200055, kSST25Source, 166);
    EXPECT_EQ(cached(*memory, kImage3, 2), (std::vector<std::uint8_t>{0x34, 0x02}));
    EXPECT_EQ(cached(*memory, kImage3 + 2, kLongTableArea), chipRange(kSection3 + 2, kLongTableArea));
}

// Each failed allocation of an initialisation is reported; the image's own at line 402, after which the
// memory keeps no image; the device-specific node's under the driver's source.
TEST_F(tSST25InitializationTest, AnImageThatCannotBeAllocatedIsReportedAtItsLine) {
    loadChip(smallLayout());
    bool imageFailed = false;
    std::set<std::uint32_t> driverLines;
    for (tAllocationFaultWalk walk; walk.next();) {
        SCOPED_TRACE(walk.step());
        qxbench::clearAllocationFaults();
        nQXHLOG100::tStatus2 status;
        auto memory = flash(status, false);
        ASSERT_EQ(reportOf(status), kClean);
        qxbench::failNthAllocation(walk.step());
        memory->initialize(status);
        if (!walk.struck()) break;
        EXPECT_EQ(status.getCode(), -50352);
        if (reportOf(status).file == kSST25Source) driverLines.insert(reportOf(status).line);
        if (reportOf(status) == tReport{-50352, kFlashBaseSource, 402}) {
            imageFailed = true;
            EXPECT_EQ(memory->getImageSize(), 0u);
        }
    }
    EXPECT_TRUE(imageFailed);
    EXPECT_EQ(driverLines, (std::set<std::uint32_t>{131}));
}

TEST_F(tSST25InitializationTest, ADriverWithoutMemoryIsReportedAtItsLine) {
    nQXHLOG100::tStatus2 status;
    qxbench::failNthAllocation(1);
    auto memory = flash(status, false);
    qxbench::clearAllocationFaults();
    EXPECT_EQ(memory, nullptr);
    expectReport(status, -50352, kSST25Source, 60);
}

TEST_F(tSST25InitializationTest, AreaKeysAreKeptAndAMissingOneIsReported) {
    qxhw::tFlashLayout layout = smallLayout();
    loadChip(layout);
    auto memory = cleanFlash();
    nQXHLOG100::tStatus2 status;
    EXPECT_EQ(memory->getAreaAddress(status), 0x100u);
    EXPECT_EQ(memory->getAreaSize(status), 0x80u);
    EXPECT_EQ(reportOf(status), kClean);
    EXPECT_EQ(memory->getKey84Value(), 0xFFFFu);
    // An incoming error: both answer 0 and leave it as it stands.
    nQXHLOG100::tStatus2 failed;
    failed.setCode(-1, "qxvexork", "earlier", 1);
    EXPECT_EQ(memory->getAreaAddress(failed), 0u);
    EXPECT_EQ(memory->getAreaSize(failed), 0u);
    EXPECT_EQ(reportOf(failed), (tReport{-1, "earlier", 1}));
    memory.reset();

    // A table without the key: its getter answers 0 and reports at its own line; the other answers on.
    const tReport unsupported202{-50256, kSST25Source, 202}, unsupported215{-50256, kSST25Source, 215};
    struct {
        std::uint32_t key;
        std::uint32_t address;
        tReport addressReport;
        std::uint32_t size;
        tReport sizeReport;
    } const missing[] = {{80, 0, unsupported202, 0x80, kClean}, {81, 0x100, kClean, 0, unsupported215}};
    for (const auto& m : missing) {
        SCOPED_TRACE(m.key);
        qxhw::tFlashLayout without = layout;
        without.keys.erase(
            std::remove_if(without.keys.begin(), without.keys.end(), [&](auto& k) { return k.key == m.key; }),
            without.keys.end());
        loadChip(without);
        memory = cleanFlash();
        nQXHLOG100::tStatus2 address;
        EXPECT_EQ(memory->getAreaAddress(address), m.address);
        EXPECT_EQ(reportOf(address), m.addressReport);
        nQXHLOG100::tStatus2 size;
        EXPECT_EQ(memory->getAreaSize(size), m.size);
        EXPECT_EQ(reportOf(size), m.sizeReport);
        memory.reset();
    }
}

// Key 84, where the table has it, is kept as it stands.
TEST_F(tSST25InitializationTest, Key84IsKept) {
    qxhw::tFlashLayout layout = smallLayout();
    layout.keys.push_back({84, 0x5A3C});
    layout.keys.push_back({85, 0x1111});
    loadChip(layout);
    auto memory = cleanFlash();
    EXPECT_EQ(memory->getKey84Value(), 0x5A3Cu);
}

TEST_F(tSST25InitializationTest, ASimulatedMemoryMakesNoTrafficAndZeroesItsImage) {
    qxbench::startAccessLog();
    nQXHLOG100::tStatus2 status;
    auto memory = flash(status, true, &kSmallRow, 1);
    EXPECT_TRUE(qxbench::stopAccessLog().empty());
    EXPECT_EQ(reportOf(status), kClean);
    EXPECT_EQ(chip().transactions(), 0u);
    EXPECT_EQ(memory->getImageSize(), 2 * kS0 + kSection3Size + 54);
    EXPECT_EQ(memory->getSections().size(), 0u);
    std::vector<std::uint8_t> bytes(4, 0xEE);
    memory->readDirect(0x1000, 4, bytes.data(), status, 1);
    EXPECT_EQ(bytes, std::vector<std::uint8_t>(4, 0));
    // Its flash ends where a real one would.
    const std::uint32_t end = memory->getFlashSize();
    bytes.assign(4, 0xEE);
    memory->readDirect(end - 4, 4, bytes.data(), status, 1);
    EXPECT_EQ(reportOf(status), kClean);
    EXPECT_EQ(bytes, std::vector<std::uint8_t>(4, 0));
    bytes.assign(4, 0xEE);
    memory->readDirect(end - 3, 4, bytes.data(), status, 1);
    expectReport(status, -50152, kFlashBaseSource, 136);
    EXPECT_EQ(bytes, std::vector<std::uint8_t>(4, 0xEE));
    nQXHLOG100::tStatus2 written;
    memory->writeDirect(end, 1, bytes.data(), written, 1);
    expectReport(written, -50152, kFlashBaseSource, 212);
}

// A simulated memory that writes: its erases and plain writes reach nothing and report nothing, and
// an image write leaves nothing dirty.
TEST_F(tSST25InitializationTest, ASimulatedMemoryErasesAndWritesNothing) {
    nQXHLOG100::tStatus2 status;
    auto memory = flash(status, true, &kSmallRow, 1);
    memory->enableWrites(status);
    ASSERT_EQ(memory->getState(), tBaseKDX3FlashEEPROM::kWriting);
    const std::uint8_t data[2] = {0x12, 0x34};
    qxbench::startAccessLog();
    memory->eraseSector(0x3000, status);
    memory->writeDirect(0x3000, 2, data, status, 1);
    memory->writeDirect(tBaseKDX3FlashEEPROM::kImageAddress | 4, 2, data, status, 1);
    EXPECT_TRUE(qxbench::stopAccessLog().empty());
    EXPECT_EQ(reportOf(status), kClean);
    EXPECT_EQ(memory->dirtyCount(), 0u);
    EXPECT_EQ(chip().transactions(), 0u);
}

// Without a caching strategy there is no image to build: the initialisation is refused at its line
// before it reads the chip.
TEST_F(tSST25InitializationTest, WithoutACachingStrategyNothingIsInitialized) {
    loadChip(smallLayout());
    strategy_ = nullptr;
    nQXHLOG100::tStatus2 status;
    auto memory = flash(status, false);
    ASSERT_EQ(reportOf(status), kClean);
    const std::uint64_t before = chip().transactions();
    memory->initialize(status);
    expectReport(status, -50004, kSST25Source, 140);
    EXPECT_EQ(chip().transactions(), before);
    EXPECT_EQ(memory->getImageSize(), 0u);
    EXPECT_EQ(memory->getSections().size(), 0u);
}

// The set-up asks for its window with no lower bound: over a page region from the BAR's first byte
// the bridge is told to put the 4 KB window at offset 0, the region's first page. (That window then
// covers the bridge's own registers, so the rest of the set-up goes astray and what the emulated chip
// complains of is dropped: only the placement is checked.)
TEST_F(tSST25InitializationTest, TheWindowIsPlacedAtTheRegionsFirstPage) {
    std::vector<qxbench::tAccess> log;
    std::uintptr_t window = 0;
    {
        tSpiFlashBoard board(kSmallFlash.storageSize, tSpiFlashBoard::kBarSize, {}, 0);
        ASSERT_EQ(board.helperCode, 0);
        window = reinterpret_cast<std::uintptr_t>(board.bar.base()) + qxhw::tConfigPorts::kWindowRegisters;
        qxbench::startAccessLog();
        nQXHLOG100::tStatus2 status;
        std::unique_ptr<tFlash> memory(new (status) tFlash(board.helper.get(), &kSmallRow, 0, strategy_, status));
        log = qxbench::stopAccessLog();
    }
    qxbench::takeFailures();
    const auto placed = std::find_if(log.begin(), log.end(), [&](const qxbench::tAccess& a) {
        return a.kind == qxbench::tAccess::kWrite && a.address == window;
    });
    ASSERT_NE(placed, log.end());
    EXPECT_EQ(placed->value, qxhw::tConfigPorts::kWindowEnabled | 12u);
}

TEST_F(tSST25InitializationTest, WithoutAWindowThePortGoesBackAndNothingReachesTheChip) {
    // A page region of 2 KB holds no 4 KB window.
    rebuildBoard(kSmallFlash.storageSize, tFlashBoard::kRegionStart + 0x800);
    loadChip(smallLayout());
    nQXHLOG100::tStatus2 status;
    auto memory = flash(status, false);
    expectReportFrom(status, -50150, "qxkdx3/configPort/tConfigPortHelper");
    // Everything the driver is asked afterwards refuses without an access.
    nQXHLOG100::tStatus2 initialize, enable, read;
    memory->initialize(initialize);
    memory->enableWrites(enable);
    EXPECT_EQ(memory->readByte(0x1000, read), 0);
    for (const auto* later : {&initialize, &enable, &read}) expectReport(*later, -50004, kSST25Source, 276);
    EXPECT_EQ(chip().transactions(), 0u);
    // Port 0 is free again.
    nQXHLOG100::tStatus2 reserve;
    EXPECT_NE(helper().reserveSPIPort(0, 0, reserve), nullptr);
    EXPECT_EQ(reportOf(reserve), kClean);
    helper().releasePort(0, reserve);
}

// ---- Traffic of the device operations ----

class tSST25TrafficTest : public tFlashTest {
protected:
    void SetUp() override {
        tFlashTest::SetUp();
        loadChip(smallLayout());
    }
    // Writes of the window's target register.
    std::vector<std::uint64_t> retargets(const std::vector<qxbench::tAccess>& log) {
        std::vector<std::uint64_t> values;
        const auto target = reinterpret_cast<std::uintptr_t>(bar().base()) + qxhw::tConfigPorts::kTargetRegisters;
        for (const auto& a : log) {
            if (a.kind == qxbench::tAccess::kWrite && a.address == target) values.push_back(a.value);
        }
        return values;
    }
};

TEST_F(tSST25TrafficTest, ReadingAcrossAPageBoundaryRetargetsTheWindowOnce) {
    auto memory = cleanFlash();
    nQXHLOG100::tStatus2 status;
    memory->readByte(0x0FFE, status);  // the window still shows page 0
    qxbench::startAccessLog();
    EXPECT_EQ(memory->readByte(0x0FFF, status), chip().bytes()[0x0FFF]);
    EXPECT_EQ(memory->readByte(0x1000, status), chip().bytes()[0x1000]);
    EXPECT_EQ(memory->readByte(0x1001, status), chip().bytes()[0x1001]);
    EXPECT_EQ(retargets(qxbench::stopAccessLog()), (std::vector<std::uint64_t>{0x1000}));
    EXPECT_EQ(reportOf(status), kClean);
}

// A read whose page the window cannot be aimed at (the bridge no longer has the window enabled) answers
// 0 and sends the chip nothing.
TEST_F(tSST25TrafficTest, AReadWhoseWindowCannotBeAimedAnswersZeroAndSendsNothing) {
    auto memory = cleanFlash();
    nQXHLOG100::tStatus2 status;
    memory->readByte(0x0FFE, status);  // the window shows page 0, the read command is set
    ASSERT_EQ(reportOf(status), kClean);
    const std::uint32_t window = bar().peek32(qxhw::tConfigPorts::kWindowRegisters);
    bar().poke32(qxhw::tConfigPorts::kWindowRegisters, window & ~qxhw::tConfigPorts::kWindowEnabled);
    chip().startLog();
    EXPECT_EQ(memory->readByte(0x1000, status), 0);
    EXPECT_TRUE(chip().stopLog().empty());
    expectReportFrom(status, -50150, "qxkdx3/configPort/tConfigPortHelper");
    bar().poke32(qxhw::tConfigPorts::kWindowRegisters, window);
}

// An open handed an error leaves the memory closed.
TEST_F(tSST25TrafficTest, AnOpenHandedAnErrorLeavesTheMemoryClosed) {
    auto memory = cleanFlash();
    ASSERT_EQ(memory->getState(), tBaseKDX3FlashEEPROM::kClosed);
    nQXHLOG100::tStatus2 failed;
    makeFailed(failed);
    memory->open(failed);
    EXPECT_EQ(memory->getState(), tBaseKDX3FlashEEPROM::kClosed);
    EXPECT_EQ(reportOf(failed), (tReport{kIncomingError, "test", 1}));
}

TEST_F(tSST25TrafficTest, ProgrammingOrErasingWhileNotWritingSendsNothing) {
    auto memory = cleanFlash();
    for (const bool open : {false, true}) {
        SCOPED_TRACE(open ? "reading" : "closed");
        nQXHLOG100::tStatus2 status;
        if (open) memory->open(status);
        chip().startLog();
        memory->programByte(0x8000, 0x12, status);
        expectReport(status, -50150, kSST25Source, 483);
        nQXHLOG100::tStatus2 erase;
        memory->eraseSector(0x8000, erase);
        expectReport(erase, -50150, kSST25Source, 525);
        EXPECT_TRUE(chip().stopLog().empty());
    }
}

TEST_F(tSST25TrafficTest, WritesLiftTheBlockProtectionAndClosingRestoresIt) {
    auto memory = cleanFlash();
    EXPECT_EQ(chip().statusRegister(), qxhw::tSpiFlash::kProtectionBits);
    nQXHLOG100::tStatus2 status;
    chip().startLog();
    memory->open(status);
    memory->close(status);  // closing while reading sends nothing
    EXPECT_TRUE(chip().stopLog().empty());

    chip().startLog();
    memory->enableWrites(status);
    EXPECT_EQ(chip().stopLog(), (std::vector<tTransaction>{{true, 0x50, 0, 0}, {true, 0x01, 0, 0x00}}));
    EXPECT_EQ(chip().statusRegister(), 0);
    memory->open(status);
    EXPECT_EQ(memory->getState(), tBaseKDX3FlashEEPROM::kWriting);

    chip().startLog();
    memory->programByte(0x8001, 0x5A, status);
    EXPECT_EQ(chip().stopLog(), (std::vector<tTransaction>{{true, 0x06, 0, 0},
                                                           {true, 0x02, 0x8001, 0x5A},
                                                           {false, 0x05, 0, 0},
                                                           {false, 0x05, 0, 0},
                                                           {false, 0x03, 0x8001, 0x5A}}));
    // A close handed an error does nothing: the memory still writes, its protection still lifted.
    nQXHLOG100::tStatus2 failed;
    makeFailed(failed);
    chip().startLog();
    memory->close(failed);
    EXPECT_TRUE(chip().stopLog().empty());
    EXPECT_EQ(memory->getState(), tBaseKDX3FlashEEPROM::kWriting);
    chip().startLog();
    memory->close(status);
    EXPECT_EQ(chip().stopLog(), (std::vector<tTransaction>{{true, 0x50, 0, 0}, {true, 0x01, 0, 0x1C}}));
    EXPECT_EQ(chip().statusRegister(), qxhw::tSpiFlash::kProtectionBits);
    EXPECT_EQ(reportOf(status), kClean);
}

// A memory deleted while writing closes first: the block protection is back on the chip.
TEST_F(tSST25TrafficTest, DeletingAWritingMemoryRestoresTheBlockProtection) {
    auto memory = cleanFlash();
    nQXHLOG100::tStatus2 status;
    memory->enableWrites(status);
    ASSERT_EQ(chip().statusRegister(), 0);
    chip().startLog();
    memory.reset();
    EXPECT_EQ(chip().stopLog(), (std::vector<tTransaction>{{true, 0x50, 0, 0}, {true, 0x01, 0, 0x1C}}));
    EXPECT_EQ(chip().statusRegister(), qxhw::tSpiFlash::kProtectionBits);
    EXPECT_EQ(reportOf(status), kClean);
}

// The port as the bridge sees it: the set-up writes the bus timing and the read and write modes (their
// bit counts left to each command); an erase aims the window at the sector's page and runs write
// enable and the erase at the window's first byte, then polls the status there.
TEST_F(tSST25TrafficTest, SetUpAndEraseProgramThePortAsAGoldenLog) {
    // The bridge holds the opposite of every bit the set-up writes, so that each field shows.
    qxhw::tConfigPortContents contents;
    contents.ports[0][0] = ~0x14044410u;
    contents.ports[0][1] = ~0x00008008u;
    contents.ports[0][2] = ~0x00008008u;
    rebuildBoard(kSmallFlash.storageSize, tFlashBoard::kBarSize, contents);
    loadChip(smallLayout());
    using tKind = qxbench::tAccess::tKind;
    struct tEntry {
        tKind kind;
        std::uint32_t offset;
        std::uint8_t width;
        std::uint64_t value;
        bool operator==(const tEntry&) const = default;
    };
    const auto base = reinterpret_cast<std::uintptr_t>(bar().base());
    // Port 0's window and target registers, its four registers, and the window's first bytes.
    auto ours = [&](std::uint32_t offset) {
        return offset == qxhw::tConfigPorts::kWindowRegisters || offset == qxhw::tConfigPorts::kTargetRegisters ||
               (offset >= qxhw::tConfigPorts::kPortBlocks && offset < qxhw::tConfigPorts::kPortBlocks + 16) ||
               (offset >= tFlashBoard::kRegionStart && offset < tFlashBoard::kRegionStart + 0x10);
    };
    auto seen = [&](const std::vector<qxbench::tAccess>& log) {
        std::vector<tEntry> entries;
        for (const auto& a : log) {
            if (a.address < base || a.address >= base + tFlashBoard::kBarSize) continue;
            const auto offset = static_cast<std::uint32_t>(a.address - base);
            if (ours(offset)) entries.push_back({a.kind, offset, a.width, a.value});
        }
        return entries;
    };
    constexpr std::uint32_t kWindow = tFlashBoard::kRegionStart;
    const std::vector<tEntry> setUp = {
        // The 4 KB window at the region's start, then the bus timing (bit 30 kept) and the two modes
        // (their address and data bit counts kept).
        {tKind::kWrite, 0xC0, 4, kWindow | 0x80 | 12}, {tKind::kRead, 0xC0, 4, kWindow | 0x80 | 12},
        {tKind::kWrite, 0x580, 4, 0x54044410},         {tKind::kWrite, 0x584, 4, 0x7F3F8008},
        {tKind::kWrite, 0x588, 4, 0x7F3F8008},
    };
    const std::vector<tEntry> erase = {
        // The sector's page as target, write enable (no address, no data), the erase (24 address bits).
        {tKind::kRead, 0xC0, 4, kWindow | 0x80 | 12},
        {tKind::kWrite, 0xE0, 4, 0x3000},
        {tKind::kWrite, 0x58C, 4, 0x00030006},
        {tKind::kWrite, 0x588, 4, 0x00008008},
        {tKind::kWrite, kWindow, 1, 0},
        {tKind::kWrite, 0x58C, 4, 0x00030020},
        {tKind::kWrite, 0x588, 4, 0x00188008},
        {tKind::kWrite, kWindow, 1, 0},
        // Reading the status register (8 data bits): one poll, and the read after the wait.
        {tKind::kWrite, 0x58C, 4, 0x00050020},
        {tKind::kWrite, 0x584, 4, 0x08008008},
        {tKind::kRead, kWindow, 1, 0},
        {tKind::kRead, kWindow, 1, 0},
    };
    qxbench::startAccessLog();
    nQXHLOG100::tStatus2 status;
    auto memory = flash(status, false);
    EXPECT_EQ(seen(qxbench::stopAccessLog()), setUp);
    memory->enableWrites(status);
    qxbench::startAccessLog();
    memory->eraseSector(0x3000, status);
    EXPECT_EQ(seen(qxbench::stopAccessLog()), erase);
    EXPECT_EQ(reportOf(status), kClean);
}

TEST_F(tSST25TrafficTest, AChipThatStaysBusyEndsTheWaitAfter450Milliseconds) {
    auto memory = cleanFlash();
    nQXHLOG100::tStatus2 status;
    memory->enableWrites(status);
    chip().setBusyPolls(qxhw::iPortDevice::kForever);
    qxbench::setWasteStep(1000000);
    const std::uint64_t start = qxbench::clockNanoseconds();
    memory->eraseSector(0x8000, status);
    const std::uint64_t waited = qxbench::clockNanoseconds() - start;
    expectReport(status, -50152, kSST25Source, 464);
    EXPECT_GE(waited, 450000000u);
    EXPECT_LT(waited, 470000000u);
    qxbench::setWasteStep(1000);
}

TEST_F(tSST25TrafficTest, AByteThatReadsBackDifferentlyIsReported) {
    auto memory = cleanFlash();
    nQXHLOG100::tStatus2 status;
    memory->enableWrites(status);
    // 0x0F over a byte holding 0xF0: the chip can only clear bits, so it reads back 0x00.
    chip().bytes()[0x8002] = 0xF0;
    memory->programByte(0x8002, 0x0F, status);
    expectReport(status, -200152, kSST25Source, 506);
    EXPECT_EQ(chip().bytes()[0x8002], 0x00);
}

TEST_F(tSST25TrafficTest, AChipThatRefusesTheProgramIsCaughtByTheReadBack) {
    auto memory = cleanFlash();
    nQXHLOG100::tStatus2 status;
    memory->enableWrites(status);
    struct tCase {
        const char* name;
        std::uint8_t protection;  // status-register bits 2-4
        std::uint32_t address;
        bool lands;
    };
    // Level 6 protects the top half of the 64 KiB chip.
    const tCase cases[] = {
        {"whole array protected", 0x1C, 0x0100, false},
        {"top half protected, address above", 0x18, 0x8000, false},
        {"top half protected, address below", 0x18, 0x7FF0, true},
    };
    for (const tCase& c : cases) {
        SCOPED_TRACE(c.name);
        chip().setStatusRegister(c.protection);
        const std::uint64_t refused = chip().refused();
        nQXHLOG100::tStatus2 program;
        memory->programByte(c.address, 0x00, program);
        EXPECT_EQ(chip().refused() - refused, c.lands ? 0u : 1u);
        EXPECT_EQ(chip().bytes()[c.address], c.lands ? 0x00 : 0xFF);
        if (c.lands) {
            EXPECT_EQ(reportOf(program), kClean);
        } else {
            expectReport(program, -200152, kSST25Source, 506);
        }
    }
    chip().setStatusRegister(0);
    memory->close(status);
}

// The chip's driver with a close that, once it has run, fails with -7.
class tFailingCloseFlash : public nQXVEXOP100::tSST25SeriesFlashEEPROM {
public:
    using tSST25SeriesFlashEEPROM::tSST25SeriesFlashEEPROM;
    void close(nQXHLOG100::tStatus2& status) override {
        const bool runs = status.isNotFatal();
        tSST25SeriesFlashEEPROM::close(status);
        if (runs) status.setCode(-7, "qxvexork", "test", 9);
    }
};

// An initialisation ends with the close after the sections are loaded: what that close reports is
// the initialisation's report, the image loaded all the same.
TEST_F(tSST25InitializationTest, WhatTheLastCloseReportsEndsTheInitialisation) {
    loadChip(smallLayout());
    nQXHLOG100::tStatus2 status;
    tFailingCloseFlash memory(&helper(), &kSmallRow, 0, strategy_, status);
    ASSERT_EQ(reportOf(status), kClean);
    memory.initialize(status);
    EXPECT_EQ(reportOf(status), (tReport{-7, "test", 9}));
    EXPECT_EQ(memory.getState(), tBaseKDX3FlashEEPROM::kClosed);
    EXPECT_EQ(cached(memory, kImage0 + 2, kS0), ramp(kS0, 0x40));
}

// Without a catalog record, or with one that has no storage record, the flash is empty: not a byte of
// it reads.
TEST_F(tSST25InitializationTest, WithoutAStorageRecordTheFlashHoldsNoByte) {
    const nQXVEXORLP100::tDeviceCaps withoutStorage = smallRow(nullptr);
    for (const nQXVEXORLP100::tDeviceCaps* row :
         {static_cast<const nQXVEXORLP100::tDeviceCaps*>(nullptr), &withoutStorage}) {
        SCOPED_TRACE(row == nullptr ? "no record" : "no storage record");
        nQXHLOG100::tStatus2 status;
        auto memory = flash(status, false, row, 1);
        ASSERT_EQ(reportOf(status), kClean);
        EXPECT_EQ(memory->getMemorySize(), 0u);
        std::uint8_t byte = 0xEE;
        memory->readDirect(0, 1, &byte, status, 1);
        expectReport(status, -50152, kFlashBaseSource, 136);
        EXPECT_EQ(byte, 0xEE);
    }
}

}  // namespace
}  // namespace qxtest
