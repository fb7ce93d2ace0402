// The routing registrar of Tarvel, PXI Express, one PFI port.
#pragma once

#include "source/qxkavr/routing/nPXITarvelSinglePFIPort/tTopography.h"
#include "source/qxkavr/routing/tTopographyRoutableRegistrar.h"

namespace nQXVEXOR100 {

class tTarvelSinglePFIPortPXIRoutableRegistrar final : public tTopographyRoutableRegistrar {
public:
    QX_BROKER_CLASS(tTarvelSinglePFIPortPXIRoutableRegistrar, iVexorRoutableRegistrar)
    const tTopographyDescriptor& topography() const override { return nPXITarvelSinglePFIPort::kTopography; }
};

}  // namespace nQXVEXOR100
