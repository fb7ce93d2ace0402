// The two words of a status handle, {operations table, target}, and the read-only queries that
// tStatusRef and tStatusConstRef both answer through the table. tTarget is void or const void.
#pragma once

#include "qxquarl/status/tStatusOperations.h"

#include <cstddef>
#include <cstdint>

namespace nQXQuarl000::nInternal {

template <typename tTarget> class tStatusHandleBase {
public:
    std::int32_t getCode() const { return operations_->getCode(target_); }
    const char* getComponentName() const { return operations_->getComponentName(target_); }
    const char* getFileName() const { return operations_->getFileName(target_); }
    std::uint32_t getLineNumber() const { return operations_->getLineNumber(target_); }
    std::int32_t toString(char* buffer, std::size_t size) const {
        return operations_->toString(target_, buffer, size);
    }
    bool isFatal() const { return operations_->isFatal(target_); }
    bool isNotFatal() const { return operations_->isNotFatal(target_); }
    bool isWarning() const { return operations_->isWarning(target_); }
    bool isNotWarning() const { return operations_->isNotWarning(target_); }
    bool isSuccess() const { return operations_->isSuccess(target_); }
    bool isBound() const { return target_ != nullptr; }

protected:
    constexpr tStatusHandleBase(const tStatusOperations* operations, tTarget* target)
        : operations_(operations), target_(target) {}

    const tStatusOperations* operations_;
    tTarget* target_;
};

}  // namespace nQXQuarl000::nInternal
