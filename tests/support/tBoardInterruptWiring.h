// The interrupt wiring a board builds over its bus, as the tests, the demo and the benchmarks use it:
// the bridge interrupt proxy attached through the bus's device handle, the status-push resolver over
// endpoint map 0, one dispatcher per interrupting block in its resolver slot (slots 8 and 9, the
// input timers, stay empty), and every group enabled in the bus interface. Torn down in reverse.
// Header-only and free of the test framework, so that programs outside the test suites can use it.
#pragma once

#include "qxkdx3/interruptDispatchers/tKDX3AIInterruptDispatcher.h"
#include "qxkdx3/interruptDispatchers/tKDX3CounterInterruptDispatcher.h"
#include "qxkdx3/interruptDispatchers/tKDX3DIInterruptDispatcher.h"
#include "qxkdx3/interruptDispatchers/tKDX3GeneralInterruptDispatcher.h"
#include "qxkdx3/interruptDispatchers/tKDX3OutTimerInterruptDispatcher.h"
#include "qxkdx3/tDrevokInterruptProxy.h"
#include "qxkdx3/tDrevokKDX3Bus.h"
#include "qxkdx3/tKDX3InterruptManager.h"
#include "qxkdx3/tStatusPushingInterruptResolver.h"

#include <array>
#include <memory>

namespace qxtest {

// Connects a board's interrupts for as long as the object lives. The constructor works from the
// inside out: it builds the dispatchers, hands the resolver a raw pointer to each, gives the
// resolver to the proxy, and only then attaches and enables. One caller-supplied status runs
// through all these steps. The destructor uses the proxy's existence to tell whether there is
// anything to detach and disable. The bus is held by reference and used again in the destructor,
// so it must outlive this object.
class tBoardInterruptWiring {
public:
    // Bits 0 to 10, matching the resolver's slot numbers 0 to 10.
    static constexpr std::uint32_t kAllGroupsOn = 0x7FF;
    // The same eleven bits moved up by 16 (0x7FF << 16), so switching off is a write of other
    // bits, not of zero.
    static constexpr std::uint32_t kAllGroupsOff = 0x7FF0000;

    tBoardInterruptWiring(nQXKDX3100::tDrevokKDX3Bus& bus, nQXHLOG100::tStatus2& status) : bus_(bus) {
        using namespace nQXKDX3100;
        resolver_ = std::make_unique<tStatusPushingInterruptResolver>(bus.getKdxEndpoint(0, status), status);
        ai_ = std::make_unique<tKDX3AIInterruptDispatcher>(bus.getAI(0, status), status);
        di_ = std::make_unique<tKDX3DIInterruptDispatcher>(bus.getDI(0, status), status);
        tAO* ao = bus.getAO(0, status);
        tDO* dout = bus.getDO(0, status);
        // The next lines form addresses inside ao and dout, so an error must stop here. The proxy
        // is not built yet, and the destructor then leaves the hardware alone.
        if (status.isFatal()) return;
        // Analog and digital output share one dispatcher type; only the OutTimer passed in
        // differs.
        ao_ = std::make_unique<tKDX3OutTimerInterruptDispatcher>(&ao->OutTimer, status);
        do_ = std::make_unique<tKDX3OutTimerInterruptDispatcher>(&dout->OutTimer, status);
        for (std::uint8_t i = 0; i < 4; ++i)
            counters_[i] =
                std::make_unique<tKDX3CounterInterruptDispatcher>(bus.getCounter(i, status), status);
        general_ = std::make_unique<tKDX3GeneralInterruptDispatcher>(bus.getBrdServices(0, status), status);
        resolver_->setResolver(ai_.get(), 0, status);
        resolver_->setResolver(ao_.get(), 1, status);
        // Counter 0 goes to slot 2 and counter 3 to slot 5, just below the digital input's slot 6.
        for (std::int32_t i = 0; i < 4; ++i)
            resolver_->setResolver(counters_[i].get(), 2 + i, status);
        resolver_->setResolver(di_.get(), 6, status);
        resolver_->setResolver(do_.get(), 7, status);
        resolver_->setResolver(general_.get(), 10, status);
        // Built once the slots are filled, so the resolver is complete before the proxy can call
        // on it.
        proxy_ = std::make_unique<tDrevokInterruptProxy>(bus.getInterruptManager(), 1, bus.getDeviceHandle(),
                                                         bus.getBridgeWindow(), bus.isSimulated(), status);
        proxy_->addStatusPushHandler(resolver_.get(), 0, 22, status);
        proxy_->attach(status);
        // Comes last, when the handler is registered and the proxy attached.
        bus.getBusInterface(0, status)->GlobalInterruptEnable_Register.writeRegister(kAllGroupsOn, &status);
    }
    ~tBoardInterruptWiring() {
        // A destructor has no caller's status to report to, so errors met here end with it.
        nQXHLOG100::tStatus2 local;
        if (proxy_) {
            proxy_->detach(local);
            proxy_->removeStatusPushHandler(resolver_.get(), local);
            if (auto* bi = bus_.getBusInterface(0, local))
                bi->GlobalInterruptEnable_Register.writeRegister(kAllGroupsOff, &local);
        }
        // The proxy goes first because it was given the resolver, and the resolver last because it
        // was given the dispatchers.
        proxy_.reset();
        general_.reset();
        for (auto& counter : counters_)
            counter.reset();
        do_.reset();
        ao_.reset();
        di_.reset();
        ai_.reset();
        resolver_.reset();
    }
    tBoardInterruptWiring(const tBoardInterruptWiring&) = delete;
    tBoardInterruptWiring& operator=(const tBoardInterruptWiring&) = delete;

    // The accessors dereference without a check: use them only after the constructor succeeded.
    nQXKDX3100::tKDX3AIInterruptDispatcher& ai() { return *ai_; }
    nQXKDX3100::tKDX3DIInterruptDispatcher& di() { return *di_; }
    nQXKDX3100::tKDX3OutTimerInterruptDispatcher& ao() { return *ao_; }
    nQXKDX3100::tKDX3OutTimerInterruptDispatcher& dout() { return *do_; }
    // i runs from 0 to 3 and is not checked.
    nQXKDX3100::tKDX3CounterInterruptDispatcher& counter(std::size_t i) { return *counters_[i]; }
    nQXKDX3100::tKDX3GeneralInterruptDispatcher& general() { return *general_; }
    nQXKDX3100::tStatusPushingInterruptResolver& resolver() { return *resolver_; }

private:
    nQXKDX3100::tDrevokKDX3Bus& bus_;
    std::unique_ptr<nQXKDX3100::tStatusPushingInterruptResolver> resolver_;
    std::unique_ptr<nQXKDX3100::tKDX3AIInterruptDispatcher> ai_;
    std::unique_ptr<nQXKDX3100::tKDX3DIInterruptDispatcher> di_;
    std::unique_ptr<nQXKDX3100::tKDX3OutTimerInterruptDispatcher> ao_;
    std::unique_ptr<nQXKDX3100::tKDX3OutTimerInterruptDispatcher> do_;
    std::array<std::unique_ptr<nQXKDX3100::tKDX3CounterInterruptDispatcher>, 4> counters_;
    std::unique_ptr<nQXKDX3100::tKDX3GeneralInterruptDispatcher> general_;
    std::unique_ptr<nQXKDX3100::tDrevokInterruptProxy> proxy_;
};

} // namespace qxtest
