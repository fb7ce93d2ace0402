/*
 * Gives iSchedulerActionSupervisor's static class identity pointer its definition, initially null.
 */
#include <qx/pok/iSchedulerActionSupervisor.h>

namespace nQXPOK100 {

void* iSchedulerActionSupervisor::___classID = nullptr;

}  // namespace nQXPOK100
