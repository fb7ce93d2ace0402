// A status handle: lets one routine report into a tStatus2, a plain int32 code, the abstraction
// layer's status record or nowhere. Two words, copied by value; copies refer to the same status.
#pragma once

#include "qxadub/protons/status/tStatus.h"
#include "qxquarl/status/tNullStatusRefFlyweightImpl.h"
#include "qxquarl/status/tStatus2.h"
#include "qxquarl/status/tStatusHandleBase.h"
#include "qxquarl/status/tStatusRefFlyweightImpl.h"

#include <cstddef>
#include <cstdint>

namespace nQXQuarl000 {

class tStatusConstRef;

class tStatusRef : public nInternal::tStatusHandleBase<void> {
    // Defined ahead of the constructors that use it, so that a handle can be built in a constant
    // initialisation by every compiler.
    constexpr tStatusRef(const nInternal::tStatusOperations* operations, void* target)
        : tStatusHandleBase(operations, target) {}
    template <typename T> static constexpr tStatusRef bind(T* status) {
        return status != nullptr ? tStatusRef(nInternal::operationsFor<T>(), status) : tStatusRef();
    }

public:
    using tALStatus = nQXVEXOR100::nQXADUBS100::tStatus;

    constexpr tStatusRef() : tStatusHandleBase(nInternal::nullOperations(), nullptr) {}
    constexpr tStatusRef(nQXHLOG100::tStatus2& status) : tStatusRef(&status) {}
    constexpr tStatusRef(int& status) : tStatusRef(&status) {}
    constexpr tStatusRef(tALStatus& status) : tStatusRef(&status) {}
    // A null pointer binds the table of no target.
    constexpr tStatusRef(nQXHLOG100::tStatus2* status) : tStatusRef(bind(status)) {}
    constexpr tStatusRef(int* status) : tStatusRef(bind(status)) {}
    constexpr tStatusRef(tALStatus* status) : tStatusRef(bind(status)) {}
    constexpr tStatusRef(const tStatusRef&) = default;
    constexpr tStatusRef& operator=(const tStatusRef&) = default;

    // The merge rule of the target's kind; true when the code was stored.
    bool setCode(std::int32_t code, const char* component, const char* file, std::uint32_t line) const {
        return operations_->setCode(target_, code, component, file, line);
    }
    void clear() const { operations_->clear(target_); }

    // A bare code, without location.
    void merge(std::int32_t code) const { setCode(code, "", "", 0); }
    // Into a tStatus2 target: code and description; into any other: code and location.
    void merge(const nQXHLOG100::tStatus2& other) const;
    // Into a record: the record's own merge; into any other: code, and the location of an extended record.
    void merge(const tALStatus& other) const;
    // Same kinds merge as above; otherwise code and location read through the other handle.
    void merge(const tStatusConstRef& other) const;
    void merge(const tStatusRef& other) const;

private:
    friend class tStatusConstRef;

    template <typename T> bool targets() const { return operations_ == nInternal::operationsFor<T>(); }
};

static_assert(sizeof(tStatusRef) == 2 * sizeof(void*), "a status handle is two words");

}  // namespace nQXQuarl000
