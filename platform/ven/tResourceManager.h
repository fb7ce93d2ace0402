// Internal to the platform: the resource library's manager behind getResourceManager. Registrations
// and the reservations held on them are lists in memory of the platform allocator, in registration
// order, under one lock.
#pragma once

#include <qx/ven/iResourceManager.h>

#include <cstddef>
#include <cstdint>
#include <mutex>

namespace nQXVEN100 {

class tResourceManager : public iResourceManager {
public:
    // The library's one manager (built on first use, never torn down).
    static tResourceManager& library();

    void registerResource(const iResourceIdentifier& identifier, iLeafResourcePool* pool,
                          nQXHLOG100::tStatus2& status) override;
    void unregisterResource(const iResourceIdentifier& identifier, nQXHLOG100::tStatus2& status,
                            std::uint32_t flags) override;
    iLeafResourcePool* reserve(const iResourceIdentifier& identifier, iSupervisorOwner* owner,
                               nQXHLOG100::tStatus2& status) override;
    void release(const iResourceIdentifier& identifier, iSupervisorOwner* owner,
                 nQXHLOG100::tStatus2& status) override;

    std::size_t registrations();
    std::size_t reservations();
    // Drops every registration and reservation (the pools are not called).
    void clear();

private:
    struct tHolder {
        tHolder* next;
        iSupervisorOwner* owner;
    };
    struct tRegistration {
        tRegistration* next;
        iResourceIdentifier* identifier;  // the manager's copy
        iLeafResourcePool* pool;
        tHolder* holders;
    };

    tRegistration* find(const iResourceIdentifier& identifier) const;
    static bool related(const iResourceIdentifier& a, const iResourceIdentifier& b);
    static void destroy(tRegistration* registration);

    std::mutex lock_;
    tRegistration* first_ = nullptr;
};

}  // namespace nQXVEN100
