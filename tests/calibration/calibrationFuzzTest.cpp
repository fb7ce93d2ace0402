// Seeded mutations of calibration images (tree words, node sizes, formats, links, keys, region and
// record lengths, counters, CRCs) run through the serial EEPROM's header parse, the custom-user
// defaults check and the flash initialisation. Whatever an image holds: no crash, no access outside
// the chip or its window (the virtual board records any), no allocation above the memory's size,
// documented codes only, and the chip changed only where the checks write: region checksums that
// match the chip's bytes, and default custom-user records.
#include "calibration/tFlashTest.h"

#include "source/qxkavp/kdx3/eeprom/tDrevokKDX3EEPROM.h"
#include "source/qxkavp/kdx3/tDeviceInfoBlock.h"
#include "source/qxkavr/kdx3/cal/nCustomUserInformation.h"

#include "support/serialEEPROMBoard.h"

#include <qx/hw/calibrationImage.h>

#include <algorithm>
#include <random>
#include <set>
#include <sstream>

namespace qxtest {
namespace {

using nQXHLOG100::tStatus2;
using qxhw::tCalibrationImage;

constexpr std::uint32_t kSeed = 0x22C0FFEE;
constexpr int kSerialRounds = 400;
constexpr int kFlashRounds = 300;

// One field of an image a mutation may change.
struct tField {
    std::uint32_t address;
    std::uint32_t width;  // 1, 2 or 4
    enum tKind { kWord, kLink, kSize, kFormat, kKey, kValue, kLength, kCounter, kCrc } kind;
};

class tMutator {
public:
    explicit tMutator(std::uint32_t seed) : random_(seed) {}

    std::uint32_t below(std::uint32_t n) { return n == 0 ? 0 : static_cast<std::uint32_t>(random_() % n); }
    bool oneIn(std::uint32_t n) { return below(n) == 0; }

    // A value of the kinds bad images hold: near the memory's edges, near the small sizes, a key the
    // readers look for, anything.
    std::uint32_t value(const tField& field, std::uint32_t size) {
        static const std::uint32_t kKeys[] = {15, 64, 65, 66, 67, 68, 69, 80, 81, 82, 83, 84, 65600, 0xFFFF};
        const std::uint32_t edges[] = {0,        1,        2,        3,        4,          5,          7,
                                       8,        size - 8, size - 7, size - 4, size - 2,   size - 1,   size,
                                       size + 1, 0xFFFE,   0xFFFF,   0x10000,  0x7FFFFFFF, 0xFFFFFFF8, 0xFFFFFFFF};
        std::uint32_t v = 0;
        switch (field.kind) {
        case tField::kKey:
            v = oneIn(3) ? static_cast<std::uint32_t>(random_()) : kKeys[below(std::size(kKeys))];
            break;
        case tField::kFormat: v = oneIn(4) ? static_cast<std::uint32_t>(random_()) : below(10); break;
        case tField::kLink:
            v = oneIn(2) ? (below(size) & ~3u) | below(4) : static_cast<std::uint32_t>(random_());
            break;
        default:
            v = oneIn(2) ? edges[below(std::size(edges))]
                         : (oneIn(2) ? below(size) : static_cast<std::uint32_t>(random_()));
        }
        return field.width == 4 ? v : v & ((1u << (8 * field.width)) - 1);
    }

