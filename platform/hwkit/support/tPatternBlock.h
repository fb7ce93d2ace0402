// A supervisor parameter block over bytes of the test, preset to a pattern so that a test sees what a
// command wrote (and that it wrote nothing), and counting the reads a command made of it.
//
//     qxtest::tPatternBlock in = qxtest::tPatternBlock::ofU32(40);
//     qxtest::tPatternBlock out(4);
//     supervisor.control(257, &in, &out, status);
//     EXPECT_EQ(out.u32(0), 1u);  EXPECT_EQ(in.reads, 1u);
#pragma once

#include <qx/ven/iControlParameterBlock.h>

#include <cstdint>
#include <cstring>
#include <vector>

namespace qxtest {

class tPatternBlock : public nQXVEN100::tControlParameterBlock {
public:
    static constexpr std::uint8_t kPattern = 0xAB;

    explicit tPatternBlock(std::size_t size) : tPatternBlock(std::vector<std::uint8_t>(size, kPattern)) {}
    static tPatternBlock ofU32(std::uint32_t value) {
        std::vector<std::uint8_t> bytes(4);
        std::memcpy(bytes.data(), &value, 4);
        return tPatternBlock(std::move(bytes));
    }
    tPatternBlock(tPatternBlock&& other) noexcept : tPatternBlock(std::move(other.bytes_)) {}

    std::uint32_t readU32(std::int32_t& status) override {
        ++reads;
        return tControlParameterBlock::readU32(status);
    }
    std::uint64_t readU64(std::int32_t& status) override {
        ++reads;
        return tControlParameterBlock::readU64(status);
    }

    std::uint32_t u32(std::size_t at) const { return value<std::uint32_t>(at); }
    std::uint64_t u64(std::size_t at) const { return value<std::uint64_t>(at); }
    // Nothing was written.
    bool untouched() const {
        for (std::uint8_t b : bytes_)
            if (b != kPattern) return false;
        return true;
    }

    std::uint32_t reads = 0;

private:
    explicit tPatternBlock(std::vector<std::uint8_t> bytes)
        : tControlParameterBlock(bytes.data(), bytes.size()), bytes_(std::move(bytes)) {}
    template <class T> T value(std::size_t at) const {
        T v;
        std::memcpy(&v, bytes_.data() + at, sizeof v);
        return v;
    }

    std::vector<std::uint8_t> bytes_;
};

}  // namespace qxtest
