/*
 * Supplies the behaviour of a pool without children: a child request fails with kOutOfRange, and
 * destroying the pool while it is still registered is reported to the bench.
 */
#include "report.h"
#include "tResourceManager.h"

#include <qx/bench/testbench.h>
#include <qx/ven/iLeafResourcePool.h>

namespace nQXVEN100 {

void* iLeafResourcePool::___classID = nullptr;

iLeafResourcePool::~iLeafResourcePool() {
    if (registrations_.load() != 0)
        qxbench::reportFailure("a resource pool was destroyed while registered under %u identifiers",
                               registrations_.load());
}

iLeafResourcePool* iLeafResourcePool::getChild(std::uint32_t, nQXHLOG100::tStatus2& status) const {
    detail::reportError(status, qxstatus::kOutOfRange, "ven/iLeafResourcePool", 19);
    return nullptr;
}

// The library's manager is returned only while at least one registration exists; otherwise callers
// get null.
iResourceManager* iLeafResourcePool::getManager() const {
    return registrations_.load() != 0 ? &tResourceManager::library() : nullptr;
}

}  // namespace nQXVEN100
