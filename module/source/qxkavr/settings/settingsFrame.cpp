/*
 * Deletes broker-made objects through their own class object.
 */
#include "source/qxkavr/settings/settingsFrame.h"

namespace nQXVEXOR100::nSettingsFrame {

void deleteInstance(nQXVUX100::tObject* instance, std::int32_t& status) {
    if (instance == nullptr) return;
    // Starts at zero so that an error already in the caller's status, as on cloneInstance's
    // failure paths, cannot reach the deletion calls.
    std::int32_t local = 0;
    nQXVUX100::tClass* owner = instance->getClass(local);
    if (owner != nullptr) owner->deleteInstance(instance, local);
    nSettingsField::mergeCode(status, local);
}

}  // namespace nQXVEXOR100::nSettingsFrame
