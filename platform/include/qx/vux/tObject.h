// Object broker: the virtual base of every broker object.
#pragma once

#include <cstddef>
#include <cstdint>

namespace nQXVUX100 {

class tClass;
class tObject;

// What a class registers with the broker: a factory and a delete function.
using tFactory = tObject* (*)(std::int32_t& status);
using tDeleteFunction = std::int32_t (*)(tObject* object, std::int32_t& status);

// Broker status codes.
inline constexpr std::int32_t kClassNotRegistered = -88301;  // no class is registered under the name
inline constexpr std::int32_t kClassNameTaken = -88302;      // a class of that name is registered already

// Every broker class derives from tObject virtually. The first operations are the class-identity
// casts, the class query and the tObject query, then the destructor. The object keeps the class
// that created it in its class slot. The virtual operations are all inline (no key function), so
// code built with run-time type information can derive from it too.
class tObject {
public:
    // Identity of tObject itself; only its address matters.
    static void* ___classID;

    virtual void* ___TEXHUNDynamicCast(void* const* classID) { return classID == &___classID ? this : nullptr; }
    virtual const void* ___TEXHUNDynamicCast(void* const* classID) const {
        return classID == &___classID ? this : nullptr;
    }
    virtual tClass* getClass(std::int32_t& status) const = 0;
    virtual tObject* ___VUXGetTObject() = 0;
    virtual ~tObject() = default;

    // The slot in which the object keeps its class (null until the broker or the class fills it).
    tClass** getTObjectClass(std::int32_t&) const { return &class_; }

    // Broker objects live in memory of the platform allocator, so the deleting destructor frees there.
    static void operator delete(void* memory) noexcept;

protected:
    tObject() : class_(nullptr) {}
    // A copy is a different instance: it does not take over the class slot.
    tObject(const tObject&) : class_(nullptr) {}
    tObject& operator=(const tObject&) { return *this; }

private:
    mutable tClass* class_;
};

}  // namespace nQXVUX100
