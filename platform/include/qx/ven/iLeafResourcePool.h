// Resource library: the base of every resource pool, the object under which the resource manager
// knows one resource. A pool is also its own reservation strategy interface (reserve and release
// reach the same bodies through either face).
//
// Besides its class-identity casts the base has five operations of its own: the pool-tree queries
// (a leaf has no children) and the registration queries the manager keeps up to date. A pool
// destroyed while it is still registered is recorded as a platform failure: the manager would go on
// handing it out.
#pragma once

#include <qx/dub/atomic.h>
#include <qx/dub/memory.h>
#include <qx/hlog/tStatus2.h>
#include <qx/ven/iReservationStrategy.h>

#include <cstdint>

namespace nQXVEN100 {

class iResourceManager;
class tResourceManager;

class iLeafResourcePool : public iReservationStrategy {
public:
    static void* ___classID;

    virtual void* ___TEXHUNDynamicCast(void* const* classID) { return classID == &___classID ? this : nullptr; }
    virtual const void* ___TEXHUNDynamicCast(void* const* classID) const {
        return classID == &___classID ? this : nullptr;
    }
    ~iLeafResourcePool() override;

    // The five base operations.
    virtual bool isLeaf() const { return true; }
    virtual std::uint32_t getChildCount() const { return 0; }
    // A leaf has no child: null, and -50003 unless the status holds an error.
    virtual iLeafResourcePool* getChild(std::uint32_t index, nQXHLOG100::tStatus2& status) const;
    // The manager the pool is registered with (null when none), and under how many identifiers.
    virtual iResourceManager* getManager() const;
    virtual std::uint32_t getRegistrationCount() const { return registrations_.load(); }

    // True while some of the resource is reserved (the exact meaning is the pool class's).
    virtual bool isPartiallyReserved(nQXHLOG100::tStatus2& status) const = 0;
    bool reserve(const iResourceIdentifier* identifier, nQXHLOG100::tStatus2& status) override = 0;
    void release(const iResourceIdentifier* identifier, nQXHLOG100::tStatus2& status) override = 0;

    // Pools live in memory of the platform allocator; the deleting destructor frees there.
    static void operator delete(void* memory) noexcept { _memDelete(memory); }

protected:
    iLeafResourcePool() = default;
    iLeafResourcePool(const iLeafResourcePool&) = delete;
    iLeafResourcePool& operator=(const iLeafResourcePool&) = delete;

private:
    friend class tResourceManager;

    tSyncAtomicU32 registrations_;
};

}  // namespace nQXVEN100
