// The routing registrar of Tarvel, PXI Express, two PFI ports.
#pragma once

#include "source/qxkavr/routing/nPXITarvelTwoPFIPort/tTopography.h"
#include "source/qxkavr/routing/tTopographyRoutableRegistrar.h"

namespace nQXVEXOR100 {

class tTarvelTwoPFIPortPXIRoutableRegistrar final : public tTopographyRoutableRegistrar {
public:
    QX_BROKER_CLASS(tTarvelTwoPFIPortPXIRoutableRegistrar, iVexorRoutableRegistrar)
    const tTopographyDescriptor& topography() const override { return nPXITarvelTwoPFIPort::kTopography; }
};

}  // namespace nQXVEXOR100
