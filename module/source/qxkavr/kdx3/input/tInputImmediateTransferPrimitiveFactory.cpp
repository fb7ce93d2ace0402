/*
 * Builds an input transfer primitive in memory taken from the CRT allocator, and deletes it again
 * through a reference that is cleared afterwards.
 */
#include "source/qxkavr/kdx3/input/tInputImmediateTransferPrimitiveFactory.h"

#include "broker/classRegistration.h"
#include "source/qxkavr/kdx3/input/tInputImmediateTransferPrimitive.h"

#include <qx/dub/memory.h>

#include <new>

QX_REGISTER_BROKER_CLASS(nQXVEXOR100, tInputImmediateTransferPrimitiveFactory)

namespace nQXVEXOR100 {

nQXVEXOP100::iInputImmediateTransferPrimitive*
tInputImmediateTransferPrimitiveFactory::createPrimitive(nQXHLOG100::tStatus2& status) {
    if (status.isFatal()) return nullptr;
    // The allocator writes its code straight into the caller's status, so the null return below
    // needs no report of its own.
    void* memory = _memNewUsingCRT(sizeof(tInputImmediateTransferPrimitive), kAllocationFlags, &status.code);
    if (memory == nullptr) return nullptr;
    return ::new (memory) tInputImmediateTransferPrimitive();
}

void tInputImmediateTransferPrimitiveFactory::destroyPrimitive(
    nQXVEXOP100::iInputImmediateTransferPrimitive*& primitive) {
    delete primitive;
    primitive = nullptr;
}

}  // namespace nQXVEXOR100
