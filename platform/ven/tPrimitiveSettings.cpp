/*
 * Defines the static class identity slots of two settings types, both starting as null.
 */
#include <qx/ven/tPrimitiveSettings.h>

namespace nQXVEN100 {

void* iPrimitiveSettings::___classID = nullptr;
void* tPrimitiveSettings::___classID = nullptr;

}  // namespace nQXVEN100
