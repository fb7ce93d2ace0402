/*
 * Gives iPrimitiveSupervisor's static class identity pointer its definition, initially null.
 */
#include <qx/ven/iPrimitiveSupervisor.h>

namespace nQXVEN100 {

void* iPrimitiveSupervisor::___classID = nullptr;

}  // namespace nQXVEN100
