// The interrupt wiring a board builds over its bus, as the tests, the demo and the benchmarks use it:
// the bridge interrupt proxy over the bus's device handle, the status-push resolver over endpoint
// map 0, one dispatcher per interrupting block in its resolver slot (slots 8 and 9, the input timers,
// stay empty); attached, the proxy is registered with the platform and every group is enabled in the
// bus interface. Torn down in reverse. Header-only and free of the test framework, so that programs
// outside the test suites can use it.
//
// The proxy takes resolver changes (the board FPGAs' overflow resolvers) only while it is detached:
// built with kDetached, the wiring waits for attach, so that such resolvers are added to proxy()
// before it and removed after detach. Built without it, the wiring attaches at once.
//
// It stands in for the board composition until that exists, and allocates as the module does, from
// the platform allocator, so that an allocation-failure walk reaches it. Building stops at its first
// failure (the status then holds it); the dispatcher getters are for a wiring built without one.
#pragma once

#include "qxkdx3/interruptDispatchers/tKDX3AIInterruptDispatcher.h"
#include "qxkdx3/interruptDispatchers/tKDX3CounterInterruptDispatcher.h"
#include "qxkdx3/interruptDispatchers/tKDX3DIInterruptDispatcher.h"
#include "qxkdx3/interruptDispatchers/tKDX3GeneralInterruptDispatcher.h"
#include "qxkdx3/interruptDispatchers/tKDX3OutTimerInterruptDispatcher.h"
#include "qxkdx3/platformObject.h"
#include "qxkdx3/tDrevokInterruptProxy.h"
#include "qxkdx3/tDrevokKDX3Bus.h"
#include "qxkdx3/tKDX3InterruptManager.h"
#include "qxkdx3/tStatusPushingInterruptResolver.h"
#include "qxquarl/status/tReportSource.h"

#include <array>
#include <cstdint>
#include <utility>

namespace qxtest {

class tBoardInterruptWiring {
public:
    static constexpr std::uint32_t kAllGroupsOn = 0x7FF;
    static constexpr std::uint32_t kAllGroupsOff = 0x7FF0000;
    static constexpr std::size_t kCounters = 4;

    enum tDetached { kDetached };

    // Built and attached.
    tBoardInterruptWiring(nQXKDX3100::tDrevokKDX3Bus& bus, nQXHLOG100::tStatus2& status)
        : tBoardInterruptWiring(bus, kDetached, status) {
        attach(status);
    }
    // Built, the proxy detached and the groups off until attach.
    tBoardInterruptWiring(nQXKDX3100::tDrevokKDX3Bus& bus, tDetached, nQXHLOG100::tStatus2& status) {
        using namespace nQXKDX3100;
        if (status.isFatal()) return;
        tKdxEndpointRegMap* const endpoint = bus.getKdxEndpoint(0, status);
        tAI* const ai = bus.getAI(0, status);
        tDI* const di = bus.getDI(0, status);
        tAO* const ao = bus.getAO(0, status);
        tDO* const dout = bus.getDO(0, status);
        std::array<tCounter*, kCounters> counters{};
        for (std::uint8_t i = 0; i < kCounters; ++i) counters[i] = bus.getCounter(i, status);
        tBrdServices* const brdServices = bus.getBrdServices(0, status);
        tBusInterface* const busInterface = bus.getBusInterface(0, status);
        if (status.isFatal()) return;

        resolver_ = make<tStatusPushingInterruptResolver>(status, endpoint, status);
        ai_ = make<tKDX3AIInterruptDispatcher>(status, ai, status);
        di_ = make<tKDX3DIInterruptDispatcher>(status, di, status);
        ao_ = make<tKDX3OutTimerInterruptDispatcher>(status, &ao->OutTimer, status);
        do_ = make<tKDX3OutTimerInterruptDispatcher>(status, &dout->OutTimer, status);
        for (std::size_t i = 0; i < kCounters; ++i)
            counters_[i] = make<tKDX3CounterInterruptDispatcher>(status, counters[i], status);
        general_ = make<tKDX3GeneralInterruptDispatcher>(status, brdServices, status);
        if (status.isFatal()) return;

        resolver_->setResolver(ai_, 0, status);
        resolver_->setResolver(ao_, 1, status);
        for (std::size_t i = 0; i < kCounters; ++i)
            resolver_->setResolver(counters_[i], static_cast<std::int32_t>(2 + i), status);
        resolver_->setResolver(di_, 6, status);
        resolver_->setResolver(do_, 7, status);
        resolver_->setResolver(general_, 10, status);
        if (status.isFatal()) return;

        proxy_ = make<tDrevokInterruptProxy>(status, bus.getInterruptManager(), 1, bus.getDeviceHandle(),
                                             bus.getBridgeWindow(), bus.isSimulated(), status);
        if (status.isFatal()) return;
        proxy_->addStatusPushHandler(resolver_, 0, 22, status);
        if (status.isFatal()) return;
        resolverAdded_ = true;
        busInterface_ = busInterface;
    }
    ~tBoardInterruptWiring() {
        nQXHLOG100::tStatus2 local;
        detach(local);
        if (proxy_ != nullptr && resolverAdded_) proxy_->removeStatusPushHandler(resolver_, local);
        nQXKDX3100::destroyPlatformObject(proxy_);
        nQXKDX3100::destroyPlatformObject(general_);
        for (auto& counter : counters_) nQXKDX3100::destroyPlatformObject(counter);
        nQXKDX3100::destroyPlatformObject(do_);
        nQXKDX3100::destroyPlatformObject(ao_);
        nQXKDX3100::destroyPlatformObject(di_);
        nQXKDX3100::destroyPlatformObject(ai_);
        nQXKDX3100::destroyPlatformObject(resolver_);
    }
    tBoardInterruptWiring(const tBoardInterruptWiring&) = delete;
    tBoardInterruptWiring& operator=(const tBoardInterruptWiring&) = delete;

