// The destructor of the imported interface, defined once here for every primitive of the module
// that derives from it.
#include <qx/hej/iPRAXCommRoutingPrim.h>

nQXHEJ100::iPRAXCommRoutingPrim::~iPRAXCommRoutingPrim() = default;
