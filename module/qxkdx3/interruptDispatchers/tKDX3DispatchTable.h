// What every block dispatcher holds for its sources: one controller and one interrupt-data record per
// source, record k linked to controller k, and the visit of a group status word.
#pragma once

#include "qxkdx3/iPrimaryInterruptHandler.h"
#include "qxkdx3/iSecondaryInterruptHandler.h"
#include "qxkdx3/tKDX3InterruptData.h"
#include "qxquarl/status/tStatus2.h"

#include <atomic>
#include <cstddef>
#include <cstdint>

namespace nQXKDX3100 {

template <class tController, class tMap, std::size_t kCount> struct tKDX3DispatchTable {
    using tData = tKDX3InterruptData<iPrimaryInterruptHandler, iSecondaryInterruptHandler, tController>;

    // Sources in the order the controllers and records are held.
    void bind(const std::uint32_t (&sources)[kCount], tMap* map) {
        for (std::size_t k = 0; k < kCount; ++k) {
            controllers[k].bind(sources[k], map);
            records[k].bind(&controllers[k]);
        }
    }

    tData* find(std::uint32_t source) {
        for (tData& record : records)
            if (record.getController()->getSource() == source) return &record;
        return nullptr;
    }

    // The sources of the word, in the visiting order given, each dispatched (skip: a source whose
    // acknowledge is left out, or a value above 15 for none).
    template <std::size_t kVisits>
    void visit(std::uint16_t word, const std::uint32_t (&order)[kVisits], nQXHLOG100::tStatus2& status,
               std::uint32_t skip = 16) {
        for (std::uint32_t source : order) {
            if ((word & (1u << source)) == 0) continue;
            tData* const record = find(source);
            if (record != nullptr) dispatch(*record, status, source != skip);
        }
    }

    // The handlers, each read again after a full fence so that one cleared meanwhile is not called,
    // then the acknowledge. Each acknowledge reports into a fresh status merged into the caller's,
    // so that one failure does not leave the later sources of the word pending.
    static void dispatch(tData& record, nQXHLOG100::tStatus2& status, bool acknowledge) {
        if (record.loadPrimary() != nullptr) {
            std::atomic_thread_fence(std::memory_order_seq_cst);
            if (iPrimaryInterruptHandler* const primary = record.loadPrimary()) {
                record.primaryCount.increment();
                primary->handleInterrupt();
            }
        }
        if (record.loadSecondary() != nullptr) {
            std::atomic_thread_fence(std::memory_order_seq_cst);
            if (iSecondaryInterruptHandler* const secondary = record.loadSecondary()) {
                record.secondaryCount.increment();
                secondary->handleInterrupt();
            }
        }
        if (!acknowledge) return;
        nQXHLOG100::tStatus2 local;
        record.getController()->acknowledge(local);
        status.assign(local);
    }

    tController controllers[kCount];
    tData records[kCount];
};

// Takes the accessor's lock for a resolve; false (nothing taken) with an error in the status, or
// without an accessor.
inline bool lockForResolve(iKDX3BusAccessor* accessor, nQXHLOG100::tStatus2& status) {
    return accessor != nullptr && accessor->lock(status);
}
// Releases on a fresh status, merged into the caller's afterwards.
inline void unlockAfterResolve(iKDX3BusAccessor* accessor, nQXHLOG100::tStatus2& status) {
    nQXHLOG100::tStatus2 local;
    accessor->unlock(local);
    status.assign(local);
}

}  // namespace nQXKDX3100
