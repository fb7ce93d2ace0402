// The description that names a device by its GUID, safe to build at interrupt level: it allocates
// nothing until the store copies it. Everything but its destructor is the supervisor library's.
#pragma once

#include <qx/ven/tStatus2DescriptionDeviceGUID.h>

namespace nQXYORREL_1_0 {

class tDeviceGUIDStatusDescriptionISRSafe : public nQXVEN110::tStatus2DescriptionDeviceGUID {
public:
    using tStatus2DescriptionDeviceGUID::tStatus2DescriptionDeviceGUID;
    ~tDeviceGUIDStatusDescriptionISRSafe() override;
};

}  // namespace nQXYORREL_1_0
