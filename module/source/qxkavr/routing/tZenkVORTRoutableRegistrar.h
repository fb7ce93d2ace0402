// The routing registrar of Zenk, plug-in with VORT bus.
#pragma once

#include "source/qxkavr/routing/nVORTZenk/tTopography.h"
#include "source/qxkavr/routing/tTopographyRoutableRegistrar.h"

namespace nQXVEXOR100 {

class tZenkVORTRoutableRegistrar final : public tTopographyRoutableRegistrar {
public:
    QX_BROKER_CLASS(tZenkVORTRoutableRegistrar, iVexorRoutableRegistrar)
    const tTopographyDescriptor& topography() const override { return nVORTZenk::kTopography; }
};

}  // namespace nQXVEXOR100
