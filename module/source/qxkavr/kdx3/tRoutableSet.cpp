/*
 * Builds a board's routables in a fixed order and takes them down in reverse. The builder places
 * each new object in its member as soon as it exists, so a build that stops half-way leaves a set
 * the teardown can walk, with null for what was not reached. Objects live in memory from the
 * driver allocator, so construction and deletion go through one pair of helpers instead of new and
 * delete. The static digital subsystem is remembered between the two calls, because teardown must
 * hand it an emptied observer list before the triggers routable goes.
 */
#include "source/qxkavr/kdx3/tRoutableSet.h"

#include "qxquarl/status/statusCodes.h"
#include "qxquarl/status/tStatusRef.h"
#include "qxquarl/status/tStatusOps.h"
#include "source/qxkavr/kdx3/input/tInputRoutable.h"
#include "source/qxkavr/kdx3/output/tOutputRoutable.h"
#include "source/qxkavr/kdx3/tBrdServicesRoutable.h"
#include "source/qxkavr/kdx3/tDummyRoutable.h"
#include "source/qxkavr/kdx3/tInTimerChipRoutable.h"

#include <qx/dub/memory.h>

#include <new>
#include <utility>

namespace nQXVEXOR100 {

// The numbers follow the struct's order: a missing counter map on this family is reported at 952,
// a counter routable without memory at 961.
const tRoutableBuilderSource kQuentaRoutableSource{"qxkavr/kdx3/tDrevokQuentaDriver", 952, 961, 1410};
const tRoutableBuilderSource kZenkRoutableSource{"qxkavr/kdx3/tDrevokZenkDriver", 923, 932, 1373};
const tRoutableBuilderSource kTarvelRoutableSource{"qxkavr/kdx3/tDrevokTarvelDriver", 964, 973, 1451};
const tRoutableBuilderSource kSolvanderRoutableSource{"qxkavr/kdx3/tDrevokSolvanderDriver", 951, 960, 1405};

namespace {

using nQXQuarl000::nStatusCode::kInvalidArgument;
using nQXQuarl000::nStatusCode::kOutOfMemory;

// Every routable has the routable face as its first base, so the face's address is the block's.
template <class T, class... tArgs> T* make(std::int32_t& code, tArgs&&... args) {
    void* memory = _memNewUsingCRT(sizeof(T), 0, &code);
    return memory == nullptr ? nullptr : ::new (memory) T(std::forward<tArgs>(args)...);
}
template <class T, class... tArgs> T* make(nQXHLOG100::tStatus2& status, tArgs&&... args) {
    std::int32_t code = 0;
    T* made = make<T>(code, std::forward<tArgs>(args)...);
    // The allocator's own negative code wins; a null block with code 0 or above becomes
    // kOutOfMemory.
    if (made == nullptr) nQXQuarl000::tStatusRef(status).merge(code < 0 ? code : kOutOfMemory);
    return made;
}
// Nulls the caller's pointer, so a second release of the same variable does nothing.
void release(nQXGOX210::iRoutableResource*& routable) {
    if (routable == nullptr) return;
    routable->~iRoutableResource();
    _memDelete(routable);
    routable = nullptr;
}

void report(nQXHLOG100::tStatus2& status, std::int32_t code, const char* file, std::uint32_t line) {
    nQXQuarl000::tStatusOps<nQXHLOG100::tStatus2>::setCode(status, code, nQXQuarl000::kComponentName, file, line);
}

}  // namespace

void tRoutableSet::create(const tRoutableSources& sources, tStatus2& status) {
    if (status.isFatal() || sources.fpgaTimedOut) return;
    if (sources.bus == nullptr || sources.device == nullptr || sources.source == nullptr) {
        nQXQuarl000::tStatusRef(status).merge(nQXQuarl000::nStatusCode::kMissingObject);
        return;
    }
    staticDigital_ = sources.staticDigital;
    // After each construction: on an error the new routable is deleted and the builder returns.
    auto place = [&status](nQXGOX210::iRoutableResource*& field, nQXGOX210::iRoutableResource* made) {
        // The old value is overwritten without a release, so the set must be empty when create
        // starts.
        field = made;
        if (status.isFatal()) release(field);
        return status.isNotFatal();
    };
    if (!place(ai, make<tInputRoutable>(status, sources.aiRouting))) return;
    if (sources.hasAOCaps) {
        if (!place(ao, make<tOutputRoutable>(status, sources.aoTiming))) return;
    } else if (!place(ao, make<tDummyRoutable>(status))) {
        return;
    }
    nQXKDX3100::tBrdServices* brd = sources.bus->getBrdServices(0, status);
    nQXGYB000::iWatchdogPrim* watchdog =
        sources.staticDigital == nullptr ? nullptr : sources.staticDigital->getWatchdogPrimitive();
    if (status.isFatal() || !place(brdServices, make<tBrdServicesRoutable>(status, brd, watchdog))) return;
    for (std::uint32_t i = 0; i < sources.counterCount; ++i) {
        // The index is narrowed to 8 bits: counterCount must not exceed 256, as index 256 would
        // ask for counter 0 again.
        nQXKDX3100::tCounter* map = sources.bus->getCounter(static_cast<std::uint8_t>(i), status);
        if (status.isFatal() || map == nullptr) {
            report(status, kInvalidArgument, sources.source->file, sources.source->counterMapLine);
            return;
        }
        std::int32_t code = 0;
        // This overload leaves status alone, so the failure can be reported below with the
        // family's file and line.
        tCounterRoutable* counter = make<tCounterRoutable>(code, map);
        if (counter == nullptr) {
            report(status, kOutOfMemory, sources.source->file, sources.source->counterAllocLine);
            return;
        }
        // The lists' marks outlive a failure: their sizes tell whether this insert grew them.
        const std::size_t size = counters.size();
        counters._insert(size, 1);
        if (counters.size() != size + 1) {
            // The counter is not in the list yet, so destroy would never find it; it has to be
            // released here.
            nQXGOX210::iRoutableResource* dropped = counter;
            release(dropped);
            nQXQuarl000::tStatusRef(status).merge(kOutOfMemory);
            return;
        }
        counters.data()[counters.size() - 1] = counter;
    }
    if (sources.hasCDIOCaps) {
        if (!place(di, make<tInputRoutable>(status, sources.diRouting))) return;
        if (!place(dout, make<tOutputRoutable>(status, sources.doTiming))) return;
    } else {
        if (!place(di, make<tDummyRoutable>(status))) return;
        if (!place(dout, make<tDummyRoutable>(status))) return;
    }
    nQXKDX3100::tAI* aiMap = sources.bus->getAI(0, status);
    if (status.isFatal() || aiMap == nullptr) return;
    // The routable keeps a pointer into the AI map, so that map must outlive it.
    if (!place(inTimer, make<tInTimerChipRoutable>(status, &aiMap->InTimer))) return;
    nQXKDX3100::tTriggers* triggerMap = sources.bus->getTriggers(0, status);
    if (status.isFatal()) return;
    nQXGOX210::iRoutableResource* madeTriggers = make<tTriggersRoutable>(status, triggerMap, *sources.device);
    // The local is both target and value: on an error place deletes the object and nulls the
    // local, and the typed member is set only after success.
    if (!place(madeTriggers, madeTriggers)) return;
    triggers = static_cast<tTriggersRoutable*>(madeTriggers);
    const std::size_t observers = watchdogObservers.size();
    watchdogObservers._insert(observers, 1);
    if (watchdogObservers.size() != observers + 1) {
        nQXQuarl000::tStatusRef(status).merge(kOutOfMemory);
        return;
    }
    watchdogObservers.data()[watchdogObservers.size() - 1] = triggers;
    if (status.isNotFatal() && sources.staticDigital != nullptr)
        sources.staticDigital->setPFIWatchdogObservers(watchdogObservers, status);
}

void tRoutableSet::destroy() {
    if (watchdogObservers.size() != 0) {
        watchdogObservers._erase(0, watchdogObservers.size());
        if (staticDigital_ != nullptr) {
            // destroy has no status to report into; an error here is dropped and the deletions
            // still run.
            nQXHLOG100::tStatus2 own;
            staticDigital_->setPFIWatchdogObservers(watchdogObservers, own);
        }
    }
    // With this and the members below cleared, the destructor's destroy finds nothing left after
    // an explicit one.
    staticDigital_ = nullptr;
    // In reverse of the build.
    nQXGOX210::iRoutableResource* madeTriggers = triggers;
    release(madeTriggers);
    triggers = nullptr;
    release(inTimer);
    release(dout);
    release(di);
    for (std::size_t i = 0; i < counters.size(); ++i) {
        nQXGOX210::iRoutableResource* counter = counters.data()[i];
        // Only the local copy is nulled; the list's slots keep stale pointers until the erase
        // after the loop.
        release(counter);
    }
    counters._erase(0, counters.size());
    release(brdServices);
    release(ao);
    release(ai);
}

}  // namespace nQXVEXOR100
