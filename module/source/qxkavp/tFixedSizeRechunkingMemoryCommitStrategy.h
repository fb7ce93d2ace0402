// A commit strategy that cuts a commit into chunks of at most a fixed size for its target.
#pragma once

#include "source/qxkavp/iMemoryCommitStrategy.h"

#include <cstdint>

namespace nQXVEXOP100 {

class tFixedSizeRechunkingMemoryCommitStrategy : public iMemoryCommitStrategy {
public:
    static constexpr std::uint32_t kUnlimited = 0xFFFFFFFF;

    // Chunks of kUnlimited bytes. Null target: -50004. The target is not owned.
    tFixedSizeRechunkingMemoryCommitStrategy(iMemoryCommitStrategy* target, nQXQuarl000::tStatusRef status);
    // Null target: -50004; chunk size 0: -50005.
    tFixedSizeRechunkingMemoryCommitStrategy(iMemoryCommitStrategy* target, std::uint32_t chunkSize,
                                             nQXQuarl000::tStatusRef status);
    ~tFixedSizeRechunkingMemoryCommitStrategy() override;

    // 0 gives -50005 and keeps the old size.
    void setChunkSize(std::uint32_t chunkSize, nQXQuarl000::tStatusRef status);
    std::uint32_t getChunkSize() const { return chunkSize_; }

    // Chunks in ascending order, stopping at the first failure; a range whose end passes the 32-bit
    // address space gives -50007 and commits nothing.
    void commit(const std::uint8_t* begin, const std::uint8_t* end, std::uint32_t address, std::uint32_t length,
                nQXQuarl000::tStatusRef status) override;

private:
    iMemoryCommitStrategy* target_;
    std::uint32_t chunkSize_;
};

}  // namespace nQXVEXOP100
