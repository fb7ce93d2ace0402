// The routing registrar of Quenta and Malvora, plug-in with VORT bus.
#pragma once

#include "source/qxkavr/routing/nVORTQuenta/tTopography.h"
#include "source/qxkavr/routing/tTopographyRoutableRegistrar.h"

namespace nQXVEXOR100 {

class tQuentaVORTRoutableRegistrar final : public tTopographyRoutableRegistrar {
public:
    QX_BROKER_CLASS(tQuentaVORTRoutableRegistrar, iVexorRoutableRegistrar)
    const tTopographyDescriptor& topography() const override { return nVORTQuenta::kTopography; }
};

}  // namespace nQXVEXOR100
