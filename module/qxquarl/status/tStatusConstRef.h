// The read-only twin of tStatusRef: the same two words over a const target, using the first ten
// entries of the same tables.
#pragma once

#include "qxquarl/status/tStatusRef.h"

namespace nQXQuarl000 {

class tStatusConstRef : public nInternal::tStatusHandleBase<const void> {
    // Defined ahead of the constructors that use it, so that a handle can be built in a constant
    // initialisation by every compiler.
    constexpr tStatusConstRef(const nInternal::tStatusOperations* operations, const void* target)
        : tStatusHandleBase(operations, target) {}
    template <typename T> static constexpr tStatusConstRef bind(const T* status) {
        return status != nullptr ? tStatusConstRef(nInternal::operationsFor<T>(), status) : tStatusConstRef();
    }

public:
    using tALStatus = nQXVEXOR100::nQXADUBS100::tStatus;

    constexpr tStatusConstRef() : tStatusHandleBase(nInternal::nullOperations(), nullptr) {}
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
    constexpr tStatusConstRef(const tStatusRef& other) : tStatusHandleBase(other.operations_, other.target_) {}
    constexpr tStatusConstRef(const tStatusConstRef&) = default;
    constexpr tStatusConstRef& operator=(const tStatusConstRef&) = default;

private:
    friend class tStatusRef;

    // The target when it is of type T, else null.
    template <typename T> const T* targetAs() const {
        return operations_ == nInternal::operationsFor<T>() ? static_cast<const T*>(target_) : nullptr;
    }
};

static_assert(sizeof(tStatusConstRef) == 2 * sizeof(void*), "a status handle is two words");

}  // namespace nQXQuarl000
