/*
 * Owns one creator that makes the transfer primitive through a factory known by its class name.
 * initialize has to come first because it builds the creator; setSettings then passes the class
 * name on, and getTransferPrimitive asks the creator for its primitive.
 */
#include "source/qxkavr/kdx3/input/tInputImmediateTransferSupervisor.h"

#include "broker/classRegistration.h"

#include "qxquarl/status/statusCodes.h"
#include "qxquarl/status/tStatus2.h"

#include <qx/dub/memory.h>

#include <new>

QX_REGISTER_BROKER_CLASS(nQXVEXOR100, tInputImmediateTransferSupervisor)

namespace nQXVEXOR100 {

tInputImmediateTransferSupervisor::tInputImmediateTransferSupervisor() : creator_(nullptr) {}

tInputImmediateTransferSupervisor::~tInputImmediateTransferSupervisor() {
    if (creator_ == nullptr) return;
    // The creator was constructed in raw memory, so its destructor is called by hand before that
    // memory is released.
    creator_->~tCreator();
    _memDelete(creator_);
}

void tInputImmediateTransferSupervisor::initialize(nQXVEN100::iPrimitiveSettings* settings,
                                                   nQXVEN100::iSupervisorOwner* owner, tStatus2& status) {
    if (status.isFatal()) return;
    if (creator_ == nullptr) {
        std::int32_t code = 0;
        void* memory = _memNewUsingCRT(sizeof(tCreator), 0, &code);
        if (memory == nullptr) {
            // Drops any warning the status still held; the allocator's own code stays in the local
            // and is not passed on.
            status.clear();
            status.code = nQXQuarl000::nStatusCode::kOutOfMemory;
            return;
        }
        creator_ = ::new (memory) tCreator();
        setCreator(creator_);
    }
    tBaseInputImmediateTransferSupervisor::initialize(settings, owner, status);
}

void tInputImmediateTransferSupervisor::setSettings(nQXVEN100::iPrimitiveSettings* settings, tStatus2& status) {
    if (status.isFatal()) return;
    tBaseInputImmediateTransferSupervisor::setSettings(settings, status);
    if (status.isFatal() || creator_ == nullptr) return;
    // The name is read back from the stored settings, so the base has to take them first.
    creator_->setFactoryClassName(getSettings().params.factoryClassName.c_str(), status);
}

nQXVEXOP100::iInputImmediateTransferPrimitive*
tInputImmediateTransferSupervisor::getTransferPrimitive(tStatus2& status) {
    if (status.isFatal() || creator_ == nullptr) return nullptr;
    return creator_->getPrimitive();
}

}  // namespace nQXVEXOR100
