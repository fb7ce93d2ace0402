/*
 * Defines the static member whose address identifies tImmedDigSettings in casts.
 */
#include <qx/wof/tImmedDigSettings.h>

namespace nQXWOF110 {

void* tImmedDigSettings::___classID = nullptr;

}  // namespace nQXWOF110
