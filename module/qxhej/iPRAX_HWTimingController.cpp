// The destructor of the imported interface, defined once here for every primitive of the module
// that derives from it.
#include <qx/hej/iPRAX_HWTimingController.h>

nQXHEJ100::iPRAX_HWTimingController::~iPRAX_HWTimingController() = default;