    // The proxy registered with the platform, then every group on. Nothing on a wiring whose building
    // failed or that is attached already; a failed proxy attach leaves the groups off.
    void attach(nQXHLOG100::tStatus2& status) {
        if (status.isFatal() || busInterface_ == nullptr || attached_) return;
        proxy_->attach(status);
        if (status.isFatal()) return;
        attached_ = true;
        busInterface_->GlobalInterruptEnable_Register.writeRegister(kAllGroupsOn, &status);
    }
    // Every group off and the proxy detached: once it returns no callback runs. Nothing when detached.
    void detach(nQXHLOG100::tStatus2& status) {
        if (!attached_) return;
        attached_ = false;
        nQXHLOG100::tStatus2 local;
        busInterface_->GlobalInterruptEnable_Register.writeRegister(kAllGroupsOff, &local);
        proxy_->detach(local);
        status.assign(local);
    }
    bool attached() const { return attached_; }

    nQXKDX3100::tKDX3AIInterruptDispatcher& ai() { return *ai_; }
    nQXKDX3100::tKDX3DIInterruptDispatcher& di() { return *di_; }
    nQXKDX3100::tKDX3OutTimerInterruptDispatcher& ao() { return *ao_; }
    nQXKDX3100::tKDX3OutTimerInterruptDispatcher& dout() { return *do_; }
    nQXKDX3100::tKDX3CounterInterruptDispatcher& counter(std::size_t i) { return *counters_[i]; }
    nQXKDX3100::tKDX3GeneralInterruptDispatcher& general() { return *general_; }
    nQXKDX3100::tDrevokInterruptProxy& proxy() { return *proxy_; }
    nQXKDX3100::tStatusPushingInterruptResolver& resolver() { return *resolver_; }

private:
    static constexpr nQXQuarl000::tReportSource kSource{"support/tBoardInterruptWiring"};
    static constexpr std::uint32_t kObjectLine = 1;

    // Null at once on an error; null with -50352 when the platform allocator has no memory.
    template <typename T, typename... tArgs> static T* make(nQXHLOG100::tStatus2& status, tArgs&&... args) {
        return nQXKDX3100::makePlatformObject<T>(status, kSource, kObjectLine, std::forward<tArgs>(args)...);
    }

    nQXKDX3100::tStatusPushingInterruptResolver* resolver_ = nullptr;
    nQXKDX3100::tKDX3AIInterruptDispatcher* ai_ = nullptr;
    nQXKDX3100::tKDX3DIInterruptDispatcher* di_ = nullptr;
    nQXKDX3100::tKDX3OutTimerInterruptDispatcher* ao_ = nullptr;
    nQXKDX3100::tKDX3OutTimerInterruptDispatcher* do_ = nullptr;
    std::array<nQXKDX3100::tKDX3CounterInterruptDispatcher*, kCounters> counters_{};
    nQXKDX3100::tKDX3GeneralInterruptDispatcher* general_ = nullptr;
    nQXKDX3100::tDrevokInterruptProxy* proxy_ = nullptr;
    // What building reached, so that teardown undoes only that.
    bool resolverAdded_ = false;
    nQXKDX3100::tBusInterface* busInterface_ = nullptr;  // set once building succeeded
    bool attached_ = false;
};

}  // namespace qxtest
