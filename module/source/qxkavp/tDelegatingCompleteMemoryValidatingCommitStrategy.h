// A commit strategy that accepts only a commit of the whole memory (address 0, every byte) and
// passes it on to its target.
#pragma once

#include "source/qxkavp/iMemoryCommitStrategy.h"

#include <cstdint>

namespace nQXVEXOP100 {

class tDelegatingCompleteMemoryValidatingCommitStrategy : public iMemoryCommitStrategy {
public:
    // Null target: -50004; size 0: -50005. The target is not owned.
    tDelegatingCompleteMemoryValidatingCommitStrategy(iMemoryCommitStrategy* target, std::uint32_t memorySize,
                                                      nQXQuarl000::tStatusRef status);
    ~tDelegatingCompleteMemoryValidatingCommitStrategy() override;

    // An address other than 0: -50007; a length other than the memory size: -50005.
    void commit(const std::uint8_t* begin, const std::uint8_t* end, std::uint32_t address, std::uint32_t length,
                nQXQuarl000::tStatusRef status) override;

private:
    iMemoryCommitStrategy* target_;
    std::uint32_t memorySize_;
};

}  // namespace nQXVEXOP100
