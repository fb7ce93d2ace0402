// Random commands with random blocks against the EEPROM supervisor: every answer is one of the
// documented codes, the input block is never changed, nothing is written around either block, and
// the memory changes only inside the area the command names.
#include "eepromSupervisorFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <set>

namespace {

using namespace qxtest;
using tBytes = std::vector<std::uint8_t>;

constexpr std::size_t kGuard = 16;
constexpr std::uint8_t kGuardByte = 0xC3;

const std::vector<std::uint32_t> kServed = {1,   4,   255, 256, 257, 258, 259, 260, 261, 262, 263,
                                            264, 265, 266, 267, 268, 269, 270, 271, 273, 274, 275,
                                            276, 277, 278, 279, 280, 281, 282, 283, 284, 285, 286};
const std::vector<std::uint32_t> kNotServed = {0, 2, 3, 254, 272, 287, 4100, 0xFFFFFFFF};
// The facade's, the map's and the memory's answers besides the supervisor's own.
const std::set<std::int32_t> kDocumented = {0, -50003, -50004, -50005, -50007, -50150, -50256};

class tFuzz {
public:
    explicit tFuzz(std::uint32_t seed) : random_(seed) {}

    std::uint32_t below(std::uint32_t n) { return std::uniform_int_distribution<std::uint32_t>(0, n - 1)(random_); }
    std::uint32_t any() { return std::uniform_int_distribution<std::uint32_t>()(random_); }
    template <typename T> T pick(const std::vector<T>& from) { return from[below(std::uint32_t(from.size()))]; }

    std::uint32_t key() { return pick<std::uint32_t>({kItem, kInfoItem, below(kMemorySize), below(300), any()}); }
    // Lengths near the fixture's item sizes (4, 8, 10) come often, so that well-formed commands go through.
    std::uint32_t length() {
        return pick<std::uint32_t>({0, 1, 2, 3, 4, 4, 5, 8, 8, 10, 10, 11, 16, below(40), any()});
    }
    tBytes noise(std::size_t n) {
        tBytes bytes(n);
        for (auto& b : bytes) b = static_cast<std::uint8_t>(below(256));
        return bytes;
    }
    // An input block shaped like the command's, or like none.
    tBytes input(std::uint32_t code) {
        tBytes bytes;
        switch (below(4)) {
        case 0: return noise(below(48));
        case 1:
            bytes = itemHeader(pick<std::uint32_t>({10, 10, 15, any()}), pick<std::uint32_t>({2, 2, 1, any()}),
                               pick<std::uint32_t>({3, 3, 0, any()}), pick<std::uint32_t>({0, 0, 1, any()}),
                               pick<std::uint32_t>({4, 4, length()}));
            break;
        default:
            bytes = words({key(), length()});
            if (code == 268 || below(4) == 0) appendU32(bytes, length());
            break;
        }
        const tBytes tail = noise(below(24));
        bytes.insert(bytes.end(), tail.begin(), tail.end());
        if (below(5) == 0) bytes.resize(below(std::uint32_t(bytes.size()) + 1));
        return bytes;
    }

private:
    std::mt19937 random_;
};

std::uint32_t wordAt(const tBytes& bytes, std::size_t offset) {
    std::uint32_t value = 0;
    for (std::size_t i = 4; i-- > 0;) value = (value << 8) | bytes[offset + i];
    return value;
}

// The memory bytes a command may change, [first, last).
std::pair<std::uint64_t, std::uint64_t> writableBy(std::uint32_t code, const tBytes& in) {
    switch (code) {
    case 264:
    case 265:
        if (in.size() < 8) return {0, 0};
        return {wordAt(in, 0), std::uint64_t{wordAt(in, 0)} + wordAt(in, 4)};
    case 271: return {0, kAreaSize};
    case 273:
    case 274: return {kDACWordAddress, kDACWordAddress + 4};
    case 277:
    case 278: return {kItemAddress, kItemAddress + 8};
    case 281:
    case 282: return {kInfoItemAddress, kInfoItemAddress + 10};
    default: return {0, 0};
    }
}

class tEEPROMSupervisorFuzz : public tLeakCheckedTest {};

TEST_F(tEEPROMSupervisorFuzz, RandomCommandsStayInsideTheirBlocksAndAreas) {
    tFuzz fuzz(0x5EED15);
    tEEPROMWorld w;
    w.reserve();
    std::set<std::int32_t> answered;
    std::set<std::uint32_t> wroteMemory;  // commands whose writes reached the memory
    for (int round = 0; round < 20000; ++round) {
        const std::uint32_t code = fuzz.below(10) == 0 ? fuzz.pick(kNotServed) : fuzz.pick(kServed);
        const bool nullIn = fuzz.below(12) == 0;
        const bool nullOut = fuzz.below(12) == 0;
        const tBytes in = fuzz.input(code);
        const std::size_t outSize = fuzz.below(5) == 0 ? fuzz.below(40) : fuzz.pick<std::size_t>({0, 4, 8, 12});

        // Each block sits between guard bytes.
        tBytes inArena(kGuard + in.size() + kGuard, kGuardByte);
        std::copy(in.begin(), in.end(), inArena.begin() + kGuard);
        tBytes outArena(kGuard + outSize + kGuard, kGuardByte);
        const tBytes inBefore = inArena;
        nQXVEN100::tControlParameterBlock inBlock(inArena.data() + kGuard, in.size());
        nQXVEN100::tControlParameterBlock outBlock(outArena.data() + kGuard, outSize);
        const tBytes memoryBefore = w.memory.bytes();

        nQXHLOG100::tStatus2 status;
        w.supervisor.control(code, nullIn ? nullptr : &inBlock, nullOut ? nullptr : &outBlock, status);

        SCOPED_TRACE("round " + std::to_string(round) + ", command " + std::to_string(code));
        ASSERT_EQ(kDocumented.count(status.getCode()), 1u) << status.getCode();
        ASSERT_EQ(inArena, inBefore) << "the input block or its surroundings changed";
        ASSERT_TRUE(std::all_of(outArena.begin(), outArena.begin() + kGuard, [](auto b) { return b == kGuardByte; }));
        ASSERT_TRUE(std::all_of(outArena.end() - kGuard, outArena.end(), [](auto b) { return b == kGuardByte; }));
        // A null input block leaves only the layout copy, which takes none, able to write.
        const auto [first, last] =
            nullIn && code != 271 ? std::pair<std::uint64_t, std::uint64_t>{0, 0} : writableBy(code, in);
        for (std::uint32_t a = 0; a < kMemorySize; ++a)
            if (a < first || a >= last) {
                ASSERT_EQ(w.memory.bytes()[a], memoryBefore[a]) << "memory byte " << a;
            }
        ASSERT_TRUE(w.supervisor.getState() == 4u || w.supervisor.getState() == 5u);
        answered.insert(status.getCode());
        if (w.memory.bytes() != memoryBefore) wroteMemory.insert(code);
        w.memory.transfers.clear();
        w.memory.commits.clear();
        w.memory.accesses.clear();
    }
    // The blocks were random enough to reach every answer, and well formed often enough to write.
    EXPECT_EQ(answered, kDocumented);
    EXPECT_EQ(wroteMemory, (std::set<std::uint32_t>{264, 265, 271, 273, 274, 277, 278, 281, 282}));
}

}  // namespace
