/*
 * Supplies the delete function and class lookup shared by the library's own broker classes.
 */
#include "libraryClass.h"

namespace nQXVUX100::detail {

std::int32_t deleteLibraryObject(tObject* object, std::int32_t& status) {
    if (status >= 0 && object != nullptr) delete object;
    return status;
}

tClass* classOf(const tObject& object, tClass* own, std::int32_t& status) {
    tClass** slot = object.getTObjectClass(status);
    // Only an empty slot is filled, so a class recorded earlier, as by tClass::newInstance, is
    // kept.
    if (*slot == nullptr && status >= 0) *slot = own;
    return *slot;
}

}  // namespace nQXVUX100::detail
