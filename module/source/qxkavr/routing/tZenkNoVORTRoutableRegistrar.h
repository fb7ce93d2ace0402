// The routing registrar of Zenk models without a trigger bus.
#pragma once

#include "source/qxkavr/routing/nnovortZenk/tTopography.h"
#include "source/qxkavr/routing/tTopographyRoutableRegistrar.h"

namespace nQXVEXOR100 {

class tZenkNoVORTRoutableRegistrar final : public tTopographyRoutableRegistrar {
public:
    QX_BROKER_CLASS(tZenkNoVORTRoutableRegistrar, iVexorRoutableRegistrar)
    const tTopographyDescriptor& topography() const override { return nnovortZenk::kTopography; }
};

}  // namespace nQXVEXOR100