    // Changes one to three of the fields, or a byte anywhere.
    void mutate(tCalibrationImage& image, const std::vector<tField>& fields, std::ostringstream& trace) {
        const std::uint32_t size = static_cast<std::uint32_t>(image.size());
        for (std::uint32_t n = 1 + below(3); n-- > 0;) {
            if (oneIn(8)) {
                const std::uint32_t at = below(size);
                const auto byte = static_cast<std::uint8_t>(random_());
                image.putU8(at, byte);
                trace << " byte@" << std::hex << at << "=" << unsigned{byte};
                continue;
            }
            const tField& field = fields[below(static_cast<std::uint32_t>(fields.size()))];
            if (std::uint64_t{field.address} + field.width > size) continue;
            const std::uint32_t v = value(field, size);
            if (field.width == 4) image.putU32(field.address, v);
            else if (field.width == 2) image.putU16(field.address, static_cast<std::uint16_t>(v));
            else image.putU8(field.address, static_cast<std::uint8_t>(v));
            trace << " kind" << field.kind << "@" << std::hex << field.address << "=" << v;
        }
    }

private:
    std::mt19937 random_;
};

// The tree's words and the device-specific node's fields, for a node of format 3 or 4 at node.
void addTreeAndNode(std::vector<tField>& fields, const tCalibrationImage& image, std::uint32_t node, bool tree) {
    if (tree) {
        for (const std::uint32_t word : {12u, 16u, 20u, qxhw::kSelectorAddress})
            fields.push_back({word, 4, tField::kWord});
        fields.push_back({qxhw::kLeadingNodeAddress, 2, tField::kLink});
        fields.push_back({qxhw::kLeadingNodeAddress + 2, 2, tField::kWord});
        fields.push_back({node, 2, tField::kLink});
        fields.push_back({node + 2, 2, tField::kWord});
    }
    const std::uint32_t s = image.u32(node + 4);
    const std::uint32_t width = image.u32(node + 8) == 3 ? 2 : 4;
    fields.push_back({node + 4, 4, tField::kSize});
    fields.push_back({node + 8, 4, tField::kFormat});
    for (std::uint32_t at = node + 12; at + 2 * width <= node + 4 + s; at += 2 * width) {
        fields.push_back({at, width, tField::kKey});
        fields.push_back({at + width, width, tField::kValue});
    }
    fields.push_back({node + 4 + s, 2, tField::kCrc});
}

// Recomputes the node's CRC when its size still fits, so that mutations reach past the CRC check.
void resealNode(tCalibrationImage& image, std::uint32_t node) {
    const std::uint32_t s = image.u32(node + 4);
    if (s >= 4 && std::uint64_t{node} + 4 + s + 2 <= image.size()) image.resealDeviceSpecificNode(node);
}

// Codes the readers document for bad images.
bool documented(std::int32_t code, std::initializer_list<std::int32_t> codes) {
    return code == 0 || std::find(codes.begin(), codes.end(), code) != codes.end();
}

class tCalibrationFuzzTest : public tLeakCheckedTest {};

// The Zenk row on its own bus and on bus kind 4 (the node at address 4, no tree).
inline const nQXVEXORLP100::tBusCaps kBusKind4 = catalog::busOfKind(4);
nQXVEXORLP100::tDeviceCaps zenkOnBusKind4() {
    nQXVEXORLP100::tDeviceCaps row = catalog::zenkRow();
    row.bus = &kBusKind4;
    return row;
}

TEST_F(tCalibrationFuzzTest, SerialEEPROMHeaderParse) {
    static const nQXVEXORLP100::tDeviceCaps kBusKind4Row = zenkOnBusKind4();
    constexpr std::uint32_t kSize = 2048;
    tMutator mutator(kSeed);
    std::set<std::int32_t> seen;
    for (int round = 0; round < kSerialRounds; ++round) {
        const bool fixedNode = round % 4 == 3;
        qxhw::tSerialEEPROMLayout layout;
        layout.fixedNode = fixedNode;
        layout.format = round % 2 == 0 ? 3 : 4;
        layout.regionData[0] = ramp(16, 0x10);
        layout.regionData[1] = ramp(24, 0x40);
        layout.regionData[2] = ramp(12, 0xA0);
        layout.extraKeys = {{16, 0x300}, {17, 0x20}};
        qxhw::tSerialEEPROMImage built = qxhw::buildSerialEEPROMImage(layout);
        std::vector<tField> fields;
        addTreeAndNode(fields, built.image, built.nodeAddress, !fixedNode);
        for (const std::uint32_t p : built.regionAddress) {
            fields.push_back({p, 2, tField::kLength});
            fields.push_back({p + 2 + built.image.u16(p), 2, tField::kCrc});
        }
        // Region 1's checksum erased: the parse writes all three.
        if (round % 3 == 0) built.image.putU16(built.regionAddress[1] + 2 + 24, 0xFFFF);
        std::ostringstream trace;
        trace << "round " << round;
        mutator.mutate(built.image, fields, trace);
        if (mutator.oneIn(2)) resealNode(built.image, built.nodeAddress);
        SCOPED_TRACE(trace.str());

        const nQXVEXORLP100::tDeviceCaps& row = fixedNode ? kBusKind4Row : catalog::zenkRow();
        tSerialEEPROMBoard board(built.image.bytes());
        ASSERT_EQ(board.helperCode, 0);
        nQXVEXOR100::tDeviceInfoBlock info;
        info.caps = &row;
        qxbench::resetLargestAllocationRequest();
        tStatus2 status;
        std::set<std::uint32_t> checksumBytes;
        std::vector<std::pair<std::uint32_t, std::uint32_t>> regions;  // (start, length)
        {
            nQXVEXOP100::tDrevokKDX3EEPROM memory(board.helper.get(), &row, &info, kSize, 0, status);
            memory.readHeader(status);
            tStatus2 fresh;
            const std::uint32_t starts[] = {memory.getRegion0Start(fresh), memory.getRegion1Start(fresh),
                                            memory.getRegion2Start(fresh)};
            const std::uint32_t lengths[] = {memory.getRegion0Length(fresh), memory.getRegion1Length(fresh),
                                             memory.getRegion2Length(fresh)};
            for (int r = 0; r < 3; ++r) {
                regions.emplace_back(starts[r], lengths[r]);
                const std::uint64_t at = std::uint64_t{starts[r]} + lengths[r];
                checksumBytes.insert(static_cast<std::uint32_t>(at));
                checksumBytes.insert(static_cast<std::uint32_t>(at + 1));
            }
        }
        seen.insert(status.getCode());
        EXPECT_TRUE(documented(status.getCode(), {-50007, -50152, -200152, -224600, 200046, 200047, 200054}))
            << reportOf(status);
        EXPECT_LE(qxbench::largestAllocationRequest(), kSize);
        for (const auto& text : qxbench::takeFailures()) ADD_FAILURE() << "platform: " << text;
        // Only checksum bytes change, and a written checksum is the CRC of the region's bytes.
        const std::vector<std::uint8_t>& chip = board.chip.bytes();
        for (std::uint32_t a = 0; a < kSize; ++a) {
            if (chip[a] == built.image.bytes()[a]) continue;
            ASSERT_TRUE(checksumBytes.count(a) != 0) << "byte 0x" << std::hex << a << " changed";
        }
        for (const auto& [start, length] : regions) {
            const std::uint32_t at = start + length;
            if (at + 2 > kSize) continue;
            if (chip[at] == built.image.bytes()[at] && chip[at + 1] == built.image.bytes()[at + 1]) continue;
            EXPECT_EQ(chip[at] | chip[at + 1] << 8, qxhw::calibrationCrc(chip.data() + start, length))
                << "checksum at 0x" << std::hex << at;
        }
    }
    // The mutations reach past the first checks: clean parses, warnings and several errors.
    EXPECT_GE(seen.size(), 5u);
    EXPECT_TRUE(seen.count(0) != 0);
}

class tFlashFuzzTest : public tFlashTest {};

TEST_F(tFlashFuzzTest, CustomUserDefaultsAndFlashInitialisation) {
    const std::uint32_t kSize = kSmallFlash.storageSize;
    strategy_ = &updatable_;
    tMutator mutator(kSeed + 1);
    std::set<std::int32_t> seen;
    const std::vector<std::uint8_t> defaults = qxhw::defaultCustomUserRecord();
    for (int round = 0; round < kFlashRounds; ++round) {
        qxhw::tFlashLayout layout = smallLayout(round % 5 + 1, round % 3 + 1);
        layout.keys.push_back({82, 0xA000});
        layout.keys.push_back({83, 0xB000});
        if (round % 2 == 0) layout.records.push_back({0xA000, ramp(14, 0x30), 3});
        if (round % 4 == 1) layout.records.push_back({0xB000, ramp(14, 0x50), 7});
        tCalibrationImage image = qxhw::buildFlashImage(layout);
        std::vector<tField> fields;
        addTreeAndNode(fields, image, layout.nodeAddress, true);
        std::vector<std::pair<std::uint32_t, std::uint32_t>> records;  // (address, data length)
        for (const qxhw::tFlashRecord& record : layout.records) {
            const auto length = static_cast<std::uint32_t>(record.data.size());
            records.emplace_back(record.address, length);
            fields.push_back({record.address, 2, tField::kLength});
            fields.push_back({record.address + 2 + length, 4, tField::kCounter});
            fields.push_back({record.address + 6 + length, 2, tField::kCrc});
        }
        std::ostringstream trace;
        trace << "round " << round;
        mutator.mutate(image, fields, trace);
        if (mutator.oneIn(2)) resealNode(image, layout.nodeAddress);
        // A counter changed and resealed is a valid record with that counter.
        for (const auto& [address, length] : records) {
            if (mutator.oneIn(3)) image.resealRecord(address, length);
        }
        SCOPED_TRACE(trace.str());
        chip().bytes() = image.bytes();

        qxbench::resetLargestAllocationRequest();
        tStatus2 status;
        {
            auto memory = flash(status, false, &kSmallRow);
            ASSERT_NE(memory, nullptr);
            nQXVEXOP100::nCustomUserInformation::writeDefaults(*memory, &kSmallRow, 0, status);
            memory->initialize(status);
        }
        seen.insert(status.getCode());
        EXPECT_TRUE(documented(status.getCode(), {-50152, -200152, -224600, -50256, 200045, 200055}))
            << reportOf(status);
        EXPECT_LE(qxbench::largestAllocationRequest(), kSize);
        for (const auto& text : qxbench::takeFailures()) ADD_FAILURE() << "platform: " << text;
        // Only default records are written: every changed byte lies in a 22-byte run that now holds
        // the default record.
        const std::vector<std::uint8_t>& now = chip().bytes();
        for (std::uint32_t a = 0; a < kSize; ++a) {
            if (now[a] == image.bytes()[a]) continue;
            bool inDefault = false;
            for (std::uint32_t start = a >= 21 ? a - 21 : 0; start <= a && !inDefault; ++start) {
                inDefault = start + 22 <= kSize && std::equal(defaults.begin(), defaults.end(), now.begin() + start);
            }
            ASSERT_TRUE(inDefault) << "byte 0x" << std::hex << a << " changed";
        }
    }
    EXPECT_GE(seen.size(), 4u);
    EXPECT_TRUE(seen.count(0) != 0);
}

}  // namespace
}  // namespace qxtest
