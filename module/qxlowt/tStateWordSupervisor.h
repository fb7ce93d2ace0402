// The part of a supervisor that keeps a state word of its own instead of a state tracker: 0 new,
// 1 initialized, 2 linked, 3 reserved, 4 resources linked (a supervisor may add states above). The
// linking steps move the word: forward ones (link, link resources) only on a clean status, backward
// ones (unlink resources, unlink) whatever happened. Nothing blocks: cancel does nothing.
#pragma once

#include "qxquarl/status/tStatus2.h"

#include <qx/ven/iPrimitiveSupervisorMap.h>

#include <cstdint>

namespace nQXLOWT100 {

template <class tInterface> class tStateWordSupervisor : public tInterface {
public:
    static constexpr std::int32_t kStateNew = 0;
    static constexpr std::int32_t kStateInitialized = 1;
    static constexpr std::int32_t kStateLinked = 2;
    static constexpr std::int32_t kStateReserved = 3;
    static constexpr std::int32_t kStateResourcesLinked = 4;

    tStateWordSupervisor(const tStateWordSupervisor&) = delete;
    tStateWordSupervisor& operator=(const tStateWordSupervisor&) = delete;

    void link(nQXVEN100::iPrimitiveSupervisorMap&, nQXHLOG100::tStatus2& status) override {
        if (status.isNotFatal()) state_ = kStateLinked;
    }
    void linkResources(nQXHLOG100::tStatus2& status) override {
        if (status.isNotFatal()) state_ = kStateResourcesLinked;
    }
    void unlinkResources(nQXHLOG100::tStatus2&) override { state_ = kStateReserved; }
    void unlink(nQXHLOG100::tStatus2&) override { state_ = kStateInitialized; }
    void cancel(nQXHLOG100::tStatus2&) override {}

    std::int32_t getState() const { return state_; }

protected:
    tStateWordSupervisor() : state_(kStateNew) {}
    ~tStateWordSupervisor() override = default;

    std::int32_t state_;
};

}  // namespace nQXLOWT100
