// A routing registrar that hands every call to the registrar it wraps, and destroys that one with
// itself: the base of the test registrars that fail or watch one call and pass the rest through.
#pragma once

#include "broker/objectHelpers.h"
#include "source/qxkavr/routing/iVexorRoutableRegistrar.h"

#include <cstdint>

namespace qxtest {

// Wraps another registrar and passes routing calls to it with arguments, status and return value
// unchanged. A derived class overrides the call it wants to fail or watch and reaches the real
// behaviour through inner_. The wrapper owns the inner registrar from construction on, so nobody
// else may destroy it.
class tForwardingRegistrar : public nQXVEXOR100::iVexorRoutableRegistrar {
public:
    explicit tForwardingRegistrar(iVexorRoutableRegistrar* inner) : inner_(inner) {}
    ~tForwardingRegistrar() override {
        std::int32_t code = 0;
        // Runs after a derived class's destructor, which can therefore still use inner_. The
        // resulting code is dropped, since a destructor has no status to report it in.
        nQXVUX100::destroyObject(inner_, code);
    }
    // A copy would hold the same inner_ and destroy it a second time.
    tForwardingRegistrar(const tForwardingRegistrar&) = delete;
    tForwardingRegistrar& operator=(const tForwardingRegistrar&) = delete;

    // The class answered is the inner registrar's, whereas ___VUXGetTObject answers the wrapper
    // itself.
    nQXVUX100::tClass* getClass(std::int32_t& code) const override { return inner_->getClass(code); }
    nQXVUX100::tObject* ___VUXGetTObject() override { return this; }
    void unregisterRoutes(const nQXVUX100::tGUID& device, tStatus2& status) override {
        inner_->unregisterRoutes(device, status);
    }
    std::uintptr_t forwardA(std::uintptr_t first, std::uintptr_t second) override {
        return inner_->forwardA(first, second);
    }
    std::uintptr_t forwardB(std::uintptr_t first, std::uintptr_t second) override {
        return inner_->forwardB(first, second);
    }
    nQXGOX210::tRoutingDeviceNode* registerRoutes(const nQXVUX100::tGUID& device, iDeviceNode* node, tRoutable* ai,
                                                  tRoutable* ao, tRoutable* brdServices, tRoutable* const* counters,
                                                  std::uint32_t counterCount, tRoutable* di, tRoutable* dout,
                                                  tRoutable* inTimer, tRoutable* pll, tRoutable* triggers,
                                                  const char* const* names, tStatus2& status) override {
        return inner_->registerRoutes(device, node, ai, ao, brdServices, counters, counterCount, di, dout, inTimer,
                                      pll, triggers, names, status);
    }

protected:
    iVexorRoutableRegistrar* inner_;
};

}  // namespace qxtest
