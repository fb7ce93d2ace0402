// A resource manager that answers every reservation with no pool and a clean status, and counts the
// releases it is asked for: what a supervisor must take as "nothing given".
//
//     qxtest::tEmptyHandedManager emptyHanded;
//     qxbench::setResourceManager(&emptyHanded);
//     supervisor.reserve(status);              // -50004 at the supervisor's line
//     qxbench::setResourceManager(&pools.manager);
#pragma once

#include <qx/hlog/tStatus2.h>
#include <qx/ven/iResourceManager.h>

#include <cstdint>

namespace qxtest {

class tEmptyHandedManager : public nQXVEN100::iResourceManager {
public:
    void registerResource(const nQXVEN100::iResourceIdentifier&, nQXVEN100::iLeafResourcePool*,
                          nQXHLOG100::tStatus2&) override {}
    void unregisterResource(const nQXVEN100::iResourceIdentifier&, nQXHLOG100::tStatus2&, std::uint32_t) override {}
    nQXVEN100::iLeafResourcePool* reserve(const nQXVEN100::iResourceIdentifier&, nQXVEN100::iSupervisorOwner*,
                                          nQXHLOG100::tStatus2&) override {
        return nullptr;
    }
    void release(const nQXVEN100::iResourceIdentifier&, nQXVEN100::iSupervisorOwner*,
                 nQXHLOG100::tStatus2&) override {
        ++releases;
    }
    std::uint32_t releases = 0;
};

}  // namespace qxtest
