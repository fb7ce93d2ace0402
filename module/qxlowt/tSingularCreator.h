// Makes a software primitive of its own instead of reserving one: reserveResource builds a Primitive
// in memory of the platform allocator (with the allocation flags the supervisor set) over the
// caller's status, releaseResource destroys it. Primitive is constructed from (tStatus2&).
#pragma once

#include "qxlowt/iReserver.h"
#include "qxlowt/toolboxReports.h"

#include <qx/dub/memory.h>

#include <cstdint>
#include <new>

namespace nQXLOWT100 {

template <class Primitive> class tSingularCreator : public iReserver {
public:
    tSingularCreator() : flags_(0), primitive_(nullptr) {}

    void setAllocationFlags(std::uint32_t flags) { flags_ = flags; }
    // Null while nothing is created.
    Primitive* getPrimitive() const { return primitive_; }

    // A primitive whose construction reported an error is kept all the same, for releaseResource.
    void reserveResource(nQXHLOG100::tStatus2& status) override {
        if (holdsError(status)) return;
        void* memory = _memNewUsingCRT(sizeof(Primitive), flags_, &status.code);
        if (memory == nullptr) return;
        primitive_ = ::new (memory) Primitive(status);
    }

    void releaseResource(nQXHLOG100::tStatus2& status) override {
        if (holdsError(status) || primitive_ == nullptr) return;
        // The object is exactly a Primitive: its destructor, then the memory back to the allocator.
        primitive_->~Primitive();
        _memDelete(primitive_);
        primitive_ = nullptr;
    }

private:
    std::uint32_t flags_;
    Primitive* primitive_;
};

}  // namespace nQXLOWT100
