/*
 * Each constructor binds a writer to the operations that cast it back to the same type. The
 * operations pointer is fetched once, so the shared objects must be built before a handle is.
 */
#include "qxquarl/serialization/tDataWriterRef.h"

#include "qxquarl/serialization/tDataWriterRefFlyweight.h"
#include "qxquarl/serialization/tNullDataWriterRefFlyweight.h"

namespace nQXVEXOR100::nQXQuarl000 {

tDataWriterRef::tDataWriterRef() : flyweight_(tNullDataWriterRefFlyweight::getShared()), target_(nullptr) {}

tDataWriterRef::tDataWriterRef(tArrayDataWriter& writer)
    : flyweight_(tDataWriterRefFlyweight<tArrayDataWriter>::getShared()), target_(&writer) {}

tDataWriterRef::tDataWriterRef(nQXVUX100::iDataWriter& writer)
    : flyweight_(tDataWriterRefFlyweight<nQXVUX100::iDataWriter>::getShared()), target_(&writer) {}

// Clears the two words only: the writer is not owned, is not flushed or closed here, and must
// outlive its handles.
tDataWriterRef::~tDataWriterRef() {
    flyweight_ = nullptr;
    target_ = nullptr;
}

}  // namespace nQXVEXOR100::nQXQuarl000
