// The destructor of the imported interface, defined once here for every primitive of the module
// that derives from it.
#include <qx/hej/iPRAX_SWTimingController.h>

nQXHEJ100::iPRAX_SWTimingController::~iPRAX_SWTimingController() = default;
