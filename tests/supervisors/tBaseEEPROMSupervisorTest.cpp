// The EEPROM supervisor's commands over a real facade: every code with valid, short and null blocks,
// the size checks, the state word, the settings check and the class's registration.
#include "eepromSupervisorFixture.h"

#include "source/qxkavr/settings/tCalPWMSettings.h"
#include "source/qxkavr/settings/tEEPROMSettings.h"

#include "support/tAllocationFaultWalk.h"
#include "support/tLoadedModuleTest.h"
#include "support/tReport.h"

#include <qx/vux/tClass.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <set>
#include <string>

namespace {

using namespace qxtest;
using nQXVEXOR100::tBaseEEPROMSupervisor;
using tTransfer = tRecordingEEPROM::tTransfer;
using tBytes = std::vector<std::uint8_t>;
using W = tEEPROMWorld;

// Expected reports hold a code, a source name and a place number, and the tests compare all three.
// Five of the reports below share two codes between them in such a way that the code alone would
// not tell which check refused a block.
constexpr const char* kSupervisor = "source/qxkavr/eeprom/tBaseEEPROMSupervisor";
constexpr const char* kHelper = "qxkavr/tParameterBlockValidateHelper";
// Given for a missing block, input or output alike. When both are missing the answer is the same,
// so the tests do not depend on which of the two is looked at first.
const tReport kNullBlock{-50004, kHelper, 30};
// Raised while single words are read or written and the block runs out. A word output may
// therefore already hold the words that fitted before the failure.
const tReport kBlockEnd{-50150, kHelper, 61};
// Raised when a length named in the input does not fit the bytes a block holds. It comes before
// any byte is copied, so an output block is still untouched.
const tReport kPastBlock{-50150, kSupervisor, 600};
// A calibration-item header of 26 bytes ends here. One of 27 or 35 bytes gets past this check and
// then fails with kBlockEnd, because the complete header takes 36.
const tReport kShortHeader{-50150, kSupervisor, 620};
const tReport kUnknownCommand{-50150, kSupervisor, 761};
// The answer to any code, served or not, while the supervisor has no facade. It wins over
// kUnknownCommand.
const tReport kNoFacade{-50004, kSupervisor, 143};

// Takes the head by value, so the caller's vector stays as it was and a temporary can be extended
// in place.
tBytes with(tBytes head, const tBytes& tail) {
    head.insert(head.end(), tail.begin(), tail.end());
    return head;
}
// The expected content of a range nobody has written. The whole pattern is kept in one vector
// because both iterators must come from the same one; address + length must not exceed its size.
tBytes patternAt(std::uint32_t address, std::uint32_t length) {
    const tBytes all = patternedMemory();
    return {all.begin() + address, all.begin() + address + length};
}

// What one command does with valid blocks: its input, the size of its output, what must follow,
// and the refusal when the input or the output is one byte short.
struct tCommandCase {
    // Also collected by OnlyTheServedCodesAreCommands, so a row added to the table removes its
    // code from those expected to be refused.
    std::uint32_t code;
    std::optional<tBytes> in;        // no value: the command takes no input block
    std::optional<std::size_t> out;  // no value: no output block
    // Looked at only if the command has an input block; rows without one hold a clean report as
    // filler. The same goes for shortOut and the output block.
    tReport shortIn;
    tReport shortOut;
    // Run after the command with the world and the output bytes. It stays empty in rows added for
    // codes that are no commands, and calling it there would throw.
    std::function<void(W&, const tBytes& out)> effect;
};

// Builds the table the command tests share. Each call makes new rows, so a test may add its own
// without affecting the others. The helpers return lambdas that capture by value, since the
// effects run long after the helpers' arguments are gone.
std::vector<tCommandCase> commandCases() {
    const tBytes data4{0x11, 0x22, 0x33, 0x44};
    const tBytes data8{1, 2, 3, 4, 5, 6, 7, 8};
    // Expects one transfer of the given kind and the bytes in place. Command 264 with address 40
    // and four data bytes must leave exactly {'w', 40, 4}; its twin 265 differs only in the kind
    // 'W'.
    auto written = [](std::uint32_t address, tBytes bytes, char kind) {
        return [=](W& w, const tBytes&) {
            // Comparing the whole list also catches a second transfer or one split in two.
            EXPECT_EQ(w.memory.transfers, (std::vector<tTransfer>{{kind, address, std::uint32_t(bytes.size())}}));
            EXPECT_EQ(tBytes(w.memory.bytes().begin() + address, w.memory.bytes().begin() + address + bytes.size()),
                      bytes);
        };
    };
    // The memory has not been written in these cases, so the output must equal the starting
    // pattern at the same address.
    auto readInto = [](std::uint32_t address, char kind, std::uint32_t length) {
        return [=](W& w, const tBytes& out) {
            EXPECT_EQ(w.memory.transfers, (std::vector<tTransfer>{{kind, address, length}}));
            EXPECT_EQ(out, patternAt(address, length));
        };
    };
    // Compares the complete output, so the number of words must match the block size: two values
    // for the 8 bytes of command 257.
    auto outWords = [](std::vector<std::uint32_t> values) {
        return [=](W&, const tBytes& out) {
            tBytes expected;
            for (auto v : values) appendU32(expected, v);
            EXPECT_EQ(out, expected);
        };
    };
    // The list must hold this one entry, so an additional access fails as well.
    auto access = [](const char* name) {
        return [=](W& w, const tBytes&) { EXPECT_EQ(w.memory.accesses, (std::vector<std::string>{name})); };
    };
    // An information item takes 10 bytes, and a shorter write fills the rest with zeros: four data
    // bytes are expected back followed by six zeros. The number of commits separates 281, which
    // makes two, from 282, which makes none.
    auto infoWritten = [](tBytes bytes, std::size_t commits) {
        bytes.resize(10, 0);
        return [=](W& w, const tBytes&) {
            EXPECT_EQ(
                tBytes(w.memory.bytes().begin() + kInfoItemAddress, w.memory.bytes().begin() + kInfoItemAddress + 10),
                bytes);
            EXPECT_EQ(w.memory.commits.size(), commits);
        };
    };
    // Fixes the kind of every transfer but not their number, so the item may be read in more than
    // one piece.
    auto infoRead = [](char kind) {
        return [=](W& w, const tBytes& out) {
            EXPECT_EQ(out, patternAt(kInfoItemAddress, 4));
            for (const auto& t : w.memory.transfers) EXPECT_EQ(t.kind, kind);
        };
    };
    const tReport none = kClean;
    // Columns are code, input, output size, refusal of a short input, refusal of a short output,
    // effect. The refusal depends on what the last byte belongs to: 266 with 7 of its 8 bytes
    // breaks the second word and gives kBlockEnd, while 264 with 11 of 12 still has both words but
    // only three bytes for a length of 4, and gives kPastBlock.
    return {
        {1, {}, {}, none, none, [](W& w, const tBytes&) { EXPECT_EQ(w.supervisor.getState(), 5u); }},
        {4, {}, {}, none, none, [](W& w, const tBytes&) { EXPECT_EQ(w.supervisor.getState(), 4u); }},
        {255, words({14694}), {}, kBlockEnd, none, [](W& w, const tBytes&) { EXPECT_EQ(w.map.layout, 14694u); }},
        {256, {}, 4, none, kBlockEnd, outWords({14693})},
        {257, words({14694}), 8, kBlockEnd, kBlockEnd, outWords({kAreaSize, kAreaBBase})},
        {258, words({0}), 8, kBlockEnd, kBlockEnd, outWords({kSectionSize, kSectionAddress})},
        {259, {}, 4, none, kBlockEnd, outWords({0x12345678})},
        {260, words({4}), 4, kBlockEnd, kPastBlock,
         [](W& w, const tBytes& out) {
             EXPECT_EQ(out, tBytes(4, W::kUntouched));  // no map fills the block
             EXPECT_TRUE(w.memory.transfers.empty());
         }},
        {261, {}, {}, none, none, access("open")},
        {262, {}, {}, none, none, access("enableWrites")},
        {263, {}, {}, none, none, access("close")},
        {264, with(words({40, 4}), data4), {}, kPastBlock, none, written(40, data4, 'w')},
        {265, with(words({40, 4}), data4), {}, kPastBlock, none, written(40, data4, 'W')},
        {266, words({40, 6}), 6, kBlockEnd, kPastBlock, readInto(40, 'r', 6)},
        {267, words({40, 6}), 6, kBlockEnd, kPastBlock, readInto(40, 'R', 6)},
        {268, words({40, 4, 3}), 12, kBlockEnd, kPastBlock,
         [](W& w, const tBytes& out) {
             // Input words are start 40, step 4 and count 3, so the reads lie at 40, 44 and 48 and
             // fill 3 * 4 = 12 bytes.
             EXPECT_EQ(w.memory.transfers, (std::vector<tTransfer>{{'R', 40, 4}, {'R', 44, 4}, {'R', 48, 4}}));
             EXPECT_EQ(out, patternAt(40, 12));
         }},
        {269, {}, {}, none, none, [](W& w, const tBytes&) { EXPECT_EQ(w.memory.commits.size(), 1u); }},
        {270, {}, {}, none, none, access("load")},
        {271,
         {},
         {},
         none,
         none,
         [](W& w, const tBytes&) {
             // The list is ordered: the area at kAreaBBase is read in one piece before the write
             // to address 0.
             EXPECT_EQ(w.memory.transfers,
                       (std::vector<tTransfer>{{'r', kAreaBBase, kAreaSize}, {'W', 0, kAreaSize}}));
             EXPECT_EQ(w.memory.commits.size(), 1u);
             EXPECT_EQ(w.map.layout, 14693u);  // the selected layout again
         }},
        {273,
         itemHeader(10, 2, 3, 0, 4, {0x11, 0x22, 0x33, 0x44}),
         {},
         kPastBlock,
         none,
         written(kDACWordAddress, data4, 'w')},
        {274,
         itemHeader(10, 2, 3, 0, 4, {0x11, 0x22, 0x33, 0x44}),
         {},
         kPastBlock,
         none,
         written(kDACWordAddress, data4, 'W')},
        {275, itemHeader(10, 2, 3, 0, 4), 4, kBlockEnd, kPastBlock, readInto(kDACWordAddress, 'r', 4)},
        {276, itemHeader(10, 2, 3, 0, 4), 4, kBlockEnd, kPastBlock, readInto(kDACWordAddress, 'R', 4)},
        {277, with(words({kItem, 8}), data8), {}, kPastBlock, none, written(kItemAddress, data8, 'w')},
        {278, with(words({kItem, 8}), data8), {}, kPastBlock, none, written(kItemAddress, data8, 'W')},
        {279, words({kItem, 8}), 8, kBlockEnd, kPastBlock, readInto(kItemAddress, 'r', 8)},
        {280, words({kItem, 8}), 8, kBlockEnd, kPastBlock, readInto(kItemAddress, 'R', 8)},
        {281, with(words({kInfoItem, 4}), data4), {}, kPastBlock, none, infoWritten(data4, 2)},
        {282, with(words({kInfoItem, 4}), data4), {}, kPastBlock, none, infoWritten(data4, 0)},
        {283, words({kInfoItem, 4}), 4, kBlockEnd, kPastBlock, infoRead('r')},
        {284, words({kInfoItem, 4}), 4, kBlockEnd, kPastBlock, infoRead('R')},
        {285,
         {},
         {},
         none,
         none,
         [](W& w, const tBytes&) {
             // Both sides are checked: the map must have been initialized exactly once, and the
             // facade must report itself initialized.
             EXPECT_EQ(w.map.initializations, 1u);
             EXPECT_EQ(w.eeprom.isInitialized(), 1u);
         }},
        {286, {}, 4, none, kBlockEnd, outWords({0})},  // no content map sets a value
    };
}

// Nothing reached the memory, the map's layout or the state.
void expectNothingMoved(W& w, std::uint32_t stateBefore) {
    // Needs a world in which no command has yet written, because the memory is compared with the
    // starting pattern. The state is passed in since some callers test a supervisor without
    // resources.
    EXPECT_TRUE(w.memory.transfers.empty());
    EXPECT_TRUE(w.memory.accesses.empty());
    EXPECT_TRUE(w.memory.commits.empty());
    EXPECT_EQ(w.memory.bytes(), patternedMemory());
    // The history is checked rather than the current layout, because a layout selected and then
    // put back would leave the current one looking unchanged.
    EXPECT_TRUE(w.map.layoutHistory.empty());
    EXPECT_EQ(w.map.initializations, 0u);
    EXPECT_EQ(w.supervisor.getState(), stateBefore);
}

class tEEPROMCommands : public tLeakCheckedTest {};

// Each command gets a world of its own, so no row can pass thanks to what an earlier one left in
// the memory, the logs or the state.
TEST_F(tEEPROMCommands, EveryCommandServesValidBlocks) {
    for (const auto& c : commandCases()) {
        SCOPED_TRACE(c.code);
        W w;
        w.reserve();
        W::tRun result;
        w.run(result, c.code, c.in, c.out);
        EXPECT_EQ(reportOf(result.status), kClean);
        c.effect(w, result.out);
    }
}

// Derives the bad blocks from the valid rows by removing a block or its last byte. A refusal has
// to come before the first transfer, access or layout change, even where the input is good and
// only the output is at fault.
TEST_F(tEEPROMCommands, ShortAndNullBlocksAreRefusedBeforeAnythingMoves) {
    for (const auto& c : commandCases()) {
        struct tVariant {
            const char* what;
            // Rows are built for every command, also those that make no sense for it; this flag
            // skips them.
            bool applies;
            std::optional<tBytes> in;
            std::optional<std::size_t> out;
            tReport expected;
        };
        const bool hasIn = c.in.has_value();
        const bool hasOut = c.out.has_value();
        // The test on hasIn keeps an empty optional from being dereferenced. The output row needs
        // the same guard, because all rows are evaluated before the loop skips any.
        const tBytes shortIn = hasIn ? tBytes(c.in->begin(), c.in->end() - 1) : tBytes{};
        const tVariant variants[] = {
            {"null input", hasIn, std::nullopt, c.out, kNullBlock},
            {"null input and output", hasIn && hasOut, std::nullopt, std::nullopt, kNullBlock},
            {"input one byte short", hasIn, shortIn, c.out, c.shortIn},
            {"null output", hasOut, c.in, std::nullopt, kNullBlock},
            {"output one byte short", hasOut, c.in, hasOut ? *c.out - 1 : 0, c.shortOut},
        };
        for (const auto& v : variants) {
            if (!v.applies) continue;
            SCOPED_TRACE(std::to_string(c.code) + ", " + v.what);
            W w;
            w.reserve();
            W::tRun result;
            w.run(result, c.code, v.in, v.out);
            EXPECT_EQ(reportOf(result.status), v.expected);
            // The state reserve() leaves behind; a refused command must not move it, which matters
            // for the commands that set it.
            expectNothingMoved(w, tBaseEEPROMSupervisor::kStateResourcesLinked);
            // Byte outputs stay as they were; a word output may hold the words that fitted.
            if (v.expected == kPastBlock || v.expected == kNullBlock) {
                // Command 257 shows why kBlockEnd is left out: with 7 of 8 bytes its first word
                // fits and is written before the second one fails.
                EXPECT_EQ(result.out, tBytes(result.out.size(), W::kUntouched));
            }
        }
    }
}

// Lengths come from the input and may be close to 2^32, so sums and products must not be formed in
// 32 bits. Two examples: 0x40000001 * 4 is 0x100000004, which would shrink to 4 and seem to fit 12
// bytes; an item size of 0xFFFFFFE0 plus the 36 header bytes would also shrink to 4.
TEST_F(tEEPROMCommands, SizesAreComparedWithTheBlocksInSixtyFourBits) {
    struct tCase {
        const char* what;
        std::uint32_t code;
        // Raw writes carry two words, address and length, before the data. Eight bytes plus the
        // length 0xFFFFFFFF would wrap to 7 and look smaller than the 11-byte block.
        tBytes in;
        std::optional<std::size_t> out;
        tReport expected;
        // Empty for every refusal, but also for the stepped read of count 0, which succeeds
        // without touching the memory. A size equal to the space left is accepted, as for 2 steps
        // of 6 into 12 bytes.
        std::vector<tTransfer> transfers;
    } const cases[] = {
        {"read of 16 into 12 bytes", 266, words({40, 16}), 12, kPastBlock, {}},
        {"write of exactly the data the block holds",
         264,
         with(words({40, 3}), {9, 8, 7}),
         {},
         kClean,
         {{'w', 40, 3}}},
        {"write of a length beyond the block", 264, with(words({40, 0xFFFFFFFF}), {9, 8, 7}), {}, kPastBlock, {}},
        {"stepped read, product wraps to 0", 268, words({40, 0x80000000, 2}), 12, kPastBlock, {}},
        {"stepped read, product wraps to 4", 268, words({40, 0x40000001, 4}), 12, kPastBlock, {}},
        {"stepped read of count 0", 268, words({40, 4, 0}), 12, kClean, {}},
        {"stepped read filling the block", 268, words({40, 6, 2}), 12, kClean, {{'R', 40, 6}, {'R', 46, 6}}},
        {"item header of 26 bytes", 273, tBytes(26, 0), {}, kShortHeader, {}},
        {"item header of 27 bytes", 273, tBytes(27, 0), {}, kBlockEnd, {}},
        {"item header of 35 bytes", 273, tBytes(35, 0), {}, kBlockEnd, {}},
        {"item header of 36 bytes, item size 4", 273, itemHeader(10, 2, 3, 0, 4), {}, kPastBlock, {}},
        {"item read with a header of 26 bytes", 276, tBytes(26, 0), 4, kShortHeader, {}},
        {"item size beyond the output", 276, itemHeader(10, 2, 3, 0, 5), 4, kPastBlock, {}},
        {"item size wrapping the header off",
         274,
         itemHeader(10, 2, 3, 0, 0xFFFFFFE0, {1, 2, 3, 4}),
         {},
         kPastBlock,
         {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        W w;
        w.reserve();
        W::tRun result;
        w.run(result, c.code, c.in, c.out);
        EXPECT_EQ(reportOf(result.status), c.expected);
        EXPECT_EQ(w.memory.transfers, c.transfers);
    }
}

// A block whose reads answer given words and never report its end, as a block of the framework may:
// the supervisor must itself see that the fixed words do not fit before it takes them off the size.
class tLenientBlock : public nQXVEN100::iControlParameterBlock {
public:
    // The words answered and the size claimed are independent, so a block can hand out a full
    // header while saying it holds only 4 bytes.
    tLenientBlock(std::vector<std::uint32_t> words, std::size_t size) : words_(std::move(words)), bytes_(size, 0) {}
    // No read touches the status, and each takes one entry of the list whatever its width.
    std::int16_t readI16(std::int32_t&) override { return static_cast<std::int16_t>(next()); }
    std::uint16_t readU16(std::int32_t&) override { return static_cast<std::uint16_t>(next()); }
    std::int32_t readI32(std::int32_t&) override { return static_cast<std::int32_t>(next()); }
    std::uint32_t readU32(std::int32_t&) override { return next(); }
    std::int64_t readI64(std::int32_t&) override { return next(); }
    std::uint64_t readU64(std::int32_t&) override { return next(); }
    // The writes drop their values; the test passes this block only as input.
    void writeI16(std::int16_t, std::int32_t&) override {}
    void writeU16(std::uint16_t, std::int32_t&) override {}
    void writeI32(std::int32_t, std::int32_t&) override {}
    void writeU32(std::uint32_t, std::int32_t&) override {}
    void writeI64(std::int64_t, std::int32_t&) override {}
    void writeU64(std::uint64_t, std::int32_t&) override {}
    // Points at zeros of the claimed size, not at the words the reads answer.
    std::uint8_t* getData() override { return bytes_.data(); }
    std::size_t getSize() const override { return bytes_.size(); }

private:
    // Past the end of the list the answer is 0, still without an error.
    std::uint32_t next() { return position_ < words_.size() ? words_[position_++] : 0; }
    std::vector<std::uint32_t> words_;
    tBytes bytes_;
    std::size_t position_ = 0;
};

// With an 8-byte pair of fixed words and a block of 4, the unsigned difference 4 - 8 becomes a
// huge number, and any length would seem to fit behind it. The size must be compared with the
// fixed part before the subtraction.
TEST_F(tEEPROMCommands, WriteDataStartsOnlyAfterFixedWordsTheBlockHolds) {
    // Header words in read order: type, side, index, low (mantissa, exponent, unit), high, block, size.
    const std::vector<std::uint32_t> header = {10, 2, 3, std::uint32_t(-10), 0, 0x56, 10, 0, 0x56, 0, 4};
    struct tCase {
        const char* what;
        std::uint32_t code;
        // One entry per read, so a calibration-item header needs eleven entries although its
        // encoded form takes 36 bytes.
        std::vector<std::uint32_t> words;
        // Below the fixed part in each row, which is 8 bytes for the raw, item and information
        // writes and 36 for the calibration items.
        std::size_t size;
    } const cases[] = {
        {"raw write, 4-byte block", 264, {40, 2}, 4},
        {"raw write, 7-byte block", 265, {40, 0}, 7},
        {"item write, 4-byte block", 277, {kItem, 0}, 4},
        {"information write, 6-byte block", 282, {kInfoItem, 2}, 6},
        {"calibration-item write, 30-byte block", 273, header, 30},
        {"calibration-item write, 35-byte block", 274, header, 35},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        W w;
        w.reserve();
        tLenientBlock in(c.words, c.size);
        nQXHLOG100::tStatus2 status;
        // Write commands take no output block, so a null one here cannot be the cause of the
        // refusal.
        w.supervisor.control(c.code, &in, nullptr, status);
        EXPECT_EQ(reportOf(status), kPastBlock);
        expectNothingMoved(w, tBaseEEPROMSupervisor::kStateResourcesLinked);
    }
}

// The blocks pass, and what the facade and its collaborators report reaches the caller as it is.
TEST_F(tEEPROMCommands, FacadeAnswersPassThrough) {
    // These inputs satisfy the size checks on purpose. A step of 0 times 3 needs 0 bytes, and an
    // item size of 0 needs none behind the 36-byte header, so the refusal is left to the objects
    // behind the supervisor.
    struct tCase {
        const char* what;
        std::uint32_t code;
        tBytes in;
        std::optional<std::size_t> out;
        std::int32_t expected;
    } const cases[] = {
        {"a 36-byte header with item size 0 reaches the size rule", 273, itemHeader(10, 2, 3, 0, 0), {}, -50005},
        {"stepped read of step 0", 268, words({40, 0, 3}), 12, -50150},
        {"an item the map does not know", 279, words({99, 8}), 8, -50003},
        {"a section the map does not serve", 258, words({5}), 8, -50256},
        {"a raw read past the memory", 266, words({kMemorySize - 2, 4}), 4, -50007},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        W w;
        w.reserve();
        W::tRun result;
        w.run(result, c.code, c.in, c.out);
        EXPECT_EQ(result.status.getCode(), c.expected);
        // The code alone is not enough: the stepped read with step 0 ends in -50150, which the
        // supervisor also uses for its own refusals. The source name shows that another object
        // reported it.
        EXPECT_NE(reportOf(result.status).file, kSupervisor);
        // The raw read is exempt because its failure may leave an attempted transfer in the log:
        // it starts two bytes before the end and asks for four.
        EXPECT_TRUE(w.memory.transfers.empty() || c.code == 266);
        if (c.out) {
            // Holds for word outputs as well: results are written only once the facade has
            // succeeded.
            EXPECT_EQ(result.out, tBytes(*c.out, W::kUntouched)) << "an output written after a failure";
        }
    }
}

TEST_F(tEEPROMCommands, OnlyTheServedCodesAreCommands) {
    std::set<std::uint32_t> served;
    // Taken from the table so that the two lists cannot drift apart.
    for (const auto& c : commandCases()) served.insert(c.code);
    std::vector<std::uint32_t> codes = {2, 3, 272, 287, 4096, 4100, 4105, 0x686F6D, 0xFFFFFFFF};
    // Covers the whole range around the served codes, including the gap at 272; the list above
    // adds values far outside it. Codes found in both are simply tried twice.
    for (std::uint32_t code = 0; code < 300; ++code) codes.push_back(code);
    // Blocks of 64 bytes are larger than any command in the table needs, so a refusal cannot come
    // from a short or missing block.
    tBytes big(64, 0);
    for (const std::uint32_t code : codes) {
        if (served.count(code) != 0) continue;
        SCOPED_TRACE(code);
        W w;
        w.reserve();
        W::tRun result;
        w.run(result, code, big, 64);
        EXPECT_EQ(reportOf(result.status), kUnknownCommand);
        expectNothingMoved(w, tBaseEEPROMSupervisor::kStateResourcesLinked);
    }
}

// The facade is checked before the code is interpreted, so even 2 and 272, which are no commands,
// answer kNoFacade. Both ways of having no facade are tried: never reserved, and released again.
TEST_F(tEEPROMCommands, WithoutAFacadeEveryCodeIsAMissingObject) {
    for (const bool released : {false, true}) {
        std::vector<tCommandCase> cases = commandCases();
        // The reports and the empty effect are fillers; this test uses only the code and the
        // blocks.
        cases.push_back({2, {}, {}, kClean, kClean, {}});
        cases.push_back({272, {}, {}, kClean, kClean, {}});
        for (const auto& c : cases) {
            SCOPED_TRACE(std::to_string(c.code) + (released ? " after the release" : " before the reservation"));
            W w;
            nQXHLOG100::tStatus2 status;
            if (released) {
                w.reserve();
                w.supervisor.unreserve(status);
            }
            // Read after the optional release, because the two ways leave the supervisor in
            // different states.
            const std::uint32_t state = w.supervisor.getState();
            W::tRun result;
            w.run(result, c.code, c.in, c.out);
            EXPECT_EQ(reportOf(result.status), kNoFacade);
            expectNothingMoved(w, state);
        }
    }
}

// The blocks are valid, so the code already in the status is the one thing that can stop the
// command. It must come back unchanged, with neither success nor a new error over it.
TEST_F(tEEPROMCommands, AnErrorOnEntryDoesNothing) {
    for (const auto& c : commandCases()) {
        SCOPED_TRACE(c.code);
        W w;
        w.reserve();
        W::tRun result;
        result.status.code = -50003;
        w.run(result, c.code, c.in, c.out);
        EXPECT_EQ(result.status.getCode(), -50003);
        expectNothingMoved(w, tBaseEEPROMSupervisor::kStateResourcesLinked);
    }
}

// ---- State word, settings and registration ----

struct tNoPeers : nQXVEN100::iPrimitiveSupervisorMap {
    // Finds no peer and reports no error; linking must succeed even so.
    nQXVEN100::iPrimitiveSupervisor* lookup(std::uint32_t, nQXHLOG100::tStatus2&) override { return nullptr; }
};

// Every field gets a recognisable value, so that a copy which misses one compares unequal to the
// original.
nQXVEXOR100::tEEPROMSettings boardSettings() {
    nQXVEXOR100::tEEPROMSettings settings;
    std::int32_t code = 0;
    // The code is passed by reference and checked at the end, since an identifier that failed to
    // build would spoil every test using these settings.
    settings.eepromIdentifier = nQXVEN100::tGeneralIdentifier(nQXVUX100::tGUID(), "tEEPROM", 3, code);
    settings.eepromValue = 11;
    settings.eepromString.assign(L"board", 5);
    EXPECT_EQ(code, 0);
    return settings;
}

class tEEPROMSupervisorLife : public tLeakCheckedTest {};

// One supervisor walks through all steps, each starting from the state the previous one left, so
// the order of rows matters. With an error on entry the steps upwards do nothing, whereas abort,
// unlinkResources and unlink still lower the state and keep the error: cleaning up must work after
// a failure.
TEST_F(tEEPROMSupervisorLife, StatesFollowTheOperationsAndAbortLowersACommit) {
    W w;
    tNoPeers peers;
    auto settings = boardSettings();
    using tOp = std::function<void(nQXHLOG100::tStatus2&)>;
    // The code is captured by value because the returned operation outlives this call; the world
    // is captured by reference because all steps act on the same one.
    auto command = [&](std::uint32_t code) {
        return tOp([&w, code](nQXHLOG100::tStatus2& s) { w.supervisor.control(code, nullptr, nullptr, s); });
    };
    struct tStep {
        const char* what;
        tOp operation;
        std::int32_t entry;     // code the status holds on entry
        std::int32_t expected;  // code it holds afterwards
        // Runs from 0 for a constructed supervisor to 5 after command 1. Abort lowers 5 to 4 but
        // leaves 4 alone, and the refused command 2 leaves 5 alone.
        std::uint32_t state;
    } const steps[] = {
        {"initialize with an error on entry", [&](auto& s) { w.supervisor.initialize(&settings, nullptr, s); },
         -50003, -50003, 0},
        {"initialize", [&](auto& s) { w.supervisor.initialize(&settings, nullptr, s); }, 0, 0, 1},
        {"link with an error on entry", [&](auto& s) { w.supervisor.link(peers, s); }, -50003, -50003, 1},
        {"link", [&](auto& s) { w.supervisor.link(peers, s); }, 0, 0, 2},
        {"reserve", [&](auto& s) { w.supervisor.reserve(s); }, 0, 0, 3},
        {"link resources with an error on entry", [&](auto& s) { w.supervisor.linkResources(s); }, -50003, -50003, 3},
        {"link resources", [&](auto& s) { w.supervisor.linkResources(s); }, 0, 0, 4},
        {"abort below a commit", [&](auto& s) { w.supervisor.abort(s); }, 0, 0, 4},
        {"command 1", command(1), 0, 0, 5},
        {"command 2 is no command", command(2), 0, -50150, 5},
        {"abort", [&](auto& s) { w.supervisor.abort(s); }, 0, 0, 4},
        {"command 1 again", command(1), 0, 0, 5},
        {"abort with an error on entry", [&](auto& s) { w.supervisor.abort(s); }, -50003, -50003, 4},
        {"command 1 once more", command(1), 0, 0, 5},
        {"command 4", command(4), 0, 0, 4},
        {"cancel", [&](auto& s) { w.supervisor.cancel(s); }, 0, 0, 4},
        {"unlink resources with an error on entry", [&](auto& s) { w.supervisor.unlinkResources(s); }, -50003, -50003,
         3},
        {"unreserve", [&](auto& s) { w.supervisor.unreserve(s); }, 0, 0, 2},
        {"unlink with an error on entry", [&](auto& s) { w.supervisor.unlink(s); }, -50003, -50003, 1},
    };
    EXPECT_EQ(w.supervisor.getState(), 0u);
    // The checks do not stop the loop, so after one wrong state the following steps are likely to
    // fail too; the first message is the one to follow.
    for (const auto& step : steps) {
        SCOPED_TRACE(step.what);
        nQXHLOG100::tStatus2 status;
        status.code = step.entry;
        step.operation(status);
        EXPECT_EQ(status.getCode(), step.expected);
        EXPECT_EQ(w.supervisor.getState(), step.state);
    }
    EXPECT_EQ(w.supervisor.getPrimitive(), nullptr);
}

// Refused settings must leave the accepted ones in force. The refusal replaces a clean status or a
// warning with -89000 and no location, but an earlier error stays.
TEST_F(tEEPROMSupervisorLife, SettingsOfAnotherClassAreRefusedWithoutLocation) {
    const auto good = boardSettings();
    nQXVEXOR100::tCalPWMSettings other;
    // Serves as an address to compare with getOwner(); its answers are the simplest the interface
    // allows.
    struct tOwner : nQXVEN100::iSupervisorOwner {
        nQXVUX100::tObject* lookup(std::uint32_t, nQXHLOG100::tStatus2&) override { return nullptr; }
        bool beginWait(nQXHLOG100::tStatus2&) override { return true; }
        void endWait(nQXHLOG100::tStatus2&) override {}
    } owner;
    struct tCase {
        const char* what;
        nQXVEN100::iPrimitiveSettings* settings;
        // Positive codes are warnings and do not stop the check; negative ones are errors that
        // must survive it.
        std::int32_t entry;
        tReport expected;
    } const cases[] = {
        {"null settings", nullptr, 0, {-89000, "", 0}},
        {"settings of another class", &other, 0, {-89000, "", 0}},
        {"another class after a warning", &other, 200045, {-89000, "", 0}},
        {"another class after an error", &other, -50003, {-50003, "", 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        W w;
        nQXHLOG100::tStatus2 status;
        // The cast is needed because initialize takes a non-const pointer, while the original
        // stays const to serve as the reference below.
        w.supervisor.initialize(const_cast<nQXVEXOR100::tEEPROMSettings*>(&good), &owner, status);
        // Without accepted settings the later comparison would mean nothing, so the test stops
        // here.
        ASSERT_TRUE(status.isSuccess());
        // A warning is entered through a real report so that it carries a source and a number. The
        // expected empty source then proves that the refusal also clears the old location.
        if (c.entry > 0) nQXQuarl000::tReportSource("tests/earlier").report(status, c.entry, 5);
        else status.code = c.entry;
        w.supervisor.setSettings(c.settings, status);
        EXPECT_EQ(reportOf(status), c.expected);
        EXPECT_TRUE(w.supervisor.getSettings() == good) << "the accepted settings were changed";
        EXPECT_EQ(w.supervisor.getIdentifier(), good.eepromIdentifier);

        // Initialising with them leaves the supervisor constructed.
        W fresh;
        nQXHLOG100::tStatus2 initial;
        fresh.supervisor.initialize(c.settings, &owner, initial);
        if (c.entry >= 0) {
            EXPECT_EQ(reportOf(initial), (tReport{-89000, "", 0}));
        }
        // The state must still be 0: a refused initialize may not count as done.
        EXPECT_EQ(fresh.supervisor.getState(), 0u);
    }
    // The counterpart: settings of the right class are taken over together with the owner, and the
    // identifier comes from them.
    W w;
    nQXHLOG100::tStatus2 status;
    auto accepted = boardSettings();
    w.supervisor.initialize(&accepted, &owner, status);
    EXPECT_TRUE(status.isSuccess());
    EXPECT_EQ(w.supervisor.getOwner(), &owner);
    EXPECT_TRUE(w.supervisor.getSettings() == accepted);
    EXPECT_STREQ(w.supervisor.getIdentifier().getName(), "tEEPROM");
    EXPECT_EQ(w.supervisor.getIdentifier().getNumber(), 3u);
}

// Repeats the copy with a failing allocation until a round passes in which none was struck. That
// round must succeed and ends the loop; every struck round must report -50352 instead of letting
// an exception out.
TEST_F(tEEPROMSupervisorLife, ASettingsCopyThatCannotStoreItsTextsIsOutOfMemory) {
    // Built before the walk starts, so its own allocations are not among those made to fail.
    auto settings = boardSettings();
    for (tAllocationFaultWalk walk; walk.next();) {
        SCOPED_TRACE(walk.step());
        W w;
        nQXHLOG100::tStatus2 status;
        w.supervisor.setSettings(&settings, status);
        if (!walk.struck()) {
            EXPECT_TRUE(status.isSuccess());
            EXPECT_TRUE(w.supervisor.getSettings() == settings);
            break;
        }
        EXPECT_EQ(reportOf(status), (tReport{-50352, kSupervisor, 120}));
    }
}

// The cast returns an untyped pointer, and base classes of one object may lie at different
// addresses. Each expected value is therefore converted to the exact base first and only then to
// void*.
TEST_F(tEEPROMSupervisorLife, CastsAnswerTheSupervisorAndItsInterface) {
    W w;
    nQXVUX100::tObject& object = *w.supervisor.___VUXGetTObject();
    EXPECT_EQ(object.___TEXHUNDynamicCast(&tBaseEEPROMSupervisor::___classID),
              static_cast<void*>(static_cast<tBaseEEPROMSupervisor*>(&w.supervisor)));
    EXPECT_EQ(object.___TEXHUNDynamicCast(&nQXVEN100::iPrimitiveSupervisor::___classID),
              static_cast<void*>(static_cast<nQXVEN100::iPrimitiveSupervisor*>(&w.supervisor)));
    EXPECT_EQ(object.___TEXHUNDynamicCast(&nQXVUX100::tObject::___classID), static_cast<void*>(&object));
    // A class the object does not derive from must give null, not some other base.
    EXPECT_EQ(object.___TEXHUNDynamicCast(&nQXVEXOR100::tEEPROMSettings::___classID), nullptr);
}

class tEEPROMSupervisorClass : public tLoadedModuleTest {};

// The class can be found by name and identified, but creating or deleting through it is refused
// with -88306.
TEST_F(tEEPROMSupervisorClass, IsRegisteredByNameButCannotBeCreatedOrDeletedByIt) {
    constexpr const char* kName = "nQXVEXOR100::tBaseEEPROMSupervisor";
    std::int32_t code = 0;
    const nQXVUX100::tClass abstract(kName, code);
    // Everything below needs the class to have been found, so a failure stops the test.
    ASSERT_EQ(code, 0);
    EXPECT_STREQ(abstract.getName(), kName);
    EXPECT_EQ(abstract.getClassID(), &tBaseEEPROMSupervisor::___classID);
    EXPECT_EQ(abstract.newInstance(code), nullptr);
    EXPECT_EQ(code, -88306);
    W w;
    // The creation above left -88306 here. Without the reset the deletion could pass on that old
    // value, because an error on entry is kept.
    code = 0;
    abstract.deleteInstance(w.supervisor.___VUXGetTObject(), code);
    EXPECT_EQ(code, -88306);
    EXPECT_EQ(w.supervisor.getState(), 0u);  // still there
    // An error already present must win: the call still returns null but leaves -50150 in place of
    // its own -88306.
    code = -50150;
    EXPECT_EQ(abstract.newInstance(code), nullptr);
    EXPECT_EQ(code, -50150);
}

}  // namespace
