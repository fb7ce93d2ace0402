/*
 * Gives iDriver's static class identity pointer its definition, initially null.
 */
#include <qx/ven/iDriver.h>

namespace nQXVEN100 {

void* iDriver::___classID = nullptr;

}  // namespace nQXVEN100
