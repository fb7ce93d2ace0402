// The broker class through which the immediate-transfer supervisor makes and destroys its transfer by
// the factory class name of its settings. An interface: the broker refuses to create it.
#pragma once

#include "broker/brokerClass.h"
#include "source/qxkavr/ao/iAOImmedTransferPrimitive.h"

#include <qx/hlog/tStatus2.h>
#include <qx/vux/tObject.h>

namespace nQXVEXOR100 {

class iAOImmedTransferPrimitiveFactory : public virtual nQXVUX100::tObject {
    QX_BROKER_CLASS(iAOImmedTransferPrimitiveFactory, ::nQXVUX100::tObject)

public:
    // The system's factories of this kind: the only classes the supervisor creates through this
    // interface from a class name it was given.
    static constexpr const char* kFactoryClassNames[] = {"nQXVEXOR100::tAOImmedTransferPrimitiveFactory",
                                                         "nQXVEXOR100::tPolyWriteAOImmedTransferPrimitiveFactory",
                                                         "nQXVEXOR100::tTarvelAOImmedTransferPrimitiveFactory"};
    // Allocation flags of the primitives the factories make.
    static constexpr std::uint32_t kAllocationFlags = 4;

    ~iAOImmedTransferPrimitiveFactory() override = default;

    // A new primitive of the factory's class, or null (on an error status, or -50352 when short).
    virtual iAOImmedTransferPrimitive* createPrimitive(nQXHLOG100::tStatus2& status) = 0;
    // Deletes the primitive, when there is one, and nulls the pointer.
    virtual void destroyPrimitive(iAOImmedTransferPrimitive*& primitive) = 0;

protected:
    iAOImmedTransferPrimitiveFactory() = default;
};

// The factory of one primitive class T (default-constructible, a broker object).
template <class T> class tAOImmedTransferFactoryOf : public iAOImmedTransferPrimitiveFactory {
public:
    iAOImmedTransferPrimitive* createPrimitive(nQXHLOG100::tStatus2& status) override {
        if (status.isFatal()) return nullptr;
        void* memory = _memNewUsingCRT(sizeof(T), kAllocationFlags, nullptr);
        if (memory == nullptr) {
            status.clear();
            status.code = nQXQuarl000::nStatusCode::kOutOfMemory;
            return nullptr;
        }
        return ::new (memory) T();
    }
    void destroyPrimitive(iAOImmedTransferPrimitive*& primitive) override {
        delete primitive;
        primitive = nullptr;
    }
};

}  // namespace nQXVEXOR100
