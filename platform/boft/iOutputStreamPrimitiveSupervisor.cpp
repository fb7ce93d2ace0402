/*
 * Defines the static ___classID pointer of this interface, initially null.
 */
#include <qx/boft/iOutputStreamPrimitiveSupervisor.h>

namespace nQXBOFT100 {

void* iOutputStreamPrimitiveSupervisor::___classID = nullptr;

}  // namespace nQXBOFT100
