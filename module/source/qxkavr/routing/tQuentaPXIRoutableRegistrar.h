// The routing registrar of Quenta and Malvora, PXI Express.
#pragma once

#include "source/qxkavr/routing/nPXIQuenta/tTopography.h"
#include "source/qxkavr/routing/tTopographyRoutableRegistrar.h"

namespace nQXVEXOR100 {

class tQuentaPXIRoutableRegistrar final : public tTopographyRoutableRegistrar {
public:
    QX_BROKER_CLASS(tQuentaPXIRoutableRegistrar, iVexorRoutableRegistrar)
    const tTopographyDescriptor& topography() const override { return nPXIQuenta::kTopography; }
};

}  // namespace nQXVEXOR100
