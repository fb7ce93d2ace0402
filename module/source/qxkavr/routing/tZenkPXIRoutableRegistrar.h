// The routing registrar of Zenk, PXI Express.
#pragma once

#include "source/qxkavr/routing/nPXIZenk/tTopography.h"
#include "source/qxkavr/routing/tTopographyRoutableRegistrar.h"

namespace nQXVEXOR100 {

class tZenkPXIRoutableRegistrar final : public tTopographyRoutableRegistrar {
public:
    QX_BROKER_CLASS(tZenkPXIRoutableRegistrar, iVexorRoutableRegistrar)
    const tTopographyDescriptor& topography() const override { return nPXIZenk::kTopography; }
};

}  // namespace nQXVEXOR100
