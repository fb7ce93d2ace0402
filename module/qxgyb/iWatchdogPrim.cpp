// The destructor of the imported interface, defined once here for the module's implementation.
#include <qx/gyb/iWatchdogPrim.h>

nQXGYB000::iWatchdogPrim::~iWatchdogPrim() = default;
