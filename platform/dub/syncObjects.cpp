// Opening and closing sync objects. Each object lives in memory of the platform allocator, so tests
// see it among the live allocations and can make its creation fail.
#include "handClockWait.h"
#include "statusCode.h"
#include "tSyncEvent.h"
#include "tSyncLock.h"

#include <qx/bench/dubBench.h>
#include <qx/bench/testbench.h>
#include <qx/dub/memory.h>
#include <qx/dub/sync.h>

#include <new>

iSync* syncOpen(const iSync::tParam& param, std::int32_t* status) {
    if (qxdub::holdsError(status)) return nullptr;
    const bool lock = param.kind == iSync::kLock;
    const bool event = param.kind == iSync::kEvent || param.kind == iSync::kManualResetEvent;
    if (param.version != iSync::kVersion || (!lock && !event)) {
        qxdub::report(status, qxdub::kInvalidArgument);
        return nullptr;
    }
    // The rest of the record carries nothing the platform uses, but a caller that fills it otherwise
    // than the platform asks (locks 0, events attributes 12, reserved words 0) is at fault.
    if (param.attributes != (lock ? 0u : 12u) || param.reserved0 != 0 || param.reserved1 != 0 || param.reserved2 != 0)
        qxbench::reportFailure("sync record with attributes %u and reserved words %llu, %llu, %u", param.attributes,
                               static_cast<unsigned long long>(param.reserved0),
                               static_cast<unsigned long long>(param.reserved1), param.reserved2);
    std::int32_t code = 0;
    void* memory = _memNewUsingCRT(lock ? sizeof(qxdub::tSyncLock) : sizeof(qxdub::tSyncEvent), 4, &code);
    if (memory == nullptr) {
        qxdub::report(status, qxdub::kOutOfMemory);
        return nullptr;
    }
    if (lock) return new (memory) qxdub::tSyncLock;
    return new (memory) qxdub::tSyncEvent(param.kind == iSync::kManualResetEvent);
}

void syncClose(iSync* object, std::int32_t*) {
    if (object == nullptr) return;
    object->~iSync();
    _memDelete(object);
}

std::atomic<std::size_t>& qxdub::blockedSyncWaiterCount() {
    static std::atomic<std::size_t> count{0};
    return count;
}

std::size_t qxbench::blockedSyncWaiters() { return qxdub::blockedSyncWaiterCount().load(); }
