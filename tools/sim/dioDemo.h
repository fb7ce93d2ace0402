// The demo's digital lines: on a virtual board, port lines 0 and 1 are inputs watched for rising and
// falling edges through the digital-input block's change-detection sequences; the bench toggles them
// and each change is taken as the driver's polling read does it (the change status, the port value
// as the change sample, the acknowledge). Then lines 8-15 are handed to the correlated-output engine,
// words are written into the CDO FIFO, the out-timer is programmed through its helper, and the pins
// are printed after each update. True when every toggle gave one change with the right sample and
// every word appeared on the pins in order.
#pragma once

namespace qxsim {

bool runDIODemo();

}  // namespace qxsim
