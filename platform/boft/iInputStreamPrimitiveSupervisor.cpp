/*
 * Defines the static ___classID pointer of this interface, initially null.
 */
#include <qx/boft/iInputStreamPrimitiveSupervisor.h>

namespace nQXBOFT100 {

void* iInputStreamPrimitiveSupervisor::___classID = nullptr;

}  // namespace nQXBOFT100
