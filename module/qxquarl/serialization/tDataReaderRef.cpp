/*
 * Each constructor pairs a target with the operations that cast it back to the same type. The
 * operations pointer is fetched at construction, so the shared objects must be built before a
 * handle is.
 */
#include "qxquarl/serialization/tDataReaderRef.h"

#include "qxquarl/serialization/tDataReaderRefFlyweight.h"
#include "qxquarl/serialization/tNullDataReaderRefFlyweight.h"

namespace nQXVEXOR100::nQXQuarl000 {

tDataReaderRef::tDataReaderRef() : flyweight_(tNullDataReaderRefFlyweight::getShared()), target_(nullptr) {}

tDataReaderRef::tDataReaderRef(tArrayDataReader& reader)
    : flyweight_(tDataReaderRefFlyweight<tArrayDataReader>::getShared()), target_(&reader) {}

tDataReaderRef::tDataReaderRef(nQXVUX100::iDataReader& reader)
    : flyweight_(tDataReaderRefFlyweight<nQXVUX100::iDataReader>::getShared()), target_(&reader) {}

// The target is not owned; it is only forgotten here, and must outlive the handles that use it.
tDataReaderRef::~tDataReaderRef() {
    flyweight_ = nullptr;
    target_ = nullptr;
}

}  // namespace nQXVEXOR100::nQXQuarl000
