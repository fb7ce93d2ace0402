// The read-only twin of tStatusRef: the same two words over a const target, using the first ten
// entries of the same tables.
#pragma once

#include "qxquarl/status/tStatusRef.h"

namespace nQXQuarl000 {

class tStatusConstRef {
public:
    using tALStatus = nQXVEXOR100::nQXADUBS100::tStatus;

    constexpr tStatusConstRef() : operations_(nInternal::nullOperations()), target_(nullptr) {}
    constexpr tStatusConstRef(const nQXHLOG100::tStatus2& status) : tStatusConstRef(&status) {}
    constexpr tStatusConstRef(const int& status) : tStatusConstRef(&status) {}
    constexpr tStatusConstRef(const tALStatus& status) : tStatusConstRef(&status) {}
    // A handle must not outlive its target: temporaries are refused.
    tStatusConstRef(const nQXHLOG100::tStatus2&&) = delete;
    tStatusConstRef(const int&&) = delete;
    tStatusConstRef(const tALStatus&&) = delete;
    // A null pointer binds the table of no target.
    constexpr tStatusConstRef(const nQXHLOG100::tStatus2* status) : tStatusConstRef(bind(status)) {}
    constexpr tStatusConstRef(const int* status) : tStatusConstRef(bind(status)) {}
    constexpr tStatusConstRef(const tALStatus* status) : tStatusConstRef(bind(status)) {}
    constexpr tStatusConstRef(const tStatusRef& other)
        : operations_(other.operations_), target_(other.target_) {}
    constexpr tStatusConstRef(const tStatusConstRef&) = default;
    constexpr tStatusConstRef& operator=(const tStatusConstRef&) = default;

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

private:
    friend class tStatusRef;

    constexpr tStatusConstRef(const nInternal::tStatusOperations* operations, const void* target)
        : operations_(operations), target_(target) {}
    template <typename T>
    static constexpr tStatusConstRef bind(const T* status) {
        return status != nullptr ? tStatusConstRef(nInternal::operationsFor<T>(), status) : tStatusConstRef();
    }
    // The target when it is of type T, else null.
    template <typename T>
    const T* targetAs() const {
        return operations_ == nInternal::operationsFor<T>() ? static_cast<const T*>(target_) : nullptr;
    }

    const nInternal::tStatusOperations* operations_;
    const void* target_;
};

static_assert(sizeof(tStatusConstRef) == 2 * sizeof(void*), "a status handle is two words");

}  // namespace nQXQuarl000
