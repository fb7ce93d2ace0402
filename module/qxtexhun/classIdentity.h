// Class-identity casts: every polymorphic class answers whether it is of a requested class by
// comparing the address of that class's ___classID with its own, and otherwise asks its bases.
//
//   class tFoo : public iBar, public virtual iBaz {
//       QX_CLASS_IDENTITY(tFoo, iBar, iBaz)   // the class, then its direct bases in asking order
//       ...
//
// The macro declares ___classID and the two ___TEXHUNDynamicCast operations (non-const, then
// const) and leaves the access public. A class without a base names only itself; a class with bases
// overrides theirs, and says so, so that a compiler catches a class that forgets to name a base.
#pragma once

#include "qxquarl/status/statusCodes.h"

#include <cstdint>
#include <type_traits>

namespace nQXTEXHUN110 {

namespace detail {

// The object itself when the identity is its own; else what the first base that knows it answers.
// Bases are asked by qualified (non-virtual) call, with this adjusted to the base part.
template <class Self, class... Bases> struct tIdentity {
    static void* cast(Self* self, void* const* classID) {
        if (classID == &Self::___classID) return self;
        void* found = nullptr;
        (void)(... || ((found = ask<Bases>(self, classID)) != nullptr));
        return found;
    }
    static const void* cast(const Self* self, void* const* classID) {
        if (classID == &Self::___classID) return self;
        const void* found = nullptr;
        (void)(... || ((found = ask<Bases>(self, classID)) != nullptr));
        return found;
    }

private:
    // One base's answer. A helper of its own, since not every compiler accepts a pack expanded
    // inside the qualified name of a member call.
    template <class Base> static void* ask(Self* self, void* const* classID) {
        return self->Base::___TEXHUNDynamicCast(classID);
    }
    template <class Base> static const void* ask(const Self* self, void* const* classID) {
        return self->Base::___TEXHUNDynamicCast(classID);
    }
};

}  // namespace detail

// The identity is a writable word so that no compiler folds two classes' identities into one.
#define QX_CLASS_IDENTITY(Self, ...) \
public: \
    static inline void* ___classID = nullptr; \
    virtual void* ___TEXHUNDynamicCast(void* const* classID) __VA_OPT__(override) { \
        return ::nQXTEXHUN110::detail::tIdentity<Self __VA_OPT__(, ) __VA_ARGS__>::cast(this, classID); \
    } \
    virtual const void* ___TEXHUNDynamicCast(void* const* classID) const __VA_OPT__(override) { \
        return ::nQXTEXHUN110::detail::tIdentity<Self __VA_OPT__(, ) __VA_ARGS__>::cast(this, classID); \
    }

// The object as a To, or null: null at once when the status holds an error; a null pointer or an
// object that is not a To sets -89000 (kCastFailed) unless the status holds an error.
template <class To, class From> To* dynamicCast(From* pointer, std::int32_t& status) {
    if (status < 0) return nullptr;
    if (pointer != nullptr) {
        const void* found =
            static_cast<const From*>(pointer)->___TEXHUNDynamicCast(&std::remove_cv_t<To>::___classID);
        if (found != nullptr) return static_cast<To*>(const_cast<void*>(found));
    }
    status = nQXQuarl000::nStatusCode::kCastFailed;
    return nullptr;
}

}  // namespace nQXTEXHUN110
