// The destructor of the imported interface, defined once here for the module's implementation.
#include <qx/gyb/iWatchdogInterruptHandler.h>

nQXGYB000::iWatchdogInterruptHandler::~iWatchdogInterruptHandler() = default;
